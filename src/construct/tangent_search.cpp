/*
 * Searches numerically for circles through a pointer position that touch two primitives, and picks
 * one that stays steady from frame to frame. A search starts Newton from a ring of seeds for the
 * four sign pairs, then either collects distinct results or scores them and keeps the cheapest.
 * The previous choice enters twice: as an extra starting point and as a term of the cost. The
 * tracker at the end owns that history and hands it to the next call, with circles and common
 * tangents remembered separately.
 */
#include "construct/tangent_search.h"

#include <cmath>
#include <numbers>

#include "construct/tangent_newton.h"

namespace quillon {

namespace {

// The order matters: candidates are listed as they are found and equal costs go to the earlier
// one, so -1 gets precedence over +1.
constexpr int kSigns[2] = {-1, +1};
constexpr double kSeedDistance = 40.0;

// Index 4 of 16 gives theta = pi/2 and the seed (P.X, P.Y + 40). Callers pass the distance back to
// P as the seed radius, so the starting circle already runs through P.
TPointF seedAround(TPointF P, int index, int directions) {
  const double theta = 2.0 * std::numbers::pi * index / directions;
  return {static_cast<float>(P.X + kSeedDistance * std::cos(theta)),
          static_cast<float>(P.Y + kSeedDistance * std::sin(theta))};
}

// The Newton model of the search through the pointer: the parts at a centre are what the
// residuals of both primitives and of the pointer measure there (a line's signed distance,
// a circle's centre distance, the pointer distance).
class ThroughPointModel {
 public:
  // FA and FB are references, so both primitives must outlive the model. A line equation is built
  // for circles too, but measure() reads it for gpkLine alone.
  ThroughPointModel(const TGeomPrimitive &a, const TGeomPrimitive &b, TPointF P, int s1, int s2)
      : FA(a), FB(b), FLineA(a.Line.ToLineEq()), FLineB(b.Line.ToLineEq()), FP(P), FS1(s1), FS2(s2) {}

  // None of these values depends on r, so one set can be reused for several radii at the same
  // centre.
  TVector3 parts(double x, double y) const {
    return {measure(FA, FLineA, x, y), measure(FB, FLineB, x, y),
            std::sqrt((x - FP.X) * (x - FP.X) + (y - FP.Y) * (y - FP.Y))};
  }
  TVector3 residuals(const TVector3 &p, double r) const {
    return {residual(FA, p[0], r, FS1), residual(FB, p[1], r, FS2), p[2] < 1e-9 ? 1e100 : p[2] - r};
  }
  double total(const TVector3 &p, double r) const {
    // The penalty is finite and so are the squares of the residuals' own 1e100 (1e200 fits a
    // double), which keeps totals comparable.
    if (r <= 0.0 || p[2] < 1e-9) return 1e100;
    const double g = residual(FA, p[0], r, FS1), h = residual(FB, p[1], r, FS2);
    return g * g + h * h + (p[2] - r) * (p[2] - r);
  }

  static double measure(const TGeomPrimitive &prim, const TGeomLineEq &line, double x, double y) {
    if (prim.Kind == TGeomPrimitiveKind::gpkLine) return line.A * x + line.B * y + line.C;
    const double dx = x - prim.Circle.Center.X, dy = y - prim.Circle.Center.Y;
    return std::sqrt(dx * dx + dy * dy);
  }
  // With a given radius of 10, r = 5 and sign +1 need a centre distance of 15; r = 25 and sign -1
  // need 15 as well, because 25 - 10 = 15.
  static double residual(const TGeomPrimitive &prim, double measured, double r, int sign) {
    switch (prim.Kind) {
      case TGeomPrimitiveKind::gpkLine:
        return measured - sign * r;
      case TGeomPrimitiveKind::gpkCircle:
        return measured < 1e-9 ? 1e100 : measured - (r + sign * prim.Circle.Radius);
    }
    return 1e100;
  }

 private:
  const TGeomPrimitive &FA, &FB;
  TGeomLineEq FLineA, FLineB;
  TPointF FP;
  int FS1, FS2;
};

}  // namespace

bool SolveLinear3(const TMatrix3 &M, const TVector3 &V, TVector3 &X, double PivotLimit) {
  return tangent_detail::solveLinear3(M, V, X, PivotLimit);
}

double TangencyResidual(const TGeomPrimitive &Prim, double X, double Y, double R, int Sign) {
  const TGeomLineEq line = Prim.Line.ToLineEq();
  return ThroughPointModel::residual(Prim, ThroughPointModel::measure(Prim, line, X, Y), R, Sign);
}

double TotalResidual(double X, double Y, double R, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                     TPointF P, int Sign1, int Sign2) {
  const ThroughPointModel model(Prim1, Prim2, P, Sign1, Sign2);
  return model.total(model.parts(X, Y), R);
}

bool NewtonTangentCircle(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P, int Sign1, int Sign2,
                         TPointF Seed, double SeedRadius, TGeomTangentCircleSolution &Sol) {
  // Only Valid is reset, so after a failure the other fields of Sol still hold what the caller had
  // there.
  Sol.Valid = false;
  double x = Seed.X, y = Seed.Y, r = 0.0;
  if (!tangent_detail::newtonCircle(x, y, r, SeedRadius, ThroughPointModel(Prim1, Prim2, P, Sign1, Sign2), 1e-9))
    return false;
  Sol.Valid = true;
  // The centre is rounded to single precision here, so the stored circle can fit slightly worse
  // than the iterate it came from.
  Sol.Circle = TGeomCircle::Create({static_cast<float>(x), static_cast<float>(y)}, r);
  Sol.Sign1 = Sign1;
  Sol.Sign2 = Sign2;
  return true;
}

double CandidateError(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2,
                      TPointF P) {
  // The huge error makes an unusable circle lose against a real one when errors are compared.
  if (!Sol.Valid || Sol.Circle.Radius <= 0.0) return 1e100;
  const TPointF c = Sol.Circle.Center;
  const double r = Sol.Circle.Radius;
  const double f1 = std::fabs(TangencyResidual(Prim1, c.X, c.Y, r, Sol.Sign1));
  const double f2 = std::fabs(TangencyResidual(Prim2, c.X, c.Y, r, Sol.Sign2));
  const double f3 = std::fabs(PointDistance(c, P) - r);
  return std::fmax(f1, std::fmax(f2, f3));
}

void ProjectOntoPrimitive(TPointF &Center, double Radius, const TGeomPrimitive &Prim, int Sign) {
  if (Prim.Kind == TGeomPrimitiveKind::gpkLine) {
    const TGeomLineEq L = LineEqOfLine(Prim.Line);
    // For the line y = 0 with normal (0, 1), centre (3, 7), radius 5 and sign +1, b = 7 - 5 = 2
    // and the centre moves to (3, 5).
    const double b = L.SignedDistanceToPoint(Center) - Sign * Radius;
    Center -= TPointF{static_cast<float>(L.A), static_cast<float>(L.B)} * static_cast<float>(b);
  } else if (Prim.Kind == TGeomPrimitiveKind::gpkCircle) {
    const TPointF offset = Center - Prim.Circle.Center;
    const double g = PointLength(offset);
    // A centre on the circle's own centre has no direction to move along, so it stays where it is.
    if (g <= 1e-12) return;
    const TPointF u = offset * static_cast<float>(1.0 / g);
    const double b = g - (Prim.Circle.Radius + Sign * Radius);
    Center -= u * static_cast<float>(b);
  }
}

// The two projections disturb each other, hence several passes, each going on from the last centre
// even if its trial was rejected. The input is the first best, so the result cannot have a larger
// error than the input.
TGeomTangentCircleSolution PolishTangentCircle(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1,
                                               const TGeomPrimitive &Prim2, TPointF P) {
  if (!Sol.Valid) return Sol;
  TGeomTangentCircleSolution best = Sol;
  double bestErr = CandidateError(Sol, Prim1, Prim2, P);
  TPointF center = Sol.Circle.Center;
  for (int pass = 0; pass < 4; ++pass) {
    double radius = PointDistance(P, center);
    ProjectOntoPrimitive(center, radius, Prim1, Sol.Sign1);
    ProjectOntoPrimitive(center, radius, Prim2, Sol.Sign2);
    // The projections moved the centre, so the radius is taken again; otherwise the trial would no
    // longer pass through P.
    radius = PointDistance(P, center);
    TGeomTangentCircleSolution trial;
    trial.Valid = true;
    trial.Circle = TGeomCircle::Create(center, radius);
    trial.Sign1 = Sol.Sign1;
    trial.Sign2 = Sol.Sign2;
    const double err = CandidateError(trial, Prim1, Prim2, P);
    if (err < bestErr) {
      best = trial;
      bestErr = err;
    }
  }
  return best;
}

// A circle through P with radius 100 costs about 5 + 3 = 8. Moving the centre by 10 and the radius
// by 5 from the previous choice adds 15 + 6 = 21, while one changed sign adds 40. Prev is read
// only when HasPrev is set.
double CandidateCost(const TGeomTangentCircleSolution &Sol, TPointF P, bool HasPrev,
                     const TGeomTangentCircleSolution &Prev) {
  const TPointF X = Sol.Circle.Center;
  double cost = 0.05 * Sol.Circle.Radius + 0.03 * std::hypot(double(X.X) - P.X, double(X.Y) - P.Y);
  if (HasPrev) {
    const TPointF Y = Prev.Circle.Center;
    cost += 1.5 * std::hypot(double(X.X) - Y.X, double(X.Y) - Y.Y) + 1.2 * std::fabs(Sol.Circle.Radius - Prev.Circle.Radius);
    if (Sol.Sign1 != Prev.Sign1) cost += 40.0;
    if (Sol.Sign2 != Prev.Sign2) cost += 40.0;
  }
  return cost;
}

bool FindTangentCircleCandidates(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P,
                                 TGeomTangentCircleSolutionArray &List, int &Count) {
  Count = 0;
  for (const int s1 : kSigns)
    for (const int s2 : kSigns)
      for (int k = 0; k < 16; ++k) {
        const TPointF seed = seedAround(P, k, 16);
        TGeomTangentCircleSolution sol;
        if (!NewtonTangentCircle(Prim1, Prim2, P, s1, s2, seed, PointDistance(P, seed), sol)) continue;
        // Once List is full, later circles are dropped, so the earliest finds survive. Entries
        // from Count onward are not cleared.
        if (Count >= static_cast<int>(List.size())) continue;
        bool known = false;
        for (int i = 0; i < Count && !known; ++i) known = SameCircleSolution(List[i], sol, 0.5, 0.5);
        if (!known) List[Count++] = sol;
      }
  return Count > 0;
}

bool FindBestTangentCircle(const TGeomPrimitive &Prim1, const TGeomPrimitive &Prim2, TPointF P, bool HasPrev,
                           const TGeomTangentCircleSolution &Prev, TGeomTangentCircleSolution &Sol) {
  Sol.Valid = false;
  bool found = false;
  double bestCost = 0.0;
  // Sol is overwritten while Prev is still being read for later costs, so the two must be
  // different objects.
  const auto consider = [&](const TGeomTangentCircleSolution &s) {
    const double cost = CandidateCost(s, P, HasPrev, Prev);
    if (!found || cost < bestCost) {
      Sol = s;
      bestCost = cost;
      found = true;
    }
  };
  for (const int s1 : kSigns)
    for (const int s2 : kSigns) {
      TGeomTangentCircleSolution sol;
      // The warm start applies to the previous sign pair alone and follows that circle as the
      // pointer moves. The ring seeds still run afterwards, so a cheaper circle can replace it.
      if (HasPrev && Prev.Sign1 == s1 && Prev.Sign2 == s2 &&
          NewtonTangentCircle(Prim1, Prim2, P, s1, s2, Prev.Circle.Center, Prev.Circle.Radius, sol))
        consider(PolishTangentCircle(sol, Prim1, Prim2, P));
      for (int k = 0; k < 8; ++k) {
        const TPointF seed = seedAround(P, k, 8);
        if (NewtonTangentCircle(Prim1, Prim2, P, s1, s2, seed, PointDistance(P, seed), sol)) consider(sol);
      }
    }
  return found;
}

bool FindNearestCommonTangent(const TGeomCircle &Circle1, const TGeomCircle &Circle2, TPointF P, bool HasPrev,
                              const TGeomCommonTangentSolution &Prev, TGeomCommonTangentSolution &Sol) {
  Sol.Valid = false;
  TGeomCommonTangentSolutionArray list{};
  int count = 0;
  if (!FindCommonTangents(Circle1, Circle2, list, count)) return false;
  int nearest = 0;
  double nearestDistance = list[0].Line.DistanceToPoint(P);
  for (int i = 1; i < count; ++i) {
    const double d = list[i].Line.DistanceToPoint(P);
    if (d < nearestDistance) {
      nearest = i;
      nearestDistance = d;
    }
  }
  int winner = nearest;
  if (HasPrev)
    for (int i = 0; i < count; ++i)
      if (list[i].BranchIndex == Prev.BranchIndex) {
        // With the nearest line at distance 2, the previous branch holds at 7.5 but gives way at
        // 8.5, which stops flicker between two almost equally near lines.
        if (list[i].Line.DistanceToPoint(P) <= nearestDistance + 6.0) winner = i;
        break;
      }
  Sol = list[winner];
  Sol.Valid = true;
  return true;
}

void TGeomTangentTracker::Reset() {
  FHasPrevCircle = false;
  FPrevCircle = {};
  FHasPrevLine = false;
  FPrevLine = {};
}

// Both outputs are invalidated first, so at most the one for Mode comes back valid. Changing Mode
// leaves the other kind's history in place until Reset().
bool TGeomTangentTracker::Update(const TGeomCircle &C1, const TGeomCircle &C2, TPointF M, TTangentMode Mode,
                                 TGeomTangentCircleSolution &CircleSol, TGeomCommonTangentSolution &LineSol) {
  CircleSol.Valid = false;
  LineSol.Valid = false;
  switch (Mode) {
    case TTangentMode::gmCommonTangent:
      if (!FindNearestCommonTangent(C1, C2, M, FHasPrevLine, FPrevLine, LineSol)) return false;
      FPrevLine = LineSol;
      FHasPrevLine = true;
      return true;
    case TTangentMode::gmTangentCircle:
      if (!FindBestTangentCircle(TGeomPrimitive::FromCircle(C1), TGeomPrimitive::FromCircle(C2), M, FHasPrevCircle,
                                 FPrevCircle, CircleSol))
        return false;
      FPrevCircle = CircleSol;
      FHasPrevCircle = true;
      return true;
  }
  return false;
}

}  // namespace quillon
