#pragma once
// The solvers behind the tangent tool with three selected shapes: the circles tangent to
// three circles or lines (closed form for three lines, a multi-start Newton search for
// every other mix), and for two shapes the circles through the pointer tangent to both
// and the common tangent segments of two circles; and the resolved records (tangent
// points, the arc between them on the pointer's side, angles in degrees).
//
// Here a circle primitive's Sign follows |X - C| = R + Sign * r (+1 touches from outside,
// -1 lies inside the given circle); a line primitive's Sign is the side of the normal of
// LineEqOfLine.
#include <array>

#include "construct/tangent_primitives.h"

namespace quillon {

namespace tangent3 {

// A common tangent of two circles as the segment between its two points of contact.
struct TGeomCommonTangentSolution {
  bool Valid = false;
  TGeomLine Line;
  int Sign1 = 0;
  int Sign2 = 0;
};

using TGeomCommonTangentSolutionArray = std::array<TGeomCommonTangentSolution, 16>;

}  // namespace tangent3

struct TGeomTangentCircleSolution3 {
  bool Valid = false;
  TGeomCircle Circle;
  int Sign1 = 0;
  int Sign2 = 0;
  int Sign3 = 0;
};

using TGeomTangentCircleSolution3Array = std::array<TGeomTangentCircleSolution3, 64>;

struct TGeomResolvedTangentCircle {
  bool Valid = false;
  TGeomCircle Circle;
  TPointF TangentPoint1;
  TPointF TangentPoint2;
  bool HasThirdTangent = false;
  TPointF TangentPoint3;
  int Sign1 = 0;
  int Sign2 = 0;
  int Sign3 = 0;
  bool HasArc12 = false;
  TGeomResolvedArc Arc12;  // degrees
};

struct TGeomResolvedCommonTangent {
  bool Valid = false;
  TGeomLine Line;
  TPointF TouchPoint1;
  TPointF TouchPoint2;
};

// Solvers.

// Circles through P tangent to both primitives (every sign pair for circle/line and
// line/line; for two circles the pairs (+1, +1) and (-1, -1)); at most 32.
bool FindTangentCirclesThroughPoint(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P,
                                    TGeomTangentCircleSolutionArray &List, int &Count);
// The common tangents of two circles as contact segments; nothing unless both are circles.
bool FindCommonTangentSegments(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                               tangent3::TGeomCommonTangentSolutionArray &List, int &Count);
// Circles tangent to all three primitives, at most 64, no two within 0.01 mm in centre
// and radius.
bool FindTangentCirclesOfThree(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3,
                               TGeomTangentCircleSolution3Array &List, int &Count);

// The candidates of FindTangentCirclesOfThree depend only on the three primitives, not on
// the pointer: this cache computes them once for a set of primitives and hands out the
// same list until the primitives change.
class TGeomTangentCircles3Cache {
 public:
  // The same result as FindTangentCirclesOfThree(Prim1, Prim2, Prim3, List, Count).
  bool Find(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3,
            TGeomTangentCircleSolution3Array &List, int &Count);
  // The cached list for the primitives (computed first when they are new).
  const TGeomTangentCircleSolution3Array &Candidates(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                                                     const TGeomPrimitive &Prim3, int &Count);
  // Forgets the cached list.
  void Reset() { FHasList = false; }

 private:
  bool FHasList = false;
  std::array<TGeomPrimitive, 3> FPrims;
  TGeomTangentCircleSolution3Array FList{};
  int FCount = 0;
};

// Resolution.
TGeomResolvedTangentCircle ResolveTangentCircle2(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1,
                                                 const TGeomPrimitive &Prim2, TPointF Q);
TGeomResolvedTangentCircle ResolveTangentCircle3(const TGeomTangentCircleSolution3 &Sol, const TGeomPrimitive &Prim1,
                                                 const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3);
TGeomResolvedCommonTangent ResolveCommonTangent3(const tangent3::TGeomCommonTangentSolution &Sol);

// Building blocks.

// How far the circle (x, y, r) is from touching Prim on side s (1e100 for an unknown kind).
double TangencyResidual3(const TGeomPrimitive &Prim, double x, double y, double r, int s);
double TotalResidualThroughPoint(double x, double y, double r, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                                 TPointF P, int s1, int s2);
double TotalResidual3(double x, double y, double r, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                      const TGeomPrimitive &Prim3, int s1, int s2, int s3);
bool NewtonCircleThroughPoint(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P, int s1, int s2,
                              TPointF Seed, double SeedRadius, TGeomTangentCircleSolution &Sol);
bool NewtonTangentCircle3(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3, int s1,
                          int s2, int s3, TPointF Seed, double SeedRadius, TGeomTangentCircleSolution3 &Sol);
// The unit vectors u with u . v = x (0, 1 or 2 of them).
int UnitVectorsWithDot(TPointD v, double x, TPointD &u1, TPointD &u2);
bool SameCircleSolution3(const TGeomTangentCircleSolution3 &S, const TGeomTangentCircleSolution3 &T, double CenterTol,
                         double RadiusTol);
bool AddCandidate3Unique(const TGeomTangentCircleSolution3 &S, TGeomTangentCircleSolution3Array &List, int &Count);
// A circle's centre, or the foot of the origin on a line.
TPointF PrimitiveAnchor3(const TGeomPrimitive &Prim);
// The seeds of the three-primitive search, its scale q and the anchors' centroid G.
void BuildSeedsOfThree(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3,
                       TPointFArray &Seeds, double &q, TPointF &G);
// The incircle and excircles of three lines (none for parallel ones).
bool TangentCirclesOfThreeLines(const TGeomLine &L1, const TGeomLine &L2, const TGeomLine &L3,
                                TGeomTangentCircleSolution3Array &List, int &Count);
// Where the circle (X, r) touches Prim on side s.
TPointF TangentPoint3(TPointF X, double r, const TGeomPrimitive &Prim, int s);
// The arc of the circle (X, r) from P1 to P2 whose middle lies nearer the direction of Q.
TGeomResolvedArc BuildArcTowards(TPointF X, double r, TPointF P1, TPointF P2, TPointF Q);
TPointF NormalizeVector(TPointF v);
float AngleDeg(TPointF v);
double Wrap360(double a);
double DeltaDeg(double a, double b);

}  // namespace quillon
