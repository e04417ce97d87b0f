#include "tools/offset_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/bezier.h"
#include "model/draw_palette.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "tools/draw_tools.h"
#include "tools/offset_cleanup.h"
#include "tools/offset_measure.h"
#include "tools/offset_side.h"

namespace quillon {

namespace {

using namespace offset_measure;
using namespace offset_cleanup;
using namespace offset_side;

float length(TPointF v) { return float(std::hypot(double(v.X), double(v.Y))); }

void redrawArc(TQN_Path &arc, TPointF st, TPointF ep, float sweep) {
  arc.drawArcPath(arc.Center(), {arc.Width(), arc.Height()}, st, ep, sweep);
}

// The change of angle about the arc's centre from `from` to `to`, in -180..180 degrees.
float angleChange(const TQN_Path &arc, TPointF from, TPointF to) {
  double f = (std::atan2(double(to.Y) - arc.Center().Y, double(to.X) - arc.Center().X) -
              std::atan2(double(from.Y) - arc.Center().Y, double(from.X) - arc.Center().X)) *
             kRadToDeg;
  while (f > 180.0) f -= 360.0;
  while (f < -180.0) f += 360.0;
  return float(f);
}

void moveArcEnd(TQN_Path &arc, TPointF p) {
  redrawArc(arc, arc.StartPt(), p, arc.SweepAngle() + angleChange(arc, arc.EndPt(), p));
}
void moveArcStart(TQN_Path &arc, TPointF p) {
  redrawArc(arc, p, arc.EndPt(), arc.SweepAngle() - angleChange(arc, arc.StartPt(), p));
}

// The piece ends (atEnd) or starts at the point.
void movePieceEnd(TQN_Path &piece, TPointF j, bool atEnd) {
  if (piece.isKind(TShapeKind::Line)) {
    if (atEnd) piece.drawLinePath(piece.StartPt(), j);
    else piece.drawLinePath(j, piece.EndPt());
  } else if (piece.isKind(TShapeKind::Bezier)) {
    // The part of the move along the end's tangent slides the end along the curve itself
    // (cut back, or run on by de Casteljau, up to a quarter of its time); only the rest
    // shifts the end with its control point. Shifting it by the whole move would bend the
    // copy off its parallel over its whole length.
    TCubicBezier c = cubicOf(piece);
    const TPointF slope = BezierDerivative(c, atEnd ? 1.0f : 0.0f), from = atEnd ? c.P3 : c.P0;
    const double speed2 = double(slope.X) * slope.X + double(slope.Y) * slope.Y;
    if (speed2 > 1e-12) {
      const double dt = (double(j.X - from.X) * slope.X + double(j.Y - from.Y) * slope.Y) / speed2;
      if (std::fabs(dt) <= 0.25) {
        TCubicBezier first, second;
        splitCubicAt(c, float(atEnd ? 1.0 + dt : dt), first, second);
        c = atEnd ? first : second;
      }
    }
    if (atEnd) piece.drawBezierPath(c.P0, c.P1, c.P2 + (j - c.P3), j);
    else piece.drawBezierPath(j, c.P1 + (j - c.P0), c.P2, c.P3);
  } else if (piece.isKind(TShapeKind::Arc)) {
    if (atEnd) moveArcEnd(piece, j);
    else moveArcStart(piece, j);
  }
}

// The crossing of the tangent lines from e along t1 and from b along t2.
TPointF tangentCrossing(TPointF e, TPointF t1, TPointF b, TPointF t2) {
  const double u = cross2(b - e, t2) / cross2(t1, t2);
  return {float(e.X + t1.X * u), float(e.Y + t1.Y * u)};
}

std::unique_ptr<TQN_Path> bridge(TPointF a, TPointF b, const TOffsetPen &pen);

void joinAtTangentCorner(TQN_Path &P, TQN_Path &N, float limit, const TOffsetPen &pen,
                         std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  TPointF k = (e + b) * 0.5f;
  if (std::fabs(cross2(t1, t2)) > 0.001) {
    const TPointF c = tangentCrossing(e, t1, b, t2);
    if (calcDistance(c, e) <= limit) k = c;
  }
  // The joint stays on an arc's circle, else on a line's own line: a copy moved off it
  // would no longer keep the distance.
  const auto ontoLine = [](const TQN_Path &line, TPointF q) {
    const TPointF a = line.StartPt(), dv = line.EndPt() - line.StartPt();
    const double len2 = double(dv.X) * dv.X + double(dv.Y) * dv.Y;
    if (len2 < 1e-12) return q;
    const double u = (double(q.X - a.X) * dv.X + double(q.Y - a.Y) * dv.Y) / len2;
    return TPointF(float(a.X + dv.X * u), float(a.Y + dv.Y * u));
  };
  TPointF j = k;
  if (N.isKind(TShapeKind::Arc)) j = N.Center() + unitOr10(k - N.Center()) * N.Width();
  else if (P.isKind(TShapeKind::Arc)) j = P.Center() + unitOr10(k - P.Center()) * P.Width();
  else if (N.isKind(TShapeKind::Line)) j = ontoLine(N, k);
  else if (P.isKind(TShapeKind::Line)) j = ontoLine(P, k);
  // A curve's end that would run on farther than the weld (0.1 mm) to the joint stays
  // where it is, and a line along its tangent carries it there: moved that far it would
  // bend off its parallel. (An end cut back is moved: a copy turned round by its join
  // shows so that it drops out.)
  const bool carryP = P.isKind(TShapeKind::Bezier) && calcDistance(e, j) > 0.1f &&
                      double(j.X - e.X) * t1.X + double(j.Y - e.Y) * t1.Y > 0.0;
  const bool carryN = N.isKind(TShapeKind::Bezier) && calcDistance(b, j) > 0.1f &&
                      double(b.X - j.X) * t2.X + double(b.Y - j.Y) * t2.Y > 0.0;
  if (carryP) bridges.push_back(bridge(P.EndPt(), j, pen));
  else movePieceEnd(P, j, true);
  if (carryN) bridges.push_back(bridge(j, N.StartPt(), pen));
  else movePieceEnd(N, j, false);
}

// Where two overlapping copies cross: the crossing of their 40-segment polylines nearest
// to P's end and N's start together, settled onto the pieces; the time on each.
struct TJoinCrossing {
  double TimeP = 0.0, TimeN = 0.0;
};
std::optional<TJoinCrossing> findJoinCrossing(const TQN_Path &P, const TQN_Path &N) {
  constexpr int kSegments = 40;
  const std::vector<TPointF> a = samplePiece(P, kSegments), b = samplePiece(N, kSegments);
  std::optional<TJoinCrossing> best;
  float bestSum = 0.0f;
  for (std::size_t i = 0; i + 1 < a.size(); ++i)
    for (std::size_t j = 0; j + 1 < b.size(); ++j)
      if (const auto f = segmentCrossing(a[i], a[i + 1], b[j], b[j + 1])) {
        const TPointF x = a[i] + (a[i + 1] - a[i]) * float(f->first);
        const float sum = calcDistance(x, P.EndPt()) + calcDistance(x, N.StartPt());
        if (!best || sum < bestSum) {
          best = TJoinCrossing{(double(i) + f->first) / kSegments, (double(j) + f->second) / kSegments};
          bestSum = sum;
        }
      }
  if (best) settleCrossing(P, N, best->TimeP, best->TimeN);
  return best;
}

// The piece cut back to end (atEnd) or start at its point at `time`; a Bezier is divided
// at that time.
void trimPieceAt(TQN_Path &piece, double time, bool atEnd) {
  if (!piece.isKind(TShapeKind::Bezier)) {
    movePieceEnd(piece, narrow(piecePointAt(piece, time)), atEnd);
    return;
  }
  TCubicBezier first, second;
  splitCubicAt(cubicOf(piece), float(time), first, second);
  const TCubicBezier &kept = atEnd ? first : second;
  piece.drawBezierPath(kept.P0, kept.P1, kept.P2, kept.P3);
}

std::unique_ptr<TQN_Path> bridge(TPointF a, TPointF b, const TOffsetPen &pen) {
  auto line = newOffsetShape(pen);
  line->drawLinePath(a, b);
  return line;
}

// The gap between the end e of a piece and the start b of the next bridged with lines
// along the two end tangents to the corner where they cross, when that lies ahead of e
// and behind b, within the limit of both. False (nothing made) where it does not.
bool bridgeGap(TPointF e, TPointF t1, TPointF b, TPointF t2, float limit, const TOffsetPen &pen,
               std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const double den = cross2(t1, t2);
  if (den == 0.0) return false;
  const double u = cross2(b - e, t2) / den;
  if (u < 0.0) return false;
  const TPointF c(float(e.X + t1.X * u), float(e.Y + t1.Y * u));
  if (double(c.X - b.X) * t2.X + double(c.Y - b.Y) * t2.Y > 0.0) return false;
  if (calcDistance(c, e) > limit || calcDistance(c, b) > limit) return false;
  if (calcDistance(e, c) > 1e-4f) bridges.push_back(bridge(e, c, pen));
  if (calcDistance(c, b) > 1e-4f) bridges.push_back(bridge(c, b, pen));
  return true;
}

// Where the full lines or circles of two lines or arcs cross: a line stands for its whole
// line (a segment reaching `reach` beyond both its ends).
std::vector<TPointD> carrierCrossings(const TQN_Path &P, const TQN_Path &N, double reach) {
  const auto longSegment = [reach](const TQN_Path &line, TPointD &a, TPointD &b) {
    const TPointD s = wide(line.StartPt()), e = wide(line.EndPt());
    const double len = std::hypot(e.X - s.X, e.Y - s.Y);
    const double ux = len > 0.0 ? (e.X - s.X) / len : 1.0, uy = len > 0.0 ? (e.Y - s.Y) / len : 0.0;
    a = {s.X - ux * reach, s.Y - uy * reach};
    b = {e.X + ux * reach, e.Y + uy * reach};
  };
  const bool arcP = P.isKind(TShapeKind::Arc), arcN = N.isKind(TShapeKind::Arc);
  if (arcP && arcN) return circleCircle(wide(P.Center()), P.Width(), wide(N.Center()), N.Width(), false);
  TPointD a, b;
  if (arcN) {
    longSegment(P, a, b);
    return segmentCircle(a, b, wide(N.Center()), N.Width(), false);
  }
  if (arcP) {
    longSegment(N, a, b);
    return segmentCircle(a, b, wide(P.Center()), P.Width(), false);
  }
  const TPointF t1 = endTangent(P), t2 = startTangent(N);
  if (std::fabs(cross2(t1, t2)) <= 1e-9) return {};
  const TPointF x = tangentCrossing(P.EndPt(), t1, N.StartPt(), t2);
  return {wide(x)};
}

std::optional<TPointF> nearestOf(const std::vector<TPointD> &points, TPointF to) {
  std::optional<TPointF> best;
  double bestDist = 0.0;
  for (const TPointD &p : points) {
    const double dist = std::hypot(p.X - to.X, p.Y - to.Y);
    if (!best || dist < bestDist) {
      best = narrow(p);
      bestDist = dist;
    }
  }
  return best;
}

// How far (degrees) an arc runs on beyond its end (atEnd) or before its start when that
// end moves to the point; negative when the move cuts it back.
double arcRunOn(const TQN_Path &arc, TPointF to, bool atEnd) {
  const float f = angleChange(arc, atEnd ? arc.EndPt() : arc.StartPt(), to);
  const double grow = atEnd ? f : -f;
  return arc.SweepAngle() >= 0.0f ? grow : -grow;
}

// The signed turn (degrees) from direction t1 to direction t2.
double turnBetween(TPointF t1, TPointF t2) {
  return std::atan2(cross2(t1, t2), double(t1.X) * t2.X + double(t1.Y) * t2.Y) * kRadToDeg;
}

// Whether arcs that run on around their circles by `runOn` degrees in all, to meet at a
// convex corner, stay within half the corner's turn from t1 to t2. The angles come from
// float points: a run-on of exactly half the turn (a line's copy through the centre of an
// arc's copy, as at a 60 degree corner with an arc of 6 and a distance of 3) comes out
// up to 1e-5 degrees over, and still meets.
bool runsOnWithinHalfTurn(double runOn, TPointF t1, TPointF t2) {
  return runOn <= std::fabs(turnBetween(t1, t2)) / 2.0 + 1e-3;
}

// A convex corner whose copies do not meet is rounded as the chain's buffer is: an arc of
// the distance about the corner, from the end of one copy to the start of the next.
std::unique_ptr<TQN_Path> roundJoin(TPointF corner, TPointF e, TPointF b, const TOffsetPen &pen) {
  const double a0 = std::atan2(double(e.Y) - corner.Y, double(e.X) - corner.X);
  const double a1 = std::atan2(double(b.Y) - corner.Y, double(b.X) - corner.X);
  double sweep = (a1 - a0) * kRadToDeg;
  while (sweep > 180.0) sweep -= 360.0;
  while (sweep < -180.0) sweep += 360.0;
  const double re = calcDistance(e, corner), rb = calcDistance(b, corner);
  auto arc = newOffsetShape(pen);
  if (std::fabs(re - rb) > 1e-4 && std::fabs(sweep) <= 90.0) {
    // The ends lie at different distances from the corner (copies that end a hair off the
    // distance): an arc of one radius would start or end beside them and leave a seam.
    // A cubic from end to end that leaves each along its circle keeps both ends, and
    // lies within 3e-4 of the radius between them for a quarter turn or less.
    const double k = 4.0 / 3.0 * std::tan(sweep / kRadToDeg / 4.0);
    const TPointF ue = (e - corner) * float(1.0 / re), ub = (b - corner) * float(1.0 / rb);
    const TPointF te(-ue.Y, ue.X), tb(-ub.Y, ub.X);
    arc->drawBezierPath(e, e + te * float(k * re), b - tb * float(k * rb), b);
    return arc;
  }
  const float r = float((re + rb) * 0.5);
  arc->drawArcPath(corner, {r, r}, e, b, float(sweep));
  return arc;
}

// A convex corner rounded about the chain's corner where both copies end at the distance
// from it; across dropped pieces whose copies end farther apart, one line straight across.
void roundOrBridge(TPointF roundAbout, TPointF e, TPointF b, float distance, const TOffsetPen &pen,
                   std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  if (std::fabs(calcDistance(e, roundAbout) - distance) <= 0.01f * distance &&
      std::fabs(calcDistance(b, roundAbout) - distance) <= 0.01f * distance)
    bridges.push_back(roundJoin(roundAbout, e, b, pen));
  else
    bridges.push_back(bridge(e, b, pen));
}

// A corner where the chain turns back on itself (the dip of a heart: the pieces meet with
// opposite tangents). Where the copies cross behind the corner (they overlap there) both
// are cut back to the crossing; else they part on either side of the corner, and an arc
// of the distance about it carries the copy round ahead of it, through corner + d t1, as
// the chain's buffer does. False where the pieces do not turn back.
bool joinAtReversal(TQN_Path &P, TQN_Path &N, TPointF corner, float distance, const TOffsetPen &pen,
                    std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  if (double(t1.X) * t2.X + double(t1.Y) * t2.Y > -0.998) return false;
  if (const std::optional<TJoinCrossing> x = findJoinCrossing(P, N)) {
    const TPointD at = piecePointAt(P, x->TimeP);
    if ((at.X - corner.X) * t1.X + (at.Y - corner.Y) * t1.Y < 0.0) {
      trimPieceAt(P, x->TimeP, true);
      trimPieceAt(N, x->TimeN, false);
      return true;
    }
  }
  const double a0 = std::atan2(double(e.Y) - corner.Y, double(e.X) - corner.X);
  const double a1 = std::atan2(double(b.Y) - corner.Y, double(b.X) - corner.X);
  const double ahead = std::atan2(double(t1.Y), double(t1.X));
  const auto turn = [](double a) {
    a = std::fmod(a * kRadToDeg, 360.0);
    return a < 0.0 ? a + 360.0 : a;
  };
  // The sweep from e to b that passes the point ahead of the corner.
  const double round = turn(a1 - a0);
  const double sweep = turn(ahead - a0) <= round ? round : round - 360.0;
  auto arc = newOffsetShape(pen);
  arc->drawArcPath(corner, {distance, distance}, e, b, float(sweep));
  bridges.push_back(std::move(arc));
  return true;
}

// Where the copy of an arc meets the copy of a Bezier next to it: where its circle
// crosses the curve (`Time`: the time on the curve), or where it crosses the straight
// run-on of the curve's tangent beyond the end that faces the arc (no time), up to
// `reach` from that end. `curveFirst`: the curve comes before the arc.
struct TCurveMeet {
  TPointF Point;
  std::optional<float> Time;
};
std::vector<TCurveMeet> curveMeetsCircle(const TQN_Path &curve, const TQN_Path &arc, bool curveFirst, double reach) {
  std::vector<TCurveMeet> out;
  const TCubicBezier c = cubicOf(curve);
  const TPointD centre = wide(arc.Center());
  const double r = arc.Width();
  // Outside the circle above 0, inside below.
  const auto side = [&](double t) {
    const TPointF p = bezierPointAt(c, t);
    return std::hypot(double(p.X) - centre.X, double(p.Y) - centre.Y) - r;
  };
  // Each change of side between 64 steps of time, narrowed down by halving.
  constexpr int kSteps = 64;
  for (int i = 0; i < kSteps; ++i) {
    double lo = double(i) / kSteps, hi = double(i + 1) / kSteps;
    const bool outsideLo = side(lo) > 0.0;
    if (outsideLo == (side(hi) > 0.0)) continue;
    for (int k = 0; k < 40; ++k) {
      const double mid = (lo + hi) / 2;
      if ((side(mid) > 0.0) == outsideLo)
        lo = mid;
      else
        hi = mid;
    }
    const double t = (lo + hi) / 2;
    out.push_back({bezierPointAt(c, t), float(t)});
  }
  const TPointF from = curveFirst ? curve.EndPt() : curve.StartPt();
  const TPointF away = curveFirst ? endTangent(curve) : startTangent(curve) * -1.0f;
  const TPointD far{from.X + away.X * reach, from.Y + away.Y * reach};
  // The segment's crossings count within 0.008 of its length beyond its ends: only those
  // ahead of the curve's end lie on the run-on.
  for (const TPointD &p : segmentCircle(wide(from), far, centre, r, false))
    if ((p.X - from.X) * away.X + (p.Y - from.Y) * away.Y > 0.0) out.push_back({narrow(p), std::nullopt});
  return out;
}

// The copies of an arc and a Bezier meet as those of a line and an arc do, on the
// crossing nearest the corner within the limit: on the curve both are cut there; on the
// run-on of the curve's end tangent the arc runs on or is cut back to it and a line
// carries the curve on. Where the copies part and do not meet so, or the arc would run on
// around its circle further than half the corner's turn, the corner is rounded as the
// buffer is, about `roundAbout`. False where they overlap and do not meet.
bool joinArcAndCurve(TQN_Path &P, TQN_Path &N, TPointF corner, TPointF roundAbout, float limit, const TOffsetPen &pen,
                     std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const bool curveFirst = P.isKind(TShapeKind::Bezier);
  TQN_Path &curve = curveFirst ? P : N;
  TQN_Path &arc = curveFirst ? N : P;
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  const std::vector<TCurveMeet> meets = curveMeetsCircle(curve, arc, curveFirst, 2.0 * limit);
  const TCurveMeet *best = nullptr;
  for (const TCurveMeet &m : meets)
    if (!best || calcDistance(m.Point, corner) < calcDistance(best->Point, corner)) best = &m;
  const bool parting = double(b.X - e.X) * t1.X + double(b.Y - e.Y) * t1.Y > 0.0;
  bool meetsNear = best && calcDistance(best->Point, e) <= limit && calcDistance(best->Point, b) <= limit;
  if (meetsNear && parting)
    meetsNear = runsOnWithinHalfTurn(std::max(0.0, arcRunOn(arc, best->Point, !curveFirst)), t1, t2);
  if (!meetsNear) {
    if (!parting) return false;
    roundOrBridge(roundAbout, e, b, limit / 10.0f, pen, bridges);
    return true;
  }
  const TPointF x = best->Point;
  if (best->Time) {
    TCubicBezier first, second;
    splitCubicAt(cubicOf(curve), *best->Time, first, second);
    const TCubicBezier &kept = curveFirst ? first : second;
    curve.drawBezierPath(kept.P0, kept.P1, kept.P2, kept.P3);
  } else if (calcDistance(curveFirst ? e : b, x) < 0.1f) {
    // A run-on shorter than the weld of curve ends (0.1 mm) is the curve's own: the cubic
    // runs on to the point (as far as its time allows, the rest shifted), so that no stub
    // of a line is left behind when the ends are welded.
    movePieceEnd(curve, x, curveFirst);
  } else if (curveFirst) {
    bridges.push_back(bridge(e, x, pen));
  } else {
    bridges.push_back(bridge(x, b, pen));
  }
  movePieceEnd(arc, x, !curveFirst);
  return true;
}

// Overlapping copies of a curve and a line that do not cross as they stand may cross on
// the line's run-on within the limit (a short line's copy ends before the curve's copy
// reaches it): the curve is cut there, on itself, and the line moved along its own line
// to that point. (Moving a curve's end far along its tangent would bend its copy off the
// parallel.) False where they do not cross there either.
bool cutOnALinesRunOn(TQN_Path &P, TQN_Path &N, float limit, const TOffsetPen &pen) {
  const bool lineFirst = P.isKind(TShapeKind::Line);
  TQN_Path &line = lineFirst ? P : N, &curve = lineFirst ? N : P;
  if (!line.isKind(TShapeKind::Line) || !curve.isKind(TShapeKind::Bezier)) return false;
  TOffsetPen probe = pen;
  probe.IdSource = nullptr;
  const TPointF a = line.StartPt(), z = line.EndPt(), t = unitOr10(z - a);
  const std::unique_ptr<TQN_Path> runOn = bridge(a - t * limit, z + t * limit, probe);
  const std::optional<TJoinCrossing> x = lineFirst ? findJoinCrossing(*runOn, curve) : findJoinCrossing(curve, *runOn);
  if (!x) return false;
  const double time = lineFirst ? x->TimeN : x->TimeP;
  const TPointF at = narrow(piecePointAt(*runOn, lineFirst ? x->TimeP : x->TimeN));
  trimPieceAt(curve, time, !lineFirst);
  movePieceEnd(curve, at, !lineFirst);
  movePieceEnd(line, at, lineFirst);
  return true;
}

// Overlapping copies that do not cross may yet touch: N's far end lies on P, or within
// 0.01 mm of it (a piece shorter than the distance beside a concave corner), or P's start
// on N. They are cut where they come nearest each other, and a line spans what gap is
// left. A copy cut down to a point there drops out. False where they come no nearer (a
// wider gap spanned would come nearer the chain than the distance).
bool meetWhereTheyTouch(TQN_Path &P, TQN_Path &N, const TOffsetPen &pen,
                        std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  constexpr int kSteps = 48;
  const std::vector<TPointF> a = samplePiece(P, kSteps), b = samplePiece(N, kSteps);
  int bi = 0, bj = 0;
  float best = calcDistance(a[0], b[0]);
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j)
      if (const float g = calcDistance(a[std::size_t(i)], b[std::size_t(j)]); g < best) {
        best = g;
        bi = i;
        bj = j;
      }
  // Each time settled in turn by a golden-section search within a step either side.
  double u = double(bi) / kSteps, v = double(bj) / kSteps;
  const auto gap = [&](double tu, double tv) {
    const TPointD p = piecePointAt(P, tu), q = piecePointAt(N, tv);
    return std::hypot(p.X - q.X, p.Y - q.Y);
  };
  const auto settle = [&](double &t, const auto &f) {
    constexpr double kGolden = 0.6180339887498949;
    double lo = std::max(0.0, t - 1.0 / kSteps), hi = std::min(1.0, t + 1.0 / kSteps);
    for (int k = 0; k < 40; ++k) {
      const double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
      if (f(x1) < f(x2)) hi = x2;
      else lo = x1;
    }
    if (f((lo + hi) / 2.0) < f(t)) t = (lo + hi) / 2.0;
  };
  // In turn until the gap stops shrinking: where one copy's end lies on the other, each
  // settling moves only a little toward it (at most 50 rounds).
  for (int round = 0; round < 50; ++round) {
    const double before = gap(u, v);
    settle(u, [&](double t) { return gap(t, v); });
    settle(v, [&](double t) { return gap(u, t); });
    if (before - gap(u, v) < 1e-7) break;
  }
  // Where they come nearest at P's end or N's start, they would cross on a run-on: that
  // join is left to the run-ons.
  if (gap(u, v) > 0.01 || u > 1.0 - 1e-6 || v < 1e-6) return false;
  trimPieceAt(P, u, true);
  trimPieceAt(N, v, false);
  if (calcDistance(P.EndPt(), N.StartPt()) > 1e-4f) bridges.push_back(bridge(P.EndPt(), N.StartPt(), pen));
  return true;
}

// Copies that part where one's tangent runs on across the other's line (across dropped
// pieces, a line's copy N may start beside P's end and run back across P's tangent): the
// joint goes where the tangents cross, on the line, as at a tangent corner. The line's
// other end may yet run on at the next join; where it does not, the line is turned round
// and drops. Either way round. False (nothing changed) where they do not cross so within
// the limit.
bool meetOnATangent(TQN_Path &P, TQN_Path &N, float limit, const TOffsetPen &pen,
                    std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  if (std::fabs(cross2(t1, t2)) > 0.001) {
    const TPointF k = tangentCrossing(e, t1, b, t2);
    const double alongP = double(k.X - e.X) * t1.X + double(k.Y - e.Y) * t1.Y;
    const double alongN = double(k.X - b.X) * t2.X + double(k.Y - b.Y) * t2.Y;
    const bool near = calcDistance(k, e) <= limit && calcDistance(k, b) <= limit;
    if (near && ((alongP > 0.0 && alongN > 0.0 && N.isKind(TShapeKind::Line)) ||
                 (alongP < 0.0 && alongN < 0.0 && P.isKind(TShapeKind::Line)))) {
      joinAtTangentCorner(P, N, limit, pen, bridges);
      return true;
    }
  }
  return false;
}

// Joins the copies P and N of two neighbouring pieces that met at `corner`.
// `reversal`: the pieces meet at `corner` itself, where a turn back on the chain is a dip.
// `roundAbout`: the point of the chain a round corner between lines and arcs goes about
// (across pieces that dropped out, where they lie, not half way between the copies).
// `nearness` (across dropped pieces): of the crossings of lines' and arcs' copies, those
// that keep the distance from the chain are taken first. A line's copy may cross a large
// arc's copy twice a few millimetres apart, and the crossing nearer the dropped stretch
// lies inside its buffer.
void joinOffsetPieces(TQN_Path &P, TQN_Path &N, TPointF corner, TPointF roundAbout, float limit, bool reversal,
                      const TOffsetPen &pen, std::vector<std::unique_ptr<TQN_Path>> &bridges,
                      const TChainNearness *nearness = nullptr) {
  const TPointF e = P.EndPt(), b = N.StartPt(), t1 = endTangent(P), t2 = startTangent(N);
  const double cross = double(t1.X) * -t2.Y + double(t1.Y) * t2.X;
  const bool curve = P.isKind(TShapeKind::Bezier) || N.isKind(TShapeKind::Bezier);
  const bool arc = P.isKind(TShapeKind::Arc) || N.isKind(TShapeKind::Arc);
  if (std::fabs(cross) > 0.001 && !curve) {
    // Lines and arcs: both run on along their own line or circle, or are cut back on
    // it, to the crossing nearest the corner. Where the copies part (a convex corner)
    // and do not meet near enough, or an arc would have to run on around its circle
    // further than half the corner's turn, the corner is rounded as the buffer is.
    std::vector<TPointD> crossings = carrierCrossings(P, N, 2.0 * limit);
    if (nearness) {
      std::vector<TPointD> keeping;
      for (const TPointD &q : crossings)
        if (nearness->keeps(q, double(limit / 10.0f) * (1.0 - 1e-3))) keeping.push_back(q);
      if (!keeping.empty()) crossings = std::move(keeping);
    }
    const std::optional<TPointF> x = nearestOf(crossings, corner);
    const bool parting = double(b.X - e.X) * t1.X + double(b.Y - e.Y) * t1.Y > 0.0;
    bool meets = x && calcDistance(*x, e) <= limit && calcDistance(*x, b) <= limit;
    if (meets && parting && arc) {
      double runOn = 0.0;
      if (P.isKind(TShapeKind::Arc)) runOn += std::max(0.0, arcRunOn(P, *x, true));
      if (N.isKind(TShapeKind::Arc)) runOn += std::max(0.0, arcRunOn(N, *x, false));
      meets = runsOnWithinHalfTurn(runOn, t1, t2);
    }
    if (meets) {
      movePieceEnd(P, *x, true);
      movePieceEnd(N, *x, false);
    } else if (parting) {
      roundOrBridge(roundAbout, e, b, limit / 10.0f, pen, bridges);
    } else {
      bridges.push_back(bridge(e, b, pen));
    }
    return;
  }
  if (reversal && std::fabs(cross) <= 0.05 && joinAtReversal(P, N, corner, limit / 10.0f, pen, bridges)) return;
  if (curve && arc && std::fabs(cross) > 0.001 && joinArcAndCurve(P, N, corner, roundAbout, limit, pen, bridges)) return;
  if (!curve || calcDistance(e, b) < 0.05f) {
    joinAtTangentCorner(P, N, limit, pen, bridges);
    return;
  }
  // A curve's copy parting from its neighbour's (a convex corner) is bridged along the
  // tangents to where they cross; where they cross on a line's copy (ahead of its start
  // or behind its end), the line is cut there; where they cross behind one of the copies
  // otherwise or beyond the limit, the corner is rounded as the buffer is: a straight line
  // across would come nearer the corner than the distance (and one from P's end back to a
  // line's start beyond the crossing would run through the buffer). Copies that overlap
  // are cut where they cross.
  if (double(b.X - e.X) * t1.X + double(b.Y - e.Y) * t1.Y > 0.0) {
    if (std::fabs(cross) <= 0.05 ||
        (!bridgeGap(e, t1, b, t2, limit, pen, bridges) && !meetOnATangent(P, N, limit, pen, bridges)))
      roundOrBridge(roundAbout, e, b, limit / 10.0f, pen, bridges);
    return;
  }
  if (const std::optional<TJoinCrossing> x = findJoinCrossing(P, N)) {
    trimPieceAt(P, x->TimeP, true);
    trimPieceAt(N, x->TimeN, false);
  } else if (!meetWhereTheyTouch(P, N, pen, bridges) && !cutOnALinesRunOn(P, N, limit, pen)) {
    joinAtTangentCorner(P, N, limit, pen, bridges);
  }
}

// The run-on of a line or a Bezier beyond its end (atEnd) or before its start: a line's
// along itself by `reach`, a Bezier's its own cubic by de Casteljau over a quarter of its
// time (as far as moving its end slides it). None for an arc.
std::unique_ptr<TQN_Path> runOnOf(const TQN_Path &s, bool atEnd, float reach, const TOffsetPen &pen) {
  if (s.isKind(TShapeKind::Line)) {
    const TPointF t = atEnd ? endTangent(s) : startTangent(s);
    return atEnd ? bridge(s.EndPt(), s.EndPt() + t * reach, pen) : bridge(s.StartPt() - t * reach, s.StartPt(), pen);
  }
  if (!s.isKind(TShapeKind::Bezier)) return nullptr;
  TCubicBezier longer, rest, before, on;
  splitCubicAt(cubicOf(s), atEnd ? 1.25f : -0.25f, longer, rest);
  const TCubicBezier &grown = atEnd ? longer : rest;
  splitCubicAt(grown, atEnd ? 0.8f : 0.2f, before, on);
  const TCubicBezier &part = atEnd ? on : before;
  auto runOn = newOffsetShape(pen);
  runOn->drawBezierPath(part.P0, part.P1, part.P2, part.P3);
  return runOn;
}

// Across dropped pieces a copy may end just short of the other copy, where the parts of
// its curve beyond the crossing dropped inside the buffer: where the copies do not cross
// as they stand but the run-on of one crosses the other, it runs on to there and the
// other is cut there; either way round. Only a copy whose piece goes on smoothly into the
// dropped stretch (`smoothP`, `smoothN`) runs on: beyond a corner of the chain its run-on
// is no part of the parallel. False (nothing changed) where the copies cross or neither
// run-on does.
bool meetOnARunOn(TQN_Path &P, TQN_Path &N, bool smoothP, bool smoothN, float reach, const TOffsetPen &pen) {
  if ((!smoothP && !smoothN) || findJoinCrossing(P, N)) return false;
  TOffsetPen probe = pen;
  probe.IdSource = nullptr;
  if (const std::unique_ptr<TQN_Path> on = smoothP ? runOnOf(P, true, reach, probe) : nullptr)
    if (const std::optional<TJoinCrossing> x = findJoinCrossing(*on, N)) {
      movePieceEnd(P, narrow(piecePointAt(*on, x->TimeP)), true);
      trimPieceAt(N, x->TimeN, false);
      return true;
    }
  if (const std::unique_ptr<TQN_Path> on = smoothN ? runOnOf(N, false, reach, probe) : nullptr)
    if (const std::optional<TJoinCrossing> x = findJoinCrossing(P, *on)) {
      trimPieceAt(P, x->TimeP, true);
      movePieceEnd(N, narrow(piecePointAt(*on, x->TimeN)), false);
      return true;
    }
  return false;
}

void trimOpenEnd(TQN_Path &copy, const TQN_Path &piece, bool atStart, float sd, const TChainNearness &nearness);

// The path a join of the copies P and N (which part) at the chain's `corner` would take,
// tried on copies of them: P's run-on from its end to the new joint, the bridges, and N's
// run-on from the joint to its start, at `steps` equal steps each (a run-on along an
// arc's circle, else straight). `withEnds`: with the point each part starts from and N's
// start (they stay where they are), else without. `adjacent`: the pieces meet at the
// corner, no piece between them dropped out.
std::vector<TPointD> joinPath(const TQN_Path &P, const TQN_Path &N, TPointF corner, bool adjacent, float limit,
                              const TOffsetPen &pen, const TChainNearness &nearness, int steps, bool withEnds) {
  const TPointF e = P.EndPt(), b = N.StartPt();
  TOffsetPen probe = pen;
  probe.IdSource = nullptr;
  const std::unique_ptr<TQN_Path> p = pieceBetween(P, 0.0, 1.0, probe), n = pieceBetween(N, 0.0, 1.0, probe);
  std::vector<std::unique_ptr<TQN_Path>> made;
  joinOffsetPieces(*p, *n, adjacent ? corner : (e + b) * 0.5f, corner, limit, adjacent, probe, made,
                   adjacent ? nullptr : &nearness);
  const auto runOn = [](const TQN_Path &s, TPointF from, TPointF to, double f) -> TPointD {
    if (s.isKind(TShapeKind::Arc)) {
      const TPointF c = s.Center();
      const double a0 = std::atan2(double(from.Y) - c.Y, double(from.X) - c.X),
                   a1 = std::atan2(double(to.Y) - c.Y, double(to.X) - c.X);
      const double turn = std::remainder(a1 - a0, 2.0 * std::numbers::pi), r = calcDistance(from, c), a = a0 + turn * f;
      return {c.X + r * std::cos(a), c.Y + r * std::sin(a)};
    }
    return {from.X + (to.X - from.X) * f, from.Y + (to.Y - from.Y) * f};
  };
  std::vector<TPointD> path;
  const int first = withEnds ? 0 : 1;
  for (int k = first; k <= steps; ++k) path.push_back(runOn(*p, e, p->EndPt(), double(k) / steps));
  for (const auto &m : made)
    for (int k = first; k <= steps; ++k) path.push_back(piecePointAt(*m, double(k) / steps));
  for (int k = steps; k >= first; --k) path.push_back(runOn(*n, b, n->StartPt(), double(k) / steps));
  return path;
}

// Whether joining the copies P and N (which part) at the chain's `corner` would come
// nearer the chain than the distance, measured at 10 points of each part of the join's
// path. (A mitre across an arc the distance swallows runs through the arc's buffer; the
// mitre of a sharp corner may reach across to the chain's far side.)
bool joinComesNearer(const TQN_Path &P, const TQN_Path &N, TPointF corner, bool adjacent, float limit,
                     const TOffsetPen &pen, const TChainNearness &nearness) {
  const double nearest = double(limit / 10.0f) * (1.0 - 1e-3);
  const std::vector<TPointD> path = joinPath(P, N, corner, adjacent, limit, pen, nearness, 10, false);
  return std::any_of(path.begin(), path.end(), [&](TPointD q) { return !nearness.keeps(q, nearest); });
}

// A copy as a polyline of 33 points with its box, to measure a join's path against.
struct TSampledCopy {
  std::vector<TPointD> Points;
  double MinX = 0.0, MinY = 0.0, MaxX = 0.0, MaxY = 0.0;

  explicit TSampledCopy(const TQN_Path &copy) {
    for (const TPointF q : samplePiece(copy, 32)) Points.push_back(wide(q));
    MinX = MaxX = Points.front().X;
    MinY = MaxY = Points.front().Y;
    for (const TPointD &q : Points)
      MinX = std::min(MinX, q.X), MinY = std::min(MinY, q.Y), MaxX = std::max(MaxX, q.X), MaxY = std::max(MaxY, q.Y);
  }
};

// Whether the path crosses one of the copies or comes within `near` of it. Only the
// segments whose boxes come that near are measured.
bool pathMeetsACopy(const std::vector<TPointD> &path, const std::vector<const TSampledCopy *> &copies, double near) {
  const auto boxesMeet = [near](TPointD a1, TPointD a2, double minX, double minY, double maxX, double maxY) {
    return std::min(a1.X, a2.X) <= maxX + near && minX <= std::max(a1.X, a2.X) + near &&
           std::min(a1.Y, a2.Y) <= maxY + near && minY <= std::max(a1.Y, a2.Y) + near;
  };
  for (const TSampledCopy *copy : copies) {
    const std::vector<TPointD> &line = copy->Points;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      if (!boxesMeet(path[i], path[i + 1], copy->MinX, copy->MinY, copy->MaxX, copy->MaxY)) continue;
      for (std::size_t j = 0; j + 1 < line.size(); ++j)
        if (boxesMeet(path[i], path[i + 1], std::min(line[j].X, line[j + 1].X), std::min(line[j].Y, line[j + 1].Y),
                      std::max(line[j].X, line[j + 1].X), std::max(line[j].Y, line[j + 1].Y)) &&
            (segmentCrossing(narrow(path[i]), narrow(path[i + 1]), narrow(line[j]), narrow(line[j + 1])) ||
             distanceToSegment(path[i], line[j], line[j + 1]) < near ||
             distanceToSegment(line[j], path[i], path[i + 1]) < near))
          return true;
    }
  }
  return false;
}

// Across pieces that dropped out (their copies lie inside the chain's buffer, or the
// distance swallows an arc offset toward its centre), the copy goes round the corners of
// the dropped stretch as the buffer does: from e an arc of the distance about the first
// corner to where it meets the like circle about the next, on the copy's side, and so on
// about the last corner to b. Where that fails, it goes about the corners as far along as
// each circle reaches and leaves out those between (the far side of a spike, whose
// circles lie inside the buffer), or, along a row of narrow teeth, about the tips only.
// False (nothing made) where two corners in a row lie more than twice the distance apart
// or the arcs would come nearer the chain than the distance.
bool roundAboutTheDroppedCorners(TPointF e, TPointF b, const std::vector<TPointF> &corners, float distance,
                                 float side, const TChainNearness &nearness, const TOffsetPen &pen,
                                 std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  // The arcs are taken where they keep the distance from the whole chain: where the
  // stretch is not short, the circles about its corners run through the buffer of the
  // pieces between.
  const auto take = [&](std::vector<std::unique_ptr<TQN_Path>> &arcs) {
    const double inside = double(distance) * (1.0 - 1e-3);
    for (const auto &arc : arcs)
      for (int k = 1; k < 8; ++k)
        if (!nearness.keeps(piecePointAt(*arc, k / 8.0), inside)) return false;
    for (auto &arc : arcs) bridges.push_back(std::move(arc));
    return true;
  };
  const auto roundAbout = [&](const std::vector<TPointF> &about) {
    std::vector<TPointF> centres, through{e};
    for (const TPointF c : about) {
      if (!centres.empty()) {
        const TPointF v = centres.back();
        const double dx = double(c.X) - v.X, dy = double(c.Y) - v.Y, apart = std::hypot(dx, dy);
        if (apart < 1e-6) continue;
        if (apart > 2.0 * distance) return false;
        // Of the two points where the circles meet, the one on the copy's side (the
        // screen's left of the way from v to c for a copy at a positive distance), unless
        // it lies inside the buffer and the other lies farther out (a short piece that
        // turns against the corner: the edge goes round the other way).
        const double h = std::sqrt(std::max(0.0, double(distance) * distance - apart * apart / 4.0)) * side;
        const TPointD mid{(double(v.X) + c.X) / 2.0, (double(v.Y) + c.Y) / 2.0};
        const TPointD onSide{mid.X + dy / apart * h, mid.Y - dx / apart * h}, across{mid.X - dy / apart * h, mid.Y + dx / apart * h};
        const double inside = double(distance) * (1.0 - 1e-3);
        const double nearOnSide = nearness.distance(onSide, distance);
        const bool turn = nearOnSide < inside && nearness.distance(across, distance) > nearOnSide;
        through.push_back(narrow(turn ? across : onSide));
      }
      centres.push_back(c);
    }
    through.push_back(b);
    std::vector<std::unique_ptr<TQN_Path>> arcs;
    for (std::size_t k = 0; k < centres.size(); ++k)
      if (calcDistance(through[k], through[k + 1]) > 1e-4f) arcs.push_back(roundJoin(centres[k], through[k], through[k + 1], pen));
    return take(arcs);
  };
  if (roundAbout(corners)) return true;
  std::vector<TPointF> reaching{corners.front()};
  for (std::size_t k = 0; k + 1 < corners.size();) {
    std::size_t far = k + 1;
    for (std::size_t j = corners.size() - 1; j > k + 1; --j)
      if (calcDistance(corners[k], corners[j]) <= 2.0f * distance) {
        far = j;
        break;
      }
    reaching.push_back(corners[far]);
    k = far;
  }
  if (reaching.size() < corners.size() && roundAbout(reaching)) return true;
  // A row of teeth narrower than twice the distance: only the circles about the tips on
  // the copy's side make the buffer's edge. From e the copy goes round the first corner to
  // where its circle first meets the circle about a later corner within twice the
  // distance (going round the way the copy turns: as the angle grows for a copy at a
  // positive distance), then round that corner, and so on to the last, then on to b.
  std::vector<std::unique_ptr<TQN_Path>> arcs;
  TPointF p = e;
  for (std::size_t k = 0; k + 1 < corners.size();) {
    const TPointF v = corners[k];
    const double from = std::atan2(double(p.Y) - v.Y, double(p.X) - v.X);
    std::size_t next = 0;
    double least = 0.0;
    TPointF meet;
    for (std::size_t j = k + 1; j < corners.size(); ++j) {
      const double dx = double(corners[j].X) - v.X, dy = double(corners[j].Y) - v.Y, apart = std::hypot(dx, dy);
      if (apart < 1e-6 || apart > 2.0 * distance) continue;
      const double h = std::sqrt(std::max(0.0, double(distance) * distance - apart * apart / 4.0)) * side;
      const TPointD q{(double(v.X) + corners[j].X) / 2.0 + dy / apart * h,
                      (double(v.Y) + corners[j].Y) / 2.0 - dx / apart * h};
      double turn = (std::atan2(q.Y - v.Y, q.X - v.X) - from) * side;
      turn -= 2.0 * std::numbers::pi * std::floor(turn / (2.0 * std::numbers::pi));
      if (turn > 2.0 * std::numbers::pi - 1e-9) turn = 0.0;
      if (next == 0 || turn <= least) {
        next = j;
        least = turn;
        meet = narrow(q);
      }
    }
    if (next == 0) return false;
    if (calcDistance(p, meet) > 1e-4f) arcs.push_back(roundJoin(v, p, meet, pen));
    p = meet;
    k = next;
  }
  if (calcDistance(p, b) > 1e-4f) arcs.push_back(roundJoin(corners.back(), p, b, pen));
  return take(arcs);
}

// Copies across dropped pieces that do not meet well otherwise: each is cut back to where
// it leaves the chain's buffer, and where both cut ends then lie at the distance from one
// corner of the dropped stretch (a notch the copy goes round), an arc about that corner
// joins them. False (the copies unchanged) where no corner does.
bool roundAboutOneDroppedCorner(TQN_Path &P, const TQN_Path &pieceP, TQN_Path &N, const TQN_Path &pieceN,
                                const std::vector<TPointF> &corners, float sd, const TChainNearness &nearness,
                                const TOffsetPen &pen, std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  TOffsetPen probe = pen;
  probe.IdSource = nullptr;
  const std::unique_ptr<TQN_Path> p = pieceBetween(P, 0.0, 1.0, probe), n = pieceBetween(N, 0.0, 1.0, probe);
  trimOpenEnd(*p, pieceP, false, sd, nearness);
  trimOpenEnd(*n, pieceN, true, sd, nearness);
  // A cut end lies at the distance within 1e-3 of it, and a curve's within its cubic's
  // stray from the exact parallel as well (0.006 mm). A curve's copy that lies wholly
  // inside the buffer is not cut: where the parallel nears a cusp (the curve bends about
  // as tight as the distance) it keeps within 0.01 mm inside the corner's circle, and its
  // end goes out onto it.
  const float distance = std::fabs(sd), slack = 1e-3f * distance + 1e-4f;
  const float slackP = slack + (P.isKind(TShapeKind::Bezier) ? 0.006f : 0.0f);
  const float slackN = slack + (N.isKind(TShapeKind::Bezier) ? 0.006f : 0.0f);
  const auto atTheDistance = [&](TPointF q, TPointF c, float within, bool curve) {
    const float off = calcDistance(q, c) - distance;
    return off <= within && -off <= within + (curve ? 0.01f : 0.0f);
  };
  // A curve's copy whose end lies outside the corner's circle (the dropped piece next to
  // it left a short stretch of its copy outside the buffer) runs on along its own cubic,
  // by at most a quarter of its time, to the circle: how far along its end tangent.
  const auto runOnToTheCircle = [&](const TQN_Path &copy, bool atEnd, TPointF c) -> std::optional<TPointF> {
    if (!copy.isKind(TShapeKind::Bezier)) return std::nullopt;
    const TPointF q = atEnd ? copy.EndPt() : copy.StartPt();
    const TPointF t = atEnd ? endTangent(copy) : -startTangent(copy);
    // |q + s t - c| = distance for the least s > 0, where q lies outside the circle.
    const double bx = double(q.X) - c.X, by = double(q.Y) - c.Y;
    const double half = bx * t.X + by * t.Y, rest = bx * bx + by * by - double(distance) * distance;
    const double disc = half * half - rest;
    if (rest <= 0.0 || half >= 0.0 || disc < 0.0) return std::nullopt;
    const double along = -half - std::sqrt(disc);
    const TCubicBezier cubic = cubicOf(copy);
    const TPointF slope = BezierDerivative(cubic, atEnd ? 1.0f : 0.0f);
    if (along > 0.25 * double(length(slope))) return std::nullopt;
    return TPointF(float(q.X + t.X * along), float(q.Y + t.Y * along));
  };
  for (const TPointF c : corners) {
    const std::optional<TPointF> onP = atTheDistance(p->EndPt(), c, slackP, P.isKind(TShapeKind::Bezier))
                                           ? std::optional<TPointF>(p->EndPt())
                                           : runOnToTheCircle(*p, true, c);
    const std::optional<TPointF> onN = atTheDistance(n->StartPt(), c, slackN, N.isKind(TShapeKind::Bezier))
                                           ? std::optional<TPointF>(n->StartPt())
                                           : runOnToTheCircle(*n, false, c);
    if (!onP || !onN) continue;
    const auto onCircle = [&](TPointF q, float r) {
      const float away = calcDistance(q, c);
      return away > 0.0f ? c + (q - c) * (r / away) : q;
    };
    const auto onTheCircle = [&](TPointF q) { return onCircle(q, distance); };
    // The arc is tried at the ends' mean distance, or the distance where they lie nearer.
    const float r = std::max(distance, (calcDistance(*onP, c) + calcDistance(*onN, c)) / 2.0f);
    const auto arc = roundJoin(c, onCircle(*onP, r), onCircle(*onN, r), probe);
    bool keeps = true;
    for (int k = 1; k < 8 && keeps; ++k)
      keeps = nearness.keeps(piecePointAt(*arc, k / 8.0), double(distance) * (1.0 - 1e-3));
    if (!keeps) continue;
    trimOpenEnd(P, pieceP, false, sd, nearness);
    trimOpenEnd(N, pieceN, true, sd, nearness);
    if (calcDistance(*onP, P.EndPt()) > 0.0f) movePieceEnd(P, *onP, true);
    if (calcDistance(*onN, N.StartPt()) > 0.0f) movePieceEnd(N, *onN, false);
    // A curve's copy cut back lies within its cubic's stray of the distance: its end goes
    // onto the arc's circle, so that the arc meets it there.
    const auto ontoTheCircle = [&](TQN_Path &copy, bool atEnd) {
      if (copy.isKind(TShapeKind::Bezier)) movePieceEnd(copy, onTheCircle(atEnd ? copy.EndPt() : copy.StartPt()), atEnd);
    };
    ontoTheCircle(P, true);
    ontoTheCircle(N, false);
    bridges.push_back(roundJoin(c, P.EndPt(), N.StartPt(), pen));
    return true;
  }
  return false;
}

// Copies across dropped pieces that come together where they leave the chain's buffer:
// each is cut back to where it leaves it, and a line joins the cut ends where it keeps
// the distance (a spike's copies that near each other along its root without crossing,
// the dropped piece's buffer between them). False (the copies unchanged) where it does
// not.
bool meetOutsideTheBuffer(TQN_Path &P, const TQN_Path &pieceP, TQN_Path &N, const TQN_Path &pieceN, float sd,
                          const TChainNearness &nearness, const TOffsetPen &pen,
                          std::vector<std::unique_ptr<TQN_Path>> &bridges) {
  TOffsetPen probe = pen;
  probe.IdSource = nullptr;
  const std::unique_ptr<TQN_Path> p = pieceBetween(P, 0.0, 1.0, probe), n = pieceBetween(N, 0.0, 1.0, probe);
  trimOpenEnd(*p, pieceP, false, sd, nearness);
  trimOpenEnd(*n, pieceN, true, sd, nearness);
  if (findJoinCrossing(*p, *n)) return false;
  const std::unique_ptr<TQN_Path> across = bridge(p->EndPt(), n->StartPt(), probe);
  const double inside = double(std::fabs(sd)) * (1.0 - 1e-3);
  for (int k = 1; k < 8; ++k)
    if (!nearness.keeps(piecePointAt(*across, k / 8.0), inside)) return false;
  trimOpenEnd(P, pieceP, false, sd, nearness);
  trimOpenEnd(N, pieceN, true, sd, nearness);
  if (calcDistance(P.EndPt(), N.StartPt()) > 1e-4f) bridges.push_back(bridge(P.EndPt(), N.StartPt(), pen));
  return true;
}

// Whether a joined copy still runs the way its uncut copy ran: a line or an arc not
// turned round, a curve not cut back to where its ends meet. One join may cut a copy back
// past its far end and the next carry it on beyond that: such an arc counts as turned
// round, and so does such a line next to a curve (`nextToACurve`), whose end the join
// would move that far (bending it off its parallel). Between lines and arcs such a line
// is the mitre of a convex corner beyond a concave one, and keeps the distance.
bool runsAsBefore(const TQN_Path &joined, const TQN_Path &uncut, bool nextToACurve) {
  if (joined.isKind(TShapeKind::Bezier))
    return calcDistance(joined.StartPt(), joined.EndPt()) >= std::min(1e-3f, 0.5f * calcDistance(uncut.StartPt(), uncut.EndPt()));
  if (joined.isKind(TShapeKind::Arc)) {
    const float a = joined.SweepAngle(), b = uncut.SweepAngle();
    if (std::fabs(a) <= 1e-4f || (a > 0.0f) != (b > 0.0f) || std::fabs(a) > 360.0f + 1e-3f) return false;
    if (std::fabs(b) >= 360.0f) return true;
    // A point's angle from the uncut start along the sweep, the part of the circle the
    // uncut copy leaves out split between before its start and beyond its end.
    const double lowest = -(360.0 - std::fabs(double(b))) / 2.0;
    const auto along = [&](TPointF p) {
      double f = double(angleChange(uncut, uncut.StartPt(), p)) * (b > 0.0f ? 1.0 : -1.0);
      if (f < lowest) f += 360.0;
      if (f >= lowest + 360.0) f -= 360.0;
      return f;
    };
    return along(joined.StartPt()) < std::fabs(double(b)) && along(joined.EndPt()) > 0.0;
  }
  if (joined.isKind(TShapeKind::Line)) {
    const TPointF d0 = uncut.EndPt() - uncut.StartPt();
    const auto ahead = [&](TPointF from, TPointF to) { return double(to.X - from.X) * d0.X + double(to.Y - from.Y) * d0.Y > 0.0; };
    return ahead(joined.StartPt(), joined.EndPt()) &&
           (!nextToACurve || (ahead(joined.StartPt(), uncut.EndPt()) && ahead(uncut.StartPt(), joined.EndPt())));
  }
  return true;
}

// What the drops are decided on.
struct TDropCheck {
  const TChainNearness &Nearness;
};

// A point of the piece's copy at the signed distance sd as the exact parallel has it: on
// a curve, the parallel's point off the curve's point nearest to it; on a line or an arc
// (whose copies are exact) the point itself.
TPointD onExactParallel(TPointD q, const TQN_Path &piece, float sd) {
  if (!piece.isKind(TShapeKind::Bezier)) return q;
  const TCubicBezier c = cubicOf(piece);
  const double t = nearestCubicTime(c, q);
  const TPointD p = piecePointAt(piece, t);
  const TPointF dv = BezierDerivative(c, float(t));
  const double len = std::hypot(double(dv.X), double(dv.Y));
  return len > 1e-9 ? TPointD{p.X + sd * dv.Y / len, p.Y - sd * dv.X / len} : q;
}

// Whether the copy of the piece at the signed distance sd lies inside the chain's buffer:
// every one of 16 points along it, its ends left aside (a joint lies on the neighbour's
// copy, at the distance) unless it is an end of an open chain's copy (`openStart`,
// `openEnd`), comes nearer to the chain than |sd| by more than 1e-3 of it.
// A curve's copy is measured on the exact parallel: each point is moved to the parallel's
// point off the nearest point of the curve, so that the cubic's own stray decides nothing.
bool liesInsideTheBuffer(const TQN_Path &copy, const TQN_Path &piece, float sd, const TChainNearness &nearness,
                         bool openStart, bool openEnd) {
  constexpr int kSamples = 16;
  const float distance = std::fabs(sd);
  const double inside = double(distance) * (1.0 - 1e-3);
  // A point at the distance from another piece, straight off a point inside it, but on
  // the side its copy does not go to, lies on the far side of that piece: where a narrow
  // spike closes to a cusp, the copy of one side runs along the outer copy of the other.
  // So does a point beyond the piece's end (where its copy ran on to a join) that lies
  // nearer to another piece, on that side of it, than to its own piece.
  const float side = sd > 0.0f ? 1.0f : -1.0f;
  const auto behindAnother = [&](TPointD q) {
    const float within = std::max(distance, float(distanceToPiece(piece, q))) * (1.0f + 1e-3f);
    for (const TQN_Path *other : nearness.piecesInReach(q, double(within))) {
      if (other == &piece) continue;
      const TPieceSide at = pieceSide(*other, narrow(q));
      if (at.FootInside && at.Distance <= within && at.Side != side) return true;
    }
    return false;
  };
  const auto outside = [&](double u) {
    const TPointD q = onExactParallel(piecePointAt(copy, u), piece, sd);
    return nearness.keeps(q, inside) && !behindAnother(q);
  };
  for (int k = 0; k < kSamples; ++k)
    if (outside((k + 0.5) / kSamples)) return false;
  // An end of an open chain's copy joins nothing: there it is measured too.
  return !(openStart && outside(0.0)) && !(openEnd && outside(1.0));
}

// An open chain's copy starts (atStart) or ends where the exact offset does: the first or
// last copy, where its free end lies inside the chain's buffer (next to end pieces that
// dropped out, or near another piece of the chain), is cut back to where it leaves the
// buffer, found in 64 steps and narrowed by halving. An end that lies only on the buffer's
// edge, the copy going in within the first step, counts as inside: at the tip of a spike
// that closes to a cusp, a side's copy starts at the distance from the other side too.
void trimOpenEnd(TQN_Path &copy, const TQN_Path &piece, bool atStart, float sd, const TChainNearness &nearness) {
  const float distance = std::fabs(sd);
  const double inside = double(distance) - 1e-4;
  const auto out = [&](double u) {
    return nearness.keeps(onExactParallel(piecePointAt(copy, atStart ? u : 1.0 - u), piece, sd), inside);
  };
  constexpr int kSteps = 64;
  if (out(0.0) && out(1.0 / kSteps)) return;
  int k = 1;
  while (k <= kSteps && !out(double(k) / kSteps)) ++k;
  if (k > kSteps) return;
  double lo = double(k - 1) / kSteps, hi = double(k) / kSteps;
  for (int i = 0; i < 50; ++i) {
    const double mid = (lo + hi) / 2.0;
    if (!out(mid)) lo = mid;
    else hi = mid;
  }
  trimPieceAt(copy, atStart ? hi : 1.0 - hi, !atStart);
}

// Of the flagged copies (positions in `live`, in order), those to drop together: none
// next to another dropped one, so that every join they change has one dropped piece
// between. The `preferred` ones are taken first.
std::vector<std::size_t> spacedOut(const std::vector<std::size_t> &flagged, const std::vector<bool> &preferred,
                                   std::size_t liveCount, bool closed) {
  std::vector<std::size_t> out;
  const auto apart = [&](std::size_t a, std::size_t b) {
    const std::size_t gap = a > b ? a - b : b - a;
    return gap >= 2 && (!closed || liveCount - gap >= 2);
  };
  for (const bool first : {true, false})
    for (std::size_t f = 0; f < flagged.size(); ++f)
      if (preferred[f] == first &&
          std::all_of(out.begin(), out.end(), [&](std::size_t k) { return apart(k, flagged[f]); }))
        out.push_back(flagged[f]);
  std::sort(out.begin(), out.end());
  return out;
}

// One pass of the joins over the copies of the pieces `live` (indices into `pieces`):
// the copies in chain order, each followed by the bridging shapes of its join with the
// next. With `nearness`, `dropped` gets the positions in `live` of the copies to drop:
// those the joins turned round, else those inside the chain's buffer; of neighbours, one.
std::vector<std::unique_ptr<TQN_Path>> joinCopies(const std::vector<const TQN_Path *> &pieces,
                                                  const std::vector<std::size_t> &live, float distance, float s,
                                                  bool closed, const TOffsetPen &pen, const TDropCheck *check,
                                                  std::vector<std::size_t> *dropped,
                                                  std::vector<int> *sourceLineTypes = nullptr,
                                                  std::vector<std::size_t> *turnedRound = nullptr) {
  std::vector<std::unique_ptr<TQN_Path>> offsets, uncut;
  TOffsetPen probePen = pen;
  probePen.IdSource = nullptr;
  for (const std::size_t i : live) {
    const TQN_Path *piece = pieces[i];
    const float d = distance * s * (piece->isKind(TShapeKind::Arc) && piece->SweepAngle() < 0.0f ? -1.0f : 1.0f);
    offsets.push_back(offsetChainPiece(*piece, d, pen));
    if (check && (dropped || turnedRound)) uncut.push_back(offsetChainPiece(*piece, d, probePen));
  }
  const float limit = 10.0f * distance;
  std::vector<std::vector<std::unique_ptr<TQN_Path>>> bridges(offsets.size());
  // Which copy each live piece has, and the copies sampled as the joins leave them.
  std::unordered_map<const TQN_Path *, std::size_t> copyOfPiece;
  for (std::size_t k = 0; k < live.size(); ++k) copyOfPiece.emplace(pieces[live[k]], k);
  std::vector<std::vector<TSampledCopy>> sampled(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    // The last join moved the ends of this copy and the one before.
    sampled[i].clear();
    if (i > 0) sampled[i - 1].clear();
    std::size_t next = i + 1;
    if (next == offsets.size()) {
      if (!closed || offsets.size() < 2) break;
      next = 0;
    }
    const TPointF corner = (pieces[live[i]]->EndPt() + pieces[live[next]]->StartPt()) * 0.5f;
    // Neighbours in the chain meet where their pieces meet; across a dropped piece, where
    // their copies would, and round the chain's corner where the dropped pieces lie.
    const bool adjacent = live[next] == (live[i] + 1) % pieces.size();
    if (!adjacent && check) {
      // Across dropped pieces, in the joins that are kept: a copy that runs on along its
      // own curve into the other copy meets it there. Whether a piece goes on into the
      // next without a corner (within about a degree):
      const auto smooth = [&](std::size_t a, std::size_t b) {
        const TPointF t1 = endTangent(*pieces[a]), t2 = startTangent(*pieces[b]);
        return double(t1.X) * t2.X + double(t1.Y) * t2.Y > 0.9998;
      };
      if (!dropped && meetOnARunOn(*offsets[i], *offsets[next], smooth(live[i], (live[i] + 1) % pieces.size()),
                                   smooth((live[next] + pieces.size() - 1) % pieces.size(), live[next]), distance, pen))
        continue;
      // Else, where the copies part and joining them straight would run through the
      // buffer of the dropped stretch, or where they overlap and never cross, the copy
      // goes round the stretch's corners instead. These measures against the whole chain
      // are too slow to repeat on every pass that decides the drops: there parting copies
      // get the plain join, and overlapping ones none (the plain join would carry them on
      // to where their tangents cross and turn one round).
      const TQN_Path &P = *offsets[i], &N = *offsets[next];
      const TPointF t1 = endTangent(P);
      const bool parting =
          double(N.StartPt().X - P.EndPt().X) * t1.X + double(N.StartPt().Y - P.EndPt().Y) * t1.Y > 0.0;
      if (parting ? !dropped && joinComesNearer(P, N, corner, false, limit, pen, check->Nearness)
                  : !findJoinCrossing(P, N)) {
        if (dropped) continue;
        std::vector<TPointF> corners;
        for (std::size_t k = live[i]; k != live[next]; k = (k + 1) % pieces.size()) corners.push_back(pieces[k]->EndPt());
        if (roundAboutTheDroppedCorners(P.EndPt(), N.StartPt(), corners, distance, s, check->Nearness, pen, bridges[i])) continue;
        if (roundAboutOneDroppedCorner(*offsets[i], *pieces[live[i]], *offsets[next], *pieces[live[next]],
                                                   corners, distance * s, check->Nearness, pen, bridges[i]))
          continue;
        if (meetOutsideTheBuffer(*offsets[i], *pieces[live[i]], *offsets[next], *pieces[live[next]], distance * s,
                                 check->Nearness, pen, bridges[i]))
          continue;
      }
    }
    if (adjacent && check && !dropped) {
      // Where the copies part at a sharp corner (a turn of more than 120 degrees), or
      // where the mitre reaches another piece's buffer, the long mitre or bridge along
      // their tangents may reach across into the buffer of the chain's far side: the
      // corner is rounded as the buffer is. Only in the joins that are kept, as above.
      const TQN_Path &P = *offsets[i], &N = *offsets[next];
      const TPointF t1 = endTangent(P), t2 = startTangent(N), e = P.EndPt(), b = N.StartPt();
      const bool parting = double(b.X - e.X) * t1.X + double(b.Y - e.Y) * t1.Y > 0.0;
      const bool sharp = double(t1.X) * t2.X + double(t1.Y) * t2.Y < -0.5;
      // At a blunter corner beside a narrow neck, the mitre may reach across the neck: its
      // tip or the middle of either leg comes nearer than the distance to a piece other
      // than the two that meet and their neighbours (a neighbour's buffer is reached
      // without any neck, as where an arc's copy meets its neighbour's nearly tangent).
      const auto mitreReachesAcross = [&] {
        if (std::fabs(cross2(t1, t2)) <= 1e-9) return false;
        const TPointF k = tangentCrossing(e, t1, b, t2);
        if (double(k.X - e.X) * t1.X + double(k.Y - e.Y) * t1.Y <= 0.0) return false;
        const double nearest = double(distance) * (1.0 - 1e-3);
        for (const TPointF q : {k, (e + k) * 0.5f, (k + b) * 0.5f})
          for (const TQN_Path *other : check->Nearness.piecesInReach(wide(q), nearest))
            if (other != pieces[live[i]] && other != pieces[live[next]] &&
                other != pieces[(live[i] + pieces.size() - 1) % pieces.size()] &&
                other != pieces[(live[next] + 1) % pieces.size()] && distanceToPiece(*other, wide(q)) < nearest)
              return true;
        return false;
      };
      // Where the mitre or the run-ons cross another copy or pass within 0.1 mm of it, they
      // would shut a pocket of the copy's side off as a ring of its own, or pinch it in two
      // there; the buffer's round corner leaves it whole. Not where the round meets that
      // copy too (it passes by the joint's own ends): the loop cutter sorts that out.
      // Against the copies of the pieces in reach of the join's path as they stand, with
      // their bridges.
      const auto mitreCrossesACopy = [&] {
        if (calcDistance(e, b) < 1e-3f) return false;
        const std::vector<TPointD> path = joinPath(P, N, corner, true, limit, pen, check->Nearness, 16, true);
        double minX = path[0].X, maxX = minX, minY = path[0].Y, maxY = minY;
        for (const TPointD &q : path) {
          minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
          minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
        }
        const double reach = std::hypot(maxX - minX, maxY - minY) / 2.0 + 1.5 * double(distance);
        std::vector<const TSampledCopy *> copies;
        for (const TQN_Path *other : check->Nearness.piecesInReach({(minX + maxX) / 2.0, (minY + maxY) / 2.0}, reach))
          if (const auto at = copyOfPiece.find(other);
              at != copyOfPiece.end() && at->second != i && at->second != next) {
            std::vector<TSampledCopy> &cached = sampled[at->second];
            if (cached.empty()) {
              cached.emplace_back(*offsets[at->second]);
              for (const auto &bridge : bridges[at->second]) cached.emplace_back(*bridge);
            }
            for (const TSampledCopy &c : cached) copies.push_back(&c);
          }
        if (!pathMeetsACopy(path, copies, 0.1)) return false;
        const std::unique_ptr<TQN_Path> round = roundJoin(corner, e, b, probePen);
        std::vector<TPointD> around;
        for (int k = 0; k <= 16; ++k) around.push_back(piecePointAt(*round, k / 16.0));
        return !pathMeetsACopy(around, copies, 0.1);
      };
      if (parting && std::fabs(calcDistance(e, corner) - distance) <= 0.01f * distance &&
          std::fabs(calcDistance(b, corner) - distance) <= 0.01f * distance &&
          (((sharp || mitreReachesAcross()) && joinComesNearer(P, N, corner, true, limit, pen, check->Nearness)) ||
           mitreCrossesACopy())) {
        bridges[i].push_back(roundJoin(corner, e, b, pen));
        continue;
      }
    }
    joinOffsetPieces(*offsets[i], *offsets[next],
                     adjacent ? corner : (offsets[i]->EndPt() + offsets[next]->StartPt()) * 0.5f, corner, limit,
                     adjacent, pen, bridges[i],
                     adjacent || !check ? nullptr : &check->Nearness);
  }
  if (check && dropped) {
    std::vector<std::size_t> flagged;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const bool firstOpen = !closed && i == 0, lastOpen = !closed && i + 1 == offsets.size();
      const bool nextToACurve =
          (!firstOpen && pieces[live[(i + offsets.size() - 1) % offsets.size()]]->isKind(TShapeKind::Bezier)) ||
          (!lastOpen && pieces[live[(i + 1) % offsets.size()]]->isKind(TShapeKind::Bezier));
      if (!runsAsBefore(*offsets[i], *uncut[i], nextToACurve)) flagged.push_back(i);
    }
    // A part of a curve cut for its copy drops by itself: where the parallel turns back,
    // or where a neighbour's copy crosses it further on. Of neighbours that both lie
    // inside, a curve's copy that does so before any join goes first: joined to its
    // neighbour it may have cut that back to where it lies inside the buffer too.
    std::vector<bool> preferred(flagged.size(), false);
    // A copy turned round by its join with a curve's copy that lies inside the buffer
    // before any join: that curve goes first (else both may go, and with them the copy).
    const std::size_t turned = flagged.size();
    for (std::size_t f = 0; f < turned; ++f)
      for (const int step : {-1, 1}) {
        const std::size_t i = flagged[f];
        if (!closed && ((step < 0 && i == 0) || (step > 0 && i + 1 == offsets.size()))) continue;
        const std::size_t j = step < 0 ? (i + offsets.size() - 1) % offsets.size() : (i + 1) % offsets.size();
        if (j == i || !pieces[live[j]]->isKind(TShapeKind::Bezier) ||
            std::find(flagged.begin(), flagged.end(), j) != flagged.end())
          continue;
        if (liesInsideTheBuffer(*uncut[j], *pieces[live[j]], distance * s, check->Nearness, !closed && j == 0,
                                !closed && j + 1 == offsets.size())) {
          flagged.push_back(j);
          preferred.push_back(true);
        }
      }
    if (flagged.empty())
      for (std::size_t i = 0; i < offsets.size(); ++i) {
        const bool openStart = !closed && i == 0, openEnd = !closed && i + 1 == offsets.size();
        if (!liesInsideTheBuffer(*offsets[i], *pieces[live[i]], distance * s, check->Nearness, openStart, openEnd))
          continue;
        flagged.push_back(i);
        preferred.push_back(!pieces[live[i]]->isKind(TShapeKind::Line) &&
                            liesInsideTheBuffer(*uncut[i], *pieces[live[i]], distance * s, check->Nearness, openStart,
                                                openEnd));
      }
    *dropped = spacedOut(flagged, preferred, offsets.size(), closed);
  }
  if (check && turnedRound)
    for (std::size_t i = 0; i < offsets.size(); ++i)
      if (!offsets[i]->isKind(TShapeKind::Bezier) && !runsAsBefore(*offsets[i], *uncut[i], false))
        turnedRound->push_back(i);
  std::vector<std::unique_ptr<TQN_Path>> result;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (sourceLineTypes) sourceLineTypes->insert(sourceLineTypes->end(), 1 + bridges[i].size(), pieces[live[i]]->FPalletIndex);
    result.push_back(std::move(offsets[i]));
    for (auto &b : bridges[i]) result.push_back(std::move(b));
  }
  return result;
}

// How far the cubic copy of the curve at the signed distance strays from the exact
// parallel: at 16 times along it, how far its point lies off the distance from the curve
// (measured first against the parallel's point at the same time, which is never nearer).
double copyStray(const TCubicBezier &c, float sd) {
  const TCubicBezier copy = OffsetBezier(c, sd);
  const TPointD p0 = wide(c.P0), p1 = wide(c.P1), p2 = wide(c.P2), p3 = wide(c.P3);
  double worst = 0.0;
  for (int k = 1; k < 16; ++k) {
    const double t = k / 16.0;
    const TPointD q = wide(bezierPointAt(copy, t)), p = cubicPointAt(p0, p1, p2, p3, t);
    const double mt = 1.0 - t;
    const TPointD dv{3 * mt * mt * (p1.X - p0.X) + 6 * mt * t * (p2.X - p1.X) + 3 * t * t * (p3.X - p2.X),
                     3 * mt * mt * (p1.Y - p0.Y) + 6 * mt * t * (p2.Y - p1.Y) + 3 * t * t * (p3.Y - p2.Y)};
    const double len = std::hypot(dv.X, dv.Y);
    if (len > 1e-12) {
      const TPointD exact{p.X + sd * dv.Y / len, p.Y - sd * dv.X / len};
      const double off = std::hypot(q.X - exact.X, q.Y - exact.Y);
      if (off <= worst) continue;
    }
    const TPointD foot = cubicPointAt(p0, p1, p2, p3, nearestCubicTime(c, q));
    worst = std::max(worst, std::fabs(std::hypot(q.X - foot.X, q.Y - foot.Y) - std::fabs(double(sd))));
  }
  return worst;
}

// The curve cut in halves, and halves again, until each part's copy at the signed distance
// lies within 0.005 mm of the exact parallel, or the part is shorter than 0.05 mm or an
// eighth cut (256 parts): near a point where the curve bends tighter than the distance
// the parallel turns back, and the parts there lie in the buffer and drop out.
void splitForCopies(const TCubicBezier &c, float sd, int depth, std::vector<TCubicBezier> &parts) {
  if (depth >= 8 || calcDistance(c.P0, c.P3) + calcDistance(c.P0, c.P1) + calcDistance(c.P2, c.P3) < 0.05f ||
      copyStray(c, sd) <= 0.005) {
    parts.push_back(c);
    return;
  }
  TCubicBezier first, second;
  splitCubicAt(c, 0.5f, first, second);
  splitForCopies(first, sd, depth + 1, parts);
  splitForCopies(second, sd, depth + 1, parts);
}

// The chain with each curve cut into the parts its copy needs to stay on the exact
// parallel at the signed distance; the parts are kept in `owned`.
std::vector<const TQN_Path *> splitCurvesForCopies(const std::vector<const TQN_Path *> &pieces, float sd,
                                                   std::vector<std::unique_ptr<TQN_Path>> &owned) {
  std::vector<const TQN_Path *> out;
  for (const TQN_Path *piece : pieces) {
    std::vector<TCubicBezier> parts;
    if (piece->isKind(TShapeKind::Bezier)) splitForCopies(cubicOf(*piece), sd, 0, parts);
    if (parts.size() <= 1) {
      out.push_back(piece);
      continue;
    }
    for (const TCubicBezier &c : parts) {
      auto part = std::make_unique<TQN_Path>(piece->FPalletIndex, piece->FColor, piece->FThickness, piece->FDash, -1);
      part->drawBezierPath(c.P0, c.P1, c.P2, c.P3);
      out.push_back(part.get());
      owned.push_back(std::move(part));
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<TQN_Path> newOffsetShape(const TOffsetPen &pen) {
  const int id = pen.IdSource ? pen.IdSource->doc().PathList().getNextID() : -1;
  return std::make_unique<TQN_Path>(pen.PalletIndex, pen.Color, pen.Thickness, pen.Dash, id);
}

TOffsetPen offsetPreviewPen(const TEditor &editor) {
  TOffsetPen pen;
  pen.PalletIndex = kPreviewPaletteIndex;
  const TPaletteList &list = editor.pen().FPalletList;
  if (std::size_t(kPreviewPaletteIndex) < list.size() && list[kPreviewPaletteIndex]) {
    const TDrawPallet &p = *list[kPreviewPaletteIndex];
    pen.Color = p.Color();
    pen.Thickness = p.FThickness;
    pen.Dash = p.FDash;
  }
  return pen;
}

TOffsetPen offsetPen(TEditor &editor, bool preview) {
  if (preview) return offsetPreviewPen(editor);
  TOffsetPen pen;
  pen.PalletIndex = getCurrentPaletteIndex(editor.pen());
  pen.Color = editor.pen().FCurrentColor;
  pen.Thickness = editor.pen().FCurrentThickness;
  pen.Dash = editor.pen().FCurrentDash;
  pen.IdSource = &editor;
  return pen;
}

std::unique_ptr<TQN_Path> offsetChainPiece(const TQN_Path &piece, float d, const TOffsetPen &pen) {
  if (piece.isKind(TShapeKind::Bezier)) {
    const TCubicBezier c = OffsetBezier(cubicOf(piece), d);
    auto s = newOffsetShape(pen);
    s->drawBezierPath(c.P0, c.P1, c.P2, c.P3);
    return s;
  }
  if (piece.isKind(TShapeKind::Line)) {
    const TPointF dv = piece.EndPt() - piece.StartPt();
    const float L = length(dv);
    if (L < 1e-9f) return nullptr;
    const TPointF shift(d * dv.Y / L, -d * dv.X / L);
    auto s = newOffsetShape(pen);
    s->drawLinePath(piece.StartPt() + shift, piece.EndPt() + shift);
    return s;
  }
  if (piece.isKind(TShapeKind::Arc)) {
    const float w = piece.Width() + d, h = piece.Height() + d;
    if (w <= 0.0f || h <= 0.0f) return nullptr;
    const TPointF c = piece.Center();
    auto s = newOffsetShape(pen);
    s->drawArcPath(c, {w, h}, piece.StartPt() + calcUnitVector(c, piece.StartPt()) * d,
                   piece.EndPt() + calcUnitVector(c, piece.EndPt()) * d, piece.SweepAngle());
    return s;
  }
  return nullptr;
}

std::vector<std::unique_ptr<TQN_Path>> offsetChain(const std::vector<TQN_Path *> &drawn, float distance,
                                                   TPointF directionPoint, bool closed, const TOffsetPen &pen,
                                                   std::vector<int> *sourceLineTypes) {
  if (sourceLineTypes) sourceLineTypes->clear();
  if (drawn.empty()) return {};
  std::vector<std::unique_ptr<TQN_Path>> turned;
  const std::vector<const TQN_Path *> oriented = orientPieces(drawn, closed, turned);
  const float s = chooseSide(oriented, directionPoint, closed);
  const std::vector<const TQN_Path *> pieces = splitCurvesForCopies(oriented, distance * s, turned);
  // Pieces without a copy drop out; so, one at a time, does a piece whose copy the joins
  // turn round (cut back past its far end) or that lies inside the chain's buffer at
  // the distance: the exact offset has no part there, and its neighbours meet instead.
  std::vector<std::size_t> live;
  TOffsetPen probePen = pen;
  probePen.IdSource = nullptr;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const float d = distance * s * (pieces[i]->isKind(TShapeKind::Arc) && pieces[i]->SweepAngle() < 0.0f ? -1.0f : 1.0f);
    if (offsetChainPiece(*pieces[i], d, probePen)) live.push_back(i);
  }
  const TChainNearness nearness(pieces);
  const TDropCheck check{nearness};
  for (;;) {
    for (;;) {
      std::vector<std::size_t> dropped;
      joinCopies(pieces, live, distance, s, closed, probePen, &check, &dropped);
      if (dropped.empty()) break;
      for (auto k = dropped.rbegin(); k != dropped.rend(); ++k) live.erase(live.begin() + std::ptrdiff_t(*k));
    }
    // The joins the passes above leave out (across dropped pieces, and the rounding of
    // corners whose mitre would reach too far, measured against the whole chain) may yet
    // turn a line's or an arc's copy round: that piece drops too, and the passes go on
    // without it. (A sharp corner rounded next to a short line: the line's copy then runs
    // back from the arc to where it meets its other neighbour's copy.)
    std::vector<std::size_t> turnedRound;
    joinCopies(pieces, live, distance, s, closed, probePen, &check, nullptr, nullptr, &turnedRound);
    if (turnedRound.empty()) break;
    live.erase(live.begin() + std::ptrdiff_t(turnedRound.front()));
  }
  // Every piece of an open chain may drop (a sharp turn whose copies would meet only
  // beyond the pieces' ends) while a stretch of some copy next to a free end still lies
  // outside the buffer: those stretches are the copy.
  if (!closed && live.empty()) {
    const auto copyOf = [&](const TQN_Path &piece, const TOffsetPen &with) {
      const float d = distance * s * (piece.isKind(TShapeKind::Arc) && piece.SweepAngle() < 0.0f ? -1.0f : 1.0f);
      return offsetChainPiece(piece, d, with);
    };
    // Measured as the cutting below walks each copy: 64 steps, a curve copy's stray from
    // its parallel (0.006 mm) allowed.
    const bool outside = std::any_of(pieces.begin(), pieces.end(), [&](const TQN_Path *piece) {
      const std::unique_ptr<TQN_Path> copy = copyOf(*piece, probePen);
      for (int k = 0; copy && k <= 64; ++k)
        if (nearness.keeps(piecePointAt(*copy, k / 64.0), double(distance) - 0.006)) return true;
      return false;
    });
    if (!outside) {
      // No copy has a point outside the buffer: a row of teeth narrower than twice the
      // distance, whose every line's copy lies between the teeth. The buffer's edge on this
      // side is the circles about one row of corners: the copy goes round them from the
      // point of the first corner's circle straight behind the chain's start to the one
      // straight ahead of its end, as across dropped pieces.
      const TQN_Path &first = *pieces.front(), &last = *pieces.back();
      std::vector<TPointF> corners{first.StartPt()};
      for (const TQN_Path *piece : pieces) corners.push_back(piece->EndPt());
      std::vector<std::unique_ptr<TQN_Path>> arcs;
      if (!roundAboutTheDroppedCorners(first.StartPt() - startTangent(first) * distance,
                                       last.EndPt() + endTangent(last) * distance, corners, distance, s, nearness,
                                       pen, arcs))
        return {};
      if (sourceLineTypes) sourceLineTypes->assign(arcs.size(), first.FPalletIndex);
      return arcs;
    }
    std::vector<std::unique_ptr<TQN_Path>> copies;
    for (const TQN_Path *piece : pieces)
      if (std::unique_ptr<TQN_Path> copy = copyOf(*piece, pen)) {
        copies.push_back(std::move(copy));
        if (sourceLineTypes) sourceLineTypes->push_back(piece->FPalletIndex);
      }
    cutOutOfTheBuffer(copies, sourceLineTypes, distance, nearness, pen);
    return copies;
  }
  std::vector<std::unique_ptr<TQN_Path>> copies =
      joinCopies(pieces, live, distance, s, closed, pen, &check, nullptr, sourceLineTypes);
  // An open chain's free ends are cut back out of the buffer after the loops: a copy that
  // runs on into the buffer may first cross another copy there, and so cut that one out
  // of it too. Only an end the loops left where it was.
  const TPointF firstStart = copies.empty() ? TPointF() : copies.front()->StartPt();
  const TPointF lastEnd = copies.empty() ? TPointF() : copies.back()->EndPt();
  cutLoopsInsideTheBuffer(copies, sourceLineTypes, closed, distance, nearness, pen);
  if (!closed && !live.empty() && !copies.empty()) {
    if (calcDistance(copies.front()->StartPt(), firstStart) < 1e-4f)
      trimOpenEnd(*copies.front(), *pieces[live.front()], true, distance * s, nearness);
    if (calcDistance(copies.back()->EndPt(), lastEnd) < 1e-4f)
      trimOpenEnd(*copies.back(), *pieces[live.back()], false, distance * s, nearness);
    cutOutOfTheBuffer(copies, sourceLineTypes, distance, nearness, pen);
  }
  return copies;
}

}  // namespace quillon
