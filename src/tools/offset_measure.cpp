#include "tools/offset_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

std::vector<TPointF> samplePiece(const TQN_Path &s, int n) {
  std::vector<TPointF> pts;
  for (int i = 0; i <= n; ++i) pts.push_back(narrow(piecePointAt(s, double(i) / n)));
  return pts;
}

// The time of the cubic's point nearest to p: the nearest of 24 equal steps of time,
// then a golden-section search between that step's neighbours.
double nearestCubicTime(const TCubicBezier &c, TPointD p) {
  const TPointD p0 = wide(c.P0), p1 = wide(c.P1), p2 = wide(c.P2), p3 = wide(c.P3);
  const auto away = [&](double t) {
    const TPointD q = cubicPointAt(p0, p1, p2, p3, t);
    return (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y);
  };
  constexpr int kSteps = 24;
  int best = 0;
  double bestAway = away(0.0);
  for (int i = 1; i <= kSteps; ++i)
    if (const double a = away(double(i) / kSteps); a < bestAway) {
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

TChainNearness::TChainNearness(const std::vector<const TQN_Path *> &pieces) {
  for (const TQN_Path *piece : pieces) {
    TBox box{piece, std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    const auto take = [&box](TPointF q, double grow) {
      box.MinX = std::min(box.MinX, double(q.X) - grow);
      box.MinY = std::min(box.MinY, double(q.Y) - grow);
      box.MaxX = std::max(box.MaxX, double(q.X) + grow);
      box.MaxY = std::max(box.MaxY, double(q.Y) + grow);
    };
    if (piece->isKind(TShapeKind::Arc)) {
      take(piece->Center(), piece->Width());
    } else {
      take(piece->StartPt(), 0.0);
      take(piece->EndPt(), 0.0);
      if (piece->isKind(TShapeKind::Bezier)) {
        take(piece->BezierCp1(), 0.0);
        take(piece->BezierCp2(), 0.0);
      }
    }
    boxes_.push_back(box);
  }
}

double TChainNearness::distance(TPointD p, double within, double enough) const {
  double best = within;
  for (const TBox &b : boxes_) {
    const double dx = std::max({b.MinX - p.X, 0.0, p.X - b.MaxX}), dy = std::max({b.MinY - p.Y, 0.0, p.Y - b.MaxY});
    if (dx >= best || dy >= best || dx * dx + dy * dy >= best * best) continue;
    // An end of the piece already nearer than asked settles it without the search.
    const TPointF a = b.Piece->StartPt(), z = b.Piece->EndPt();
    if (std::min(std::hypot(p.X - a.X, p.Y - a.Y), std::hypot(p.X - z.X, p.Y - z.Y)) < enough) return 0.0;
    best = std::min(best, distanceToPiece(*b.Piece, p));
    if (best < enough) break;
  }
  return best;
}

std::vector<const TQN_Path *> TChainNearness::piecesInReach(TPointD p, double reach) const {
  std::vector<const TQN_Path *> out;
  for (const TBox &b : boxes_) {
    const double dx = std::max({b.MinX - p.X, 0.0, p.X - b.MaxX}), dy = std::max({b.MinY - p.Y, 0.0, p.Y - b.MaxY});
    if (dx * dx + dy * dy < reach * reach) out.push_back(b.Piece);
  }
  return out;
}

// Where the segments a1-a2 and b1-b2 cross, as the fractions of each from its start.
std::optional<std::pair<double, double>> segmentCrossing(TPointF a1, TPointF a2, TPointF b1, TPointF b2) {
  const TPointF r = a2 - a1, q = b2 - b1;
  const double den = cross2(r, q);
  if (std::fabs(den) < 1e-12) return std::nullopt;
  const double t = cross2(b1 - a1, q) / den, u = cross2(b1 - a1, r) / den;
  if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) return std::nullopt;
  return std::pair{t, u};
}

// Newton's steps from the times u on P and v on N to where the pieces themselves cross.
// Where two sampled polylines cross lies off a curve by the sag of its chords (some
// hundredths of a millimetre on a flap's curve): pieces cut there would not meet. The
// times stay as they were where the steps leave the pieces or do not settle.
void settleCrossing(const TQN_Path &P, const TQN_Path &N, double &u, double &v) {
  constexpr double h = 1e-6;
  const auto slope = [](const TQN_Path &s, double t) {
    const TPointD a = piecePointAt(s, t - h), b = piecePointAt(s, t + h);
    return TPointD{(b.X - a.X) / (2 * h), (b.Y - a.Y) / (2 * h)};
  };
  double x = u, y = v;
  for (int step = 0; step < 20; ++step) {
    const TPointD p = piecePointAt(P, x), n = piecePointAt(N, y);
    const double fx = p.X - n.X, fy = p.Y - n.Y;
    if (std::hypot(fx, fy) < 1e-9) break;
    // P(x + dx) - N(y + dy) = 0 to first order: a dx - b dy = -f.
    const TPointD a = slope(P, x), b = slope(N, y);
    const double det = -a.X * b.Y + a.Y * b.X;
    if (std::fabs(det) < 1e-12) return;
    x += (fx * b.Y - fy * b.X) / det;
    y += (a.Y * fx - a.X * fy) / det;
    if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) return;
  }
  const TPointD p = piecePointAt(P, x), n = piecePointAt(N, y);
  if (std::hypot(p.X - n.X, p.Y - n.Y) > 1e-5) return;
  u = x;
  v = y;
}

}  // namespace quillon::offset_measure
