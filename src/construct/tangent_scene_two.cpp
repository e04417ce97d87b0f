/*
 * Follows the pointer over two circles or lines and keeps one tangent circle, or one common
 * tangent line of two circles, as the current choice. A pointer move converts pixels to drawing
 * units, smooths the position, rebuilds the candidates and makes a new choice; painting and
 * release only read what that left behind. Nothing is chosen until there are primitives and at
 * least one move. Changing primitives, mode or filter drops the previous choice before a new one
 * is made. The free functions turn a bare solution into contact points and arcs, and the mirror
 * methods reflect such results about the line through the two anchors.
 */
#include "construct/tangent_scene_two.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "construct/tangent_scene_paint.h"

namespace quillon {

namespace {

constexpr double kPi = std::numbers::pi;
// Bounds the writes into FCandidates, so it must not exceed that array's capacity.
constexpr int kMaxCircleCandidates = 32;
// Below this difference in ArcPointerCost (mm) two candidates count as equally near; the
// arc middles then decide, and below 0.5 mm the nearness to the previous choice.
constexpr double kArcCostTie = 0.75;
constexpr double kArcMidTie = 0.5;

// Into (-pi, pi].
double wrapPi(double a) {
  // An infinite angle would keep the loops below running forever, since subtracting a turn leaves
  // it infinite.
  if (!std::isfinite(a)) return a;
  while (a <= -kPi) a += 2.0 * kPi;
  while (a > kPi) a -= 2.0 * kPi;
  return a;
}

TPointF toPoint(double x, double y) { return {float(x), float(y)}; }

double distance(TPointF a, TPointF b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); }

// The point of a primitive that the symmetry axis runs through. For a line it is the start point,
// so swapping the line's ends can change the mirror images.
TPointF primitiveAnchor(const TGeomPrimitive &prim) {
  switch (prim.Kind) {
    case TGeomPrimitiveKind::gpkCircle: return prim.Circle.Center;
    case TGeomPrimitiveKind::gpkLine: return prim.Line.StartPoint;
  }
  return {};
}

// Steps back twice the signed distance to the axis, which holds only while (A, B) has unit length.
// With the axis y = 2 as (0, 1, -2), the point (3, 5) gives s = 6 and lands on (3, -1).
TPointF mirrorAbout(const TGeomLineEq &axis, TPointF P) {
  const double s = 2.0 * (axis.A * P.X + axis.B * P.Y + axis.C);
  return toPoint(P.X - s * axis.A, P.Y - s * axis.B);
}

}  // namespace

// The direction of the arc is carried by the sign of its sweep. From angle 0 to pi/2 the minor
// sweep is pi/2 and the major one -3pi/2; from 0 to -pi/2 they are -pi/2 and 3pi/2. Coinciding
// ends give a minor sweep of 0 and a major one of a full negative turn.
TGeomResolvedArc BuildResolvedArc(const TGeomCircle &Circle, TPointF P1, TPointF P2, bool Minor) {
  TGeomResolvedArc arc;
  // Written as a negated test so that a NaN radius also yields the invalid arc.
  if (!(Circle.Radius > 0.0)) return arc;
  const TPointF c = Circle.Center;
  const double a1 = std::atan2(double(P1.Y) - c.Y, double(P1.X) - c.X);
  const double a2 = std::atan2(double(P2.Y) - c.Y, double(P2.X) - c.X);
  double f = std::fmod(a2 - a1, 2.0 * kPi);
  // fmod keeps the sign of its first argument, so a negative difference is lifted by a turn. For a
  // tiny negative one that sum can round to exactly 2 pi, which the next line folds back to 0.
  if (f < 0.0) f += 2.0 * kPi;
  if (f >= 2.0 * kPi) f -= 2.0 * kPi;
  const double g = f - 2.0 * kPi;
  const double h = f <= kPi ? (Minor ? f : g) : (Minor ? g : f);
  arc.Valid = true;
  arc.Center = c;
  arc.Radius = float(Circle.Radius);
  arc.StartPos = P1;
  arc.EndPos = P2;
  arc.StartAngle = a1;
  // Wrapping means EndAngle - StartAngle need not equal the sweep; code that needs the direction
  // or length of the arc must read SweepAngle.
  arc.EndAngle = wrapPi(a1 + h);
  arc.SweepAngle = h;
  arc.IsMinorArc = Minor;
  // Half of the signed sweep keeps the middle on the chosen arc, where averaging the two end
  // angles could land on the other one.
  const double m = wrapPi(a1 + h / 2.0);
  arc.MidPos = toPoint(c.X + Circle.Radius * std::cos(m), c.Y + Circle.Radius * std::sin(m));
  return arc;
}

// Measures Theta from Start in the direction of the sweep, so the jump at pi does no harm: with
// Start 3 and Sweep 1, Theta -3 wraps to about 0.28 and lies inside. The slack of 1e-9 keeps the
// far end inside despite rounding.
bool AngleInSweep(double Theta, double Start, double Sweep) {
  const double d = wrapPi(Theta - Start);
  if (!std::isfinite(d)) return false;
  if (Sweep >= 0.0) {
    const double e = d < 0.0 ? d + 2.0 * kPi : d;
    return e >= -1e-9 && e <= Sweep + 1e-9;
  }
  const double e = d > 0.0 ? d - 2.0 * kPi : d;
  return e >= Sweep - 1e-9 && e <= 1e-9;
}

double ArcPointerCost(const TGeomResolvedArc &Arc, TPointF Q) {
  if (!Arc.Valid) return 1e100;
  const double dx = double(Q.X) - Arc.Center.X, dy = double(Q.Y) - Arc.Center.Y;
  const double d = std::hypot(dx, dy);
  const double toCircle = std::fabs(d - Arc.Radius);
  if (AngleInSweep(std::atan2(dy, dx), Arc.StartAngle, Arc.SweepAngle)) return toCircle;
  // Being near the circle but off the arc must not look cheap. For centre (0, 0), radius 10 and a
  // sweep from 0 to pi/2, the point (12, -5) is 3 from the circle but 5.39 from the end (10, 0),
  // so it costs about 5.84.
  return std::min(distance(Q, Arc.StartPos), distance(Q, Arc.EndPos)) + 0.15 * toCircle;
}

// On a circle, Sign 1 gives the side facing X and -1 the far side: with centre (0, 0), radius 5
// and X at (10, 0) these are (5, 0) and (-5, 0). A line ignores Sign, as the foot of the
// perpendicular is its one contact.
TPointF TangentPointOn(const TGeomPrimitive &Prim, TPointF X, int Sign) {
  switch (Prim.Kind) {
    case TGeomPrimitiveKind::gpkCircle: {
      const TPointF c = Prim.Circle.Center;
      const double len = distance(X, c);
      // With X on the centre there is no direction to follow and the division below would blow up,
      // so a default point is returned.
      if (len < 1e-6) return {};
      const double k = Sign * Prim.Circle.Radius / len;
      return toPoint(c.X + k * (double(X.X) - c.X), c.Y + k * (double(X.Y) - c.Y));
    }
    case TGeomPrimitiveKind::gpkLine: return Prim.Line.ToLineEq().FootPoint(X);
  }
  return X;
}

namespace {

// Where the circle C touches Prim. The free-radius search and the fixed-radius circles
// read a circle primitive's sign differently (a fixed-radius circle of sign -1 lies inside
// the given circle and touches it on its own side, where TangentPointOn puts the far
// side), so of the two points where the line of centres meets the given circle the one
// on C is taken.
TPointF contactPoint(const TGeomPrimitive &Prim, const TGeomCircle &C, int Sign) {
  const TPointF p = TangentPointOn(Prim, C.Center, Sign);
  if (Prim.Kind != TGeomPrimitiveKind::gpkCircle) return p;
  const TPointF q = TangentPointOn(Prim, C.Center, -Sign);
  // The true contact lies one radius of C from its centre. For a given circle of radius 10 at (0,
  // 0) and C of radius 3 at (7, 0) with sign -1, p is (-10, 0) and misses by 14, while q is (10,
  // 0) and fits. A tie keeps p.
  const double offP = std::fabs(distance(p, C.Center) - C.Radius);
  const double offQ = std::fabs(distance(q, C.Center) - C.Radius);
  return offQ < offP ? q : p;
}

}  // namespace

TGeomResolvedCircle BuildResolvedCircle(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1,
                                        const TGeomPrimitive &Prim2) {
  TGeomResolvedCircle r;
  r.Valid = Sol.Valid;
  if (!r.Valid) return r;
  r.Circle = Sol.Circle;
  r.Sign1 = Sol.Sign1;
  r.Sign2 = Sol.Sign2;
  r.TangentPoint1 = contactPoint(Prim1, Sol.Circle, Sol.Sign1);
  r.TangentPoint2 = contactPoint(Prim2, Sol.Circle, Sol.Sign2);
  const TGeomResolvedArc minor = BuildResolvedArc(Sol.Circle, r.TangentPoint1, r.TangentPoint2, true);
  const TGeomResolvedArc major = BuildResolvedArc(Sol.Circle, r.TangentPoint1, r.TangentPoint2, false);
  // The arc whose middle lies nearer the middle of the two anchors (a circle's centre, a
  // line's tangent point) is the one between the two shapes.
  const TPointF a1 = Prim1.Kind == TGeomPrimitiveKind::gpkCircle ? Prim1.Circle.Center : r.TangentPoint1;
  const TPointF a2 = Prim2.Kind == TGeomPrimitiveKind::gpkCircle ? Prim2.Circle.Center : r.TangentPoint2;
  const TPointF m = toPoint((double(a1.X) + a2.X) / 2.0, (double(a1.Y) + a2.Y) / 2.0);
  // A tie goes to the shorter arc. For two lines the reference point is the middle of the chord
  // between the contacts, which the shorter arc is nearer to: with radius 10 and contacts 90
  // degrees apart, the distances are about 2.9 and 17.1.
  const bool minorNearer = distance(minor.MidPos, m) <= distance(major.MidPos, m);
  r.PreferredArc = minorNearer ? minor : major;
  r.OppositeArc = minorNearer ? major : minor;
  return r;
}

TGeomResolvedLine BuildResolvedLine(const TGeomCommonTangentSolution &Sol) {
  TGeomResolvedLine r;
  r.Valid = Sol.Valid;
  if (!r.Valid) return r;
  r.Line = Sol.Line;
  r.TangentPoint1 = Sol.TangentPoint1;
  r.TangentPoint2 = Sol.TangentPoint2;
  r.BranchIndex = Sol.BranchIndex;
  return r;
}

// ---- TGeomTangentScene ----

TGeomTangentScene::TGeomTangentScene() { Clear(); }

// Without a callback both conversions are the identity, so the scene then works in a single
// coordinate space.
TPointF TGeomTangentScene::GetVirtualPos(TPointF P) const { return OnGetVirtualPos ? OnGetVirtualPos(P) : P; }

TPointF TGeomTangentScene::GetRealPos(TPointF VirtualPos, bool Sticky, bool IgnoreStitchingHoles) const {
  return OnGetRealPos ? OnGetRealPos(VirtualPos, Sticky, IgnoreStitchingHoles) : VirtualPos;
}

// Settings such as colours, callbacks and the fixed radius survive; only UseSticky is put back.
// The old pointer positions stay in memory but are ignored, because FHasMouse is off and the next
// move overwrites them.
void TGeomTangentScene::Clear() {
  FPrim1 = TGeomPrimitive::FromCircle(TGeomCircle::Create({0.0f, 0.0f}, 0.0));
  FPrim2 = FPrim1;
  FHasPrimitives = false;
  FMode = TTangentMode::gmTangentCircle;
  FCircleFilter = TGeomTangentCircleFilter::tcfAll;
  FHasMouse = false;
  FCandidateCount = 0;
  FLineCandidateCount = 0;
  FSelectedCandidateIndex = -1;
  UseSticky = true;
  ResetTracking();
}

// The previous choice biases the next one, so it has to go before candidates are rebuilt for other
// primitives, another mode or another filter. The pointer is kept, which lets the callers choose
// again at once.
void TGeomTangentScene::ResetTracking() {
  FTracker.Reset();
  FCircleSol = {};
  FLineSol = {};
  FCandidateCount = 0;
  FSelectedCandidateIndex = -1;
  FLineCandidateCount = 0;
}

void TGeomTangentScene::SetPrimitives(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2) {
  FPrim1 = APrim1;
  FPrim2 = APrim2;
  FHasPrimitives = true;
  ResetTracking();
  if (FHasMouse) Recompute();
}

void TGeomTangentScene::SetCircles(const TGeomCircle &AC1, const TGeomCircle &AC2) {
  SetPrimitives(TGeomPrimitive::FromCircle(AC1), TGeomPrimitive::FromCircle(AC2));
}

void TGeomTangentScene::SetMode(TTangentMode AMode) {
  // Setting the same mode again must not reset the tracking, or the current choice would lose its
  // hold.
  if (AMode == FMode) return;
  FMode = AMode;
  ResetTracking();
  if (FHasPrimitives && FHasMouse) Recompute();
}

void TGeomTangentScene::SetCircleFilter(TGeomTangentCircleFilter AFilter) {
  if (AFilter == FCircleFilter) return;
  FCircleFilter = AFilter;
  ResetTracking();
  // The filter acts on tangent circles alone, so only that mode needs new candidates here.
  if (FHasPrimitives && FHasMouse && FMode == TTangentMode::gmTangentCircle) {
    RebuildCircleCandidates();
    SelectCircleCandidate();
  }
}

// Updates the raw position only. FHasMouse stays as it was, so a press with no move before it
// produces no candidates.
void TGeomTangentScene::MouseDown(TPointF VirtualPos) { FMouseReal = GetRealPos(VirtualPos, UseSticky, true); }

void TGeomTangentScene::MouseMove(TPointF VirtualPos) {
  const TPointF q = GetRealPos(VirtualPos, UseSticky, true);
  FMouseReal = q;
  // Each move closes 28 percent of the remaining gap, which damps jitter: with the pointer jumping
  // from 0 to 10, the smoothed value goes to 2.8 and then about 4.8. The first move takes the
  // position whole, so nothing glides in from a stale point.
  if (FHasMouse)
    FSmoothedMouseReal = toPoint(0.72 * FSmoothedMouseReal.X + 0.28 * q.X, 0.72 * FSmoothedMouseReal.Y + 0.28 * q.Y);
  else {
    FSmoothedMouseReal = q;
    FHasMouse = true;
  }
  // The position is recorded even without primitives, so that SetPrimitives can make a choice
  // without waiting for another move.
  if (!FHasPrimitives) return;
  Recompute();
}

// In common tangent mode a line among the primitives leaves nothing to compute, and no line is
// chosen.
void TGeomTangentScene::Recompute() {
  if (FMode == TTangentMode::gmTangentCircle) {
    RebuildCircleCandidates();
    SelectCircleCandidate();
  } else if (FPrim1.Kind == TGeomPrimitiveKind::gpkCircle && FPrim2.Kind == TGeomPrimitiveKind::gpkCircle) {
    // The list serves the faint lines of the overlay; the choice itself comes from the tracker,
    // which writes FLineSol. Paint matches the two through BranchIndex.
    RebuildLineCandidates();
    FTracker.Update(FPrim1.Circle, FPrim2.Circle, FSmoothedMouseReal, TTangentMode::gmCommonTangent, FCircleSol,
                    FLineSol);
  }
}

// Reports the choice as the last recomputation left it. The release position is stored but does
// not trigger a new search, so the user gets what was last highlighted.
void TGeomTangentScene::MouseUp(TPointF VirtualPos) {
  FMouseReal = GetRealPos(VirtualPos, UseSticky, true);
  TGeomResolvedResult res;
  if (OnResolved && TryGetHighlightedResult(res)) {
    // The handler may free this scene's owner state; nothing of the scene is used after it.
    const TGeomResolvedEvent handler = OnResolved;
    // Runs through a local copy, so a handler that replaces or clears OnResolved does not destroy
    // the function while it executes.
    handler(*this, res);
  }
}

void TGeomTangentScene::RebuildLineCandidates() {
  FLineCandidateCount = 0;
  if (FMode == TTangentMode::gmCommonTangent && FPrim1.Kind == TGeomPrimitiveKind::gpkCircle &&
      FPrim2.Kind == TGeomPrimitiveKind::gpkCircle)
    FindCommonTangents(FPrim1.Circle, FPrim2.Circle, FLineCandidates, FLineCandidateCount);
}

// Emptied first, so each early return leaves a consistent empty list. FCircleSol is left alone
// because it still holds the previous choice, which ordering and selection compare against.
void TGeomTangentScene::RebuildCircleCandidates() {
  FCandidateCount = 0;
  FSelectedCandidateIndex = -1;
  if (!FHasPrimitives || !FHasMouse || FMode != TTangentMode::gmTangentCircle) return;
  TGeomTangentCircleSolutionArray found{};
  int count = 0;
  const bool ok = UseFixedRadius ? FindFixedRadiusTangentCircles(FPrim1, FPrim2, FixedRadius, found, count)
                                 : FindTangentCircleCandidates(FPrim1, FPrim2, FSmoothedMouseReal, found, count);
  if (!ok) return;
  // The inside or outside filter is applied only between two circles; with a line involved all
  // solutions found are kept, up to the cap.
  const bool filtered =
      FPrim1.Kind == TGeomPrimitiveKind::gpkCircle && FPrim2.Kind == TGeomPrimitiveKind::gpkCircle;
  for (int i = 0; i < count && FCandidateCount < kMaxCircleCandidates; ++i) {
    if (filtered && !PassesCircleFilter(found[i].Sign1, found[i].Sign2, FCircleFilter)) continue;
    FCandidates[FCandidateCount++] = found[i];
  }
  // SelectCircleCandidate simply takes index 0 in this mode, so the ordering must come after
  // filtering and before selection.
  if (UseFixedRadius) OrderFixedRadiusCandidates();
}

// Moves the cheapest candidate to the front and leaves the rest unsorted.
void TGeomTangentScene::OrderFixedRadiusCandidates() {
  if (FCandidateCount < 2) return;
  const TPointF q = FSmoothedMouseReal;
  auto cost = [&](const TGeomTangentCircleSolution &s) {
    double c = distance(s.Circle.Center, q);
    // Makes the previous choice sticky. With equal radii and centres 20 apart, a pointer between
    // them has to come within 7.5 of the other centre before it takes over, instead of 10. Without
    // a previous choice the distance to the pointer decides alone.
    if (FCircleSol.Valid)
      c += 0.25 * distance(s.Circle.Center, FCircleSol.Circle.Center) +
           0.25 * std::fabs(s.Circle.Radius - FCircleSol.Circle.Radius);
    return c;
  };
  int best = 0;
  double bestCost = cost(FCandidates[0]);
  for (int i = 1; i < FCandidateCount; ++i) {
    const double c = cost(FCandidates[i]);
    if (c < bestCost) {
      best = i;
      bestCost = c;
    }
  }
  std::swap(FCandidates[0], FCandidates[best]);
}

// Scans the candidates once, holding the best so far, and leaves the winner in FCircleSol for
// painting and release.
void TGeomTangentScene::SelectCircleCandidate() {
  const TPointF q = FSmoothedMouseReal;
  if (UseFixedRadius) {
    if (FCandidateCount > 0) {
      FSelectedCandidateIndex = 0;
      FCircleSol = FCandidates[0];
    }
    return;
  }
  // Clearing the choice keeps a circle that no longer has a candidate from being painted or
  // reported.
  if (FCandidateCount == 0) {
    FCircleSol = {};
    FSelectedCandidateIndex = -1;
    return;
  }
  const bool hasPrev = FCircleSol.Valid;
  // Must be taken before FCircleSol is overwritten at the end.
  const TPointF prev = hasPrev ? BuildResolvedCircle(FCircleSol, FPrim1, FPrim2).PreferredArc.MidPos : TPointF{};
  int best = -1;
  // Figures of the best candidate so far: a is its pointer cost, f the distance from its arc
  // middle to the pointer, c the distance from that middle to the previous one. For the candidate
  // under test they are g, m and l.
  double a = 0.0, f = 0.0, c = 0.0;
  for (int i = 0; i < FCandidateCount; ++i) {
    const TGeomResolvedArc arc = BuildResolvedCircle(FCandidates[i], FPrim1, FPrim2).PreferredArc;
    const double g = ArcPointerCost(arc, q);
    const double m = distance(arc.MidPos, q);
    const double l = hasPrev ? distance(arc.MidPos, prev) : 0.0;
    // With a = 2.0 and f = 5.0, a candidate with g = 2.5 and m = 4.0 wins although its cost is
    // higher, since 0.5 is a tie and its middle is clearly nearer. Near-ties do not chain, so the
    // order of the candidates can affect the outcome. With no previous choice l and c are both 0,
    // and a full tie keeps the earlier one.
    bool take = best < 0;
    if (!take) {
      take = g < a - kArcCostTie || (std::fabs(g - a) <= kArcCostTie && m < f - kArcMidTie) ||
             (std::fabs(g - a) <= kArcCostTie && std::fabs(m - f) <= kArcMidTie && l < c);
    }
    if (take) {
      best = i;
      a = g;
      f = m;
      c = l;
    }
  }
  FSelectedCandidateIndex = best;
  // Only the copy in FCircleSol is refined for the pointer; the entry at the selected index stays
  // as found, which is why Paint skips it.
  FCircleSol = PolishTangentCircle(FCandidates[best], FPrim1, FPrim2, q);
  FCircleSol.Valid = true;
}

// Reads only the solution that belongs to the current mode, and rebuilds contacts and arcs on each
// call. With no valid choice Kind stays grkNone and the result is false.
bool TGeomTangentScene::TryGetHighlightedResult(TGeomResolvedResult &Res) const {
  Res = {};
  if (!FHasPrimitives) return false;
  if (FMode == TTangentMode::gmCommonTangent && FLineSol.Valid) {
    Res.Kind = TGeomResolvedKind::grkCommonTangent;
    Res.CommonTangent = BuildResolvedLine(FLineSol);
  } else if (FMode == TTangentMode::gmTangentCircle && FCircleSol.Valid) {
    Res.Kind = TGeomResolvedKind::grkTangentCircle;
    Res.TangentCircle = BuildResolvedCircle(FCircleSol, FPrim1, FPrim2);
  }
  return Res.Kind != TGeomResolvedKind::grkNone;
}

bool TGeomTangentScene::TrySolveTangentCircle(const TGeomCircle &AC1, const TGeomCircle &AC2, TPointF P,
                                              TGeomResolvedCircle &Res) const {
  return TrySolveTangentCircle_PrimPrim(TGeomPrimitive::FromCircle(AC1), TGeomPrimitive::FromCircle(AC2), P, Res);
}

// Works from its arguments alone: the scene's own primitives, pointer, filter and previous choice
// play no part and are not changed. Res is cleared first, so a failure leaves an invalid result.
bool TGeomTangentScene::TrySolveTangentCircle_PrimPrim(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2,
                                                       TPointF P, TGeomResolvedCircle &Res) const {
  Res = {};
  TGeomTangentCircleSolution sol;
  if (!FindBestTangentCircle(APrim1, APrim2, P, false, {}, sol)) return false;
  Res = BuildResolvedCircle(sol, APrim1, APrim2);
  return Res.Valid;
}

bool TGeomTangentScene::TrySolveNearestCommonTangent(const TGeomCircle &AC1, const TGeomCircle &AC2, TPointF P,
                                                     TGeomResolvedLine &Res) const {
  Res = {};
  TGeomCommonTangentSolution sol;
  if (!FindNearestCommonTangent(AC1, AC2, P, false, {}, sol)) return false;
  Res = BuildResolvedLine(sol);
  return Res.Valid;
}

// ---- Symmetry ----

TGeomLineEq TGeomTangentScene::SymmetryAxis() const {
  const TPointF a1 = primitiveAnchor(FPrim1), a2 = primitiveAnchor(FPrim2);
  const double dx = double(a2.X) - a1.X, dy = double(a2.Y) - a1.Y;
  // Coinciding anchors, such as concentric circles, define no line; the horizontal through the
  // shared point stands in.
  if (std::hypot(dx, dy) < 1e-9) return TGeomLineEq::Create(0.0, 1.0, -double(a1.Y));
  // The normal is the anchor direction turned by 90 degrees. Anchors (1, 2) and (4, 2) give (0,
  // -3, 6), which is y = 2. Its length is the anchor distance, whereas mirrorAbout needs a unit
  // normal, so the mirror depends on Create scaling the equation.
  return TGeomLineEq::Create(dy, -dx, -(dy * a1.X - dx * a1.Y));
}

TPointF TGeomTangentScene::getSymmetricalPoint(TPointF P) const {
  // Without primitives there is no axis, and points come back unchanged.
  if (!FHasPrimitives) return P;
  return mirrorAbout(SymmetryAxis(), P);
}

TGeomCircle TGeomTangentScene::getSymmetricalCircle(const TGeomCircle &C) const {
  return TGeomCircle::Create(getSymmetricalPoint(C.Center), C.Radius);
}

TGeomLine TGeomTangentScene::getSymmetricalLine(const TGeomLine &L) const {
  return TGeomLine::Create(getSymmetricalPoint(L.StartPoint), getSymmetricalPoint(L.EndPoint));
}

// Reflects two points of the line, the foot from the origin and one a unit further along, and lays
// a new line through them. For y = 1 and the axis y = 0 they become (0, -1) and (-1, -1), giving
// (0, -1, -1), which is y = -1.
TGeomLineEq TGeomTangentScene::getSymmetricalCommonLineEq(const TGeomLineEq &L) const {
  const TPointF f = L.FootPoint({0.0f, 0.0f});
  const TPointF g = toPoint(f.X - L.B, f.Y + L.A);
  const TPointF f2 = getSymmetricalPoint(f), g2 = getSymmetricalPoint(g);
  const double dx = double(g2.X) - f2.X, dy = double(g2.Y) - f2.Y;
  return TGeomLineEq::Create(-dy, dx, dy * f2.X - dx * f2.Y);
}

TGeomResolvedCircle TGeomTangentScene::getSymmetricalTangentCircle(const TGeomResolvedCircle &R) const {
  TGeomResolvedCircle m = R;
  if (!R.Valid) return m;
  m.Circle = getSymmetricalCircle(R.Circle);
  m.TangentPoint1 = getSymmetricalPoint(R.TangentPoint1);
  m.TangentPoint2 = getSymmetricalPoint(R.TangentPoint2);
  // Reflection reverses the direction of a sweep, so the angles cannot be carried over. Each arc
  // is rebuilt from its mirrored ends, and the minor flag still holds because lengths do not
  // change.
  for (TGeomResolvedArc *arc : {&m.PreferredArc, &m.OppositeArc})
    if (arc->Valid)
      *arc = BuildResolvedArc(m.Circle, getSymmetricalPoint(arc->StartPos), getSymmetricalPoint(arc->EndPos),
                              arc->IsMinorArc);
  return m;
}

TGeomResolvedLine TGeomTangentScene::getSymmetricalCommonTangent(const TGeomResolvedLine &R) const {
  TGeomResolvedLine m = R;
  if (!R.Valid) return m;
  m.Line = getSymmetricalCommonLineEq(R.Line);
  m.TangentPoint1 = getSymmetricalPoint(R.TangentPoint1);
  m.TangentPoint2 = getSymmetricalPoint(R.TangentPoint2);
  return m;
}

// ---- Paint ----

void TGeomTangentScene::PaintResolvedCircle(TTangentScenePainter &p, const TGeomResolvedCircle &R, float tSel,
                                            float tArc) const {
  const TGeomResolvedArc &arc = R.PreferredArc;
  // The full circle goes down first in the faint style so that the thick arc lies over it; the arc
  // call is given degrees, while the resolved arc holds radians.
  if (HighlightArc && arc.Valid) {
    p.circle(R.Circle.Center, R.Circle.Radius, CircleCandidateColor, CircleCandidateThickness, Qt::SolidLine);
    p.arc(arc.Center, arc.Radius, arc.StartAngle * 180.0 / kPi, arc.SweepAngle * 180.0 / kPi, CircleSelectedColor,
          tArc, Qt::SolidLine);
  } else {
    p.circle(R.Circle.Center, R.Circle.Radius, CircleSelectedColor, tSel, Qt::SolidLine);
  }
  p.dot(R.Circle.Center, 3.5f, CircleSelectedColor);
  p.dot(R.TangentPoint1, 4.0f, 0xFF1565C0);
  p.dot(R.TangentPoint2, 4.0f, 0xFFC62828);
}

void TGeomTangentScene::Paint(QPainter &Canvas, bool DoClear, TAlphaColor ClearColor) {
  if (!DrawEnabled) return;
  // Runs before the check for primitives, so a requested clear happens even when there is nothing
  // to draw. With DrawEnabled off the canvas is not touched at all.
  if (DoClear) Canvas.fillRect(Canvas.window(), QColor::fromRgba(ClearColor));
  // The scales multiply: by default 2.5 x 1.6 gives 4.0 for a selected circle, and a further 1.25
  // gives 5.0 for its arc.
  const float tSel = CircleSelectedThickness * HighlightThicknessScale;
  const float tArc = tSel * ArcThicknessScale;
  const float tLine = LineSelectedThickness * HighlightThicknessScale;
  Canvas.save();
  // Restores the painter on every way out, including the early return just below, to balance the
  // save above.
  struct Restore {
    QPainter &c;
    ~Restore() { c.restore(); }
  } restore{Canvas};
  if (!FHasPrimitives) return;
  TTangentScenePainter p(Canvas, [this](TPointF r) { return GetVirtualPos(r); });

  if (DrawBaseCircles) {
    p.primitive(FPrim1, true, BaseCircleColor1, BaseCircleThickness, BaseCircleDash);
    p.primitive(FPrim2, true, BaseCircleColor2, BaseCircleThickness, BaseCircleDash);
    if (FPrim1.Kind == TGeomPrimitiveKind::gpkCircle) p.dot(FPrim1.Circle.Center, 3.5f, BaseCircleColor1);
    if (FPrim2.Kind == TGeomPrimitiveKind::gpkCircle) p.dot(FPrim2.Circle.Center, 3.5f, BaseCircleColor2);
  }
  // The cross marks the raw pointer and the dot the smoothed one that the search uses, so the lag
  // between them is visible.
  if (FHasMouse) {
    p.cross(FMouseReal, 0xFF666666);
    p.dot(FSmoothedMouseReal, 2.5f, 0xFF222222);
  }

  if (FMode == TTangentMode::gmTangentCircle) {
    for (int i = 0; i < FCandidateCount; ++i)
      if (i != FSelectedCandidateIndex)
        p.circle(FCandidates[i].Circle.Center, FCandidates[i].Circle.Radius, CircleCandidateColor,
                 CircleCandidateThickness, Qt::SolidLine);
    if (FCircleSol.Valid) {
      const TGeomResolvedCircle r = BuildResolvedCircle(FCircleSol, FPrim1, FPrim2);
      PaintResolvedCircle(p, r, tSel, tArc);
      // The mirror image is overlay only; the result passed to OnResolved holds just the original,
      // and the owner has to mirror it if it wants both.
      if (IsSymmetryMode) PaintResolvedCircle(p, getSymmetricalTangentCircle(r), tSel, tArc);
    }
  } else if (FPrim1.Kind == TGeomPrimitiveKind::gpkCircle && FPrim2.Kind == TGeomPrimitiveKind::gpkCircle) {
    for (int i = 0; i < FLineCandidateCount; ++i)
      if (!FLineSol.Valid || FLineCandidates[i].BranchIndex != FLineSol.BranchIndex)
        p.extendedSegment(FLineCandidates[i].TangentPoint1, FLineCandidates[i].TangentPoint2, 0.25,
                          LineCandidateColor, LineCandidateThickness, LineCandidateDash);
    if (FLineSol.Valid) {
      const TGeomResolvedLine l = BuildResolvedLine(FLineSol);
      p.extendedSegment(l.TangentPoint1, l.TangentPoint2, 0.25, LineSelectedColor, tLine, LineSelectedDash);
      p.dot(l.TangentPoint1, 4.0f, 0xFF1565C0);
      p.dot(l.TangentPoint2, 4.0f, 0xFFC62828);
      // The perpendicular from the smoothed pointer shows how far the chosen line is from it.
      if (FHasMouse) {
        const TPointF foot = l.Line.FootPoint(FSmoothedMouseReal);
        p.segment(FSmoothedMouseReal, foot, 0x996A1B9A, 1.2f, Qt::SolidLine);
        p.dot(foot, 3.0f, 0xFF6A1B9A);
      }
      if (IsSymmetryMode) {
        const TGeomResolvedLine s = getSymmetricalCommonTangent(l);
        p.extendedSegment(s.TangentPoint1, s.TangentPoint2, 0.25, LineSelectedColor, tLine, LineSelectedDash);
        p.dot(s.TangentPoint1, 4.0f, 0xFF1565C0);
        p.dot(s.TangentPoint2, 4.0f, 0xFFC62828);
      }
    }
  }
}

}  // namespace quillon
