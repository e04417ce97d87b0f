// The box joint generator: pin counts, pin and notch widths with and without kerf, and
// where the pattern lands in the drawing.
#include "maker/box_joint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/shape.h"
#include "model/shape_bounds.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// The sub-paths of a path: each a start point and the steps of its lines.
struct TSubPath {
  TPointF Start;
  std::vector<TPointF> Steps;
};

std::vector<TSubPath> subPaths(const TPathData &path) {
  std::vector<TSubPath> out;
  TPointF at;
  for (const TPathPoint &p : path.Points()) {
    if (p.Kind == TPathPointKind::MoveTo) {
      // A move right after a move only shifts the start.
      if (!out.empty() && out.back().Steps.empty())
        out.back().Start = p.Point;
      else
        out.push_back({p.Point, {}});
    } else if (p.Kind == TPathPointKind::LineTo) {
      out.back().Steps.push_back(p.Point - at);
    }
    at = p.Point;
  }
  return out;
}

void expectSteps(const TSubPath &edge, const std::vector<TPointF> &expected, const char *what) {
  ASSERT_EQ(edge.Steps.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(edge.Steps[i].X, expected[i].X, 1e-4) << what << " step " << i;
    EXPECT_NEAR(edge.Steps[i].Y, expected[i].Y, 1e-4) << what << " step " << i;
  }
}

TEST(BoxJoint, DefaultsGivePinCountsAndMarginsOfTheBox) {
  const TBoxJointInputs in;
  const TBoxJointPattern p = buildBoxPattern(in);
  EXPECT_EQ(p.PinsW, 3);
  EXPECT_EQ(p.PinsD, 4);
  EXPECT_EQ(p.PinsH, 3);
  EXPECT_FLOAT_EQ(p.InnerWidth, 39.0f);
  EXPECT_FLOAT_EQ(p.InnerDepth, 54.0f);
  EXPECT_FLOAT_EQ(p.InnerHeight, 44.0f);
  // Panel rows 1 to 24 of a closed box, no lid pieces.
  const std::vector<TSubPath> edges = subPaths(p.EdgePath);
  ASSERT_EQ(edges.size(), 24u);
  EXPECT_TRUE(p.ScorePath.IsEmpty());
  EXPECT_TRUE(p.EngravePath.IsEmpty());
  // The bottom's back edge starts at the bottom's inner corner; 3 pins, margins of 7 mm.
  EXPECT_NEAR(edges[0].Start.X, 55.0f + 3.0f, 1e-4);
  EXPECT_NEAR(edges[0].Start.Y, 55.0f + 3.0f, 1e-4);
  expectSteps(edges[0], {{7, 0}, {0, -3}, {5, 0}, {0, 3}, {5, 0}, {0, -3}, {5, 0}, {0, 3}, {5, 0}, {0, -3},
                         {5, 0}, {0, 3}, {7, 0}},
              "bottom to back");
}

TEST(BoxJoint, KerfWidensPinsAndNarrowsNotches) {
  struct Case {
    float kerf;
  } cases[] = {{0.0f}, {0.1f}, {0.25f}};
  for (const Case &c : cases) {
    TBoxJointInputs in;
    in.Kerf = c.kerf;
    const TBoxJointPattern p = buildBoxPattern(in);
    const std::vector<TSubPath> edges = subPaths(p.EdgePath);
    ASSERT_EQ(edges.size(), 24u);
    const float k = c.kerf, pin = 5 + 2 * k, gap = 5 - 2 * k;
    // Row 1, pins of the bottom toward the back: every edge runs k past both ends.
    EXPECT_NEAR(edges[0].Start.X, 58.0f - k, 1e-4) << k;
    EXPECT_NEAR(edges[0].Start.Y, 58.0f - k, 1e-4) << k;
    expectSteps(edges[0], {{7, 0}, {0, -3}, {pin, 0}, {0, 3}, {gap, 0}, {0, -3}, {pin, 0}, {0, 3}, {gap, 0},
                           {0, -3}, {pin, 0}, {0, 3}, {7, 0}},
                "pins");
    // Row 14, the back's notches for those pins: the notch is 2k narrower than the pin
    // width, the pin 2k wider, so each side leaves k for the cut.
    EXPECT_NEAR(edges[13].Start.X, 55.0f - k, 1e-4) << k;
    EXPECT_NEAR(edges[13].Start.Y, 50.0f + k, 1e-4) << k;
    expectSteps(edges[13], {{10 + 2 * k, 0}, {0, -3}, {gap, 0}, {0, 3}, {pin, 0}, {0, -3}, {gap, 0}, {0, 3},
                            {pin, 0}, {0, -3}, {gap, 0}, {0, 3}, {10 + 2 * k, 0}},
                "notches");
  }
}

TEST(BoxJoint, KerfPointOneDrawsPinsFivePointTwoAndNotchesFourPointEight) {
  TBoxJointInputs in;
  in.Kerf = 0.1f;
  const std::vector<TSubPath> edges = subPaths(buildBoxPattern(in).EdgePath);
  EXPECT_NEAR(edges[0].Steps[2].X, 5.2f, 1e-5);
  EXPECT_NEAR(edges[13].Steps[2].X, 4.8f, 1e-5);
}

TEST(BoxJoint, PinCountIsAtLeastOne) {
  struct Case {
    float a, b, total, w;
    int expected;
  } cases[] = {{3, 3, 45, 5, 3}, {3, 3, 60, 5, 4}, {3, 0, 50, 5, 4}, {3, 3, 12, 5, 1}, {3, 3, 5, 5, 1}};
  for (const Case &c : cases) EXPECT_EQ(calcPinCount(c.a, c.b, c.total, c.w), c.expected) << c.total;
}

TEST(BoxJoint, OpenBoxHasPlainRimsAndLidPieces) {
  struct Case {
    TBoxLid lid;
    std::size_t cutPaths;
    bool score, engrave;
    float shownHeight;
  } cases[] = {{TBoxLid::None, 20, false, false, 47.0f},
               {TBoxLid::WithLid, 22, true, false, 44.0f},
               {TBoxLid::Sliding, 22, false, true, 42.0f}};
  for (const Case &c : cases) {
    TBoxJointInputs in;
    in.ClosedBox = false;
    in.Lid = c.lid;
    const TBoxJointPattern p = buildBoxPattern(in);
    EXPECT_FLOAT_EQ(p.Actual[6], 0.0f);
    EXPECT_EQ(p.PinsH, 4);  // trunc((50 - 3 - 5) / 10)
    const std::vector<TSubPath> edges = subPaths(p.EdgePath);
    EXPECT_EQ(edges.size(), c.cutPaths);
    // The back's rim (row 13) is one straight line.
    ASSERT_GE(edges.size(), 13u);
    expectSteps(edges[12], {{45, 0}}, "back rim");
    EXPECT_EQ(!p.ScorePath.IsEmpty(), c.score);
    EXPECT_EQ(!p.EngravePath.IsEmpty(), c.engrave);
    EXPECT_FLOAT_EQ(p.shownInnerHeight(in), c.shownHeight);
  }
}

TEST(BoxJoint, SlidingLidLowersTheFrontRimUntilTheBoxIsClosedAgain) {
  TBoxJointInputs in;
  in.ClosedBox = false;
  in.Lid = TBoxLid::Sliding;
  std::vector<TSubPath> edges = subPaths(buildBoxPattern(in).EdgePath);
  // Row 10, the front's rim: a plain line E = T6 + GO = 5 up the page.
  const TPointF front{55.0f, 50.0f + 60.0f + 10.0f};
  EXPECT_NEAR(edges[9].Start.Y, front.Y + 50.0f - 5.0f, 1e-4);
  expectSteps(edges[9], {{45, 0}}, "lowered rim");
  in.ClosedBox = true;
  edges = subPaths(buildBoxPattern(in).EdgePath);
  EXPECT_NEAR(edges[9].Start.Y, front.Y + 50.0f, 1e-4);
  EXPECT_EQ(edges[9].Steps.size(), 13u);  // three sockets again
}

TEST(BoxJoint, BottomOffsetCutsClosedSlots) {
  TBoxJointInputs in;
  in.BottomOffset = 2.0f;
  in.Kerf = 0.1f;
  const std::vector<TSubPath> edges = subPaths(buildBoxPattern(in).EdgePath);
  // Row 9, the front toward the bottom: the straight edge k outside the front's top edge,
  // then its three slots, each a sub-path of its own.
  const TPointF front{55.0f, 120.0f};
  std::size_t at = 0;
  while (at < edges.size() && !(std::abs(edges[at].Start.X - (front.X - 0.1f)) < 1e-4 &&
                                std::abs(edges[at].Start.Y - (front.Y - 0.1f)) < 1e-4))
    ++at;
  ASSERT_LT(at + 3, edges.size());
  expectSteps(edges[at], {{45.2f, 0}}, "outer edge");
  // A slot is a rectangle (T1 - 2k) high and (w - 2k) wide whose near side lies 2 + k
  // inside the edge.
  const TSubPath &slot = edges[at + 1];
  EXPECT_NEAR(slot.Start.X, front.X + 10.0f + 0.1f, 1e-4);
  EXPECT_NEAR(slot.Start.Y, front.Y + 2.1f, 1e-4);
  EXPECT_NEAR(edges[at + 3].Start.X, front.X + 30.0f + 0.1f, 1e-4);
  expectSteps(slot, {{0, 2.8f}, {4.8f, 0}, {0, -2.8f}, {-4.8f, 0}}, "slot");
}

class BoxJointCommand : public test::EditorTest {};

TEST_F(BoxJointCommand, PlacesTheLayoutBesideTheDrawing) {
  struct Case {
    bool withLine;
    TPointF origin;
  } cases[] = {{false, {5, 0}}, {true, {105, -20}}};
  for (const Case &c : cases) {
    editor.doc().clear();
    if (c.withLine) addLine({-10, -20}, {100, 30});
    const std::size_t before = undoStates();
    const int shapesBefore = doc().Count();
    TBoxJointInputs in;
    in.ClosedBox = false;
    in.Lid = TBoxLid::WithLid;
    const TBoxJointPattern p = buildBoxPattern(in);
    makeBoxJointPattern(editor, p);
    EXPECT_EQ(undoStates(), before + 1);
    std::vector<TQN_Path *> made(doc().Items().begin() + shapesBefore, doc().Items().end());
    ASSERT_FALSE(made.empty());
    const TRectF b = calcShapesBoundary(made);
    // The layout's top-left corner is the back's rim and the left panel's rim.
    EXPECT_NEAR(b.Left, c.origin.X, 1e-3);
    EXPECT_NEAR(b.Top, c.origin.Y, 1e-3);
    // The first piece is the bottom's back edge, from the bottom's inner corner.
    EXPECT_NEAR(made.front()->StartPt().X, c.origin.X + 58.0f, 1e-3);
    EXPECT_NEAR(made.front()->StartPt().Y, c.origin.Y + 58.0f, 1e-3);
    int cut = 0, score = 0;
    for (TQN_Path *s : made) {
      EXPECT_TRUE(s->FSelected);
      EXPECT_TRUE(s->isKind(TShapeKind::Line));
      (s->FPalletIndex == 0 ? cut : score) += 1;
      EXPECT_LE(s->FPalletIndex, 1);
    }
    EXPECT_GT(cut, 0);
    EXPECT_EQ(score, 4 + 2 + 2);  // the plug's rectangle and two crosses
  }
}

}  // namespace
}  // namespace quillon
