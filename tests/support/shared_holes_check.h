#pragma once
// Checks of how a row pricked where holes lie already shares them, against the holes the
// same row makes alone (the same drawing, no holes on the layer):
// - no hole it makes lies nearer than half its spacing to a hole there;
// - each hole it makes alone that lies at least half the spacing from every hole there is
//   made, at the same place;
// - each hole it makes alone and does not make now has a hole within half the spacing.
// The spacing lies between `lo` and `hi` (the pitch in the corner modes; the steps of a
// walk in the Uniform mode, stepsOf); positions within `slack` of half of it may go either
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/point_helpers.h"

namespace quillon::test {

inline double nearestOf(TPointF p, const std::vector<TPointF> &holes) {
  double nearest = 1e9;
  for (const TPointF h : holes) nearest = std::min(nearest, double(calcDistance(p, h)));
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
};

inline TSharing checkSharing(const std::vector<TPointF> &alone, const std::vector<TPointF> &there,
                             const std::vector<TPointF> &made, double lo, double hi, double slack = 1e-4) {
  TSharing counts;
  for (const TPointF m : made)
    EXPECT_GE(nearestOf(m, there), lo / 2.0 - slack) << "a hole made at " << m.X << ", " << m.Y << " beside one there";
  for (const TPointF a : alone) {
    const bool again = nearestOf(a, made) < 1e-3;
    if (nearestOf(a, there) >= hi / 2.0 + slack) {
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
