/*
 * Gives a shape its drawn outline, the text names of its kinds, and a full copy with a matching
 * comparison. The builders for lines, arcs, curves, ellipses and dots store their parameters in
 * the fields, draw them into FData and refill the boundary cache they marked stale at the start.
 * Fields and outline have to agree, so splitting an arc or turning it into a Bezier curve ends in
 * a builder call, while reversing rewrites points and fields itself. The routines that write
 * geometry call checkWrite first, because a shape held by a document may be changed only inside an
 * edit.
 */
#include "model/shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "model/point_helpers.h"

namespace quillon {

namespace {
// Indexed by the value of TShapeKind, so the order must follow the enum. Unknown is 8, one past
// the last entry, which is why shapeKindName finds no name for it and shapeKindOf can never match
// it.
constexpr const char *kKindNames[] = {"LINE", "ARC", "ELLIPSE", "BEZIER", "DOT", "TEXT", "S_HOLE", "OTHER"};
}  // namespace

const char *shapeKindName(TShapeKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < std::size(kKindNames) ? kKindNames[i] : "";
}

TShapeKind shapeKindOf(QStringView name) {
  for (std::size_t i = 0; i < std::size(kKindNames); ++i)
    if (name == QLatin1StringView(kKindNames[i])) return static_cast<TShapeKind>(i);
  return TShapeKind::Unknown;
}

QString TQN_Path::kindName() const {
  return FShapeType == TShapeKind::Unknown ? FUnknownKindName : QString::fromLatin1(shapeKindName(FShapeType));
}

QString describeShape(const QString &kindName, int id) {
  return kindName + QStringLiteral(" ID ") + QString::number(id);
}

QString listShapeNames(const QStringList &names) {
  // With seven names the first five are joined and " and 2 more" follows; with five or fewer
  // nothing is added, and an empty list gives an empty text.
  constexpr qsizetype kShown = 5;
  QString text = names.mid(0, kShown).join(QStringLiteral(", "));
  if (names.size() > kShown) text += QStringLiteral(" and ") + QString::number(names.size() - kShown) + QStringLiteral(" more");
  return text;
}

void TQN_Path::setKindName(const QString &name) {
  checkWrite("setKindName");
  FShapeType = shapeKindOf(name);
  // The text is kept only for an unknown kind and cleared otherwise, so that a leftover name
  // cannot make two shapes of the same known kind differ in sameContent.
  FUnknownKindName = FShapeType == TShapeKind::Unknown ? name : QString();
}

TQN_Path::TQN_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID)
    : FColor(AColor), FDash(ADash), FThickness(AThickness), FID(ID), FPalletIndex(APalletIdx) {
  // A fresh identity for each new shape; createCopy overwrites it with the GUID of its source.
  FGUID = TGUID::newGuid();
  FCatalogGUID = TGUID::empty();
  clearTempParams();
}

// The new shape has no holder yet, so the setters used here report nothing. The boundary and
// control point caches are not carried over and the copy has to work them out again. A field added
// here must be added to sameContent as well, or a change in it would go unnoticed there.
TQN_Path *TQN_Path::createCopy() const {
  auto *c = new TQN_Path(FPalletIndex, FColor, FThickness, FDash, FID);
  c->FCatalogGUID = FCatalogGUID;
  c->FCatalogRotation = FCatalogRotation;
  c->FColor = FColor;
  c->FOpacity = FOpacity;
  c->FSelected = FSelected;
  c->FDash = FDash;
  c->FShapeType = FShapeType;
  c->FUnknownKindName = FUnknownKindName;
  c->setCenter(FCenter);
  c->FData = FData;
  c->SetRotation(FRotation);
  c->setWidth(FWidth);
  c->setHeight(FHeight);
  c->FStitchType = FStitchType;
  c->FStitchInversed = FStitchInversed;
  c->setStartPt(FStartPt);
  c->setEndPt(FEndPt);
  c->setBezierCp1(FBezierCp1);
  c->setBezierCp2(FBezierCp2);
  c->FThickness = FThickness;
  c->FLine_param_a = FLine_param_a;
  c->FLine_param_b = FLine_param_b;
  c->FIsVerticalLine = FIsVerticalLine;
  c->FIsHorizontalLine = FIsHorizontalLine;
  c->FIsFreeAngle = FIsFreeAngle;
  c->FClickedPoint = FClickedPoint;
  c->setStartAngle(FStartAngle);
  c->setSweepAngle(FSweepAngle);
  c->FPrickingIron = FPrickingIron;
  c->FText = FText;
  c->FFontSize = FFontSize;
  c->FFontFamily = FFontFamily;
  c->FTextStretch = FTextStretch;
  c->FTextRadius = FTextRadius;
  c->FName = FName;
  c->FGUID = FGUID;
  c->FGroupID = FGroupID;
  c->FIsSymmetryTarget = FIsSymmetryTarget;
  c->FIsDimensionLine = FIsDimensionLine;
  c->FShowArrowSt = FShowArrowSt;
  c->FShowArrowEd = FShowArrowEd;
  c->FStitchIn = FStitchIn;
  c->FStitchOut = FStitchOut;
  c->FPrevStitchID = FPrevStitchID;
  c->FNextStitchID = FNextStitchID;
  c->FMandalaID = FMandalaID;
  c->FMandalaSectionID = FMandalaSectionID;
  c->FMandalaCenter = FMandalaCenter;
  c->FNumMandalaSections = FNumMandalaSections;
  c->FMandalaRotation = FMandalaRotation;
  c->FLayerID = FLayerID;
  c->FShowBezierOffsetSupport = FShowBezierOffsetSupport;
  c->FThreadColor = FThreadColor;
  c->FThreadCode = FThreadCode;
  c->FThreadDiameter = FThreadDiameter;
  c->FAlwaysShowStitchSimulator = FAlwaysShowStitchSimulator;
  c->FCatalogScale = FCatalogScale;
  c->FTextFill = FTextFill;
  return c;
}

namespace {

// Outlines point by point as TPathData compares them; outlines of the same bits (the
// usual case, checked at once) are also the same here even where a coordinate is NaN, as
// a copy of either is then a copy of the other.
bool sameOutline(const TPathData &a, const TPathData &b) {
  const std::vector<TPathPoint> &p = a.Points(), &q = b.Points();
  // Padding bytes would hold arbitrary values and make memcmp report a difference between equal
  // points.
  static_assert(sizeof(TPathPoint) == sizeof(TPathPointKind) + 2 * sizeof(float), "no padding between the fields");
  if (p.size() == q.size() && (p.empty() || std::memcmp(p.data(), q.data(), p.size() * sizeof(TPathPoint)) == 0))
    return true;
  // Different bits do not settle it: 0.0 and -0.0 compare equal as floats, so the outline's own
  // comparison decides.
  return a == b;
}

// Texts that share their characters (a copy and its source do) are equal without reading
// them.
bool sameText(const QString &a, const QString &b) {
  return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

}  // namespace

bool TQN_Path::sameContent(const TQN_Path &o) const {
  // The same fields as createCopy, cheapest first.
  return FID == o.FID && FPalletIndex == o.FPalletIndex && FColor == o.FColor && FDash == o.FDash &&
         FThickness == o.FThickness && FSelected == o.FSelected && FLayerID == o.FLayerID && FGroupID == o.FGroupID &&
         FStartPt.exactlyEquals(o.StartPt()) && FEndPt.exactlyEquals(o.EndPt()) && FCenter.exactlyEquals(o.Center()) &&
         FBezierCp1.exactlyEquals(o.BezierCp1()) && FBezierCp2.exactlyEquals(o.BezierCp2()) && FRotation == o.Rotation() &&
         FWidth == o.Width() && FHeight == o.Height() && FStartAngle == o.StartAngle() && FSweepAngle == o.SweepAngle() &&
         FLine_param_a == o.FLine_param_a && FLine_param_b == o.FLine_param_b && FIsVerticalLine == o.FIsVerticalLine &&
         FIsHorizontalLine == o.FIsHorizontalLine && FIsFreeAngle == o.FIsFreeAngle &&
         FClickedPoint.exactlyEquals(o.FClickedPoint) && FOpacity == o.FOpacity && FCatalogGUID == o.FCatalogGUID &&
         FCatalogRotation == o.FCatalogRotation && FCatalogScale.exactlyEquals(o.FCatalogScale) &&
         sameText(FStitchType, o.FStitchType) && FStitchInversed == o.FStitchInversed &&
         FPrickingIron == o.FPrickingIron &&
         FFontSize == o.FFontSize && FTextStretch == o.FTextStretch && FTextRadius == o.FTextRadius &&
         FTextFill == o.FTextFill && FIsSymmetryTarget == o.FIsSymmetryTarget &&
         FIsDimensionLine == o.FIsDimensionLine && FShowArrowSt == o.FShowArrowSt && FShowArrowEd == o.FShowArrowEd &&
         FStitchIn.exactlyEquals(o.FStitchIn) && FStitchOut.exactlyEquals(o.FStitchOut) &&
         FPrevStitchID == o.FPrevStitchID && FNextStitchID == o.FNextStitchID && FMandalaID == o.FMandalaID &&
         FMandalaSectionID == o.FMandalaSectionID && FMandalaCenter.exactlyEquals(o.FMandalaCenter) &&
         FNumMandalaSections == o.FNumMandalaSections && FMandalaRotation == o.FMandalaRotation &&
         FShowBezierOffsetSupport == o.FShowBezierOffsetSupport && FThreadColor == o.FThreadColor &&
         FThreadDiameter == o.FThreadDiameter && FAlwaysShowStitchSimulator == o.FAlwaysShowStitchSimulator &&
         FGUID == o.FGUID && FShapeType == o.FShapeType && sameText(FUnknownKindName, o.FUnknownKindName) &&
         sameText(FText, o.FText) && sameText(FFontFamily, o.FFontFamily) && sameText(FName, o.FName) &&
         sameText(FThreadCode, o.FThreadCode) && sameOutline(FData, o.FData);
}

// Takes over only the pallet index and the three style values that go with it; geometry and caches
// stay valid.
void TQN_Path::copyPalletValuesFrom(const TQN_Path &src) {
  FPalletIndex = src.FPalletIndex;
  FColor = src.FColor;
  FThickness = src.FThickness;
  FDash = src.FDash;
}

void TQN_Path::clearTempParams() {
  FTemp_HasStichingHole = false;
  FTemp_vector = {0.0f, 0.0f};
  FTemp_OnPath = nullptr;
}

std::vector<int> getGroupIDs(const std::vector<TQN_Path *> &AList) {
  std::vector<int> ids;
  for (const TQN_Path *s : AList) {
    // The search through the IDs already found drops repeats and keeps the order: groups 3, 0, 5,
    // 3 give 3, 5. The pointers are followed unchecked, so the list must hold no null.
    if (s->FGroupID > 0 && std::find(ids.begin(), ids.end(), s->FGroupID) == ids.end())
      ids.push_back(s->FGroupID);
  }
  return ids;
}

// ---------------------------------------------------------------------------------
// Outline builders

void TQN_Path::resetBoundary() {
  // FBoundaryCache keeps its old rectangle; only this flag says that it no longer counts, so it
  // must be tested before the rectangle is used.
  FIsBoundaryCalculated = false;
  FControlPointsCache.clear();
}

void TQN_Path::drawLinePath(TPointF st, TPointF ep) {
  checkWrite("drawLinePath");
  resetBoundary();
  FData.Clear();
  FIsFreeAngle = false;
  FStartPt = st;
  FEndPt = ep;
  FShapeType = TShapeKind::Line;
  FData.MoveTo(FStartPt);
  FData.LineTo(FEndPt);
  // Reads FStartPt and FEndPt, so it has to come after both are set.
  calcLineParam();
  getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

void TQN_Path::calcLineParam() {
  checkWrite("calcLineParam");
  const TPointF d = FStartPt - FEndPt;
  // Tested first, so that a zero X difference never reaches the division below. A line whose two
  // differences both round to zero therefore counts as vertical.
  if (round2(d.X) == 0.0f) {
    FLine_param_a = kVerticalLineSlope;
    // The intercept says nothing about where a vertical line lies; its x position is found only in
    // the end points, so readers must look at FIsVerticalLine before using a and b.
    FLine_param_b = 0.0f;
    FIsVerticalLine = true;
    FIsHorizontalLine = false;
  } else if (round2(d.Y) == 0.0f) {
    FLine_param_a = 0.0f;
    FLine_param_b = FStartPt.Y;
    FIsHorizontalLine = true;
    FIsVerticalLine = false;
  } else {
    // The line is y = a * x + b. From (0, 1) to (2, 5) the difference is (-2, -4), which gives a =
    // 2 and b = 1.
    FLine_param_a = d.Y / d.X;
    FLine_param_b = FStartPt.Y - FLine_param_a * FStartPt.X;
    FIsVerticalLine = false;
    FIsHorizontalLine = false;
  }
}

namespace {
// Flatness of an arc's outline by its x radius: small arcs are flattened finer.
float arcFlatness(float r) {
  // The flatness grows with the radius: 0.4 gives 0.02, 1.5 gives 0.0375 and 4 gives 0.08. From 5
  // upwards it is the 0.3 that the other curves use.
  if (r < 0.5f) return r / 20.0f;
  if (r < 1.0f) return r / 30.0f;
  if (r < 2.0f) return r / 40.0f;
  if (r < 5.0f) return r / 50.0f;
  return 0.3f;
}
}  // namespace

void TQN_Path::drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt, float SweepAngle) {
  checkWrite("drawArcPath");
  resetBoundary();
  FData.Clear();
  FShapeType = TShapeKind::Arc;
  FCenter = center;
  FStartPt = startPt;
  FEndPt = endPt;
  // For an arc FWidth and FHeight hold the radii, whereas an ellipse and a dot store full width
  // and height. Code that reads the sizes must know the kind.
  FWidth = radius.X;
  FHeight = radius.Y;
  FStartAngle = calcArcPointAngle(center, startPt, radius);
  FSweepAngle = SweepAngle;
  // One full turn is taken off, once: 400 becomes 40 and -450 becomes -90, while exactly 360 stays
  // a whole turn.
  if (FSweepAngle > 360.0f)
    FSweepAngle = SweepAngle - 360.0f;
  else if (FSweepAngle < -360.0f)
    FSweepAngle = SweepAngle + 360.0f;
  FData.AddArc(FCenter, {FWidth, FHeight}, FStartAngle, FSweepAngle);
  flattenAndClean(arcFlatness(radius.X));
  getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

void TQN_Path::drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep) {
  checkWrite("drawBezierPath");
  resetBoundary();
  FData.Clear();
  FStartPt = st;
  FBezierCp1 = cp1;
  FBezierCp2 = cp2;
  FEndPt = ep;
  FShapeType = TShapeKind::Bezier;
  FData.MoveTo(FStartPt);
  FData.CurveTo(FBezierCp1, FBezierCp2, FEndPt);
  // The outline keeps only the flattened form, so the control points in the fields are the record
  // of the true curve.
  flattenAndClean(0.3f);
  getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

void TQN_Path::drawEllipsePath(TPointF center, float width, float height) {
  checkWrite("drawEllipsePath");
  resetBoundary();
  FData.Clear();
  FShapeType = TShapeKind::Ellipse;
  FCenter = center;
  FWidth = width;
  FHeight = height;
  // A closed ellipse has no real ends; both are put on its leftmost point. Centre (10, 5) and
  // width 4 give (8, 5).
  FStartPt = {center.X - width / 2.0f, center.Y};
  FEndPt = FStartPt;
  FData.MoveTo(FCenter);
  FData.AddEllipse(TRectF(center.X - width / 2.0f, center.Y - height / 2.0f, center.X + width / 2.0f,
                          center.Y + height / 2.0f));
  flattenAndClean(0.3f);
  getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

void TQN_Path::drawDotPath(TPointF center, float radius) {
  checkWrite("drawDotPath");
  resetBoundary();
  FData.Clear();
  FShapeType = TShapeKind::Dot;
  FCenter = center;
  FStartPt = center;
  // The end is the centre too: a dot has no other end, and an end left at the origin
  // would make it meet every shape that ends there.
  FEndPt = center;
  // The diameter, unlike the radii kept for an arc. The outline is also not flattened here, so
  // code that walks a dot's outline must be ready for curve entries.
  FWidth = 2.0f * radius;
  FHeight = 2.0f * radius;
  FData.MoveTo(FStartPt);
  FData.AddEllipse(TRectF(center.X - radius, center.Y - radius, center.X + radius, center.Y + radius));
  getBoundary(false);  // kept for the readers (the paint routine only reads it)
}

// Leaves the boundary cache alone. The builders reset it beforehand; any other caller has to call
// resetBoundary itself.
void TQN_Path::flattenAndClean(float flatness) {
  checkWrite("flattenAndClean");
  FData.Flatten(flatness);
  cleanPathData();
}

void TQN_Path::cleanPathData() {
  checkWrite("cleanPathData");
  // A move to the origin directly followed by another move is dropped, as often as it
  // repeats at the start ("M0,0 M...").
  const auto &pts = FData.Points();
  std::size_t skip = 0;
  // Looking one entry ahead means the last entry is never dropped. "M0,0 M0,0 M3,4 L5,6" gives
  // skip = 2 and starts at M3,4.
  while (skip + 1 < pts.size() && pts[skip].Kind == TPathPointKind::MoveTo && pts[skip].Point.X == 0.0f &&
         pts[skip].Point.Y == 0.0f && pts[skip + 1].Kind == TPathPointKind::MoveTo)
    ++skip;
  if (skip == 0) return;
  TPathData cleaned;
  for (std::size_t i = skip; i < pts.size(); ++i) {
    const TPathPoint &e = pts[i];
    switch (e.Kind) {
      case TPathPointKind::MoveTo: cleaned.MoveTo(e.Point); break;
      case TPathPointKind::LineTo: cleaned.LineTo(e.Point); break;
      case TPathPointKind::CurveTo:
        // A curve takes three entries in a row, two control points and the end. The extra step of
        // 2 together with the loop's own increment moves past all three.
        cleaned.CurveTo(e.Point, pts[i + 1].Point, pts[i + 2].Point);
        i += 2;
        break;
      case TPathPointKind::Close: cleaned.ClosePath(); break;
    }
  }
  // The points are read through a reference into FData, so the result is built apart and moved in
  // only after the last read.
  FData = std::move(cleaned);
}

bool TQN_Path::fillPath() const {
  // The empty test must come first, as Count() - 1 would otherwise index before the first entry.
  return !FData.IsEmpty() && FData[FData.Count() - 1].Kind == TPathPointKind::Close;
}

void TQN_Path::reversePath() {
  checkWrite("reversePath");
  const bool isArc = isKind(TShapeKind::Arc);
  if (!(isArc || isKind(TShapeKind::Line) || isKind(TShapeKind::Bezier))) return;

  const auto &pts = FData.Points();
  TPathData reversed;
  if (!pts.empty()) {
    TPointF last = pts.back().Point;
    reversed.MoveTo(last);
    // Walks back from the last point, with the decrement inside the test because the index is
    // unsigned. M A, L B, L C becomes M C, L B, L A.
    for (std::size_t i = pts.size() - 1; i-- > 0;) {
      // An entry's kind tells how it was reached from the one before. The walk ends at the first
      // that is not a line, so only the last unbroken run of lines is kept.
      if (pts[i + 1].Kind != TPathPointKind::LineTo) break;
      // Skips repeated points, which would give segments of zero length.
      if (pts[i].Point == last) continue;
      reversed.LineTo(pts[i].Point);
      last = pts[i].Point;
    }
  }
  FData = std::move(reversed);
  resetBoundary();
  getBoundary(false);  // kept for the readers, as every outline builder leaves it

  // The swap must come before the start angle is worked out below, since that angle is taken from
  // the new start point.
  std::swap(FStartPt, FEndPt);
  std::swap(FBezierCp1, FBezierCp2);
  FSweepAngle = -FSweepAngle;
  // Only an arc has a start angle to keep in step (lines and curves have no radius).
  if (isArc) FStartAngle = calcArcPointAngle(FCenter, FStartPt, {FWidth, FHeight});
}

std::vector<TQN_Path *> TQN_Path::splitArc() {
  checkWrite("splitArc");
  std::vector<TQN_Path *> pieces;
  // Written as a negated comparison so that a sweep that is NaN also returns no pieces; exactly 90
  // degrees is not cut either.
  if (!isKind(TShapeKind::Arc) || !(std::fabs(FSweepAngle) > 90.0f)) return pieces;

  // Adding 1 after truncating keeps each piece under 90 degrees: a sweep of 270 gives n = 4 and s
  // = 67.5, and 200 gives three pieces of about 66.7.
  const int n = static_cast<int>(std::trunc(std::fabs(FSweepAngle) / 90.0f)) + 1;
  const float s = FSweepAngle / static_cast<float>(n);
  // Exactly n - 1 pieces are cut off; the last one stays in this shape. (Counting the
  // pieces keeps float drift in the remaining sweep from cutting one piece too many.)
  for (int k = 0; k < n - 1; ++k) {
    // The copy is taken from what is left of the arc, so it starts where the previous piece ended.
    TQN_Path *piece = createCopy();
    piece->setEndPt(rotatePointWithMatrix(piece->StartPt(), s, piece->Center()));
    piece->setSweepAngle(s);
    // Moves the start of the remaining arc forward. From here until the final drawArcPath the
    // fields of this shape are ahead of its outline and start angle.
    FStartPt = piece->EndPt();
    FSweepAngle -= s;
    piece->drawArcPath(piece->Center(), {piece->Width(), piece->Height()}, piece->StartPt(), piece->EndPt(), s);
    pieces.push_back(piece);
  }
  // Redraws the remainder up to the original FEndPt, so rounding in the rotated points does not
  // shift the end of the whole arc.
  drawArcPath(FCenter, {FWidth, FHeight}, FStartPt, FEndPt, FSweepAngle);
  return pieces;
}

void TQN_Path::convertArcToBezier() {
  checkWrite("convertArcToBezier");
  const float sweep = FSweepAngle;
  // A larger sweep, or NaN, leaves the shape an arc. Callers can run splitArc first to get pieces
  // that are small enough.
  if (!(std::fabs(sweep) <= 180.0f)) return;
  // Handle length for a radius of 1, from the usual 4/3 * tan(sweep / 4): about 0.5523 for 90
  // degrees and 1.3333 for 180.
  const double k = 4.0 / 3.0 * std::tan(std::fabs(double(sweep)) * std::numbers::pi / 180.0 / 4.0);

  const auto handleDirection = [&](TPointF p) -> TPointF {
    // In a half circle the two radii point opposite ways and cancel in m below, so distance could
    // not tell the two tangents apart. The sign of the sweep chooses instead, and both ends get
    // the same direction.
    if (std::fabs(sweep) == 180.0f) {
      const TPointF u = calcUnitVector(FCenter, FStartPt);
      return rotateVector(u, sweep > 0 ? 90.0f : -90.0f);
    }
    const TPointF t = rotateVector(calcUnitVector(FCenter, p), 90.0f);
    // This point lies from the centre towards the middle of the arc, and the tangent whose tip is
    // nearer to it leads along the arc. With centre (0, 0), start (1, 0) and end (0, 1) it is (1,
    // 1), so the start takes (0, 1) rather than (0, -1).
    const TPointF m = FCenter + calcUnitVector(FCenter, FStartPt) + calcUnitVector(FCenter, FEndPt);
    const TPointF minusT = -t;
    return calcDistance(p + t, m) < calcDistance(p + minusT, m) ? t : minusT;
  };

  const TPointF hStart = handleDirection(FStartPt);
  const TPointF hEnd = handleDirection(FEndPt);
  // Both handles are scaled by the x radius alone, which fits a circular arc.
  const float len = static_cast<float>(FWidth * k);
  FBezierCp1 = FStartPt + hStart * len;
  FBezierCp2 = FEndPt + hEnd * len;
  // Also changes the kind to Bezier, so a second call of this routine would work on arc fields
  // that no longer describe the shape.
  drawBezierPath(FStartPt, FBezierCp1, FBezierCp2, FEndPt);
}

}  // namespace quillon
