/*
 * Finds circles through a point that touch two primitives, circles that touch three, and common
 * tangent segments of two circles, then turns chosen solutions into touch points and arcs. Line
 * cases are solved in closed form where a formula is at hand; the rest run Newton from many seeds
 * and sign choices. Results pass through a duplicate check into fixed-size lists, so the order of
 * the searches decides which copy stays. A cache keeps the last three-primitive result because
 * that search is the costly one. Signs belong to argument positions, so primitives must be
 * resolved in the order in which they were solved.
 */
#include "construct/tangent_three.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "construct/tangent_newton.h"
#include "construct/tangent_search.h"

namespace quillon {

namespace {

constexpr int kSigns[2] = {-1, +1};
// Ring radii as fractions of the search scale, so that the seeds grow with the size of the figure.
constexpr double kSeedFractions[5] = {0.08, 0.18, 0.35, 0.6, 1.0};
constexpr int kMaxCircleSeeds = 256;

TPointF toPoint(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The sum is formed in double precision, so rounding to float happens once, at the end.
TPointF midpoint(TPointF a, TPointF b) { return toPoint((double(a.X) + b.X) / 2.0, (double(a.Y) + b.Y) / 2.0); }

TPointF offsetPoint(TPointF p, double distance, double theta) {
  return toPoint(p.X + distance * std::cos(theta), p.Y + distance * std::sin(theta));
}

// A primitive with its line equation worked out once, so that the residuals evaluated
// thousands of times in a search do not rebuild it. measure() is what the residual of
// TangencyResidual3 measures at a centre (a line's signed distance of the centre rounded
// to single precision, a circle's centre distance); residual() adds the radius.
struct PreparedPrimitive {
  TGeomPrimitiveKind kind;
  TGeomLineEq line;
  double cx = 0.0, cy = 0.0, radius = 0.0;

  explicit PreparedPrimitive(const TGeomPrimitive &prim) : kind(prim.Kind) {
    // The equation is set for lines alone; code that reads it directly, as the closed-form solvers
    // do, must know that the primitive is a line.
    if (kind == TGeomPrimitiveKind::gpkLine) line = LineEqOfLine(prim.Line);
    cx = prim.Circle.Center.X;
    cy = prim.Circle.Center.Y;
    radius = prim.Circle.Radius;
  }

  double measure(double x, double y) const {
    if (kind == TGeomPrimitiveKind::gpkLine) return line.SignedDistanceToPoint(toPoint(x, y));
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  }
  // For a circle, s = -1 means that the tangent circle lies inside the given one: with radius 10
  // and r = 4 the centre distance must be 6, and with s = +1 it must be 14. This differs from
  // TangencyResidual, where -1 stands for r minus the given radius, so solutions with that sign
  // cannot be exchanged between the two.
  double residual(double measured, double r, int s) const {
    switch (kind) {
      case TGeomPrimitiveKind::gpkLine:
        return measured - s * r;
      case TGeomPrimitiveKind::gpkCircle:
        return measured - (radius + s * r);
    }
    return 1e100;
  }
};

// The Newton model of a circle through P tangent to two primitives.
struct ThroughPointModel {
  // The model holds references and is filled by position in braces, so the prepared primitives
  // must outlive it and the order of the fields must match the places that build it.
  const PreparedPrimitive &a, &b;
  TPointF P;
  int s1, s2;

  TVector3 parts(double x, double y) const {
    return {a.measure(x, y), b.measure(x, y), std::sqrt((x - P.X) * (x - P.X) + (y - P.Y) * (y - P.Y))};
  }
  TVector3 residuals(const TVector3 &p, double r) const {
    // Next to P the distance has no usable direction, so a huge residual takes the place of a tiny
    // one.
    return {a.residual(p[0], r, s1), b.residual(p[1], r, s2), p[2] < 1e-9 ? 1e100 : p[2] - r};
  }
  double total(const TVector3 &p, double r) const {
    if (r <= 0.0 || p[2] < 1e-9) return 1e100;
    const double g = a.residual(p[0], r, s1), h = b.residual(p[1], r, s2);
    return g * g + h * h + (p[2] - r) * (p[2] - r);
  }
};

// The Newton model of a circle tangent to three primitives.
struct ThreeModel {
  const PreparedPrimitive &a, &b, &c;
  int s1, s2, s3;

  TVector3 parts(double x, double y) const { return {a.measure(x, y), b.measure(x, y), c.measure(x, y)}; }
  TVector3 residuals(const TVector3 &p, double r) const {
    return {a.residual(p[0], r, s1), b.residual(p[1], r, s2), c.residual(p[2], r, s3)};
  }
  // A radius of zero or less gets a penalty, because the squared residuals alone could also vanish
  // for a negative radius with the signs reversed.
  double total(const TVector3 &p, double r) const {
    if (r <= 0.0) return 1e100;
    const TVector3 f = residuals(p, r);
    return f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
  }
};

double totalThroughPoint(double x, double y, double r, const PreparedPrimitive &a, const PreparedPrimitive &b, TPointF P,
                         int s1, int s2) {
  const ThroughPointModel model{a, b, P, s1, s2};
  return model.total(model.parts(x, y), r);
}

bool newtonThroughPoint(const PreparedPrimitive &a, const PreparedPrimitive &b, TPointF P, int s1, int s2, TPointF seed,
                        double seedRadius, TGeomTangentCircleSolution &Sol) {
  // The whole solution is cleared first, so a failed search leaves nothing of an earlier circle in
  // a reused Sol.
  Sol = {};
  double x = seed.X, y = seed.Y, r = 0.0;
  if (!tangent_detail::newtonCircle(x, y, r, seedRadius, ThroughPointModel{a, b, P, s1, s2}, 1e-12)) return false;
  Sol.Valid = true;
  Sol.Circle = TGeomCircle::Create(toPoint(x, y), r);
  Sol.Sign1 = s1;
  Sol.Sign2 = s2;
  return true;
}

bool newton3(const PreparedPrimitive &a, const PreparedPrimitive &b, const PreparedPrimitive &c, int s1, int s2, int s3,
             TPointF seed, double seedRadius, TGeomTangentCircleSolution3 &Sol) {
  Sol = {};
  double x = seed.X, y = seed.Y, r = 0.0;
  if (!tangent_detail::newtonCircle(x, y, r, seedRadius, ThreeModel{a, b, c, s1, s2, s3}, 1e-12)) return false;
  Sol.Valid = true;
  Sol.Circle = TGeomCircle::Create(toPoint(x, y), r);
  Sol.Sign1 = s1;
  Sol.Sign2 = s2;
  Sol.Sign3 = s3;
  return true;
}

// Appends the circle of radius r centred at P + r * u when it passes through P and
// touches both primitives.
void addCircleFromDirection(const PreparedPrimitive &a, const PreparedPrimitive &b, TPointF P, TPointD u, double r,
                            int s1, int s2, TGeomTangentCircleSolutionArray &List, int &Count) {
  // A negative r would put the centre on the far side of P and describe another sign choice, so it
  // is refused here.
  if (r <= 1e-9) return;
  TGeomTangentCircleSolution s;
  s.Valid = true;
  s.Circle = TGeomCircle::Create(toPoint(P.X + r * u.X, P.Y + r * u.Y), r);
  s.Sign1 = s1;
  s.Sign2 = s2;
  // The check uses the centre after rounding to float, that is, the circle that is really stored.
  // A total below 1e-6 means that each of the three residuals is below 1e-3.
  if (totalThroughPoint(s.Circle.Center.X, s.Circle.Center.Y, r, a, b, P, s1, s2) < 1e-6)
    AddCandidateUnique(s, List, Count);
}

// Circle (primitive 1) and line (primitive 2) through P: the centre P + r * u lies at
// signed distance s2 * r from the line and at distance R + s1 * r from the circle's
// centre, which fixes u . v for v below and r from u.
void circleLineThroughPoint(const TGeomPrimitive &circlePrim, const TGeomPrimitive &linePrim, TPointF P,
                            TGeomTangentCircleSolutionArray &List, int &Count) {
  const PreparedPrimitive a(circlePrim), b(linePrim);
  const TGeomLineEq &L = b.line;
  const double R = circlePrim.Circle.Radius;
  const TPointF d = P - circlePrim.Circle.Center;
  const double e = L.SignedDistanceToPoint(P);
  // Squaring |d + r * u| = R + s1 * r cancels r * r and leaves r * (u . d - s1 * R) = k. The line
  // gives r * (u . n - s2) = -e. Eliminating r between the two yields the dot product condition on
  // u.
  const double k = (R * R - (double(d.X) * d.X + double(d.Y) * d.Y)) / 2.0;
  for (const int s1 : kSigns)
    for (const int s2 : kSigns) {
      // Take the line y = 0 with normal (0, 1), a circle of radius 3 at (0, 13) and P = (5, 5).
      // Then k = -40, e = 5 and v = (25, -80), and for both signs +1 rhs = -25. The direction u =
      // (-1, 0) fits, w = -1 and r = 5, so the centre is (0, 5).
      const TPointD v{k * L.A + e * d.X, k * L.B + e * d.Y};
      const double rhs = k * s2 + e * s1 * R;
      TPointD u[2];
      const int n = UnitVectorsWithDot(v, rhs, u[0], u[1]);
      for (int i = 0; i < n; ++i) {
        const double w = L.A * u[i].X + L.B * u[i].Y - s2;
        // When w vanishes the line equation no longer fixes a radius. This includes P on the line
        // itself, where e = 0 makes u equal to s2 times the normal, and nothing is added.
        if (std::fabs(w) > 1e-9) addCircleFromDirection(a, b, P, u[i], -e / w, s1, s2, List, Count);
      }
    }
}

// Both lines give r * (n . u - s) = -e, and eliminating r leaves one dot product condition on u.
// For the lines x = 0 and y = 0 with normals along the axes, P = (1, 2) and both signs +1, v = (2,
// -1) and rhs = 1. The solutions u = (0, -1) and u = (0.8, 0.6) give w = -1 and w = -0.2, hence
// radii 1 and 5.
void lineLineThroughPoint(const TGeomPrimitive &prim1, const TGeomPrimitive &prim2, TPointF P,
                          TGeomTangentCircleSolutionArray &List, int &Count) {
  const PreparedPrimitive a(prim1), b(prim2);
  const TGeomLineEq &N1 = a.line, &N2 = b.line;
  const double e1 = N1.SignedDistanceToPoint(P), e2 = N2.SignedDistanceToPoint(P);
  for (const int s1 : kSigns)
    for (const int s2 : kSigns) {
      const TPointD v{e2 * N1.A - e1 * N2.A, e2 * N1.B - e1 * N2.B};
      const double rhs = e2 * s1 - e1 * s2;
      TPointD u[2];
      const int n = UnitVectorsWithDot(v, rhs, u[0], u[1]);
      for (int i = 0; i < n; ++i) {
        const double w = N1.A * u[i].X + N1.B * u[i].Y - s1;
        if (std::fabs(w) > 1e-9) addCircleFromDirection(a, b, P, u[i], -e1 / w, s1, s2, List, Count);
      }
    }
}

// Two circles through P: no closed form here, a multi-start search over 256 seeds around
// the pointer and the circles for the pairs (+1, +1) and (-1, -1).
void circleCircleThroughPoint(const TGeomPrimitive &prim1, const TGeomPrimitive &prim2, TPointF P,
                              TGeomTangentCircleSolutionArray &List, int &Count) {
  const TPointF C1 = prim1.Circle.Center, C2 = prim2.Circle.Center;
  const double D = PointDistance(C1, C2);
  // Concentric circles end here with an empty list.
  if (D < 1e-9) return;
  const TPointF M = midpoint(C1, C2);
  // The scale for seed rings and trial radii spans both circles and the pointer. Very small
  // figures get 100 instead, so the seeds do not crowd into one spot.
  double o = D + prim1.Circle.Radius + prim2.Circle.Radius + PointDistance(M, P);
  if (o < 20.0) o = 100.0;

  std::array<TPointF, kMaxCircleSeeds> seeds;
  int seedCount = 0;
  const auto addSeed = [&](TPointF s) {
    // The cap makes the order of adding matter. The 7 special points and 24 full directions of 10
    // seeds make 247, and direction 24, at 270 degrees, supplies the last 9.
    if (seedCount < kMaxCircleSeeds) seeds[seedCount++] = s;
  };
  for (const TPointF s : {P, M, C1, C2, midpoint(P, C1), midpoint(P, C2), midpoint(P, M)}) addSeed(s);
  for (int k = 0; k < 32 && seedCount < kMaxCircleSeeds; ++k) {
    const double theta = 2.0 * std::numbers::pi * k / 32.0;
    for (const double f : kSeedFractions) {
      addSeed(offsetPoint(P, o * f, theta));
      addSeed(offsetPoint(M, 0.7 * o * f, theta));
    }
  }

  // A pass whose sign pair no circle through P can have is left out: it could only end in
  // failures. An accepted circle has every residual within 1e-4 (its total is at most
  // 1e-8), so by the triangle inequality |P - Ci| >= Ri - 2e-4 for (+1, +1) (the circle
  // lies outside both given circles and passes through P) and |P - Ci| <= Ri + 2e-4 for
  // (-1, -1) (it lies inside both). A pointer outside both circles, the usual case, skips
  // the inner pass, a pointer inside one the outer pass; the list is the same.
  const double d1 = PointDistance(P, C1), d2 = PointDistance(P, C2);
  const double R1 = prim1.Circle.Radius, R2 = prim2.Circle.Radius;
  // If P lies outside one circle and inside the other, beyond the tolerance, both flags are false
  // and no Newton run is made. Both can be true only when P is within 1e-3 of both circles.
  const bool outerPossible = d1 >= R1 - 1e-3 && d2 >= R2 - 1e-3;
  const bool innerPossible = d1 <= R1 + 1e-3 && d2 <= R2 + 1e-3;

  const PreparedPrimitive a(prim1), b(prim2);
  TGeomTangentCircleSolution sol;
  for (int i = 0; i < seedCount && outerPossible; ++i) {
    const double v = PointDistance(seeds[i], P);
    // A seed on or near P would suggest a radius of about zero, so a fraction of the scale
    // replaces it. A full outer pass makes 256 * 4 = 1024 Newton runs.
    for (const double radius : {v < 0.5 ? 0.1 * o : v, 0.06 * o, 0.18 * o, 0.4 * o})
      if (newtonThroughPoint(a, b, P, +1, +1, seeds[i], radius, sol)) AddCandidateUnique(sol, List, Count);
  }
  for (int i = 0; i < seedCount && innerPossible; ++i) {
    const double v = PointDistance(seeds[i], P);
    // The inner pass tries smaller radii, since a circle inside both given ones cannot be larger
    // than either.
    for (const double radius : {v < 0.5 ? 0.03 * o : v, 0.02 * o, 0.05 * o, 0.1 * o, 0.18 * o})
      if (newtonThroughPoint(a, b, P, -1, -1, seeds[i], radius, sol)) AddCandidateUnique(sol, List, Count);
  }
}

// Equality is exact, so the smallest edit counts as a change. The fields of the kind not in use
// are compared as well; a difference there costs a new search but cannot give a stale result.
bool samePrimitive(const TGeomPrimitive &a, const TGeomPrimitive &b) {
  return a.Kind == b.Kind && a.Circle.Center.exactlyEquals(b.Circle.Center) && a.Circle.Radius == b.Circle.Radius &&
         a.Line.StartPoint.exactlyEquals(b.Line.StartPoint) && a.Line.EndPoint.exactlyEquals(b.Line.EndPoint);
}

}  // namespace

double TangencyResidual3(const TGeomPrimitive &Prim, double x, double y, double r, int s) {
  if (Prim.Kind != TGeomPrimitiveKind::gpkLine && Prim.Kind != TGeomPrimitiveKind::gpkCircle) return 1e100;
  const PreparedPrimitive prepared(Prim);
  return prepared.residual(prepared.measure(x, y), r, s);
}

double TotalResidualThroughPoint(double x, double y, double r, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                                 TPointF P, int s1, int s2) {
  // The temporary primitives live until the end of the full expression, which covers the whole
  // call that refers to them.
  return totalThroughPoint(x, y, r, PreparedPrimitive(Prim1), PreparedPrimitive(Prim2), P, s1, s2);
}

double TotalResidual3(double x, double y, double r, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                      const TGeomPrimitive &Prim3, int s1, int s2, int s3) {
  const PreparedPrimitive a(Prim1), b(Prim2), c(Prim3);
  const ThreeModel model{a, b, c, s1, s2, s3};
  return model.total(model.parts(x, y), r);
}

bool NewtonCircleThroughPoint(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P, int s1, int s2,
                              TPointF Seed, double SeedRadius, TGeomTangentCircleSolution &Sol) {
  return newtonThroughPoint(PreparedPrimitive(Prim1), PreparedPrimitive(Prim2), P, s1, s2, Seed, SeedRadius, Sol);
}

bool NewtonTangentCircle3(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3, int s1,
                          int s2, int s3, TPointF Seed, double SeedRadius, TGeomTangentCircleSolution3 &Sol) {
  return newton3(PreparedPrimitive(Prim1), PreparedPrimitive(Prim2), PreparedPrimitive(Prim3), s1, s2, s3, Seed,
                 SeedRadius, Sol);
}

// Writes u as c * v/|v| plus or minus s times its perpendicular, with c = x/|v| and s = sqrt(1 - c
// * c). For v = (3, 4) and x = 3, c = 0.6 and s = 0.8, which gives (-0.28, 0.96) and (1, 0). With
// a return of 0 the outputs are left untouched.
int UnitVectorsWithDot(TPointD v, double x, TPointD &u1, TPointD &u2) {
  const double a = std::sqrt(v.X * v.X + v.Y * v.Y);
  if (a < 1e-9) return 0;
  double c = x / a;
  // The small excess over 1 admits the touching case when rounding pushes c just past the limit;
  // the clamp then keeps the square root real.
  if (std::fabs(c) > 1.000000001) return 0;
  c = std::fmax(-1.0, std::fmin(1.0, c));
  const double vx = v.X / a, vy = v.Y / a;
  const double s = std::sqrt(std::fmax(1.0 - c * c, 0.0));
  u1 = {c * vx - s * vy, c * vy + s * vx};
  u2 = {c * vx + s * vy, c * vy - s * vx};
  // Both vectors coincide when s is almost zero, so one is reported, although u2 has been written
  // too.
  return s < 1e-9 ? 1 : 2;
}

// Signs are not compared, so the same circle found with other signs counts as a duplicate.
bool SameCircleSolution3(const TGeomTangentCircleSolution3 &S, const TGeomTangentCircleSolution3 &T, double CenterTol,
                         double RadiusTol) {
  return PointDistance(S.Circle.Center, T.Circle.Center) <= CenterTol &&
         std::fabs(S.Circle.Radius - T.Circle.Radius) <= RadiusTol;
}

// False means either a full list or a known circle. Different seeds reach one circle with small
// numeric differences, which the 0.01 tolerances absorb; the first copy stays, with its signs.
bool AddCandidate3Unique(const TGeomTangentCircleSolution3 &S, TGeomTangentCircleSolution3Array &List, int &Count) {
  if (Count >= static_cast<int>(List.size())) return false;
  for (int i = 0; i < Count; ++i)
    if (SameCircleSolution3(List[i], S, 0.01, 0.01)) return false;
  List[Count++] = S;
  return true;
}

// A line has no centre, so its point nearest the origin stands for it. That choice does not depend
// on which two points define the line, but it does move with the coordinate origin.
TPointF PrimitiveAnchor3(const TGeomPrimitive &Prim) {
  switch (Prim.Kind) {
    case TGeomPrimitiveKind::gpkCircle:
      return Prim.Circle.Center;
    case TGeomPrimitiveKind::gpkLine:
      return LineEqOfLine(Prim.Line).FootPoint({0.0f, 0.0f});
  }
  return {0.0f, 0.0f};
}

void BuildSeedsOfThree(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3,
                       TPointFArray &Seeds, double &q, TPointF &G) {
  const TPointF a1 = PrimitiveAnchor3(Prim1), a2 = PrimitiveAnchor3(Prim2), a3 = PrimitiveAnchor3(Prim3);
  G = toPoint((double(a1.X) + a2.X + a3.X) / 3.0, (double(a1.Y) + a2.Y + a3.Y) / 3.0);
  // The perimeter of the anchor triangle sets the scale of the search. Anchors (0, 0), (30, 0) and
  // (0, 40) give q = 30 + 50 + 40 = 120 and rings of 9.6, 21.6 and 38.4 around G. Nearly
  // coincident anchors fall back to 100.
  q = PointDistance(a1, a2) + PointDistance(a2, a3) + PointDistance(a3, a1);
  if (q < 10.0) q = 100.0;
  Seeds.clear();
  Seeds.reserve(7 + 3 + 72);
  for (const TPointF s : {G, a1, a2, a3, midpoint(a1, a2), midpoint(a2, a3), midpoint(a3, a1)}) Seeds.push_back(s);
  const auto circle = TGeomPrimitiveKind::gpkCircle;
  if (Prim1.Kind == circle && Prim2.Kind == circle && Prim3.Kind == circle)
    for (const TPointF s : {midpoint(a1, a2), midpoint(a2, a3), midpoint(a3, a1)}) Seeds.push_back(s);
  for (int k = 0; k < 24; ++k) {
    const double theta = 2.0 * std::numbers::pi * k / 24.0;
    for (const double f : {0.08, 0.18, 0.32}) Seeds.push_back(offsetPoint(G, f * q, theta));
  }
}

bool TangentCirclesOfThreeLines(const TGeomLine &L1, const TGeomLine &L2, const TGeomLine &L3,
                                TGeomTangentCircleSolution3Array &List, int &Count) {
  List.fill({});
  Count = 0;
  const TGeomLineEq e[3] = {LineEqOfLine(L1), LineEqOfLine(L2), LineEqOfLine(L3)};
  for (const int s1 : kSigns)
    for (const int s2 : kSigns)
      for (const int s3 : kSigns) {
        const int s[3] = {s1, s2, s3};
        TMatrix3 M;
        TVector3 V, X;
        for (int i = 0; i < 3; ++i) {
          // Tangency to a line reads A * x + B * y - s * r = -C, which is linear in x, y and r.
          // For the normals (1, 0), (0, 1) and (0.6, 0.8) with C = 0, 0 and -2.4, the signs +1,
          // +1, -1 give x = y = r = 1, the incircle of the 3-4-5 triangle.
          M[i] = {e[i].A, e[i].B, -double(s[i])};
          V[i] = -e[i].C;
        }
        // Reversing all three signs keeps the centre and negates r, so the radius test leaves at
        // most four circles from the eight combinations. Lines through one point give r = 0 and
        // fall out here; three parallel lines give a singular matrix. The negated comparison also
        // refuses NaN.
        if (!SolveLinear3(M, V, X, 1e-12) || !(X[2] > 1e-9)) continue;
        TGeomTangentCircleSolution3 c;
        c.Valid = true;
        c.Circle = TGeomCircle::Create(toPoint(X[0], X[1]), X[2]);
        c.Sign1 = s1;
        c.Sign2 = s2;
        c.Sign3 = s3;
        AddCandidate3Unique(c, List, Count);
      }
  return Count > 0;
}

bool FindTangentCirclesThroughPoint(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P,
                                    TGeomTangentCircleSolutionArray &List, int &Count) {
  List.fill({});
  Count = 0;
  using K = TGeomPrimitiveKind;
  if (Prim1.Kind == K::gpkCircle && Prim2.Kind == K::gpkCircle) {
    circleCircleThroughPoint(Prim1, Prim2, P, List, Count);
  } else if (Prim1.Kind == K::gpkCircle && Prim2.Kind == K::gpkLine) {
    circleLineThroughPoint(Prim1, Prim2, P, List, Count);
  } else if (Prim1.Kind == K::gpkLine && Prim2.Kind == K::gpkCircle) {
    // The solver expects the circle first, so the primitives are exchanged for the call and the
    // signs are exchanged back to match the caller's order.
    TGeomTangentCircleSolutionArray swapped{};
    int n = 0;
    circleLineThroughPoint(Prim2, Prim1, P, swapped, n);
    for (int i = 0; i < n; ++i) {
      List[i] = swapped[i];
      List[i].Sign1 = swapped[i].Sign2;
      List[i].Sign2 = swapped[i].Sign1;
    }
    Count = n;
  } else if (Prim1.Kind == K::gpkLine && Prim2.Kind == K::gpkLine) {
    lineLineThroughPoint(Prim1, Prim2, P, List, Count);
  } else {
    return false;
  }
  return Count > 0;
}

bool FindCommonTangentSegments(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                               tangent3::TGeomCommonTangentSolutionArray &List, int &Count) {
  List.fill({});
  Count = 0;
  if (Prim1.Kind != TGeomPrimitiveKind::gpkCircle || Prim2.Kind != TGeomPrimitiveKind::gpkCircle) return false;
  const TPointF C1 = Prim1.Circle.Center, C2 = Prim2.Circle.Center;
  const double R1 = Prim1.Circle.Radius, R2 = Prim2.Circle.Radius;
  const double dx = double(C2.X) - C1.X, dy = double(C2.Y) - C1.Y;
  const double a = std::hypot(dx, dy);
  // The negated test rejects NaN along with concentric circles, for which no direction between the
  // centres exists.
  if (!(a >= 1e-9) || !std::isfinite(a) || !std::isfinite(R1) || !std::isfinite(R2)) return false;
  const double m = dx / a, o = dy / a;
  const auto add = [&](double nx, double ny, int s) {
    if (Count >= static_cast<int>(List.size())) return;
    tangent3::TGeomCommonTangentSolution &t = List[Count++];
    t.Valid = true;
    t.Line = TGeomLine::Create(toPoint(C1.X + R1 * nx, C1.Y + R1 * ny), toPoint(C2.X + s * R2 * nx, C2.Y + s * R2 * ny));
    t.Sign1 = +1;
    t.Sign2 = s;
  };
  for (const int s : kSigns) {
    // A unit normal n touching both circles satisfies n . (C2 - C1) = R1 - s * R2, so e is its
    // component along the centre line and g the one across. With centres 10 apart on the x axis,
    // radii 7 and 1 and s = -1, e = 0.8 and g = 0.6, and one segment runs from (5.6, 4.2) to (9.2,
    // -0.6).
    const double e = (R1 - s * R2) / a;
    const double f = 1.0 - e * e;
    // A clearly negative f means that no such tangent exists: the circles overlap for s = -1, or
    // one lies inside the other for s = +1. Rounding just below zero is let through as the
    // touching case, which yields one tangent instead of two.
    if (f < -1e-12) continue;
    const double g = std::sqrt(std::fmax(f, 0.0));
    add(m * e - o * g, o * e + m * g, s);
    if (g > 1e-9) add(m * e + o * g, o * e - m * g, s);
  }
  return Count > 0;
}

bool FindTangentCirclesOfThree(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3,
                               TGeomTangentCircleSolution3Array &List, int &Count) {
  List.fill({});
  Count = 0;
  const auto line = TGeomPrimitiveKind::gpkLine;
  if (Prim1.Kind == line && Prim2.Kind == line && Prim3.Kind == line)
    return TangentCirclesOfThreeLines(Prim1.Line, Prim2.Line, Prim3.Line, List, Count);

  TPointFArray seeds;
  double q = 0.0;
  TPointF G;
  BuildSeedsOfThree(Prim1, Prim2, Prim3, seeds, q, G);
  const PreparedPrimitive a(Prim1), b(Prim2), c(Prim3);
  TGeomTangentCircleSolution3 sol;
  // Eight sign triples, two passes, 79 seeds and three radii make 3792 Newton runs, or 3936 with
  // the 82 seeds of three circles. This is the work the cache saves.
  for (const int s1 : kSigns)
    for (const int s2 : kSigns)
      for (const int s3 : kSigns)
        for (int pass = 0; pass < 2; ++pass)
          for (TPointF seed : seeds) {
            // The second pass pushes a copy of each seed outward from G by 4 percent of q, to
            // start from slightly different places. The seed at G has no outward direction and is
            // moved along x.
            if (pass == 1) {
              TPointF out = NormalizeVector(seed - G);
              if (out.isZero()) out = {1.0f, 0.0f};
              seed = toPoint(seed.X + 0.04 * q * out.X, seed.Y + 0.04 * q * out.Y);
            }
            for (const double radius : {0.08 * q, 0.16 * q, 0.32 * q})
              if (newton3(a, b, c, s1, s2, s3, seed, radius, sol)) AddCandidate3Unique(sol, List, Count);
          }
  return Count > 0;
}

bool TGeomTangentCircles3Cache::Find(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                                     const TGeomPrimitive &Prim3, TGeomTangentCircleSolution3Array &List, int &Count) {
  List = Candidates(Prim1, Prim2, Prim3, Count);
  return Count > 0;
}

// Compares the primitives by position, because Sign1 to Sign3 refer to those positions; the same
// three in another order are searched again. An empty result is remembered too. The returned
// reference points into the cache and changes with the next search, so a caller that needs the
// list for longer must copy it, as Find() does.
const TGeomTangentCircleSolution3Array &TGeomTangentCircles3Cache::Candidates(const TGeomPrimitive &Prim1,
                                                                              const TGeomPrimitive &Prim2,
                                                                              const TGeomPrimitive &Prim3, int &Count) {
  if (!FHasList || !samePrimitive(FPrims[0], Prim1) || !samePrimitive(FPrims[1], Prim2) ||
      !samePrimitive(FPrims[2], Prim3)) {
    FindTangentCirclesOfThree(Prim1, Prim2, Prim3, FList, FCount);
    FPrims = {Prim1, Prim2, Prim3};
    FHasList = true;
  }
  Count = FCount;
  return FList;
}

TPointF NormalizeVector(TPointF v) {
  const double len = PointLength(v);
  if (len < 1e-9) return {0.0f, 0.0f};
  return toPoint(v.X / len, v.Y / len);
}

// With s = +1 the touch point lies from X towards the circle's centre, with s = -1 away from it.
// For X = (0, 0), a centre at (10, 0) and r = 4 that is (4, 0) or (-4, 0), matching given radii of
// 6 and 14. For a line, r and s play no part.
TPointF TangentPoint3(TPointF X, double r, const TGeomPrimitive &Prim, int s) {
  switch (Prim.Kind) {
    case TGeomPrimitiveKind::gpkCircle: {
      TPointF u = NormalizeVector(Prim.Circle.Center - X);
      if (s < 0) u = -u;
      return toPoint(X.X + r * u.X, X.Y + r * u.Y);
    }
    case TGeomPrimitiveKind::gpkLine:
      return LineEqOfLine(Prim.Line).FootPoint(X);
  }
  return X;
}

float AngleDeg(TPointF v) { return static_cast<float>(std::atan2(double(v.Y), double(v.X)) * 57.29577951308232); }

double Wrap360(double a) {
  // An infinite angle has no direction; a huge one is brought near the range first, since
  // adding or taking 360 no longer changes it.
  if (!std::isfinite(a)) return std::numeric_limits<double>::quiet_NaN();
  // fmod keeps the sign, so -7300 becomes -100 and the first loop lifts it to 260. The second loop
  // must come after the first: a tiny negative angle plus 360 rounds to exactly 360 and has to
  // become 0.
  if (std::fabs(a) >= 3600.0) a = std::fmod(a, 360.0);
  while (a < 0.0) a += 360.0;
  while (a >= 360.0) a -= 360.0;
  return a;
}

// The shortest signed turn from a to b, in the range above -180 up to and including 180. From 350
// to 10 the raw difference is -340 and the result is 20; a half turn comes out as +180 in either
// direction. NaN passes through, since it fails both loop conditions.
double DeltaDeg(double a, double b) {
  double d = Wrap360(b) - Wrap360(a);
  while (d <= -180.0) d += 360.0;
  while (d > 180.0) d -= 360.0;
  return d;
}

TGeomResolvedArc BuildArcTowards(TPointF X, double r, TPointF P1, TPointF P2, TPointF Q) {
  TGeomResolvedArc arc;
  arc.Valid = true;
  arc.Center = X;
  arc.Radius = static_cast<float>(r);
  arc.StartPos = P1;
  arc.EndPos = P2;
  const double a1 = AngleDeg(P1 - X), a2 = AngleDeg(P2 - X), aq = AngleDeg(Q - X);
  const double sweep1 = DeltaDeg(a1, a2);
  // The other way round the circle, with the opposite sense. If both touch points coincide, sweep1
  // is 0 and this becomes a full turn of 360.
  const double sweep2 = sweep1 > 0.0 ? sweep1 - 360.0 : sweep1 + 360.0;
  const double mid1 = Wrap360(a1 + sweep1 / 2.0), mid2 = Wrap360(a1 + sweep2 / 2.0);
  arc.StartAngle = Wrap360(a1);
  // The arc whose middle points closer to Q wins, and a tie goes to the shorter sweep1. With touch
  // points at 0 and 90 degrees and Q at 200, the middles are 45 and 225, their distances from Q
  // 155 and 25, so the sweep is -270.
  arc.SweepAngle = std::fabs(DeltaDeg(mid2, aq)) >= std::fabs(DeltaDeg(mid1, aq)) ? sweep1 : sweep2;
  return arc;
}

// The signs are read by the convention of TangentPoint3, and Prim1 and Prim2 must stand in the
// order used for the solution. An invalid solution returns before any geometry is computed.
TGeomResolvedTangentCircle ResolveTangentCircle2(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1,
                                                 const TGeomPrimitive &Prim2, TPointF Q) {
  TGeomResolvedTangentCircle res;
  res.Valid = Sol.Valid;
  if (!Sol.Valid) return res;
  res.Circle = Sol.Circle;
  res.Sign1 = Sol.Sign1;
  res.Sign2 = Sol.Sign2;
  res.TangentPoint1 = TangentPoint3(Sol.Circle.Center, Sol.Circle.Radius, Prim1, Sol.Sign1);
  res.TangentPoint2 = TangentPoint3(Sol.Circle.Center, Sol.Circle.Radius, Prim2, Sol.Sign2);
  res.HasArc12 = true;
  res.Arc12 = BuildArcTowards(Sol.Circle.Center, Sol.Circle.Radius, res.TangentPoint1, res.TangentPoint2, Q);
  return res;
}

TGeomResolvedTangentCircle ResolveTangentCircle3(const TGeomTangentCircleSolution3 &Sol, const TGeomPrimitive &Prim1,
                                                 const TGeomPrimitive &Prim2, const TGeomPrimitive &Prim3) {
  TGeomResolvedTangentCircle res;
  res.Valid = Sol.Valid;
  if (!Sol.Valid) return res;
  res.Circle = Sol.Circle;
  res.Sign1 = Sol.Sign1;
  res.Sign2 = Sol.Sign2;
  res.Sign3 = Sol.Sign3;
  res.TangentPoint1 = TangentPoint3(Sol.Circle.Center, Sol.Circle.Radius, Prim1, Sol.Sign1);
  res.TangentPoint2 = TangentPoint3(Sol.Circle.Center, Sol.Circle.Radius, Prim2, Sol.Sign2);
  res.TangentPoint3 = TangentPoint3(Sol.Circle.Center, Sol.Circle.Radius, Prim3, Sol.Sign3);
  res.HasThirdTangent = true;
  return res;
}

// The ends of the segment can serve as touch points because FindCommonTangentSegments builds it
// from the contact on circle 1 to the contact on circle 2.
TGeomResolvedCommonTangent ResolveCommonTangent3(const tangent3::TGeomCommonTangentSolution &Sol) {
  TGeomResolvedCommonTangent res;
  res.Valid = Sol.Valid;
  if (!Sol.Valid) return res;
  res.Line = Sol.Line;
  res.TouchPoint1 = Sol.Line.StartPoint;
  res.TouchPoint2 = Sol.Line.EndPoint;
  return res;
}

}  // namespace quillon
