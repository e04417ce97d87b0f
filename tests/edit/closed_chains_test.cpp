#include "edit/closed_chains.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/editor_fixture.h"
#include "support/near_points.h"

namespace quillon {
namespace {

class ClosedChainsTest : public test::EditorTest {
 protected:
  TQN_Path *addBezier(TPointF a, TPointF c1, TPointF c2, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawBezierPath(a, c1, c2, b);
    return editor.doc().add(std::move(s), 0);
  }
  TQN_Path *addCircle(TPointF c, float d) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, d, d);
    return editor.doc().add(std::move(s), 0);
  }
  // A square of four lines with corners within 0.1 mm of each other (not equal).
  std::vector<TQN_Path *> addSquare() {
    return {addLine({0, 0}, {20, 0}), addLine({20.05f, 0}, {20, 20}), addLine({20, 20}, {0, 20}),
            addLine({0, 20}, {0, 0.08f})};
  }
  static bool sameMembers(std::vector<TQN_Path *> a, std::vector<TQN_Path *> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
  }
};

TEST_F(ClosedChainsTest, ASquareIsAChainFromEverySideAndABranchBreaksIt) {
  const std::vector<TQN_Path *> square = addSquare();
  for (TQN_Path *side : square) {
    const std::vector<TQN_Path *> chain = getClosedChain(doc(), side);
    EXPECT_EQ(chain.size(), 4u);
    EXPECT_TRUE(sameMembers(chain, square));
    EXPECT_EQ(chain.front(), side);
    EXPECT_TRUE(sameMembers(getClosedChainIn(square, side), square));
  }
  // Within a list that lacks a side there is no closed chain.
  EXPECT_TRUE(getClosedChainIn({square[0], square[1], square[2]}, square[0]).empty());

  TQN_Path *branch = addLine({20, 20}, {40, 40});
  for (TQN_Path *side : square) EXPECT_TRUE(getClosedChain(doc(), side).empty());
  EXPECT_TRUE(getClosedChain(doc(), branch).empty());
  // The list bounds the chain: without the branch it is closed again.
  EXPECT_EQ(getClosedChainIn(square, square[2]).size(), 4u);
}

TEST_F(ClosedChainsTest, LoneShapesAndEnds) {
  TQN_Path *loop = addBezier({100, 0}, {130, -30}, {130, 30}, {100.05f, 0});
  EXPECT_EQ(getClosedChain(doc(), loop), std::vector<TQN_Path *>{loop});
  TQN_Path *circle = addCircle({200, 0}, 10);
  EXPECT_TRUE(getClosedChain(doc(), circle).empty());
  EXPECT_TRUE(getClosedChainIn({circle}, circle).empty());
  TQN_Path *open = addLine({300, 0}, {310, 0});
  EXPECT_TRUE(getClosedChain(doc(), open).empty());
  EXPECT_TRUE(getClosedChain(doc(), addHole({400, 0})).empty());

  TQN_Path *zero = addLine({500, 0}, {500, 0});
  EXPECT_EQ(shapesWithEndAt(doc(), {500.05f, 0}), (std::vector<TQN_Path *>{zero, zero}));
  EXPECT_EQ(shapesWithEndAt(doc(), {310, 0.1f}), std::vector<TQN_Path *>{open});
  EXPECT_TRUE(shapesWithEndAt(doc(), {310, 0.11f}).empty());
  EXPECT_EQ(cappedDistance({0, 0}, {3, 4}, 5.0f), 5.0f);
  EXPECT_EQ(cappedDistance({0, 0}, {3, 4}, 4.99f), -1.0f);
}

// The loop a pricking follows. A 20 x 10 rectangle divided by a middle line into two
// squares; the clicked side runs up the left, so the walk reaches the middle line's top
// end heading right, where it can go straight on or turn down the middle.
TEST_F(ClosedChainsTest, ALoopSearchKeepsToTheLayerAndChoosesItsWayAtABranch) {
  enum { Left, TopLeft, TopRight, Right, BottomRight, BottomLeft, Middle };
  struct Case {
    const char *name;
    int middleLayer;
    int rightPalette;  // the line type of the right square's three sides
    std::vector<int> loop;
  };
  const Case cases[] = {
      {"one line type: straight on, the least turn", 0, 2, {Left, TopLeft, TopRight, Right, BottomRight, BottomLeft}},
      {"the clicked line type before the least turn", 0, 5, {Left, TopLeft, Middle, BottomLeft}},
      {"a shape of another layer does not count", 1, 5, {Left, TopLeft, TopRight, Right, BottomRight, BottomLeft}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().clear();
    doc().addLayer(1, QStringLiteral("one"), true);
    const std::vector<TQN_Path *> shapes = {
        addLine({0, 10}, {0, 0}, 0, 2),          addLine({0, 0}, {10, 0}, 0, 2),
        addLine({10, 0}, {20, 0}, 0, c.rightPalette), addLine({20, 0}, {20, 10}, 0, c.rightPalette),
        addLine({20, 10}, {10, 10}, 0, c.rightPalette), addLine({10, 10}, {0, 10}, 0, 2),
        addLine({10, 0}, {10, 10}, c.middleLayer, 2)};
    const TClosedLoop found = findClosedLoop(doc(), shapes[Left]);
    std::vector<TQN_Path *> expected;
    for (const int i : c.loop) expected.push_back(shapes[std::size_t(i)]);
    EXPECT_TRUE(sameMembers(found.Shapes, expected));
    ASSERT_FALSE(found.Shapes.empty());
    EXPECT_EQ(found.Shapes.front(), shapes[Left]);
    EXPECT_EQ(found.Break, TLoopBreak::None);
    // The chain search itself still counts every layer and refuses every branch.
    EXPECT_TRUE(getClosedChain(doc(), shapes[Left]).empty());
  }

  // Where each joint of the layer joins two shapes the loop is the chain search's, in its
  // order.
  editor.doc().clear();
  const std::vector<TQN_Path *> square = addSquare();
  EXPECT_EQ(findClosedLoop(doc(), square[2]).Shapes, getClosedChain(doc(), square[2]));
}

TEST_F(ClosedChainsTest, WithoutALoopTheSearchTellsWhereTheWalkStopped) {
  TQN_Path *first = addLine({0, 0}, {30, 0});
  TQN_Path *second = addLine({30, 0}, {30, 20});
  // A square with a tail on its corner (0, 100), and a line before the tail's start.
  addLine({0, 100}, {10, 100});
  addLine({10, 100}, {10, 110});
  addLine({10, 110}, {0, 110});
  addLine({0, 110}, {0, 100});
  TQN_Path *tail = addLine({-10, 100}, {0, 100});
  addLine({-20, 100}, {-10, 100});
  struct Case {
    const char *name;
    TQN_Path *clicked;
    TLoopBreak why;
    TPointF at;
  };
  const Case cases[] = {
      {"nothing meets the clicked line's start", first, TLoopBreak::OpenEnd, {0, 0}},
      {"the walk runs out at an open end", second, TLoopBreak::OpenEnd, {30, 20}},
      {"every way comes back to the tail's end", tail, TLoopBreak::NoWayBack, {0, 100}},
      {"no line, arc or curve", addHole({50, 50}), TLoopBreak::NotChain, {0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const TClosedLoop found = findClosedLoop(doc(), c.clicked);
    EXPECT_TRUE(found.Shapes.empty());
    EXPECT_EQ(found.Break, c.why);
    if (c.why != TLoopBreak::NotChain) {
      EXPECT_TRUE(test::pointNear(found.At, c.at));
    }
  }
}

}  // namespace
}  // namespace quillon
