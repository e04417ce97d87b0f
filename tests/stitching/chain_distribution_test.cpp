/*
 * Checks how stitching holes are spread along a chain of joined shapes. Two ways are run against a
 * real editor document: one puts a hole on each junction and divides the shapes one by one, the
 * other keeps holes only on junctions sharp enough to be corners and divides the runs between
 * them. Both take a chain already in order, with a flag for a closed one, and report through a
 * tally while the holes go into the document. Since holes stay there, a second run over the same
 * chain meets those of the first, which several tests rely on and others avoid by removing them.
 * Chain sorting and the geometry helpers are tested on their own.
 */
#include "stitching/chain_distribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/model_test_util.h"
#include "model/point_helpers.h"
#include "stitching/corner_distribution.h"
#include "stitching/hole_placement.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

using test::pointNear;

// Given as both coordinates of the preferred start when a sort has none; NaN compares false with
// everything, so it cannot pass for a real position.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class ChainDistributionTest : public test::EditorTest {
 protected:
  // The caller owns the shape; the document only supplies its ID. Pen index 3, width 0.5 and the
  // dashed style are set on purpose, so a copy that lost its pen index or dash would be noticed.
  std::unique_ptr<TQN_Path> line(TPointF a, TPointF b) {
    auto s = std::make_unique<TQN_Path>(3, 0xFF112233, 0.5f, TStrokeDash::Dash, doc().getNextID());
    s->drawLinePath(a, b);
    return s;
  }
  // The holes follow one another by their links, the first without a previous hole.
  void expectSeam(const std::vector<TQN_Path *> &h, bool ring) {
    // Writing i + 1 < size() avoids the unsigned wrap of size() - 1. The list itself must still
    // hold a hole, because front() and back() below are undefined on an empty vector.
    for (std::size_t i = 0; i + 1 < h.size(); ++i) {
      EXPECT_EQ(h[i]->FNextStitchID, h[i + 1]->ID()) << i;
      EXPECT_EQ(h[i + 1]->FPrevStitchID, h[i]->ID()) << i;
    }
    // -1 stands for no link, so an open seam has it at both outer ends, while a ring joins the
    // last hole to the first in both directions.
    EXPECT_EQ(h.back()->FNextStitchID, ring ? h.front()->ID() : -1);
    EXPECT_EQ(h.front()->FPrevStitchID, ring ? h.back()->ID() : -1);
  }
  // Placer and tally are new on each call, so the counts returned cover that run alone even when
  // the document already holds holes from an earlier one.
  THoleTally allJunctions(const std::vector<TQN_Path *> &chain, bool closed, float pitch) {
    THolePlacer placer(editor);
    THoleTally tally;
    distributeHolesPerSegment(placer, chain, closed, pitch, tally);
    return tally;
  }
  // Each side starts where the previous one ends and the last returns to the origin, so the result
  // can be used as a closed chain without sorting.
  std::vector<TQN_Path *> addSquare(float side) {
    return {addLine({0, 0}, {side, 0}), addLine({side, 0}, {side, side}), addLine({side, side}, {0, side}),
            addLine({0, side}, {0, 0})};
  }
};

// The chain holds bare pointers, either to the input shapes or to turned copies owned by
// `created`. After created.clear() the old chain entries must not be read until sortChain has
// filled the chain again.
TEST_F(ChainDistributionTest, SortChainOrdersAndTurnsShapesWithoutTouchingTheDocument) {
  const auto A = line({0, 0}, {10, 0}), C = line({10, 10}, {10, 0}), D = line({10, 10}, {0, 10});
  std::vector<TQN_Path *> chain{A.get()};  // cleared first
  std::vector<std::unique_ptr<TQN_Path>> created;

  // A-B, C-B: the second is turned; the copy keeps the pen and has ID -1.
  ASSERT_TRUE(sortChain({A.get(), C.get()}, chain, created, {kNaN, kNaN}));
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0], A.get());
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(chain[1], created[0].get());
  EXPECT_TRUE(chain[1]->StartPt().exactlyEquals({10, 0}) && chain[1]->EndPt().exactlyEquals({10, 10}));
  EXPECT_EQ(chain[1]->ID(), -1);
  EXPECT_EQ(chain[1]->FPalletIndex, 3);
  EXPECT_EQ(chain[1]->FDash, TStrokeDash::Dash);
  EXPECT_TRUE(C->StartPt().exactlyEquals({10, 10}));

  // B-C, A-B: the first start that takes every shape is the first line turned.
  created.clear();
  const auto BC = line({10, 0}, {10, 10});
  // Starting at (10, 0) would run to (10, 10), where A does not join. Starting at (10, 10) leads
  // back to (10, 0) and then along A to (0, 0), so both lines are turned and two copies are made.
  ASSERT_TRUE(sortChain({BC.get(), A.get()}, chain, created, {kNaN, kNaN}));
  ASSERT_EQ(created.size(), 2u);
  EXPECT_TRUE(chain[0]->StartPt().exactlyEquals({10, 10}) && chain[1]->EndPt().exactlyEquals({0, 0}));

  // A preferred start near the far end turns the whole chain.
  created.clear();
  // The chain runs from (0, 0) to (0, 10). The preferred point lies 0.2 from that far end, so all
  // three lines are replaced by turned copies.
  ASSERT_TRUE(sortChain({A.get(), BC.get(), D.get()}, chain, created, {0, 10.2f}));
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_TRUE(chain[0]->StartPt().exactlyEquals({0, 10}));
  EXPECT_TRUE(chain[2]->EndPt().exactlyEquals({0, 0}));
  EXPECT_EQ(created.size(), 3u);

  // With a shape that cannot be turned the chain keeps its direction.
  created.clear();
  // Only the end points are set and nothing is drawn, which gives a shape that reversedShapeCopy
  // answers with null, as checked below.
  TQN_Path other(0, 0, 1.0f, TStrokeDash::Solid, 99);
  other.setStartPt({0, 10});
  other.setEndPt({-10, 10});
  const auto DC = line({0, 10}, {10, 10});
  ASSERT_TRUE(sortChain({DC.get(), &other}, chain, created, {-10, 10.1f}));
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_TRUE(chain[0]->StartPt().exactlyEquals({10, 10}));  // DC turned to meet `other`
  EXPECT_EQ(chain[1], &other);
  EXPECT_EQ(created.size(), 1u);
  EXPECT_EQ(reversedShapeCopy(other), nullptr);

  // The gap is per axis: 0.6 in x does not join; 0.5 in x and in y does.
  created.clear();
  // The nearer line lies about 0.71 away in a straight line, so a limit of 0.5 on the distance
  // would refuse it. Both 10.5 and 0.5 are exact as floats, so this also shows that the limit
  // itself still joins.
  const auto far = line({10.6f, 0}, {20, 0}), near = line({10.5f, 0.5f}, {20, 0});
  EXPECT_FALSE(sortChain({A.get(), far.get()}, chain, created, {kNaN, kNaN}));
  EXPECT_TRUE(chain.empty());
  EXPECT_TRUE(created.empty());
  EXPECT_TRUE(sortChain({A.get(), near.get()}, chain, created, {kNaN, kNaN}));
}

TEST_F(ChainDistributionTest, IntervalCountsRoundHalvesToEvenAndArcsInsideAChainGetAnEvenCount) {
  struct Case {
    float length, pitch;
    bool arc;
    int k;
  };
  // Worked through: 10/4 = 2.5 gives 2, 14/4 = 3.5 gives 4, and 1/4 rounds to 0 but is raised to
  // 1. With the arc flag an odd result goes up by one: 12/4 = 3 gives 4, 12/4.5 rounds to 3 and
  // gives 4, and 4/4 = 1 gives 2, while 20/5 = 4 is already even.
  const Case cases[] = {{10, 4, false, 2}, {14, 4, false, 4}, {1, 4, false, 1}, {12, 4, false, 3},
                        {12, 4, true, 4},  {12, 4.5f, true, 4}, {4, 4, true, 2},  {20, 5, true, 4}};
  for (const Case &c : cases)
    EXPECT_EQ(intervalCount(c.length, c.pitch, c.arc), c.k) << c.length << " " << c.pitch << " " << c.arc;
}

TEST_F(ChainDistributionTest, AllJunctionsOnAnOpenLine) {
  TQN_Path *l = addLine({0, 0}, {10, 0});
  // 10/4 = 2.5 rounds to 2 intervals of 5 mm, and an open line has one hole more than it has
  // intervals.
  EXPECT_EQ(allJunctions({l}, false, 4.0f).Made(), 3);
  const std::vector<TQN_Path *> h = holes();
  ASSERT_EQ(h.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(pointNear(h[std::size_t(i)]->Center(), {5.0f * i, 0})) << i;
    // The rotation is the angle of the seam's direction less 90 degrees: +x gives -90, +y gives 0,
    // and the diagonal between them gives -45.
    EXPECT_NEAR(h[std::size_t(i)]->Rotation(), -90.0f, 1e-4);  // along +x
    EXPECT_EQ(h[std::size_t(i)]->PrickingIron(), editor.prickingIronFile().groups()[3]->PrickingIron.get());
    EXPECT_EQ(h[std::size_t(i)]->FPalletIndex, kStitchingHolePaletteIndex);
  }
  expectSeam(h, false);
  EXPECT_EQ(editor.tool().FLastStitch, h.back());

  // A second run finds every hole in place: no new hole, no new link; the seam still
  // runs through the three.
  const THoleTally again = allJunctions({l}, false, 4.0f);
  EXPECT_EQ(again.Made(), 0);
  EXPECT_EQ(again.Seam(), 3);
  EXPECT_EQ(holes(), h);
  expectSeam(h, false);
}

TEST_F(ChainDistributionTest, ArcsKeepAnOddCountOnlyAtTheEndsOfAnOpenChain) {
  // A quarter arc 12 mm long followed by an 8 mm line.
  const float r = float(12.0 / (std::numbers::pi / 2.0));
  TQN_Path *arc = addArc({0, 0}, r, 180.0f, 90.0f);
  TQN_Path *l = addLine(arc->EndPt(), arc->EndPt() + TPointF(8, 0));
  // The arc opens the chain, so its 12/4 = 3 intervals may stay odd; the line adds 8/4 = 2, and
  // the open end needs one more hole.
  EXPECT_EQ(allJunctions({arc, l}, false, 4.0f).Made(), 3 + 2 + 1);
  // Without this the next run would find holes already in place and Made() would come out too low.
  editor.doc().remove(holes());
  // The same arc inside the chain: 4 intervals.
  TQN_Path *before = addLine(arc->StartPt() + TPointF(0, 8), arc->StartPt());
  EXPECT_EQ(allJunctions({before, arc, l}, false, 4.0f).Made(), 2 + 4 + 2 + 1);
}

TEST_F(ChainDistributionTest, AllJunctionsAroundAClosedSquare) {
  const std::vector<TQN_Path *> square = addSquare(20);
  // Each side gives 20/5 = 4 holes; a ring needs no extra closing hole, as its last interval ends
  // on the first one.
  EXPECT_EQ(allJunctions(square, true, 5.0f).Made(), 16);
  const std::vector<TQN_Path *> h = holes();
  ASSERT_EQ(h.size(), 16u);
  expectSeam(h, true);
  // Corner holes follow the diagonal: the first one too (between the last side and the first).
  for (const std::size_t corner : {0u, 4u, 8u, 12u}) {
    const float rot = h[corner]->Rotation();
    // fmod keeps the sign, so the diagonals -45, 45, 135 and -135 all fold to 45 once the absolute
    // value is taken.
    EXPECT_NEAR(std::fabs(std::fmod(rot, 90.0f)), 45.0f, 1e-3) << corner << " " << rot;
  }
  EXPECT_TRUE(pointNear(h[4]->Center(), {20, 0}));
  EXPECT_NEAR(h[1]->Rotation(), -90.0f, 1e-4);

  const THoleTally again = allJunctions(square, true, 5.0f);
  EXPECT_EQ(again.Made(), 0);
  EXPECT_EQ(again.Seam(), 16);
  EXPECT_EQ(holes().size(), 16u);
  expectSeam(h, true);
}

TEST_F(ChainDistributionTest, PointsAtFractionsAndBisectors) {
  TQN_Path *l = addLine({0, 0}, {0, 10});
  TPointF p, d;
  pointAtLengthFraction(*l, 0.25f, p, d);
  EXPECT_TRUE(pointNear(p, {0, 2.5f}) && pointNear(d, {0, 1}));
  pointAtLengthFraction(*l, 1.0f, p, d);
  EXPECT_TRUE(pointNear(p, {0, 10}));
  TQN_Path *zero = addLine({3, 3}, {3, 3});
  pointAtLengthFraction(*zero, 0.5f, p, d);
  // A shape without length has no direction of its own, so (1, 0) is returned instead of a
  // division by zero.
  EXPECT_TRUE(p.exactlyEquals({3, 3}) && d.exactlyEquals({1, 0}));
  EXPECT_TRUE(pointNear(bisectorDirection({1, 0}, {0, 1}), {0.70710678f, 0.70710678f}));
  // Opposite directions add up to zero and leave nothing to normalise; the result must still be a
  // usable unit vector.
  EXPECT_TRUE(bisectorDirection({1, 0}, {-1, 0}).exactlyEquals({1, 0}));
  EXPECT_NEAR(calcChainLength({l, zero}), 10.0f, 1e-5);
}

// ---- SmartCorner ----

class SmartCornerTest : public ChainDistributionTest {
 protected:
  // The threshold is a junction angle in degrees, where 180 means straight on; junctions below it
  // count as corners.
  THoleTally smartCorner(const std::vector<TQN_Path *> &chain, bool closed, float pitch, float threshold = 160.0f) {
    THolePlacer placer(editor);
    THoleTally tally;
    distributeHolesSmartCorner(placer, chain, closed, pitch, threshold, tally);
    return tally;
  }
};

TEST_F(SmartCornerTest, AnOpenLHasAHoleOnItsCorner) {
  TQN_Path *a = addLine({0, 0}, {20, 0});
  TQN_Path *b = addLine({20, 0}, {20, 20});
  // Each leg has 20/5 = 4 intervals and the corner hole is shared, so there are 4 + 4 + 1 holes.
  EXPECT_EQ(smartCorner({a, b}, false, 5.0f).Made(), 9);
  const std::vector<TQN_Path *> h = holes();
  ASSERT_EQ(h.size(), 9u);
  const TPointF at[] = {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {20, 5}, {20, 10}, {20, 15}, {20, 20}};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_TRUE(pointNear(h[i]->Center(), at[i])) << i;
  EXPECT_NEAR(h[4]->Rotation(), -45.0f, 1e-3);  // along the bisector of +x and +y
  EXPECT_NEAR(h[0]->Rotation(), -90.0f, 1e-3);
  EXPECT_NEAR(h[8]->Rotation(), 0.0f, 1e-3);
  expectSeam(h, false);

  const THoleTally again = smartCorner({a, b}, false, 5.0f);
  EXPECT_EQ(again.Made(), 0);
  EXPECT_EQ(again.Seam(), 9);
  EXPECT_EQ(holes().size(), 9u);
}

TEST_F(SmartCornerTest, SmoothJunctionsGetNoHoleOfTheirOwn) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({10, 0}, {20, 0});
  // The two lines form one run of 20 mm: 20/6 rounds to 3 intervals, with holes at 0, 6.67, 13.33
  // and 20. Dividing each line alone would give 2 + 2 intervals and a hole on the joint at 10.
  EXPECT_EQ(smartCorner({a, b}, false, 6.0f).Made(), 4);
  const std::vector<TQN_Path *> h = holes();
  ASSERT_EQ(h.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(pointNear(h[i]->Center(), {20.0f * float(i) / 3.0f, 0}, 1e-3)) << i;
}

TEST_F(SmartCornerTest, TheThresholdDecidesWhatACornerIs) {
  for (const float turn : {15.0f, 25.0f}) {  // junction angles of 165 and 155 degrees
    TQN_Path *a = addLine({0, 0}, {10, 0});
    const double t = turn * std::numbers::pi / 180.0;
    TQN_Path *b = addLine({10, 0}, {float(10 + 10 * std::cos(t)), float(10 * std::sin(t))});
    EXPECT_NEAR(junctionAngle(*a, *b), 180.0f - turn, 1e-3);
    // At the smooth turn the 20 mm run gets 5 intervals of 4 mm, with holes 8 and 12 mm along, so
    // none lands on the joint by chance.
    smartCorner({a, b}, false, 4.0f);
    const std::vector<TQN_Path *> h = holes();
    const bool holeAtJunction = std::any_of(h.begin(), h.end(), [](TQN_Path *hole) {
      return calcDistance(hole->Center(), {10, 0}) < 1e-3f;
    });
    EXPECT_EQ(holeAtJunction, turn > 20.0f) << turn;
    editor.doc().clear();
  }
}

TEST_F(SmartCornerTest, AClosedRectangleIsDividedSideBySide) {
  TQN_Path *a = addLine({0, 0}, {30, 0});
  TQN_Path *b = addLine({30, 0}, {30, 10});
  TQN_Path *c = addLine({30, 10}, {0, 10});
  TQN_Path *d = addLine({0, 10}, {0, 0});
  EXPECT_EQ(smartCorner({a, b, c, d}, true, 4.0f).Made(), 8 + 2 + 8 + 2);  // 30/4 = 7.5 -> 8, 10/4 = 2.5 -> 2
  const std::vector<TQN_Path *> h = holes();
  ASSERT_EQ(h.size(), 20u);
  expectSeam(h, true);
  // The corner indices are running sums of the side intervals: 0, then 8, 8 + 2 = 10 and 10 + 8 =
  // 18.
  EXPECT_TRUE(pointNear(h[0]->Center(), {0, 0}));
  EXPECT_TRUE(pointNear(h[8]->Center(), {30, 0}));
  EXPECT_TRUE(pointNear(h[10]->Center(), {30, 10}));
  for (const std::size_t corner : {0u, 8u, 10u, 18u})
    EXPECT_NEAR(std::fabs(std::fmod(h[corner]->Rotation(), 90.0f)), 45.0f, 1e-3) << corner;
}

TEST_F(SmartCornerTest, ShortArcsOfARoundedRectangleCarryOneHoleAtTheirMiddle) {
  // A 40 x 20 rectangle with corners rounded at radius 2 (arcs of pi mm, under 8/3 of 4).
  const float r = 2.0f;
  std::vector<TQN_Path *> chain = {
      addLine({r, 0}, {40 - r, 0}),   addArc({40 - r, r}, r, -90, 90),  addLine({40, r}, {40, 20 - r}),
      addArc({40 - r, 20 - r}, r, 0, 90), addLine({40 - r, 20}, {r, 20}), addArc({r, 20 - r}, r, 90, 90),
      addLine({0, 20 - r}, {0, r}),   addArc({r, r}, r, 180, 90)};
  // Tangent joins: no corners anywhere.
  for (std::size_t i = 0; i < chain.size(); ++i)
    EXPECT_NEAR(junctionAngle(*chain[i], *chain[(i + 1) % chain.size()]), 180.0f, 0.5f) << i;
  const int count = smartCorner(chain, true, 4.0f).Made();
  const std::vector<TQN_Path *> h = holes();
  EXPECT_EQ(int(h.size()), count);
  expectSeam(h, true);
  // One hole at the middle of each arc.
  const TPointF middles[] = {{40 - r + r * 0.70710678f, r - r * 0.70710678f},
                             {40 - r + r * 0.70710678f, 20 - r + r * 0.70710678f},
                             {r - r * 0.70710678f, 20 - r + r * 0.70710678f},
                             {r - r * 0.70710678f, r - r * 0.70710678f}};
  for (const TPointF m : middles)
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [m](TQN_Path *hole) { return calcDistance(hole->Center(), m) < 0.02f; }),
              1)
        << m.X << ", " << m.Y;
  // Between two arc middles a long side is divided evenly: all spacings along it equal.
  std::vector<float> xs;
  // Picks the holes on the straight side at Y = 0. The arc middles lie at Y of about 0.59 and are
  // left out.
  for (TQN_Path *hole : h)
    if (std::fabs(hole->Center().Y) < 1e-3f) xs.push_back(hole->Center().X);
  std::sort(xs.begin(), xs.end());
  // With fewer than two holes the loop below would not run, and even spacing would pass unchecked.
  ASSERT_GE(xs.size(), 2u);
  for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], xs[1] - xs[0], 0.02f);

  // An open chain whose first shape is a short arc: the arc only joins the run.
  editor.doc().clear();
  TQN_Path *arc = addArc({0, 0}, r, 180, 90);
  TQN_Path *l = addLine(arc->EndPt(), arc->EndPt() + TPointF(20, 0));
  // The run is about 3.14 + 20 mm long and gets 6 intervals of some 3.86 mm, so neither the first
  // nor the second hole falls near the arc's middle, 1.57 mm along.
  smartCorner({arc, l}, false, 4.0f);
  const std::vector<TQN_Path *> open = holes();
  EXPECT_FALSE(open.empty());
  EXPECT_FALSE(std::any_of(open.begin(), open.end(), [&](TQN_Path *hole) {
    return calcDistance(hole->Center(), {-r * 0.70710678f, -r * 0.70710678f}) < 0.05f;
  }));
}

TEST_F(SmartCornerTest, TangentsOfEachKind) {
  TQN_Path *l = addLine({0, 0}, {0, 5});
  EXPECT_TRUE(pointNear(startTangent(*l), {0, 1}) && pointNear(endTangent(*l), {0, 1}));
  auto bz = std::make_unique<TQN_Path>(0, 0, 1.0f, TStrokeDash::Solid, 1);
  bz->drawBezierPath({0, 0}, {0, 0}, {10, 10}, {10, 0});  // first handle on its end point
  // The first handle gives no direction, so the tangent looks on to the second handle at (10, 10).
  EXPECT_TRUE(pointNear(startTangent(*bz), {0.70710678f, 0.70710678f}));
  EXPECT_TRUE(pointNear(endTangent(*bz), {0, -1}));
  TQN_Path *arc = addArc({0, 0}, 5, 0, 90);  // from (5, 0) clockwise on screen to (0, 5)
  EXPECT_TRUE(pointNear(startTangent(*arc), {0, 1}, 1e-3));
  EXPECT_TRUE(pointNear(endTangent(*arc), {-1, 0}, 1e-3));
  TQN_Path *hole = addHole({0, 0});
  EXPECT_TRUE(startTangent(*hole).isZero());
  // A hole has no tangent, and a junction without one counts as straight, so it can never be taken
  // for a corner.
  EXPECT_EQ(junctionAngle(*hole, *l), 180.0f);
}

}  // namespace
}  // namespace quillon
