#pragma once
// The numeric search for circles through the pointer tangent to two primitives: a damped
// Newton iteration on centre and radius started from seeds around the pointer, duplicate
// removal, a short geometric polish, a cost that prefers small circles near the pointer
// and stays with the previous frame's choice, and the nearest common tangent of two
// circles with a bias toward the previous line.
//
// Here a circle primitive's Sign follows |X - C| = r + Sign * R: +1 touches from outside,
// -1 encloses the given circle. A line primitive's Sign is the side of the normal of
// TGeomLine::ToLineEq.
#include <array>

#include "construct/tangent_primitives.h"

namespace quillon {

using TMatrix3 = std::array<std::array<double, 3>, 3>;
using TVector3 = std::array<double, 3>;

// Gauss-Jordan elimination of M * X = V with partial pivoting (the first row of equal
// pivots); false when a pivot's absolute value is below PivotLimit.
bool SolveLinear3(const TMatrix3 &M, const TVector3 &V, TVector3 &X, double PivotLimit = 1e-9);

// How far the circle (X, Y, R) is from touching Prim on side Sign: 0 when it touches;
// 1e100 for a centre on a circle primitive's centre.
double TangencyResidual(const TGeomPrimitive &Prim, double X, double Y, double R, int Sign);
// Sum of squares of both tangency residuals and of |(X, Y) - P| - R; 1e100 when R <= 0 or
// the centre is on P.
double TotalResidual(double X, double Y, double R, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                     TPointF P, int Sign1, int Sign2);
// The circle through P tangent to both primitives with the given signs that the Newton
// iteration reaches from Seed and SeedRadius.
bool NewtonTangentCircle(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P, int Sign1, int Sign2,
                         TPointF Seed, double SeedRadius, TGeomTangentCircleSolution &Sol);
// The largest of the two tangency residuals and the distance of P from the circle.
double CandidateError(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                      TPointF P);
// Moves Center so that a circle of Radius there touches Prim on side Sign.
void ProjectOntoPrimitive(TPointF &Center, double Radius, const TGeomPrimitive &Prim, int Sign);
// Sol, or a circle a few projections away with a smaller CandidateError.
TGeomTangentCircleSolution PolishTangentCircle(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1,
                                               const TGeomPrimitive &Prim2, TPointF P);
// Small circles near the pointer cost little; with a previous choice, moving away from it
// and changing its signs cost more.
double CandidateCost(const TGeomTangentCircleSolution &Sol, TPointF P, bool HasPrev,
                     const TGeomTangentCircleSolution &Prev);
// Every tangent circle through P that the 4 x 16 seeded searches reach, no two within
// 0.5 mm in centre and radius, in the order of first discovery.
bool FindTangentCircleCandidates(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P,
                                 TGeomTangentCircleSolutionArray &List, int &Count);
// The tangent circle through P of least CandidateCost.
bool FindBestTangentCircle(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P, bool HasPrev,
                           const TGeomTangentCircleSolution &Prev, TGeomTangentCircleSolution &Sol);
// The common tangent of two circles nearest P; the previous line's branch is kept while P
// is at most 6 mm farther from it than from the nearest.
bool FindNearestCommonTangent(const TGeomCircle &Circle1, const TGeomCircle &Circle2, TPointF P, bool HasPrev,
                              const TGeomCommonTangentSolution &Prev, TGeomCommonTangentSolution &Sol);

// Keeps the previous frame's tangent circle and common tangent of two circles.
class TGeomTangentTracker {
 public:
  void Reset();
  // The choice for the pointer M in Mode; a failed update keeps the previous choice.
  bool Update(const TGeomCircle &C1, const TGeomCircle &C2, TPointF M, TTangentMode Mode,
              TGeomTangentCircleSolution &CircleSol, TGeomCommonTangentSolution &LineSol);

  bool HasPrevCircle() const { return FHasPrevCircle; }
  const TGeomTangentCircleSolution &PrevCircle() const { return FPrevCircle; }
  bool HasPrevLine() const { return FHasPrevLine; }
  const TGeomCommonTangentSolution &PrevLine() const { return FPrevLine; }

 private:
  bool FHasPrevCircle = false;
  TGeomTangentCircleSolution FPrevCircle;
  bool FHasPrevLine = false;
  TGeomCommonTangentSolution FPrevLine;
};

}  // namespace quillon
