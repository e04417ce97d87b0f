/*
 * Checks the polygon operations of quillon::clip, mainly by comparing areas worked out by hand,
 * and by exact points where rounding or vertex identity matters. The cases run from triangulation
 * through offsetting, boolean operations and simplification to point and area queries, and end
 * with refused precisions. Winding carries meaning throughout: rect() gives positive outlines,
 * reversed() turns them into holes, and totalArea() adds signed areas so that a hole subtracts
 * itself.
 */
#include "platform/clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

namespace quillon::clip {
namespace {

// With l < r and t < b this order gives a positive Area(): rect(0, 0, 10, 10) counts as 100 and
// its reversed() as -100.
PathD rect(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

PathD reversed(PathD p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// Overlaps are not resolved, so two paths covering the same spot both count.
double totalArea(const PathsD &paths) {
  double a = 0.0;
  for (const PathD &p : paths) a += Area(p);
  return a;
}

TEST(ClipTriangulate, CoversTheEvenOddAreaWithCounterClockwiseTrianglesOnTheInputPoints) {
  // Outline and hole in every orientation: the even-odd area is the same.
  const PathD outer = rect(0.1, 0.3, 10.7, 10.3);
  const PathD hole = rect(3.25, 3.5, 6.125, 7.0);
  // Outline minus hole: 106 - 10.0625 = 95.9375.
  const double expected = 10.6 * 10.0 - 2.875 * 3.5;
  for (const PathsD &input : {PathsD{outer, hole}, PathsD{reversed(outer), hole}, PathsD{outer, reversed(hole)},
                              PathsD{reversed(outer), reversed(hole)}}) {
    PathsD tris;
    ASSERT_EQ(Triangulate(input, 6, tris, true), TriangulateResult::success);
    ASSERT_FALSE(tris.empty());
    // The lookup compares doubles exactly, so a vertex that is newly made, or that comes back
    // slightly off after scaling to 6 decimals, is not found.
    std::set<std::pair<double, double>> inputPoints;
    for (const PathD &p : input)
      for (const PointD &q : p) inputPoints.insert({q.x, q.y});
    for (const PathD &t : tris) {
      ASSERT_EQ(t.size(), 3u);
      // With each triangle positive, none can cancel another in the sum checked below.
      EXPECT_GT(Area(t), 0.0);
      for (const PointD &q : t) EXPECT_TRUE(inputPoints.count({q.x, q.y})) << q.x << ", " << q.y;
    }
    EXPECT_NEAR(totalArea(tris), expected, 1e-9);
  }
}

TEST(ClipTriangulate, SeveralOutlinesAndIslandsInsideHoles) {
  // All four rectangles wind the same way, so nesting depth alone decides what is filled: 100 - 36
  // + 4 + 1 = 69.
  const PathsD input{rect(0, 0, 10, 10), rect(2, 2, 8, 8), rect(4, 4, 6, 6), rect(20, 0, 21, 1)};
  PathsD tris;
  ASSERT_EQ(Triangulate(input, 6, tris), TriangulateResult::success);
  EXPECT_NEAR(totalArea(tris), 100.0 - 36.0 + 4.0 + 1.0, 1e-9);
}

TEST(ClipTriangulate, NothingWithAnAreaGivesNoPolygons) {
  // Starts with a leftover triangle to show that the output is emptied even when there is nothing
  // to triangulate.
  PathsD tris{{{1, 1}, {2, 2}, {3, 1}}};
  EXPECT_EQ(Triangulate({}, 6, tris), TriangulateResult::no_polygons);
  EXPECT_TRUE(tris.empty());
  EXPECT_EQ(Triangulate({{{0, 0}, {1, 1}}}, 6, tris), TriangulateResult::no_polygons);
  // Three points are enough for a polygon, but these lie on one line and enclose no area.
  EXPECT_EQ(Triangulate({{{0, 0}, {1, 1}, {2, 2}}}, 6, tris), TriangulateResult::no_polygons);
}

TEST(ClipOffset, MitredSquareGrowsAndShrinks) {
  const PathsD square{rect(0, 0, 10, 10)};
  // The delta moves each side, so the width changes by twice its size: 8 x 8 = 64 here and 12 x 12
  // = 144 next. Shrinking by 6 would need a side of -2, so nothing remains.
  EXPECT_NEAR(totalArea(InflatePaths(square, -1.0, JoinType::Miter, EndType::Polygon, 3.0, 6)), 64.0, 1e-6);
  EXPECT_NEAR(totalArea(InflatePaths(square, 1.0, JoinType::Miter, EndType::Polygon, 3.0, 6)), 144.0, 1e-6);
  EXPECT_TRUE(InflatePaths(square, -6.0, JoinType::Miter, EndType::Polygon, 3.0, 6).empty());
  // Shrinking the area widens a hole given clockwise.
  const PathsD withHole{rect(0, 0, 10, 10), reversed(rect(4, 4, 6, 6))};
  // The outline shrinks to 8 x 8 while the hole grows from 2 x 2 to 4 x 4, leaving 48.
  EXPECT_NEAR(totalArea(InflatePaths(withHole, -1.0, JoinType::Miter, EndType::Polygon, 3.0, 6)), 64.0 - 16.0,
              1e-6);
}

TEST(ClipBoolean, DifferenceIntersectionAndUnionAreas) {
  const PathsD a{rect(0, 0, 10, 10)};
  const PathsD b{rect(5, 5, 15, 15)};
  // The squares share 5 x 5 = 25, which gives 100 - 25 = 75, then 25, then 200 - 25 = 175. Taking
  // fabs keeps the checks independent of the winding of the result.
  EXPECT_NEAR(std::fabs(totalArea(Difference(a, b, FillRule::EvenOdd, 6))), 75.0, 1e-9);
  EXPECT_NEAR(std::fabs(totalArea(Intersect(a, b, FillRule::EvenOdd, 6))), 25.0, 1e-9);
  EXPECT_NEAR(std::fabs(totalArea(Union({a[0], b[0]}, FillRule::NonZero, 6))), 175.0, 1e-9);
}

TEST(ClipSimplify, RoundsToTheGridAndDropsRepeatedAndCollinearPoints) {
  // Two decimals mean a grid of 0.01: 0.001 and 0.000004 round to 0 and 10.002 to 10. That makes
  // the second and sixth points repeats and puts (5, 0) on the edge from (0, 0) to (10, 0); the
  // last point repeats the first.
  const PathsD in{{{0, 0}, {0.001, 0.001}, {5, 0.000004}, {10, 0}, {10, 10}, {10, 10.002}, {0, 10}, {0, 0}},
                  {{0, 0}, {1, 0}, {2, 0}}};
  const PathsD out = SimplifyPaths(in, 0.00001, true, 2);
  ASSERT_EQ(out.size(), 1u);  // the flat path is gone
  EXPECT_EQ(out[0], (PathD{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  // Open paths keep their ends.
  const PathsD open = SimplifyPaths({{{0, 0}, {1, 0}, {2, 0}}}, 0.00001, false, 2);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0], (PathD{{0, 0}, {2, 0}}));
}

TEST(ClipPolygon, EvenOddRule) {
  const std::vector<TPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon({5, 5}, square));
  EXPECT_FALSE(PointInPolygon({15, 5}, square));
  // Two points enclose nothing, so the answer is false.
  EXPECT_FALSE(PointInPolygon({5, 5}, {{0, 0}, {10, 0}}));
}

// The signed area of points of any kind, read through the caller's coordinates.
TEST(ClipPolygon, AreaOfPointsOfAnyKind) {
  struct Case {
    std::vector<TPointF> points;
    double area;
  };
  // The first two cases are one triangle in both directions, giving 6 and -6; the L shape is 10 x
  // 4 + 4 x 6 = 64.
  const Case cases[] = {
      {{{0, 0}, {4, 0}, {0, 3}}, 6.0},
      {{{0, 0}, {0, 3}, {4, 0}}, -6.0},
      {{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 64.0},
      {{{0, 0}, {10, 0}}, 0.0},
  };
  for (const Case &c : cases) {
    // The coordinates are small whole numbers, exact in float and double, so both ways of
    // computing the area can be compared without a tolerance.
    EXPECT_EQ(Area(c.points.data(), c.points.size(), [](TPointF p) { return PointD{p.X, p.Y}; }), c.area);
    PathD path;
    for (const TPointF &p : c.points) path.push_back({p.X, p.Y});
    EXPECT_EQ(Area(path), c.area);
  }
}

TEST(ClipPrecision, OutOfRangeIsRefused) {
  PathsD tris;
  // The input itself is valid, so the precision argument, 9 here and -1 below, is what causes the
  // exception.
  EXPECT_THROW(Union({rect(0, 0, 1, 1)}, FillRule::EvenOdd, 9), std::range_error);
  EXPECT_THROW(Triangulate({rect(0, 0, 1, 1)}, -1, tris), std::range_error);
}

}  // namespace
}  // namespace quillon::clip
