// Where a shape lies relative to a point, a rectangle or another shape: on its outline,
// inside a selection or the visible area, touching another boundary, duplicating
// another shape; and the nearest point of a Bezier curve.
#include <algorithm>
#include <cmath>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_bounds.h"

namespace quillon {

namespace {

// Edges count as inside. The sides must be ordered: with left greater than right no point passes,
// so callers holding two free corners go through spanned first.
bool insideRect(TPointF p, float left, float top, float right, float bottom) {
  return p.X >= left && p.X <= right && p.Y >= top && p.Y <= bottom;
}

// The rectangle spanned by two points, normalised.
TRectF spanned(TPointF a, TPointF b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

}  // namespace

// The candidates lie at the triangle's height on either side of p, and one of them is on the line.
// For a line (0,0)-(10,0) and p (3,4) the distance is 4 and the candidates are (3,8) and (3,0);
// the second is nearer the start, so it is the foot. direction leads from p to the foot. All three
// outputs are set even when the result is false.
bool calcPerpendicularFoot(TPointF p, const TQN_Path &line, TPointF &direction, float &distance, TPointF &foot) {
  const TPointF st = line.StartPt(), ep = line.EndPt();
  const TPointF n = calcPerpendicular(calcUnitVector(st, ep), false);
  distance = calcTriangleHeight(calcDistance(p, st), calcDistance(p, ep), calcDistance(st, ep));
  const double d = distance;
  const TPointF c1{static_cast<float>(p.X + n.X * d), static_cast<float>(p.Y + n.Y * d)};
  const TPointF c2{static_cast<float>(p.X - n.X * d), static_cast<float>(p.Y - n.Y * d)};
  // The true foot is the candidate nearer to the start of the line.
  if (calcDistance(st, c2) > calcDistance(st, c1)) {
    foot = c1;
    direction = n;
  } else {
    foot = c2;
    direction = -n;
  }
  int segment = 0;
  return line.isOnPath(foot, segment, 0.1f);
}

// Of the segments that accept rp, the one with the smallest cross wins, the earlier one on a tie.
// intervalIdx is written only on success, so the caller's value survives a miss.
bool TQN_Path::isOnPath(TPointF rp, int &intervalIdx, float Threshold) const {
  const std::vector<TRectF> segments = getIntervals(false);
  float best = 2147483648.0f;
  int found = -1;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const TPointF st = segments[i].topLeft(), ed = segments[i].bottomRight();
    // Skipped segments still count in i, so the index stays a position in the getIntervals(false)
    // list.
    if (st.exactlyEquals(ed)) continue;
    float cross = 0.0f;
    if (isPointOnSegment(st, ed, rp, cross, Threshold) && cross < best) {
      best = cross;
      found = static_cast<int>(i);
    }
  }
  if (found < 0) return false;
  intervalIdx = found;
  return true;
}

namespace {

// Whether the boundary `b` of a shape (a hole when `hole`) lies in the rectangle spanned by
// rsp and rep (in part, with AllowPartial).
bool boundaryInRange(const TRectF &b, bool hole, TPointF rsp, TPointF rep, bool AllowPartial) {
  const TRectF r = spanned(rsp, rep);
  if (!AllowPartial) {
    return insideRect({b.Left, b.Top}, r.Left, r.Top, r.Right, r.Bottom) &&
           insideRect({b.Right, b.Bottom}, r.Left, r.Top, r.Right, r.Bottom);
  }
  if (hole) {
    const TPointF corners[] = {{b.Left, b.Top}, {b.Right, b.Bottom}, {b.Left, b.Bottom}, {b.Right, b.Top}};
    // One corner is enough, edges included; a range lying wholly within the hole's box holds no
    // corner and gives false.
    for (const TPointF &c : corners)
      if (insideRect(c, r.Left, r.Top, r.Right, r.Bottom)) return true;
    return false;
  }
  const bool apartInX = b.Left > r.Right || r.Left > b.Right;
  const bool apartInY = b.Top > r.Bottom || r.Top > b.Bottom;
  return !(apartInX && apartInY);
}

}  // namespace

bool TQN_Path::inRange(TPointF rsp, TPointF rep, bool AllowPartial) {
  return boundaryInRange(getBoundary(false), isKind(TShapeKind::Hole), rsp, rep, AllowPartial);
}

bool readInRange(const TQN_Path &shape, TPointF rsp, TPointF rep, bool AllowPartial) {
  return boundaryInRange(readBoundary(shape), shape.isKind(TShapeKind::Hole), rsp, rep, AllowPartial);
}

// Tests the bounding rectangle, not the outline: a point in the corner of a circle's box counts.
bool TQN_Path::isAPointInsideShape(TPointF pt) {
  const TRectF b = getBoundary(false);
  return insideRect(pt, b.Left, b.Top, b.Right, b.Bottom);
}

bool TQN_Path::isInRect(TPointF rp) const {
  // The end point may lie left of or above the start, so the pair is ordered first.
  const TRectF r = spanned(FStartPt, FEndPt);
  return insideRect(rp, r.Left, r.Top, r.Right, r.Bottom);
}

bool TQN_Path::doesItIntersectWith(TQN_Path &tp) {
  constexpr double kGap = 0.01;
  const TRectF a = getBoundary(false);
  const TRectF b = tp.getBoundary(false);
  if (double(b.Left) - a.Right > kGap) return false;
  if (double(a.Left) - b.Right > kGap) return false;
  if (double(b.Top) - a.Bottom > kGap) return false;
  if (double(a.Top) - b.Bottom > kGap) return false;
  return true;
}

bool TQN_Path::isIdentical(TQN_Path &p) {
  if (FShapeType != p.FShapeType || FUnknownKindName != p.FUnknownKindName) return false;
  // Direction is ignored: a line from A to B matches one from B to A.
  const auto endsMatch = [&] {
    return (isSamePoint(FStartPt, p.StartPt(), 0.0f) && isSamePoint(FEndPt, p.EndPt(), 0.0f)) ||
           (isSamePoint(FStartPt, p.EndPt(), 0.0f) && isSamePoint(FEndPt, p.StartPt(), 0.0f));
  };
  if (isKind(TShapeKind::Line)) return endsMatch();
  if (isKind(TShapeKind::Dot)) return FCenter == p.GetCenter();
  if (isKind(TShapeKind::Ellipse))
    return FCenter == p.GetCenter() && FWidth == p.Width() && FHeight == p.Height() && FRotation == p.Rotation();
  if (isKind(TShapeKind::Hole)) return FStartPt == p.StartPt();
  if (isKind(TShapeKind::Arc)) {
    // Radii are 32-bit values, so "within 1e-12" means equal.
    return endsMatch() && isSamePoint(FCenter, p.GetCenter(), 0.0f) && FWidth == p.Width() && FHeight == p.Height();
  }
  if (isKind(TShapeKind::Bezier))
    return endsMatch() && FBezierCp1 == p.BezierCp1() && FBezierCp2 == p.BezierCp2();
  if (isKind(TShapeKind::Text) || isKind(TShapeKind::Other)) return FData.toText() == p.FData.toText();
  return false;
}

// Tries evenly spaced values of t from 0 to 1 and keeps the closest, so the result is accurate to
// the 0.0001 step, and the smallest t wins a tie. With control points at x 0, 1, 2, 3, all y 0,
// and pt (1.5,2), t is 0.5 and ActualPt (1.5,0).
float TQN_Path::findNearestBezierT(TPointF pt, TPointF &ActualPt) const {
  const double x0 = FStartPt.X, x1 = FBezierCp1.X, x2 = FBezierCp2.X, x3 = FEndPt.X;
  const double y0 = FStartPt.Y, y1 = FBezierCp1.Y, y2 = FBezierCp2.Y, y3 = FEndPt.Y;
  const double px = pt.X, py = pt.Y;
  constexpr int kSamples = 10000;

  double bestT = 0.0, bestX = x0, bestY = y0;
  double bestDist = (x0 - px) * (x0 - px) + (y0 - py) * (y0 - py);
  for (int i = 1; i <= kSamples; ++i) {
    // Dividing i anew avoids summed rounding and makes the last t exactly 1, so the end point is
    // tried.
    const double t = static_cast<double>(i) / kSamples;
    const double mt = 1.0 - t;
    const double b0 = mt * mt * mt, b1 = 3.0 * mt * mt * t, b2 = 3.0 * mt * t * t, b3 = t * t * t;
    const double x = b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3;
    const double y = b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3;
    const double dist = (x - px) * (x - px) + (y - py) * (y - py);
    if (dist < bestDist) {
      bestDist = dist;
      bestT = t;
      bestX = x;
      bestY = y;
    }
  }
  ActualPt = {static_cast<float>(bestX), static_cast<float>(bestY)};
  return static_cast<float>(bestT);
}

}  // namespace quillon
