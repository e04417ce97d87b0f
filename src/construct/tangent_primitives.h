#pragma once
// The vocabulary of the tangent tools: circles, segments, line equations and primitives,
// the solution and result records, and the constructions with an exact closed form for
// two primitives (intersections, tangent circles of a fixed radius, common tangent lines
// of two circles). Pure computation on values.
//
// Coordinates are drawing millimetres, y growing downward. Points are the platform's
// single-precision points; radii, line coefficients and angles are doubles. The routines
// work in doubles and round to single precision only where a point is stored.
//
// Sign of a line primitive: the tangent circle's centre lies at signed distance Sign * r
// from the line (r the tangent circle's radius). Sign of a circle primitive (centre C,
// radius R) in the fixed-radius constructions here and in the three-primitive solvers:
// |X - C| = R + Sign * r (+1 touches from outside, -1 lies inside the given circle); in
// the free-radius search (tangent_search.h): |X - C| = r + Sign * R.
#include <array>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

// A line A*x + B*y + C = 0; built by the routines below, (A, B) is a unit normal or all
// three are 0 (a degenerate line). The signed distance is positive on the normal's side.
struct TGeomLineEq {
  double A = 0.0;
  double B = 0.0;
  double C = 0.0;

  // (AA, AB, AC) scaled so that (A, B) has length 1; (0, 0, 0) when |(AA, AB)| < 1e-9.
  static TGeomLineEq Create(double AA, double AB, double AC);
  // The line through P1 and P2 with normal (-d.y, d.x) / |d|, d = P2 - P1; for two equal
  // points the vertical line through P1, (1, 0, -P1.x).
  static TGeomLineEq FromPoints(TPointF P1, TPointF P2);

  double SignedDistanceToPoint(TPointF P) const { return A * P.X + B * P.Y + C; }
  double SignedDistance(TPointF P) const { return SignedDistanceToPoint(P); }
  double DistanceToPoint(TPointF P) const;
  // The foot of the perpendicular from P.
  TPointF FootPoint(TPointF P) const;
};

struct TGeomCircle {
  TPointF Center;
  double Radius = 0.0;

  static TGeomCircle Create(TPointF ACenter, double ARadius) { return {ACenter, ARadius}; }
};

// A segment.
struct TGeomLine {
  TPointF StartPoint;
  TPointF EndPoint;

  static TGeomLine Create(TPointF AStartPoint, TPointF AEndPoint) { return {AStartPoint, AEndPoint}; }
  TPointF Direction() const { return EndPoint - StartPoint; }
  double Length() const;
  // The same line as FromPoints, but (0, 0, 0) for a segment of length 0.
  TGeomLineEq ToLineEq() const;
};

enum class TGeomPrimitiveKind { gpkCircle, gpkLine };

// A circle or a segment; only the member named by Kind is meaningful, the other is zero.
struct TGeomPrimitive {
  TGeomPrimitiveKind Kind = TGeomPrimitiveKind::gpkCircle;
  TGeomCircle Circle;
  TGeomLine Line;

  static TGeomPrimitive FromCircle(const TGeomCircle &C);
  static TGeomPrimitive FromLine(const TGeomLine &L);
};

// A circle tangent to two primitives; Sign1 and Sign2 (-1 or +1) say on which side of
// primitive 1 and 2 it touches.
struct TGeomTangentCircleSolution {
  bool Valid = false;
  TGeomCircle Circle;
  int Sign1 = 0;
  int Sign2 = 0;
};

// A common tangent line of two circles: signed distance Sign1 * R1 from the first centre
// and Sign2 * R2 from the second; the tangent points are the feet of the two centres;
// BranchIndex (0 to 7) numbers the construction attempt that found it.
struct TGeomCommonTangentSolution {
  bool Valid = false;
  TGeomLineEq Line;
  TPointF TangentPoint1;
  TPointF TangentPoint2;
  int Sign1 = 0;
  int Sign2 = 0;
  int BranchIndex = 0;
};

using TGeomTangentCircleSolutionArray = std::array<TGeomTangentCircleSolution, 32>;
using TGeomCommonTangentSolutionArray = std::array<TGeomCommonTangentSolution, 8>;

// An arc of a tangent circle between its two tangent points. Angles are measured from +x
// toward +y (atan2(dy, dx)); a positive sweep runs toward +y. The two-primitive scene uses
// radians, the three-primitive solvers degrees.
struct TGeomResolvedArc {
  bool Valid = false;
  TPointF Center;
  float Radius = 0.0f;
  TPointF StartPos;
  TPointF EndPos;
  TPointF MidPos;
  double StartAngle = 0.0;
  double EndAngle = 0.0;
  double SweepAngle = 0.0;
  bool IsMinorArc = false;
};

using TPointFArray = std::vector<TPointF>;

enum class TGeomResolvedKind { grkNone, grkTangentCircle, grkTangentCircle3, grkCommonTangent };
enum class TTangentMode { gmTangentCircle, gmCommonTangent };
enum class TGeomTangentCircleFilter { tcfAll, tcfExternalOnly, tcfInternalOnly };

// sqrt(P.x^2 + P.y^2) in double precision.
double PointLength(TPointF P);
// PointLength of Q - P, the difference taken in single precision.
double PointDistance(TPointF P, TPointF Q);
TGeomLineEq LineEqOfLine(const TGeomLine &L);

// Centres within CenterTol and radii within RadiusTol; Valid and signs are not compared.
bool SameCircleSolution(const TGeomTangentCircleSolution &S, const TGeomTangentCircleSolution &T, double CenterTol,
                        double RadiusTol);
bool PassesCircleFilter(int Sign1, int Sign2, TGeomTangentCircleFilter Filter);
// Appends S unless the list holds 32 entries or one within 0.01 in centre and radius.
bool AddCandidateUnique(const TGeomTangentCircleSolution &S, TGeomTangentCircleSolutionArray &List, int &Count);

// Intersection points; Count is 1 (P2 = P1) for touching, else 2.
bool IntersectCircles(TPointF C1, double R1, TPointF C2, double R2, TPointF &P1, TPointF &P2, int &Count);
bool IntersectLineCircle(const TGeomLineEq &L, TPointF C, double R, TPointF &P1, TPointF &P2, int &Count);
bool IntersectLines(const TGeomLineEq &L1, const TGeomLineEq &L2, TPointF &P);
// The points at signed distance D from L.
TGeomLineEq OffsetLineEq(const TGeomLineEq &L, double D);
// One orientation for each geometric line: A > 0, or A = 0 and B >= 0.
TGeomLineEq CanonicalLineEq(const TGeomLineEq &L);
// The line at signed distance A1 from C1 and A2 from C2; Flag picks one of the two.
bool CommonTangentLine(TPointF C1, TPointF C2, double A1, double A2, bool Flag, TGeomLineEq &Line);
// Every common tangent of two circles, each line twice (a sign pair and its opposite).
bool FindCommonTangents(const TGeomCircle &Circle1, const TGeomCircle &Circle2, TGeomCommonTangentSolutionArray &List,
                        int &Count);
// The circles of radius Radius tangent to both primitives.
bool FindFixedRadiusTangentCircles(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, double Radius,
                                   TGeomTangentCircleSolutionArray &List, int &Count);

}  // namespace quillon
