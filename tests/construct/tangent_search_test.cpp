/*
 * Checks the numeric search for circles that touch two given circles or lines and pass through a
 * pointer position, and for the common tangent line nearest the pointer. The cases climb from the
 * linear solver and the residuals through Newton steps and polishing to the choice by cost, and
 * end with the tracker that carries the last choice from one update to the next. Two circles of
 * radius 10 at (0, 0) and (40, 0) come back in several cases because their tangents can be worked
 * out by hand. For a given circle, sign +1 means contact from outside and -1 that the found circle
 * encloses it.
 */
#include "construct/tangent_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "construct/tangent_checks.h"
#include "support/near_points.h"

namespace quillon {
namespace {

using test::circlePrim;
using test::distanceBetween;
using test::freeContactGap;
using test::linePrim;
using test::pointNear;

TEST(TangentSolveLinear3, SolvesPivotsAndRefusesSingularSystems) {
  TVector3 x{};
  // x + y + z = 6, 2y + 5z = -4, 2x + 5y - z = 27: (5, 3, -2); the first column's largest
  // entry is in the last row, so it is pivoted into place.
  ASSERT_TRUE(SolveLinear3({{{1, 1, 1}, {0, 2, 5}, {2, 5, -1}}}, {6, -4, 27}, x));
  EXPECT_NEAR(x[0], 5, 1e-12);
  EXPECT_NEAR(x[1], 3, 1e-12);
  EXPECT_NEAR(x[2], -2, 1e-12);
  // A zero in the first pivot place needs the row exchange.
  ASSERT_TRUE(SolveLinear3({{{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}}, {3, 4, 10}, x));
  // This system solves by exact divisions (1 * x = 4, 1 * y = 3, 2 * z = 10), so the tolerance can
  // be far tighter than above.
  EXPECT_NEAR(x[0], 4, 1e-15);
  EXPECT_NEAR(x[1], 3, 1e-15);
  EXPECT_NEAR(x[2], 5, 1e-15);
  EXPECT_FALSE(SolveLinear3({{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}}, {1, 2, 3}, x)) << "two equal rows";
  EXPECT_FALSE(SolveLinear3({{{1e-10, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 1, 1}, x)) << "pivot below 1e-9";
  // The pivot 1e-10 lies between the default limit 1e-9 and the 1e-12 passed here, so the limit
  // alone decides between refusal and success.
  EXPECT_TRUE(SolveLinear3({{{1e-10, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 1, 1}, x, 1e-12)) << "with a lower limit";
}

TEST(TangentResiduals, ZeroOnTangencyAndRefusedOnTheCentres) {
  const TGeomPrimitive c = circlePrim(0, 0, 10), l = linePrim(0, 0, 10, 0);  // normal (0, 1)
  EXPECT_NEAR(TangencyResidual(c, 0, 15, 5, +1), 0.0, 1e-12);   // 15 = 5 + 10
  EXPECT_NEAR(TangencyResidual(c, 0, 5, 15, -1), 0.0, 1e-12);   // 5 = 15 - 10
  // The centre's signed distance along the normal (0, 1) is -4, which equals sign * radius = -1 *
  // 4; x = 3 has no influence on a horizontal line.
  EXPECT_NEAR(TangencyResidual(l, 3, -4, 4, -1), 0.0, 1e-12);
  EXPECT_EQ(TangencyResidual(c, 0, 0, 5, 1), 1e100) << "centre on the circle's centre";
  // The centre (3, 4) is 5 away from the circle's centre, so it is the pointer that causes this
  // refusal. 1e100 is a marker value and is compared exactly.
  EXPECT_EQ(TotalResidual(3, 4, 5, c, l, {3, 4}, 1, 1), 1e100) << "centre on the pointer";
  EXPECT_EQ(TotalResidual(3, 4, 0, c, l, {0, 0}, 1, 1), 1e100) << "radius 0";
}

// The two-circle example: radius 10 at (0, 0) and (40, 0), pointer (20, -20). By hand:
// (+1, +1) centre (20, y) with sqrt(400 + y^2) = |y + 20| + 10 gives y = -25/3, r = 35/3;
// (-1, -1) the circle enclosing both, centre (20, 15), r = 35 (distance 25 = 35 - 10).
TEST(TangentCircleCandidates, TwoCirclesAndAPointerGiveTheFourCirclesInSearchOrder) {
  const TGeomPrimitive a = circlePrim(0, 0, 10), b = circlePrim(40, 0, 10);
  const TPointF P{20, -20};
  TGeomTangentCircleSolutionArray list{};
  int count = 0;
  ASSERT_TRUE(FindTangentCircleCandidates(a, b, P, list, count));
  ASSERT_EQ(count, 4);
  struct Expected {
    TPointF centre;
    double radius;
    int s1, s2;
    double tolerance;
  };
  // The order is part of the contract: -1 comes before +1, with the second sign changing fastest.
  // The two middle rows mirror each other about x = 20 (9.9 and 30.1) and are rounded, hence their
  // tolerance of 0.1.
  const Expected expected[4] = {{{20, 15}, 35, -1, -1, 1e-3},
                                {{9.9f, -2.5f}, 20.2, -1, +1, 0.1},
                                {{30.1f, -2.5f}, 20.2, +1, -1, 0.1},
                                {{20, -25.0f / 3}, 35.0 / 3, +1, +1, 1e-3}};
  for (int i = 0; i < 4; ++i) {
    const TGeomTangentCircleSolution &s = list[i];
    EXPECT_TRUE(s.Valid);
    EXPECT_TRUE(pointNear(s.Circle.Center, expected[i].centre, expected[i].tolerance)) << i;
    EXPECT_NEAR(s.Circle.Radius, expected[i].radius, expected[i].tolerance) << i;
    EXPECT_EQ(s.Sign1, expected[i].s1) << i;
    EXPECT_EQ(s.Sign2, expected[i].s2) << i;
    // The table only identifies which circle was found; the two contact gaps and the distance to
    // the pointer hold each one to 1e-4, the rounded rows included.
    EXPECT_NEAR(freeContactGap(a, s.Circle.Center, s.Circle.Radius, s.Sign1), 0.0, 1e-4) << i;
    EXPECT_NEAR(freeContactGap(b, s.Circle.Center, s.Circle.Radius, s.Sign2), 0.0, 1e-4) << i;
    EXPECT_NEAR(distanceBetween(s.Circle.Center, P), s.Circle.Radius, 1e-4) << i;
    // Two entries count as the same circle only if centre and radius both agree within 0.5, so
    // circles sharing just one of them may stand side by side.
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(distanceBetween(s.Circle.Center, list[j].Circle.Center) <= 0.5 &&
                   std::fabs(s.Circle.Radius - list[j].Circle.Radius) <= 0.5);
  }
}

TEST(TangentCircleCandidates, CircleAndLineThroughThePointer) {
  const TGeomPrimitive c = circlePrim(0, 0, 10), l = linePrim(-60, 25, 60, 25);
  // The pointer is about 18.03 from the circle's centre, so outside it, and 8 below the line y =
  // 25: it sits in the space between the two.
  const TPointF P{6, 17};
  TGeomTangentCircleSolutionArray list{};
  int count = 0;
  ASSERT_TRUE(FindTangentCircleCandidates(c, l, P, list, count));
  // The number of circles is left open; whatever is listed has to meet all three conditions with
  // its own signs.
  for (int i = 0; i < count; ++i) {
    const TGeomTangentCircleSolution &s = list[i];
    EXPECT_NEAR(freeContactGap(c, s.Circle.Center, s.Circle.Radius, s.Sign1), 0.0, 1e-4) << i;
    EXPECT_NEAR(freeContactGap(l, s.Circle.Center, s.Circle.Radius, s.Sign2), 0.0, 1e-4) << i;
    EXPECT_NEAR(distanceBetween(s.Circle.Center, P), s.Circle.Radius, 1e-4) << i;
  }
}

TEST(TangentNewton, RejectsFailuresAndPolishKeepsOnlyImprovements) {
  const TGeomPrimitive a = circlePrim(0, 0, 10), b = circlePrim(40, 0, 10);
  TGeomTangentCircleSolution sol;
  sol.Valid = true;
  // The seed (20, -5) with radius 10 is close to the hand result (20, -25/3) with radius 35/3.
  ASSERT_TRUE(NewtonTangentCircle(a, b, {20, -20}, 1, 1, {20, -5}, 10, sol));
  EXPECT_NEAR(sol.Circle.Radius, 35.0 / 3, 1e-4);
  const TGeomTangentCircleSolution polished = PolishTangentCircle(sol, a, b, {20, -20});
  // Equality is allowed because polishing may find nothing better and then has to hand back a
  // circle no worse than its input.
  EXPECT_LE(CandidateError(polished, a, b, {20, -20}), CandidateError(sol, a, b, {20, -20}));

  // Two identical circles: both tangency residuals are the same function, so the
  // Jacobian is singular and no seed gives a solution.
  sol.Valid = true;
  EXPECT_FALSE(NewtonTangentCircle(a, a, {20, -20}, 1, 1, {20, -5}, 10, sol));
  // Valid was set to true just before the call, so false here shows that a failed solve clears it
  // and leaves no stale success behind.
  EXPECT_FALSE(sol.Valid);

  TGeomTangentCircleSolution invalid;
  EXPECT_EQ(CandidateError(invalid, a, b, {0, 0}), 1e100);
  EXPECT_FALSE(PolishTangentCircle(invalid, a, b, {0, 0}).Valid);
}

TEST(TangentCandidateCost, PrefersSmallNearCirclesAndThePreviousSigns) {
  TGeomTangentCircleSolution s, prev;
  s.Circle = TGeomCircle::Create({3, 4}, 10);
  s.Sign1 = -1;
  s.Sign2 = 1;
  prev = s;
  // The pointer (0, 0) is 5 away from the centre (3, 4): 0.5 for the radius plus 0.15 for the
  // distance makes the base cost 0.65 used below.
  EXPECT_NEAR(CandidateCost(s, {0, 0}, false, prev), 0.05 * 10 + 0.03 * 5, 1e-12);
  EXPECT_NEAR(CandidateCost(s, {0, 0}, true, prev), 0.65, 1e-12) << "same as the previous one";
  struct Case {
    int s1, s2;
    double extra;
  };
  // The candidate's signs are (-1, +1). Each sign that differs from the previous circle's adds 40:
  // (1, 1) differs in the first, (-1, -1) in the second, (1, -1) in both.
  for (const Case c : {Case{1, 1, 40}, Case{-1, -1, 40}, Case{1, -1, 80}, Case{-1, 1, 0}}) {
    prev.Sign1 = c.s1;
    prev.Sign2 = c.s2;
    EXPECT_NEAR(CandidateCost(s, {0, 0}, true, prev) - 0.65, c.extra, 1e-12) << c.s1 << " " << c.s2;
  }
  prev = s;
  prev.Circle = TGeomCircle::Create({0, 0}, 12);
  // With equal signs only movement counts: the centre shifts by 5 (7.5) and the radius changes by
  // 2 (2.4), giving 10.55 in all.
  EXPECT_NEAR(CandidateCost(s, {0, 0}, true, prev), 0.65 + 1.5 * 5 + 1.2 * 2, 1e-12);
}

TEST(TangentBestCircle, StaysWithThePreviousChoice) {
  const TGeomPrimitive a = circlePrim(0, 0, 10), b = circlePrim(40, 0, 10);
  TGeomTangentCircleSolution best, none;
  // As the pointer lies on each candidate, its distance to the centre equals the radius and the
  // cost above becomes 0.08 * r: about 0.93 for r = 35/3, 1.62 for 20.2 and 2.8 for 35.
  ASSERT_TRUE(FindBestTangentCircle(a, b, {20, -20}, false, none, best));
  // Without a previous circle the smallest near circle wins: (+1, +1), r = 35/3.
  EXPECT_NEAR(best.Circle.Radius, 35.0 / 3, 1e-3);
  EXPECT_EQ(best.Sign1, 1);
  EXPECT_EQ(best.Sign2, 1);

  // Following the enclosing circle, a small pointer move keeps its signs.
  TGeomTangentCircleSolution prev;
  prev.Valid = true;
  prev.Circle = TGeomCircle::Create({20, 15}, 35);
  prev.Sign1 = prev.Sign2 = -1;
  // On radius and distance alone the small circle would still be cheaper by less than 2, but
  // changing both signs adds 80, so the enclosing circle is kept.
  ASSERT_TRUE(FindBestTangentCircle(a, b, {20.5f, -20}, true, prev, best));
  EXPECT_EQ(best.Sign1, -1);
  EXPECT_EQ(best.Sign2, -1);
  EXPECT_NEAR(freeContactGap(a, best.Circle.Center, best.Circle.Radius, -1), 0.0, 1e-4);
  EXPECT_NEAR(freeContactGap(b, best.Circle.Center, best.Circle.Radius, -1), 0.0, 1e-4);
  EXPECT_NEAR(distanceBetween(best.Circle.Center, {20.5f, -20}), best.Circle.Radius, 1e-4);
}

TEST(TangentNearestCommonTangent, HysteresisKeepsThePreviousBranchWithinSixMillimetres) {
  // Radius 10 at (0, 0) and (40, 0): the outer tangents are y = -10 and y = 10.
  const TGeomCircle c1 = TGeomCircle::Create({0, 0}, 10), c2 = TGeomCircle::Create({40, 0}, 10);
  TGeomCommonTangentSolution sol, none;
  ASSERT_TRUE(FindNearestCommonTangent(c1, c2, {20, -13}, false, none, sol));
  EXPECT_NEAR(sol.Line.DistanceToPoint({20, -10}), 0.0, 1e-6);
  // A copy is needed because the loop below writes its results into sol while still passing this
  // line as the previous one.
  const TGeomCommonTangentSolution top = sol;

  struct Case {
    TPointF pointer;
    bool keepsTop;
  };
  // The inner tangents cross at (20, 0) at 30 degrees to the x axis: at (20, y) they are
  // 0.866 |y| away, y = -10 (top) is |y + 10| away. Top stays while |y + 10| <= 0.866 |y| + 6.
  for (const Case c : {Case{{20, -9}, true}, Case{{20, -3}, true}, Case{{20, -1}, false}, Case{{20, 5}, false}}) {
    // Each case starts from the top tangent, not from the preceding result, so the cases do not
    // depend on their order. At y = -3 it stays, 7 <= 2.6 + 6; at y = -1 it goes, 9 > 0.87 + 6.
    ASSERT_TRUE(FindNearestCommonTangent(c1, c2, c.pointer, true, top, sol));
    // Two points are tested because one alone does not fix a line.
    const bool onTop = sol.Line.DistanceToPoint({20, -10}) < 1e-6 && sol.Line.DistanceToPoint({0, -10}) < 1e-6;
    EXPECT_EQ(onTop, c.keepsTop) << c.pointer.Y;
  }
}

TEST(TangentTracker, KeepsThePreviousChoiceWhenAnUpdateFails) {
  TGeomTangentTracker tracker;
  TGeomTangentCircleSolution circle;
  TGeomCommonTangentSolution line;
  const TGeomCircle c1 = TGeomCircle::Create({0, 0}, 10), c2 = TGeomCircle::Create({40, 0}, 10);
  ASSERT_TRUE(tracker.Update(c1, c2, {20, -13}, TTangentMode::gmCommonTangent, circle, line));
  EXPECT_TRUE(line.Valid);
  // The mode decides which output is filled; the other one comes back invalid.
  EXPECT_FALSE(circle.Valid);
  ASSERT_TRUE(tracker.HasPrevLine());
  const TGeomCommonTangentSolution kept = tracker.PrevLine();

  // Nested circles have no common tangent.
  EXPECT_FALSE(tracker.Update(TGeomCircle::Create({0, 0}, 20), TGeomCircle::Create({3, 0}, 5), {20, -13},
                              TTangentMode::gmCommonTangent, circle, line));
  // The small circle lies wholly inside the large one (3 + 5 < 20). The caller's output reports
  // the failure, while the tracker's memory keeps the earlier branch for the next update.
  EXPECT_FALSE(line.Valid);
  EXPECT_TRUE(tracker.HasPrevLine());
  EXPECT_EQ(tracker.PrevLine().BranchIndex, kept.BranchIndex);

  ASSERT_TRUE(tracker.Update(c1, c2, {20, -20}, TTangentMode::gmTangentCircle, circle, line));
  EXPECT_TRUE(circle.Valid);
  EXPECT_TRUE(tracker.HasPrevCircle());
  EXPECT_NEAR(distanceBetween(circle.Circle.Center, {20, -20}), circle.Circle.Radius, 1e-4);

  // Line and circle choices are remembered separately, each set by an update in its own mode, so
  // one reset has to clear both.
  tracker.Reset();
  EXPECT_FALSE(tracker.HasPrevCircle());
  EXPECT_FALSE(tracker.HasPrevLine());
}

}  // namespace
}  // namespace quillon
