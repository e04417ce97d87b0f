#include "tools/offset_measure.h"

#include <algorithm>
#include <cmath>

#include "model/shape.h"

namespace quillon::offset_measure {

TPointF unitOr10(TPointF v) {
  const float len = float(std::hypot(double(v.X), double(v.Y)));
  return len < 1e-9f ? TPointF(1.0f, 0.0f) : TPointF(v.X / len, v.Y / len);
}

namespace {

// The unit direction of travel at the piece's start or end.
TPointF tangentAt(const TQN_Path &s, bool atStart) {
  if (s.isKind(TShapeKind::Bezier))
    return atStart ? unitOr10(s.BezierCp1() - s.StartPt()) : unitOr10(s.EndPt() - s.BezierCp2());
  if (s.isKind(TShapeKind::Arc)) {
    const TPointF r = unitOr10((atStart ? s.StartPt() : s.EndPt()) - s.Center());
    // A positive sweep runs toward growing angles (cos a, sin a), so it travels along r turned to (-r.y, r.x).
    return s.SweepAngle() >= 0.0f ? TPointF(-r.Y, r.X) : TPointF(r.Y, -r.X);
  }
  return unitOr10(s.EndPt() - s.StartPt());
}

}  // namespace

TPointF startTangent(const TQN_Path &s) { return tangentAt(s, true); }
TPointF endTangent(const TQN_Path &s) { return tangentAt(s, false); }

TCubicBezier cubicOf(const TQN_Path &s) { return {s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()}; }

// The point at time u (0 to 1) along the piece: a line and a Bezier by their parameter,
// an arc by equal steps of its sweep from its start.
TPointD piecePointAt(const TQN_Path &s, double u) {
  if (s.isKind(TShapeKind::Arc)) {
    const double a0 = std::atan2(double(s.StartPt().Y) - s.Center().Y, double(s.StartPt().X) - s.Center().X);
    const double a = a0 + double(s.SweepAngle()) / kRadToDeg * u;
    return {s.Center().X + s.Width() * std::cos(a), s.Center().Y + s.Width() * std::sin(a)};
  }
  if (s.isKind(TShapeKind::Bezier))
    return cubicPointAt(wide(s.StartPt()), wide(s.BezierCp1()), wide(s.BezierCp2()), wide(s.EndPt()), u);
  const TPointD a = wide(s.StartPt()), b = wide(s.EndPt());
  return {a.X + (b.X - a.X) * u, a.Y + (b.Y - a.Y) * u};
}

// The time of the cubic's point nearest to p: the nearest of 24 equal steps of time,
// then a golden-section search between that step's neighbours.
double nearestCubicTime(const TCubicBezier &c, TPointD p) { return TNearestCubicTime(c)(p); }

TNearestCubicTime::TNearestCubicTime(const TCubicBezier &c)
    : TNearestCubicTime(wide(c.P0), wide(c.P1), wide(c.P2), wide(c.P3)) {}

TNearestCubicTime::TNearestCubicTime(TPointD p0, TPointD p1, TPointD p2, TPointD p3)
    : p0_(p0), p1_(p1), p2_(p2), p3_(p3) {
  for (int i = 0; i <= kSteps; ++i) steps_[i] = cubicPointAt(p0_, p1_, p2_, p3_, double(i) / kSteps);
}

double TNearestCubicTime::operator()(TPointD p) const {
  const TPointD p0 = p0_, p1 = p1_, p2 = p2_, p3 = p3_;
  const auto awayFrom = [&](TPointD q) { return (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y); };
  const auto away = [&](double t) { return awayFrom(cubicPointAt(p0, p1, p2, p3, t)); };
  int best = 0;
  double bestAway = awayFrom(steps_[0]);
  for (int i = 1; i <= kSteps; ++i)
    if (const double a = awayFrom(steps_[i]); a < bestAway) {
      best = i;
      bestAway = a;
    }
  double lo = std::max(0.0, double(best - 1) / kSteps), hi = std::min(1.0, double(best + 1) / kSteps);
  constexpr double kGolden = 0.6180339887498949;
  double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  double f1 = away(x1), f2 = away(x2);
  for (int k = 0; k < 40; ++k) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = away(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = away(x2);
    }
  }
  const double t = (lo + hi) / 2.0;
  return away(t) <= bestAway ? t : double(best) / kSteps;
}

// How far p lies from the piece (a line, an arc of its Width as radius, or a Bezier).
double arcEndsOff(const TQN_Path &arc) {
  const TPointD c = wide(arc.Center()), from = wide(arc.StartPt()), to = wide(arc.EndPt());
  const double r = arc.Width(), start = std::atan2(from.Y - c.Y, from.X - c.X);
  const double end = start + double(arc.SweepAngle()) / kRadToDeg;
  const TPointD a{c.X + r * std::cos(start), c.Y + r * std::sin(start)};
  const TPointD b{c.X + r * std::cos(end), c.Y + r * std::sin(end)};
  return std::max(std::hypot(from.X - a.X, from.Y - a.Y), std::hypot(to.X - b.X, to.Y - b.Y));
}

double distanceToPiece(const TQN_Path &piece, TPointD p) {
  if (piece.isKind(TShapeKind::Arc)) {
    const TPointD c = wide(piece.Center());
    const double r = piece.Width(), sweep = piece.SweepAngle();
    const double start = std::atan2(double(piece.StartPt().Y) - c.Y, double(piece.StartPt().X) - c.X);
    // The angle from the start to the point, counted in the sweep's direction.
    double along = (std::atan2(p.Y - c.Y, p.X - c.X) - start) * kRadToDeg;
    if (sweep < 0.0) along = -along;
    along = std::fmod(along, 360.0);
    if (along < 0.0) along += 360.0;
    if (along <= std::fabs(sweep)) return std::fabs(std::hypot(p.X - c.X, p.Y - c.Y) - r);
    const double end = start + sweep / kRadToDeg;
    const TPointD a{c.X + r * std::cos(start), c.Y + r * std::sin(start)};
    const TPointD b{c.X + r * std::cos(end), c.Y + r * std::sin(end)};
    return std::min(std::hypot(p.X - a.X, p.Y - a.Y), std::hypot(p.X - b.X, p.Y - b.Y));
  }
  if (piece.isKind(TShapeKind::Bezier)) {
    const TPointD q = piecePointAt(piece, nearestCubicTime(cubicOf(piece), p));
    return std::hypot(q.X - p.X, q.Y - p.Y);
  }
  return distanceToSegment(p, wide(piece.StartPt()), wide(piece.EndPt()));
}

double distanceToSegment(TPointD p, TPointD a, TPointD b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
  const double f = len2 > 0.0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.X - a.X - dx * f, p.Y - a.Y - dy * f);
}

}  // namespace quillon::offset_measure
