#include "construct/tangent_three.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "construct/tangent_checks.h"
#include "support/near_points.h"

namespace quillon {
namespace {

using test::circlePrim;
using test::contactGap;
using test::distanceBetween;
using test::linePrim;
using test::pointNear;

void expectTouchesAll(const TGeomTangentCircleSolution3Array &list, int count, const TGeomPrimitive (&prims)[3],
                      const char *what) {
  for (int i = 0; i < count; ++i) {
    const TGeomTangentCircleSolution3 &s = list[i];
    EXPECT_TRUE(s.Valid) << what;
    EXPECT_GT(s.Circle.Radius, 0.0) << what;
    const int signs[3] = {s.Sign1, s.Sign2, s.Sign3};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(contactGap(prims[k], s.Circle.Center, s.Circle.Radius, signs[k]), 0.0, 1e-3)
          << what << " candidate " << i << " primitive " << k;
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(distanceBetween(s.Circle.Center, list[j].Circle.Center) <= 0.01 &&
                   std::fabs(s.Circle.Radius - list[j].Circle.Radius) <= 0.01)
          << what << " candidates " << j << " and " << i << " are the same circle";
  }
}

std::vector<double> sortedRadii(const TGeomTangentCircleSolution3Array &list, int count) {
  std::vector<double> radii;
  for (int i = 0; i < count; ++i) radii.push_back(list[i].Circle.Radius);
  std::sort(radii.begin(), radii.end());
  return radii;
}

TEST(TangentCirclesOfThree, ThreeLines) {
  struct Case {
    const char *what;
    TGeomPrimitive prims[3];
    std::vector<double> radii;  // by hand
  };
  const std::vector<Case> cases = {
      // Legs 3 and 4, hypotenuse 5: area 6, semiperimeter 6; inradius 6/6, exradii
      // 6/(6-3), 6/(6-4), 6/(6-5).
      {"3-4-5 triangle", {linePrim(0, 0, 3, 0), linePrim(3, 0, 3, 4), linePrim(3, 4, 0, 0)}, {1, 2, 3, 6}},
      {"the same triangle, lines reversed", {linePrim(3, 0, 0, 0), linePrim(0, 0, 3, 4), linePrim(3, 4, 3, 0)}, {1, 2, 3, 6}},
      {"three parallel lines", {linePrim(0, 0, 10, 0), linePrim(0, 5, 10, 5), linePrim(0, 12, 10, 12)}, {}},
      {"three slanted parallel lines", {linePrim(0, 0, 3, 4), linePrim(5, 0, 8, 4), linePrim(9, 0, 12, 4)}, {}},
      // Between y = 0 and y = 8 the circles have radius 4 and touch x = 20 from either side.
      {"two parallels and a crossing line", {linePrim(0, 0, 10, 0), linePrim(0, 8, 10, 8), linePrim(20, -5, 20, 30)}, {4, 4}},
  };
  for (const Case &c : cases) {
    TGeomTangentCircleSolution3Array list{};
    int count = -1;
    EXPECT_EQ(FindTangentCirclesOfThree(c.prims[0], c.prims[1], c.prims[2], list, count), !c.radii.empty()) << c.what;
    ASSERT_EQ(count, static_cast<int>(c.radii.size())) << c.what;
    const std::vector<double> radii = sortedRadii(list, count);
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], c.radii[i], 1e-5) << c.what;
    expectTouchesAll(list, count, c.prims, c.what);
  }
}

TEST(TangentCirclesOfThree, ThreeCirclesAtTheCornersOfAnEquilateralTriangle) {
  // Side 30: the centroid is 30 / sqrt(3) from each corner, so the circle there touching
  // all three from outside has radius 30 / sqrt(3) - 10 = 7.3205.
  const float h = static_cast<float>(15.0 * std::sqrt(3.0));
  const TGeomPrimitive prims[3] = {circlePrim(0, 0, 10), circlePrim(30, 0, 10), circlePrim(15, h, 10)};
  TGeomTangentCircleSolution3Array list{};
  int count = 0;
  ASSERT_TRUE(FindTangentCirclesOfThree(prims[0], prims[1], prims[2], list, count));
  expectTouchesAll(list, count, prims, "equilateral");
  const TPointF centroid{15, h / 3};
  int centroidCircles = 0;
  for (int i = 0; i < count; ++i) {
    const TGeomTangentCircleSolution3 &s = list[i];
    if (pointNear(s.Circle.Center, centroid, 1e-3)) {
      ++centroidCircles;
      EXPECT_NEAR(s.Circle.Radius, 30.0 / std::sqrt(3.0) - 10.0, 1e-4);
      EXPECT_EQ(s.Sign1, 1);
      EXPECT_EQ(s.Sign2, 1);
      EXPECT_EQ(s.Sign3, 1);
    }
    // A circle enclosing all three would have |X - C| = r - 10 for every centre.
    bool encloses = true;
    for (const TGeomPrimitive &p : prims)
      encloses = encloses && std::fabs(distanceBetween(s.Circle.Center, p.Circle.Center) - (s.Circle.Radius - 10)) < 1e-3;
    EXPECT_FALSE(encloses) << "candidate " << i;
  }
  EXPECT_EQ(centroidCircles, 1);
}

TEST(TangentCirclesOfThree, MixedCirclesAndLines) {
  struct Case {
    const char *what;
    TGeomPrimitive prims[3];
  };
  const std::vector<Case> cases = {
      {"two circles on a line", {circlePrim(0, -10, 10), circlePrim(30, -10, 10), linePrim(-50, 0, 80, 0)}},
      {"a circle in a corner", {linePrim(0, 0, 60, 0), linePrim(0, 0, 0, 60), circlePrim(25, 25, 8)}},
  };
  for (const Case &c : cases) {
    TGeomTangentCircleSolution3Array list{};
    int count = 0;
    ASSERT_TRUE(FindTangentCirclesOfThree(c.prims[0], c.prims[1], c.prims[2], list, count)) << c.what;
    expectTouchesAll(list, count, c.prims, c.what);
  }

  // Two circles of radius 10 resting on y = 0, centres 30 apart: the small circle in the
  // gap on the line has centre (15, -r) with 15^2 + (10 - r)^2 = (10 + r)^2, r = 225/40.
  TGeomTangentCircleSolution3Array list{};
  int count = 0;
  FindTangentCirclesOfThree(cases[0].prims[0], cases[0].prims[1], cases[0].prims[2], list, count);
  int found = 0;
  for (int i = 0; i < count; ++i)
    if (pointNear(list[i].Circle.Center, {15, -225.0f / 40}, 1e-3) && std::fabs(list[i].Circle.Radius - 225.0 / 40) < 1e-3)
      ++found;
  EXPECT_EQ(found, 1);
}

TEST(TangentCirclesOfThree, TheCacheGivesTheSameListUntilThePrimitivesChange) {
  const TGeomPrimitive a = circlePrim(0, 0, 10), b = circlePrim(30, 0, 10), c = circlePrim(15, 26, 10),
                       d = circlePrim(15, 40, 10);
  TGeomTangentCircleSolution3Array direct{}, cached{};
  int nd = 0, nc = 0;
  TGeomTangentCircles3Cache cache;
  for (const TGeomPrimitive *third : {&c, &c, &d, &c}) {
    FindTangentCirclesOfThree(a, b, *third, direct, nd);
    EXPECT_EQ(cache.Find(a, b, *third, cached, nc), nd > 0);
    ASSERT_EQ(nc, nd);
    for (int i = 0; i < nd; ++i) {
      EXPECT_TRUE(cached[i].Circle.Center.exactlyEquals(direct[i].Circle.Center));
      EXPECT_EQ(cached[i].Circle.Radius, direct[i].Circle.Radius);
      EXPECT_EQ(cached[i].Sign1, direct[i].Sign1);
      EXPECT_EQ(cached[i].Sign2, direct[i].Sign2);
      EXPECT_EQ(cached[i].Sign3, direct[i].Sign3);
    }
  }
}

void expectThroughPoint(const TGeomTangentCircleSolutionArray &list, int count, const TGeomPrimitive &a,
                        const TGeomPrimitive &b, TPointF P, const char *what) {
  for (int i = 0; i < count; ++i) {
    const TGeomTangentCircleSolution &s = list[i];
    EXPECT_NEAR(contactGap(a, s.Circle.Center, s.Circle.Radius, s.Sign1), 0.0, 1e-3) << what << " " << i;
    EXPECT_NEAR(contactGap(b, s.Circle.Center, s.Circle.Radius, s.Sign2), 0.0, 1e-3) << what << " " << i;
    EXPECT_NEAR(distanceBetween(s.Circle.Center, P), s.Circle.Radius, 1e-3) << what << " " << i;
  }
}

TEST(TangentCirclesThroughPoint, CountsWorkedOutByHand) {
  struct Case {
    const char *what;
    TGeomPrimitive a, b;
    TPointF pointer;
    int expected;
  };
  const std::vector<Case> cases = {
      // The two circles through a point inside an angle that touch both sides.
      {"crossing lines", linePrim(0, 0, 50, 0), linePrim(0, 0, 0, 50), {10, 4}, 2},
      {"crossing lines, other angle", linePrim(0, 0, 50, 0), linePrim(0, 0, 0, 50), {-7, 12}, 2},
      // Between parallels y = 0 and y = 10: radius 5, centres on y = 5 at 5 from P.
      {"parallel lines", linePrim(0, 0, 50, 0), linePrim(0, 10, 50, 10), {3, 2}, 2},
      // Radius 10 at (0, 0) and (40, 0), pointer (20, -20): outside both, only the circle
      // touching both from outside, centre (20, -25/3); -1 would mean inside a given circle.
      {"two circles", circlePrim(0, 0, 10), circlePrim(40, 0, 10), {20, -20}, 1},
      // Concentric circles: |X - C| = R1 + s r = R2 + s r has no solution for equal signs.
      // A circle through P outside both given circles needs P outside both, one inside both
      // needs P inside both: a pointer inside only one of two crossing circles has none.
      {"pointer inside one circle only", circlePrim(0, 0, 20), circlePrim(25, 0, 15), {-5, 3}, 0},
      {"pointer inside the other one only", circlePrim(0, 0, 20), circlePrim(25, 0, 15), {33, -2}, 0},
      {"concentric circles", circlePrim(5, 5, 10), circlePrim(5, 5, 30), {5, 25}, 0},
      {"concentric circles, pointer outside", circlePrim(5, 5, 10), circlePrim(5, 5, 30), {50, 5}, 0},
  };
  for (const Case &c : cases) {
    TGeomTangentCircleSolutionArray list;
    list.fill({true, TGeomCircle::Create({9, 9}, 9), 1, 1});
    int count = -1;
    EXPECT_EQ(FindTangentCirclesThroughPoint(c.a, c.b, c.pointer, list, count), c.expected > 0) << c.what;
    EXPECT_EQ(count, c.expected) << c.what;
    expectThroughPoint(list, count, c.a, c.b, c.pointer, c.what);
    for (int i = std::max(count, 0); i < 32; ++i) EXPECT_FALSE(list[i].Valid) << c.what;
  }
  TGeomTangentCircleSolutionArray list{};
  int count = 0;
  // In the lens of two crossing circles: the circles through P inside both.
  const TGeomPrimitive big = circlePrim(0, 0, 20), small = circlePrim(25, 0, 15);
  for (const TPointF P : {TPointF{12, 2}, TPointF{15, -6}}) {
    ASSERT_TRUE(FindTangentCirclesThroughPoint(big, small, P, list, count));
    expectThroughPoint(list, count, big, small, P, "lens");
    for (int i = 0; i < count; ++i) EXPECT_TRUE(list[i].Sign1 == -1 && list[i].Sign2 == -1);
  }

  FindTangentCirclesThroughPoint(circlePrim(0, 0, 10), circlePrim(40, 0, 10), {20, -20}, list, count);
  ASSERT_EQ(count, 1);
  EXPECT_TRUE(pointNear(list[0].Circle.Center, {20, -25.0f / 3}, 1e-3));
  EXPECT_NEAR(list[0].Circle.Radius, 35.0 / 3, 1e-3);
}

TEST(TangentCirclesThroughPoint, ExchangingCircleAndLineExchangesTheSignsOnly) {
  struct Case {
    TGeomPrimitive circle, line;
    TPointF pointer;
  };
  const std::vector<Case> cases = {
      {circlePrim(0, 0, 10), linePrim(-60, 25, 60, 25), {6, 17}},
      {circlePrim(0, 0, 10), linePrim(-60, 5, 60, 5), {3, 12}},
      {circlePrim(12, -4, 6), linePrim(0, 0, 30, 40), {25, 10}},
  };
  for (const Case &c : cases) {
    TGeomTangentCircleSolutionArray forward{}, backward{};
    int nf = 0, nb = 0;
    ASSERT_TRUE(FindTangentCirclesThroughPoint(c.circle, c.line, c.pointer, forward, nf));
    FindTangentCirclesThroughPoint(c.line, c.circle, c.pointer, backward, nb);
    expectThroughPoint(forward, nf, c.circle, c.line, c.pointer, "circle, line");
    expectThroughPoint(backward, nb, c.line, c.circle, c.pointer, "line, circle");
    ASSERT_EQ(nf, nb);
    for (int i = 0; i < nf; ++i) {
      EXPECT_TRUE(forward[i].Circle.Center.exactlyEquals(backward[i].Circle.Center));
      EXPECT_EQ(forward[i].Circle.Radius, backward[i].Circle.Radius);
      EXPECT_EQ(forward[i].Sign1, backward[i].Sign2);
      EXPECT_EQ(forward[i].Sign2, backward[i].Sign1);
    }
  }
}

TEST(TangentCommonTangentSegments, SegmentsTouchBothCircles) {
  struct Case {
    const char *what;
    TGeomPrimitive a, b;
    int outer, inner;
  };
  const std::vector<Case> cases = {
      {"apart", circlePrim(0, 0, 5), circlePrim(30, 0, 10), 2, 2},
      {"intersecting", circlePrim(0, 0, 10), circlePrim(15, 0, 10), 2, 0},
      {"touching outside", circlePrim(0, 0, 10), circlePrim(30, 0, 20), 2, 1},
      {"nested", circlePrim(0, 0, 20), circlePrim(3, 0, 5), 0, 0},
      {"circle and line", circlePrim(0, 0, 10), linePrim(0, 20, 10, 20), 0, 0},
  };
  for (const Case &c : cases) {
    tangent3::TGeomCommonTangentSolutionArray list{};
    int count = -1;
    EXPECT_EQ(FindCommonTangentSegments(c.a, c.b, list, count), c.outer + c.inner > 0) << c.what;
    ASSERT_EQ(count, c.outer + c.inner) << c.what;
    int outer = 0;
    for (int i = 0; i < count; ++i) {
      const TGeomLine &l = list[i].Line;
      const TGeomCircle &c1 = c.a.Circle, &c2 = c.b.Circle;
      EXPECT_NEAR(distanceBetween(l.StartPoint, c1.Center), c1.Radius, 1e-4) << c.what;
      EXPECT_NEAR(distanceBetween(l.EndPoint, c2.Center), c2.Radius, 1e-4) << c.what;
      // The segment is the line of contact: both centres are their radius away from it.
      if (l.Length() > 1e-3) {
        const double d1 = test::signedDistanceFromSegment(l, c1.Center.X, c1.Center.Y);
        const double d2 = test::signedDistanceFromSegment(l, c2.Center.X, c2.Center.Y);
        EXPECT_NEAR(std::fabs(d1), c1.Radius, 1e-3) << c.what;
        EXPECT_NEAR(std::fabs(d2), c2.Radius, 1e-3) << c.what;
        if (d1 * d2 > 0) ++outer;
        EXPECT_EQ(list[i].Sign2 == 1, d1 * d2 > 0) << c.what;
      }
      const TGeomResolvedCommonTangent r = ResolveCommonTangent3(list[i]);
      EXPECT_TRUE(r.Valid);
      EXPECT_TRUE(r.TouchPoint1.exactlyEquals(l.StartPoint));
      EXPECT_TRUE(r.TouchPoint2.exactlyEquals(l.EndPoint));
    }
    EXPECT_EQ(outer, c.outer) << c.what;  // a zero-length inner segment counts as neither
  }
}

TEST(TangentResolution, TangentPointsAndTheArcOnThePointersSide) {
  // Radius 10 at (0, 0) and (40, 0); the circle (20, -25/3), r = 35/3 touches both from
  // outside: its tangent points lie on the centre lines, 10 from the given centres.
  const TGeomPrimitive a = circlePrim(0, 0, 10), b = circlePrim(40, 0, 10);
  TGeomTangentCircleSolution sol{true, TGeomCircle::Create({20, -25.0f / 3}, 35.0 / 3), 1, 1};
  const TGeomResolvedTangentCircle r = ResolveTangentCircle2(sol, a, b, {20, -20});
  ASSERT_TRUE(r.Valid);
  EXPECT_NEAR(distanceBetween(r.TangentPoint1, {0, 0}), 10, 1e-4);
  EXPECT_NEAR(distanceBetween(r.TangentPoint2, {40, 0}), 10, 1e-4);
  EXPECT_NEAR(distanceBetween(r.TangentPoint1, sol.Circle.Center), 35.0 / 3, 1e-4);
  EXPECT_FALSE(r.HasThirdTangent);
  ASSERT_TRUE(r.HasArc12);
  // The pointer is above the centre, the tangent points below it: the arc takes the long
  // way over the top (negative angles are above the centre).
  EXPECT_GT(std::fabs(r.Arc12.SweepAngle), 180.0);
  EXPECT_TRUE(ResolveTangentCircle2(sol, a, b, {20, 2}).Arc12.SweepAngle < 180.0);

  // A line primitive's tangent point is the foot of the centre: the incircle (2, 1), r = 1,
  // of the 3-4-5 triangle touches y = 0 at (2, 0), x = 3 at (3, 1) and y = 4x/3 at
  // 2 * (3, 4) / 5 (the projection of (2, 1) on the direction (3, 4) / 5 is 2).
  const TGeomTangentCircleSolution3 sol3{true, TGeomCircle::Create({2, 1}, 1), -1, 1, 1};
  const TGeomPrimitive l1 = linePrim(0, 0, 3, 0), l2 = linePrim(3, 0, 3, 4), l3 = linePrim(3, 4, 0, 0);
  const TGeomResolvedTangentCircle r3 = ResolveTangentCircle3(sol3, l1, l2, l3);
  EXPECT_TRUE(r3.HasThirdTangent);
  EXPECT_FALSE(r3.HasArc12);
  EXPECT_TRUE(pointNear(r3.TangentPoint1, {2, 0}));
  EXPECT_TRUE(pointNear(r3.TangentPoint2, {3, 1}));
  EXPECT_TRUE(pointNear(r3.TangentPoint3, {1.2f, 1.6f}));
  EXPECT_FALSE(ResolveTangentCircle3({}, l1, l2, l3).Valid);
}

TEST(TangentResolution, ArcsTakeTheWayWhoseMiddleFacesThePointer) {
  struct Case {
    TPointF pointer;
    double sweep;
  };
  // From (10, 0) to (0, 10) about the origin: +90 the short way (through 45 degrees),
  // -270 the long way (through 225 degrees).
  for (const Case c : {Case{{10, 10}, 90}, Case{{-10, -10}, -270}, Case{{10, -1}, 90}, Case{{-1, -10}, -270}}) {
    const TGeomResolvedArc arc = BuildArcTowards({0, 0}, 10, {10, 0}, {0, 10}, c.pointer);
    EXPECT_TRUE(arc.Valid);
    EXPECT_NEAR(arc.StartAngle, 0.0, 1e-9);
    EXPECT_NEAR(arc.SweepAngle, c.sweep, 1e-4) << c.pointer.X << " " << c.pointer.Y;
  }
  EXPECT_DOUBLE_EQ(Wrap360(-30), 330);
  EXPECT_DOUBLE_EQ(Wrap360(720), 0);
  EXPECT_DOUBLE_EQ(Wrap360(-719.5), 0.5);
  EXPECT_DOUBLE_EQ(Wrap360(3600.0 * 1000 + 90), 90) << "a large angle ends";
  EXPECT_TRUE(std::isnan(Wrap360(INFINITY))) << "an infinite angle ends without a direction";
  EXPECT_TRUE(std::isnan(Wrap360(NAN)));
  EXPECT_DOUBLE_EQ(DeltaDeg(350, 10), 20);
  EXPECT_DOUBLE_EQ(DeltaDeg(0, 180), 180);
  EXPECT_DOUBLE_EQ(DeltaDeg(180, 0), 180);
  EXPECT_NEAR(AngleDeg({0, 5}), 90.0, 1e-5);
  EXPECT_TRUE(NormalizeVector({0, 0}).isZero());
}

TEST(TangentUnitVectors, DirectionsWithAGivenDotProduct) {
  TPointD u1, u2;
  ASSERT_EQ(UnitVectorsWithDot({2, 0}, 1, u1, u2), 2);  // cos = 1/2: 60 degrees either side
  EXPECT_NEAR(u1.X, 0.5, 1e-12);
  EXPECT_NEAR(std::fabs(u1.Y), std::sqrt(0.75), 1e-12);
  EXPECT_NEAR(u1.Y + u2.Y, 0.0, 1e-12);
  EXPECT_EQ(UnitVectorsWithDot({2, 0}, 2, u1, u2), 1);
  EXPECT_EQ(UnitVectorsWithDot({2, 0}, 2.5, u1, u2), 0);
  EXPECT_EQ(UnitVectorsWithDot({0, 0}, 0, u1, u2), 0);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Degenerate and broken shapes: every search ends, and whatever it offers is a real circle.
TEST(TangentDegenerateInput, SearchesEndAndOfferOnlyFiniteCircles) {
  const TGeomPrimitive shapes[] = {
      circlePrim(0, 0, 10),
      circlePrim(0, 0, 0),                   // a point
      circlePrim(0, 0, -5),                  // a negative radius
      linePrim(5, 5, 5, 5),                  // a segment of length 0
      linePrim(0, 0, 40, 1),
      circlePrim(NAN, 0, 10),
      circlePrim(0, 0, INFINITY),
      linePrim(0, 0, NAN, 3),
  };
  const auto finiteCircle = [](const TGeomCircle &c) {
    return std::isfinite(c.Center.X) && std::isfinite(c.Center.Y) && std::isfinite(c.Radius) && c.Radius > 0;
  };
  for (const TGeomPrimitive &a : shapes)
    for (const TGeomPrimitive &b : shapes) {
      TGeomTangentCircleSolutionArray list{};
      int count = 0;
      FindTangentCirclesThroughPoint(a, b, {12, -7}, list, count);
      for (int i = 0; i < count; ++i) EXPECT_TRUE(finiteCircle(list[i].Circle));
      FindFixedRadiusTangentCircles(a, b, 4, list, count);
      for (int i = 0; i < count; ++i) EXPECT_TRUE(finiteCircle(list[i].Circle));
      tangent3::TGeomCommonTangentSolutionArray segments{};
      FindCommonTangentSegments(a, b, segments, count);
      for (int i = 0; i < count; ++i)
        EXPECT_TRUE(finiteCircle(TGeomCircle::Create(segments[i].Line.StartPoint, 1)) &&
                    finiteCircle(TGeomCircle::Create(segments[i].Line.EndPoint, 1)));
      if (a.Kind == TGeomPrimitiveKind::gpkCircle && b.Kind == TGeomPrimitiveKind::gpkCircle) {
        TGeomCommonTangentSolutionArray lines{};
        FindCommonTangents(a.Circle, b.Circle, lines, count);
        for (int i = 0; i < count; ++i)
          EXPECT_TRUE(std::isfinite(lines[i].Line.A) && std::isfinite(lines[i].Line.B) && std::isfinite(lines[i].Line.C));
      }
      for (const TGeomPrimitive &c : {shapes[0], shapes[3], shapes[5]}) {
        TGeomTangentCircleSolution3Array list3{};
        FindTangentCirclesOfThree(a, b, c, list3, count);
        for (int i = 0; i < count; ++i) EXPECT_TRUE(finiteCircle(list3[i].Circle));
      }
    }
}

}  // namespace
}  // namespace quillon
