#pragma once
// The damped Newton iteration on a circle's centre and radius (x, y, r) that the tangent
// searches share. Internal to the tangent solvers.
#include <array>
#include <cmath>

#include "construct/tangent_search.h"

namespace quillon::tangent_detail {

// Gauss-Jordan elimination on [M | V], as SolveLinear3 describes. Columns left of the
// pivot column are exactly 0 in the pivot row (and the pivot itself becomes exactly 1),
// so only the columns right of it and the right-hand side are worked on.
inline bool solveLinear3(const TMatrix3 &M, const TVector3 &V, TVector3 &X, double pivotLimit) {
  double a[3][4] = {{M[0][0], M[0][1], M[0][2], V[0]}, {M[1][0], M[1][1], M[1][2], V[1]}, {M[2][0], M[2][1], M[2][2], V[2]}};
  for (int j = 0; j < 3; ++j) {
    int pivotRow = j;
    for (int k = j + 1; k < 3; ++k)
      if (std::fabs(a[k][j]) > std::fabs(a[pivotRow][j])) pivotRow = k;
    const double pivot = a[pivotRow][j];
    if (!(std::fabs(pivot) >= pivotLimit)) return false;
    if (pivotRow != j)
      for (int c = j; c < 4; ++c) {
        const double t = a[pivotRow][c];
        a[pivotRow][c] = a[j][c];
        a[j][c] = t;
      }
    for (int c = j + 1; c < 4; ++c) a[j][c] /= pivot;
    for (int k = 0; k < 3; ++k) {
      if (k == j) continue;
      const double m = a[k][j];
      for (int c = j + 1; c < 4; ++c) a[k][c] -= m * a[j][c];
    }
  }
  X = {a[0][3], a[1][3], a[2][3]};
  return true;
}

// A search supplies, as Model:
//   Parts parts(x, y)                 what the residuals measure at the centre (x, y)
//   TVector3 residuals(parts, r)      the three residuals of the circle (x, y, r)
//   double total(parts, r)            the line-search and acceptance total
// The residuals depend on r only through these, so a change of r reuses the parts.
//
// From (x, y, SeedRadius raised to 0.5): at most 50 accepted steps of J * delta = -F with
// a forward-difference Jacobian (step 1e-5) and a line search that halves the step up to
// 10 times until the total falls strictly below the current sum of squares. Stops when
// that sum is below 1e-14 or a step moves less than 1e-7. True with the final state when
// its radius is above 1e-9 and its total at most 1e-8.
template <class Model>
bool newtonCircle(double &x, double &y, double &r, double seedRadius, const Model &model, double pivotLimit) {
  using Parts = decltype(model.parts(0.0, 0.0));
  r = seedRadius < 0.5 ? 0.5 : seedRadius;
  constexpr double kStep = 1e-5;
  Parts here = model.parts(x, y);
  for (int steps = 0; steps < 50;) {
    const TVector3 f = model.residuals(here, r);
    const double t = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
    if (t < 1e-14) break;
    const TVector3 fx = model.residuals(model.parts(x + kStep, y), r);
    const TVector3 fy = model.residuals(model.parts(x, y + kStep), r);
    const TVector3 fr = model.residuals(here, r + kStep);
    TMatrix3 J;
    for (int i = 0; i < 3; ++i) J[i] = {(fx[i] - f[i]) / kStep, (fy[i] - f[i]) / kStep, (fr[i] - f[i]) / kStep};
    TVector3 delta;
    if (!solveLinear3(J, {-f[0], -f[1], -f[2]}, delta, pivotLimit)) return false;
    double lambda = 1.0;
    bool accepted = false;
    for (int trial = 0; trial < 10; ++trial) {
      const double tx = x + lambda * delta[0], ty = y + lambda * delta[1], tr = r + lambda * delta[2];
      const Parts there = model.parts(tx, ty);
      if (model.total(there, tr) < t) {
        x = tx;
        y = ty;
        r = tr;
        here = there;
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
  return model.total(here, r) <= 1e-8;
}

}  // namespace quillon::tangent_detail
