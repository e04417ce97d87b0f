#include "tools/offset_curves.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "model/shape.h"
#include "tools/offset_measure.h"

namespace quillon::offset_curves {

using namespace offset_elements;
using namespace offset_measure;

namespace {

TPointD curvePointAt(const TCurve &c, double t) { return cubicPointAt(c[0], c[1], c[2], c[3], t); }

TPointD curveSlopeAt(const TCurve &c, double t) {
  const double mt = 1.0 - t;
  return (c[1] - c[0]) * (3 * mt * mt) + (c[2] - c[1]) * (6 * mt * t) + (c[3] - c[2]) * (3 * t * t);
}

// The curve cut at time t (de Casteljau): the part before and the part after.
std::pair<TCurve, TCurve> cutAt(const TCurve &c, double t) {
  const TPointD a = c[0] + (c[1] - c[0]) * t, b = c[1] + (c[2] - c[1]) * t, d = c[2] + (c[3] - c[2]) * t;
  const TPointD e = a + (b - a) * t, f = b + (d - b) * t, m = e + (f - e) * t;
  return {TCurve{c[0], a, e, m}, TCurve{m, f, d, c[3]}};
}

// The point of the curve at time t moved by the signed distance sd along its normal (to
// the left of the direction of travel as seen on the screen). Where the handle vanishes,
// the normal is the chord's to the point a thousandth on (or back, at the end).
TPointD offsetPointAt(const TCurve &c, double t, double sd) {
  const TPointD p = curvePointAt(c, t);
  TPointD dv = curveSlopeAt(c, t);
  if (norm(dv) <= 1e-12) dv = t < 0.5 ? curvePointAt(c, t + 1e-3) - p : p - curvePointAt(c, t - 1e-3);
  const double len = norm(dv);
  if (len <= 1e-15) return p;
  return {p.X + sd * dv.Y / len, p.Y - sd * dv.X / len};
}

// How fast the curve's parallel at the signed distance sd runs at time t, along the
// curve's direction: |d1|^3 + sd cross(d1, d2) (its velocity is the curve's times that
// over |d1|^3). Below 0 the curve bends tighter than the distance toward the
// side of the copy: the parallel runs backward, and its points there lie nearer the curve
// than the distance.
double parallelPace(const TCurve &c, double sd, double t) {
  const double mt = 1.0 - t;
  const TPointD d1 = curveSlopeAt(c, t);
  const TPointD d2 = (c[2] - c[1] * 2.0 + c[0]) * (6 * mt) + (c[3] - c[2] * 2.0 + c[1]) * (6 * t);
  const double speed = norm(d1);
  return speed * speed * speed + sd * cross(d1, d2);
}

// The times within the curve where its parallel at the signed distance turns back (a cusp:
// the curve bends there exactly as tight as the distance), from the changes of sign of its
// pace at 64 steps, each found to within 1e-9 by halving.
std::vector<double> turnBackTimes(const TCurve &c, double sd) {
  constexpr int kSteps = 64;
  std::vector<double> times;
  bool backward = parallelPace(c, sd, 0.0) < 0.0;
  for (int k = 1; k < kSteps; ++k) {
    const double t = double(k) / kSteps;
    if ((parallelPace(c, sd, t) < 0.0) == backward) continue;
    double lo = double(k - 1) / kSteps, hi = t;
    while (hi - lo > 1e-9) {
      const double m = (lo + hi) / 2.0;
      ((parallelPace(c, sd, m) < 0.0) == backward ? lo : hi) = m;
    }
    times.push_back((lo + hi) / 2.0);
    backward = !backward;
  }
  return times;
}

// How far the cubic copy `copy` of the curve at the signed distance strays from the exact
// parallel, as far as it tells whether that is more than `enough`: at 16 times along it,
// how far its point lies off the distance from the curve. A point no farther from the
// parallel's point at the same time than half of `enough`, or than the worst so far, is
// not measured (it strays no more than that); once the copy strays more than `enough`,
// the times after are not looked at.
double copyStray(const TCurve &c, const TCurve &copy, double sd, double enough) {
  std::optional<TNearestCubicTime> nearest;  // made when first asked
  double worst = 0.0;
  for (int k = 1; k < 16; ++k) {
    const double t = k / 16.0;
    const TPointD q = curvePointAt(copy, t), p = curvePointAt(c, t);
    const TPointD dv = curveSlopeAt(c, t);
    const double len = norm(dv);
    if (len > 1e-12) {
      const TPointD exact{p.X + sd * dv.Y / len, p.Y - sd * dv.X / len};
      if (dist(q, exact) <= std::max(worst, enough / 2.0)) continue;
    }
    if (!nearest) nearest.emplace(c[0], c[1], c[2], c[3]);
    const TPointD foot = curvePointAt(c, (*nearest)(q));
    worst = std::max(worst, std::fabs(dist(q, foot) - std::fabs(sd)));
    if (worst > enough) break;
  }
  return worst;
}

}  // namespace

TCurve curveOf(const TQN_Path &piece) {
  const TCubicBezier c = cubicOf(piece);
  return {wide(c.P0), wide(c.P1), wide(c.P2), wide(c.P3)};
}

TCurve offsetCurve(const TCurve &c, double sd) {
  const TPointD s0 = offsetPointAt(c, 0.0, sd), s1 = offsetPointAt(c, 1.0 / 3.0, sd),
                s2 = offsetPointAt(c, 2.0 / 3.0, sd), s3 = offsetPointAt(c, 1.0, sd);
  TPointD q1 = (s0 * -5.0 + s1 * 18.0 - s2 * 9.0 + s3 * 2.0) * (1.0 / 6.0);
  TPointD q2 = (s0 * 2.0 - s1 * 9.0 + s2 * 18.0 - s3 * 5.0) * (1.0 / 6.0);
  const double startHandle = dist(q1, s0), startDir = dist(c[1], c[0]);
  if (startHandle > 1e-12 && startDir > 1e-12) q1 = s0 + (c[1] - c[0]) * (startHandle / startDir);
  const double endHandle = dist(s3, q2), endDir = dist(c[3], c[2]);
  if (endHandle > 1e-12 && endDir > 1e-12) q2 = s3 - (c[3] - c[2]) * (endHandle / endDir);
  return {s0, q1, q2, s3};
}

bool turnsBackAllAlong(const TCurve &c, double sd) {
  for (int k = 0; k <= 8; ++k)
    if (norm(curveSlopeAt(c, k / 8.0)) < 1e-12 || parallelPace(c, sd, k / 8.0) >= 0.0) return false;
  return true;
}

TElement cubicElement(const TCurve &q, int source) {
  TElement e;
  e.Kind = TKind::Cubic;
  std::copy(q.begin(), q.end(), e.Q);
  e.Source = source;
  return e;
}

void splitForCopies(const TCurve &c, double sd, int depth, std::vector<TCurve> &parts) {
  constexpr double kStray = 0.0025;
  const TCurve copy = offsetCurve(c, sd);
  if (depth >= 8 || dist(copy[0], copy[3]) + dist(copy[0], copy[1]) + dist(copy[2], copy[3]) < 0.05 ||
      turnsBackAllAlong(c, sd) || copyStray(c, copy, sd, kStray) <= kStray) {
    parts.push_back(c);
    return;
  }
  const auto [first, second] = cutAt(c, 0.5);
  splitForCopies(first, sd, depth + 1, parts);
  splitForCopies(second, sd, depth + 1, parts);
}

std::vector<const TQN_Path *> splitCurvesForCopies(const std::vector<const TQN_Path *> &pieces, bool closed,
                                                   double sd, std::vector<std::unique_ptr<TQN_Path>> &owned,
                                                   std::vector<TCurve> &curves, std::vector<bool> &backward) {
  std::vector<const TQN_Path *> out;
  curves.clear();
  backward.clear();
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const TQN_Path *piece = pieces[p];
    const bool freeStart = !closed && p == 0, freeEnd = !closed && p + 1 == pieces.size();
    std::vector<TCurve> parts;
    std::vector<bool> backs;
    if (piece->isKind(TShapeKind::Bezier)) {
      const TCurve whole = curveOf(*piece);
      // The stretches between cusps, each with whether it is cut off as running backward
      // (between two cusps, or from a free end of an open chain to one; one that reaches a
      // joint stays with the stretch beside it, whose parts' copies the joint's join crosses).
      std::vector<std::pair<double, bool>> ends;  // each stretch's end, whether backward
      double from = 0.0;
      const std::vector<double> cusps = turnBackTimes(whole, sd);
      for (std::size_t k = 0; k <= cusps.size(); ++k) {
        const double to = k < cusps.size() ? cusps[k] : 1.0;
        const bool back = !cusps.empty() && (from > 0.0 || freeStart) && (to < 1.0 || freeEnd) &&
                          parallelPace(whole, sd, (from + to) / 2.0) < 0.0;
        if (!ends.empty() && !back && !ends.back().second) ends.back().first = to;
        else ends.emplace_back(to, back);
        from = to;
      }
      TCurve rest = whole;
      from = 0.0;
      for (const auto &[to, back] : ends) {
        TCurve head = rest;
        if (to < 1.0) std::tie(head, rest) = cutAt(rest, (to - from) / (1.0 - from));
        if (back) {
          parts.push_back(head);
          backs.push_back(true);
        } else {
          splitForCopies(head, sd, 0, parts);
          backs.resize(parts.size(), false);
        }
        from = to;
      }
    }
    if (parts.size() <= 1) {
      out.push_back(piece);
      curves.push_back(parts.empty() ? TCurve{} : parts.front());
      backward.push_back(!backs.empty() && backs.front());
      continue;
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const TCurve &c = parts[k];
      auto part = std::make_unique<TQN_Path>(piece->FPalletIndex, piece->FColor, piece->FThickness, piece->FDash, -1);
      part->drawBezierPath(narrow(c[0]), narrow(c[1]), narrow(c[2]), narrow(c[3]));
      out.push_back(part.get());
      owned.push_back(std::move(part));
      curves.push_back(c);
      backward.push_back(backs[k]);
    }
  }
  return out;
}

}  // namespace quillon::offset_curves
