#pragma once
// Hand geometry for the tangent tests: distances worked out here from the shapes, not by
// the routines under test, so a result is checked against what tangency means.
#include <cmath>

#include "construct/tangent_primitives.h"

namespace quillon::test {

// Signed distance of (x, y) from the line through the segment, positive on the side of
// its left-hand normal (-d.y, d.x).
inline double signedDistanceFromSegment(const TGeomLine &l, double x, double y) {
  const double dx = double(l.EndPoint.X) - l.StartPoint.X, dy = double(l.EndPoint.Y) - l.StartPoint.Y;
  return (-dy * (x - l.StartPoint.X) + dx * (y - l.StartPoint.Y)) / std::hypot(dx, dy);
}

inline double distanceBetween(TPointF a, TPointF b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); }

// How far the circle (centre, r) is from touching prim on side sign, with the sign rule
// of the fixed-radius and three-primitive constructions: |X - C| = R + sign * r.
inline double contactGap(const TGeomPrimitive &prim, TPointF centre, double r, int sign) {
  if (prim.Kind == TGeomPrimitiveKind::gpkLine) return signedDistanceFromSegment(prim.Line, centre.X, centre.Y) - sign * r;
  return distanceBetween(centre, prim.Circle.Center) - (prim.Circle.Radius + sign * r);
}

// The same with the free-radius rule of the pointer search: |X - C| = r + sign * R.
inline double freeContactGap(const TGeomPrimitive &prim, TPointF centre, double r, int sign) {
  if (prim.Kind == TGeomPrimitiveKind::gpkLine) return signedDistanceFromSegment(prim.Line, centre.X, centre.Y) - sign * r;
  return distanceBetween(centre, prim.Circle.Center) - (r + sign * prim.Circle.Radius);
}

inline TGeomPrimitive circlePrim(float x, float y, double r) { return TGeomPrimitive::FromCircle(TGeomCircle::Create({x, y}, r)); }
inline TGeomPrimitive linePrim(float x1, float y1, float x2, float y2) {
  return TGeomPrimitive::FromLine(TGeomLine::Create({x1, y1}, {x2, y2}));
}

}  // namespace quillon::test
