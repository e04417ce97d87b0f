/*
 * Paints the previews of the dimension, marking and notch tools, and also creates the finished
 * dimensions. The geometry of a dimension is written once, as a template over an output: one
 * output strokes through the view, the other adds shapes to the document, so what is previewed and
 * what is made follow the same calculation. The clicked points and the chosen arc come from the
 * editor's tool state, and the entry functions check them before the templates index or
 * dereference them. Real coordinates are kept until the moment of drawing, when the view turns
 * them into pixels.
 */
#include "render/tool_previews.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "edit/notch.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "render/shape_painters.h"
#include "render/snap_marks.h"
#include "shell/editor.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "tools/mark_tools.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

const QString kLinearDimensionFont = QStringLiteral("Yu Gothic UI");
const QString kRadiusDimensionFont = QStringLiteral("Arial");
// In real units, so arrow heads grow and shrink with the zoom, unlike the point markers, whose
// radius is in pixels.
constexpr float kArrowLength = 1.0f;
constexpr TAlphaColor kYellow = 0xFFFFFF00;

QPointF px(const TViewState &view, TPointF real) {
  const TPointF v = realToVirtual(view, real);
  return {v.X, v.Y};
}

TPointF midpoint(TPointF a, TPointF b) { return {(a.X + b.X) / 2.0f, (a.Y + b.Y) / 2.0f}; }

// The line type of dimensions: the entry of the list at the dimension tab's index, or a
// default line type when the index lies outside the list.
const TDrawPallet &dimensionLineType(const TEditor &editor) {
  // Static because a reference to it is returned and kept by the dimension outputs.
  static const TDrawPallet fallback;
  const int idx = editor.panel().DimPaletteIndex;
  if (idx >= 0 && static_cast<std::size_t>(idx) < editor.pen().FPalletList.size())
    return *editor.pen().FPalletList[static_cast<std::size_t>(idx)];
  return fallback;
}

// A ring of 3 px around the screen position of a real point, in the current pen.
void pointMarker(QPainter &canvas, const TViewState &view, TPointF p) {
  StrokeScope scope(canvas, canvas.opacity());
  canvas.drawEllipse(px(view, p), 3.0, 3.0);
}

void strokeLine(QPainter &canvas, const TViewState &view, TPointF a, TPointF b) {
  canvas.drawLine(px(view, a), px(view, b));
}

// Lays out `tx` at `at` and keeps the ends of its base line as its start and end points.
void layOutText(TQN_Path &text, const QString &tx, TPointF at, float fontSize, float rotation, const QString &font) {
  // The layout comes first, since the width read below is that of the laid-out text. At 90 degrees
  // and a width of 10 the end point is `at` + (0, 10).
  text.drawTextPath(tx, at, fontSize, rotation, font, 0.0f, 1.0f);
  const double rho = double(rotation) * std::numbers::pi / 180.0;
  text.setStartPt(at);
  text.setEndPt(at + TPointF(float(std::cos(rho) * text.Width()), float(std::sin(rho) * text.Width())));
}

// Moves the outline, both ends of the base line and the centre by the same amount; leaving one out
// would separate the text from its own reference points. The boundary is reset last, after the
// outline has moved.
void translateText(TQN_Path &text, TPointF by) {
  text.translateOutline(by.X, by.Y);
  text.setStartPt(text.StartPt() + by);
  text.setEndPt(text.EndPt() + by);
  text.setCenter(text.Center() + by);
  text.resetBoundary();
}

// The scratch text of a preview, drawn in pixels with a solid pen of the line type.
void drawPreviewText(QPainter &canvas, const TViewState &view, TQN_Path &text, const TDrawPallet &L) {
  // Converts the text in place, so its real coordinates are gone afterwards. Anything needed from
  // it has to be read before.
  pathToVirtual(view, text, view.FOffset);
  setCanvasStroke(canvas, L.Color(), L.FThickness, TStrokeDash::Solid);
  {
    StrokeScope scope(canvas, 1.0);
    canvas.drawPath(toPainterPath(text.Data()));
  }
  // Puts back the line type's dash, because the lines of a linear dimension are stroked after its
  // text with whatever pen is set.
  setCanvasStroke(canvas, L.Color(), L.FThickness, L.FDash);
}

}  // namespace

// Two strokes leave the tip, along `direction` turned by plus and minus `angle`. The direction
// therefore points from the tip back into the arrow, and `length` is in real units when it is a
// unit vector.
void drawArrowHead(QPainter &canvas, const TViewState &view, TPointF point, TPointF direction, float angle,
                   float length) {
  const QPointF tip = px(view, point);
  canvas.drawLine(tip, px(view, point + rotateVector(direction, angle) * length));
  canvas.drawLine(tip, px(view, point + rotateVector(direction, -angle) * length));
}

TTextSize measureTextSize(const QString &fontFamily, float fontSize, const QString &text) {
  TQN_Path scratch(-1, 0, 1.0f, TStrokeDash::Solid, -1);
  scratch.drawTextPath(text, {0.0f, 0.0f}, fontSize, 0.0f, fontFamily, 0.0f, 1.0f);
  // Text that yields no outline has no bounding box to measure, so a default size is returned.
  if (scratch.Data().IsEmpty()) return {};
  const TRectF box = scratch.getMinMaxRect();
  return {box.width(), box.height()};
}

QString dimensionLengthText(const TEditor &editor, double mm) {
  // A copy, so that the dimension tab's precision and the hybrid inch display do not alter the
  // user's settings.
  TLengthFormatSettings format = editor.options().LengthFormatSettings;
  format.InchDisplayMode = idmHybrid;
  const int digits = editor.panel().DimPrecision;
  // The precision goes to the unit in use; the other unit's digits stay as they are set.
  if (format.UnitMode == umIN)
    format.InchDecimalDigits = digits;
  else
    format.MmDecimalDigits = digits;
  return FormatLength(mm, format, true, true);
}

namespace {

// Where a dimension goes while it is previewed: drawn through the view, nothing stored.
struct TDimensionPreview {
  QPainter &canvas;
  const TViewState &view;
  const TDrawPallet &L;

  static constexpr bool kPreview = true;
  void start(TPointF clicked) {
    setCanvasStroke(canvas, L.Color(), L.FThickness, L.FDash);
    pointMarker(canvas, view, clicked);
  }
  void marker(TPointF clicked) { pointMarker(canvas, view, clicked); }
  // A previewed shape never enters the document, so it takes no real ID. The group 0 below tells
  // linearDimension to leave the text ungrouped.
  int newId() { return -1; }
  int newGroupId() { return 0; }
  void text(std::unique_ptr<TQN_Path> text) { drawPreviewText(canvas, view, *text, L); }
  // Dash, group and arrow flags are ignored: the pen was set in start(), and arrowHead() strokes
  // the arrows.
  void line(TStrokeDash, TPointF from, TPointF to, int, bool, bool) { strokeLine(canvas, view, from, to); }
  void arrowHead(TPointF point, TPointF direction) {
    drawArrowHead(canvas, view, point, direction, kArrowHeadAngle, kArrowLength);
  }
};

// Where a dimension goes when it is made: its shapes are added to the document on the
// active layer, each with the next ID.
struct TDimensionCommit {
  TEditor &editor;
  const TDrawPallet &L;

  static constexpr bool kPreview = false;
  void start(TPointF) {}
  void marker(TPointF) {}
  // Shapes and groups draw their IDs from the same source.
  int newId() { return editor.doc().PathList().getNextID(); }
  int newGroupId() { return newId(); }
  void text(std::unique_ptr<TQN_Path> text) { editor.doc().add(std::move(text), editor.activeLayer()); }
  // A LINE of the dimension: the line type's palette index, colour and thickness, the
  // given dash.
  void line(TStrokeDash dash, TPointF from, TPointF to, int groupId, bool arrowSt, bool arrowEd) {
    auto line = std::make_unique<TQN_Path>(editor.panel().DimPaletteIndex, L.Color(), L.FThickness, dash, newId());
    line->drawLinePath(from, to);
    line->FIsDimensionLine = true;
    line->FGroupID = groupId;
    line->FShowArrowSt = arrowSt;
    line->FShowArrowEd = arrowEd;
    editor.doc().add(std::move(line), editor.activeLayer());
  }
  // Nothing to add here: a committed line carries its arrows as flags, set in line().
  void arrowHead(TPointF, TPointF) {}
};

// A text shape of the dimension line type (not yet laid out).
template <class Out>
std::unique_ptr<TQN_Path> newDimensionText(const TEditor &editor, const TDrawPallet &L, Out &out) {
  auto text = std::make_unique<TQN_Path>(editor.panel().DimPaletteIndex, L.Color(), L.FThickness, TStrokeDash::Solid,
                                         out.newId());
  text->FIsDimensionLine = true;
  return text;
}

// Until the second point is clicked, the dimension line runs straight from A to `point`. After
// that the measured points are fixed, `point` no longer matters, and the pointer sets how far the
// line lies from them. The output receives the text first, then the dimension line, the arrow
// heads and the extension lines.
template <class Out>
void linearDimension(const TEditor &editor, TPointF point, const TDrawPallet &L, Out &out) {
  const TPanelValues &panel = editor.panel();
  const TPointF A = editor.tool().Clicked_Points[0];
  out.start(A);

  // The ends of the dimension line and the starts of the extension lines.
  const bool placed = editor.tool().Clicked_Points.size() >= 2;
  TPointF q = point, E1 = A, E2 = point, A2 = A, B2 = point;
  if (placed) {
    q = virtualToReal(editor, editor.pointer().FLastMousePos);
    const TPointF B = editor.tool().Clicked_Points[1];
    out.marker(B);
    const TPointF d = calcUnitVector(A, B);
    // Coinciding measured points have no direction: the offset is then taken from A.
    TPointF r = A;
    // r is the foot of the perpendicular from the pointer to the measured line. With A = (0, 0), B
    // = (10, 0) and q = (3, 4), r is (3, 0), the offset is 4 along (0, 1), and the dimension line
    // runs from (0, 4) to (10, 4).
    if (!d.isZero() && !intersectInfiniteLines(A, d, rotateVector(d, 90.0f), q, r)) r = A;
    const TPointF o = calcUnitVector(r, q);
    const float f = calcDistance(q, r);
    E1 = A + o * f;
    E2 = B + o * f;
    A2 = A + o * panel.DimGapMm;
    B2 = B + o * panel.DimGapMm;
  }
  // Both ends are shifted by the same vector, so this equals the distance between the measured
  // points.
  const float D = calcDistance(E1, E2);
  const QString tx = dimensionLengthText(editor, D);

  std::unique_ptr<TQN_Path> text = newDimensionText(editor, L, out);
  const int groupId = out.newGroupId();
  if (groupId != 0) text->FGroupID = groupId;
  // Swapping the direction turns the text by 180 degrees.
  const TPointF along = panel.chkDms_TextReverse ? E1 - E2 : E2 - E1;
  double rotation = std::atan2(double(along.Y), double(along.X)) * 180.0 / std::numbers::pi;
  // atan2 gives -180 to 180 degrees; -90, for example, becomes 270.
  if (rotation < 0.0) rotation += 360.0;
  // q is a provisional place: the shift below is taken from the resulting centre, wherever that
  // is.
  layOutText(*text, tx, q, panel.DimFontSize, float(rotation), kLinearDimensionFont);
  // Read now, because the text is handed over to the output before the line needs its width.
  const float w = text->Width();

  // Centred on the middle of the dimension line; a single line moves it off the line.
  TPointF shift = midpoint(E1, E2) - text->Center();
  if (panel.chkDms_SingleLine) {
    // Points from the measured points outwards. With a text height of 4 the text moves 4 outwards,
    // or 4.2 back towards them when it goes inside. Before the second click E1 is still A, so
    // there is no direction and the text stays on the line.
    const TPointF u = calcUnitVector(A, E1);
    const float h = measureTextSize(kLinearDimensionFont, panel.DimFontSize, tx).Height;
    const float s = panel.chkDms_TextInside ? -1.05f : 1.0f;
    shift += u * (h * s);
  }
  translateText(*text, shift);
  out.text(std::move(text));

  const TPointF e = calcUnitVector(E1, E2);
  if (panel.chkDms_SingleLine) {
    out.line(L.FDash, E1, E2, groupId, true, true);
  } else {
    // The length of the piece on either side of the text. With D = 20 and w = 8 it is 5.5, leaving
    // a gap of 9: the text and 0.5 at each end. When the text is wider than D - 1 the value turns
    // negative and the pieces lie outside the ends: D = 6 and w = 8 give -1.5.
    const float k = D / 2.0f - w / 2.0f - 0.5f;
    const TPointF G1 = E1 + e * k, G2 = E2 - e * k;
    // Each piece runs from the gap to its end, so the arrow belongs to the line's end point.
    out.line(L.FDash, G1, E1, groupId, false, true);
    out.line(L.FDash, G2, E2, groupId, false, true);
  }
  // e points from E1 to E2, so both heads have their tips on the ends and open inwards.
  out.arrowHead(E1, e);
  out.arrowHead(E2, -e);

  // Extension lines need both measured points. They start one gap away from those points, at A2
  // and B2.
  if (placed && !panel.chkDms_ArrowOnly) {
    out.line(L.FDash, A2, E1, groupId, false, false);
    out.line(L.FDash, B2, E2, groupId, false, false);
  }
}

// Draws a leader from near the clicked point A towards the text at B, where B follows `point`
// until the second click. The value after "R=" is the chosen shape's Width().
template <class Out>
void radiusDimension(const TEditor &editor, TPointF point, const TDrawPallet &L, Out &out) {
  const TQN_Path *arc = editor.tool().FDimensionShape;
  const TPanelValues &panel = editor.panel();
  const TPointF A = editor.tool().Clicked_Points[0];
  out.start(A);
  TPointF B = point;
  if (editor.tool().Clicked_Points.size() >= 2) {
    B = editor.tool().Clicked_Points[1];
    out.marker(B);
  }
  const TPointF d = calcUnitVector(A, B);
  // The tip of the leader stands off from A by two gaps.
  const TPointF T = A + d * (2.0f * panel.DimGapMm);
  const QString tx = QStringLiteral("R=") + dimensionLengthText(editor, arc->Width());

  // Laid out at B, then again half its base line to the left so that it is centred on B.
  std::unique_ptr<TQN_Path> text = newDimensionText(editor, L, out);
  layOutText(*text, tx, B, panel.DimFontSize, 0.0f, kRadiusDimensionFont);
  layOutText(*text, tx, B - (text->EndPt() - text->StartPt()) * 0.5f, panel.DimFontSize, 0.0f, kRadiusDimensionFont);
  const float dy = -(text->EndPt().Y - text->StartPt().Y) / 2.0f;
  text->setStartPt({text->StartPt().X, text->StartPt().Y + dy});
  text->setEndPt({text->EndPt().X, text->EndPt().Y + dy});
  text->setCenter(midpoint(text->StartPt(), text->EndPt()));

  // The leader covers 85 % of the way to B, to stop short of the text's centre. With a gap of 1
  // and B 22 away from A, T lies at 2 and K at 2 + 17 = 19.
  const TPointF K = T + d * (0.85f * calcDistance(B, T));
  // The preview strokes the leader first, with the pen from start(), and the text last. The
  // document receives the text before the leader. Group 0 is passed in both cases, so no group ID
  // is drawn for a radius dimension.
  if constexpr (Out::kPreview) {
    out.line(TStrokeDash::Solid, T, K, 0, true, false);
    out.arrowHead(T, d);
    out.text(std::move(text));
  } else {
    out.text(std::move(text));
    out.line(TStrokeDash::Solid, T, K, 0, true, false);
  }
}

bool radiusDimensionReady(const TEditor &editor) {
  const TQN_Path *arc = editor.tool().FDimensionShape;
  // The tool holds a plain pointer to the arc, so the arc must still be in the document's list
  // before its width is read.
  return !editor.tool().Clicked_Points.empty() && arc && editor.doc().PathList().IndexOf(arc) >= 0;
}

}  // namespace

void drawLinearDimension(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF point) {
  if (editor.tool().Clicked_Points.empty()) return;
  TDimensionPreview out{canvas, view, dimensionLineType(editor)};
  linearDimension(editor, point, out.L, out);
}

void addLinearDimension(TEditor &editor, TPointF point) {
  if (editor.tool().Clicked_Points.empty()) return;
  TDimensionCommit out{editor, dimensionLineType(editor)};
  linearDimension(editor, point, out.L, out);
}

void drawRadiusDimension(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF point) {
  if (!radiusDimensionReady(editor)) return;
  TDimensionPreview out{canvas, view, dimensionLineType(editor)};
  radiusDimension(editor, point, out.L, out);
}

void addRadiusDimension(TEditor &editor, TPointF point) {
  if (!radiusDimensionReady(editor)) return;
  TDimensionCommit out{editor, dimensionLineType(editor)};
  radiusDimension(editor, point, out.L, out);
}

void drawMarkToolPreviews(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF cur) {
  const std::size_t n = editor.tool().Clicked_Points.size();
  const TTool tool = editor.tool().FTool;
  // Applies between the first and second click, while P0 is fixed and the other end follows the
  // pointer.
  if (n == 1 && (editor.tool().FIsCenterLineMode || tool == TTool::DistMarkLine)) {
    const TPointF P0 = editor.tool().Clicked_Points[0];
    setCanvasStroke(canvas, kYellow, 1.0f, TStrokeDash::Solid);
    {
      StrokeScope scope(canvas, canvas.opacity());
      canvas.drawEllipse(px(view, P0), 5.0, 5.0);
    }
    setCanvasStroke(canvas, kYellow, 2.0f, TStrokeDash::Dot);
    if (tool == TTool::DistMarkLine) {
      drawDistanceMarkingPreview(editor, cur, canvas);
    } else {
      strokeLine(canvas, view, cur, P0);
      const TPanelValues &panel = editor.panel();
      // A unit vector across the centre line, the direction of the division marks.
      const TPointF w = rotateVector(calcUnitVector(cur, P0), 90.0f);
      // At least 1, which also keeps the division below from being by zero.
      const float k = std::max(1.0f, panel.nbNumDividingCenter);
      const TPointF d = (P0 - cur) * (1.0f / k);
      const float len = panel.nbCenterLineLength1;
      const int last = int(std::lround(k));
      setCanvasStroke(canvas, editor.pen().FCurrentColor, editor.pen().FCurrentThickness * 2.0f,
                      editor.pen().FCurrentDash);
      for (int j = 0; j <= last; ++j) {
        if ((j == 0 || j == last) && !panel.chkDrawEdges) continue;
        const TPointF m = cur + d * float(j);
        // Half the length to either side, so the mark is centred on the line.
        strokeLine(canvas, view, m + w * (len / 2.0f), m - w * (len / 2.0f));
      }
    }
  }

  if (tool == TTool::DimensionLine && n > 0) {
    // A chosen shape makes it a radius dimension; without one the distance between points is
    // measured.
    if (editor.tool().FDimensionShape)
      drawRadiusDimension(editor, canvas, view, cur);
    else
      drawLinearDimension(editor, canvas, view, cur);
  }
}

}  // namespace quillon

namespace quillon {

// Works from the settled pointer position and draws nothing when no notch results there. Three
// lines meet at the apex: a blue one from P0 and a yellow one from each arm's end.
void drawNotchPreview(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  if (!editor.tool().FIsNotchMode) return;
  const std::optional<TNotchGeometry> notch =
      notchPreview(editor, settledPointer(editor));
  if (!notch) return;
  const auto px = [&](TPointF real) {
    const TPointF p = realToVirtual(view, real);
    return QPointF(p.X, p.Y);
  };
  canvas.save();
  canvas.setOpacity(1.0);
  // Starts from the canvas's current pen, so its width carries over; style and colour are
  // replaced. The surrounding save and restore keep these changes from later drawing.
  QPen pen = canvas.pen();
  pen.setStyle(Qt::SolidLine);
  pen.setColor(QColor::fromRgba(0xFF0000FF));
  canvas.setPen(pen);
  canvas.drawLine(px(notch->P0), px(notch->Apex));
  pen.setColor(QColor::fromRgba(0xFFFFFF00));
  canvas.setPen(pen);
  canvas.drawLine(px(notch->ArmEnd1), px(notch->Apex));
  canvas.drawLine(px(notch->ArmEnd2), px(notch->Apex));
  canvas.restore();
}

}  // namespace quillon
