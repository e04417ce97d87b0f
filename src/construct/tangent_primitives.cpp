/*
 * Builds line equations, intersects lines and circles, and derives from these the circles of a
 * fixed radius that touch two primitives and the common tangent lines of two circles. The
 * fixed-radius search reduces tangency to intersection: each primitive is offset by the radius for
 * both signs, and the points where the two offsets meet are the possible centres. Common tangents
 * are solved directly from signed distances to the two centres. Everything rests on line normals
 * of length 1, since only then are offsets and signed distances in millimetres. Results go to
 * caller-owned arrays, where Count tells how many entries hold.
 */
#include "construct/tangent_primitives.h"

#include <cmath>

namespace quillon {

namespace {

// The order -1, +1 fixes the order of the solutions, which of two duplicates is kept, and the
// BranchIndex numbering.
constexpr int kSigns[2] = {-1, +1};

TPointF toPoint(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Shapes with a non-finite coordinate or radius, or so large that a point overflows single
// precision, have no intersection to offer.
bool isFinitePoint(TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

}  // namespace

// C is divided along with A and B, so the line stays the same and C becomes a distance: (3, 4, 10)
// gives (0.6, 0.8, 2).
TGeomLineEq TGeomLineEq::Create(double AA, double AB, double AC) {
  const double e = std::hypot(AA, AB);
  if (e < 1e-9) return {0.0, 0.0, 0.0};
  return {AA / e, AB / e, AC / e};
}

// Swapping the points reverses the normal, and with it the meaning of a line's sign. From (0, 0)
// to (10, 0) the normal is (0, 1), so (5, 3) lies at +3; the other way round it lies at -3.
TGeomLineEq TGeomLineEq::FromPoints(TPointF P1, TPointF P2) {
  const double dx = double(P2.X) - P1.X, dy = double(P2.Y) - P1.Y;
  const double len = std::hypot(dx, dy);
  if (len < 1e-9) return {1.0, 0.0, -double(P1.X)};
  const double a = -dy / len, b = dx / len;
  return {a, b, -(a * P1.X + b * P1.Y)};
}

double TGeomLineEq::DistanceToPoint(TPointF P) const { return std::fabs(SignedDistanceToPoint(P)); }

// Needs a unit normal. The all-zero line gives distance 0 and so returns P itself.
TPointF TGeomLineEq::FootPoint(TPointF P) const {
  const double s = SignedDistanceToPoint(P);
  return toPoint(P.X - A * s, P.Y - B * s);
}

double TGeomLine::Length() const { return std::hypot(double(EndPoint.X) - StartPoint.X, double(EndPoint.Y) - StartPoint.Y); }

TGeomLineEq TGeomLine::ToLineEq() const {
  const double dx = double(EndPoint.X) - StartPoint.X, dy = double(EndPoint.Y) - StartPoint.Y;
  if (std::hypot(dx, dy) < 1e-9) return TGeomLineEq::Create(0.0, 0.0, 0.0);
  return TGeomLineEq::Create(-dy, dx, dy * StartPoint.X - dx * StartPoint.Y);
}

TGeomPrimitive TGeomPrimitive::FromCircle(const TGeomCircle &C) {
  TGeomPrimitive p;
  p.Kind = TGeomPrimitiveKind::gpkCircle;
  p.Circle = C;
  return p;
}

TGeomPrimitive TGeomPrimitive::FromLine(const TGeomLine &L) {
  TGeomPrimitive p;
  p.Kind = TGeomPrimitiveKind::gpkLine;
  p.Line = L;
  return p;
}

double PointLength(TPointF P) { return std::sqrt(double(P.X) * P.X + double(P.Y) * P.Y); }

double PointDistance(TPointF P, TPointF Q) { return PointLength(Q - P); }

// A segment of length 0 still yields a unit normal here (the vertical line), whereas ToLineEq
// yields zeros.
TGeomLineEq LineEqOfLine(const TGeomLine &L) { return TGeomLineEq::FromPoints(L.StartPoint, L.EndPoint); }

bool SameCircleSolution(const TGeomTangentCircleSolution &S, const TGeomTangentCircleSolution &T, double CenterTol,
                        double RadiusTol) {
  return PointDistance(S.Circle.Center, T.Circle.Center) <= CenterTol &&
         std::fabs(S.Circle.Radius - T.Circle.Radius) <= RadiusTol;
}

// The two filters are complementary for signs of -1 and +1: a mixed pair such as (+1, -1) counts
// as internal.
bool PassesCircleFilter(int Sign1, int Sign2, TGeomTangentCircleFilter Filter) {
  switch (Filter) {
    case TGeomTangentCircleFilter::tcfExternalOnly:
      return Sign1 == 1 && Sign2 == 1;
    case TGeomTangentCircleFilter::tcfInternalOnly:
      return Sign1 == -1 || Sign2 == -1;
    case TGeomTangentCircleFilter::tcfAll:
      break;
  }
  return true;
}

// Signs are not compared, so a circle reached through two sign pairs keeps the signs of the first.
// False means either a duplicate or a full list.
bool AddCandidateUnique(const TGeomTangentCircleSolution &S, TGeomTangentCircleSolutionArray &List, int &Count) {
  if (Count >= static_cast<int>(List.size())) return false;
  for (int i = 0; i < Count; ++i)
    if (SameCircleSolution(List[i], S, 0.01, 0.01)) return false;
  List[Count++] = S;
  return true;
}

// x is the distance from C1 along the centre line to the common chord, h half the chord. Radii 5
// and 5 with centres (0, 0) and (6, 0) give x = 3, h = 4 and the points (3, 4) and (3, -4).
// Concentric circles, even identical ones, report no intersection.
bool IntersectCircles(TPointF C1, double R1, TPointF C2, double R2, TPointF &P1, TPointF &P2, int &Count) {
  Count = 0;
  const double dx = double(C2.X) - C1.X, dy = double(C2.Y) - C1.Y;
  const double d = std::hypot(dx, dy);
  if (d < 1e-9 || d > R1 + R2 + 1e-9 || d < std::fabs(R1 - R2) - 1e-9) return false;
  const double x = (R1 * R1 - R2 * R2 + d * d) / (2.0 * d);
  const double h2 = R1 * R1 - x * x;
  if (h2 < -1e-9) return false;
  // Rounding can leave h2 slightly below 0 at a touching point; the clamp keeps the square root
  // from giving NaN.
  const double h = std::sqrt(std::fmax(h2, 0.0));
  const double mx = C1.X + x * dx / d, my = C1.Y + x * dy / d;
  const double nx = -dy / d, ny = dx / d;
  P1 = toPoint(mx + h * nx, my + h * ny);
  P2 = toPoint(mx - h * nx, my - h * ny);
  if (!isFinitePoint(P1) || !isFinitePoint(P2)) return false;
  Count = h < 1e-9 ? 1 : 2;
  return true;
}

// Steps h both ways along the line from the foot of the centre. Line y = 0 with normal (0, 1),
// centre (0, 3) and R = 5 give s = 3, h = 4 and the points (-4, 0) and (4, 0).
bool IntersectLineCircle(const TGeomLineEq &L, TPointF C, double R, TPointF &P1, TPointF &P2, int &Count) {
  Count = 0;
  const double s = L.SignedDistanceToPoint(C);
  const TPointF F = L.FootPoint(C);
  const double h2 = R * R - s * s;
  if (h2 < -1e-9) return false;
  const double h = std::sqrt(std::fmax(h2, 0.0));
  const double tx = -L.B, ty = L.A;
  P1 = toPoint(F.X + h * tx, F.Y + h * ty);
  P2 = toPoint(F.X - h * tx, F.Y - h * ty);
  if (!isFinitePoint(P1) || !isFinitePoint(P2)) return false;
  Count = h < 1e-9 ? 1 : 2;
  return true;
}

// Cramer's rule. With unit normals det is the sine of the angle between the lines, so the limit is
// independent of scale. Parallel and coincident lines fail, and P is then left unchanged.
bool IntersectLines(const TGeomLineEq &L1, const TGeomLineEq &L2, TPointF &P) {
  const double det = L1.A * L2.B - L2.A * L1.B;
  if (std::fabs(det) < 1e-9) return false;
  const TPointF p = toPoint((L1.B * L2.C - L2.B * L1.C) / det, (L2.A * L1.C - L1.A * L2.C) / det);
  if (!isFinitePoint(p)) return false;
  P = p;
  return true;
}

// D is subtracted because the wanted points satisfy A*x + B*y + C = D: y = 0 as (0, 1, 0) with D =
// 2 becomes (0, 1, -2), that is y = 2.
TGeomLineEq OffsetLineEq(const TGeomLineEq &L, double D) { return {L.A, L.B, L.C - D}; }

TGeomLineEq CanonicalLineEq(const TGeomLineEq &L) {
  // The tolerance keeps rounding noise in A from choosing the orientation of a horizontal line; B
  // decides there.
  if (L.A < -1e-9 || (std::fabs(L.A) <= 1e-9 && L.B < 0.0)) return {-L.A, -L.B, -L.C};
  return L;
}

bool CommonTangentLine(TPointF C1, TPointF C2, double A1, double A2, bool Flag, TGeomLineEq &Line) {
  const double dx = double(C2.X) - C1.X, dy = double(C2.Y) - C1.Y;
  const double f = dx * dx + dy * dy;
  if (f < 1e-9) return false;
  const double b = A2 - A1;
  // Negative when the signed distances differ by more than the centres are apart, as for one
  // circle inside the other with equal signs; no such line exists. At 0 both values of Flag give
  // the same line.
  const double g = f - b * b;
  if (g < -1e-9) return false;
  double h = std::sqrt(std::fmax(g, 0.0));
  if (!Flag) h = -h;
  // The normal (a, bb) solves a*dx + bb*dy = b with a^2 + bb^2 = 1.
  const double a = (dx * b + dy * h) / f;
  const double bb = (dy * b - dx * h) / f;
  // Centres (0, 0) and (10, 0) with A1 = A2 = 2 give b = 0 and h = 10 or -10: Flag true yields y =
  // 2, false y = -2. Create restores the unit length that clamping g may have disturbed.
  const TGeomLineEq line = TGeomLineEq::Create(a, bb, A1 - a * C1.X - bb * C1.Y);
  if (!std::isfinite(line.A) || !std::isfinite(line.B) || !std::isfinite(line.C)) return false;
  Line = line;
  return true;
}

bool FindCommonTangents(const TGeomCircle &Circle1, const TGeomCircle &Circle2, TGeomCommonTangentSolutionArray &List,
                        int &Count) {
  Count = 0;
  int attempt = 0;
  for (const int s1 : kSigns)
    for (const int s2 : kSigns)
      for (const bool flag : {false, true}) {
        TGeomLineEq line;
        if (CommonTangentLine(Circle1.Center, Circle2.Center, s1 * Circle1.Radius, s2 * Circle2.Radius, flag, line) &&
            Count < static_cast<int>(List.size())) {
          TGeomCommonTangentSolution &e = List[Count++];
          e = {};
          e.Valid = true;
          // Opposite sign pairs find the same line with reversed normals; one orientation makes
          // their coefficients agree. The feet below do not depend on it.
          e.Line = CanonicalLineEq(line);
          e.Sign1 = s1;
          e.Sign2 = s2;
          e.BranchIndex = attempt;
          e.TangentPoint1 = e.Line.FootPoint(Circle1.Center);
          e.TangentPoint2 = e.Line.FootPoint(Circle2.Center);
        }
        // Counted for failed attempts too, so BranchIndex names the combination, not the list
        // position: signs +1, -1 with flag true are always 5.
        ++attempt;
      }
  return Count > 0;
}

namespace {

void addFixedRadiusCandidates(TPointF P1, TPointF P2, int points, double r, int s1, int s2,
                              TGeomTangentCircleSolutionArray &List, int &Count) {
  for (int i = 0; i < points; ++i) {
    TGeomTangentCircleSolution s;
    s.Valid = true;
    s.Circle = TGeomCircle::Create(i == 0 ? P1 : P2, r);
    s.Sign1 = s1;
    s.Sign2 = s2;
    AddCandidateUnique(s, List, Count);
  }
}

// Circle (primitive 1) and line (primitive 2).
void fixedRadiusCircleLine(const TGeomCircle &circle, const TGeomLine &segment, double r,
                           TGeomTangentCircleSolutionArray &List, int &Count) {
  const TGeomLineEq L = LineEqOfLine(segment);
  for (const int s1 : kSigns)
    for (const int s2 : kSigns) {
      const double e = circle.Radius + s1 * r;
      // The intersection squares its radius, so a negative e would pass as a real circle. With R =
      // 5, r = 2 gives centre distances 7 and 3; r = 6 gives 11 and -1, and the latter is skipped.
      if (e <= 1e-9) continue;
      TPointF p1, p2;
      int n = 0;
      if (IntersectLineCircle(OffsetLineEq(L, s2 * r), circle.Center, e, p1, p2, n))
        addFixedRadiusCandidates(p1, p2, n, r, s1, s2, List, Count);
    }
}

}  // namespace

bool FindFixedRadiusTangentCircles(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, double Radius,
                                   TGeomTangentCircleSolutionArray &List, int &Count) {
  List.fill({});
  Count = 0;
  const double r = Radius;
  // Written as a negation so that a NaN radius is refused as well.
  if (!(r > 1e-9)) return false;
  using K = TGeomPrimitiveKind;
  if (Prim1.Kind == K::gpkCircle && Prim2.Kind == K::gpkCircle) {
    for (const int s1 : kSigns)
      for (const int s2 : kSigns) {
        const double e = Prim1.Circle.Radius + s1 * r;
        if (e <= 1e-9) continue;
        const double f = Prim2.Circle.Radius + s2 * r;
        if (f <= 1e-9) continue;
        TPointF p1, p2;
        int n = 0;
        if (IntersectCircles(Prim1.Circle.Center, e, Prim2.Circle.Center, f, p1, p2, n))
          addFixedRadiusCandidates(p1, p2, n, r, s1, s2, List, Count);
      }
  } else if (Prim1.Kind == K::gpkCircle && Prim2.Kind == K::gpkLine) {
    fixedRadiusCircleLine(Prim1.Circle, Prim2.Line, r, List, Count);
  } else if (Prim1.Kind == K::gpkLine && Prim2.Kind == K::gpkCircle) {
    // Solved with the circle first, then the signs are exchanged so that Sign1 again belongs to
    // Prim1.
    TGeomTangentCircleSolutionArray swapped{};
    int n = 0;
    fixedRadiusCircleLine(Prim2.Circle, Prim1.Line, r, swapped, n);
    for (int i = 0; i < n; ++i) {
      List[i] = swapped[i];
      List[i].Sign1 = swapped[i].Sign2;
      List[i].Sign2 = swapped[i].Sign1;
    }
    Count = n;
  } else if (Prim1.Kind == K::gpkLine && Prim2.Kind == K::gpkLine) {
    // Crossing lines give one centre per sign pair: for the two axes and r = 2 these are (±2, ±2).
    // Parallel lines give none, even at distance 2r, where the offsets coincide and no single
    // centre is determined.
    const TGeomLineEq L1 = LineEqOfLine(Prim1.Line), L2 = LineEqOfLine(Prim2.Line);
    for (const int s1 : kSigns)
      for (const int s2 : kSigns) {
        TPointF p;
        if (IntersectLines(OffsetLineEq(L1, s1 * r), OffsetLineEq(L2, s2 * r), p))
          addFixedRadiusCandidates(p, p, 1, r, s1, s2, List, Count);
      }
  } else {
    return false;
  }
  return Count > 0;
}

}  // namespace quillon
