#pragma once
// Checks of how a row pricked where holes lie already shares them, against the holes the
// same row makes alone (the same drawing, no holes on the layer):
// - no hole it makes lies nearer than half its spacing to a hole there;
// - each hole it makes alone that lies at least half the spacing from every hole there is
//   made, at the same place;
// - each hole it makes alone and does not make now has a hole within half the spacing.
// Given the row's line, a stretch of it that the holes there already sew is left to them:
// - no hole it makes lies on its line between two consecutive holes there on that line
//   (within 0.05 mm of it) that lie closer than 1.5 spacings to each other with no more
//   than 3 spacings of line between them;
// - a hole it makes alone that lies so between two holes there need not be made.
// The spacing lies between `lo` and `hi` (the pitch in the corner modes; the steps of a
// walk in the Uniform mode, stepsOf); positions within `slack` of half of it, or of those
// bounds, may go either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/point_helpers.h"
#include "support/exact_outlines.h"

namespace quillon::test {

// How far a hole may lie from a line and be on it, as the program counts holes on paths.
constexpr double kOnLine = 0.05;

// The holes of `there` on the line nearest to p along it on either side (one at p's own
// place counting as before it), when there are both: how far apart they lie, and how much
// line runs between them. Round a closed line, along the shorter way from p.
struct TAround {
  bool Found = false;
  double Stitch = 0.0, Line = 0.0;
};
inline TAround aroundOnLine(const TExactOutline &line, bool closed, const std::vector<TPointF> &there, TPointF p) {
  const double length = outlineLength(line);
  double off = 0.0;
  const double at = placeOnOutline(line, p, off);
  double back = -1e300, ahead = 1e300;
  TPointF before, after;
  for (const TPointF h : there) {
    const double place = placeOnOutline(line, h, off);
    if (off > kOnLine) continue;
    double d = place - at;
    if (closed) {
      d = std::fmod(d, length);
      if (d > length / 2.0) d -= length;
      if (d < -length / 2.0) d += length;
    }
    if (d <= 0.0 && d > back) {
      back = d;
      before = h;
    } else if (d > 0.0 && d < ahead) {
      ahead = d;
      after = h;
    }
  }
  TAround around;
  around.Found = back > -1e300 && ahead < 1e300;
  if (around.Found) {
    around.Stitch = calcDistance(before, after);
    around.Line = ahead - back;
  }
  return around;
}

// Whether the stretch of line around p is sewn by the holes there, at a spacing of s (with
// `slack` the other way for "maybe").
inline bool sewnAround(const TAround &around, double s, double slack) {
  return around.Found && around.Stitch < 1.5 * s + slack && around.Line <= 3.0 * s + slack;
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

// The row's line: its exact outline, closed or open.
struct TRowOutline {
  const TExactOutline *Outline = nullptr;
  bool Closed = false;
};

inline TSharing checkSharing(const std::vector<TPointF> &alone, const std::vector<TPointF> &there,
                             const std::vector<TPointF> &made, double lo, double hi, double slack = 1e-4,
                             TRowOutline line = {}) {
  TSharing counts;
  const auto around = [&](TPointF p) {
    return line.Outline ? aroundOnLine(*line.Outline, line.Closed, there, p) : TAround{};
  };
  for (const TPointF m : made) {
    EXPECT_GE(nearestOf(m, there), lo / 2.0 - slack) << "a hole made at " << m.X << ", " << m.Y << " beside one there";
    const TAround a = around(m);
    EXPECT_FALSE(sewnAround(a, lo, -slack)) << "a hole made at " << m.X << ", " << m.Y << " between two holes there "
                                            << a.Stitch << " mm apart, " << a.Line << " mm of line";
  }
  for (const TPointF a : alone) {
    const bool again = nearestOf(a, made) < 1e-3;
    if (nearestOf(a, there) >= hi / 2.0 + slack) {
      if (sewnAround(around(a), hi, slack)) {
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
