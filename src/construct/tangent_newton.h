#pragma once
// The damped Newton iteration on a circle's centre and radius (x, y, r) that the tangent
// searches share; each search supplies its three residuals and its total. Internal to the
// tangent solvers.
#include <array>
#include <cmath>

#include "construct/tangent_search.h"

namespace quillon::tangent_detail {

// From (x, y, SeedRadius raised to 0.5): at most 50 accepted steps of J * delta = -F with
// a forward-difference Jacobian (step 1e-5) and a line search that halves the step up to
// 10 times until Total falls strictly below the current sum of squares. Stops when that
// sum is below 1e-14 or a step moves less than 1e-7. True with the final state when its
// radius is above 1e-9 and its Total at most 1e-8.
template <class Residuals, class Total>
bool newtonCircle(double &x, double &y, double &r, double seedRadius, const Residuals &F, const Total &total,
                  double pivotLimit) {
  r = seedRadius < 0.5 ? 0.5 : seedRadius;
  constexpr double kStep = 1e-5;
  for (int steps = 0; steps < 50;) {
    const std::array<double, 3> f = F(x, y, r);
    const double t = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
    if (t < 1e-14) break;
    const std::array<double, 3> fx = F(x + kStep, y, r), fy = F(x, y + kStep, r), fr = F(x, y, r + kStep);
    std::array<std::array<double, 3>, 3> J;
    for (int i = 0; i < 3; ++i) {
      J[i][0] = (fx[i] - f[i]) / kStep;
      J[i][1] = (fy[i] - f[i]) / kStep;
      J[i][2] = (fr[i] - f[i]) / kStep;
    }
    std::array<double, 3> delta;
    if (!SolveLinear3(J, {-f[0], -f[1], -f[2]}, delta, pivotLimit)) return false;
    double lambda = 1.0;
    bool accepted = false;
    for (int trial = 0; trial < 10; ++trial) {
      const double tx = x + lambda * delta[0], ty = y + lambda * delta[1], tr = r + lambda * delta[2];
      if (total(tx, ty, tr) < t) {
        x = tx;
        y = ty;
        r = tr;
        accepted = true;
        break;
      }
      lambda *= 0.5;
    }
    if (!accepted) return false;
    ++steps;
    const double moved =
        std::fmax(std::fabs(lambda * delta[0]), std::fmax(std::fabs(lambda * delta[1]), std::fabs(lambda * delta[2])));
    if (moved < 1e-7) break;
  }
  if (r <= 1e-9) return false;
  return total(x, y, r) <= 1e-8;
}

}  // namespace quillon::tangent_detail
