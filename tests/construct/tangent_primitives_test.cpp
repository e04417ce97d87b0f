/*
 * Checks the geometry under the tangent tool against results worked out by hand, from line
 * equations up to whole solution lists. The tests climb in that order: unit-normal lines, then
 * their intersections with lines and circles, then the candidate list that refuses repeats, and
 * last the solvers for circles of a fixed radius and for common tangents. Solver results are
 * checked twice, by count and by measuring that the returned geometry really touches its inputs.
 * Lists are fixed arrays with a separate count, so entries past the count carry no result.
 */
#include "construct/tangent_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "construct/tangent_checks.h"
#include "support/near_points.h"

namespace quillon {
namespace {

using test::circlePrim;
using test::contactGap;
using test::linePrim;
using test::pointNear;

// Compares coefficients, not geometry: (A, B, C) and (-A, -B, -C) describe one line but fail here,
// so the expected sign of the normal is part of each check.
void expectLine(const TGeomLineEq &actual, double a, double b, double c, const char *what) {
  EXPECT_NEAR(actual.A, a, 1e-12) << what;
  EXPECT_NEAR(actual.B, b, 1e-12) << what;
  EXPECT_NEAR(actual.C, c, 1e-12) << what;
}

TEST(TangentLineEquations, BuiltNormalisedOrDegenerate) {
  expectLine(TGeomLineEq::Create(0, 0, 5), 0, 0, 0, "no normal");
  // The normal (3, 4) has length 5, and C is divided by it too: 10 / 5 = 2. Scaling A and B alone
  // would move the line.
  expectLine(TGeomLineEq::Create(3, 4, 10), 0.6, 0.8, 2, "scaled to a unit normal");
  expectLine(TGeomLineEq::FromPoints({7, 2}, {7, 2}), 1, 0, -7, "two equal points: vertical line");
  // The same zero-length segment has two answers: ToLineEq gives all zeros, while LineEqOfLine
  // gives the vertical line x = 7 that FromPoints makes of two equal points.
  expectLine(TGeomLine::Create({7, 2}, {7, 2}).ToLineEq(), 0, 0, 0, "zero-length segment");
  expectLine(LineEqOfLine(TGeomLine::Create({7, 2}, {7, 2})), 1, 0, -7, "zero-length segment by its points");
  // (0,0)-(4,3): left-hand normal (-3, 4) / 5; both builders agree.
  expectLine(TGeomLineEq::FromPoints({0, 0}, {4, 3}), -0.6, 0.8, 0, "from points");
  expectLine(TGeomLine::Create({0, 0}, {4, 3}).ToLineEq(), -0.6, 0.8, 0, "segment");
  // The first non-zero coefficient of A and B must end up positive. All three are negated
  // together, so the line stays where it is and only its normal turns round.
  expectLine(CanonicalLineEq({-0.6, 0.8, 3}), 0.6, -0.8, -3, "negative A");
  expectLine(CanonicalLineEq({0, -1, 2}), 0, 1, -2, "A zero, negative B");
  expectLine(CanonicalLineEq({0.6, 0.8, 1}), 0.6, 0.8, 1, "already canonical");

  const TGeomLineEq horizontal = TGeomLineEq::FromPoints({0, 5}, {10, 5});  // normal (0, 1)
  EXPECT_DOUBLE_EQ(horizontal.SignedDistanceToPoint({3, 9}), 4.0);
  // The point (3, 1) lies 4 below the line, against the normal; DistanceToPoint drops the sign
  // that SignedDistanceToPoint would keep.
  EXPECT_DOUBLE_EQ(horizontal.DistanceToPoint({3, 1}), 4.0);
  EXPECT_TRUE(pointNear(horizontal.FootPoint({3, 9}), {3, 5}, 0));
  // Moving along the normal lowers C by the offset: y - 5 = 0 becomes y - 7 = 0.
  expectLine(OffsetLineEq(horizontal, 2), 0, 1, -7, "offset by 2 toward the normal");
}

TEST(TangentIntersections, CirclesLinesAndTheirDegenerateCases) {
  TPointF p1, p2, p;
  int n = -1;
  // The chord crosses the centre line at x = 4, and its half length is sqrt(25 - 16) = 3. The
  // order matters here: the point with the larger y comes first.
  ASSERT_TRUE(IntersectCircles({0, 0}, 5, {8, 0}, 5, p1, p2, n));
  EXPECT_EQ(n, 2);  // 3-4-5 triangles either side of the centre line
  EXPECT_TRUE(pointNear(p1, {4, 3}));
  EXPECT_TRUE(pointNear(p2, {4, -3}));

  ASSERT_TRUE(IntersectCircles({0, 0}, 10, {30, 0}, 20, p1, p2, n));
  EXPECT_EQ(n, 1) << "circles touching from outside";
  EXPECT_TRUE(pointNear(p1, {10, 0}));
  // With a single contact both outputs hold the same point, so p2 is usable even when n is 1.
  EXPECT_TRUE(pointNear(p2, {10, 0}));

  EXPECT_FALSE(IntersectCircles({3, 3}, 5, {3, 3}, 8, p1, p2, n)) << "concentric";
  EXPECT_FALSE(IntersectCircles({0, 0}, 5, {30, 0}, 5, p1, p2, n)) << "apart";
  // The centres are 3 apart, less than the radius difference of 15, so the outlines never meet.
  EXPECT_FALSE(IntersectCircles({0, 0}, 20, {3, 0}, 5, p1, p2, n)) << "nested";

  const TGeomLineEq y3 = TGeomLineEq::FromPoints({-10, 3}, {10, 3});
  ASSERT_TRUE(IntersectLineCircle(y3, {0, 0}, 5, p1, p2, n));
  EXPECT_EQ(n, 2);
  // The hits are at x = 4 and x = -4, from sqrt(25 - 9). Only their symmetry is checked, which
  // leaves the order of p1 and p2 open.
  EXPECT_NEAR(std::fabs(p1.X), 4.0, 1e-5);
  EXPECT_NEAR(p1.X + p2.X, 0.0, 1e-5);
  EXPECT_NEAR(p1.Y, 3.0, 1e-6);
  // The line is exactly one radius from the centre, the boundary between two hits and none.
  ASSERT_TRUE(IntersectLineCircle(y3, {0, 0}, 3, p1, p2, n));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(IntersectLineCircle(y3, {0, 0}, 2, p1, p2, n));

  ASSERT_TRUE(IntersectLines(y3, TGeomLineEq::FromPoints({2, 0}, {2, 1}), p));
  EXPECT_TRUE(pointNear(p, {2, 3}));
  EXPECT_FALSE(IntersectLines(y3, TGeomLineEq::FromPoints({0, 7}, {1, 7}), p)) << "parallel";
}

TEST(TangentCandidateList, RefusesNearDuplicatesAndAFullList) {
  TGeomTangentCircleSolutionArray list{};
  int count = 0;
  const auto circle = [](float x, double r) {
    TGeomTangentCircleSolution s;
    s.Valid = true;
    s.Circle = TGeomCircle::Create({x, 0}, r);
    return s;
  };
  EXPECT_TRUE(AddCandidateUnique(circle(0, 5), list, count));
  // A repeat must be close in both centre and radius; the next two calls each differ in just one
  // of them and are accepted.
  EXPECT_FALSE(AddCandidateUnique(circle(0.005f, 5.005), list, count)) << "within 0.01 in centre and radius";
  EXPECT_TRUE(AddCandidateUnique(circle(0.02f, 5), list, count)) << "centre 0.02 away";
  EXPECT_TRUE(AddCandidateUnique(circle(0, 5.02), list, count)) << "radius 0.02 away";
  // Three circles are already stored, so 29 more fill the 32 slots. Their centres are 10 apart,
  // which keeps the duplicate check from refusing one.
  for (int i = 3; i < 32; ++i) EXPECT_TRUE(AddCandidateUnique(circle(float(10 * i), 1), list, count));
  EXPECT_EQ(count, 32);
  // This circle is far from the stored ones, so only the lack of room can refuse it, and the count
  // must not move past the array.
  EXPECT_FALSE(AddCandidateUnique(circle(1000, 1), list, count)) << "full";
  EXPECT_EQ(count, 32);

  EXPECT_TRUE(PassesCircleFilter(-1, 1, TGeomTangentCircleFilter::tcfAll));
  // Equal signs count as external and opposite signs as internal.
  EXPECT_TRUE(PassesCircleFilter(1, 1, TGeomTangentCircleFilter::tcfExternalOnly));
  EXPECT_FALSE(PassesCircleFilter(1, -1, TGeomTangentCircleFilter::tcfExternalOnly));
  EXPECT_TRUE(PassesCircleFilter(1, -1, TGeomTangentCircleFilter::tcfInternalOnly));
  EXPECT_FALSE(PassesCircleFilter(1, 1, TGeomTangentCircleFilter::tcfInternalOnly));
}

TEST(TangentFixedRadius, EveryCircleTouchesBothPrimitivesAndTheCountsAreTheHandCounts) {
  struct Case {
    const char *what;
    TGeomPrimitive a, b;
    double radius;
    int expected;
  };
  const std::vector<Case> cases = {
      // centres on y = 0 at distance 15 or 5 from the origin, and on y = 10 at distance 15
      {"circle and crossing line", circlePrim(0, 0, 10), linePrim(-50, 5, 50, 5), 5, 6},
      // touching circles 30 apart: only 15 + 15 = 30 meets, in one point
      {"two circles, one way", circlePrim(0, 0, 10), circlePrim(30, 0, 10), 5, 1},
      // the four corners of the offset lines of two crossing lines
      {"crossing lines", linePrim(0, 0, 10, 0), linePrim(0, 0, 0, 10), 2, 4},
      {"parallel lines, small radius", linePrim(0, 0, 10, 0), linePrim(0, 6, 10, 6), 3, 0},
      {"parallel lines, other radius", linePrim(0, 0, 10, 0), linePrim(0, 6, 10, 6), 1, 0},
      {"slanted parallel lines", linePrim(0, 0, 3, 4), linePrim(5, 0, 8, 4), 2, 0},
      {"radius zero", circlePrim(0, 0, 10), circlePrim(30, 0, 10), 0, 0},
      {"radius below the limit", linePrim(0, 0, 10, 0), linePrim(0, 0, 0, 10), 1e-10, 0},
  };
  for (const Case &c : cases) {
    TGeomTangentCircleSolutionArray list;
    list.fill({true, TGeomCircle::Create({9, 9}, 9), 1, 1});  // stale entries are cleared
    int count = -1;
    // The return value says whether at least one circle was found, so it must agree with the
    // count.
    EXPECT_EQ(FindFixedRadiusTangentCircles(c.a, c.b, c.radius, list, count), c.expected > 0) << c.what;
    EXPECT_EQ(count, c.expected) << c.what;
    for (int i = 0; i < count; ++i) {
      // Exact equality is intended: the requested radius must come back unchanged, not recomputed
      // from the geometry.
      EXPECT_EQ(list[i].Circle.Radius, c.radius) << c.what;
      EXPECT_NEAR(contactGap(c.a, list[i].Circle.Center, c.radius, list[i].Sign1), 0.0, 1e-4) << c.what << " " << i;
      EXPECT_NEAR(contactGap(c.b, list[i].Circle.Center, c.radius, list[i].Sign2), 0.0, 1e-4) << c.what << " " << i;
    }
    // All 32 slots were marked valid before the call, so a solver that wrote only its results
    // would fail here.
    for (int i = count; i < 32; ++i) EXPECT_FALSE(list[i].Valid) << c.what;
  }

  TGeomTangentCircleSolutionArray list{};
  int count = 0;
  FindFixedRadiusTangentCircles(circlePrim(0, 0, 10), circlePrim(30, 0, 10), 5, list, count);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(pointNear(list[0].Circle.Center, {15, 0}));
  // Sign 1 on both sides means contact from outside: the centre is 15 from each circle's centre,
  // which is 10 + 5.
  EXPECT_EQ(list[0].Sign1, 1);
  EXPECT_EQ(list[0].Sign2, 1);
}

TEST(TangentFixedRadius, ExchangingCircleAndLineExchangesTheSigns) {
  const TGeomPrimitive circle = circlePrim(3, -2, 12), line = linePrim(-40, 4, 40, 9);
  for (const double radius : {2.0, 7.5, 30.0}) {
    TGeomTangentCircleSolutionArray forward{}, backward{};
    int nf = 0, nb = 0;
    FindFixedRadiusTangentCircles(circle, line, radius, forward, nf);
    FindFixedRadiusTangentCircles(line, circle, radius, backward, nb);
    ASSERT_GT(nf, 0) << radius;
    ASSERT_EQ(nf, nb) << radius;
    for (int i = 0; i < nf; ++i) {
      // Results are compared index by index and bit for bit, so exchanging the arguments may alter
      // neither the order of the list nor the rounding.
      EXPECT_TRUE(forward[i].Circle.Center.exactlyEquals(backward[i].Circle.Center));
      EXPECT_EQ(forward[i].Circle.Radius, backward[i].Circle.Radius);
      EXPECT_EQ(forward[i].Sign1, backward[i].Sign2);
      EXPECT_EQ(forward[i].Sign2, backward[i].Sign1);
    }
  }
}

// The distinct geometric lines of a list of common tangents.
std::vector<TGeomLineEq> distinctLines(const TGeomCommonTangentSolutionArray &list, int count) {
  // Lines are matched by coefficients, so a line stored once with each sign would count as two.
  // The counts below therefore also rely on the solver giving repeats the same sign.
  std::vector<TGeomLineEq> lines;
  for (int i = 0; i < count; ++i) {
    bool known = false;
    for (const TGeomLineEq &l : lines)
      known = known || (std::fabs(l.A - list[i].Line.A) < 1e-6 && std::fabs(l.B - list[i].Line.B) < 1e-6 &&
                        std::fabs(l.C - list[i].Line.C) < 1e-4);
    if (!known) lines.push_back(list[i].Line);
  }
  return lines;
}

TEST(TangentCommonTangents, LinesTouchBothCirclesAndTheCountsFollowThePosition) {
  struct Case {
    const char *what;
    TGeomCircle c1, c2;
    int entries, lines, outerLines;
  };
  // Separate circles have two outer and two inner tangents; overlapping ones lose the inner pair,
  // and touching ones have it merged into one. In the touching case the 8 entries are 4 for that
  // inner line and 4 for the two outer ones.
  const std::vector<Case> cases = {
      {"apart", TGeomCircle::Create({0, 0}, 5), TGeomCircle::Create({30, 0}, 10), 8, 4, 2},
      {"intersecting", TGeomCircle::Create({0, 0}, 10), TGeomCircle::Create({15, 0}, 10), 4, 2, 2},
      {"touching outside", TGeomCircle::Create({0, 0}, 10), TGeomCircle::Create({30, 0}, 20), 8, 3, 2},
      {"nested", TGeomCircle::Create({0, 0}, 20), TGeomCircle::Create({3, 0}, 5), 0, 0, 0},
  };
  for (const Case &c : cases) {
    TGeomCommonTangentSolutionArray list{};
    int count = -1;
    EXPECT_EQ(FindCommonTangents(c.c1, c.c2, list, count), c.entries > 0) << c.what;
    EXPECT_EQ(count, c.entries) << c.what;
    int outer = 0;
    const std::vector<TGeomLineEq> lines = distinctLines(list, count);
    EXPECT_EQ(static_cast<int>(lines.size()), c.lines) << c.what;
    for (const TGeomLineEq &l : lines) {
      // The normal has unit length, so these are signed distances: their size must equal the
      // radius and their sign tells the side of the line.
      const double d1 = l.A * c.c1.Center.X + l.B * c.c1.Center.Y + l.C;
      const double d2 = l.A * c.c2.Center.X + l.B * c.c2.Center.Y + l.C;
      EXPECT_NEAR(std::fabs(d1), c.c1.Radius, 1e-4) << c.what;
      EXPECT_NEAR(std::fabs(d2), c.c2.Radius, 1e-4) << c.what;
      if (d1 * d2 > 0) ++outer;  // both circles on one side
    }
    EXPECT_EQ(outer, c.outerLines) << c.what;
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(test::distanceBetween(list[i].TangentPoint1, c.c1.Center), c.c1.Radius, 1e-4) << c.what;
      EXPECT_NEAR(test::distanceBetween(list[i].TangentPoint2, c.c2.Center), c.c2.Radius, 1e-4) << c.what;
      EXPECT_GE(list[i].BranchIndex, 0);
      EXPECT_LT(list[i].BranchIndex, 8);
    }
  }

  // The inner tangent of circles touching from outside, x = 10, is listed four times.
  TGeomCommonTangentSolutionArray list{};
  int count = 0;
  FindCommonTangents(TGeomCircle::Create({0, 0}, 10), TGeomCircle::Create({30, 0}, 20), list, count);
  int inner = 0;
  for (int i = 0; i < count; ++i)
    if (std::fabs(list[i].Line.A - 1) < 1e-9 && std::fabs(list[i].Line.C + 10) < 1e-6) ++inner;
  EXPECT_EQ(inner, 4);
}

}  // namespace
}  // namespace quillon
