// The offset tool on chains of lines, arcs and Bezier curves, measured against an offset
// worked out here in double precision: each piece offset exactly by itself, neighbours
// meeting where their parallels cross nearest the corner. Every piece of the copy must lie
// on its exact parallel (a line is never turned, an arc keeps its circle), neighbouring
// pieces must meet on the crossing with nothing open between them, and the copy must go
// to the side of the pointer. Where the parallels do not cross, and at corners of a line
// or a curve with a curve, the gap is bridged with lines along the end tangents (a leg
// shorter than the drawing check's joint allowance, 0.2 mm, is the piece beside it run on
// along its tangent instead); an arc and a curve meet on the arc's circle. Curves are held
// to the accuracy of their cubic approximation.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/bezier.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "tools/offset_chain_checks.h"
#include "tools/offset_tool.h"

namespace quillon {
namespace offset_chain_joins_test {

using namespace offset_chain_checks;

// Curves that leave or arrive at a point in a heading, bending gently to the right.
Piece curveLeaving(V start, double h) {
  const V a = start + heading(h) * 10, b = a + heading(h + 40) * 10;
  return curve(start, a, b, b + heading(h + 70) * 10);
}
Piece curveArriving(V end, double h) {
  const V b = end - heading(h) * 10, a = b - heading(h - 40) * 10;
  return curve(a - heading(h - 70) * 10, a, b, end);
}

// ----- the exact offset -----

// Where the lines through a (along da) and b (along db) cross.
std::optional<V> linesCross(V a, V da, V b, V db) {
  const double den = cross(da, db);
  if (std::fabs(den) < 1e-15) return std::nullopt;
  return a + da * (cross(b - a, db) / den);
}

// Where the line through a along the unit d meets the circle (centre c, radius r).
std::vector<V> lineMeetsCircle(V a, V d, V c, double r) {
  const V foot = a + d * dot(c - a, d);
  const double h = dist(foot, c);
  if (h > r) return {};
  const double half = std::sqrt(r * r - h * h);
  return {foot - d * half, foot + d * half};
}

// Where two circles meet.
std::vector<V> circlesMeet(V c1, double r1, V c2, double r2) {
  const double between = dist(c1, c2);
  if (between > r1 + r2 || between < std::fabs(r1 - r2) || between == 0.0) return {};
  // The angle at c1 between the line of centres and a crossing (law of cosines).
  const double cosA = std::clamp((r1 * r1 + between * between - r2 * r2) / (2 * r1 * between), -1.0, 1.0);
  const double base = std::atan2(c2.y - c1.y, c2.x - c1.x), a = std::acos(cosA);
  return {c1 + V{std::cos(base + a), std::sin(base + a)} * r1, c1 + V{std::cos(base - a), std::sin(base - a)} * r1};
}

// The exact parallel of a piece as a fine polyline (curves), for crossings and distances.
std::vector<V> offsetPolyline(const Piece &p, double sd, int n = 4000) {
  std::vector<V> pts;
  for (int i = 0; i <= n; ++i) pts.push_back(p.offsetAt(double(i) / n, sd));
  return pts;
}

// Where the exact parallels of two pieces cross, nearest the corner: a coarse search on
// polylines (a line's parallel stretched far beyond its ends), then Newton's method on the
// two parameters.
std::optional<V> parallelsCross(const Piece &P, const Piece &N, double sd, V corner) {
  const auto range = [](const Piece &p) { return p.kind == Kind::Line ? std::pair(-3.0, 4.0) : std::pair(0.0, 1.0); };
  const auto [a0, a1] = range(P);
  const auto [b0, b1] = range(N);
  constexpr int n = 200;
  std::vector<V> pa, pb;
  for (int i = 0; i <= n; ++i) {
    pa.push_back(P.offsetAt(a0 + (a1 - a0) * i / n, sd));
    pb.push_back(N.offsetAt(b0 + (b1 - b0) * i / n, sd));
  }
  std::optional<std::pair<double, double>> best;
  double bestDist = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const V ra = pa[i + 1] - pa[i], rb = pb[j + 1] - pb[j];
      const double den = cross(ra, rb);
      if (den == 0.0) continue;
      const double f = cross(pb[j] - pa[i], rb) / den, g = cross(pb[j] - pa[i], ra) / den;
      if (f < 0 || f > 1 || g < 0 || g > 1) continue;
      const double at = dist(pa[i] + ra * f, corner);
      if (!best || at < bestDist) {
        best = {a0 + (a1 - a0) * (i + f) / n, b0 + (b1 - b0) * (j + g) / n};
        bestDist = at;
      }
    }
  if (!best) return std::nullopt;
  auto [ta, tb] = *best;
  for (int k = 0; k < 20; ++k) {
    const double h = 1e-7;
    const V f = P.offsetAt(ta, sd) - N.offsetAt(tb, sd);
    const V da = (P.offsetAt(ta + h, sd) - P.offsetAt(ta - h, sd)) * (0.5 / h);
    const V db = (N.offsetAt(tb + h, sd) - N.offsetAt(tb - h, sd)) * (-0.5 / h);
    const double det = cross(da, db);
    ta -= cross(f, db) / det;
    tb -= cross(da, f) / det;
  }
  return P.offsetAt(ta, sd);
}

std::optional<V> nearestTo(const std::vector<V> &points, V corner) {
  std::optional<V> best;
  for (V p : points)
    if (!best || dist(p, corner) < dist(*best, corner)) best = p;
  return best;
}

constexpr double kTolerance = 1e-4;
// Ends nearer than this are one joint to the drawing check: no bridging line is as short.
constexpr double kJointAllowance = 0.2;

// The expected copy: each piece between its two joints, and the bridging lines and
// rounded corners.
struct Expected {
  struct Part {
    Kind kind;
    int piece;  // -1: a bridging line or a rounded corner
    V from, to;
    double tolerance;      // for its ends
    double shapeTolerance = kTolerance;  // for its course between them
    V centre{};            // a rounded corner's: the corner of the chain
  };
  std::vector<Part> parts;
};

// How far a copy may stray: a curve's cubic approximation from its exact parallel, and
// the corner where two approximations cross (found on 40-segment polylines) from the
// crossing of the exact parallels.
struct Tolerances {
  double curve = 0.0, curveCorner = 0.0;
};
Tolerances tolerances(const Chain &chain, double sd) {
  double approximation = 0.0, chord = 0.0;
  for (const Piece &p : chain.pieces) {
    if (p.kind != Kind::Curve) continue;
    const TCubicBezier approx = OffsetBezier({pf(p.p0), pf(p.p1), pf(p.p2), pf(p.p3)}, float(sd));
    const std::vector<V> exact = offsetPolyline(p, sd, 2000);
    for (int i = 0; i <= 200; ++i)
      approximation = std::max(approximation, distanceToPolyline(of(bezierPointAt(approx, i / 200.0)), exact));
    for (int i = 0; i < 40; ++i) {
      const V a = of(bezierPointAt(approx, i / 40.0)), b = of(bezierPointAt(approx, (i + 1) / 40.0));
      chord = std::max(chord, dist(of(bezierPointAt(approx, (i + 0.5) / 40.0)), (a + b) * 0.5));
    }
  }
  // Two curves each off by up to `approximation` cross within twice that of the exact
  // crossing at the corners used here (45 degrees and more).
  return {approximation + kTolerance, 2 * (approximation + chord) + kTolerance};
}

// How far the curve's cubic approximation strays from its exact parallel within 1 mm of
// a point of that parallel: what moves a crossing there off the exact one.
double strayNear(const Piece &p, double sd, V x) {
  const TCubicBezier approx = OffsetBezier({pf(p.p0), pf(p.p1), pf(p.p2), pf(p.p3)}, float(sd));
  const std::vector<V> exact = offsetPolyline(p, sd, 4000);
  double worst = 0.0;
  for (int i = 0; i <= 4000; ++i) {
    const V q = of(bezierPointAt(approx, i / 4000.0));
    if (dist(q, x) <= 1.0) worst = std::max(worst, distanceToPolyline(q, exact));
  }
  return worst;
}

// The exact parallel of the piece between the points `from` and `to` on it, by a fraction
// from 0 to 1: a line's straight, an arc's round its circle the way of its sweep, a
// curve's from the time of the one to that of the other.
std::function<V(double)> exactBetween(const Piece &p, V from, V to, double sd) {
  if (p.kind == Kind::Arc) {
    const double a = angleOf(from - p.c);
    double span = wrap180(angleOf(to - p.c) - a);
    if ((span > 0) != (p.sweep > 0)) span += p.sweep > 0 ? 360 : -360;
    return [p, a, span, sd](double u) { return p.c + heading(a + span * u) * p.offsetRadius(sd); };
  }
  if (p.kind == Kind::Curve) {
    const std::vector<V> exact = offsetPolyline(p, sd, 2000);
    const auto timeOf = [&](V x) {
      std::size_t best = 0;
      for (std::size_t i = 1; i < exact.size(); ++i)
        if (dist(exact[i], x) < dist(exact[best], x)) best = i;
      return double(best) / 2000;
    };
    const double t0 = timeOf(from), t1 = timeOf(to);
    return [p, t0, t1, sd](double u) { return p.offsetAt(t0 + (t1 - t0) * u, sd); };
  }
  return [from, to](double u) { return from + (to - from) * u; };
}

// The exact offset: each piece's exact parallel, neighbours meeting where their lines or
// circles cross nearest the corner (an arc runs on around its circle by at most half the
// corner's turn); where the parallels part and do not meet so, the corner is rounded as
// the chain's buffer is, by an arc of the distance about it. A piece whose parallel
// vanishes (an arc no larger than the distance), comes out cut back past its far end, or
// lies inside the buffer drops out, and its neighbours meet instead; the copy of an open
// chain whose end pieces dropped starts or ends where it leaves their buffer.
Expected expectedOffset(const Chain &chain, double d, double side) {
  const double sd = d * side, limit = 10 * d;
  const Tolerances tols = tolerances(chain, sd);
  const std::size_t n = chain.pieces.size();
  const std::vector<V> polyline = chainPolyline(chain);
  std::vector<std::size_t> live;
  for (std::size_t i = 0; i < n; ++i)
    if (chain.pieces[i].kind != Kind::Arc || chain.pieces[i].offsetRadius(sd) > 0) live.push_back(i);
  for (;;) {
    const std::size_t m = live.size();
    std::vector<V> from(m), to(m);
    std::vector<double> fromTol(m, kTolerance), toTol(m, kTolerance);
    std::vector<std::vector<Expected::Part>> bridges(m);
    for (std::size_t k = 0; k < m; ++k) {
      from[k] = chain.pieces[live[k]].offsetAt(0, sd);
      to[k] = chain.pieces[live[k]].offsetAt(1, sd);
    }
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t l = k + 1 == m ? 0 : k + 1;
      if ((l == 0 && !chain.closed) || m < 2) break;
      const Piece &P = chain.pieces[live[k]], &N = chain.pieces[live[l]];
      const V e = to[k], b = from[l], t1 = P.tangent(1), t2 = N.tangent(0);
      const V corner = live[l] == (live[k] + 1) % n ? P.at(1) : (e + b) * 0.5;
      const bool withCurve = P.kind == Kind::Curve || N.kind == Kind::Curve;
      // Where the parallels cross at a glancing angle, float ends move the crossing further.
      const double tol = withCurve ? tols.curveCorner : std::max(kTolerance, 4e-6 / std::fabs(cross(t1, t2)));
      const auto join = [&](V x) {
        to[k] = from[l] = x;
        toTol[k] = fromTol[l] = tol;
      };
      // Bridging lines along the end tangents to where they cross, else straight across; a
      // leg shorter than the joint allowance is the piece beside it run on to the crossing.
      const auto bridge = [&] {
        const std::optional<V> c = linesCross(e, t1, b, t2);
        if (c && dot(*c - e, t1) >= 0 && dist(*c, e) <= limit && dist(*c, b) <= limit) {
          if (dist(e, *c) >= kJointAllowance) bridges[k].push_back({Kind::Line, -1, e, *c, tol});
          else if (dist(e, *c) > 1e-4) to[k] = *c, toTol[k] = tol;
          if (dist(*c, b) >= kJointAllowance) bridges[k].push_back({Kind::Line, -1, *c, b, tol});
          else if (dist(*c, b) > 1e-4) from[l] = *c, fromTol[l] = tol;
        } else {
          bridges[k].push_back({Kind::Line, -1, e, b, tol});
        }
      };
      if (std::fabs(cross(t1, t2)) < 1e-9) {
        // A tangent corner: the parallels meet where they end; lines that meet across a
        // piece that dropped out, half way between their ends.
        join(P.kind == Kind::Line && N.kind == Kind::Line ? (e + b) * 0.5 : e);
        continue;
      }
      if (withCurve && (P.kind == Kind::Arc || N.kind == Kind::Arc)) {
        // An arc and a curve meet as a line and an arc do: where the arc's circle crosses
        // the curve's exact parallel or the straight run-on of the curve's end tangent,
        // nearest the corner; where they part, the arc runs on by at most half the turn.
        const bool curveFirst = P.kind == Kind::Curve;
        const Piece &arc = curveFirst ? N : P, &cv = curveFirst ? P : N;
        const double radius = arc.offsetRadius(sd);
        struct Meet {
          V x;
          double tol;
          bool onRunOn;
        };
        std::vector<Meet> meets;
        // The crossing moves along the circle by a stray across it over the sine of the
        // angle at which the two cross (the sine is |radial . tangent| there).
        const auto across = [](double stray, double sine) { return stray / sine + std::max(kTolerance, 4e-6 / sine); };
        const auto outside = [&](double t) { return dist(cv.offsetAt(t, sd), arc.c) > radius; };
        for (int i = 0; i < 2000; ++i) {
          double lo = i / 2000.0, hi = (i + 1) / 2000.0;
          const bool outLo = outside(lo);
          if (outLo == outside(hi)) continue;
          for (int h = 0; h < 60; ++h) {
            const double mid = (lo + hi) / 2;
            if (outside(mid) == outLo)
              lo = mid;
            else
              hi = mid;
          }
          const V x = cv.offsetAt(lo, sd);
          // The curve's copy is the parallel only within its approximation.
          meets.push_back({x, across(strayNear(cv, sd, x), std::fabs(dot(unit(x - arc.c), cv.tangent(lo)))), false});
        }
        const V end = curveFirst ? e : b, away = curveFirst ? t1 : t2 * -1.0;
        for (V x : lineMeetsCircle(end, away, arc.c, radius))
          if (dot(x - end, away) > 0) meets.push_back({x, across(0.0, std::fabs(dot(unit(x - arc.c), away))), true});
        const Meet *m = nullptr;
        for (const Meet &c : meets)
          if (!m || dist(c.x, corner) < dist(m->x, corner)) m = &c;
        const bool parting = dot(b - e, t1) > 0;
        bool onCrossing = m && dist(m->x, e) <= limit && dist(m->x, b) <= limit;
        if (onCrossing && parting) {
          const double runOn =
              curveFirst ? wrap180(angleOf(b - arc.c) - angleOf(m->x - arc.c)) : wrap180(angleOf(m->x - arc.c) - angleOf(e - arc.c));
          const double turn = std::atan2(cross(t1, t2), dot(t1, t2)) * 180 / std::numbers::pi;
          onCrossing = std::max(0.0, runOn * (arc.sweep > 0 ? 1 : -1)) <= std::fabs(turn) / 2;
        }
        if (onCrossing) {
          to[k] = from[l] = m->x;
          toTol[k] = fromTol[l] = m->tol;
          if (m->onRunOn && dist(m->x, end) >= kJointAllowance) {
            if (curveFirst) to[k] = e;
            else from[l] = b;
            bridges[k].push_back({Kind::Line, -1, curveFirst ? e : m->x, curveFirst ? m->x : b, m->tol});
          }
          continue;
        }
        if (parting) {
          bridges[k].push_back({Kind::Arc, -1, e, b, tol, kTolerance, corner});
          continue;
        }
      }
      if (withCurve) {
        // A curve's corner is bridged where the tangent lines meet ahead, else both are cut
        // back where the parallels cross.
        if (dot(*linesCross(e, t1, b, t2) - e, t1) >= 0) {
          bridge();
        } else {
          const std::optional<V> x = parallelsCross(P, N, sd, corner);
          if (x)
            join(*x);
          else
            bridge();
        }
        continue;
      }
      std::vector<V> crossings;
      if (P.kind == Kind::Line && N.kind == Kind::Line) {
        if (const auto x = linesCross(e, t1, b, t2)) crossings.push_back(*x);
      } else if (P.kind == Kind::Arc && N.kind == Kind::Arc) {
        crossings = circlesMeet(P.c, P.offsetRadius(sd), N.c, N.offsetRadius(sd));
      } else if (P.kind == Kind::Arc) {
        crossings = lineMeetsCircle(b, t2, P.c, P.offsetRadius(sd));
      } else {
        crossings = lineMeetsCircle(e, t1, N.c, N.offsetRadius(sd));
      }
      const std::optional<V> x = nearestTo(crossings, corner);
      const bool parting = dot(b - e, t1) > 0;
      bool meets = x && dist(*x, e) <= limit && dist(*x, b) <= limit;
      if (meets && parting) {
        // How far each arc would run on around its circle beyond its end.
        double runOn = 0;
        if (P.kind == Kind::Arc) runOn += std::max(0.0, wrap180(angleOf(*x - P.c) - angleOf(e - P.c)) * (P.sweep > 0 ? 1 : -1));
        if (N.kind == Kind::Arc) runOn += std::max(0.0, wrap180(angleOf(b - N.c) - angleOf(*x - N.c)) * (N.sweep > 0 ? 1 : -1));
        const double turn = std::atan2(cross(t1, t2), dot(t1, t2)) * 180 / std::numbers::pi;
        meets = runOn <= std::fabs(turn) / 2;
      }
      if (meets)
        join(*x);
      else if (parting)
        bridges[k].push_back({Kind::Arc, -1, e, b, tol, kTolerance, corner});
      else
        bridges[k].push_back({Kind::Line, -1, e, b, tol});
    }
    // A piece cut back past its far end, or lying inside the buffer, drops out.
    std::optional<std::size_t> drop;
    for (std::size_t k = 0; k < m && !drop; ++k) {
      const Piece &p = chain.pieces[live[k]];
      if (p.kind == Kind::Line && dot(to[k] - from[k], p.tangent(0)) <= 0) drop = k;
      if (p.kind == Kind::Arc) {
        const double trimmedStart = wrap180(angleOf(from[k] - p.c) - angleOf(p.offsetAt(0, sd) - p.c));
        const double trimmedEnd = wrap180(angleOf(to[k] - p.c) - angleOf(p.offsetAt(1, sd) - p.c));
        if (std::fabs(p.sweep + trimmedEnd - trimmedStart) < 1e-6 ||
            (p.sweep + trimmedEnd - trimmedStart > 0) != (p.sweep > 0))
          drop = k;
      }
    }
    // A piece whose exact parallel between its joints lies inside the buffer all along
    // (16 points, its ends left aside but for the ends of an open chain) drops out.
    for (std::size_t k = 0; k < m && !drop; ++k) {
      const std::function<V(double)> along = exactBetween(chain.pieces[live[k]], from[k], to[k], sd);
      bool inside = true;
      for (int i = 0; i < 16 && inside; ++i) inside = distanceToPolyline(along((i + 0.5) / 16), polyline) < d * (1 - 1e-3);
      // An end of an open chain's copy joins nothing: there it is measured too.
      if (inside && !chain.closed && k == 0) inside = distanceToPolyline(along(0), polyline) < d * (1 - 1e-3);
      if (inside && !chain.closed && k + 1 == m) inside = distanceToPolyline(along(1), polyline) < d * (1 - 1e-3);
      if (inside) drop = k;
    }
    if (drop) {
      live.erase(live.begin() + std::ptrdiff_t(*drop));
      continue;
    }
    // An open chain whose end pieces dropped out: the copy next to them starts (ends)
    // where it leaves their buffer, found in 64 steps and narrowed by halving.
    if (!chain.closed && m > 0) {
      const auto trim = [&](std::size_t k, bool atStart) {
        const std::function<V(double)> along = exactBetween(chain.pieces[live[k]], from[k], to[k], sd);
        const auto away = [&](double u) { return distanceToPolyline(along(atStart ? u : 1 - u), polyline); };
        const double inside = d - 1e-4;
        if (away(0) >= inside) return;
        int i = 1;
        while (i <= 64 && away(i / 64.0) < inside) ++i;
        if (i > 64) return;
        double lo = (i - 1) / 64.0, hi = i / 64.0;
        for (int j = 0; j < 50; ++j) (away((lo + hi) / 2) < inside ? lo : hi) = (lo + hi) / 2;
        (atStart ? from[k] : to[k]) = along(atStart ? hi : 1 - hi);
        (atStart ? fromTol[k] : toTol[k]) = 1e-3;
      };
      if (live.front() != 0) trim(0, true);
      if (live.back() + 1 != n) trim(m - 1, false);
    }
    Expected out;
    for (std::size_t k = 0; k < m; ++k) {
      const Piece &p = chain.pieces[live[k]];
      out.parts.push_back({p.kind, int(live[k]), from[k], to[k], std::max(fromTol[k], toTol[k]),
                           p.kind == Kind::Curve ? tols.curve : kTolerance});
      for (const Expected::Part &b : bridges[k]) out.parts.push_back(b);
    }
    return out;
  }
}

// ----- the chains -----

const V kCorner{60, 50};
const Piece kLineIn = line(kCorner - V{30, 0}, kCorner);

std::vector<Chain> lineLineChains() {
  std::vector<Chain> out;
  for (double turn : {30.0, 90.0, 150.0})
    out.push_back({"line-line " + std::to_string(int(turn)), {kLineIn, line(kCorner, kCorner + heading(turn) * 25)}});
  return out;
}

std::vector<Chain> lineArcChains() {
  std::vector<Chain> out;
  for (double turn : {0.0, 45.0, 90.0, 135.0})
    for (double sweep : {60.0, -60.0})
      out.push_back({"line-arc " + std::to_string(int(turn)) + (sweep > 0 ? " sweep+" : " sweep-"),
                     {kLineIn, arcLeaving(kCorner, turn, 20, sweep)}});
  return out;
}

std::vector<Chain> arcArcChains() {
  std::vector<Chain> out;
  for (double turn : {0.0, 90.0})
    for (double first : {60.0, -60.0})
      for (double second : {60.0, -60.0})
        out.push_back({"arc-arc " + std::to_string(int(turn)) + (first > 0 ? " +" : " -") + (second > 0 ? "+" : "-"),
                       {arcArriving(kCorner, 0, 20, first), arcLeaving(kCorner, turn, 12, second)}});
  return out;
}

std::vector<Chain> curveChains() {
  return {{"line-curve tangent", {kLineIn, curveLeaving(kCorner, 0)}},
          {"line-curve 60", {kLineIn, curveLeaving(kCorner, 60)}},
          {"curve-curve 90", {curveArriving(kCorner, 0), curveLeaving(kCorner, 90)}}};
}

std::vector<Chain> closedChains() {
  const double lensStart = std::atan2(-15.0, -20.0) * 180 / std::numbers::pi;
  const double lensSweep = 2 * std::atan2(20.0, 15.0) * 180 / std::numbers::pi;
  // A 60 x 40 rectangle with corners rounded to 8 mm, its lines and arcs meeting tangent.
  Chain rounded{"rounded rectangle", {}, true};
  const V centres[] = {{57, 13}, {57, 37}, {13, 37}, {13, 13}};
  const V lineStarts[] = {{13, 5}, {65, 13}, {57, 45}, {5, 37}};
  const V lineEnds[] = {{57, 5}, {65, 37}, {13, 45}, {5, 13}};
  for (int k = 0; k < 4; ++k) {
    rounded.pieces.push_back(line(lineStarts[k], lineEnds[k]));
    rounded.pieces.push_back(arcAbout(centres[k], 8, -90 + 90 * k, 90));
  }
  return {{"closed line and arc above", {line({20, 60}, {50, 60}), arcAbout({35, 60}, 15, 0, -180)}, true},
          {"closed line and arc below", {line({20, 60}, {50, 60}), arcAbout({35, 60}, 15, 0, 180)}, true},
          {"closed lens",
           {arcAbout({40, 65}, 25, lensStart, lensSweep), arcAbout({40, 35}, 25, lensStart + 180, lensSweep)},
           true},
          rounded,
          {"closed line, curve and line",
           {line({20, 80}, {60, 80}), curve({60, 80}, {60, 65}, {50, 50}, {35, 45}), line({35, 45}, {20, 80})},
           true}};
}

// Pieces shorter than the chain sorter's tolerance, drawn against the chain in the mixed
// and reversed drawings: a 359 degree arc closed by its 0.17 mm chord, and a 0.05 mm arc
// of 1 mm between two lines it is tangent to.
std::vector<Chain> shortPieceChains() {
  const Piece ring = arcAbout({50, 50}, 10, 90.5, 359);
  const Piece in = line({20, 40}, {40, 40});
  const Piece bend = arcLeaving({40, 40}, 0, 1, 0.05 * 180 / std::numbers::pi);
  return {{"359 degree arc and its chord", {ring, line(ring.at(1), ring.at(0))}, true},
          {"line, 0.05 mm arc, line", {in, bend, line(bend.at(1), bend.at(1) + bend.tangent(1) * 20)}}};
}

// Rectangles with small rounded corners that run the other way round, so that the
// first piece is an arc whose inner copy vanishes; pieces in inches (x.125, x.375 in).
std::vector<Chain> smallCornerChains() {
  std::vector<Chain> out;
  for (double r : {2.0, 5.0}) {
    Chain c{"rectangle with corners of " + std::to_string(int(r)) + " mm, first an arc", {}, true};
    const double w = 3.125 * 25.4, h = 2.375 * 25.4;
    const V corners[] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    const V toNext[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (int k = 0; k < 4; ++k) {
      const V a = corners[k], along = toNext[k], back = toNext[(k + 3) % 4];
      c.pieces.push_back(arcAbout(a - back * r + along * r, r, angleOf(along * -1.0), -90));
      c.pieces.push_back(line(a + along * r, corners[(k + 1) % 4] - along * r));
    }
    out.push_back(c);
  }
  return out;
}

// A line and an arc of r over 40 degrees, either way round, alone and followed by a line:
// the corner cuts the arc's inner copy away (6 mm at 4, 5 and 6 mm), or, at a 60 degree
// turn and a distance of r / 2, the line's copy runs through the centre of the arc's and
// the arc runs on around its circle by exactly half the turn.
std::vector<Chain> swallowedArcChains(double r) {
  std::vector<Chain> out;
  for (double turn : {60.0, 120.0})
    for (double sweep : {40.0, -40.0}) {
      const Piece arc = arcLeaving(kCorner, turn, r, sweep);
      std::ostringstream name;
      name << "line-arc r " << r << " " << int(turn) << (sweep > 0 ? " sweep+" : " sweep-");
      out.push_back({name.str(), {kLineIn, arc}});
      out.push_back({name.str() + " then line", {kLineIn, arc, line(arc.at(1), arc.at(1) + arc.tangent(1) * 25)}});
    }
  return out;
}

// Closed outlines thinner than twice some of the distances: a 95 x 40 piece with a thumb
// cut of 3 mm, 2 mm deep, in its top edge; a slot 5 mm wide with round ends; a strap 8 mm
// wide with a pointed tip.
std::vector<Chain> thinOutlineChains() {
  const double half = std::sqrt(9.0 - 1.0);
  const V centre{47.5, -1};
  const double a0 = angleOf(V{-half, 1}), a1 = angleOf(V{half, 1});
  Chain thumb{"thumb cut",
              {line({0, 0}, {47.5 - half, 0}), arcAbout(centre, 3, a0, a1 - a0), line({47.5 + half, 0}, {95, 0}),
               line({95, 0}, {95, 40}), line({95, 40}, {0, 40}), line({0, 40}, {0, 0})},
              true};
  Chain slot{"slot",
             {line({10, 10}, {40, 10}), arcAbout({40, 12.5}, 2.5, -90, 180), line({40, 15}, {10, 15}),
              arcAbout({10, 12.5}, 2.5, 90, 180)},
             true};
  Chain strap{"strap tip",
              {line({0, 0}, {40, 0}), line({40, 0}, {48, 4}), line({48, 4}, {40, 8}), line({40, 8}, {0, 8}),
               line({0, 8}, {0, 0})},
              true};
  return {thumb, slot, strap};
}

// An arc of 20 mm over 60 degrees, either way round, and a curve meeting at 45 degrees,
// both ways along the chain.
std::vector<Chain> arcCurveChains() {
  std::vector<Chain> out;
  for (double turn : {45.0, 135.0})
    for (double sweep : {60.0, -60.0}) {
      const std::string name = std::to_string(int(turn)) + (sweep > 0 ? " sweep+" : " sweep-");
      out.push_back({"arc-curve " + name, {arcArriving(kCorner, 0, 20, sweep), curveLeaving(kCorner, turn)}});
      out.push_back({"curve-arc " + name, {curveArriving(kCorner, 0), arcLeaving(kCorner, turn, 20, sweep)}});
    }
  return out;
}

// A flap: a straight edge, a corner rounded to 5/8 in and a curve back across, in
// inches; the curve meets the arc at about 14 degrees.
Chain flapChain() {
  const double r = 0.625 * 25.4;
  const V c{70, 60 - r};
  return {"closed flap",
          {line({10, 60}, {70, 60}), arcAbout(c, r, 90, -90),
           curve(c + V{r, 0}, c + V{r - 5, -20}, {20, 20}, {10, 60})},
          true};
}

// ----- the tool -----

bool exactOffsetExists(const Chain &chain, double side, double d);
bool curveCrossesTheChain(const Chain &chain);
std::vector<Chain> curvedOutlineChains();
Chain zigzagChain();
extern const std::vector<double> kCurveDistances;

// Whether an arc of the chain has no parallel at the signed distance (its radius would
// not stay above 0).
bool anArcHasNoCopy(const Chain &chain, double sd) {
  return std::any_of(chain.pieces.begin(), chain.pieces.end(),
                     [&](const Piece &p) { return p.kind == Kind::Arc && p.offsetRadius(sd) <= 0.0; });
}

// Whether a piece's part of the model's copy comes nearer the chain than the distance
// (by more than 0.01 mm) at any of 50 points along it.
bool modelComesNearer(const Chain &chain, const Expected &expected, double sd) {
  const std::vector<V> polyline = chainPolyline(chain);
  for (const Expected::Part &part : expected.parts) {
    if (part.piece < 0) continue;
    const auto at = exactBetween(chain.pieces[std::size_t(part.piece)], part.from, part.to, sd);
    for (int i = 1; i < 50; ++i)
      if (distanceToPolyline(at(i / 50.0), polyline) < std::fabs(sd) - 0.01) return true;
  }
  return false;
}


std::string caseName(const Chain &chain, Drawn drawn, double d, double side, std::size_t clicked);
class OffsetChainJoinsTest : public OffsetChainEditorTest {
 protected:
  // The copy against the exact offset; a failure names the case and how far off it is.
  void expectExactOffset(const Chain &chain, const Expected &expected, Drawn drawn, std::size_t clicked, double side,
                         double d, const std::vector<TQN_Path *> &made) {
    std::ostringstream label;
    label << chain.name << ", drawn " << drawnName(drawn) << ", d = " << d << ", pointer "
          << (side > 0 ? "left" : "right") << " of piece " << clicked;
    SCOPED_TRACE(label.str());
    const double sd = d * side;
    // A curve's copy may be several cubics, one after another on one tangent: each such run
    // stands for one copy, from the start of its first cubic to the end of its last.
    std::vector<std::vector<TQN_Path *>> runs;
    for (TQN_Path *c : made) {
      if (!runs.empty() && c->isKind(TShapeKind::Bezier) && runs.back().back()->isKind(TShapeKind::Bezier)) {
        const TQN_Path &last = *runs.back().back();
        const V t1 = unit(of(last.EndPt()) - of(last.BezierCp2())), t2 = unit(of(c->BezierCp1()) - of(c->StartPt()));
        if (dist(of(last.EndPt()), of(c->StartPt())) <= 1e-3 && dist(t1, t2) <= 1e-3) {
          runs.back().push_back(c);
          continue;
        }
      }
      runs.push_back({c});
    }
    std::vector<TQN_Path *> copies, lasts;
    for (const auto &run : runs) {
      copies.push_back(run.front());
      lasts.push_back(run.back());
    }
    ASSERT_EQ(copies.size(), expected.parts.size());

    // Nothing open between neighbours: the copies follow each other end to start, as
    // drawn (an arc is drawn on its circle from its start through its sweep).
    const auto drawnEnd = [](const TQN_Path &s, bool atEnd) {
      if (!s.isKind(TShapeKind::Arc)) return of(atEnd ? s.EndPt() : s.StartPt());
      const V c = of(s.Center()), start = of(s.StartPt());
      const double a = std::atan2(start.y - c.y, start.x - c.x) * 180 / std::numbers::pi;
      return c + heading(a + (atEnd ? s.SweepAngle() : 0.0)) * s.Width();
    };
    double gapTol = kTolerance;
    for (const Expected::Part &part : expected.parts) gapTol = std::max(gapTol, part.tolerance);
    for (std::size_t k = 0; k + 1 < copies.size() + (chain.closed ? 1 : 0); ++k) {
      const double gap = dist(drawnEnd(*lasts[k], true), drawnEnd(*copies[(k + 1) % copies.size()], false));
      EXPECT_LE(gap, gapTol) << "gap after copy " << k;
    }

    std::vector<bool> used(copies.size(), false);
    for (const Expected::Part &part : expected.parts) {
      // The copy of this kind whose two ends lie nearest the expected ones (either way round).
      const TShapeKind kind = part.kind == Kind::Line ? TShapeKind::Line
                              : part.kind == Kind::Arc ? TShapeKind::Arc
                                                       : TShapeKind::Bezier;
      int best = -1;
      double bestOff = 0.0;
      for (std::size_t k = 0; k < copies.size(); ++k) {
        if (used[k] || !copies[k]->isKind(kind)) continue;
        const V s = of(copies[k]->StartPt()), e = of(lasts[k]->EndPt());
        double off = std::min(std::max(dist(s, part.from), dist(e, part.to)),
                              std::max(dist(s, part.to), dist(e, part.from)));
        // Two arcs may share both ends (a lens): the centre tells them apart.
        if (kind == TShapeKind::Arc)
          off += dist(of(copies[k]->Center()), part.piece < 0 ? part.centre : chain.pieces[std::size_t(part.piece)].c);
        if (best < 0 || off < bestOff) {
          best = int(k);
          bestOff = off;
        }
      }
      const std::string what = part.piece >= 0            ? "piece " + std::to_string(part.piece)
                               : part.kind == Kind::Arc ? std::string("rounded corner")
                                                        : std::string("bridging line");
      ASSERT_GE(best, 0) << "no copy for " << what;
      used[std::size_t(best)] = true;
      EXPECT_LE(bestOff, part.tolerance) << what << ": its ends are off the joints by " << bestOff;
      if (part.piece < 0) {
        if (part.kind == Kind::Arc) {
          // Rounded as the buffer is: the distance about the corner, the short way round.
          const TQN_Path &copy = *copies[std::size_t(best)];
          EXPECT_NEAR(copy.Width(), d, kTolerance) << what << " radius";
          EXPECT_LT(std::fabs(copy.SweepAngle()), 180.0f) << what;
        }
        continue;
      }
      const TQN_Path &copy = *copies[std::size_t(best)];
      const Piece &piece = chain.pieces[std::size_t(part.piece)];
      if (part.kind == Kind::Line) {
        // Both ends on the exact parallel: the line is not turned.
        const V a = piece.offsetAt(0, sd), dir = piece.tangent(0);
        for (V end : {of(copy.StartPt()), of(copy.EndPt())})
          EXPECT_LE(std::fabs(cross(end - a, dir)), kTolerance) << what << " leaves its parallel";
      } else if (part.kind == Kind::Arc) {
        const double radius = piece.offsetRadius(sd);
        EXPECT_LE(dist(of(copy.Center()), piece.c), kTolerance) << what;
        EXPECT_LE(std::fabs(copy.Width() - radius), kTolerance) << what << " radius";
        for (V end : {of(copy.StartPt()), of(copy.EndPt())})
          EXPECT_LE(std::fabs(dist(end, piece.c) - radius), kTolerance) << what << ": an end off its circle";
        // It runs round the way of its piece, between the two joints.
        const double from = std::atan2(part.from.y - piece.c.y, part.from.x - piece.c.x) * 180 / std::numbers::pi;
        const double to = std::atan2(part.to.y - piece.c.y, part.to.x - piece.c.x) * 180 / std::numbers::pi;
        double span = (piece.sweep > 0 ? to - from : from - to);
        while (span < std::fabs(piece.sweep) - 180) span += 360;
        while (span > std::fabs(piece.sweep) + 180) span -= 360;
        EXPECT_NEAR(std::fabs(copy.SweepAngle()), span, std::max(1e-3, 2 * part.tolerance / radius * 180 / std::numbers::pi))
            << what << " sweep";
        const double mid = from + (piece.sweep > 0 ? span : -span) / 2;
        const double copyMid =
            std::atan2(double(copy.StartPt().Y) - copy.Center().Y, double(copy.StartPt().X) - copy.Center().X) * 180 /
                std::numbers::pi +
            copy.SweepAngle() / 2;
        // Its middle lies half way between its joints: next to a curve, as far off as they
        // may be by the curve's approximation.
        const std::size_t n = chain.pieces.size(), at = std::size_t(part.piece);
        const bool besideCurve =
            chain.pieces[(at + 1) % n].kind == Kind::Curve || chain.pieces[(at + n - 1) % n].kind == Kind::Curve;
        EXPECT_LE(dist(piece.c + heading(copyMid) * radius, piece.c + heading(mid) * radius),
                  besideCurve ? std::max(kTolerance, part.tolerance) : kTolerance)
            << what << " runs the other way round";
      } else {
        // A curve run on to a joint beyond its parallel's end runs along its end tangent.
        std::vector<V> exact = offsetPolyline(piece, sd, 2000);
        if (dist(part.from, exact.front()) > part.tolerance) exact.insert(exact.begin(), part.from);
        if (dist(part.to, exact.back()) > part.tolerance) exact.push_back(part.to);
        double worst = 0.0;
        for (const TQN_Path *member : runs[std::size_t(best)]) {
          const TCubicBezier c{member->StartPt(), member->BezierCp1(), member->BezierCp2(), member->EndPt()};
          for (int i = 0; i <= 40; ++i)
            worst = std::max(worst, distanceToPolyline(of(bezierPointAt(c, i / 40.0)), exact));
        }
        EXPECT_LE(worst, part.shapeTolerance) << what << " strays from its parallel";
      }
    }
    if (chain.closed && !made.empty()) expectOnTheBuffersBoundary(chain, clicked, side, d, made);
  }

  // A closed chain's copy against GEOS's buffer of the densified chain: no point of it
  // closer to the chain than the distance (no loop into the buffer, no crossing lines),
  // rings that do not cross themselves: outside the chain one ring around it; inside one
  // ring in each part of the buffer's inner edge (a waist narrower than twice the distance
  // parts it), each inside the chain. The copies follow each other round each ring.
  // `slack`: how much nearer a point may come (below 0: the curves' cubic approximation).
  void expectOnTheBuffersBoundary(const Chain &chain, std::size_t clicked, double side, double d,
                                  const std::vector<TQN_Path *> &copies, double slack = -1.0) {
    GeosCheck geos;
    const std::vector<V> densified = chainPolyline(chain);
    GEOSGeometry *chainLine = geos.lineString(densified);
    std::vector<std::vector<V>> rings = copyRings(copies);
    GEOSGeometry *chainArea = geos.polygon(densified);
    const bool pointerInside = geos.contains(chainArea, geos.point(pointerBeside(chain, clicked, side)));
    if (pointerInside) {
      // A ring closing less than 0.01 mm² is left out as a sliver; GEOS's parts near that
      // size may come or go with its approximation of the chain.
      const GEOSGeometry *inner = geos.buffer(chainArea, -d);
      EXPECT_GE(int(rings.size()), geos.partsOfAtLeast(inner, 0.05)) << "fewer rings than the buffer's parts";
      EXPECT_LE(int(rings.size()), geos.partsOfAtLeast(inner, 0.001)) << "more rings than the buffer's parts";
    } else {
      EXPECT_EQ(rings.size(), 1u) << "rings around the chain";
    }
    // The rings enclose the buffer's area, give or take the corners the copy mitres where
    // the buffer is round (a 20 degree notch's mitre inside takes some 5 d² off it): a ring
    // that encloses less than half of it lost the copy.
    double enclosed = 0.0;
    for (const std::vector<V> &ring : rings) {
      double twice = 0.0;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const V a = ring[i], b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
      }
      enclosed += std::fabs(twice) / 2.0;
    }
    const double buffered = geos.area(geos.buffer(chainArea, pointerInside ? -d : d));
    EXPECT_GE(enclosed, 0.5 * buffered) << "the rings do not enclose the buffer's area";
    // Lines and arcs within 0.01 mm, curves within their approximation.
    if (slack < 0.0) slack = std::max(0.01, tolerances(chain, d * side).curve);
    for (std::vector<V> &ring : rings) {
      EXPECT_LE(dist(ring.back(), ring.front()), 0.002) << "the copy does not close";
      if (ring.size() > 1 && dist(ring.back(), ring.front()) <= 1e-3) ring.pop_back();
      std::vector<V> closedRing = ring;
      closedRing.push_back(ring.front());
      GEOSGeometry *ringLine = geos.lineString(closedRing);
      // Measured as the distance between the lines: GEOS's buffer first simplifies the line
      // it buffers by a hundredth of its width, and where the chain bends tight its edge
      // may lie that much nearer the copy than the distance.
      EXPECT_GE(geos.distanceBetween(ringLine, chainLine), d - slack)
          << "the copy comes closer to the chain than the distance";
      if (!geos.simple(ringLine)) {
        ADD_FAILURE() << "the copy crosses itself";
        return;
      }
      GEOSGeometry *ringArea = geos.polygon(ring);
      if (pointerInside)
        EXPECT_TRUE(geos.contains(chainArea, ringArea)) << "the copy is not inside the chain";
      else
        EXPECT_TRUE(geos.contains(ringArea, chainArea)) << "the copy is not around the chain";
    }
  }

  // Not empty; every point at the distance where its nearest point of the chain lies inside
  // a piece, never nearer elsewhere, on the pointer's side.
  void expectOnTheExactOffset(const Chain &chain, Drawn drawn, std::size_t clicked, double side, double d,
                              const std::vector<TQN_Path *> &copies);

  // Each curved outline and the zigzag (only the closed outlines with `closedOnly`) offset
  // from piece 0 at each distance to either side, drawn either way; `check` sees the
  // copies, never empty.
  template <typename Check>
  void forEachCurvedOffset(bool closedOnly, Check check) {
    std::vector<Chain> chains = curvedOutlineChains();
    chains.push_back(zigzagChain());
    for (const Chain &chain : chains) {
      if (closedOnly && !chain.closed) continue;
      for (double d : kCurveDistances)
        for (double side : {1.0, -1.0})
          for (Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
            SCOPED_TRACE(caseName(chain, drawn, d, side, 0));
            const std::vector<TQN_Path *> copies = offsetAsUser(chain, drawn, 0, side, d);
            ASSERT_FALSE(copies.empty());
            check(chain, d, side, copies);
          }
    }
  }

  void expectACopyOnThePointersSide(const Chain &chain, Drawn drawn, std::size_t clicked, double side, double d,
                                    const std::vector<TQN_Path *> &copies);

  void runTable(const std::vector<Chain> &chains, const std::vector<double> &distances = {1.0, 3.0, 5.0}) {
    for (const Chain &chain : chains)
      for (double d : distances)
        for (double side : {1.0, -1.0}) {
          const Expected expected = expectedOffset(chain, d, side);
          for (Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed})
            for (std::size_t clicked : {std::size_t(0), chain.pieces.size() - 1}) {
              const std::vector<TQN_Path *> copies = offsetAsUser(chain, drawn, clicked, side, d);
              if (expected.parts.empty() && exactOffsetExists(chain, side, d))
                // Where the model above drops every piece of a closed chain that has an
                // offset, the copy is held to the exact offset's invariants instead.
                expectOnTheExactOffset(chain, drawn, clicked, side, d, copies);
              else if (anArcHasNoCopy(chain, d * side) && exactOffsetExists(chain, side, d))
                // An arc that bends tighter than the distance has no copy: the copy goes
                // round its corners as the exact offset does, and is held to its invariants.
                expectOnTheExactOffset(chain, drawn, clicked, side, d, copies);
              else if (curveCrossesTheChain(chain))
                // A curve that the chain's arc turns back across (an arc-curve corner of 135
                // degrees): the copies run through the chain's own crossing, where no model of
                // joins describes the offset. The copy must be there, on the pointer's side.
                expectACopyOnThePointersSide(chain, drawn, clicked, side, d, copies);
              else if (modelComesNearer(chain, expected, d * side))
                // Where the model's copies of the pieces run on past each other, into the
                // buffer of the chain (two curves at a tight corner cross again further on),
                // the copy is held to the exact offset's invariants too.
                expectOnTheExactOffset(chain, drawn, clicked, side, d, copies);
              else
                expectExactOffset(chain, expected, drawn, clicked, side, d, copies);
            }
        }
  }
};

TEST_F(OffsetChainJoinsTest, LinesMeetWhereTheirParallelsCross) { runTable(lineLineChains()); }

TEST_F(OffsetChainJoinsTest, LineAndArcMeetOnTheCrossingOfLineAndCircle) { runTable(lineArcChains()); }

TEST_F(OffsetChainJoinsTest, ArcsMeetWhereTheirCirclesCross) { runTable(arcArcChains()); }

TEST_F(OffsetChainJoinsTest, CurveCornersAreBridgedOrCutBack) { runTable(curveChains()); }

TEST_F(OffsetChainJoinsTest, ClosedChainsGoInsideOrOutsideAsThePointer) { runTable(closedChains()); }

// Small closed outlines offset outside by more than half their height: a copy of one
// piece toward the inside would land beyond the far side, so the side is taken from the
// way the outline turns. The copy goes round the outline (its corners mitred), nowhere
// nearer than the distance.
TEST_F(OffsetChainJoinsTest, SmallOutlinesOffsetOutsideByMoreThanTheirSize) {
  const Chain chains[] = {
      chainFromDescription("oval", "B(47.625,61.9125 47.625,62.77228537 46.16957075,63.5 44.45,63.5) "
                                   "B(44.45,63.5 42.73042925,63.5 41.275,62.77228537 41.275,61.9125) "
                                   "B(41.275,61.9125 41.275,61.05271463 42.73042925,60.325 44.45,60.325) "
                                   "B(44.45,60.325 46.16957075,60.325 47.625,61.05271463 47.625,61.9125)",
                           true),
      chainFromDescription("heart", "B(96.75428213,19.83618809 96.75428213,17.88703766 99.17286111,19.22412539 "
                                    "96.78340401,22.98860463) B(96.78340401,22.98860463 94.54816164,19.22412539 "
                                    "96.75428213,17.73815634 96.75428213,19.83618809)",
                           true),
      chainFromDescription("small box", "L(10,10 14,10) L(14,10 14,12) L(14,12 10,12) L(10,12 10,10)", true)};
  for (const Chain &chain : chains)
    for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed})
      for (const double d : {2.0, 3.175, 6.35}) {
        V lo{1e9, 1e9}, hi{-1e9, -1e9};
        for (const V p : chainPolyline(chain)) {
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        SCOPED_TRACE(chain.name + ", drawn " + drawnName(drawn) + ", d = " + std::to_string(d));
        const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, drawn, {hi.x + 0.5, hi.y + 0.5}, d);
        ASSERT_FALSE(copies.empty());
        V clo{1e9, 1e9}, chi{-1e9, -1e9};
        for (const TQN_Path *copy : copies) {
          std::vector<V> pts;
          appendCopyPoints(*copy, pts);
          for (const V p : pts) {
            EXPECT_GE(nearestOnChain(chain, p).distance, d - 0.01);
            clo = {std::min(clo.x, p.x), std::min(clo.y, p.y)};
            chi = {std::max(chi.x, p.x), std::max(chi.y, p.y)};
          }
        }
        EXPECT_LE(clo.x, lo.x - d + 0.01);
        EXPECT_LE(clo.y, lo.y - d + 0.01);
        EXPECT_GE(chi.x, hi.x + d - 0.01);
        EXPECT_GE(chi.y, hi.y + d - 0.01);
      }
}

TEST_F(OffsetChainJoinsTest, ShortPiecesDrawnAgainstTheChainRunWithIt) { runTable(shortPieceChains()); }

TEST_F(OffsetChainJoinsTest, ClosedChainStartingWithAVanishingArcTakesThePointersSide) {
  runTable(smallCornerChains(), {1.0, 3.0, 5.0, 6.0});
}

TEST_F(OffsetChainJoinsTest, AnArcTheCornerCutsAwayDropsOut) {
  runTable(swallowedArcChains(6), {1.0, 2.0, 3.0, 4.0, 5.0, 6.0});
  // 3/8 in and 3/16 in.
  runTable(swallowedArcChains(9.525), {4.7625});
}

TEST_F(OffsetChainJoinsTest, ThinOutlinesHaveNoSpikesOrLoops) { runTable(thinOutlineChains(), {1.0, 1.9, 2.0, 3.0, 5.0}); }

TEST_F(OffsetChainJoinsTest, ArcAndCurveMeetOnTheCrossing) {
  runTable(arcCurveChains());
  runTable({flapChain()});
}

// Where copies overlap at a corner with a curve they are cut back to where they cross:
// both end on the one point, whatever the sag of the chords the crossing is first found
// on. A flap's straight edge and its curve meet at right angles; open corners of a line
// or a curve with a curve.
TEST_F(OffsetChainJoinsTest, CopiesCutBackAtACurveEndOnOnePoint) {
  std::vector<Chain> chains = curveChains();
  chains.push_back({"flap edge and curve", {line({10, 60}, {100, 60}), curve({100, 60}, {100, 5}, {10, 5}, {10, 60})}, true});
  for (const Chain &chain : chains)
    for (double d : {1.0, 3.0, 5.0})
      for (double side : {1.0, -1.0})
        for (Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
          SCOPED_TRACE(chain.name + ", drawn " + drawnName(drawn) + ", d = " + std::to_string(d) +
                       (side > 0 ? ", left" : ", right"));
          const std::vector<TQN_Path *> copies = offsetAsUser(chain, drawn, 0, side, d);
          ASSERT_FALSE(copies.empty());
          for (std::size_t k = 0; k + 1 < copies.size() + (chain.closed ? 1 : 0); ++k) {
            const TQN_Path &a = *copies[k], &b = *copies[(k + 1) % copies.size()];
            if (a.isKind(TShapeKind::Arc) || b.isKind(TShapeKind::Arc)) continue;  // rounded corners
            EXPECT_LE(dist(of(a.EndPt()), of(b.StartPt())), 1e-3) << "after copy " << k;
          }
        }
}


// A 95 x 40 piece with a thumb cut in its top edge: a circle of 20 mm about the edge's
// middle, its lower half kept and the edge cut away between. The two edge parts and the
// half circle offset by 3 mm: toward the pointer in the cut, the lines 3 mm above the
// edge, the arc of 7 mm, each line running on to where it meets that arc; toward the
// pointer in the piece below the cut, the lines 3 mm below, the arc of 13 mm.
TEST_F(OffsetChainJoinsTest, ThumbCutOffsetMeetsOnTheCrossings) {
  struct Case {
    const char *where;
    TPointF pointer;
    double lineY, radius;
  };
  const Case cases[] = {{"in the cut", {47.5f, 5.0f}, -3.0, 7.0}, {"in the piece", {47.5f, 20.0f}, 3.0, 13.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.where);
    editor.doc().clear();
    addLine({95, 0}, {95, 40});
    addLine({95, 40}, {0, 40});
    addLine({0, 40}, {0, 0});
    TQN_Path *left = addLine({0, 0}, {37.5f, 0});
    TQN_Path *right = addLine({57.5f, 0}, {95, 0});
    TQN_Path *cut = addArc({47.5f, 0}, 10, 180, -180);
    for (TQN_Path *s : {left, right, cut}) s->SetSelected(true);
    editor.panel().nbOffsetDist1 = 3.0f;
    editor.pointer().FLastMousePos = realToVirtual(editor.view(), c.pointer);
    const int before = doc().Count();
    ASSERT_EQ(runOffsetTool(editor), 3);

    // Where the parallel of the edge meets the circle of the arc's copy.
    const double reach = std::sqrt(c.radius * c.radius - c.lineY * c.lineY);
    const V leftCrossing{47.5 - reach, c.lineY}, rightCrossing{47.5 + reach, c.lineY};
    int lines = 0, arcs = 0;
    for (int i = before; i < doc().Count(); ++i) {
      const TQN_Path &copy = *doc()[i];
      const V s = of(copy.StartPt()), e = of(copy.EndPt());
      if (copy.isKind(TShapeKind::Arc)) {
        ++arcs;
        EXPECT_LE(dist(of(copy.Center()), {47.5, 0}), kTolerance);
        EXPECT_NEAR(copy.Width(), c.radius, kTolerance);
        EXPECT_LE(std::min(dist(s, leftCrossing) + dist(e, rightCrossing),
                           dist(s, rightCrossing) + dist(e, leftCrossing)),
                  2 * kTolerance);
        continue;
      }
      ASSERT_TRUE(copy.isKind(TShapeKind::Line));
      ++lines;
      const bool isLeft = s.x + e.x < 95;
      const V outer{isLeft ? 0.0 : 95.0, c.lineY}, inner = isLeft ? leftCrossing : rightCrossing;
      EXPECT_LE(std::min(dist(s, outer) + dist(e, inner), dist(s, inner) + dist(e, outer)), 2 * kTolerance)
          << (isLeft ? "left" : "right") << " line from (" << s.x << ", " << s.y << ") to (" << e.x << ", " << e.y
          << ")";
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(arcs, 1);
  }
}

// ----- curves: copies on the exact parallel, none vanishing -----

// Outlines whose curves bow, cross their own parallels' reach, or meet head on: two
// arches; a heart of two cubics, the same cut into four, and a heart of two half circles
// and two curves (its dip a corner of opposite tangents); flaps; an ellipse of four
// cubics; a knife sheath of two cubics to a tip.
std::vector<Chain> curvedOutlineChains() {
  const Piece heartRight = curve({50, 30}, {50, -5}, {110, 20}, {50, 90});
  const Piece heartLeft = curve({50, 90}, {-10, 20}, {50, -5}, {50, 30});
  const auto halves = [](const Piece &p) {
    const V a = (p.p0 + p.p1) * 0.5, b = (p.p1 + p.p2) * 0.5, c = (p.p2 + p.p3) * 0.5;
    const V ab = (a + b) * 0.5, bc = (b + c) * 0.5, m = (ab + bc) * 0.5;
    return std::vector<Piece>{curve(p.p0, a, ab, m), curve(m, bc, c, p.p3)};
  };
  Chain fourCubics{"heart of four cubics", halves(heartRight), true};
  for (const Piece &p : halves(heartLeft)) fourCubics.pieces.push_back(p);
  constexpr double k = 0.5522847498;
  const V o{50, 50};
  const double a = 30, b = 20;
  Chain ellipse{"ellipse of four cubics",
                {curve(o + V{a, 0}, o + V{a, b * k}, o + V{a * k, b}, o + V{0, b}),
                 curve(o + V{0, b}, o + V{-a * k, b}, o + V{-a, b * k}, o + V{-a, 0}),
                 curve(o + V{-a, 0}, o + V{-a, -b * k}, o + V{-a * k, -b}, o + V{0, -b}),
                 curve(o + V{0, -b}, o + V{a * k, -b}, o + V{a, -b * k}, o + V{a, 0})},
                true};
  return {{"two arches", {curve({-24, 0}, {-16, 8}, {-8, 8}, {0, 0}), curve({0, 0}, {8, 8}, {16, 8}, {24, 0})}},
          {"heart of two cubics", {heartRight, heartLeft}, true},
          fourCubics,
          {"heart of half circles and curves",
           {arcAbout({35, 30}, 15, 180, 180), arcAbout({65, 30}, 15, 180, 180),
            curve({80, 30}, {80, 50}, {60, 60}, {50, 75}), curve({50, 75}, {40, 60}, {20, 50}, {20, 30})},
           true},
          flapChain(),
          {"flap edge and curve", {line({10, 60}, {100, 60}), curve({100, 60}, {100, 5}, {10, 5}, {10, 60})}, true},
          ellipse,
          {"sheath to a tip",
           {curve({20, 0}, {10, 50}, {25, 95}, {40, 120}), curve({40, 120}, {55, 95}, {70, 50}, {60, 0}),
            line({60, 0}, {20, 0})},
           true}};
}

// An open zigzag of 12 lines 2 mm apart and 3 mm high: each line's copy on the side of
// the peaks lies within 0.9 d of its neighbours.
Chain zigzagChain() {
  Chain zigzag{"zigzag", {}, false};
  for (int i = 0; i < 12; ++i)
    zigzag.pieces.push_back(line({2.0 * i, i % 2 == 0 ? 0.0 : 3.0}, {2.0 * (i + 1), i % 2 == 0 ? 3.0 : 0.0}));
  return zigzag;
}

// From 0.5 mm to 1/2 in, with 1/16, 3/16 and 3/8 in.
const std::vector<double> kCurveDistances{0.5, 1.5875, 3.0, 4.7625, 9.525, 12.7};

std::string caseName(const Chain &chain, Drawn drawn, double d, double side, std::size_t clicked) {
  std::ostringstream label;
  label << chain.name << ", drawn " << drawnName(drawn) << ", d = " << d << ", pointer "
        << (side > 0 ? "left" : "right") << " of piece " << clicked;
  return label.str();
}

// Whether a closed chain has an offset at the distance on the side: when GEOS's buffer of
// its area at the distance, inward or outward as the side goes, is not empty. (Of an open
// chain the model above tells.)
bool exactOffsetExists(const Chain &chain, double side, double d) {
  if (!chain.closed) return false;
  GeosCheck geos;
  GEOSGeometry *area = geos.polygon(chainPolyline(chain));
  const bool inward = geos.contains(area, geos.point(pointerBeside(chain, 0, side)));
  return !inward || !geos.empty(geos.buffer(area, -d));
}

// Whether the chain has a curve and crosses itself.
bool curveCrossesTheChain(const Chain &chain) {
  if (std::none_of(chain.pieces.begin(), chain.pieces.end(), [](const Piece &p) { return p.kind == Kind::Curve; }))
    return false;
  GeosCheck geos;
  std::vector<V> pts;
  for (const Piece &p : chain.pieces)
    for (int i = pts.empty() ? 0 : 1; i <= 400; ++i) pts.push_back(p.at(i / 400.0));
  return !geos.simple(geos.lineString(pts));
}

void OffsetChainJoinsTest::expectACopyOnThePointersSide(const Chain &chain, Drawn drawn, std::size_t clicked,
                                                        double side, double d, const std::vector<TQN_Path *> &copies) {
  SCOPED_TRACE(caseName(chain, drawn, d, side, clicked));
  ASSERT_FALSE(copies.empty()) << "no copy";
  EXPECT_GT(copyErrors(chain, copies, d, side).onSide, 0) << "no point of the copy on the pointer's side";
}

void OffsetChainJoinsTest::expectOnTheExactOffset(const Chain &chain, Drawn drawn, std::size_t clicked, double side,
                                                  double d, const std::vector<TQN_Path *> &copies) {
  SCOPED_TRACE(caseName(chain, drawn, d, side, clicked));
  ASSERT_FALSE(copies.empty()) << "no copy where the exact offset has points";
  const CopyErrors e = copyErrors(chain, copies, d, side);
  EXPECT_LE(e.worst, 0.01) << "at (" << e.at.x << ", " << e.at.y << ")";
  EXPECT_GT(e.onSide, 0) << "no point of the copy on the pointer's side";
  EXPECT_EQ(e.wrongSide, 0) << "points of the copy at the distance on the other side";
  // GEOS first smooths out the chain's shallow concave bends by up to 1 % of the distance
  // (its buffer's input simplification), so its buffer may reach that much farther; the
  // copy's own distance is held to 0.01 mm above.
  if (chain.closed) expectOnTheBuffersBoundary(chain, clicked, side, d, copies, 0.01 + 0.01 * d);
}

// A copy of a curved outline or a zigzag is made at every distance, on either side,
// whichever way it was drawn: nothing vanishes where the exact offset has points on the
// pointer's side, and nothing of it lies at the distance on the other side.
TEST_F(OffsetChainJoinsTest, CopiesOfCurvesDoNotVanish) {
  std::vector<Chain> chains = curvedOutlineChains();
  chains.push_back(zigzagChain());
  for (const Chain &chain : chains)
    for (double d : kCurveDistances)
      for (double side : {1.0, -1.0})
        for (Drawn drawn : {Drawn::Forward, Drawn::Reversed})
          for (std::size_t clicked : {std::size_t(0), chain.pieces.size() - 1}) {
            SCOPED_TRACE(caseName(chain, drawn, d, side, clicked));
            const std::vector<TQN_Path *> copies = offsetAsUser(chain, drawn, clicked, side, d);
            ASSERT_FALSE(copies.empty());
            const CopyErrors e = copyErrors(chain, copies, d, side);
            EXPECT_GT(e.onSide, 0) << "no point of the copy at the distance on the pointer's side";
            EXPECT_EQ(e.wrongSide, 0) << "points of the copy on the other side";
          }
}

// Every point of a curved outline's copy lies at the distance from the outline within
// 0.01 mm wherever its nearest point of the outline lies inside a piece (farther, never
// nearer, where a corner is carried round), on a strongly curved flap, an ellipse or a
// sheath at 3/8 in as at 0.5 mm: each curve's copy is as many cubics as that takes. The
// zigzag's copy starts and ends where it leaves the buffer of end lines that dropped out.
TEST_F(OffsetChainJoinsTest, CopiesOfCurvesLieOnTheExactParallel) {
  forEachCurvedOffset(false, [&](const Chain &chain, double d, double side, const std::vector<TQN_Path *> &copies) {
    const CopyErrors e = copyErrors(chain, copies, d, side);
    EXPECT_LE(e.worst, 0.01) << "at (" << e.at.x << ", " << e.at.y << ")";
  });
}

// Closed outlines' copies follow each other end to start and make one ring that does not
// cross itself, inside the outline when the pointer is and around it when not: at a
// heart's dip the inner copy turns round the dip on an arc of the distance and the outer
// copies are cut where they cross.
TEST_F(OffsetChainJoinsTest, ClosedCopiesOfCurvesAreOneSimpleRing) {
  forEachCurvedOffset(true, [&](const Chain &chain, double d, double side, const std::vector<TQN_Path *> &copies) {
    for (std::size_t k = 0; k < copies.size(); ++k) {
      const V end = copies[k]->isKind(TShapeKind::Arc) ? arcEnd(*copies[k]) : of(copies[k]->EndPt());
      EXPECT_LE(dist(end, of(copies[(k + 1) % copies.size()]->StartPt())), 1e-3) << "gap after copy " << k;
    }
    expectOnTheBuffersBoundary(chain, 0, side, d, copies, 0.01);
  });
}

// Random closed outlines round a centre (seed 20261216), corners 8 mm apart or more: from
// each to the next a line, an arc of 20 to 60 degrees or a curve bulging either way,
// offset at random distances from 0.5 to 4 mm to either side, drawn either way; random
// open corners of two pieces. Each copy holds the exact offset's invariants: it is there,
// on the pointer's side and not on the other, every point at the distance within 0.01 mm
// where its nearest point of the chain lies inside a piece and never nearer elsewhere; a
// closed outline's copy is one ring that does not cross itself, on the buffer's edge.
TEST_F(OffsetChainJoinsTest, RandomOutlinesNeverLoseTheirCopy) {
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> unitDist(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unitDist(rng); };
  for (int round = 0; round < 200; ++round) {
    std::vector<double> angles;
    for (int i = 0, count = 3 + int(rng() % 6); i < count; ++i) angles.push_back(between(0, 360));
    std::sort(angles.begin(), angles.end());
    std::vector<V> corners;
    for (double a : angles) {
      const V c = V{50, 50} + heading(a) * between(25, 40);
      // Corners at least 8 mm apart, the last from the first too.
      if (corners.empty() || (dist(c, corners.back()) >= 8 && dist(c, corners.front()) >= 8)) corners.push_back(c);
    }
    const int n = int(corners.size());
    Chain chain{"random outline " + std::to_string(round), {}, true};
    for (int i = 0; i < n; ++i) {
      const V a = corners[std::size_t(i)], b = corners[std::size_t((i + 1) % n)];
      const V along = b - a, across = V{along.y, -along.x} * (1.0 / std::hypot(along.x, along.y));
      const int kind = int(rng() % 3);
      if (kind == 0) {
        chain.pieces.push_back(line(a, b));
      } else if (kind == 1) {
        const double bulge = between(-0.15, 0.15) * dist(a, b);
        chain.pieces.push_back(curve(a, a + along * between(0.2, 0.45) + across * bulge,
                                     a + along * between(0.55, 0.8) + across * between(-0.15, 0.15) * dist(a, b), b));
      } else {
        // An arc from a to b through a sweep of 20 to 60 degrees either way.
        const double sweep = between(20, 60) * (rng() % 2 ? 1 : -1), half = sweep / 2 * std::numbers::pi / 180;
        const double r = dist(a, b) / (2 * std::sin(std::fabs(half)));
        const V mid = (a + b) * 0.5, toCentre = across * (r * std::cos(half));
        // Of the two centres at that radius, the one about which the sweep takes a to b.
        Piece arc = arcAbout(mid + toCentre, r, angleOf(a - (mid + toCentre)), sweep);
        if (dist(arc.at(1), b) > 1e-6) arc = arcAbout(mid - toCentre, r, angleOf(a - (mid - toCentre)), sweep);
        chain.pieces.push_back(arc);
      }
    }
    if (chain.pieces.size() < 3) continue;
    if (dist(chain.pieces.back().at(1), chain.pieces.front().at(0)) > 1e-6) continue;
    {
      // Outlines that cross themselves, or whose inner offset at 6 mm is empty or parts in
      // two, are left aside.
      GeosCheck geos;
      std::vector<V> ring = chainPolyline(chain);
      ring.push_back(ring.front());
      if (!geos.simple(geos.lineString(ring))) continue;
      ring.pop_back();
      const GEOSGeometry *inner = geos.buffer(geos.polygon(ring), -6.0);
      if (geos.empty(inner) || geos.parts(inner) != 1) continue;
    }
    for (double side : {1.0, -1.0}) {
      const double d = between(0.5, 4.0);
      const Drawn drawn = rng() % 2 ? Drawn::Forward : Drawn::Reversed;
      SCOPED_TRACE(caseName(chain, drawn, d, side, 0) + ": " + describe(chain));
      const std::vector<TQN_Path *> copies = offsetAsUser(chain, drawn, 0, side, d);
      expectOnTheExactOffset(chain, drawn, 0, side, d, copies);
    }
  }
  // Random open corners: a line, an arc or a curve 15 to 40 mm long, and another leaving
  // its end at a turn of up to 150 degrees either way.
  const auto pieceLeaving = [&](V start, double h) {
    const double length = between(15, 40);
    const int kind = int(rng() % 3);
    if (kind == 0) return line(start, start + heading(h) * length);
    if (kind == 1) {
      const double sweep = between(20, 90) * (rng() % 2 ? 1 : -1);
      return arcLeaving(start, h, length / (std::fabs(sweep) * std::numbers::pi / 180), sweep);
    }
    const double bend = between(-60, 60);
    const V a = start + heading(h) * (length / 3), b = a + heading(h + bend / 2) * (length / 3);
    return curve(start, a, b, b + heading(h + bend) * (length / 3));
  };
  for (int round = 0; round < 300; ++round) {
    const Piece first = pieceLeaving({50, 50}, between(0, 360));
    const V t = first.tangent(1);
    const Piece second = pieceLeaving(first.at(1), angleOf(t) + between(-150, 150));
    const Chain chain{"random corner " + std::to_string(round), {first, second}, false};
    const double d = between(0.5, 6.0), side = rng() % 2 ? 1.0 : -1.0;
    const std::size_t clicked = rng() % 2;
    // Corners whose second piece runs back across the first are left aside: the sides of
    // such a chain swap where it crosses itself.
    if (GeosCheck geos; !geos.simple(geos.lineString(chainPolyline(chain)))) continue;
    // Nor those whose free ends lie within 0.5 mm of each other in x and in y: the offset
    // tool takes such a chain for a closed one.
    if (const V gap = second.at(1) - first.at(0); std::fabs(gap.x) <= 0.5 && std::fabs(gap.y) <= 0.5) continue;
    // Only where some point inside a piece's exact parallel on that side lies outside the
    // buffer: else the offset on that side is empty (or only the ends of the chain).
    const std::vector<V> polyline = chainPolyline(chain);
    bool exists = false;
    for (const Piece &p : chain.pieces)
      for (int i = 1; i < 200 && !exists; ++i)
        exists = (p.kind != Kind::Arc || p.offsetRadius(d * side) > 0) &&
                 distanceToPolyline(p.offsetAt(i / 200.0, d * side), polyline) >= d * (1 - 1e-4);
    if (!exists) continue;
    SCOPED_TRACE(caseName(chain, Drawn::Forward, d, side, clicked) + ": " + describe(chain));
    const std::vector<TQN_Path *> copies = offsetAsUser(chain, Drawn::Forward, clicked, side, d);
    expectOnTheExactOffset(chain, Drawn::Forward, clicked, side, d, copies);
  }
}

// Outlines and open corners of the kinds the random chains above turn up where a copy
// went wrong, held to the same invariants: narrow spikes whose one side's copy lies wholly
// in the other side's buffer, next to a curve or an arc (a join cut the copy back past its
// far end and the next carried it on beyond), or whose line's copy a join moved off its
// line; notches rounded across dropped pieces where a curve's cut copy ends off the arc's
// circle; open corners whose copy's free end runs into the other piece's buffer, or whose
// other copy passes the free end nearer than the distance; outlines where the pointer
// beside a piece lies near another one, where the copy touches the other side's buffer,
// or whose inner copy parts in two rings at a narrow waist.
constexpr const char *kSpikeOfACurveAndAShortLine =
    "A(50.1972,26.0894 r42.86 35.3834 21.8033) L(73.4232,62.1108 50.1559,84.4165) B(50.1559,84.4165 45.2162,80.0724 "
    "42.0781,74.3983 37.6659,71.9357) L(37.6659,71.9357 22.0653,48.1426) L(22.0653,48.1426 13.4313,46.5091) "
    "B(13.4313,46.5091 40.4903,39.45 68.2113,49.0553 85.1408,50.9073)";
constexpr const char *kHornOfACurveAndAnArc =
    "A(10.6791,51.878 r12.8526 42.4858 -51.4038) L(23.3763,49.8856 17.4824,40.8813) B(17.4824,40.8813 38.1707,32.7616 "
    "45.4376,34.0334 61.7275,19.2525) A(0.925673,-0.366935 r63.8889 17.8837 54.5977)";
constexpr const char *kFiveCurves =
    "B(28.72,66.0788 27.6693,61.7417 26.023,57.6587 22.3718,54.9632) B(22.3718,54.9632 19.8665,53.0484 13.6254,53.4859 "
    "10.5121,52.3892) B(10.5121,52.3892 14.7268,39.5614 20.6972,28.0759 29.9147,20.3248) B(29.9147,20.3248 32.5099,20.7581 "
    "36.2841,23.1953 38.162,24.173) B(38.162,24.173 35.6519,42.6882 35.1915,52.5388 28.72,66.0788)";
constexpr const char *kCurveAndLineAcrossAnArc =
    "L(86.3446,50.7038 80.5775,70.3189) L(80.5775,70.3189 70.5673,64.316) A(86.8225,57.4332 r17.6523 157.051 -34.9129) "
    "B(77.4321,72.3806 59.1618,64.2395 49.5973,33.7884 25.0898,22.6525) L(25.0898,22.6525 41.5762,12.4243) "
    "L(41.5762,12.4243 71.1404,35.7675) B(71.1404,35.7675 75.5922,40.9077 78.7576,46.4945 86.3446,50.7038)";
constexpr const char *kNotchOfLinesAndACurve =
    "L(10,10 80,10) L(80,10 80,60) L(80,60 45,25) B(45,25 52,40 20,62 10,60) L(10,60 10,10)";

// A curve and an arc meeting in a spike that points into a notch of the outline.
constexpr const char *kSpikeIntoANotch =
    "B(46.8551,80.1365 42.144,71.5157 27.6788,63.8143 14.3363,56.1081) A(15.066,44.4314 r11.6996 93.5758 -44.9773) "
    "B(22.8033,53.2071 21.4967,51.388 17.8164,50.0756 15.3607,50.149) L(15.3607,50.149 24.4099,48.3976) "
    "A(89.8311,125.836 r101.374 -130.192 33.8653) B(78.6603,25.0795 73.0543,43.2827 53.3634,61.026 46.8551,80.1365)";
// A curve leaving an arc that bends, near its start, about as tight as 3.3 mm.
constexpr const char *kCurveAsTightAsTheDistance =
    "L(71.5697,73.7778 39.602,84.1812) L(39.602,84.1812 27.4374,82.033) B(27.4374,82.033 23.5435,76.3841 16.3217,68.6568 "
    "12.727,60.3711) A(30.9243,57.4506 r18.4302 170.882 39.7213) B(15.0612,48.0679 16.36,45.5545 21.2849,43.7529 "
    "23.9588,42.2748) L(23.9588,42.2748 71.5697,73.7778)";

// Curves whose ends next to a corner bend about as tight as the distance on the copy's
// side: there the parallel nears a cusp and lies just inside the corner's circle. The
// second outline, scaled by 3.175 / 2.40687, is the first at 1/8 in.
constexpr const char *kArcBesideATightCurveEnd =
    "A(-11.3987,97.1951 r52.187 -15.9777 -46.4813) L(12.7316,50.922 28.1256,19.7575) L(28.1256,19.7575 41.1827,25.6348) "
    "A(67.8983,63.9224 r46.6868 -124.906 38.8486) B(71.1085,17.346 73.0774,18.2041 74.645,23.3009 76.9966,23.9654) "
    "A(56.608,30.9938 r21.566 -19.0202 44.1345) L(76.1352,40.1469 38.7722,82.83)";
constexpr const char *kSpikeOfTightCurveEnds =
    "B(61.809,83.638 56.9817,80.8048 46.9735,76.2836 40.5917,76.1815) B(40.5917,76.1815 32.2155,75.7904 23.0612,71.9856 "
    "16.9476,71.4918) B(16.9476,71.4918 18.6638,68.4227 22.9809,67.6004 23.7142,65.7173) B(23.7142,65.7173 47.2455,67.3605 "
    "56.7042,45.7306 80.3996,47.0126) L(80.3996,47.0126 61.809,83.638)";
constexpr const char *kSpikeOfTightCurveEndsScaled =
    "B(81.5348,110.33 75.1669,106.593 61.9647,100.629 53.5462,100.494) B(53.5462,100.494 42.4968,99.9782 30.421,94.9591 "
    "22.3563,94.3077) B(22.3563,94.3077 24.6202,90.2592 30.315,89.1744 31.2824,86.6904) B(31.2824,86.6904 62.3235,88.858 "
    "74.8008,60.3251 106.058,62.0162) L(106.058,62.0162 81.5348,110.33)";

// Narrow spikes whose inner copies cross just beyond where one curve's kept part ends:
// the parts of that curve beyond it drop. Each second outline is the first scaled for
// 1/8 in and 5/32 in.
constexpr const char *kSpikeOfALineAndCurves =
    "L(60.4213,79.3057 40.4872,76.6344) B(40.4872,76.6344 55.2404,67.428 63.2476,42.7909 68.791,33.4425) "
    "B(68.791,33.4425 65.2067,52.0653 58.8286,68.8564 60.4213,79.3057)";
constexpr const char *kSpikeOfALineAndCurvesScaled =
    "L(69.9336,91.791 46.8612,88.6992) B(46.8612,88.6992 63.937,78.0434 73.2048,49.5276 79.621,38.7074) "
    "B(79.621,38.7074 75.4724,60.2621 68.0901,79.6967 69.9336,91.791)";
constexpr const char *kSpikeOfThreeCurves =
    "B(77.0454,78.1818 65.4175,81.4436 47.3828,82.9304 36.0236,85.0481) B(36.0236,85.0481 31.7967,76.7079 "
    "31.4991,69.215 23.246,58.9944) B(23.246,58.9944 37.014,72.3588 66.0348,69.8825 77.0454,78.1818)";
constexpr const char *kSpikeOfThreeCurvesScaled =
    "B(79.3435,80.5138 67.3688,83.8729 48.7961,85.404 37.0981,87.5849) B(37.0981,87.5849 32.7451,78.9959 "
    "32.4386,71.2795 23.9394,60.7541) B(23.9394,60.7541 38.118,74.5171 68.0045,71.9669 79.3435,80.5138)";

// A spike of a curve and a line closing to a cusp: the inner copy of the curve's last
// part runs along the line's outer copy, at the distance from the chain but beyond the
// line. The second outline is the first scaled for 5/32 in.
constexpr const char *kCuspOfACurveAndALine =
    "B(81.4972,54.2868 75.1677,66.0756 70.6248,69.2323 69.3884,82.7323) B(69.3884,82.7323 53.3777,76.8289 42.1333,76.3376 "
    "27.723,61.8637) B(27.723,61.8637 21.6852,63.7812 17.7355,63.03 13.4277,65.8571) L(13.4277,65.8571 24.8783,58.2696) "
    "L(24.8783,58.2696 22.0368,48.545) L(22.0368,48.545 81.8849,36.7358) L(81.8849,36.7358 81.4972,54.2868)";
constexpr const char *kCuspOfACurveAndALineScaled =
    "B(90.193,60.0792 83.1881,73.1259 78.1605,76.6194 76.7921,91.5598) B(76.7921,91.5598 59.0731,85.0265 46.6289,84.4828 "
    "30.681,68.4646) B(30.681,68.4646 23.999,70.5867 19.6279,69.7553 14.8604,72.8841) L(14.8604,72.8841 27.5328,64.487) "
    "L(27.5328,64.487 24.3881,53.7248) L(24.3881,53.7248 90.622,40.6555) L(90.622,40.6555 90.193,60.0792)";

// A line beside a large arc across a small arc that drops: their copies cross twice,
// 11 mm apart, and the crossing next to the small arc lies inside its buffer. The second
// outline is the first scaled for 1/8 in.
constexpr const char *kLineAlongALargeArc =
    "A(63.3052,88.4374 r10.0175 -70.0911 -58.9461) L(56.9959,80.6564 12.3598,53.5458) L(12.3598,53.5458 13.679,33.5468) "
    "A(128.5,-46.7117 r140.09 145.047 -28.8775)";
constexpr const char *kLineAlongALargeArcScaled =
    "A(67.0465,93.6641 r10.6095 -70.0911 -58.9461) L(60.3644,85.4232 13.0903,56.7104) L(13.0903,56.7104 14.4874,35.5294) "
    "A(136.094,-49.4724 r148.369 145.047 -28.8775)";

// Inside a concave corner between two curves, the first part of the second curve is
// shorter than the distance: its copy ends on the first curve's copy without crossing
// it. The second outline is the first scaled for 1/8 in.
constexpr const char *kShortPartAtAConcaveCorner =
    "A(62.45,73.0459 r57.5664 -150.046 27.2812) B(31.2957,24.6383 43.4708,24.3994 54.639,18.441 63.3399,17.3503) "
    "B(63.3399,17.3503 63.4064,21.1918 66.7522,24.1764 68.004,28.2895) B(68.004,28.2895 53.1962,40.2329 34.1817,37.8234 "
    "12.5731,44.3026)";
constexpr const char *kShortPartAtAConcaveCornerScaled =
    "A(57.1992,66.9042 r52.7262 -150.046 27.2812) B(28.6644,22.5667 39.8158,22.3479 50.045,16.8905 58.0143,15.8915) "
    "B(58.0143,15.8915 58.0752,19.41 61.1397,22.1436 62.2862,25.9109) B(62.2862,25.9109 48.7235,36.8501 31.3077,34.6432 "
    "11.516,40.5776)";

// A narrow spike of a line and a curve: the curve's first part drops, though the end of
// its copy lies just outside the circle about the spike's inner corner. The second
// outline is the first scaled for 1/8 in.
constexpr const char *kSpikeBesideACorner =
    "L(89.5695,51.8831 63.8412,79.0669) B(63.8412,79.0669 56.1633,76.3917 41.4918,73.9024 34.1657,73.3318) "
    "B(34.1657,73.3318 33.9527,45.239 49.6112,33.5791 44.1623,10.8476) L(44.1623,10.8476 49.6255,24.1919) "
    "B(49.6255,24.1919 52.1595,21.3519 56.1878,20.6932 58.5828,17.7617) B(58.5828,17.7617 64.8537,24.7685 "
    "78.0167,37.106 87.3009,44.0766) L(87.3009,44.0766 89.5695,51.8831)";
constexpr const char *kSpikeBesideACornerScaled =
    "L(99.328,57.5357 70.7966,87.6812) B(70.7966,87.6812 62.2822,84.7145 46.0123,81.954 37.888,81.3212) "
    "B(37.888,81.3212 37.6518,50.1677 55.0163,37.2375 48.9737,12.0294) L(48.9737,12.0294 55.0321,26.8276) "
    "B(55.0321,26.8276 57.8422,23.6782 62.3094,22.9477 64.9653,19.6968) B(64.9653,19.6968 71.9194,27.467 "
    "86.5165,41.1487 96.8122,48.8787) L(96.8122,48.8787 99.328,57.5357)";

// A curve whose start bends tighter than the distance beside a sharp corner: the parts
// of its copy at the parallel's cusp are cut down to specks that close on themselves.
// The second outline is the first scaled for 1/8 in.
constexpr const char *kCuspOfACurvesParallel =
    "L(81.7984,52.9749 29.1484,82.5432) A(53.7822,52.9195 r38.5278 129.745 50.5559) L(15.255,52.7169 76.1348,21.7665) "
    "B(76.1348,21.7665 74.4349,23.4806 74.4315,28.1363 73.0373,31.3802) B(73.0373,31.3802 73.9038,33.973 72.0441,37.3216 "
    "72.8295,39.7164) L(72.8295,39.7164 81.7984,52.9749)";
constexpr const char *kCuspOfACurvesParallelScaled =
    "L(75.664,49.0021 26.9624,76.353) A(49.7489,48.9509 r35.6384 129.745 50.5559) L(14.111,48.7634 70.4251,20.1341) "
    "B(70.4251,20.1341 68.8527,21.7197 68.8496,26.0262 67.5599,29.0269) B(67.5599,29.0269 68.3615,31.4252 66.6412,34.5227 "
    "67.3677,36.7379) L(67.3677,36.7379 75.664,49.0021)";

// A spike joined to the rest of the outline by a neck a little wider than twice the
// distance, with a corner of 76 degrees at the neck. The second outline is the first
// scaled for 1/16 in.
constexpr const char *kSpikeBehindANeck =
    "B(61.6466,78.8429 71.225,59.4862 59.5189,37.5084 70.3107,16.8166) B(70.3107,16.8166 71.9016,22.6761 71.3277,25.0744 "
    "69.1889,30.6307) B(69.1889,30.6307 71.8246,32.4863 77.0162,35.3385 78.6014,37.7099) A(21.1957,38.1083 r57.4071 "
    "-0.397668 45.5979)";
constexpr const char *kSpikeBehindANeckScaled =
    "B(63.3514,81.0232 73.1947,61.1312 61.1648,38.5457 72.2551,17.2816) B(72.2551,17.2816 73.89,23.3032 73.3002,25.7678 "
    "71.1022,31.4778) B(71.1022,31.4778 73.8108,33.3847 79.146,36.3158 80.775,38.7527) A(21.7818,39.1621 r58.9946 "
    "-0.397668 45.5979)";

// Arcs and a line where the mitre at the line reaches only the buffer of the arc before
// the one it joins: that corner is no neck, and its mitre stays. The second outline is
// the first scaled for 1/16 in.
constexpr const char *kArcsBeforeALine =
    "B(50.8974,78.7047 48.337,79.7826 43.8327,83.9603 41.1041,85.5368) A(51.9412,69.4789 r19.3727 124.015 26.5046) "
    "A(-18.9826,64.2566 r56.0373 15.2677 -58.8633) A(20.869,36.7403 r11.149 -86.2356 56.6158) L(30.5611,31.23 "
    "57.4496,10.9131) A(82.2739,2.25056 r26.2923 160.763 -49.3624) A(-45.0316,7.94891 r119.201 9.06525 27.3467)";
constexpr const char *kArcsBeforeALineScaled =
    "B(46.0817,71.258 43.7635,72.2339 39.6854,76.0163 37.215,77.4437) A(47.0267,62.9051 r17.5397 124.015 26.5046) "
    "A(-17.1865,58.1769 r50.7353 15.2677 -58.8633) A(18.8945,33.2641 r10.0941 -86.2356 56.6158) L(27.6695,28.2751 "
    "52.0139,9.88055) A(74.4895,2.03762 r23.8046 160.763 -49.3624) A(-40.7709,7.19682 r107.923 9.06525 27.3467)";

// A spike whose curve drops while the copies of the curve before it and of the line
// after it come together along its root without crossing. The second outline is the first
// scaled for 3/32 in.
constexpr const char *kSpikeRoot =
    "B(24.9433,75.0221 18.733,64.1268 21.4585,59.5588 18.5421,48.6835) B(18.5421,48.6835 27.4935,45.6105 "
    "38.9235,37.8502 46.4563,24.6883) B(46.4563,24.6883 50.5354,22.6178 53.1874,17.8058 58.8867,12.3892) "
    "L(58.8867,12.3892 24.9433,75.0221)";
constexpr const char *kSpikeRootScaled =
    "B(23.5115,70.7158 17.6577,60.4459 20.2268,56.1401 17.4778,45.889) B(17.4778,45.889 25.9153,42.9924 "
    "36.6892,35.6776 43.7897,23.2712) B(43.7897,23.2712 47.6346,21.3195 50.1344,16.7837 55.5065,11.678) "
    "L(55.5065,11.678 23.5115,70.7158)";
// Sharp corners rounded beside a short line: the line's copy would run back from the
// arc to where it meets the copy beyond. The second outline of each is scaled for 1/8 in.
constexpr const char *kRoundedTipBesideANotch =
    "L(61.4341,73.675 53.6171,89.2088) L(53.6171,89.2088 52.7711,80.2999) L(52.7711,80.2999 "
    "49.6635,88.47) L(49.6635,88.47 18.4172,64.8488) L(18.4172,64.8488 56.0009,15.3562) A(76.6737,9.84019 "
    "r21.396 165.06 -33.7983) A(70.3223,46.6028 r22.0869 -110.567 22.8104) B(71.1868,24.5328 "
    "73.8139,36.8432 59.8115,51.9381 61.4341,73.675)";
constexpr const char *kRoundedTipBesideANotchScaled =
    "L(54.4568,65.3074 47.5276,79.077) L(47.5276,79.077 46.7777,71.1799) L(46.7777,71.1799 "
    "44.023,78.4221) L(44.023,78.4221 16.3255,57.4837) L(16.3255,57.4837 49.6406,13.6121) "
    "A(67.9655,8.7226 r18.966 165.06 -33.7983) A(62.3355,41.3099 r19.5784 -110.567 22.8104) "
    "B(63.1018,21.7465 65.4305,32.6588 53.0185,46.0393 54.4568,65.3074)";
constexpr const char *kRoundedCornerBeforeASpike =
    "L(73.2412,66.4541 77.396,73.666) A(54.5847,128.75 r59.6203 -67.5046 -52.9698) B(24.348,77.3658 "
    "22.4534,61.3552 20.0746,40.5964 25.9262,25.4589) A(41.3559,37.3816 r19.4994 -142.306 47.8762) "
    "B(39.8496,17.9405 50.4142,22.5639 58.2082,25.3901 65.9746,28.2917) A(33.9063,54.1709 r41.2081 "
    "-38.9037 56.2459)";
constexpr const char *kRoundedCornerBeforeASpikeScaled =
    "L(68.7484,62.3776 72.6483,69.1472) A(51.2363,120.852 r55.963 -67.5046 -52.9698) B(22.8544,72.62 "
    "21.0761,57.5915 18.8432,38.1061 24.3358,23.8972) A(38.819,35.0885 r18.3033 -142.306 47.8762) "
    "B(37.4051,16.84 47.3217,21.1798 54.6376,23.8326 61.9276,26.5562) A(31.8264,50.8479 r38.6803 -38.9037 "
    "56.2459)";

// A sharp spike of two curves where the copy of the last part before the tip starts on
// the copy beyond it: that part lies wholly inside the buffer. The second outline is the
// first scaled for 1/8 in.
constexpr const char *kCurveSpikeStartingOnTheOtherCopy =
    "B(82.1494,59.9564 60.0369,62.1392 46.9461,71.2572 26.9077,75.8023) B(26.9077,75.8023 42.332,62.7304 "
    "44.8014,24.2071 53.1554,10.3488) L(53.1554,10.3488 82.1494,59.9564)";
constexpr const char *kCurveSpikeStartingOnTheOtherCopyScaled =
    "B(102.594,74.8777 74.9782,77.6037 58.6295,88.9909 33.6042,94.6672) B(33.6042,94.6672 52.8671,78.3421 "
    "55.9511,30.2315 66.3841,12.9243) L(66.3841,12.9243 102.594,74.8777)";

// A narrow spike of a line and a curve that closes to a cusp: the curve's copy starts on
// the buffer's edge at the tip and goes in at once. The second outline is the first scaled
// for 1/32 in.
constexpr const char *kCuspSpikeOfALineAndACurve =
    "A(96.6212,108.032 r48.2836 -118.111 -22.4141) L(59.3511,77.3358 61.7945,87.6201) B(61.7945,87.6201 "
    "56.3537,65.4497 33.2422,41.126 23.8568,26.5018) B(23.8568,26.5018 45.0549,42.3486 62.8667,55.7028 "
    "73.8711,65.4437)";
constexpr const char *kCuspSpikeOfALineAndACurveScaled =
    "A(125.61,140.445 r62.7701 -118.111 -22.4141) L(77.1582,100.539 80.3347,113.909) B(80.3347,113.909 "
    "73.2615,85.0866 43.2158,53.465 31.0145,34.4531) B(31.0145,34.4531 58.5727,55.0544 81.7286,72.4153 "
    "96.0346,85.0788)";

// Outside, the mitre of a corner beside a notch, where an arc's copy runs back round its
// circle to meet a curve's, would reach across the notch's mouth and shut a pocket of it
// off as a ring of its own. The second outline is the first scaled for 3/32 in.
constexpr const char *kMitreAcrossANotchMouth =
    "A(140.144,90.4173 r112.861 -172.84 28.6482) A(42.7259,9.03163 r16.4447 69.014 -58.5744) "
    "B(58.8984,12.0114 61.574,12.7206 65.273,14.4576 66.8868,16.9163) L(66.8868,16.9163 82.5083,28.4558) "
    "L(82.5083,28.4558 75.6528,33.7963) A(79.2303,24.2483 r10.1962 110.54 -57.3026) B(85.3327,32.4167 "
    "86.8414,37.8742 86.0842,43.5048 86.8206,46.7425) A(87.6393,121.274 r74.5356 -90.6293 -52.3067)";
constexpr const char *kMitreAcrossANotchMouthScaled =
    "A(152.992,98.7068 r123.208 -172.84 28.6482) A(46.643,9.85965 r17.9524 69.014 -58.5744) B(64.2982,13.1126 "
    "67.2191,13.8868 71.2573,15.7831 73.019,18.4672) L(73.019,18.4672 90.0727,31.0646) L(90.0727,31.0646 "
    "82.5887,36.8948) A(86.4942,26.4714 r11.131 110.54 -57.3026) B(93.156,35.3887 94.8031,41.3465 "
    "93.9764,47.4933 94.7804,51.0279) A(95.6741,132.392 r81.3691 -90.6293 -52.3067)";

// Inside, the mitre of two arcs' copies would end 0.05 mm short of a third arc's copy and
// pinch the copy in two there. The second outline is the first scaled for 1/8 in.
constexpr const char *kMitreTipBesideACopy =
    "A(111.593,-31.7606 r92.6543 107.282 40.5233) A(34.3209,29.869 r12.3166 -95.2932 55.4634) "
    "A(55.4773,55.4153 r35.4225 -109.283 47.349) B(72.143,24.1582 76.1059,27.1942 78.3501,31.5289 "
    "82.5701,32.9673) A(28.2477,48.3113 r56.4479 -15.7729 24.3302)";
constexpr const char *kMitreTipBesideACopyScaled =
    "A(120.48,-34.29 r100.033 107.282 40.5233) A(37.0542,32.2477 r13.2975 -95.2932 55.4634) A(59.8954,59.8285 "
    "r38.2435 -109.283 47.349) B(77.8883,26.0821 82.1668,29.3599 84.5898,34.0398 89.1458,35.5928) "
    "A(30.4973,52.1587 r60.9433 -15.7729 24.3302)";

// Inside, next to a narrow spike, a corner's mitre would pass 0.04 mm from another copy,
// and the copy would part there into the main ring and a lens. The second outline is the
// first scaled for 1/16 in.
constexpr const char *kMitreBesideASpike =
    "A(21.1102,59.0343 r10.7386 -158.772 54.0167) A(55.7874,52.0623 r37.5675 -174.788 38.8953) A(40.25,38.681 "
    "r17.1401 -131.859 56.0608) L(44.4551,22.0647 51.582,17.1345) B(51.582,17.1345 45.1722,31.9803 "
    "32.8583,45.767 11.1003,55.1461)";
constexpr const char *kMitreBesideASpikeScaled =
    "A(27.2567,76.223 r13.8653 -158.772 54.0167) A(72.0307,67.221 r48.5058 -174.788 38.8953) "
    "A(51.9694,49.9435 r22.1307 -131.859 56.0608) L(57.3989,28.4892 66.6009,22.1235) B(66.6009,22.1235 "
    "58.3248,41.2918 42.4255,59.0927 14.3323,71.2027)";

// Inside, across dropped parts of a curve next to a corner, two copies end 0.004 mm apart
// at distances from the part's end that differ by as much: the round corner between them
// must keep both ends, else the copy parts there into rings that do not close. The second
// outline is the first scaled for 3/16 in.
constexpr const char *kRoundCornerBetweenUnevenEnds =
    "L(78.4183,67.3496 59.3164,74.074) B(59.3164,74.074 51.6262,68.3645 33.8408,64.2794 24.996,65.679) "
    "A(90.0005,115.612 r81.9691 -142.47 49.7755) B(86.1468,33.734 84.6585,38.4896 82.0074,40.2028 "
    "80.2174,42.8076) L(80.2174,42.8076 78.4183,67.3496)";
constexpr const char *kRoundCornerBetweenUnevenEndsScaled =
    "L(93.5497,80.3452 70.7619,88.3671) B(70.7619,88.3671 61.5878,81.5559 40.3706,76.6826 "
    "29.8192,78.3522) A(107.367,137.92 r97.7856 -142.47 49.7755) B(102.769,40.2432 100.994,45.9164 "
    "97.8313,47.9602 95.6959,51.0676) L(95.6959,51.0676 93.5497,80.3452)";

// Inside, a spike of two lines narrower than twice the distance beside a curve: once the
// near line's copy drops, the curve's tangent crosses the far line's copy beyond its
// start. A bridge from the curve's copy to that start would run down the spike through
// the outline. The second outline is the first scaled for 1/8 in.
constexpr const char *kCurveTangentAcrossASpikesLine =
    "A(83.3732,97.3227 r31.6452 -85.9911 -46.2265) L(62.1093,73.8863 62.1218,85.9171) L(62.1218,85.9171 "
    "58.5268,76.3005) B(58.5268,76.3005 55.0432,76.4137 51.6403,78.2062 48.4409,80.0118) "
    "B(48.4409,80.0118 43.3766,67.0247 28.8794,59.7197 22.4048,50.4781) L(22.4048,50.4781 43.89,12.0631) "
    "A(3.44449,86.5076 r84.7221 -61.4849 47.306)";
constexpr const char *kCurveTangentAcrossASpikesLineScaled =
    "A(92.4202,107.883 r35.0791 -85.9911 -46.2265) L(68.8489,81.9038 68.8628,95.2401) L(68.8628,95.2401 "
    "64.8777,84.58) B(64.8777,84.58 61.016,84.7055 57.2439,86.6925 53.6973,88.694) B(53.6973,88.694 "
    "48.0835,74.2977 32.0132,66.2 24.836,55.9556) L(24.836,55.9556 48.6526,13.3721) A(3.81826,95.8947 "
    "r93.9155 -61.4849 47.306)";

// Inside, a spike between a small arc and a curve, narrower than the distance: the arc's
// copy, run on past its end to meet its neighbour's, lies beyond the curve, outside the
// outline, and must drop. The second outline is the first scaled for 3/32 in.
constexpr const char *kRunOnBeyondASpike =
    "A(71.6277,73.1873 r12.8549 -83.9072 46.9659) B(81.902,65.4616 65.1218,55.1212 34.069,47.3856 "
    "24.1903,37.3844) L(24.1903,37.3844 45.0975,15.5618) L(45.0975,15.5618 76.0741,23.9341) "
    "A(36.9154,38.9906 r41.9535 -21.0318 51.7243)";
constexpr const char *kRunOnBeyondASpikeScaled =
    "A(80.4685,82.2206 r14.4415 -83.9072 46.9659) B(92.0109,73.5413 73.1596,61.9247 38.274,53.2343 "
    "27.176,41.9987) L(27.176,41.9987 50.6638,17.4825) L(50.6638,17.4825 85.4637,26.8882) "
    "A(41.4718,43.8031 r47.1317 -21.0318 51.7243)";

// An open zigzag of 40 lines 0.4 mm apart and 8 mm high, from (0, 0) to (16, 0).
Chain narrowTeethChain() {
  std::ostringstream text;
  for (int i = 0; i < 40; ++i)
    text << "L(" << i * 0.4 << ',' << (i % 2 ? 8 : 0) << ' ' << (i + 1) * 0.4 << ',' << (i % 2 ? 0 : 8) << ") ";
  return chainFromDescription("narrow teeth", text.str(), false);
}

// An open zigzag of 40 lines 0.4 mm apart and 8 mm high: teeth narrower than twice the
// distance. On the one side only the end lines' copies lie outside the buffer, on the
// other none. Between them, or between the round ends about the free ends (which belong
// to neither side), the copy goes round each tip on that side, one run, every point of it
// at the distance from the zigzag.
TEST_F(OffsetChainJoinsTest, NarrowTeethAreGoneRoundAtTheirTips) {
  const Chain chain = narrowTeethChain();
  const struct {
    Drawn drawn;
    double side, d;
  } cases[] = {{Drawn::Forward, -1.0, 3.0},  {Drawn::Reversed, -1.0, 3.0},  {Drawn::Forward, -1.0, 3.175},
               {Drawn::Reversed, -1.0, 3.175}, {Drawn::Forward, 1.0, 3.0},  {Drawn::Reversed, 1.0, 3.0},
               {Drawn::Forward, 1.0, 3.175},  {Drawn::Reversed, 1.0, 3.175}};
  for (const auto &c : cases) {
    SCOPED_TRACE(caseName(chain, c.drawn, c.d, c.side, 5));
    const std::vector<TQN_Path *> copies = offsetAsUser(chain, c.drawn, 5, c.side, c.d);
    ASSERT_FALSE(copies.empty());
    std::vector<std::vector<V>> runs;
    for (const TQN_Path *copy : copies) {
      runs.emplace_back();
      appendCopyPoints(*copy, runs.back());
    }
    double left = 1e9, right = -1e9, worst = 0.0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      if (k > 0) {
        EXPECT_LE(dist(runs[k - 1].back(), runs[k].front()), 0.01) << "gap before copy " << k;
      }
      for (const V p : runs[k]) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        worst = std::max(worst, std::fabs(nearestOnChain(chain, p).distance - c.d));
      }
    }
    EXPECT_LE(worst, 0.01);
    // The circles about the first two tips on a side meet 0.4 mm from the first tip.
    EXPECT_LE(left, 0.4 + 1e-3) << "the copy does not reach round the first tip";
    EXPECT_GE(right, 15.6 - 1e-3) << "the copy does not reach round the last tip";
  }
}

// With the pointer beyond the row of tips on either side, anywhere along the teeth, the
// copy runs along the teeth on that side: nearest to a tip, the side is taken across the
// corner there, not from one line's side alone.
TEST_F(OffsetChainJoinsTest, PointerBeyondNarrowTeethPicksItsSide) {
  const Chain chain = narrowTeethChain();
  for (const double above : {1.0, -1.0})
    for (int k = 0; k <= 20; ++k) {
      const V pointer{2.0 + k * 0.61, above > 0 ? -2.5 : 10.5};
      SCOPED_TRACE("pointer at (" + std::to_string(pointer.x) + ", " + std::to_string(pointer.y) + ")");
      const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, Drawn::Forward, pointer, 3.0);
      ASSERT_FALSE(copies.empty());
      for (const TQN_Path *copy : copies) {
        std::vector<V> pts;
        appendCopyPoints(*copy, pts);
        for (const V p : pts) {
          if (p.x < 0.0 || p.x > 16.0) continue;  // round the end lines
          if (above > 0) {
            EXPECT_LT(p.y, 0.0) << "a copy below the row of tips at the top";
          } else {
            EXPECT_GT(p.y, 8.0) << "a copy above the row of tips at the bottom";
          }
        }
      }
    }
}

TEST_F(OffsetChainJoinsTest, SpikesNotchesAndFreeEndsKeepTheExactOffset) {
  struct Case {
    const char *name, *chain;
    bool closed;
    Drawn drawn;
    std::size_t clicked;
    double side, d;
  };
  const Case cases[] = {
      {"spike between an arc and a line beside a curve",
       "B(81.1797,60.2936 77.7519,63.4329 74.4516,68.2996 70.5453,69.4732) A(54.7624,91.9151 r27.4361 -54.8821 "
       "22.2702) L(77.873,77.1285 19.4182,59.3564) L(19.4182,59.3564 12.5683,44.0169) L(12.5683,44.0169 "
       "81.0283,26.2567) B(81.0283,26.2567 82.3645,30.2993 78.9663,33.9684 80.7047,39.5563) A(89.8778,29.2094 "
       "r13.8277 131.559 -37.7367) B(88.9561,43.0063 85.6769,48.5893 82.9731,52.4131 81.1797,60.2936)",
       true, Drawn::Reversed, 0, -1.0, 3.27107},
      {"spike of two lines beside a curve",
       "B(39.7657,86.3391 37.4927,77.3929 22.818,71.771 18.103,64.0648) L(18.103,64.0648 22.7249,57.3385) "
       "L(22.7249,57.3385 13.2636,59.4334) A(63.9298,73.3009 r52.5297 -164.693 57.3504) L(48.2716,23.1592 "
       "63.6922,27.2673) L(63.6922,27.2673 39.7657,86.3391)",
       true, Drawn::Reversed, 0, 1.0, 3.53487},
      {"notch of curves across a dropped arc",
       "A(73.5109,61.0326 r12.0044 60.7483 55.1073) B(68.2758,71.8352 47.5523,66.9776 29.542,62.9312 "
       "16.5401,66.1119) B(16.5401,66.1119 19.9015,64.1428 20.0933,62.0133 22.7304,59.2199) B(22.7304,59.2199 "
       "25.762,49.387 40.7095,36.0923 44.0827,24.4184) B(44.0827,24.4184 56.0053,32.0965 62.1601,60.7055 "
       "79.3768,71.5061)",
       true, Drawn::Reversed, 0, -1.0, 3.92633},
      {"outline with a spike 1.2 mm across beside the pointer",
       "L(64.95,86.5823 53.5811,76.4095) L(53.5811,76.4095 29.1204,76.1471) B(29.1204,76.1471 16.7861,59.0085 "
       "24.4952,43.3309 14.4036,33.1644) B(14.4036,33.1644 36.7199,50.137 54.2242,73.6365 64.95,86.5823)",
       true, Drawn::Forward, 0, -1.0, 2.16021},
      {"outline with a tip of curves turned back",
       "A(36.7837,48.1041 r32.3378 69.3304 54.4707) B(18.7938,74.9759 24.7097,63.1935 26.4592,53.1396 "
       "23.886,37.0056) B(23.886,37.0056 26.5534,53.8272 44.3773,65.9273 48.1982,78.3603)",
       true, Drawn::Reversed, 0, 1.0, 1.40019},
      {"arcs whose free end comes 1.3 mm from the other",
       "A(55.9176,35.0824 r16.0485 111.638 76.4458) A(-14.0263,77.147 r69.9021 -39.3494 29.6125)", false,
       Drawn::Forward, 0, 1.0, 1.363},
      {"two curves, the second turning back sharply", "B(50,50 46.1866,46.1798 41.0213,44.6131 35.7282,45.6711) B(35.7282,45.6711 "
       "40.5177,50.0716 46.8001,51.7549 53.1481,50.3387)", false, Drawn::Forward, 0, -1.0, 4.89479},
      {"two arcs, the second turning back sharply", "A(40.4964,66.505 r19.0456 -60.0666 -81.9708) A(35.8606,28.9532 r27.8432 111.888 -79.069)",
       false, Drawn::Forward, 0, -1.0, 4.2329},
      {"an arc and a curve turning back sharply", "A(28.3916,50.5111 r21.6145 -1.35485 -67.9293) B(36.0373,30.294 "
       "38.7804,35.457 42.7317,39.7661 47.6382,42.9453)", false, Drawn::Forward, 1, 1.0, 5.69692},
      {"two arcs turning back", "A(33.8945,73.8855 r28.8081 -56.009 75.7257) A(74.1817,65.1831 r22.6439 "
       "125.558 80.9818)", false, Drawn::Forward, 1, 1.0, 5.13446},
      {"a curve and an arc turning back", "B(50,50 60.0728,52.7171 67.6895,59.8466 71.0657,69.718) A(101.345,14.5699 "
       "r62.9139 118.769 36.3934)", false, Drawn::Forward, 1, 1.0, 5.27559},
      {"notch between a curve's tight end and an arc",
       "L(84.1989,59.1963 66.9068,69.4792) L(66.9068,69.4792 67.8288,78.6231) B(67.8288,78.6231 62.1828,77.0498 "
       "56.6797,79.3993 54.074,77.3946) A(44.4938,70.1601 r12.005 37.0587 52.0472) A(21.7966,94.2539 r25.882 "
       "-27.8484 -53.1831) L(25.8314,68.6883 84.1989,59.1963)",
       true, Drawn::Forward, 0, -1.0, 3.83501},
      {"spike of curves with a notch", "B(41.7612,82.951 42.9013,63.1774 41.1566,35.0119 29.83,17.0941) B(29.83,17.0941 "
       "33.7266,20.7296 32.9183,24.1936 37.5854,27.8599) B(37.5854,27.8599 42.1598,29.3306 49.7545,22.6103 "
       "54.4725,23.2482) L(54.4725,23.2482 82.1662,29.1491) L(82.1662,29.1491 41.7612,82.951)",
       true, Drawn::Forward, 0, -1.0, 1.3843},
      {"spike between a curve and a line", "L(83.8228,50.6393 50.6639,75.8476) B(50.6639,75.8476 41.4057,73.066 "
       "28.0217,74.7245 20.3186,68.654) L(20.3186,68.654 32.7102,30.9525) B(32.7102,30.9525 32.2351,27.8876 "
       "30.0523,23.6192 27.2883,21.8971) L(27.2883,21.8971 83.8228,50.6393)",
       true, Drawn::Forward, 0, -1.0, 1.68899},
      {"lines and curves with a spike of a line and a curve", "L(75.1268,50.3378 78.5384,58.7809) B(78.5384,58.7809 "
       "79.0832,61.7116 80.7602,67.5487 83.2215,72.2785) L(83.2215,72.2785 38.6585,15.7791) L(38.6585,15.7791 "
       "53.3747,22.7818) B(53.3747,22.7818 60.5776,23.0316 70.6097,27.8645 79.4656,28.359) B(79.4656,28.359 "
       "78.3496,31.5837 76.3963,36.363 73.7831,39.0414) A(63.4545,45.9981 r12.453 -33.9617 54.3564)",
       true, Drawn::Forward, 0, -1.0, 3.24916},
      {"outline with a waist that parts the inner copy in two", "A(57.8732,84.1426 r21.6097 171.071 24.637) "
       "A(0.262705,21.2538 r67.8837 57.1653 -48.9789) L(67.4547,30.92 80.3908,49.7359) B(80.3908,49.7359 "
       "67.5705,58.1097 52.4399,66.4094 36.5254,87.4968)",
       true, Drawn::Forward, 0, -1.0, 2.51468},
      {"a line and a curve whose free end comes near the line", "L(50,50 56.1577,73.5455) B(56.1577,73.5455 "
       "52.0386,69.4038 49.6297,64.0823 49.2358,58.2543)", false, Drawn::Forward, 0, -1.0, 1.56614},
      {"a curve and an arc whose free end comes near the curve", "B(50,50 38.7963,49.6144 27.7082,51.2654 "
       "17.1029,54.8984) A(32.5981,37.9032 r22.9987 132.357 -67.008)", false, Drawn::Forward, 0, 1.0, 4.89877},
      {"two arcs whose free end comes near the other, 2.5 mm",
       "A(50,160.5 r114.5 -105.186 30.3786) A(52.884,74.45 r36.5114 -42.0423 -86.7713)", false, Drawn::Forward, 0, 1.0,
       2.5},
      {"two arcs whose free end comes near the other, 1/8 in",
       "A(50,160.5 r114.5 -105.186 30.3786) A(52.884,74.45 r36.5114 -42.0423 -86.7713)", false, Drawn::Forward, 0, 1.0,
       3.175},
      // The mitre of the 20 degree notch would reach across to the curve's copy.
      {"lines and a curve with a 20 degree notch, 3 mm", kNotchOfLinesAndACurve, true, Drawn::Forward, 0, -1.0, 3.0},
      {"lines and a curve with a 20 degree notch, 3/16 in", kNotchOfLinesAndACurve, true, Drawn::Reversed, 0, -1.0,
       4.7625},
      {"lines and a curve with a 20 degree notch, 1 mm", kNotchOfLinesAndACurve, true, Drawn::Forward, 0, -1.0, 1.0},
      // The curve's copy passes the short line's copy beyond its end, crossing only its run-on.
      {"spike of a curve and a short line, 1.8 mm", kSpikeOfACurveAndAShortLine, true, Drawn::Reversed, 0, -1.0, 1.81356},
      {"spike of a curve and a short line, 1/16 in", kSpikeOfACurveAndAShortLine, true, Drawn::Forward, 0, -1.0, 1.5875},
      // The curve's parallel turns back across the arc's copy: three crossings within a
      // millimetre, and the ring is the long way round, not the knot between them.
      {"horn whose curve's parallel turns back, 3.5 mm", kHornOfACurveAndAnArc, true, Drawn::Forward, 0, -1.0, 3.50047},
      {"horn whose curve's parallel turns back, 1/8 in", kHornOfACurveAndAnArc, true, Drawn::Reversed, 0, -1.0, 3.175},
      // Two curves' copies whose ends lie 0.05 mm apart meet on the curves, not by bending
      // their ends over.
      {"five curves with a shallow notch, 2.9 mm", kFiveCurves, true, Drawn::Reversed, 0, -1.0, 2.93638},
      {"five curves with a shallow notch, 1/8 in", kFiveCurves, true, Drawn::Forward, 0, -1.0, 3.175},
      // Across a dropped arc the curve's copy and the line's meet where their tangents
      // cross, 28 mm on: a line carries the curve there.
      {"curve and line across a dropped arc", kCurveAndLineAcrossAnArc, true, Drawn::Reversed, 0, 1.0, 2.87111},
      // An open corner turning back sharply: the first piece's copy passes the second
      // piece's free end nearer than the distance and is cut out of its buffer there.
      {"arc and a line turning back past its start", "A(66.9557,52.418 r17.1273 -171.884 83.575) L(67.4612,35.2982 "
       "54.4389,45.6835)", false, Drawn::Forward, 0, -1.0, 2.02499},
      {"two arcs, the second turning back past the first's start", "A(41.8745,66.2128 r18.135 -63.381 -76.7228) "
       "A(32.48,35.3042 r19.7994 103.193 -51.6301)", false, Drawn::Forward, 0, 1.0, 1.41149},
      {"an arc and a curve turning back past its start", "A(18.5208,51.5583 r31.5178 -2.83399 -62.1709) "
       "B(31.8383,22.9924 34.2765,34.441 38.2188,45.4624 43.5949,55.8601)", false, Drawn::Forward, 1, 1.0, 4.21397},
      // Outside a narrow notch of a curve and a line, the line's copy would be turned round
      // by its join across the dropped curve: it drops as well.
      {"narrow notch of a curve and a line, outside", "B(83.2296,67.5656 82.0313,69.5718 76.9415,70.3876 75.4518,71.7544) "
       "B(75.4518,71.7544 60.8697,74.8436 43.2297,74.6238 27.5313,81.5615) B(27.5313,81.5615 16.8509,62.4798 27.6378,52.8993 "
       "18.0006,31.4159) B(18.0006,31.4159 21.0706,32.9387 23.5818,33.9614 25.6268,34.5421) L(25.6268,34.5421 19.4173,28.2383) "
       "L(19.4173,28.2383 46.8322,24.8944) A(51.3975,16.865 r9.23652 119.621 -58.7919) B(55.8995,24.9301 59.6327,43.193 "
       "72.6108,54.8408 83.2296,67.5656)", true, Drawn::Reversed, 0, 1.0, 2.64882},
      // Inside, the copy goes round the tip of a spike and the next corner of the notch
      // behind it, leaving out the spike's far end, whose circle lies in the buffer.
      {"spike into a notch, inside, 3.3 mm", kSpikeIntoANotch, true, Drawn::Forward, 0, -1.0, 3.27916},
      {"spike into a notch, inside, 1/8 in", kSpikeIntoANotch, true, Drawn::Forward, 0, -1.0, 3.175},
      // The curve's copy next to the arc's ends where it bends about as tight as the
      // distance: it runs on to the arc's copy without being carried far past its end.
      {"curve bending as tight as the distance beside an arc, 3.3 mm", kCurveAsTightAsTheDistance, true,
       Drawn::Reversed, 0, -1.0, 3.30155},
      {"curve bending as tight as the distance beside an arc, 1/8 in", kCurveAsTightAsTheDistance, true,
       Drawn::Forward, 0, -1.0, 3.175},
      // Across the dropped tight end the copy goes round the corner's circle from the
      // copy's end just inside it, not along a mitre that cuts into it.
      {"arc beside a curve's tight end, outside, forward", kArcBesideATightCurveEnd, true, Drawn::Forward, 0, 1.0, 2.91653},
      {"arc beside a curve's tight end, outside, reversed", kArcBesideATightCurveEnd, true, Drawn::Reversed, 0, 1.0,
       2.91653},
      {"spike of curves' tight ends, 2.4 mm", kSpikeOfTightCurveEnds, true, Drawn::Forward, 0, 1.0, 2.40687},
      {"spike of curves' tight ends, 1/8 in", kSpikeOfTightCurveEndsScaled, true, Drawn::Reversed, 0, 1.0, 3.175},
      // Inside, the curve's kept copy runs on along its own cubic to the other copy.
      {"spike of a line and curves, inside, 2.7 mm", kSpikeOfALineAndCurves, true, Drawn::Forward, 0, -1.0, 2.74314},
      {"spike of a line and curves, inside, 1/8 in", kSpikeOfALineAndCurvesScaled, true, Drawn::Forward, 0, -1.0, 3.175},
      {"spike of three curves, inside, 3.9 mm", kSpikeOfThreeCurves, true, Drawn::Reversed, 0, -1.0, 3.8538},
      {"spike of three curves, inside, 5/32 in", kSpikeOfThreeCurvesScaled, true, Drawn::Reversed, 0, -1.0, 3.96875},
      // Inside, the whole cusp drops: the copy joins the curve's copy to the line's
      // beyond it.
      {"cusp of a curve and a line, inside, 3.6 mm", kCuspOfACurveAndALine, true, Drawn::Forward, 0, -1.0, 3.58611},
      {"cusp of a curve and a line, inside, 5/32 in", kCuspOfACurveAndALineScaled, true, Drawn::Reversed, 0, -1.0,
       3.96875},
      // Inside, the line's copy and the large arc's meet at their crossing away from the
      // dropped arc.
      {"line along a large arc, inside, 3 mm", kLineAlongALargeArc, true, Drawn::Forward, 0, -1.0, 2.99787},
      {"line along a large arc, inside, 1/8 in", kLineAlongALargeArcScaled, true, Drawn::Reversed, 0, -1.0, 3.175},
      // Inside, the copy goes round the spike's inner corner, and the next curve's copy
      // runs back along its own cubic to that circle.
      {"spike beside a corner, inside, 2.9 mm", kSpikeBesideACorner, true, Drawn::Reversed, 0, -1.0, 2.86307},
      {"spike beside a corner, inside, 1/8 in", kSpikeBesideACornerScaled, true, Drawn::Reversed, 0, -1.0, 3.175},
      // Outside, the specks are left out and the ring does not cross itself.
      {"cusp of a curve's parallel, outside, 3.4 mm", kCuspOfACurvesParallel, true, Drawn::Forward, 0, 1.0, 3.43239},
      {"cusp of a curve's parallel, outside, 1/8 in", kCuspOfACurvesParallelScaled, true, Drawn::Forward, 0, 1.0, 3.175},
      // Inside, the corner at the neck is rounded: its mitre would reach across the neck
      // and part the copy into two rings.
      {"spike behind a neck, inside, 1.5 mm", kSpikeBehindANeck, true, Drawn::Forward, 0, -1.0, 1.54478},
      {"spike behind a neck, inside, 1/16 in", kSpikeBehindANeckScaled, true, Drawn::Reversed, 0, -1.0, 1.5875},
      {"arcs before a line, inside, 1.75 mm", kArcsBeforeALine, true, Drawn::Forward, 0, -1.0, 1.7534},
      {"arcs before a line, inside, 1/16 in", kArcsBeforeALineScaled, true, Drawn::Forward, 0, -1.0, 1.5875},
      {"root of a spike, inside, 2.53 mm", kSpikeRoot, true, Drawn::Forward, 0, -1.0, 2.52626},
      {"root of a spike, inside, 3/32 in", kSpikeRootScaled, true, Drawn::Forward, 0, -1.0, 2.38125},
      {"rounded tip beside a notch, inside, 3.58 mm", kRoundedTipBesideANotch, true, Drawn::Reversed, 0, -1.0, 3.5818},
      {"rounded tip beside a notch, inside, 1/8 in", kRoundedTipBesideANotchScaled, true, Drawn::Reversed, 0, -1.0, 3.175},
      {"rounded corner before a spike, inside, 3.38 mm", kRoundedCornerBeforeASpike, true, Drawn::Forward, 0, -1.0, 3.38249},
      {"rounded corner before a spike, inside, 1/8 in", kRoundedCornerBeforeASpikeScaled, true, Drawn::Forward, 0, -1.0, 3.175},
      {"curve spike, inside, 2.54 mm", kCurveSpikeStartingOnTheOtherCopy, true, Drawn::Reversed, 0, -1.0, 2.5423},
      {"curve spike, inside, 1/8 in", kCurveSpikeStartingOnTheOtherCopyScaled, true, Drawn::Reversed, 0, -1.0, 3.175},
      {"cusp spike of a line and a curve, inside, 0.61 mm", kCuspSpikeOfALineAndACurve, true, Drawn::Forward, 0, -1.0,
       0.610563},
      {"cusp spike of a line and a curve, inside, 1/32 in", kCuspSpikeOfALineAndACurveScaled, true, Drawn::Forward, 0,
       -1.0, 0.79375},
      // Inside a sharp open corner whose copies would meet only beyond both lines' ends,
      // both lines drop: what is left is the stretch of the first copy next to its free
      // end that lies outside the buffer.
      {"sharp open corner of short lines, inside, 5.8 mm", "L(50,50 42.4867,70.0749) L(42.4867,70.0749 57.815,57.5256)",
       false, Drawn::Forward, 1, 1.0, 5.81503},
      {"sharp open corner of short lines, inside, 7/32 in", "L(47.7749,47.7749 40.596,66.9565) L(40.596,66.9565 "
       "55.2422,54.9657)", false, Drawn::Forward, 1, 1.0, 5.55625},
      // The copies that touch meet there, and the short part's copy drops.
      {"short part at a concave corner, inside, 3.5 mm", kShortPartAtAConcaveCorner, true, Drawn::Forward, 0, -1.0,
       3.46646},
      {"short part at a concave corner, inside, 1/8 in", kShortPartAtAConcaveCornerScaled, true, Drawn::Reversed, 0,
       -1.0, 3.175},
      // Where a mitre would cut the copy's side off from itself, the corner is rounded.
      {"mitre across a notch's mouth, outside, 2.18 mm", kMitreAcrossANotchMouth, true, Drawn::Reversed, 0, 1.0,
       2.18127},
      {"mitre across a notch's mouth, outside, 3/32 in", kMitreAcrossANotchMouthScaled, true, Drawn::Reversed, 0, 1.0,
       2.38125},
      {"mitre tip beside another copy, inside, 2.94 mm", kMitreTipBesideACopy, true, Drawn::Forward, 0, -1.0, 2.9408},
      {"mitre tip beside another copy, inside, 1/8 in", kMitreTipBesideACopyScaled, true, Drawn::Forward, 0, -1.0, 3.175},
      {"mitre beside a spike, inside, 1.23 mm", kMitreBesideASpike, true, Drawn::Forward, 0, -1.0, 1.22951},
      {"mitre beside a spike, inside, 1/16 in", kMitreBesideASpikeScaled, true, Drawn::Forward, 0, -1.0, 1.5875},
      // Across dropped pieces beside spikes, the joins keep the copy whole and inside.
      {"round corner between uneven ends, inside, 3.99 mm", kRoundCornerBetweenUnevenEnds, true, Drawn::Reversed, 0,
       -1.0, 3.99218},
      {"round corner between uneven ends, inside, 3/16 in", kRoundCornerBetweenUnevenEndsScaled, true, Drawn::Reversed,
       0, -1.0, 4.7625},
      {"curve's tangent across a spike's line, inside, 2.86 mm", kCurveTangentAcrossASpikesLine, true, Drawn::Reversed, 0,
       -1.0, 2.8642},
      {"curve's tangent across a spike's line, inside, 1/8 in", kCurveTangentAcrossASpikesLineScaled, true,
       Drawn::Reversed, 0, -1.0, 3.175},
      {"run-on beyond a spike, inside, 2.12 mm", kRunOnBeyondASpike, true, Drawn::Reversed, 0, -1.0, 2.11963},
      {"run-on beyond a spike, inside, 3/32 in", kRunOnBeyondASpikeScaled, true, Drawn::Reversed, 0, -1.0, 2.38125},
  };
  for (const Case &c : cases) {
    const Chain chain = chainFromDescription(c.name, c.chain, c.closed);
    const std::vector<TQN_Path *> copies = offsetAsUser(chain, c.drawn, c.clicked, c.side, c.d);
    expectOnTheExactOffset(chain, c.drawn, c.clicked, c.side, c.d, copies);
  }
}

// An arc of 6.46 mm over 120 degrees, a 0.05 mm arc that turns the other way, and a line
// or a curve leaving it at a sharp turn, offset 2 mm on the side where the short arc's
// copy drops out and the corner is convex: the copies of the long arc and the line or
// curve are rounded by arcs of 2 mm about the short arc, so every point of the copy lies
// 2 mm from the chain, give or take the short arc's length.
TEST_F(OffsetChainJoinsTest, ARoundCornerAcrossADroppedPieceGoesAboutTheChain) {
  struct Case {
    double sweep, shortRadius, shortTurn, lineTurn, side;
  };
  const Case cases[] = {{-120, 1, -1, 120, 1},     {-120, 0.05, -1, -150, 1}, {120, 0.05, 1, 150, -1},
                        {-120, 0.025, -1, -90, 1}, {-120, 0.2, -1, 150, 1},   {120, 0.5, 1, -120, -1}};
  const double d = 2.0;
  for (const Case &c : cases)
    for (const bool toCurve : {false, true}) {
      const Piece arc = arcArriving(kCorner, 0, 6.46, c.sweep);
      const Piece bend = arcLeaving(kCorner, 0, c.shortRadius, c.shortTurn * 0.05 / c.shortRadius * 180 / std::numbers::pi);
      // A line leaving the short arc, or a curve leaving it the same way and bending gently.
      const V from = bend.at(1);
      const double h = angleOf(bend.tangent(1)) + c.lineTurn, bendBy = c.lineTurn > 0 ? -10.0 : 10.0;
      const Piece out = toCurve ? curve(from, from + heading(h) * 7, from + heading(h) * 7 + heading(h + bendBy) * 7,
                                        from + heading(h) * 7 + heading(h + bendBy) * 7 + heading(h + 2 * bendBy) * 6)
                                : line(from, from + heading(h) * 20);
      const Chain chain{"arc, 0.05 mm arc of " + std::to_string(c.shortRadius) + (toCurve ? ", curve" : ", line"),
                        {arc, bend, out}, false};
      const std::vector<V> polyline = chainPolyline(chain);
      for (Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
        SCOPED_TRACE(caseName(chain, drawn, d, c.side, 0) + " turn " + std::to_string(c.lineTurn));
        const std::vector<TQN_Path *> copies = offsetAsUser(chain, drawn, 0, c.side, d);
        ASSERT_FALSE(copies.empty());
        double nearest = 1e9, farthest = 0.0;
        for (const TQN_Path *s : copies) {
          std::vector<V> pts;
          appendCopyPoints(*s, pts);
          for (V p : pts) {
            const double x = distanceToPolyline(p, polyline);
            nearest = std::min(nearest, x);
            farthest = std::max(farthest, x);
          }
        }
        EXPECT_NEAR(nearest, d, 0.05) << "the copy comes nearer the chain than the distance";
        EXPECT_NEAR(farthest, d, 0.05) << "the copy strays from the chain's buffer";
      }
    }
}

// An outline whose arc and curve copies nearly touch inside it at 0.567 mm: they cross
// twice 0.4 mm apart, and the sliver between is no second ring of the copy.
TEST_F(OffsetChainJoinsTest, CopiesThatNearlyTouchMakeNoSliverRing) {
  const Piece arc = arcAbout({138.32, 50.9994}, 66.3476, 162.452, 42.4056);
  const Chain chain{"outline whose copies nearly touch",
                    {line({87.543, 51.3581}, {75.0598, 71.0039}), arc,
                     curve(arc.at(1), {78.4865, 28.6622}, {72.9515, 35.6265}, {73.4034, 39.451}),
                     curve({73.4034, 39.451}, {77.294, 43.168}, {81.6023, 47.4925}, {87.543, 51.3581})},
                    true};
  for (Drawn drawn : {Drawn::Forward, Drawn::Reversed})
    expectOnTheExactOffset(chain, drawn, 0, -1.0, 0.567138, offsetAsUser(chain, drawn, 0, -1.0, 0.567138));
}

// A line and a curve forming a narrow V, offset 5.38 mm into it: the copy is the part of
// the line's copy near the V's open end, out of reach of the curve. The curve's copy
// lies in the buffer and turns the line's copy round where they are joined: the curve
// goes, and the line's copy stays, cut where it comes within the distance of the curve.
TEST_F(OffsetChainJoinsTest, ANarrowVKeepsTheCopyNearItsOpenEnd) {
  const Chain chain{"narrow V",
                    {line({50, 50}, {37.7578, 18.7989}),
                     curve({37.7578, 18.7989}, {45.3772, 23.1845}, {50.1618, 30.5599}, {51.0608, 39.3053})}};
  for (Drawn drawn : {Drawn::Forward, Drawn::Reversed})
    for (std::size_t clicked : {std::size_t(0), std::size_t(1)})
      expectOnTheExactOffset(chain, drawn, clicked, -1.0, 5.37923, offsetAsUser(chain, drawn, clicked, -1.0, 5.37923));
}

// A curve meeting a line or another curve at a sharp convex corner (turns of 150 to 175
// degrees, where the tangents meet beyond the limit or behind the next copy's start),
// offset round the outside of the corner: the copies keep the distance round it, never a
// straight line across it, at 3 mm and 1/8 in, drawn either way.
TEST_F(OffsetChainJoinsTest, SharpCornersWithACurveKeepTheDistance) {
  const Piece in = curve(kCorner - V{30, 0}, kCorner - V{20, 4}, kCorner - V{10, 0}, kCorner);
  for (double turn : {150.0, 160.0, 165.0, 170.0, 175.0})
    for (const bool toCurve : {false, true}) {
      // A curve leaving that bends on away from the first piece, 15 mm long.
      const V a = kCorner + heading(turn) * 5, b = a + heading(turn - 10) * 5;
      const Piece out = toCurve ? curve(kCorner, a, b, b + heading(turn - 20) * 5) : line(kCorner, kCorner + heading(turn) * 20);
      const Chain chain{std::string(toCurve ? "curve-curve " : "curve-line ") + std::to_string(int(turn)), {in, out}};
      GeosCheck geos;
      ASSERT_TRUE(geos.simple(geos.lineString(chainPolyline(chain)))) << chain.name;
      for (double d : {3.0, 3.175})
        for (Drawn drawn : {Drawn::Forward, Drawn::Reversed})
          expectOnTheExactOffset(chain, drawn, 0, 1.0, d, offsetAsUser(chain, drawn, 0, 1.0, d));
    }
}

}  // namespace offset_chain_joins_test
}  // namespace quillon
