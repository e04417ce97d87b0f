#pragma once
// TQN_Path: one drawable shape of a document. There are no subclasses: what a shape is
// follows from its kind `FShapeType` (stored in files as "LINE", "ARC", "ELLIPSE",
// "BEZIER", "DOT", "TEXT", "S_HOLE" or "OTHER"). It carries its style, the parameters of
// its kind and a cached outline in drawing coordinates (millimetres, y down) that the
// builders below rebuild from the parameters.
//
// The geometry (the outline and the points, sizes and angles it is built from) is private
// and read through const readers (StartPt(), Width(), ...): a document's spatial index,
// intersection records and group frames depend on it. It changes through the builders,
// the whole-outline operations and the setters below, and for a shape that a document
// holds only inside the document's modify or an edit scope (TDocument::Edit), whose end
// brings the index, the records and the frames up to date. Shapes no document holds (new
// shapes being built, copies, previews) may be changed freely. The other fields (style,
// text, links, flags) are public under their own names (FColor, FGroupID, ...); the ID,
// the pricking iron and the line parameters have accessors.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/json_fwd.h"

#include <QString>
#include <QStringList>

#include "platform/geometry.h"
#include "platform/guid.h"
#include "platform/path_data.h"

namespace quillon {

class TDocument;
class TPrickingIron;
class TQN_Path;

// The geometry of a shape a document holds is written only inside an edit of that document
// that names the shape (TDocument::Edit, TDocument::modify). While a report is set here,
// each write outside one is handed to it with the name of the routine that wrote; while
// none is set the check is one test of a pointer per write.
using THeldShapeWriteReport = void (*)(const TQN_Path &shape, const char *writer);
void setHeldShapeWriteReport(THeldShapeWriteReport report);
namespace detail {
inline THeldShapeWriteReport heldShapeWriteReport = nullptr;
}  // namespace detail

// The kinds of shape. The core compares kinds as this enum; a kind's name is text only
// where a file, a reply or the screen needs it. Unknown stands for a name read from a
// file that is none of the others (the shape keeps that name, see kindName).
enum class TShapeKind : unsigned char { Line, Arc, Ellipse, Bezier, Dot, Text, Hole, Other, Unknown };

// The stored name of a kind ("LINE", "ARC", "ELLIPSE", "BEZIER", "DOT", "TEXT", "S_HOLE",
// "OTHER"); empty for Unknown.
const char *shapeKindName(TShapeKind kind);
// The kind of a stored name (exact, case-sensitive); Unknown for any other name.
TShapeKind shapeKindOf(QStringView name);

// One straight segment of an outline, from St to Ed.
struct TPathInterval {
  TPointF St;
  TPointF Ed;
};

// How messages name a shape: its kind and ID ("ELLIPSE ID 12").
QString describeShape(const QString &kindName, int id);
// Names of shapes for one line of a message: the first few joined by ", ", and how many
// more there are ("LINE ID 1, LINE ID 2 and 7 more").
QString listShapeNames(const QStringList &names);

// The shape reader's refusal of a shape whose values are of the right form but do not fit
// single precision (see TQN_Path::fitsFloatRange): a reader drops that shape and names it,
// where a value of the wrong form refuses the whole file.
class TShapeRangeError : public std::runtime_error {
 public:
  TShapeRangeError(const std::string &what, QString shape) : std::runtime_error(what), Shape(std::move(shape)) {}
  // The shape as describeShape names it from the kind and ID read.
  QString Shape;
};

// Slope stored for a vertical line.
inline constexpr float kVerticalLineSlope = 2147483648.0f;

class TQN_Path {
 public:
  TQN_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID);
  virtual ~TQN_Path() = default;
  TQN_Path(const TQN_Path &) = delete;
  TQN_Path &operator=(const TQN_Path &) = delete;

  // A new shape with every field of this one (same ID and GUID; the outline copied, the
  // pricking iron shared). Caches and scratch fields are left at their defaults.
  TQN_Path *createCopy() const;
  // True when every field that createCopy copies is equal (the outline point by point,
  // floats compared exactly): a copy of `other` would be a copy of this shape too.
  bool sameContent(const TQN_Path &other) const;
  void copyPalletValuesFrom(const TQN_Path &src);
  void clearTempParams();
  void updateId(int newId) { FID = newId; }
  // Selects or deselects the shape; a shape of a document counts the change in the
  // document's tally of selection changes (see TDocument::selectionChanges).
  void SetSelected(bool value) {
    if (FSelected == value) return;
    FSelected = value;
    if (FSelectionTally) ++*FSelectionTally;
  }

  // Geometry readers.
  const TPointF &StartPt() const { return FStartPt; }
  const TPointF &EndPt() const { return FEndPt; }
  const TPointF &BezierCp1() const { return FBezierCp1; }
  const TPointF &BezierCp2() const { return FBezierCp2; }
  // The stored centre (see GetCenter for the centre of every kind).
  const TPointF &Center() const { return FCenter; }
  float Width() const { return FWidth; }
  float Height() const { return FHeight; }
  float Rotation() const { return FRotation; }
  float SweepAngle() const { return FSweepAngle; }
  float StartAngle() const { return FStartAngle; }
  const TPathData &Data() const { return FData; }

  // Geometry setters, for the fields the builders do not set together (see the rule at
  // the top of this file for shapes of a document).
  void setStartPt(TPointF value) {
    checkWrite("setStartPt");
    FStartPt = value;
  }
  void setEndPt(TPointF value) {
    checkWrite("setEndPt");
    FEndPt = value;
  }
  void setBezierCp1(TPointF value) {
    checkWrite("setBezierCp1");
    FBezierCp1 = value;
  }
  void setBezierCp2(TPointF value) {
    checkWrite("setBezierCp2");
    FBezierCp2 = value;
  }
  void setCenter(TPointF value) {
    checkWrite("setCenter");
    FCenter = value;
  }
  void setWidth(float value) {
    checkWrite("setWidth");
    FWidth = value;
  }
  void setHeight(float value) {
    checkWrite("setHeight");
    FHeight = value;
  }
  void SetRotation(float value) {
    checkWrite("SetRotation");
    FRotation = value;
  }
  void setSweepAngle(float value) {
    checkWrite("setSweepAngle");
    FSweepAngle = value;
  }
  void setStartAngle(float value) {
    checkWrite("setStartAngle");
    FStartAngle = value;
  }
  // Moves, transforms, scales or flattens the outline alone; the fields and the cached
  // boundary are the caller's to bring in step.
  void translateOutline(float dx, float dy) {
    checkWrite("translateOutline");
    FData.Translate(dx, dy);
  }
  void transformOutline(const TMatrix &m) {
    checkWrite("transformOutline");
    FData.ApplyMatrix(m);
  }
  void scaleOutline(float sx, float sy) {
    checkWrite("scaleOutline");
    FData.Scale(sx, sy);
  }
  void flattenOutline(float flatness) {
    checkWrite("flattenOutline");
    FData.Flatten(flatness);
  }

  // Read-only fields.
  int ID() const { return FID; }
  TPrickingIron *PrickingIron() const { return FPrickingIron; }
  float Line_param_a() const { return FLine_param_a; }
  float Line_param_b() const { return FLine_param_b; }
  bool IsVerticalLine() const { return FIsVerticalLine; }
  bool IsHorizontalLine() const { return FIsHorizontalLine; }

  bool isKind(TShapeKind kind) const { return FShapeType == kind; }
  // The stored name of the shape's kind; for an unknown kind the name it was read with.
  QString kindName() const;
  // Sets the kind from its stored name (readers, and tests that need an unknown kind).
  void setKindName(const QString &name);

  // Outline builders: each marks the caches stale, clears the outline and draws it again.
  void drawLinePath(TPointF st, TPointF ep);
  void calcLineParam();
  void drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt, float SweepAngle);
  void drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep);
  void drawEllipsePath(TPointF center, float width, float height);
  void drawDotPath(TPointF center, float radius);

  // Whole-outline operations.
  void flattenAndClean(float flatness);
  void cleanPathData();
  bool fillPath() const;  // the outline ends with a close command
  void resetBoundary();
  void reversePath();
  // Cuts an ARC of more than 90 degrees into equal pieces: returns the first pieces
  // (new shapes owned by the caller, same ID and GUID) and keeps the last in this shape.
  std::vector<TQN_Path *> splitArc();
  void convertArcToBezier();

  // Text: the glyph outlines of `tx` on a straight base line (radius 0) or on a circle
  // whose side the sign of `radius` chooses; `stretch` spaces the letters.
  void drawTextPath(const QString &tx, TPointF startPt, float AFontSize, float ARotation, const QString &FontFamily,
                    float radius, float stretch);

  // Measures. The boundary is cached until resetBoundary.
  TRectF getBoundary(bool SetStartEndCenter);
  // Reading the centre: computed for LINE, BEZIER and OTHER, the stored field otherwise;
  // the centre computed is stored (for OTHER with the ends, see getBoundary).
  TPointF GetCenter();
  // The centre GetCenter returns, without storing anything: for reading the centre of a
  // shape that no edit changes.
  TPointF centerPoint();
  TPointF calcCenter();
  std::vector<TPointF> getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints, bool DoBezierQuaters);
  void getFirstTwoPoints(TPointF &pt1, TPointF &pt2) const;
  void getLastTwoPoints(TPointF &pt1, TPointF &pt2) const;
  // The segments of the outline flattened at 0.25, each as a rectangle whose top-left is
  // the segment's start and bottom-right its end (not normalised).
  std::vector<TRectF> getIntervals(bool DoReverse) const;
  // The line entries of the outline itself as segments, without flattening.
  std::vector<TPathInterval> getIntervalsFast(bool DoReverse) const;
  TRectF getMinMaxRect() const;
  float calcTotalLength() const;
  float calcLengthBetween(int fromIndex, int toIndex, int direction) const;
  float calcLengthFromAnIndex(int fromIndex, int direction) const;
  float calcLengthFromAPoint(TPointF fromPt, int direction) const;
  // Crossing of the infinite lines of two LINE shapes (from their line parameters).
  bool calcCrossPointWith(const TQN_Path &line2, float &x, float &y) const;
  bool calcCrossPointWith(const TQN_Path &line2, TPointF &pt) const;

  // Hit tests and comparisons.
  bool isOnPath(TPointF rp, int &intervalIdx, float Threshold) const;
  bool inRange(TPointF rsp, TPointF rep, bool AllowPartial);
  bool isAPointInsideShape(TPointF pt);
  bool isInRect(TPointF rp) const;
  bool doesItIntersectWith(TQN_Path &tp);
  bool isIdentical(TQN_Path &p);
  float findNearestBezierT(TPointF pt, TPointF &ActualPt) const;

  // Stitching holes (built in model/hole_shape.cpp). createStichPath makes the shape
  // a hole punched by the iron at `center`, turned by `rotation` degrees (0: the hole's
  // long axis down the screen); `rulerLen` > 0 adds an axis cross of that half length
  // (the toolbox preview). The four builders make the outline of one blade shape
  // without setting the iron; calcStitchInOutPos recomputes the thread entry and exit
  // points from the hole's fields. See model/hole_shape.h.
  void createStichPath(TPointF center, bool IsInverted, TPrickingIron *APrickingIron, float rotation,
                       float rulerLen);
  void setAsDiamondHole(TPointF pt, const TPrickingIron &iron, bool IsInverted, float rotation, float rulerLen);
  void setAsFrenchHole(TPointF pt, const TPrickingIron &iron, bool IsInverted, float rotation, float rulerLen);
  void setAsFlatHole(TPointF pt, const TPrickingIron &iron, float rotation, float rulerLen);
  void setAsRoundHole(TPointF pt, const TPrickingIron &iron, float rotation, float rulerLen);
  void calcStitchInOutPos();

  // The shape's JSON object, and filling the shape from one (the iron reference "pr" is
  // read by the caller, who passes the iron in). loadJson throws TShapeRangeError for an
  // object whose shape would not fit single precision, std::runtime_error for any other
  // refusal; either leaves the shape as it was.
  TJson toJson() const;
  void loadJson(const TJson &jo, TPrickingIron *pr);

  // Whether every coordinate the shape holds or derives is a finite float: its points, its
  // outline, its sizes and angles, and the points its builders draw around its centre
  // (model/shape_range.h). A shape that does not fit cannot be written to a file.
  bool fitsFloatRange() const;
  // describeShape of this shape.
  QString describe() const { return describeShape(kindName(), FID); }

  // Replaces the outline; for readers and commands that set it directly.
  void setData(const TPathData &data) {
    checkWrite("setData");
    FData = data;
    resetBoundary();
  }
  // Sets the iron reference (not owned); used by the hole builder and the readers.
  void setPrickingIron(TPrickingIron *iron) { FPrickingIron = iron; }
  // Sets the stored line parameters as a reader found them.
  void setLineParams(float a, float b, bool vertical, bool horizontal) {
    checkWrite("setLineParams");
    FLine_param_a = a;
    FLine_param_b = b;
    FIsVerticalLine = vertical;
    FIsHorizontalLine = horizontal;
  }

  // Fields, in declared order.
  // The tally of selection changes of the document holding the shape; none while no
  // document holds it. Set by the document only, never copied.
  std::uint64_t *FSelectionTally = nullptr;
  // The document holding the shape; none while no document holds it. Set by the document
  // only, never copied.
  const TDocument *FHolder = nullptr;
  TAlphaColor FColor;
  bool FSelected = false;
  TStrokeDash FDash;
  TShapeKind FShapeType = TShapeKind::Other;

 private:
  // Hands a write to the geometry to the report of test runs when a document holds the
  // shape and no open edit of it names the shape (see setHeldShapeWriteReport).
  void checkWrite(const char *writer) const {
    if (FHolder && detail::heldShapeWriteReport) reportWriteOutsideEdit(writer);
  }
  void reportWriteOutsideEdit(const char *writer) const;

  TPointF FCenter;
  TPathData FData;
  QString FUnknownKindName;  // the name of an Unknown kind
  float FRotation = 0.0f;
  float FWidth = 0.0f;
  float FHeight = 0.0f;

 public:
  QString FStitchType;
  bool FStitchInversed = false;

 private:
  TPointF FStartPt;
  TPointF FEndPt;
  TPointF FBezierCp2;
  TPointF FBezierCp1;

 public:
  float FThickness;

 private:
  TPrickingIron *FPrickingIron = nullptr;
  int FID;
  float FLine_param_a = 0.0f;
  float FLine_param_b = 0.0f;
  bool FIsVerticalLine = false;
  bool FIsHorizontalLine = false;

 public:
  TPointF FClickedPoint;

 private:
  float FSweepAngle = 0.0f;
  float FStartAngle = 0.0f;

 public:
  bool FTemp_HasStichingHole = false;  // a stitching-hole mark; the given name keeps "Stich"
  TPointF FTemp_vector;
  TQN_Path *FTemp_OnPath = nullptr;
  QString FText;
  float FFontSize = 10.0f;
  QString FFontFamily = QStringLiteral("Meiryo UI");
  QString FName;
  TGUID FGUID;
  bool FIsBoundaryCalculated = false;
  TRectF FBoundaryCache;
  std::vector<TPointF> FControlPointsCache;
  int FGroupID = 0;
  bool FIsSymmetryTarget = false;
  int FClickedPathIndex = 0;
  bool FIsDimensionLine = false;
  bool FIsFreeAngle = false;
  bool FShowArrowSt = false;
  bool FShowArrowEd = false;
  float FArrowLen = 1.0f;
  TPointF FStitchIn;
  TPointF FStitchOut;
  int FPrevStitchID = -1;
  int FNextStitchID = -1;
  // The radial-repeat fields; "Mandala" is their given name and their stored members' name.
  int FMandalaID = 0;
  int FMandalaSectionID = 0;
  TPointF FMandalaCenter;
  int FNumMandalaSections = 0;
  float FMandalaRotation = 0.0f;
  int FLayerID = 0;
  bool FShowBezierOffsetSupport = false;
  int FPalletIndex;
  bool FExportStrokeDashToSVG = false;
  float FOpacity = 0.5f;
  float FTextStretch = 1.0f;
  float FTextRadius = 0.0f;
  TGUID FCatalogGUID;
  // The thread colour of a hole; empty when the hole has none. (Kept apart from the
  // colour value, so that opaque white is a colour like any other.)
  std::optional<TAlphaColor> FThreadColor;
  QString FThreadCode;
  float FThreadDiameter = 0.0f;
  bool FIsManuallyClicked = false;
  float FCatalogRotation = 0.0f;
  bool FAlwaysShowStitchSimulator = false;
  TPointF FCatalogScale{1.0f, 1.0f};
  bool FTextFill = true;
};

// The distinct group IDs above 0 of the shapes, in order of first appearance.
std::vector<int> getGroupIDs(const std::vector<TQN_Path *> &AList);

}  // namespace quillon
