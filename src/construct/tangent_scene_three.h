#pragma once
// The interactive scene of the tangent tool with three selected shapes: the circles
// tangent to all three, the one nearest the pointer chosen with a bias toward earlier
// candidates, its overlay, and the chosen circle handed to the owner on release. The
// candidates depend only on the three shapes, so they are found once and every pointer
// move only chooses again. The scene can also work on two shapes (circles through the
// pointer tangent to both, or the common tangent segments of two circles).
#include <QPainter>

#include <functional>

#include "construct/tangent_primitives.h"
#include "construct/tangent_scene_two.h"
#include "construct/tangent_three.h"

namespace quillon {

// Only the member named by Kind is filled.
struct TGeomResolvedResult3 {
  TGeomResolvedKind Kind = TGeomResolvedKind::grkNone;
  TGeomResolvedTangentCircle CircleRes;
  TGeomResolvedTangentCircle CircleRes3;
  TGeomResolvedCommonTangent LineRes;
};

class TGeomTangentScene3;
using TGeomResolvedEvent3 = std::function<void(TGeomTangentScene3 &Sender, const TGeomResolvedTangentCircle &Circle)>;

// The distance from Q to the circle plus 0.03 of the distance to its centre.
double CircleCost(TPointF Center, double Radius, TPointF Q);
// The index chosen among candidates of these costs: the first, replaced by a later one
// only when it is more than 0.75 mm cheaper than the current choice; -1 for none.
int ChooseThreePrimCandidate(const double *Costs, int Count);

class TGeomTangentScene3 {
 public:
  TGeomTangentScene3();

  void Clear();
  void ResetTracking();
  void SetPrimitives(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2);
  void SetCircles(const TGeomCircle &C1, const TGeomCircle &C2);
  void SetThreePrimitives(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2, const TGeomPrimitive &APrim3);
  void SetThreeLines(const TGeomLine &L1, const TGeomLine &L2, const TGeomLine &L3);

  // Pointer positions in drawing-box pixels.
  void MouseDown(TPointF VirtualMousePos) { MouseMove(VirtualMousePos); }
  void MouseMove(TPointF VirtualMousePos);
  // Reports the chosen three-primitive circle through OnResolved; the owner must keep the
  // object alive until MouseUp has returned.
  void MouseUp(TPointF VirtualMousePos);
  void Paint(QPainter &Canvas, bool DoClear, TAlphaColor ClearColor);
  TGeomResolvedResult3 BuildResolvedResult() const;

  bool HasMouse() const { return FHasMouse; }
  bool HasThreePrimitives() const { return FHasThreePrimitives; }
  TPointF MouseReal() const { return FMouseReal; }
  int ThreePrimCandidateCount() const { return FThreePrimCandidateCount; }
  int SelectedThreePrimIndex() const { return FSelectedThreePrimIndex; }
  const TGeomTangentCircleSolution3 &CircleSolution3() const { return FCircleSol3; }
  int CandidateCount() const { return FCandidateCount; }
  int SelectedIndex() const { return FSelectedIndex; }
  int LineCandidateCount() const { return FLineCandidateCount; }
  int SelectedLineIndex() const { return FSelectedLineIndex; }

  TGetRealPosEvent OnGetRealPos;
  TGetVirtualPosEvent OnGetVirtualPos;
  TGeomResolvedEvent3 OnResolved;
  TTangentMode Mode = TTangentMode::gmTangentCircle;
  bool UseSticky = true;
  bool IsSymmetryMode = false;
  bool DrawEnabled = true;
  bool DrawBaseCircles = false;
  bool HighlightArc = true;
  TGeomTangentCircleFilter CircleFilter = TGeomTangentCircleFilter::tcfAll;
  float HighlightThicknessScale = 1.0f;
  float ArcThicknessScale = 1.0f;
  TAlphaColor CircleCandidateColor = 0x66FFFFFF;
  float CircleCandidateThickness = 1.0f;
  TAlphaColor CircleSelectedColor = 0xFFFFD54F;
  float CircleSelectedThickness = 2.5f;
  Qt::PenStyle CircleSelectedDash = Qt::SolidLine;
  TAlphaColor BasePrimitiveColor = 0xAA90CAF9;
  float BasePrimitiveThickness = 1.2f;
  Qt::PenStyle BasePrimitiveDash = Qt::DashLine;

 private:
  TPointF ToReal(TPointF v) const;
  TPointF ToVirtual(TPointF p) const;
  void RebuildCandidates();
  void ApplyCircleFilter();
  void SelectCandidate();
  void RebuildThreePrimCandidates();
  void SelectThreePrimCandidate();
  TPointF Mirror(TPointF P) const;
  TGeomResolvedTangentCircle MirrorCircle(const TGeomResolvedTangentCircle &R) const;

  TPointF FMouseVirtual;
  TPointF FMouseReal;
  TPointF FSmoothedMouseReal;
  bool FHasMouse = false;
  bool FHasPrimitives = false;
  TGeomPrimitive FPrim1;
  TGeomPrimitive FPrim2;
  bool FHasThreePrimitives = false;
  TGeomPrimitive FPrim3;
  TGeomTangentCircleSolutionArray FCandidates{};
  int FCandidateCount = 0;
  int FSelectedIndex = -1;
  tangent3::TGeomCommonTangentSolutionArray FLineCandidates{};
  int FLineCandidateCount = 0;
  int FSelectedLineIndex = -1;
  TGeomTangentCircles3Cache FThreePrimCache;
  int FThreePrimCandidateCount = 0;
  int FSelectedThreePrimIndex = -1;
  TGeomTangentCircleSolution FCircleSol;
  TGeomTangentCircleSolution3 FCircleSol3;
  tangent3::TGeomCommonTangentSolution FLineSol;
};

}  // namespace quillon
