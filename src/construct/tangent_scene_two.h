#pragma once
// The interactive scene of the tangent tool with two selected shapes: it follows the
// pointer, keeps the tangent circles through the (smoothed) pointer or the common tangent
// lines of two circles, chooses one with a bias toward the previous choice, paints its
// overlay and hands the chosen construction to its owner on release. It knows nothing of
// shapes or documents; the owner converts coordinates for it through two callbacks.
#include <QPainter>

#include <functional>

#include "construct/tangent_primitives.h"
#include "construct/tangent_search.h"

namespace quillon {

struct TGeomResolvedCircle {
  bool Valid = false;
  TGeomCircle Circle;
  TPointF TangentPoint1;
  TPointF TangentPoint2;
  int Sign1 = 0;
  int Sign2 = 0;
  TGeomResolvedArc PreferredArc;  // radians
  TGeomResolvedArc OppositeArc;
};

struct TGeomResolvedLine {
  bool Valid = false;
  TGeomLineEq Line;
  TPointF TangentPoint1;
  TPointF TangentPoint2;
  int BranchIndex = 0;
};

// Only the member named by Kind is filled.
struct TGeomResolvedResult {
  TGeomResolvedKind Kind = TGeomResolvedKind::grkNone;
  TGeomResolvedCircle TangentCircle;
  TGeomResolvedLine CommonTangent;
};

// Drawing millimetres to drawing-box pixels.
using TGetVirtualPosEvent = std::function<TPointF(TPointF RealPos)>;
// Drawing-box pixels to drawing millimetres; with UseSticky the owner may snap.
using TGetRealPosEvent = std::function<TPointF(TPointF VirtualPos, bool UseSticky, bool IgnoreStitchingHoles)>;
class TGeomTangentScene;
using TGeomResolvedEvent = std::function<void(TGeomTangentScene &Sender, const TGeomResolvedResult &Res)>;

// Building blocks of the scene, exposed for the owner's mirror images and for tests.
// The arc of Circle from P1 to P2: the shorter way when Minor, else the longer (radians).
TGeomResolvedArc BuildResolvedArc(const TGeomCircle &Circle, TPointF P1, TPointF P2, bool Minor);
// Whether the angle Theta lies in the sweep from Start over Sweep (radians).
bool AngleInSweep(double Theta, double Start, double Sweep);
// How far Q is from the arc: its distance to the arc inside the sweep, else to the
// nearer end plus a little of its distance to the circle; 1e100 for an invalid arc.
double ArcPointerCost(const TGeomResolvedArc &Arc, TPointF Q);
// Where the circle centred at X touches Prim on side Sign.
TPointF TangentPointOn(const TGeomPrimitive &Prim, TPointF X, int Sign);
TGeomResolvedCircle BuildResolvedCircle(const TGeomTangentCircleSolution &Sol, const TGeomPrimitive &Prim1,
                                        const TGeomPrimitive &Prim2);
TGeomResolvedLine BuildResolvedLine(const TGeomCommonTangentSolution &Sol);

class TGeomTangentScene {
 public:
  TGeomTangentScene();

  void Clear();
  void SetPrimitives(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2);
  void SetCircles(const TGeomCircle &AC1, const TGeomCircle &AC2);
  void SetMode(TTangentMode AMode);
  void SetCircleFilter(TGeomTangentCircleFilter AFilter);

  // Pointer positions in drawing-box pixels.
  void MouseDown(TPointF VirtualPos);
  void MouseMove(TPointF VirtualPos);
  // Reports the current choice through OnResolved. The handler may let the owner drop
  // this scene; the owner must keep the object alive until MouseUp has returned.
  void MouseUp(TPointF VirtualPos);
  void Paint(QPainter &Canvas, bool DoClear, TAlphaColor ClearColor);

  bool TryGetHighlightedResult(TGeomResolvedResult &Res) const;
  bool TrySolveTangentCircle(const TGeomCircle &AC1, const TGeomCircle &AC2, TPointF P, TGeomResolvedCircle &Res) const;
  bool TrySolveTangentCircle_PrimPrim(const TGeomPrimitive &APrim1, const TGeomPrimitive &APrim2, TPointF P,
                                      TGeomResolvedCircle &Res) const;
  bool TrySolveNearestCommonTangent(const TGeomCircle &AC1, const TGeomCircle &AC2, TPointF P,
                                    TGeomResolvedLine &Res) const;

  // Mirror images about the line through the two primitives' anchors.
  TPointF getSymmetricalPoint(TPointF P) const;
  TGeomCircle getSymmetricalCircle(const TGeomCircle &C) const;
  TGeomLine getSymmetricalLine(const TGeomLine &L) const;
  TGeomLineEq getSymmetricalCommonLineEq(const TGeomLineEq &L) const;
  TGeomResolvedCircle getSymmetricalTangentCircle(const TGeomResolvedCircle &R) const;
  TGeomResolvedLine getSymmetricalCommonTangent(const TGeomResolvedLine &R) const;

  const TGeomPrimitive &Primitive1() const { return FPrim1; }
  const TGeomPrimitive &Primitive2() const { return FPrim2; }
  bool HasPrimitives() const { return FHasPrimitives; }
  TTangentMode Mode() const { return FMode; }
  TGeomTangentCircleFilter CircleFilter() const { return FCircleFilter; }
  bool HasMouse() const { return FHasMouse; }
  TPointF MouseReal() const { return FMouseReal; }
  TPointF SmoothedMouseReal() const { return FSmoothedMouseReal; }
  int CandidateCount() const { return FCandidateCount; }
  const TGeomTangentCircleSolutionArray &Candidates() const { return FCandidates; }
  int SelectedCandidateIndex() const { return FSelectedCandidateIndex; }
  int LineCandidateCount() const { return FLineCandidateCount; }
  const TGeomTangentCircleSolution &CircleSolution() const { return FCircleSol; }
  const TGeomCommonTangentSolution &LineSolution() const { return FLineSol; }

  // Settings.
  bool UseSticky = true;
  bool DrawEnabled = true;
  bool DrawBaseCircles = false;
  TAlphaColor BaseCircleColor1 = 0xFF1565C0;
  TAlphaColor BaseCircleColor2 = 0xFFC62828;
  float BaseCircleThickness = 2.2f;
  Qt::PenStyle BaseCircleDash = Qt::SolidLine;
  TAlphaColor CircleCandidateColor = 0x552E7D32;
  float CircleCandidateThickness = 1.2f;
  TAlphaColor CircleSelectedColor = 0xFF2E7D32;
  float CircleSelectedThickness = 2.5f;
  TAlphaColor LineCandidateColor = 0x556A1B9A;
  float LineCandidateThickness = 1.2f;
  Qt::PenStyle LineCandidateDash = Qt::DashLine;
  TAlphaColor LineSelectedColor = 0xFF6A1B9A;
  float LineSelectedThickness = 2.5f;
  Qt::PenStyle LineSelectedDash = Qt::SolidLine;
  bool IsSymmetryMode = false;
  bool HighlightArc = false;
  float HighlightThicknessScale = 1.6f;
  float ArcThicknessScale = 1.25f;
  bool UseFixedRadius = false;
  double FixedRadiusTolerance = 0.5;
  double FixedRadius = 10.0;
  TGetVirtualPosEvent OnGetVirtualPos;
  TGetRealPosEvent OnGetRealPos;
  TGeomResolvedEvent OnResolved;

 private:
  TPointF GetVirtualPos(TPointF P) const;
  TPointF GetRealPos(TPointF VirtualPos, bool Sticky, bool IgnoreStitchingHoles) const;
  void ResetTracking();
  void Recompute();
  void RebuildLineCandidates();
  void RebuildCircleCandidates();
  void OrderFixedRadiusCandidates();
  void SelectCircleCandidate();
  TGeomLineEq SymmetryAxis() const;
  void PaintResolvedCircle(class TTangentScenePainter &p, const TGeomResolvedCircle &R, float tSel, float tArc) const;

  TGeomPrimitive FPrim1;
  TGeomPrimitive FPrim2;
  bool FHasPrimitives = false;
  TTangentMode FMode = TTangentMode::gmTangentCircle;
  TGeomTangentTracker FTracker;
  TPointF FMouseReal;
  TPointF FSmoothedMouseReal;
  bool FHasMouse = false;
  TGeomTangentCircleSolution FCircleSol;
  TGeomCommonTangentSolution FLineSol;
  TGeomTangentCircleFilter FCircleFilter = TGeomTangentCircleFilter::tcfAll;
  TGeomTangentCircleSolutionArray FCandidates{};
  int FCandidateCount = 0;
  int FSelectedCandidateIndex = -1;
  TGeomCommonTangentSolutionArray FLineCandidates{};
  int FLineCandidateCount = 0;
};

}  // namespace quillon
