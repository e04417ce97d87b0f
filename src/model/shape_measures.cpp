// Measures of a shape's outline: boundary, centre, characteristic points, segments and
// lengths, and the crossing of two lines.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "model/bezier.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_bounds.h"

namespace quillon {

namespace {

// a + (b - a) * k, worked in doubles.
TPointF between(TPointF a, TPointF b, double k) {
  return {static_cast<float>(a.X + (double(b.X) - a.X) * k), static_cast<float>(a.Y + (double(b.Y) - a.Y) * k)};
}

// c + v * k, worked in doubles.
TPointF offsetBy(TPointF c, TPointF v, double k) {
  return {static_cast<float>(c.X + v.X * k), static_cast<float>(c.Y + v.Y * k)};
}

// The rectangle stands for a directed segment: top left is its start and bottom right its end,
// whichever way it runs.
float segmentLength(const TRectF &segment) { return calcDistance(segment.topLeft(), segment.bottomRight()); }

// The straight segments of a path: a move sets the current point, each line adds the
// segment from the current point to its point; curves and closes add nothing.
template <typename Add>
void walkLineSegments(const TPathData &path, Add add) {
  TPointF current;
  for (const TPathPoint &e : path.Points()) {
    switch (e.Kind) {
      case TPathPointKind::MoveTo: current = e.Point; break;
      case TPathPointKind::LineTo:
        add(current, e.Point);
        current = e.Point;
        break;
      case TPathPointKind::CurveTo:
      case TPathPointKind::Close: break;
    }
  }
}

// The smallest rectangle holding the points (at least one).
TRectF spanOf(const std::vector<TPointF> &pts) {
  float minX = pts.front().X, minY = pts.front().Y, maxX = minX, maxY = minY;
  for (const TPointF &p : pts) {
    minX = std::min(minX, p.X);
    minY = std::min(minY, p.Y);
    maxX = std::max(maxX, p.X);
    maxY = std::max(maxY, p.Y);
  }
  return TRectF(minX, minY, maxX, maxY);
}

// A curve entry appends the point before it and leaves its own for the next entry. Move A, curve
// entries P, Q, B and a line to C give A, A, P, Q, B, C: A twice for the begun subpath, B through
// afterCurve. Without the line, B is added after the loop. An outline of moves alone gives an
// empty result.
std::vector<TPointF> outlinePointsOf(const TPathData &outline) {
  std::vector<TPointF> result;
  // Every outline point, control points included, with the run starts repeated. A curve
  // entry appends the point before it, so the end of a curve that a line follows is
  // appended by that line; otherwise a boundary could miss that point.
  TPointF current;
  bool pending = true;  // a subpath has begun and nothing of it is appended yet
  bool afterCurve = false;
  for (const TPathPoint &e : outline.Points()) {
    switch (e.Kind) {
      case TPathPointKind::MoveTo:
        if (!pending) result.push_back(current);
        pending = true;
        current = e.Point;
        break;
      case TPathPointKind::LineTo:
        if (pending || afterCurve) result.push_back(current);
        result.push_back(e.Point);
        pending = false;
        current = e.Point;
        break;
      case TPathPointKind::CurveTo:
        if (pending) result.push_back(current);
        result.push_back(current);
        pending = false;
        current = e.Point;
        break;
      case TPathPointKind::Close: break;
    }
    afterCurve = e.Kind == TPathPointKind::CurveTo;
  }
  if (!result.empty() && result.back() != current) result.push_back(current);
  return result;
}

}  // namespace

TRectF TQN_Path::getBoundary(bool SetStartEndCenter) {
  if (FIsBoundaryCalculated) return FBoundaryCache;

  const std::vector<TPointF> pts = outlinePointsOf(FData);
  // An outline with nothing drawn falls back to start and end, uncached, so a later call looks at
  // the outline again.
  if (pts.empty()) return TRectF(FStartPt, FEndPt);
  FBoundaryCache = spanOf(pts);
  FIsBoundaryCalculated = true;
  if (SetStartEndCenter) {
    checkWrite("getBoundary");
    double sumX = 0.0, sumY = 0.0;
    for (const TPointF &p : pts) {
      sumX += p.X;
      sumY += p.Y;
    }
    FStartPt = FBoundaryCache.topLeft();
    FEndPt = FBoundaryCache.bottomRight();
    const double n = static_cast<double>(pts.size());
    // The mean of the collected points, repeats included, not the middle of the box: (0, 0), (10,
    // 0) and (10, 10) give about (6.67, 3.33), while the box centre is (5, 5).
    FCenter = {static_cast<float>(sumX / n), static_cast<float>(sumY / n)};
  }
  return FBoundaryCache;
}

// Const counterpart of getBoundary(false): it uses a cached boundary but never stores one, so it
// recomputes on each call until getBoundary has run.
TRectF readBoundary(const TQN_Path &shape) {
  if (shape.FIsBoundaryCalculated) return shape.FBoundaryCache;
  const std::vector<TPointF> pts = outlinePointsOf(shape.Data());
  return pts.empty() ? TRectF(shape.StartPt(), shape.EndPt()) : spanOf(pts);
}

// Refreshes FCenter for lines, Beziers and Other, then returns it; the remaining kinds return it
// as it stands. For Other this goes through getBoundary(true), which may rewrite start and end as
// well.
TPointF TQN_Path::GetCenter() {
  if (isKind(TShapeKind::Line) || isKind(TShapeKind::Bezier)) {
    checkWrite("GetCenter");
    FCenter = centerPoint();
  } else if (isKind(TShapeKind::Other)) {
    getBoundary(true);
  }
  return FCenter;
}

// Gives the centre without storing it in FCenter, though for a Bezier getBoundary may fill the
// boundary cache. A Bezier's centre is the middle of a box that also holds its control points, so
// it may lie off the curve.
TPointF TQN_Path::centerPoint() {
  if (isKind(TShapeKind::Line)) return between(FStartPt, FEndPt, 0.5);
  if (isKind(TShapeKind::Bezier)) return getBoundary(false).centerPoint();
  if (isKind(TShapeKind::Other) && !FIsBoundaryCalculated) {
    // The mean of the outline's points, as getBoundary(true) would store it.
    const std::vector<TPointF> pts = getControlPoints(false, true, false);
    if (pts.empty()) return FCenter;
    double sumX = 0.0, sumY = 0.0;
    for (const TPointF &p : pts) {
      sumX += p.X;
      sumY += p.Y;
    }
    const double n = static_cast<double>(pts.size());
    return {static_cast<float>(sumX / n), static_cast<float>(sumY / n)};
  }
  return FCenter;
}

TPointF TQN_Path::calcCenter() {
  checkWrite("calcCenter");
  const TPointF c = getBoundary(false).centerPoint();
  // Shifts the outline by minus its boundary centre: a box spanning 10 to 30 moves by -20 and
  // spans -10 to 10. The value returned is the centre after the move, hence the origin.
  FData.Translate(-c.X, -c.Y);
  return {0.0f, 0.0f};
}

std::vector<TPointF> TQN_Path::getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints,
                                                bool DoBezierQuaters) {
  if (forceEachPathPoints) return outlinePointsOf(FData);
  if (isKind(TShapeKind::Bezier) && DoBezierQuaters) {
    if (!FControlPointsCache.empty()) return FControlPointsCache;
    const TCubicBezier curve{FStartPt, FBezierCp1, FBezierCp2, FEndPt};
    const double total = bezierTotalLength(curve);
    double ignored = 0.0;
    // Start and end come first, then the points at a quarter, half and three quarters of the
    // length, so this is not the order along the curve. For a length of 80 they lie at 20, 40 and
    // 60.
    FControlPointsCache = {FStartPt, FEndPt, bezierPointAtLength(curve, total * 0.25, ignored),
                           bezierPointAtLength(curve, total * 0.5, ignored), bezierPointAtLength(curve, total * 0.75, ignored)};
    return FControlPointsCache;
  }
  // The kinds whose points are the boundary's corners keep the boundary cached.
  const bool corners = !isKind(TShapeKind::Ellipse) && !isKind(TShapeKind::Dot) && !isKind(TShapeKind::Hole) &&
                       !isKind(TShapeKind::Arc) && !isKind(TShapeKind::Bezier) && !isKind(TShapeKind::Line);
  // Fills the cache that readBoundary, called from readControlPoints, then finds;
  // readControlPoints takes a const shape and could not store it.
  if (corners) getBoundary(false);
  return readControlPoints(*this, IncludeCenterForArc);
}

std::vector<TPointF> readControlPoints(const TQN_Path &shape, bool IncludeCenterForArc) {
  std::vector<TPointF> result;
  const TPointF c = shape.Center();
  const float FWidth = shape.Width(), FHeight = shape.Height();
  const TPointF FStartPt = shape.StartPt(), FEndPt = shape.EndPt();
  const auto isKind = [&shape](TShapeKind kind) { return shape.isKind(kind); };
  if (isKind(TShapeKind::Ellipse)) {
    const double halfW = FWidth / 2.0, halfH = FHeight / 2.0;
    // Width and height within 0.001 of each other count as a circle, which also gets diagonal
    // points and lists its centre last; other ellipses get five points with the centre first.
    if (std::fabs(double(FWidth) - FHeight) <= 0.001) {
      // An x and y offset of radius / sqrt(2) puts a diagonal point on the circle: width 10 gives
      // about 3.54 each way.
      const double d = halfW / std::sqrt(2.0);
      result = {offsetBy(c, {0, -1}, halfH), offsetBy(c, {1, -1}, d), offsetBy(c, {1, 0}, halfW),
                offsetBy(c, {1, 1}, d),      offsetBy(c, {0, 1}, halfH), offsetBy(c, {-1, 1}, d),
                offsetBy(c, {-1, 0}, halfW), offsetBy(c, {-1, -1}, d), c};
    } else {
      result = {c, offsetBy(c, {0, 1}, halfH), offsetBy(c, {0, -1}, halfH), offsetBy(c, {1, 0}, halfW),
                offsetBy(c, {-1, 0}, halfW)};
    }
  } else if (isKind(TShapeKind::Dot) || isKind(TShapeKind::Hole)) {
    result = {c};
  } else if (isKind(TShapeKind::Arc)) {
    const TPointF u = calcUnitVector(c, FStartPt);
    result.push_back(FStartPt);
    // For an arc the width serves as the radius itself, not halved. A sweep of 180 puts the three
    // inner points at 45, 90 and 135 from the start.
    for (int q = 1; q <= 3; ++q)
      result.push_back(offsetBy(c, rotateVector(u, shape.SweepAngle() * static_cast<float>(q) / 4.0f), FWidth));
    result.push_back(FEndPt);
    if (IncludeCenterForArc) result.push_back(c);
  } else if (isKind(TShapeKind::Bezier)) {
    result = {FStartPt, FEndPt};
  } else if (isKind(TShapeKind::Line)) {
    result = {FStartPt, between(FStartPt, FEndPt, 0.25), between(FStartPt, FEndPt, 0.5),
              between(FStartPt, FEndPt, 0.75), FEndPt};
  } else {
    const TRectF b = readBoundary(shape);
    result = {{b.Left, b.Top}, {b.Right, b.Top}, {b.Right, b.Bottom}, {b.Left, b.Bottom}};
  }
  return result;
}

void TQN_Path::getFirstTwoPoints(TPointF &pt1, TPointF &pt2) const {
  pt1 = {0.0f, 0.0f};
  pt2 = {0.0f, 0.0f};
  // A move (re)sets the first point, so a leading lone move (an ellipse's move to its
  // centre) does not count as the direction the path starts in.
  bool moved = false;
  for (const TPathPoint &e : FData.Points()) {
    if (e.Kind == TPathPointKind::MoveTo) {
      pt1 = e.Point;
      moved = true;
    } else if (moved && e.Point != pt1) {
      // The first later point that differs from the start, so zero-length steps are skipped; on a
      // curve it can be a control point. If none differs, pt2 stays (0, 0).
      pt2 = e.Point;
      return;
    }
  }
}

void TQN_Path::getLastTwoPoints(TPointF &pt1, TPointF &pt2) const {
  pt1 = {0.0f, 0.0f};
  pt2 = {0.0f, 0.0f};
  const auto &pts = FData.Points();
  if (pts.empty()) return;
  pt2 = pts.back().Point;
  // Decrementing in the test starts the search at the last entry but one and still visits index 0.
  // With a single entry the body never runs and pt1 stays (0, 0).
  for (std::size_t i = pts.size() - 1; i-- > 0;) {
    if (pts[i].Point != pt2) {
      pt1 = pts[i].Point;
      return;
    }
  }
}

std::vector<TRectF> TQN_Path::getIntervals(bool DoReverse) const {
  TPathData flat = FData;
  // Works on a copy, so curves become short lines that the walk can collect while the shape's own
  // outline stays as it is.
  flat.Flatten(0.25f);
  std::vector<TRectF> result;
  walkLineSegments(flat, [&](TPointF st, TPointF ed) { result.emplace_back(st, ed); });
  if (DoReverse) {
    std::reverse(result.begin(), result.end());
    // Reversing the list alone would leave each segment pointing the old way: A-B, B-C has to
    // become C-B, B-A.
    for (TRectF &r : result) r = TRectF(r.bottomRight(), r.topLeft());
  }
  return result;
}

std::vector<TPathInterval> TQN_Path::getIntervalsFast(bool DoReverse) const {
  std::vector<TPathInterval> result;
  // Without flattening, curves yield no segments, so indexes into this list need not match those
  // of getIntervals.
  walkLineSegments(FData, [&](TPointF st, TPointF ed) { result.push_back({st, ed}); });
  if (DoReverse) {
    std::reverse(result.begin(), result.end());
    for (TPathInterval &r : result) std::swap(r.St, r.Ed);
  }
  return result;
}

TRectF TQN_Path::getMinMaxRect() const {
  bool any = false;
  TRectF r;
  for (const TPathPoint &e : FData.Points()) {
    // Moves and control points do count here, even a leading lone move that getBoundary leaves
    // out. With no points the default rectangle comes back.
    if (e.Kind == TPathPointKind::Close) continue;
    if (!any) {
      r = TRectF(e.Point.X, e.Point.Y, e.Point.X, e.Point.Y);
      any = true;
      continue;
    }
    r.Left = std::min(r.Left, e.Point.X);
    r.Top = std::min(r.Top, e.Point.Y);
    r.Right = std::max(r.Right, e.Point.X);
    r.Bottom = std::max(r.Bottom, e.Point.Y);
  }
  return r;
}

float TQN_Path::calcTotalLength() const {
  double sum = 0.0;
  for (const TRectF &s : getIntervals(false)) sum += segmentLength(s);
  return static_cast<float>(sum);
}

float TQN_Path::calcLengthBetween(int fromIndex, int toIndex, int direction) const {
  const bool againstOrder = (fromIndex < toIndex && direction < 0) || (toIndex < fromIndex && direction > 0);
  // Only an ellipse may be walked past the end of its segment list; for other kinds NaN says that
  // `toIndex` does not lie in that direction.
  if (againstOrder && !isKind(TShapeKind::Ellipse)) return std::numeric_limits<float>::quiet_NaN();

  const std::vector<TRectF> segments = getIntervals(false);
  const int count = static_cast<int>(segments.size());
  const int step = direction > 0 ? 1 : -1;
  double sum = 0.0;
  // Adds segments from `i` on in the walking direction up to `toIndex` or the end of the
  // list; true when `toIndex` was reached.
  const auto walk = [&](int i) {
    for (; i >= 0 && i < count; i += step) {
      sum += segmentLength(segments[static_cast<std::size_t>(i)]);
      if (i == toIndex) return true;
    }
    return false;
  };
  // Wraps once to the other end of the list. With lengths 2, 3, 4, 5, going forward from 3 to 0
  // adds 5, then 2, giving 7; both end segments count in full.
  if (!walk(fromIndex)) walk(step < 0 ? count - 1 : 0);
  return static_cast<float>(sum);
}

float TQN_Path::calcLengthFromAnIndex(int fromIndex, int direction) const {
  TPathData flat = FData;
  flat.Flatten(0.25f);
  const int count = flat.Count();
  // The index counts entries of the flattened path, not segments or entries of FData.
  if (fromIndex < 0 || fromIndex >= count)
    throw std::out_of_range("outline entry index " + std::to_string(fromIndex) + " out of range");
  const int step = direction > 0 ? 1 : -1;
  double sum = 0.0;
  for (int i = fromIndex; i + step >= 0 && i + step < count; i += step)
    sum += calcDistance(flat[i].Point, flat[i + step].Point);
  return static_cast<float>(sum);
}

float TQN_Path::calcLengthFromAPoint(TPointF fromPt, int direction) const {
  int k = 0;
  // On success k is used below as an index into getIntervals(false). A point off the path gives 0,
  // just like one with nothing left ahead of it.
  if (!isOnPath(fromPt, k, 0.1f)) return 0.0f;
  const std::vector<TRectF> segments = getIntervals(false);
  const int count = static_cast<int>(segments.size());
  double sum = 0.0;
  if (direction > 0) {
    // Part of segment k first, then the whole ones after it. Segments from 0 to 10 and 10 to 30
    // with the point at 4 give 6 + 20 = 26 forward and 4 backward.
    sum = calcDistance(fromPt, segments[static_cast<std::size_t>(k)].bottomRight());
    for (int i = k + 1; i < count; ++i) sum += segmentLength(segments[static_cast<std::size_t>(i)]);
  } else {
    sum = calcDistance(fromPt, segments[static_cast<std::size_t>(k)].topLeft());
    for (int i = k - 1; i >= 0; --i) sum += segmentLength(segments[static_cast<std::size_t>(i)]);
  }
  return static_cast<float>(sum);
}

// Treats both as endless lines y = a * x + b, so the crossing may lie outside the drawn parts. On
// false, x and y are left untouched.
bool TQN_Path::calcCrossPointWith(const TQN_Path &line2, float &x, float &y) const {
  if ((FIsHorizontalLine && line2.FIsHorizontalLine) || (FIsVerticalLine && line2.FIsVerticalLine)) return false;
  const double a1 = FLine_param_a, b1 = FLine_param_b;
  const double a2 = line2.FLine_param_a, b2 = line2.FLine_param_b;
  // Slopes whose rounded difference is zero count as parallel, which also keeps a1 - a2 in the
  // last branch from being zero.
  if (round2(line2.FLine_param_a - FLine_param_a) == 0.0f) return false;

  double cx = 0.0, cy = 0.0;
  if (line2.FIsHorizontalLine) {
    cy = b2;
    cx = FIsVerticalLine ? double(FStartPt.X) : (cy - b1) / a1;
  } else if (line2.FIsVerticalLine) {
    cx = line2.StartPt().X;
    cy = a1 * cx + b1;
  } else if (FIsHorizontalLine) {
    cy = b1;
    cx = (cy - b2) / a2;
  } else if (FIsVerticalLine) {
    cx = FStartPt.X;
    cy = a2 * cx + b2;
  } else {
    // Setting the two equations equal gives x: for y = x and y = -x + 4 that is 4 / 2 = 2, and
    // then y = 2.
    cx = (b2 - b1) / (a1 - a2);
    cy = a1 * cx + b1;
  }
  x = static_cast<float>(cx);
  y = static_cast<float>(cy);
  return true;
}

bool TQN_Path::calcCrossPointWith(const TQN_Path &line2, TPointF &pt) const {
  float x = pt.X, y = pt.Y;
  const bool crossed = calcCrossPointWith(line2, x, y);
  if (crossed) pt = {x, y};
  return crossed;
}

}  // namespace quillon
