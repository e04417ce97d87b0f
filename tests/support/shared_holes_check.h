#pragma once
// Checks of how a row pricked where holes lie already shares them, against the holes the
// same row makes alone (the same drawing, no holes on the layer):
// - no hole it makes lies nearer than half its spacing to a hole there;
// - each hole it makes alone that lies at least half the spacing from every hole there is
//   made, at the same place;
// - each hole it makes alone and does not make now has a hole within half the spacing.
// Given the row's line and the stitches of the rows before it (two holes there joined by
// their sewing links), a stretch of the line that such a stitch runs along is left to it:
// - no hole it makes lies on a stretch of its line that a stitch there runs along: both
//   holes on the line (within 0.05 mm), or beyond an open line's end that lies on the
//   stitch, and no more than 1.05 times the stitch's length of line between them;
// - a hole it makes alone that lies on such a stretch need not be made.
// The spacing lies between `lo` and `hi` (the pitch in the corner modes; the steps of a
// walk in the Uniform mode, stepsOf); positions within `slack` of half of it, or of those
// bounds, may go either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "support/exact_outlines.h"

namespace quillon::test {

// How far a hole may lie from a line and be on it, as the program counts holes on paths.
constexpr double kOnLine = 0.05;

// A stitch of a row before: the centres of two holes one of which names the other as the
// hole sewn before or after it.
struct TStitch {
  TPointF A, B;
};

// The stitches between the holes.
inline std::vector<TStitch> stitchesOf(const std::vector<TQN_Path *> &holes) {
  std::vector<TStitch> stitches;
  for (const TQN_Path *h : holes)
    for (const TQN_Path *g : holes) {
      if (g == h) continue;
      const bool joined = h->FNextStitchID == g->ID() || g->FPrevStitchID == h->ID();
      if (joined) stitches.push_back({h->Center(), g->Center()});
    }
  return stitches;
}

// The distance from p to the segment from a to b.
inline double distanceToStitch(TPointF p, TPointF a, TPointF b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0.0 ? std::clamp(((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(double(p.X) - (a.X + t * dx), double(p.Y) - (a.Y + t * dy));
}

// Whether a stitch runs along the line over the place of p (on the line): the stretch from
// one hole's place to the other's (a hole off an open line: the line's end on the stitch
// nearer to it), no longer than 1.05 times the straight line between its ends, holds p's
// place. `slack` widens the stretch at its ends.
inline bool stitchRunsOver(const TExactOutline &line, bool closed, const TStitch &stitch, TPointF p,
                           double slack = 0.0) {
  const double length = outlineLength(line);
  double off = 0.0;
  const double at = placeOnOutline(line, p, off);
  if (off > kOnLine) return false;
  const TPointF ends[2] = {toFloat(line.front().start()), toFloat(line.back().end())};
  double place[2];
  TPointF end[2];
  for (int k = 0; k < 2; ++k) {
    const TPointF h = k == 0 ? stitch.A : stitch.B;
    place[k] = placeOnOutline(line, h, off);
    end[k] = h;
    if (off <= kOnLine) continue;
    if (closed) return false;
    double nearest = 1e300;
    bool found = false;
    for (int e = 0; e < 2; ++e)
      if (distanceToStitch(ends[e], stitch.A, stitch.B) <= kOnLine && calcDistance(ends[e], h) < nearest) {
        nearest = calcDistance(ends[e], h);
        place[k] = e == 0 ? 0.0 : length;
        end[k] = ends[e];
        found = true;
      }
    if (!found) return false;
  }
  const auto between = [&](double from, double to) {
    double d = to - from;
    if (closed) {
      d = std::fmod(d, length);
      if (d > length / 2.0) d -= length;
      if (d < -length / 2.0) d += length;
    }
    return d;
  };
  const double run = between(place[0], place[1]);
  if (std::fabs(run) <= kOnLine || std::fabs(run) > 1.05 * calcDistance(end[0], end[1]) + kOnLine) return false;
  const double sign = run > 0.0 ? 1.0 : -1.0;
  const double from = sign * between(place[0], at), to = sign * between(at, place[1]);
  return from >= -kOnLine - slack && to >= -kOnLine - slack && std::fabs(from + to - std::fabs(run)) <= kOnLine + slack;
}

// Whether any of the stitches runs along the line over p.
inline bool sewnByStitches(const TExactOutline &line, bool closed, const std::vector<TStitch> &stitches, TPointF p,
                           double slack = 0.0) {
  return std::any_of(stitches.begin(), stitches.end(),
                     [&](const TStitch &s) { return stitchRunsOver(line, closed, s, p, slack); });
}

inline double nearestOf(TPointF p, const std::vector<TPointF> &holes) {
  double nearest = 1e9;
  for (const TPointF h : holes) nearest = std::min(nearest, double(calcDistance(p, h)));
  return nearest;
}

// The distance between the two nearest of the holes (1e9 with fewer than two).
inline double closestPair(const std::vector<TPointF> &holes) {
  double nearest = 1e9;
  for (std::size_t i = 0; i < holes.size(); ++i)
    for (std::size_t j = i + 1; j < holes.size(); ++j)
      nearest = std::min(nearest, double(calcDistance(holes[i], holes[j])));
  return nearest;
}

// The shortest and longest distance between consecutive holes of a walked row, its last
// step left out (a walk's end, a loop's closing) when it has more.
inline void stepsOf(const std::vector<TPointF> &alone, double &lo, double &hi) {
  lo = 1e9;
  hi = 0.0;
  const std::size_t end = alone.size() > 2 ? alone.size() - 1 : alone.size();
  for (std::size_t i = 1; i < end; ++i) {
    const double step = calcDistance(alone[i - 1], alone[i]);
    lo = std::min(lo, step);
    hi = std::max(hi, step);
  }
}

struct TSharing {
  int Made = 0;    // holes made where the row alone makes them, away from the holes there
  int Shared = 0;  // holes of the row alone taken from the holes there
  int Sewn = 0;    // holes of the row alone left to the holes there around them on its line
};

// The row's line: its exact outline, closed or open; and the stitches of the rows before.
struct TRowOutline {
  const TExactOutline *Outline = nullptr;
  bool Closed = false;
  std::vector<TStitch> Stitches;
};

inline TSharing checkSharing(const std::vector<TPointF> &alone, const std::vector<TPointF> &there,
                             const std::vector<TPointF> &made, double lo, double hi, double slack = 1e-4,
                             const TRowOutline &line = {}) {
  TSharing counts;
  const auto sewn = [&](TPointF p, double widen) {
    return line.Outline && sewnByStitches(*line.Outline, line.Closed, line.Stitches, p, widen);
  };
  for (const TPointF m : made) {
    EXPECT_GE(nearestOf(m, there), lo / 2.0 - slack) << "a hole made at " << m.X << ", " << m.Y << " beside one there";
    EXPECT_FALSE(sewn(m, -slack)) << "a hole made at " << m.X << ", " << m.Y << " on a stitch along its line";
  }
  for (const TPointF a : alone) {
    const bool again = nearestOf(a, made) < 1e-3;
    if (nearestOf(a, there) >= hi / 2.0 + slack) {
      if (sewn(a, slack)) {
        counts.Sewn += again ? 0 : 1;
        continue;
      }
      ++counts.Made;
      EXPECT_TRUE(again) << "the row alone makes a hole at " << a.X << ", " << a.Y << ", " << nearestOf(a, there)
                         << " mm from the nearest hole there";
    } else if (!again) {
      ++counts.Shared;
      EXPECT_LT(std::min(nearestOf(a, there), nearestOf(a, made)), hi / 2.0 + slack)
          << "no hole within half the spacing of " << a.X << ", " << a.Y;
    }
  }
  return counts;
}

}  // namespace quillon::test
