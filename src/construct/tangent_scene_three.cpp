/*
 * Keeps the tangent candidates for two or three shapes and the one that suits the pointer best. A
 * change of shapes or a pointer move normally runs a Rebuild method, which finds candidates and
 * clears the old choice, then the matching Select method, which costs them against the pointer and
 * stores a solution. Paint, MouseUp and BuildResolvedResult read that solution without choosing
 * again. Nothing is found until both shapes and a pointer position are known. Calculations are in
 * drawing millimetres; ToReal converts the pointer on entry and ToVirtual converts points for
 * painting.
 */
#include "construct/tangent_scene_three.h"

#include <cmath>
#include <vector>

#include "construct/tangent_scene_paint.h"

namespace quillon {

namespace {

constexpr int kMaxCircleCandidates = 32;
// A later three-primitive candidate must be this much cheaper (mm) to take the choice.
constexpr double kThreePrimCostBias = 0.75;

double distance(TPointF a, TPointF b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); }

TPointF toPoint(double x, double y) { return {float(x), float(y)}; }

}  // namespace

// The small share of the centre distance favours the circle with the nearer centre when outlines
// are equally close. A centre 10 mm away with radius 8 costs 2 + 0.3 = 2.3; a centre 102 mm away
// with radius 100 costs 2 + 3.06 = 5.06.
double CircleCost(TPointF Center, double Radius, TPointF Q) {
  const double d = distance(Q, Center);
  return std::fabs(d - Radius) + 0.03 * d;
}

// The bar moves with the choice. For costs 5, 4.5 and 4.2 the second fails, as 4.5 is not below
// 4.25, but the third passes and index 2 is returned. Because of the margin, the same costs in
// another order can give another choice.
int ChooseThreePrimCandidate(const double *Costs, int Count) {
  if (Count <= 0) return -1;
  int best = 0;
  double a = Costs[0];
  for (int i = 1; i < Count; ++i)
    if (Costs[i] < a - kThreePrimCostBias) {
      best = i;
      a = Costs[i];
    }
  return best;
}

TGeomTangentScene3::TGeomTangentScene3() { Clear(); }

TPointF TGeomTangentScene3::ToReal(TPointF v) const { return OnGetRealPos ? OnGetRealPos(v, UseSticky, true) : v; }

TPointF TGeomTangentScene3::ToVirtual(TPointF p) const { return OnGetVirtualPos ? OnGetVirtualPos(p) : p; }

// OnResolved is dropped as well, so an owner that reuses the scene has to set it again. The
// coordinate callbacks, the mode and the drawing settings stay.
void TGeomTangentScene3::Clear() {
  ResetTracking();
  FHasPrimitives = false;
  FHasThreePrimitives = false;
  FThreePrimCache.Reset();
  OnResolved = nullptr;
}

void TGeomTangentScene3::ResetTracking() {
  FHasMouse = false;
  FCandidateCount = FLineCandidateCount = FThreePrimCandidateCount = 0;
  FSelectedIndex = FSelectedLineIndex = FSelectedThreePrimIndex = -1;
  FCircleSol = {};
  FCircleSol3 = {};
  FLineSol = {};
}

void TGeomTangentScene3::SetPrimitives(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2) {
  FPrim1 = APrim1;
  FPrim2 = APrim2;
  FHasPrimitives = true;
  // MouseMove and Paint test this flag first in circle mode, so leaving it set would keep them on
  // the three-shape path.
  FHasThreePrimitives = false;
  FThreePrimCandidateCount = 0;
  FSelectedThreePrimIndex = -1;
  FCircleSol3 = {};
  RebuildCandidates();
  SelectCandidate();
}

void TGeomTangentScene3::SetCircles(const TGeomCircle &C1, const TGeomCircle &C2) {
  SetPrimitives(TGeomPrimitive::FromCircle(C1), TGeomPrimitive::FromCircle(C2));
}

void TGeomTangentScene3::SetThreePrimitives(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2,
                                            const TGeomPrimitive &APrim3) {
  FPrim1 = APrim1;
  FPrim2 = APrim2;
  FPrim3 = APrim3;
  FHasPrimitives = false;
  FHasThreePrimitives = true;
  if (Mode == TTangentMode::gmTangentCircle) {
    RebuildThreePrimCandidates();
    SelectThreePrimCandidate();
  }
}

void TGeomTangentScene3::SetThreeLines(const TGeomLine &L1, const TGeomLine &L2, const TGeomLine &L3) {
  SetThreePrimitives(TGeomPrimitive::FromLine(L1), TGeomPrimitive::FromLine(L2), TGeomPrimitive::FromLine(L3));
}

void TGeomTangentScene3::MouseMove(TPointF VirtualMousePos) {
  FMouseVirtual = VirtualMousePos;
  const TPointF q = ToReal(VirtualMousePos);
  FMouseReal = FSmoothedMouseReal = q;
  FHasMouse = true;
  if (Mode == TTangentMode::gmTangentCircle && FHasThreePrimitives) {
    RebuildThreePrimCandidates();
    SelectThreePrimCandidate();
  } else {
    RebuildCandidates();
    SelectCandidate();
  }
}

void TGeomTangentScene3::MouseUp(TPointF VirtualMousePos) {
  FMouseVirtual = VirtualMousePos;
  FMouseReal = FSmoothedMouseReal = ToReal(VirtualMousePos);
  FHasMouse = true;
  // The position was updated above but the choice was not, so the circle reported is the one
  // picked by the last selection. A two-shape solution is not reported here; BuildResolvedResult
  // returns it.
  if (OnResolved && FCircleSol3.Valid) {
    const TGeomResolvedTangentCircle res = ResolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
    // The handler may let the owner drop this scene; nothing of it is used afterwards.
    const TGeomResolvedEvent3 handler = OnResolved;
    handler(*this, res);
  }
}

void TGeomTangentScene3::RebuildCandidates() {
  // Cleared before the early return, so missing shapes or a missing pointer leave no stale
  // candidate for SelectCandidate or Paint.
  FCandidateCount = FLineCandidateCount = 0;
  FSelectedIndex = FSelectedLineIndex = -1;
  FCircleSol = {};
  FLineSol = {};
  if (!FHasPrimitives || !FHasMouse) return;
  if (Mode == TTangentMode::gmTangentCircle) {
    // These circles pass through the pointer, so the list has to be found again after a move; the
    // common tangents below depend on the shapes alone.
    FindTangentCirclesThroughPoint(FPrim1, FPrim2, FSmoothedMouseReal, FCandidates, FCandidateCount);
    ApplyCircleFilter();
  } else {
    FindCommonTangentSegments(FPrim1, FPrim2, FLineCandidates, FLineCandidateCount);
  }
}

// The signs are tested for a pair of circles; with a line in the pair the list passes unfiltered.
// Survivors are packed to the front in place, which overwrites nothing unread because kept does
// not exceed i: if entries 1 and 3 of four pass, they move to 0 and 1 and the count becomes 2.
void TGeomTangentScene3::ApplyCircleFilter() {
  if (FPrim1.Kind == TGeomPrimitiveKind::gpkLine || FPrim2.Kind == TGeomPrimitiveKind::gpkLine) return;
  int kept = 0;
  for (int i = 0; i < FCandidateCount && kept < kMaxCircleCandidates; ++i)
    if (PassesCircleFilter(FCandidates[i].Sign1, FCandidates[i].Sign2, CircleFilter)) FCandidates[kept++] = FCandidates[i];
  FCandidateCount = kept;
}

// Relies on RebuildCandidates having just cleared the solutions, since with an empty list nothing
// is written here. The strict comparisons leave a tie with the earlier candidate, and there is no
// margin as in the three-shape choice.
void TGeomTangentScene3::SelectCandidate() {
  const TPointF q = FSmoothedMouseReal;
  if (Mode == TTangentMode::gmTangentCircle && FCandidateCount > 0) {
    int best = 0;
    double a = CircleCost(FCandidates[0].Circle.Center, FCandidates[0].Circle.Radius, q);
    for (int i = 1; i < FCandidateCount; ++i) {
      const double c = CircleCost(FCandidates[i].Circle.Center, FCandidates[i].Circle.Radius, q);
      if (c < a) {
        best = i;
        a = c;
      }
    }
    FSelectedIndex = best;
    FCircleSol = FCandidates[best];
  } else if (Mode == TTangentMode::gmCommonTangent && FLineCandidateCount > 0) {
    int best = 0;
    double a = LineEqOfLine(FLineCandidates[0].Line).DistanceToPoint(q);
    for (int i = 1; i < FLineCandidateCount; ++i) {
      const double d = LineEqOfLine(FLineCandidates[i].Line).DistanceToPoint(q);
      if (d < a) {
        best = i;
        a = d;
      }
    }
    FSelectedLineIndex = best;
    FLineSol = FLineCandidates[best];
  }
}

// Just the count is kept here; the list stays in FThreePrimCache and is fetched again by the
// selection and by Paint.
void TGeomTangentScene3::RebuildThreePrimCandidates() {
  FThreePrimCandidateCount = 0;
  FSelectedThreePrimIndex = -1;
  FCircleSol3 = {};
  if (!FHasThreePrimitives || !FHasMouse || Mode != TTangentMode::gmTangentCircle) return;
  // Found once for these primitives; later moves reuse the list.
  FThreePrimCache.Candidates(FPrim1, FPrim2, FPrim3, FThreePrimCandidateCount);
}

void TGeomTangentScene3::SelectThreePrimCandidate() {
  if (FThreePrimCandidateCount <= 0) {
    FCircleSol3 = {};
    FSelectedThreePrimIndex = -1;
    return;
  }
  int count = 0;
  const TGeomTangentCircleSolution3Array &list = FThreePrimCache.Candidates(FPrim1, FPrim2, FPrim3, count);
  double costs[std::tuple_size_v<TGeomTangentCircleSolution3Array>];
  for (int i = 0; i < count; ++i) costs[i] = CircleCost(list[i].Circle.Center, list[i].Circle.Radius, FSmoothedMouseReal);
  // An empty list would give -1, which can't index the list on the next line; the count check at
  // the top rules that out.
  FSelectedThreePrimIndex = ChooseThreePrimCandidate(costs, count);
  FCircleSol3 = list[FSelectedThreePrimIndex];
  FCircleSol3.Valid = true;
}

// The three-shape circle takes precedence, then the two-shape circle, then the line. With no valid
// solution Kind keeps its default grkNone, so callers have to test it before reading a result.
TGeomResolvedResult3 TGeomTangentScene3::BuildResolvedResult() const {
  TGeomResolvedResult3 r;
  if (FHasThreePrimitives && FCircleSol3.Valid) {
    r.Kind = TGeomResolvedKind::grkTangentCircle3;
    r.CircleRes3 = ResolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
  } else if (FCircleSol.Valid) {
    r.Kind = TGeomResolvedKind::grkTangentCircle;
    r.CircleRes = ResolveTangentCircle2(FCircleSol, FPrim1, FPrim2, FSmoothedMouseReal);
  } else if (FLineSol.Valid) {
    r.Kind = TGeomResolvedKind::grkCommonTangent;
    r.LineRes = ResolveCommonTangent3(FLineSol);
  }
  return r;
}

// ---- Mirror images about the line through the first two anchors ----

TPointF TGeomTangentScene3::Mirror(TPointF P) const {
  const TPointF a1 = PrimitiveAnchor3(FPrim1), a2 = PrimitiveAnchor3(FPrim2);
  const double dx = double(a2.X) - a1.X, dy = double(a2.Y) - a1.Y;
  const double len2 = dx * dx + dy * dy;
  // Two coinciding anchors define no axis, so P comes back unchanged and the division by len2 is
  // avoided.
  if (std::sqrt(len2) < 1e-9) return P;
  // t places the foot of the perpendicular along the axis. For anchors (0, 0) and (10, 0) and P
  // (3, 4), t = 30 / 100 = 0.3, the foot is (3, 0) and the image is (3, -4).
  const double t = ((double(P.X) - a1.X) * dx + (double(P.Y) - a1.Y) * dy) / len2;
  const double fx = a1.X + dx * t, fy = a1.Y + dy * t;
  return toPoint(2.0 * fx - P.X, 2.0 * fy - P.Y);
}

TGeomResolvedTangentCircle TGeomTangentScene3::MirrorCircle(const TGeomResolvedTangentCircle &R) const {
  TGeomResolvedTangentCircle m = R;
  m.Circle.Center = Mirror(R.Circle.Center);
  m.TangentPoint1 = Mirror(R.TangentPoint1);
  m.TangentPoint2 = Mirror(R.TangentPoint2);
  if (R.HasThirdTangent) m.TangentPoint3 = Mirror(R.TangentPoint3);
  if (R.HasArc12) {
    m.Arc12.Center = Mirror(R.Arc12.Center);
    m.Arc12.StartPos = Mirror(R.Arc12.StartPos);
    m.Arc12.EndPos = Mirror(R.Arc12.EndPos);
    // A reflection reverses the direction of travel, so the start angle is measured again from the
    // mirrored points and the sweep changes sign. About the x axis, an arc from 30 over 60 degrees
    // becomes one from 330 over -60.
    m.Arc12.StartAngle = Wrap360(AngleDeg(m.Arc12.StartPos - m.Arc12.Center));
    m.Arc12.SweepAngle = -R.Arc12.SweepAngle;
  }
  return m;
}

// ---- Paint ----

void TGeomTangentScene3::Paint(QPainter &Canvas, bool DoClear, TAlphaColor ClearColor) {
  if (!DrawEnabled) return;
  if (DoClear) Canvas.fillRect(Canvas.window(), QColor::fromRgba(ClearColor));
  const float t = CircleSelectedThickness * HighlightThicknessScale;
  TTangentScenePainter p(Canvas, [this](TPointF r) { return ToVirtual(r); });

  if (DrawBaseCircles) {
    if (FHasPrimitives || FHasThreePrimitives) {
      p.primitive(FPrim1, false, BasePrimitiveColor, BasePrimitiveThickness, BasePrimitiveDash);
      p.primitive(FPrim2, false, BasePrimitiveColor, BasePrimitiveThickness, BasePrimitiveDash);
    }
    if (FHasThreePrimitives) p.primitive(FPrim3, false, BasePrimitiveColor, BasePrimitiveThickness, BasePrimitiveDash);
  }

  if (Mode == TTangentMode::gmTangentCircle && FHasThreePrimitives) {
    // The candidates that were not chosen go first, so that the chosen circle and its dots lie on
    // top.
    if (FThreePrimCandidateCount > 0) {
      int count = 0;
      const TGeomTangentCircleSolution3Array &list = FThreePrimCache.Candidates(FPrim1, FPrim2, FPrim3, count);
      for (int i = 0; i < count; ++i)
        if (i != FSelectedThreePrimIndex)
          p.circle(list[i].Circle.Center, list[i].Circle.Radius, CircleCandidateColor, CircleCandidateThickness,
                   Qt::SolidLine);
    }
    if (FCircleSol3.Valid) {
      const TGeomResolvedTangentCircle r = ResolveTangentCircle3(FCircleSol3, FPrim1, FPrim2, FPrim3);
      p.circle(r.Circle.Center, r.Circle.Radius, CircleSelectedColor, t, CircleSelectedDash);
      p.dot(r.Circle.Center, 3.5f, CircleSelectedColor);
      p.dot(r.TangentPoint1, 4.0f, 0xFF1565C0);
      p.dot(r.TangentPoint2, 4.0f, 0xFFC62828);
      if (r.HasThirdTangent) p.dot(r.TangentPoint3, 4.0f, 0xFF2E8B57);
      if (IsSymmetryMode) {
        const TGeomResolvedTangentCircle m = MirrorCircle(r);
        p.circle(m.Circle.Center, m.Circle.Radius, CircleSelectedColor, t, CircleSelectedDash);
      }
    }
  } else if (Mode == TTangentMode::gmTangentCircle) {
    for (int i = 0; i < FCandidateCount; ++i)
      if (i != FSelectedIndex)
        p.circle(FCandidates[i].Circle.Center, FCandidates[i].Circle.Radius, CircleCandidateColor,
                 CircleCandidateThickness, Qt::SolidLine);
    if (FCircleSol.Valid) {
      const TGeomResolvedTangentCircle r = ResolveTangentCircle2(FCircleSol, FPrim1, FPrim2, FSmoothedMouseReal);
      // When the arc is the result, the full circle is still drawn in the candidate style, under
      // the highlighted arc. Otherwise the circle itself gets the highlight.
      const bool arc = HighlightArc && r.HasArc12 && r.Arc12.Valid;
      if (arc) {
        p.circle(r.Circle.Center, r.Circle.Radius, CircleCandidateColor, CircleCandidateThickness, Qt::SolidLine);
        p.arc(r.Arc12.Center, r.Arc12.Radius, r.Arc12.StartAngle, r.Arc12.SweepAngle, CircleSelectedColor,
              t * ArcThicknessScale, CircleSelectedDash);
      } else {
        p.circle(r.Circle.Center, r.Circle.Radius, CircleSelectedColor, t, CircleSelectedDash);
      }
      p.dot(r.TangentPoint1, 4.0f, 0xFF1565C0);
      p.dot(r.TangentPoint2, 4.0f, 0xFFC62828);
      if (IsSymmetryMode) {
        const TGeomResolvedTangentCircle m = MirrorCircle(r);
        if (arc)
          p.arc(m.Arc12.Center, m.Arc12.Radius, m.Arc12.StartAngle, m.Arc12.SweepAngle, CircleSelectedColor,
                t * ArcThicknessScale, CircleSelectedDash);
        else
          p.circle(m.Circle.Center, m.Circle.Radius, CircleSelectedColor, t, CircleSelectedDash);
      }
    }
  } else {
    // Common tangent mode: the lines run between their own end points, without extension, and the
    // chosen one is again drawn last.
    for (int i = 0; i < FLineCandidateCount; ++i)
      if (i != FSelectedLineIndex)
        p.segment(FLineCandidates[i].Line.StartPoint, FLineCandidates[i].Line.EndPoint, CircleCandidateColor,
                  CircleCandidateThickness, Qt::SolidLine);
    if (FLineSol.Valid) {
      const TGeomResolvedCommonTangent l = ResolveCommonTangent3(FLineSol);
      p.segment(l.Line.StartPoint, l.Line.EndPoint, CircleSelectedColor, t, CircleSelectedDash);
      p.dot(l.TouchPoint1, 4.0f, 0xFF1565C0);
      p.dot(l.TouchPoint2, 4.0f, 0xFFC62828);
      if (IsSymmetryMode)
        p.segment(Mirror(l.Line.StartPoint), Mirror(l.Line.EndPoint), CircleSelectedColor, t, CircleSelectedDash);
    }
  }
}

}  // namespace quillon
