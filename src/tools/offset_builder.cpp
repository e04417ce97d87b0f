#include "tools/offset_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/bezier.h"
#include "model/draw_palette.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"
#include "shell/editor.h"
#include "tools/offset_chain_distance.h"
#include "tools/offset_curves.h"
#include "tools/offset_elements.h"
#include "tools/offset_measure.h"
#include "tools/offset_raw_copy.h"
#include "tools/offset_side.h"

namespace quillon {

namespace {

using namespace offset_curves;
using namespace offset_elements;
using namespace offset_measure;
using namespace offset_side;
using namespace offset_raw;

// Copies and bridges shorter than this are left out of the result (their neighbours meet
// within it).
constexpr double kSpeck = 1e-4;
// Copies that overlap by no more than this at a joint are cut back to meet without
// turning back on themselves.
constexpr double kHair = 0.01;
// Parts of the copy shorter than this are no shapes of their own: where pieces meet
// nearly on one tangent, the copies' run-on, bridge, round arc or the stretch between two
// crossings may be a hair long (it would go into the DXF, and a copy of the copy would
// loop about it).
constexpr double kSliver = 0.01;

// The copy of a piece at the signed distance sd (to the left of the direction of travel as
// seen on the screen, outward on an arc of positive sweep): none for a line without length,
// an arc whose radius would not stay above 0, or another kind. A curve's copy is worked out
// from `curve` where given (the piece's control points in doubles), else from the piece.
std::optional<TElement> copyOf(const TQN_Path &piece, double sd, int source, const TCurve *curve = nullptr) {
  if (piece.isKind(TShapeKind::Line)) {
    const TPointD a = wide(piece.StartPt()), b = wide(piece.EndPt()), dv = b - a;
    const double len = norm(dv);
    if (len < 1e-9) return std::nullopt;
    const TPointD shift{sd * dv.Y / len, -sd * dv.X / len};
    return lineElement(a + shift, b + shift, source);
  }
  if (piece.isKind(TShapeKind::Arc)) {
    const double sweep = double(piece.SweepAngle()) / kRadToDeg;
    const double r = double(piece.Width()) + (sweep < 0.0 ? -sd : sd);
    if (r <= 0.0) return std::nullopt;
    const TPointD c = wide(piece.Center());
    return arcElement(c, r, angleOf(wide(piece.StartPt()) - c), sweep, source);
  }
  if (piece.isKind(TShapeKind::Bezier)) {
    const TCurve c = curve ? *curve : curveOf(piece);
    if (sd == 0.0) return cubicElement(c, source);
    if (turnsBackAllAlong(c, sd)) return std::nullopt;
    return cubicElement(offsetCurve(c, sd), source);
  }
  return std::nullopt;
}

// ----- the joins -----


struct TJoinContext {
  double Distance = 0.0;  // unsigned
  double Limit = 0.0;     // how far a mitre may reach from either end
};

// Where two pieces of the chain meet: halfway between the one's end and the next one's
// start, and the radius about it that keeps the distance from both (the distance and half
// the gap between them: pieces may meet a hair apart).
struct TCorner {
  TPointD At;
  double Radius;
};
TCorner cornerOf(const TQN_Path &in, const TQN_Path &out, double d) {
  const TPointD end = wide(in.EndPt()), start = wide(out.StartPt());
  return {(end + start) * 0.5, d + dist(end, start) / 2.0};
}

// The arc about the corner from e to b that passes the side the corner points to (away
// from t2 along t1): the chain's buffer is round there. Its radius keeps the distance from
// both pieces' ends. Where e or b lie off it by less than a sliver (the copies' ends as an
// arc's float centre, radius and sweep give them, a few thousandths off its ends as
// stored, or pieces that meet a hair apart), the arc runs from e to b about the point
// nearest the corner that lies as far from both: a line between would be a hair of its
// own. Farther off, short lines carry them to its ends.
void roundJoin(const TCorner &corner, TPointD e, TPointD b, TPointD t1, TPointD t2, int source,
               std::vector<TElement> &out) {
  const double re = dist(e, corner.At), rb = dist(b, corner.At);
  if (re < 1e-9 || rb < 1e-9) {
    out.push_back(lineElement(e, b, source));
    return;
  }
  TCorner about = corner;
  const double offE = std::fabs(re - corner.Radius), offB = std::fabs(rb - corner.Radius);
  if ((offE > 1e-9 || offB > 1e-9) && offE < kSliver && offB < kSliver && dist(e, b) > 1e-9) {
    const TPointD mid = (e + b) * 0.5, across = unit(TPointD{e.Y - b.Y, b.X - e.X});
    about.At = mid + across * dot(corner.At - mid, across);
    about.Radius = dist(about.At, e);
  }
  const double a0 = angleOf(e - about.At), a1 = angleOf(b - about.At);
  double ccw = std::fmod(a1 - a0, 2.0 * kPi);
  if (ccw < 0.0) ccw += 2.0 * kPi;
  // Where the chain turns back on itself the arc goes round ahead of the corner; elsewhere
  // the short way.
  double sweep = ccw > kPi ? ccw - 2.0 * kPi : ccw;
  if (dot(t1, t2) < 0.0) {
    const double mid = a0 + ccw / 2.0;
    sweep = dot({std::cos(mid), std::sin(mid)}, t1 - t2) >= 0.0 ? ccw : ccw - 2.0 * kPi;
  }
  const TElement arc = arcElement(about.At, about.Radius, a0, sweep, source);
  if (dist(arc.start(), e) > 1e-9) out.push_back(lineElement(e, arc.start(), source));
  out.push_back(arc);
  if (dist(arc.end(), b) > 1e-9) out.push_back(lineElement(arc.end(), b, source));
}

// How far (radians) an arc runs on around its circle when its end (atEnd) or start moves
// to the point; below 0 where the move cuts it back.
double arcRunOn(const TElement &arc, TPointD to, bool atEnd) {
  const double from = atEnd ? arc.A0 + arc.Sweep : arc.A0;
  const double change = wrapPi(angleOf(to - arc.C) - from);
  const double grow = atEnd ? change : -change;
  return arc.Sweep >= 0.0 ? grow : -grow;
}

void moveEnd(TElement &el, TPointD x, bool atEnd) {
  if (el.Kind == TKind::Line) {
    (atEnd ? el.B : el.A) = x;
  } else if (el.Kind == TKind::Arc) {
    const double change = wrapPi(angleOf(x - el.C) - (atEnd ? el.A0 + el.Sweep : el.A0));
    if (atEnd) {
      el.Sweep += change;
    } else {
      el.A0 += change;
      el.Sweep -= change;
    }
  }
}

// Whether a join left the copy running as before: a line not turned round, an arc still
// sweeping its way (and less than a full turn).
bool runsAsBefore(const TElement &now, const TElement &before) {
  if (now.Kind == TKind::Line) return dot(now.B - now.A, before.B - before.A) > 0.0;
  if (now.Kind == TKind::Arc)
    return now.Sweep * before.Sweep > 0.0 && std::fabs(now.Sweep) < 2.0 * kPi && std::fabs(now.Sweep) > 1e-12;
  return true;
}

// Where the circle of an arc's copy meets a curve's copy: the times on the curve.
std::vector<double> circleMeetsCubic(const TElement &circle, const TElement &curve) {
  std::vector<double> out;
  const auto side = [&](double t) { return dist(curve.at(t), circle.C) - circle.R; };
  constexpr int kSteps = 64;
  double lo = 0.0, sLo = side(0.0);
  for (int i = 1; i <= kSteps; ++i) {
    const double hi = double(i) / kSteps, sHi = side(hi);
    if ((sLo > 0.0) != (sHi > 0.0)) {
      double a = lo, b = hi;
      for (int k = 0; k < 50; ++k) {
        const double m = (a + b) / 2.0;
        if ((side(m) > 0.0) == (sLo > 0.0)) a = m;
        else b = m;
      }
      out.push_back((a + b) / 2.0);
    }
    lo = hi;
    sLo = sHi;
  }
  return out;
}

// A mitre whose point lies no farther than this beyond the round corner of the distance
// joins pieces that meet nearly on one tangent: its legs, however long, are the copies run
// on, so that a copy of the copy, whose corners there turn half as far, has no short leg
// of its own.
constexpr double kNearTangentMitre = 0.01;

void moveTo(TElement &el, TPointD x, bool atEnd);

// Where a mitre's leg from a copy's end (atEnd) or start runs to x, the copy runs on to x
// instead of a bridging line: a line along itself; a curve's cubic continued past its end
// (or before its start) to the time nearest x, the part it had staying where it was, and
// the hair by which the run-on bends off the leg taken up at its new end. The time on the
// copy where its old end now lies.
double runOnTo(TElement &copy, TPointD x, bool atEnd) {
  if (copy.Kind != TKind::Cubic) {
    const TPointD was = atEnd ? copy.end() : copy.start();
    moveEnd(copy, x, atEnd);
    return timeNear(copy, was);
  }
  const double speed = norm(copy.slope(atEnd ? 1.0 : 0.0)), reach = dist(atEnd ? copy.end() : copy.start(), x);
  double t = atEnd ? 1.0 : 0.0;
  if (speed > 1e-12) {
    t += (atEnd ? reach : -reach) / speed;
    for (int k = 0; k < 4; ++k) {
      const TPointD off = copy.at(t) - x, slope = copy.slope(t);
      const double s2 = dot(slope, slope);
      if (s2 < 1e-24) break;
      t -= dot(off, slope) / s2;
    }
  }
  if (atEnd && t > 1.0) {
    copy = copy.part(0.0, t);
    moveTo(copy, x, true);
    return 1.0 / t;
  }
  if (!atEnd && t < 0.0) {
    copy = copy.part(t, 1.0);
    moveTo(copy, x, false);
    return -t / (1.0 - t);
  }
  moveTo(copy, x, atEnd);
  return atEnd ? 1.0 : 0.0;
}

// The leg of a mitre from a copy's end (atEnd) or start to x: a bridging line, or where the
// pieces meet nearly on one tangent (`nearTangent`), the copy run on to x; a curve's copy only by a quarter of its own length
// at most (a short part's cubic continued farther would stray off the leg). The time on
// the copy where its old end lies, below 0 where a bridge carries the leg.
double legTo(TElement &copy, TPointD x, bool atEnd, bool nearTangent, int source, std::vector<TElement> &bridges) {
  const TPointD from = atEnd ? copy.end() : copy.start();
  const double leg = dist(from, x);
  if (leg <= kSpeck) return -1.0;
  if (nearTangent && (copy.Kind != TKind::Cubic || leg <= 0.25 * copy.length()))
    return runOnTo(copy, x, atEnd);
  bridges.push_back(atEnd ? lineElement(from, x, source) : lineElement(x, from, source));
  return -1.0;
}

// Where a mitre's legs leave the copies run on: the times on P and on N where P's end and
// N's start were (below 0: not run on, or looked up).
struct TLegTimes {
  double OnP = -1.0, OnN = -1.0;
};

// Copies that part at a corner where the pieces meet nearly on one tangent (its mitre lies
// within kNearTangentMitre beyond the round corner) but whose lines, circles or tangents
// cross behind an end or not at all (pieces that meet a hair apart, a line grazing a
// circle): both run on to the mitre's point, out from the corner halfway between their
// ends, by the corner's radius over the cosine of half the turn. A round corner there
// would be an arc a few hundredths of a millimetre long. False where the corner is no such.
bool joinNearTangent(TElement &P, TElement &N, const TCorner &corner, TPointD t1, TPointD t2, TLegTimes &legs,
                     std::vector<TElement> &bridges) {
  if (dot(t1, t2) <= 0.0) return false;
  const TPointD e = P.end(), b = N.start(), out = (e - corner.At) + (b - corner.At);
  if (norm(out) < 1e-12) return false;
  const double half = std::atan2(std::fabs(cross(t1, t2)), dot(t1, t2)) / 2.0;
  const TPointD c = corner.At + unit(out) * (corner.Radius / std::cos(half));
  if (dist(c, corner.At) - corner.Radius > kNearTangentMitre) return false;
  if (P.Kind == TKind::Cubic && dist(e, c) > 0.25 * P.length()) return false;
  if (N.Kind == TKind::Cubic && dist(b, c) > 0.25 * N.length()) return false;
  legs.OnP = runOnTo(P, c, true);
  legs.OnN = runOnTo(N, c, false);
  // An arc runs on round its own circle, a hair off the point.
  if (dist(P.end(), N.start()) > 1e-9) bridges.push_back(lineElement(P.end(), N.start(), P.Source));
  return true;
}

// A convex corner between the copies P and N (they part there): where their lines or
// circles cross nearest the corner within the limit, both run on or are cut back to it; a
// curve is carried along its end tangent by a bridging line (run on along itself where the
// pieces meet nearly on one tangent), or cut where an arc's circle crosses it.
// Elsewhere the corner is rounded as the buffer is (where the pieces meet nearly on one
// tangent, see joinNearTangent). The bridges go to `bridges`. True
// where the corner is mitred; `legs` then tells where the copies run on by a curve's legs.
// An arc runs on by at most half the corner's turn: where arcs meet nearly on one circle,
// or a short arc's copy is cut away at a thin outline's corner, their circles cross far
// round, and an arc run on that far would stand out as a spike or loop beyond the copy.
bool joinConvex(TElement &P, TElement &N, const TCorner &rounded, TPointD t1, TPointD t2, const TJoinContext &ctx,
                std::vector<TElement> &bridges, TLegTimes &legs) {
  using K = TKind;
  const TPointD e = P.end(), b = N.start(), corner = rounded.At;
  const double turn = std::fabs(std::atan2(cross(t1, t2), dot(t1, t2)));
  const TElement savedP = P, savedN = N;
  const auto within = [&](TPointD x) { return dist(x, e) <= ctx.Limit && dist(x, b) <= ctx.Limit; };
  const std::size_t bridged = bridges.size();
  const auto round = [&] {
    P = savedP;
    N = savedN;
    bridges.resize(bridged);
    legs = {};
    if (joinNearTangent(P, N, rounded, t1, t2, legs, bridges)) return true;
    roundJoin(rounded, e, b, t1, t2, P.Source, bridges);
    return false;
  };
  const bool curveP = P.Kind == K::Cubic, curveN = N.Kind == K::Cubic;
  if (curveP || curveN) {
    if ((curveP && N.Kind == K::Arc) || (curveN && P.Kind == K::Arc)) {
      // An arc and a curve: where the arc's circle crosses the curve's copy or the straight
      // run-on of its end tangent.
      const TElement &curve = curveP ? P : N, &arc = curveP ? N : P;
      const TPointD from = curveP ? e : b, away = curveP ? t1 : TPointD{-t2.X, -t2.Y};
      struct TMeet {
        TPointD X;
        std::optional<double> Time;
      };
      std::vector<TMeet> meets;
      for (const double t : circleMeetsCubic(arc, curve)) meets.push_back({curve.at(t), t});
      for (const TPointD &x : segmentCircle(from, from + away * (2.0 * ctx.Limit), arc.C, arc.R, false))
        if (dot(x - from, away) > 0.0) meets.push_back({x, std::nullopt});
      const TMeet *best = nullptr;
      for (const TMeet &m : meets)
        if (!best || dist(m.X, corner) < dist(best->X, corner)) best = &m;
      if (!best || !within(best->X) || std::max(0.0, arcRunOn(arc, best->X, curveN)) > turn / 2.0 + 1e-5) {
        return round();
      }
      TElement &movedArc = curveP ? N : P, &movedCurve = curveP ? P : N;
      moveEnd(movedArc, best->X, curveN);
      if (best->Time) {
        movedCurve = curveP ? movedCurve.part(0.0, *best->Time) : movedCurve.part(*best->Time, 1.0);
      } else {
        const bool nearTangent = dist(best->X, corner) - rounded.Radius <= kNearTangentMitre;
        (curveP ? legs.OnP : legs.OnN) = legTo(movedCurve, best->X, curveP, nearTangent, P.Source, bridges);
      }
      return runsAsBefore(movedArc, curveP ? savedN : savedP) || round();
    }
    // A curve and a line or another curve: bridging lines along the end tangents to where
    // they cross, ahead of P's end and behind N's start.
    const double den = cross(t1, t2);
    if (std::fabs(den) > 1e-9) {
      const TPointD c = e + t1 * (cross(b - e, t2) / den);
      if (dot(c - e, t1) >= 0.0 && dot(c - b, t2) <= 0.0 && within(c)) {
        const bool nearTangent = dist(c, corner) - rounded.Radius <= kNearTangentMitre;
        legs.OnP = legTo(P, c, true, nearTangent, P.Source, bridges);
        legs.OnN = legTo(N, c, false, nearTangent, P.Source, bridges);
        return true;
      }
    }
    return round();
  }
  // Lines and arcs: where their lines or circles cross, nearest the corner.
  std::vector<TPointD> crossings;
  const auto longLine = [&](const TElement &line, TPointD &a, TPointD &z) {
    const TPointD u = unit(line.B - line.A);
    a = line.A - u * (2.0 * ctx.Limit);
    z = line.B + u * (2.0 * ctx.Limit);
  };
  TPointD a, z;
  if (P.Kind == K::Arc && N.Kind == K::Arc) {
    crossings = circleCircle(P.C, P.R, N.C, N.R, false);
  } else if (N.Kind == K::Arc) {
    longLine(P, a, z);
    crossings = segmentCircle(a, z, N.C, N.R, false);
  } else if (P.Kind == K::Arc) {
    longLine(N, a, z);
    crossings = segmentCircle(a, z, P.C, P.R, false);
  } else if (std::fabs(cross(t1, t2)) > 1e-12) {
    crossings.push_back(e + t1 * (cross(b - e, t2) / cross(t1, t2)));
  }
  const TPointD *best = nullptr;
  for (const TPointD &x : crossings)
    if (!best || dist(x, corner) < dist(*best, corner)) best = &x;
  if (!best || !within(*best)) {
    return round();
  }
  double runOn = 0.0;
  if (P.Kind == K::Arc) runOn += std::max(0.0, arcRunOn(P, *best, true));
  if (N.Kind == K::Arc) runOn += std::max(0.0, arcRunOn(N, *best, false));
  if (runOn > turn / 2.0 + 1e-5) {
    return round();
  }
  const TPointD x = *best;
  moveEnd(P, x, true);
  moveEnd(N, x, false);
  return (runsAsBefore(P, savedP) && runsAsBefore(N, savedN)) || round();
}

// Where the copies P and N, which overlap at a concave corner, cross nearest their ends
// there: the times on each, by Newton's steps from the points of each nearest the other's
// end. None where they do not cross within both.
std::optional<std::pair<double, double>> overlapCrossing(const TElement &P, const TElement &N) {
  double u = timeNear(P, N.start()), v = timeNear(N, P.end());
  if (settle(P, N, u, v, 1.0) != TSettled::Yes || u <= 0.0 || v >= 1.0) return std::nullopt;
  return std::pair(u, v);
}

// Where the copies P and N cross nearest their ends at a corner where the chain turns back
// on itself (a point where two arcs meet head on): there the steps from the ends, which
// lie side by side, may settle on the crossing of their circles beyond the ends, so lines'
// and arcs' copies are also looked at from points of P farther back, and the crossing
// nearest P's end is taken. None where they do not cross within both.
std::optional<std::pair<double, double>> turnBackCrossing(const TElement &P, const TElement &N) {
  if (P.Kind == TKind::Cubic || N.Kind == TKind::Cubic) return overlapCrossing(P, N);
  std::optional<std::pair<double, double>> nearest;
  for (const double from : {1.0, 0.9, 0.75, 0.5, 0.25}) {
    double u = from, v = timeNear(N, P.at(from));
    if (settle(P, N, u, v, 1.0) == TSettled::Yes && u > 0.0 && u < 1.0 && v > 0.0 && v < 1.0 &&
        (!nearest || u > nearest->first))
      nearest = std::pair(u, v);
  }
  return nearest;
}

// How far p lies off the line or the circle of a line or an arc.
double offTrack(const TElement &el, TPointD p) {
  if (el.Kind == TKind::Arc) return std::fabs(dist(p, el.C) - el.R);
  return std::fabs(cross(p - el.A, unit(el.B - el.A)));
}

// The copies P and N, nearly on one tangent at a concave corner, end side by side more
// than a speck and no more than a hair apart, neither running on beside the other
// (pieces that meet a hair apart across their common tangent): where the circle of the
// one and the line or circle of the other cross ahead of P's end within N, P runs on to
// the crossing and N is cut back to it (behind N's start within P, N runs back and P is
// cut back), so that they join at one point. A line across would be a hair of its own,
// and where the circles cross farther off than the hair is long, no sliver's joint folds
// it away. The run-on must keep within a hair of the copy it runs beside (read at its
// middle). False where there is no such crossing.
bool joinSideBySide(TElement &P, TElement &N) {
  using K = TKind;
  const auto straight = [](const TElement &el) { return el.Kind == K::Line; };
  if (P.Kind == K::Cubic || N.Kind == K::Cubic || (straight(P) && straight(N)) ||
      (straight(P) && dist(P.A, P.B) < 1e-12) || (straight(N) && dist(N.A, N.B) < 1e-12))
    return false;
  std::vector<TPointD> crossings;
  if (!straight(P) && !straight(N)) {
    crossings = circleCircle(P.C, P.R, N.C, N.R, false);
  } else {
    // The line run on both ways past the circle it may cross.
    const TElement &line = straight(P) ? P : N, &arc = straight(P) ? N : P;
    const TPointD reach = unit(line.B - line.A) * (2.0 * arc.R + dist(line.A, line.B));
    crossings = segmentCircle(line.A - reach, line.B + reach, arc.C, arc.R, false);
  }
  const TPointD e = P.end(), b = N.start(), mid = (e + b) * 0.5;
  const TPointD *best = nullptr;
  for (const TPointD &x : crossings)
    if (!best || dist(x, mid) < dist(*best, mid)) best = &x;
  if (!best) return false;
  const TPointD x = *best;
  // The middle of the run-on from `from` to x along the line or circle of `el`.
  const auto middle = [&](const TElement &el, TPointD from) {
    return straight(el) ? (from + x) * 0.5 : el.C + unit(unit(from - el.C) + unit(x - el.C)) * el.R;
  };
  TElement p = P, n = N;
  bool beside = false;
  if (const std::optional<double> v = footTime(N, x); v && !footTime(P, x)) {
    moveEnd(p, x, true);
    n = N.part(*v, 1.0);
    beside = offTrack(N, middle(P, e)) <= kHair;
  } else if (const std::optional<double> u = footTime(P, x); u && !footTime(N, x)) {
    p = P.part(0.0, *u);
    moveEnd(n, x, false);
    beside = offTrack(P, middle(N, b)) <= kHair;
  }
  if (!beside || !runsAsBefore(p, P) || !runsAsBefore(n, N)) return false;
  P = p;
  N = n;
  return true;
}

// Whether the corner from the piece `in` to `out` is convex for copies at the signed
// distance sd, whose ends there are e and b: the next copy starts ahead of the previous
// one's end (the copy lies on the outer side of the turn), or they meet on one line
// where the chain turns back. Where it turns back on itself the end tangents barely tell
// which way it turns: the chords of the pieces' last and first twentieth do.
bool convexCorner(const TQN_Path &in, const TQN_Path &out, TPointD e, TPointD b, double sd) {
  const TPointD t1 = wide(endTangent(in)), t2 = wide(startTangent(out));
  double along = dot(b - e, t1);
  if (dot(t1, t2) < -0.99) {
    const TPointD c1 = unit(wide(in.EndPt()) - piecePointAt(in, 0.95)),
                  c2 = unit(piecePointAt(out, 0.05) - wide(out.StartPt()));
    along = sd * cross(c1, c2);
  }
  const double flat = 1e-7 * std::fabs(sd);
  return along > flat || (std::fabs(along) <= flat && dot(t1, t2) < 0.0);
}

// ----- the corners joined -----

// The chain as the joins read it: its pieces (curves cut for their copies), whether it
// closes, the distance (unsigned and signed, to the side of the copy), each piece's copy
// before any join, and for each copy the piece it copies (pieces without a copy are left
// out).
struct TChainCopies {
  const std::vector<const TQN_Path *> &Pieces;
  bool Closed;
  double D, Sd;
  TJoinContext Ctx;
  const std::vector<TElement> &Unjoined;
  const std::vector<std::size_t> &Live;
  // An open chain's copies on the far side (see farSideCopies).
  const std::vector<TElement> &FarSide;
};

// A mitre as it stands: the corner (between copies Corner and Corner + 1), P's end e and
// N's start b before it ran them on, and what its corner would be rounded by.
struct TMitre {
  std::size_t Corner;
  TPointD E, B;
  TCorner At;      // the chain's corner, for its arc
  TPointD T1, T2;  // the end tangents there
  TLegTimes Legs;  // where a curve's copy run on had its end (e) or start (b)
};

// The copies joined at every corner: the copies run on or cut back to their joins, each
// copy's bridges to the next, the mitres, and an open chain's guards (what its copy is
// cut at on the far side).
struct TJoined {
  std::vector<TElement> Copies;
  std::vector<std::vector<TElement>> Bridges;
  std::vector<TMitre> Mitres;
  std::vector<TElement> Guards;
};

// The ends of the copies of `in` and `out` at the corner between them, at the signed
// distance: where each piece's parallel starts or ends there.
std::pair<TPointD, TPointD> cornerEnds(const TQN_Path &in, const TQN_Path &out, const TCorner &about, double sd) {
  const TPointD tIn = wide(endTangent(in)), tOut = wide(startTangent(out));
  return {about.At + TPointD{sd * tIn.Y, -sd * tIn.X}, about.At + TPointD{sd * tOut.Y, -sd * tOut.X}};
}

// Across pieces without a copy (they bend tighter than the distance) from P's end e to
// N's start b: from the offset end of each piece to the next's offset start, round about
// the convex corners as the buffer is, else by way of the corner (as joinConcave goes);
// the lines between lie nearer the chain and are not kept. The corners guard an open
// chain's copy on the far side.
void joinAcrossDropped(const TChainCopies &c, std::size_t k, std::size_t l, TPointD e, TPointD b, int source,
                       std::vector<TElement> &bridges, std::vector<TElement> &guards) {
  const std::vector<const TQN_Path *> &pieces = c.Pieces;
  const std::size_t n = pieces.size(), first = c.Live[k], last = c.Live[l];
  if (!c.Closed)
    for (std::size_t j = first; j != last; j = (j + 1) % n)
      guards.push_back(arcElement(wide(pieces[j]->EndPt()), c.D, 0.0, 2.0 * kPi, -1));
  TPointD from = e;
  for (std::size_t j = first; j != last; j = (j + 1) % n) {
    const TQN_Path &in = *pieces[j], &out = *pieces[(j + 1) % n];
    const TCorner about = cornerOf(in, out, c.D);
    const auto [a, z] = cornerEnds(in, out, about, c.Sd);
    // The first corner starts at P's end, the last ends at N's start.
    const TPointD start = j == first ? e : a, stop = (j + 1) % n == last ? b : z;
    if (dist(from, start) > 1e-9) bridges.push_back(lineElement(from, start, source));
    if (dist(start, stop) > 1e-9) {
      if (convexCorner(in, out, start, stop, c.Sd)) {
        roundJoin(about, start, stop, wide(endTangent(in)), wide(startTangent(out)), source, bridges);
      } else {
        // By way of the corner, as joinConcave goes.
        bridges.push_back(lineElement(start, about.At, source));
        bridges.push_back(lineElement(about.At, stop, source));
      }
    }
    from = stop;
  }
  if (dist(from, b) > 1e-9) bridges.push_back(lineElement(from, b, source));
}

// The time of a copy's point nearest to p where it lies inside the copy (a curve's by
// Newton's steps from the nearest of its 64 points); none at its ends or beyond them.
std::optional<double> footOnCopy(const TElement &el, TPointD p) {
  if (el.Kind != TKind::Cubic) return footTime(el, p);
  double u = timeNear(el, p);
  for (int k = 0; k < 8; ++k) {
    const TPointD off = el.at(u) - p, slope = el.slope(u);
    const double s2 = dot(slope, slope);
    if (s2 < 1e-24) break;
    u -= dot(off, slope) / s2;
  }
  if (!(u > 0.0 && u < 1.0)) return std::nullopt;
  return u;
}

// A concave corner: the copies P and N overlap. Lines go from P's end to the chain's corner
// and on to N's start, which the cut leaves out with the rest of the copy that comes nearer
// the chain than the distance; but where they meet nearly on one tangent (a line goes
// straight across there):
// - copies that cross (a line run into an arc or a curve a degree off its tangent) are
//   both cut back to their crossing, so that they join at one point: with a line straight
//   across, what lies beyond the crossing comes nearer the chain by less than the
//   allowance of the distance, and would be kept, the copy retracing itself there;
// - copies that overlap without crossing within both, side by side within a hair (pieces
//   that meet a fraction of a degree off one tangent: the overlap grows with the distance;
//   or a copy's pieces that meet a float's hair apart, which moves their copies' crossing
//   along by the hair over the angle, past an end): the one
//   that runs on the chain's side of the other over the overlap is cut back to beside the
//   other's end there (P beside N's start, or N beside P's end), so that the copy does not
//   turn back on itself, and goes on along the outer one. What is cut off lies within the
//   hair of the copy that stays; ends left side by side a hair apart join where their
//   tracks cross, where they do (see joinSideBySide);
// - where the chain turns back on itself (two arcs that meet head on, as the copy of a
//   notch exactly twice the distance wide has at its mouth), copies that cross are cut back
//   to their crossing nearest the corner: beyond it they touch the reach of the other
//   piece at the corner point only, and the rounding would leave a hair of them there.
void joinConcave(TElement &P, TElement &N, TPointD corner, TPointD t1, TPointD t2, std::vector<TElement> &bridges) {
  const TPointD e = P.end(), b = N.start();
  const bool nearlyTangent = dot(t1, t2) > 0.99, turnsBack = dot(t1, t2) < -0.99;
  if (const auto x = nearlyTangent ? overlapCrossing(P, N) : turnsBack ? turnBackCrossing(P, N) : std::nullopt) {
    P = P.part(0.0, x->first);
    N = N.part(x->second, 1.0);
    return;
  }
  if (nearlyTangent) {
    const std::optional<double> u = footOnCopy(P, b), v = footOnCopy(N, e);
    // How far N's start lies outward of P beside it, and P's end outward of N.
    const TPointD outward = unit(e - corner);
    const double nOut = u ? dot(b - P.at(*u), outward) : 0.0, pOut = v ? dot(e - N.at(*v), outward) : 0.0;
    const bool side = std::fabs(nOut) <= kHair && std::fabs(pOut) <= kHair;
    if (u && (dist(e, b) <= kHair || (side && nOut >= 0.0 && (!v || pOut <= 0.0)))) P = P.part(0.0, *u);
    else if (v && (dist(e, b) <= kHair || (side && pOut >= 0.0 && (!u || nOut <= 0.0)))) N = N.part(*v, 1.0);
    const double apart = dist(P.end(), N.start());
    if (apart > kSpeck && apart <= kHair && joinSideBySide(P, N)) return;
  }
  if (dist(P.end(), N.start()) <= 1e-9) return;
  // Across a corner, by way of the chain's corner itself: where the copies cross each other
  // beyond their neighbours (a rectangle narrower than twice the distance inside), the raw
  // copy then winds round nothing there, as the region at the distance has nothing there.
  if (!nearlyTangent) bridges.push_back(lineElement(P.end(), corner, P.Source));
  bridges.push_back(lineElement(nearlyTangent ? P.end() : corner, N.start(), P.Source));
}

// The copies of the pieces on the far side of an open chain (at the signed distance -sd),
// of curves cut for that side's copies to stay on its exact parallel: the copy is kept up
// to where it crosses them, and they lie within 0.005 mm of where it enters the far side's
// reach however slant it crosses them. Worked out once for every time the corners are
// joined.
std::vector<TElement> farSideCopies(const std::vector<const TQN_Path *> &pieces, const std::vector<TCurve> &curves,
                                    double sd) {
  std::vector<TElement> out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!pieces[i]->isKind(TShapeKind::Bezier)) {
      if (std::optional<TElement> g = copyOf(*pieces[i], -sd, -1)) out.push_back(*g);
      continue;
    }
    std::vector<TCurve> parts;
    splitForCopies(curves[i], -sd, 0, parts);
    for (const TCurve &part : parts)
      if (!turnsBackAllAlong(part, -sd)) out.push_back(cubicElement(offsetCurve(part, -sd), -1));
  }
  return out;
}

// Each corner joined: convex corners by a mitre or a run-on within the limit (those in
// `roundCorner` round, as the buffer is), concave ones as joinConcave says, across pieces
// without a copy as joinAcrossDropped says. An open chain's copy is also cut where it
// meets the buffer's far side: the copies on the other side and the circles of the
// distance about the chain's ends and its concave corners.
TJoined joinCorners(const TChainCopies &c, const std::vector<bool> &roundCorner) {
  const std::vector<const TQN_Path *> &pieces = c.Pieces;
  const std::size_t n = pieces.size(), m = c.Unjoined.size();
  TJoined out{c.Unjoined, std::vector<std::vector<TElement>>(m), {}, {}};
  const auto guardCircle = [&](TPointD at) { out.Guards.push_back(arcElement(at, c.D, 0.0, 2.0 * kPi, -1)); };
  if (!c.Closed) {
    out.Guards.insert(out.Guards.end(), c.FarSide.begin(), c.FarSide.end());
    guardCircle(wide(pieces.front()->StartPt()));
    guardCircle(wide(pieces.back()->EndPt()));
  }
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t l = (k + 1) % m;
    if (l == 0 && !c.Closed) break;
    TElement &P = out.Copies[k], &N = out.Copies[l];
    std::vector<TElement> &bridges = out.Bridges[k];
    const TPointD e = P.end(), b = N.start();
    const TQN_Path &in = *pieces[c.Live[k]], &next = *pieces[(c.Live[k] + 1) % n];
    if (c.Live[l] != (c.Live[k] + 1) % n) {
      joinAcrossDropped(c, k, l, e, b, P.Source, bridges, out.Guards);
      continue;
    }
    // Copies that end within a speck of each other (pieces that meet on one tangent) are
    // carried across by a line that the result leaves out.
    const double gap = dist(e, b);
    if (gap <= 1e-9) continue;
    if (gap < kSpeck) {
      bridges.push_back(lineElement(e, b, P.Source));
      continue;
    }
    const TCorner rounded = cornerOf(in, next, c.D);
    const TPointD t1 = wide(endTangent(in)), t2 = wide(startTangent(next));
    if (convexCorner(in, next, e, b, c.Sd)) {
      if (roundCorner[k]) roundJoin(rounded, e, b, t1, t2, P.Source, bridges);
      else if (TLegTimes legs; joinConvex(P, N, rounded, t1, t2, c.Ctx, bridges, legs))
        out.Mitres.push_back({k, e, b, rounded, t1, t2, legs});
    } else {
      if (!c.Closed) guardCircle(rounded.At);
      joinConcave(P, N, rounded.At, t1, t2, bridges);
    }
  }
  return out;
}

// No piece has a copy (each bends tighter than the distance): an open chain's copy is
// what goes round its convex corners, guarded by the circles about the others.
void roundCornersWithoutCopies(const TChainCopies &c, std::vector<TElement> &raw, std::vector<TElement> &guards) {
  const std::vector<const TQN_Path *> &pieces = c.Pieces;
  for (std::size_t j = 0; j + 1 < pieces.size(); ++j) {
    const TQN_Path &in = *pieces[j], &out = *pieces[j + 1];
    const TCorner about = cornerOf(in, out, c.D);
    const auto [a, z] = cornerEnds(in, out, about, c.Sd);
    if (dist(a, z) > 1e-9 && convexCorner(in, out, a, z, c.Sd))
      roundJoin(about, a, z, wide(endTangent(in)), wide(startTangent(out)), int(j), raw);
    else
      guards.push_back(arcElement(about.At, c.D, 0.0, 2.0 * kPi, -1));
  }
}

// ----- the mitres' legs -----

// The arcs the mitred corners would be rounded by, added to the guards; for each, the
// corner it rounds. A mitre whose leg crosses another corner's arc would, once that corner
// is rounded, run across the copy there, so it is rounded at once (else corners rounded
// one after another would take a pass each).
std::vector<std::size_t> addGhostArcs(const std::vector<TMitre> &mitres, std::vector<TElement> &guards) {
  std::vector<std::size_t> corner;
  for (const TMitre &mt : mitres) {
    std::vector<TElement> arc;
    roundJoin(mt.At, mt.E, mt.B, mt.T1, mt.T2, -1, arc);
    for (const TElement &el : arc) {
      guards.push_back(el);
      corner.push_back(mt.Corner);
    }
  }
  return corner;
}

// A leg of a mitre as a time range on a raw element, with the corner it belongs to and the
// way it reaches along the chain: P's copy run on beyond its end ahead (+1), N's run back
// before its start behind (-1), the bridges both ways (0).
struct TLeg {
  double U0, U1;
  std::size_t Corner;
  int Toward;
};

// The raw copy as the joins lay it out: each copy followed by its join's bridges (CopyAt
// and BridgesAt .. BridgesEnd say where among the elements), the elements that repeat an
// earlier one, the mitres and each element's legs of them, and the guards; from
// GhostFrom on, the guards are the arcs the mitred corners would be rounded by
// (GhostCorner: the corner of each), which cut nothing and are only looked at by the legs.
struct TLaidOut {
  std::vector<TElement> Raw;
  std::vector<int> CopyAt, BridgesAt, BridgesEnd;
  std::vector<int> Twin;
  std::vector<TMitre> Mitres;
  std::vector<std::vector<TLeg>> Legs;
  std::vector<TElement> Guards;
  std::size_t GhostFrom = 0;
  std::vector<std::size_t> GhostCorner;
};

// Each raw element's legs of the mitres.
std::vector<std::vector<TLeg>> mitreLegs(const TLaidOut &laid) {
  const std::size_t m = laid.CopyAt.size();
  std::vector<std::vector<TLeg>> legs(laid.Raw.size());
  for (const TMitre &mt : laid.Mitres) {
    const std::size_t k = mt.Corner, l = (k + 1) % m, p = std::size_t(laid.CopyAt[k]), q = std::size_t(laid.CopyAt[l]);
    const double uE = mt.Legs.OnP >= 0.0 ? mt.Legs.OnP : timeNear(laid.Raw[p], mt.E),
                 vB = mt.Legs.OnN >= 0.0 ? mt.Legs.OnN : timeNear(laid.Raw[q], mt.B);
    if (uE < 1.0 - 1e-9) legs[p].push_back({uE, 1.0, k, 1});
    if (vB > 1e-9) legs[q].push_back({0.0, vB, k, -1});
    for (int i = laid.BridgesAt[k]; i < laid.BridgesEnd[k]; ++i) legs[std::size_t(i)].push_back({0.0, 1.0, k, 0});
  }
  return legs;
}

// The copies joined at every corner (those in `roundCorner` rounded) and laid out.
TLaidOut layOut(const TChainCopies &c, const std::vector<bool> &roundCorner) {
  TJoined joined = joinCorners(c, roundCorner);
  const std::size_t m = joined.Copies.size();
  TLaidOut out;
  out.CopyAt.resize(m);
  out.BridgesAt.resize(m);
  out.BridgesEnd.resize(m);
  std::size_t count = m;
  for (const std::vector<TElement> &bridges : joined.Bridges) count += bridges.size();
  out.Raw.reserve(count);
  for (std::size_t k = 0; k < m; ++k) {
    out.CopyAt[k] = int(out.Raw.size());
    out.Raw.push_back(joined.Copies[k]);
    out.BridgesAt[k] = int(out.Raw.size());
    out.Raw.insert(out.Raw.end(), joined.Bridges[k].begin(), joined.Bridges[k].end());
    out.BridgesEnd[k] = int(out.Raw.size());
  }
  out.Guards = std::move(joined.Guards);
  if (m == 0) roundCornersWithoutCopies(c, out.Raw, out.Guards);
  dropTwins(out.Guards);
  out.Twin = twinsOf(out.Raw);
  out.Mitres = std::move(joined.Mitres);
  out.Legs = mitreLegs(out);
  // A mitre's leg is looked at on its own element.
  for (std::size_t i = 0; i < out.Twin.size(); ++i)
    if (out.Twin[i] >= 0 && (!out.Legs[i].empty() || !out.Legs[std::size_t(out.Twin[i])].empty())) out.Twin[i] = -1;
  out.GhostFrom = out.Guards.size();
  out.GhostCorner = addGhostArcs(out.Mitres, out.Guards);
  return out;
}

// The corners whose mitre is rounded, decided in one pass over the mitres' legs and the
// arcs the corners would be rounded by (see legsCrossing, legsThroughArcEnds and
// arcsCrossed).
class TMitreCheck {
 public:
  TMitreCheck(const TLaidOut &laid, const TFlatIndex &flats, const TChainDistance &chain, double d, bool closed)
      : laid_(laid), flats_(flats), chain_(chain), d_(d), closed_(closed), m_(laid.CopyAt.size()), rejected_(m_, false) {}

  std::vector<bool> cornersToRound() {
    legsCrossing();
    legsThroughArcEnds();
    arcsCrossed();
    return rejected_;
  }

 private:
  // Whether a raw element is one of those corner k joins (its copies and bridges).
  bool ofCorner(int element, std::size_t k) const {
    const std::size_t l = (k + 1) % m_;
    return element == laid_.CopyAt[k] || element == laid_.CopyAt[l] ||
           (element >= laid_.BridgesAt[k] && element < laid_.BridgesEnd[k]);
  }
  // Whether a raw element is of the leg's corner, or of the next corner the way it reaches.
  bool nearCorner(int element, const TLeg &leg) const {
    const std::size_t k = leg.Corner;
    if (ofCorner(element, k)) return true;
    if (leg.Toward >= 0 && (k + 1 < m_ || closed_) && ofCorner(element, (k + 1) % m_)) return true;
    return leg.Toward <= 0 && (k > 0 || closed_) && ofCorner(element, (k + m_ - 1) % m_);
  }
  // The arc of a corner beside the leg's own may meet the leg where both run on.
  bool cornersNear(std::size_t a, std::size_t b) const {
    const std::size_t gap = a > b ? a - b : b - a;
    return gap <= 1 || (closed_ && gap + 1 >= m_);
  }
  bool atDistance(TPointD x) const { return chain_.keeps(x, d_, kNearer, kNearer); }

  // A crossing at time u on an element with `other` (a raw element; below 0 a guard; with
  // `ghost`, the corner whose arc it is): the corner of a leg there is rounded.
  void crossedAt(int element, double u, int other, bool ghost) {
    const TPointD x = laid_.Raw[std::size_t(element)].at(u);
    for (const TLeg &leg : laid_.Legs[std::size_t(element)])
      if (u > leg.U0 + 1e-9 && u < leg.U1 - 1e-9 &&
          (ghost ? !cornersNear(std::size_t(other), leg.Corner) : other < 0 || !nearCorner(other, leg)) &&
          atDistance(x))
        rejected_[leg.Corner] = true;
  }

  // A leg that crosses, where the copy may run (at the distance from the chain), a guard,
  // the arc of a corner not beside its own, or a raw element of neither its corner nor the
  // next corner the way it reaches, would cut the copy's side off from itself: a mitre may
  // run across a short neighbour's copy (P's run-on across N's to the copy after it, N's
  // run-back across P's to the copy before it), but P's run-on that meets the copy before P
  // has come round the chain to it.
  void legsCrossing() {
    const std::vector<TFlat> &fl = flats_.flats();
    for (std::size_t i = 0; i < flats_.rawFlats(); ++i) {
      const TFlat &a = fl[i];
      if (laid_.Legs[std::size_t(a.Element)].empty()) continue;
      flats_.near(i, near_);
      for (const int jj : near_) {
        const std::size_t j = std::size_t(jj);
        const TFlat &b = fl[j];
        if (j < flats_.rawFlats() && (j == i || flats_.follow(a, b))) continue;
        const std::size_t g = std::size_t(-1 - b.Element);
        const bool ghost = b.Element < 0 && g >= laid_.GhostFrom;
        const TMeeting meeting =
            meetingOf(a, flats_.element(a.Element), b, flats_.element(b.Element), flats_.tolerance());
        if (meeting.Way == TMeeting::TWay::Cross && ghost) {
          crossedAt(a.Element, meeting.U, int(laid_.GhostCorner[g - laid_.GhostFrom]), true);
        } else if (meeting.Way == TMeeting::TWay::Cross) {
          crossedAt(a.Element, meeting.U, b.Element, false);
          if (b.Element >= 0) crossedAt(b.Element, meeting.V, a.Element, false);
        } else if (meeting.Way == TMeeting::TWay::Along && !ghost) {
          // Lines along one another cross where either ends within the other.
          const auto endsOn = [&](const TFlat &on, const TFlat &by) {
            for (const TPointD p : {by.P0, by.P1}) {
              const double x = fractionAlong(on, p);
              if (x > 1e-9 && x < 1.0 - 1e-9) crossedAt(on.Element, on.U0 + (on.U1 - on.U0) * x, by.Element, false);
            }
          };
          endsOn(a, b);
          if (b.Element >= 0) endsOn(b, a);
        }
      }
    }
  }

  // A leg through the point where another corner's arc would meet its copy touches the
  // rounded copy there without crossing it: the arc's end tangent runs along the leg (a
  // notch exactly twice the distance wide, whose copies run down one line, and a mitre
  // down the middle past the arc's end). Flattened pieces do not tell a touch from a near
  // miss, so the arcs' ends are looked at on the legs themselves.
  void legsThroughArcEnds() {
    const std::vector<TFlat> &fl = flats_.flats();
    for (const TMitre &mt : laid_.Mitres)
      for (const TPointD p : {mt.E, mt.B}) {
        flats_.nearPoint(p, flats_.tolerance(), near_);
        for (const int j : near_) {
          const TFlat &f = fl[std::size_t(j)];
          if (f.Element < 0 || laid_.Legs[std::size_t(f.Element)].empty()) continue;
          const TElement &el = laid_.Raw[std::size_t(f.Element)];
          if (el.Kind == TKind::Cubic) continue;
          const double u = timeNear(el, p);
          if (dist(el.at(u), p) <= flats_.tolerance()) crossedAt(f.Element, u, int(mt.Corner), true);
        }
      }
  }

  // A raw element of a corner not beside a mitred one that crosses the arc that corner
  // would be rounded by, where the copy may run, enters the corner's reach there from the
  // wedge between the arc and the mitre: the copy runs on along the arc, which the mitre
  // does not lay out. Where the legs bound the wedge the element crosses a leg first, and
  // the mitre is rounded above; where the legs lie nearer the chain than the distance (the
  // copies of further pieces run close by), nothing else rounds it. The arcs of two
  // corners not beside each other that cross where the copy may run are both rounded: the
  // copy goes from one arc to the other there.
  void arcsCrossed() {
    const std::vector<TFlat> &fl = flats_.flats();
    for (std::size_t j = flats_.rawFlats(); j < fl.size(); ++j) {
      const TFlat &g = fl[j];
      const std::size_t ghost = std::size_t(-1 - g.Element);
      if (ghost < laid_.GhostFrom) continue;
      const std::size_t k = laid_.GhostCorner[ghost - laid_.GhostFrom];
      // (A pair of arcs is looked at from the one whose corner is still mitred.)
      if (rejected_[k]) continue;
      const TElement &arc = laid_.Guards[ghost];
      flats_.near(j, near_);
      for (const int ii : near_) {
        const std::size_t i = std::size_t(ii);
        const TFlat &a = fl[i];
        std::size_t other = k;
        if (i >= flats_.rawFlats()) {
          const std::size_t h = std::size_t(-1 - a.Element);
          if (h < laid_.GhostFrom) continue;
          other = laid_.GhostCorner[h - laid_.GhostFrom];
          if (cornersNear(k, other)) continue;
        } else {
          const auto beside = [&](std::size_t corner) { return ofCorner(a.Element, corner); };
          if (beside(k) || ((k + 1 < m_ || closed_) && beside((k + 1) % m_)) ||
              ((k > 0 || closed_) && beside((k + m_ - 1) % m_)))
            continue;
        }
        const TElement &el = flats_.element(a.Element);
        TMeeting meeting = meetingOf(a, el, g, arc, flats_.tolerance());
        if (meeting.Way != TMeeting::TWay::Cross) meeting = endOnElement(a, el, g);
        if (meeting.Way != TMeeting::TWay::Cross || !atDistance(el.at(meeting.U))) continue;
        rejected_[k] = rejected_[other] = true;
        break;
      }
    }
  }

  // Where the end of an arc a corner would be rounded by (on its first or last flat piece
  // g) lies within the tolerance of a line or an arc of the raw copy (on its flat piece
  // a): the arc reaches it there, though their flat pieces, a float's hair apart, do not
  // meet (the copy down the middle of a notch exactly twice the distance wide, its walls
  // a float step more or less than that apart).
  TMeeting endOnElement(const TFlat &a, const TElement &el, const TFlat &g) const {
    if (el.Kind == TKind::Cubic) return {};
    for (const bool last : {false, true}) {
      if (last ? g.Index != g.Last : g.Index != 0) continue;
      const TPointD p = last ? g.P1 : g.P0;
      const double u = timeNear(el, p);
      if (u >= a.U0 && u <= a.U1 && dist(el.at(u), p) <= flats_.tolerance())
        return {TMeeting::TWay::Cross, u, last ? 1.0 : 0.0};
    }
    return {};
  }

  const TLaidOut &laid_;
  const TFlatIndex &flats_;
  const TChainDistance &chain_;
  double d_;
  bool closed_;
  std::size_t m_;
  std::vector<bool> rejected_;
  std::vector<int> near_;
};

// ----- the copy's parts -----

// The part's end (atEnd) or start moved to x: a line's end, an arc turned on its circle, a
// curve's end and the handle at it moved alike.
void moveTo(TElement &el, TPointD x, bool atEnd) {
  if (el.Kind != TKind::Cubic) {
    moveEnd(el, x, atEnd);
    return;
  }
  const int at = atEnd ? 3 : 0, handle = atEnd ? 2 : 1;
  const TPointD by = x - el.Q[at];
  el.Q[at] = x;
  el.Q[handle] = el.Q[handle] + by;
}

// Where the parts before and after a sliver meet when it drops out: where one is an arc,
// on its circle (it keeps its circle) nearest halfway along the sliver; where both are
// arcs on both circles' crossing nearest to it (on their circle where they share one);
// where both are lines on their lines' crossing; else halfway along it.
// None where that lies farther than `reach` (the sliver's length) from its ends: the sliver stays.
std::optional<TPointD> sliverJoint(const TElement &P, const TElement &N, double reach) {
  const TPointD a = P.end(), b = N.start(), mid = (a + b) * 0.5;
  std::vector<TPointD> candidates;
  const auto onCircle = [&](const TElement &arc) { return arc.C + unit(mid - arc.C) * arc.R; };
  const bool arcs = P.Kind == TKind::Arc && N.Kind == TKind::Arc;
  if (arcs && dist(P.C, N.C) < 1e-9 && std::fabs(P.R - N.R) < 1e-9) candidates = {onCircle(P)};
  else if (arcs) candidates = circleCircle(P.C, P.R, N.C, N.R, false);
  else if (P.Kind == TKind::Arc) candidates = {onCircle(P)};
  else if (N.Kind == TKind::Arc) candidates = {onCircle(N)};
  else if (P.Kind == TKind::Line && N.Kind == TKind::Line && std::fabs(cross(P.B - P.A, N.B - N.A)) > 1e-12)
    candidates = {P.A + (P.B - P.A) * (cross(N.A - P.A, N.B - N.A) / cross(P.B - P.A, N.B - N.A))};
  else
    candidates = {mid};
  const TPointD *best = nullptr;
  for (const TPointD &x : candidates)
    if (!best || dist(x, mid) < dist(*best, mid)) best = &x;
  if (!best || dist(*best, a) > reach || dist(*best, b) > reach) return std::nullopt;
  return *best;
}

// Each part shorter than a sliver (or a run of them) drops out and its neighbours meet at
// one point; at an open run's ends it simply drops out, and so does a speck anywhere (its
// neighbours meet within it). A neighbour the move would turn round stays as it was, with
// the sliver.
void dropSlivers(std::vector<TElement> &parts, bool ring) {
  for (std::size_t i = 0; i < parts.size() && parts.size() > 1;) {
    if (parts[i].length() >= kSliver) {
      ++i;
      continue;
    }
    const std::size_t n = parts.size();
    if ((!ring && (i == 0 || i + 1 == n)) || parts[i].length() < kSpeck) {
      parts.erase(parts.begin() + std::ptrdiff_t(i));
      continue;
    }
    // The slivers that follow it go with it.
    std::size_t last = i;
    double reach = parts[i].length();
    while (last + 1 < n && parts[last + 1].length() < kSliver) reach += parts[++last].length();
    if (!ring && last + 1 == n) {
      parts.erase(parts.begin() + std::ptrdiff_t(i), parts.end());
      continue;
    }
    const std::size_t prev = (i + n - 1) % n, next = (last + 1) % n;
    if (prev == next || prev == last) {
      parts.erase(parts.begin() + std::ptrdiff_t(i), parts.begin() + std::ptrdiff_t(last + 1));
      continue;
    }
    const std::optional<TPointD> x = sliverJoint(parts[prev], parts[next], std::max(kSliver, reach));
    TElement P = parts[prev], N = parts[next];
    if (x) {
      moveTo(P, *x, true);
      moveTo(N, *x, false);
    }
    if (!x || !runsAsBefore(P, parts[prev]) || !runsAsBefore(N, parts[next])) {
      i = last + 1;
      continue;
    }
    parts[prev] = P;
    parts[next] = N;
    parts.erase(parts.begin() + std::ptrdiff_t(i), parts.begin() + std::ptrdiff_t(last + 1));
    if (i > 0) --i;
  }
}

std::unique_ptr<TQN_Path> shapeOf(const TElement &el, const TOffsetPen &pen) {
  auto s = newOffsetShape(pen);
  switch (el.Kind) {
    case TKind::Line: s->drawLinePath(narrow(el.A), narrow(el.B)); break;
    case TKind::Arc:
      s->drawArcPath(narrow(el.C), {float(el.R), float(el.R)}, narrow(el.start()), narrow(el.end()),
                     float(el.Sweep * kRadToDeg));
      break;
    case TKind::Cubic:
      s->drawBezierPath(narrow(el.Q[0]), narrow(el.Q[1]), narrow(el.Q[2]), narrow(el.Q[3]));
      break;
  }
  return s;
}

// The copy's shapes: each run or ring's stretches, those of one element that follow each
// other as one part, without slivers; a run of a single sliver (a stretch left between
// crossings a hair apart) is none. With `sourceLineTypes`, the line type of the piece
// each shape copies or follows.
std::vector<std::unique_ptr<TQN_Path>> shapesOf(const TRawCopy &raw, const std::vector<TStretch> &kept,
                                                const std::vector<const TQN_Path *> &pieces, const TOffsetPen &pen,
                                                std::vector<int> *sourceLineTypes) {
  std::vector<std::unique_ptr<TQN_Path>> result;
  for (const auto &[run, ring] : runsAndRings(raw, kept)) {
    std::vector<TElement> parts;
    for (std::size_t r = 0; r < run.size();) {
      const TStretch &first = kept[run[r]];
      double u1 = first.U1;
      std::size_t e = r + 1;
      while (e < run.size() && kept[run[e]].Element == first.Element && kept[run[e]].U0 == u1) u1 = kept[run[e++]].U1;
      r = e;
      parts.push_back(raw.Elements[std::size_t(first.Element)].part(first.U0, u1));
    }
    dropSlivers(parts, ring);
    if (parts.size() == 1 && parts.front().length() < kSliver) continue;
    for (const TElement &part : parts) {
      result.push_back(shapeOf(part, pen));
      if (sourceLineTypes) sourceLineTypes->push_back(pieces[std::size_t(part.Source)]->FPalletIndex);
    }
  }
  return result;
}

// Twice the signed area of a closed polygon whose points come one by one, added to `Sum`
// term by term in their order (each point's cross product with the next, the last's with
// the first), without the points kept.
struct TTwiceArea {
  double &Sum;
  TPointD First{}, Last{};
  bool Any = false;
  void add(TPointD p) {
    if (Any) Sum += cross(Last, p);
    else First = p, Any = true;
    Last = p;
  }
  void close() {
    if (Any) Sum += cross(Last, First);
  }
};

// Which way a closed chain runs round: +1 counterclockwise (its signed area, from 16
// points along each piece, above 0), else -1.
int turnOf(const std::vector<const TQN_Path *> &pieces) {
  double twiceArea = 0.0;
  TTwiceArea area{twiceArea};
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (const std::optional<TElement> el = copyOf(*pieces[i], 0.0, int(i)))
      for (int k = 0; k < 16; ++k) area.add(el->at(k / 16.0));
  area.close();
  return twiceArea > 0.0 ? 1 : -1;
}

// A line or an arc run the other way.
TElement reversed(const TElement &el) { return el.part(1.0, 0.0); }

// Which way closed paths wind round the area they bound, all taken together: +1
// counterclockwise (their signed area, from 16 points along each element, above 0), else -1.
int turnOfLoops(const std::vector<TWinding::TParts> &loops) {
  double twiceArea = 0.0;
  for (const TWinding::TParts &loop : loops) {
    TTwiceArea area{twiceArea};
    for (const std::vector<TElement> *part : {loop.First, loop.Then})
      for (const TElement &el : *part)
        for (int k = 0; k < 16; ++k) area.add(el.at(k / 16.0));
    area.close();
  }
  return twiceArea > 0.0 ? 1 : -1;
}

// An open chain's raw copy closed by the chain: from the copy's end back along the pieces
// it copies to where it starts (lines from the copy to the chain between), so that the
// path winds once round the band between the chain and its copy, and round nothing beyond
// the region at the distance. Where no piece has a copy, each arc round a convex corner is
// closed by way of the corner. Each loop's elements after the raw copy's (`afterRaw`: the
// one loop goes on from the raw copy), or the loops on their own.
std::vector<std::vector<TElement>> closedByChain(const TChainCopies &c, const std::vector<TElement> &raw,
                                                 bool &afterRaw) {
  afterRaw = false;
  const std::vector<const TQN_Path *> &pieces = c.Pieces;
  if (c.Live.empty()) {
    std::vector<std::vector<TElement>> fans;
    for (const TElement &el : raw) {
      if (fans.empty() || fans.back().front().Source != el.Source) fans.emplace_back();
      fans.back().push_back(el);
    }
    for (std::vector<TElement> &fan : fans) {
      const std::size_t j = std::size_t(fan.front().Source);
      fan.push_back(lineElement(fan.back().end(), cornerOf(*pieces[j], *pieces[j + 1], c.D).At, -1));
    }
    return fans;
  }
  afterRaw = true;
  std::vector<TElement> loop;
  loop.reserve(c.Live.back() + 1 - c.Live.front());
  for (std::size_t j = c.Live.back() + 1; j-- > c.Live.front();)
    if (pieces[j]->isKind(TShapeKind::Bezier)) {
      const TCurve q = curveOf(*pieces[j]);
      loop.push_back(cubicElement({q[3], q[2], q[1], q[0]}, int(j)));
    } else if (const std::optional<TElement> piece = copyOf(*pieces[j], 0.0, int(j))) {
      loop.push_back(reversed(*piece));
    }
  return {loop};
}

// What steps 2 to 4 share: the pieces, whether the chain closes, the distance (unsigned
// and signed, to the side of the copy), the limit of the joins, the chain's distance
// measure, whether the copy is cut where it touches itself (inside a closed chain, between
// parts that meet at a point), and the way the raw copy winds round the region it bounds.
struct TCopyJob {
  const std::vector<const TQN_Path *> &Pieces;
  bool Closed;
  double D, Sd;
  TJoinContext Ctx;
  const TChainDistance &Chain;
  bool CutTouches;
  // The way a closed chain's raw copy winds round the region it bounds: +1
  // counterclockwise, -1 clockwise.
  int Orientation;
  // The tolerance of the chain's coordinates (see toleranceFor).
  double Tolerance;
  // An open chain's copies on the far side (see farSideCopies).
  const std::vector<TElement> &FarSide;
};

// Steps 2 to 4 for the copies `of` the pieces `ofPieces` (none: the copy goes round the
// convex corners). 2. Each corner joined: convex corners by a mitre or a run-on within the
// limit, else round; elsewhere a line straight across, which the cut below leaves out with
// the rest of the copy that comes nearer the chain than the distance. An open chain's copy
// is also guarded where it meets the buffer's far side. The mitres are decided in one
// pass: one whose legs would cut the copy off from itself, or cross the arc another corner
// would be rounded by, is rounded, and the copy joined again. 3. The raw copy cut where it
// crosses itself and the guards (and where asked, where it touches itself). 4. Of the
// stretches between cuts, those that bound the region the raw copy winds round (an open
// chain's closed by the chain), once each, and keep the distance from the chain; of an
// open chain's, a seam of no width with the region on both its sides drawn once where it
// is the copy (see drawSeamsOnce).
std::vector<TStretch> cutAndKeep(const TCopyJob &job, const std::vector<TElement> &of,
                                 const std::vector<std::size_t> &ofPieces, TRawCopy &cut) {
  const TChainCopies chainCopies{job.Pieces, job.Closed, job.D, job.Sd, job.Ctx, of, ofPieces, job.FarSide};
  std::vector<bool> roundCorner(of.size(), false);
  TLaidOut laid = layOut(chainCopies, roundCorner);
  std::optional<TFlatIndex> flats(std::in_place, laid.Raw, laid.Twin, laid.Guards, job.Closed, job.Tolerance);
  if (!laid.Mitres.empty()) roundCorner = TMitreCheck(laid, *flats, job.Chain, job.D, job.Closed).cornersToRound();
  if (std::find(roundCorner.begin(), roundCorner.end(), true) != roundCorner.end()) {
    flats.reset();
    laid = layOut(chainCopies, roundCorner);
    flats.emplace(laid.Raw, laid.Twin, laid.Guards, job.Closed, job.Tolerance);
  }
  cut = cutAtCrossings(laid.Raw, laid.Twin, *flats, laid.GhostFrom, job.Closed, job.CutTouches);
  // The flat pieces (thousands where circles guard many corners) are let go before the
  // keep step's own lists are made, so that the memory the copy takes at most stays less.
  flats.reset();
  // Copies of lines and arcs keep the distance from lines and arcs within the tolerance
  // (the pieces' float points); a curve's copy strays from its exact parallel, and a
  // crossing with it as far.
  const auto atDistance = [&](const TElement &el, TPointD p) {
    return job.Chain.keeps(p, job.D, el.Kind == TKind::Cubic ? kNearer : job.Tolerance, kNearer);
  };
  if (job.Closed) return keptByWinding(cut, TWinding(laid.Raw), job.Orientation, atDistance);
  bool afterRaw = false;
  const std::vector<std::vector<TElement>> tails = closedByChain(chainCopies, laid.Raw, afterRaw);
  const std::vector<TElement> none;
  std::vector<TWinding::TParts> loops;
  for (const std::vector<TElement> &tail : tails) loops.push_back({afterRaw ? &laid.Raw : &none, &tail});
  const int orientation = turnOfLoops(loops);
  std::vector<TStretch> seams;
  std::vector<TStretch> stretches = keptByWinding(cut, TWinding(loops), orientation, atDistance, &seams);
  drawSeamsOnce(cut, stretches, seams);
  return stretches;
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
  const double sd = double(d) * (piece.isKind(TShapeKind::Arc) && piece.SweepAngle() < 0.0f ? -1.0 : 1.0);
  const std::optional<TElement> copy = copyOf(piece, sd, 0);
  if (!copy) return nullptr;
  if (copy->Kind == TKind::Arc) {
    // As drawn from the piece's own ends, each moved along its radius.
    const TPointF c = piece.Center();
    auto s = newOffsetShape(pen);
    s->drawArcPath(c, {piece.Width() + d, piece.Height() + d}, piece.StartPt() + calcUnitVector(c, piece.StartPt()) * d,
                   piece.EndPt() + calcUnitVector(c, piece.EndPt()) * d, piece.SweepAngle());
    return s;
  }
  return shapeOf(*copy, pen);
}

std::optional<std::string> offsetChainRefusal(const std::vector<TQN_Path *> &pieces, float distance,
                                              TPointF directionPoint) {
  const auto finite = [](TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
  const auto within = [](TPointF p) {
    return std::fabs(double(p.X)) <= kOffsetCoordinateLimit && std::fabs(double(p.Y)) <= kOffsetCoordinateLimit;
  };
  if (!std::isfinite(distance)) return "the offset distance is not a finite number";
  if (double(distance) > kOffsetCoordinateLimit) return "the offset distance is too large";
  if (!finite(directionPoint)) return "the direction point is not a finite number";
  for (const TQN_Path *piece : pieces) {
    std::vector<TPointF> points{piece->StartPt(), piece->EndPt()};
    std::vector<float> numbers;
    if (piece->isKind(TShapeKind::Arc)) {
      points.push_back(piece->Center());
      numbers = {piece->Width(), piece->Height(), piece->SweepAngle(), piece->StartAngle()};
    } else if (piece->isKind(TShapeKind::Bezier)) {
      points.push_back(piece->BezierCp1());
      points.push_back(piece->BezierCp2());
    }
    if (!std::all_of(points.begin(), points.end(), finite) ||
        !std::all_of(numbers.begin(), numbers.end(), [](float x) { return std::isfinite(x); }))
      return "shape " + std::to_string(piece->ID()) + " has a coordinate that is not a finite number";
    if (!std::all_of(points.begin(), points.end(), within) ||
        (!numbers.empty() && double(numbers[0]) > kOffsetCoordinateLimit))
      return "shape " + std::to_string(piece->ID()) + " lies beyond the drawing's limits";
  }
  return std::nullopt;
}

std::vector<std::unique_ptr<TQN_Path>> offsetChain(const std::vector<TQN_Path *> &drawn, float distance,
                                                   TPointF directionPoint, bool closed, const TOffsetPen &pen,
                                                   std::vector<int> *sourceLineTypes) {
  if (sourceLineTypes) sourceLineTypes->clear();
  if (drawn.empty() || !(distance > 0.0f) || offsetChainRefusal(drawn, distance, directionPoint)) return {};
  std::vector<std::unique_ptr<TQN_Path>> owned;
  const std::vector<const TQN_Path *> oriented = closeHairGaps(orientPieces(drawn, closed, owned), closed, owned);
  bool copyInside = false;
  const float s = chooseSide(oriented, directionPoint, closed, &copyInside);
  const double d = distance, sd = d * s;
  std::vector<TCurve> curves;
  std::vector<bool> backward;
  const std::vector<const TQN_Path *> pieces = splitCurvesForCopies(oriented, closed, sd, owned, curves, backward);
  const std::size_t n = pieces.size();
  const TJoinContext ctx{d, 10.0 * d};

  // 1. Each piece offset by itself; a piece without a copy drops out.
  std::vector<TElement> copies;
  std::vector<std::size_t> live;
  for (std::size_t i = 0; i < n; ++i)
    if (std::optional<TElement> c = backward[i] ? std::nullopt : copyOf(*pieces[i], sd, int(i), &curves[i])) {
      copies.push_back(*c);
      live.push_back(i);
    }
  if (copies.empty() && (closed || n < 2)) return {};

  // The chain's distance measure, for the mitres' legs and the stretches kept.
  const TChainDistance chain(oriented, closed, d);

  // 2. to 4.
  // A closed chain's raw copy runs the way the chain does, round the region at the distance
  // outside or inside it alike.
  const int orientation = closed ? turnOf(pieces) : 1;
  // How far the chain reaches from the origin, and the tolerance that gives.
  double extent = d;
  for (const TQN_Path *piece : pieces)
    for (const TPointF p : {piece->StartPt(), piece->EndPt()})
      extent = std::max({extent, std::fabs(double(p.X)), std::fabs(double(p.Y))});
  const std::vector<TElement> farSide = closed ? std::vector<TElement>{} : farSideCopies(pieces, curves, sd);
  const TCopyJob job{pieces,      closed, d, sd, ctx, chain, closed && oriented.size() >= 2 && copyInside,
                     orientation, toleranceFor(extent), farSide};
  TRawCopy raw;
  std::vector<TStretch> kept = cutAndKeep(job, copies, live, raw);
  // An open chain none of whose pieces' copies keeps a stretch (each bends tighter than the
  // distance or comes nearer the chain than it): its copy is what goes round its convex
  // corners, as where no piece has a copy.
  if (kept.empty() && !closed && !copies.empty()) kept = cutAndKeep(job, {}, {}, raw);
  if (kept.empty()) return {};

  // 5. The stretches linked end to start, 6. into runs and rings, and their shapes.
  linkStretches(raw, kept);
  return shapesOf(raw, kept, pieces, pen, sourceLineTypes);
}

}  // namespace quillon
