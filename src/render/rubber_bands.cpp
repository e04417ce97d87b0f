/*
 * Draws the temporary figures that follow the pointer: the shape a drawing tool is about to create
 * with its measurements, the selection rectangle and the cross at a text's place. Tool geometry is
 * worked out in millimetres, from the clicked points and the pointer, and turned into pixels just
 * before it is drawn. The band is stroked first and its labels after it, because the label colours
 * replace the canvas' pen and brush. The editor is only read.
 */
#include "render/rubber_bands.h"

#include <QPainter>

#include <cmath>
#include <memory>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "render/rulers.h"
#include "render/shape_painters.h"
#include "shell/editor.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "tools/draw_tools.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

constexpr float kLabelFontSize = 20.0f;

QPointF pixel(const TViewState &view, TPointF real) {
  const TPointF p = realToVirtual(view, real);
  return {p.X, p.Y};
}

void strokeSegment(QPainter &canvas, QPointF a, QPointF b, qreal opacity) {
  StrokeScope scope(canvas, opacity);
  canvas.drawLine(a, b);
}

// The stroke the band itself is drawn in.
void setRubberBandStroke(const TEditor &editor, QPainter &canvas, TAlphaColor color) {
  setCanvasStroke(canvas, color, editor.pen().FCurrentThickness * 1.5f, TStrokeDash::Dot);
}

// Stroke and fill of the labels.
void setLabelColour(const TEditor &editor, QPainter &canvas, float thickness) {
  const TAlphaColor c = editor.display().FStrokeDefs.RulerTextColor;
  setCanvasStroke(canvas, c, thickness, TStrokeDash::Dot);
  canvas.setBrush(QColor::fromRgba(c));
}

// A label in the canvas' fill colour with its top-left corner at `at` (its top centre when
// centred), unrotated.
void drawLabel(QPainter &canvas, QPointF at, const QString &text, bool centred, qreal opacity) {
  drawCanvasText(canvas, TPointF(float(at.x()), float(at.y())), text, kLabelFontSize, centred, float(opacity), false);
}

QString lengthText(const TEditor &editor, float mm) {
  return FormatLength(mm, editor.options().LengthFormatSettings);
}

// A temporary arc drawn through a pixel copy in the current stroke.
void strokeArc(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF centre, float radius, TPointF s,
               TPointF e, float sweep) {
  auto arc = std::make_unique<TQN_Path>(0, editor.pen().FCurrentColor, editor.pen().FCurrentThickness,
                                        editor.pen().FCurrentDash, 0);
  arc->drawArcPath(centre, {radius, radius}, s, e, sweep);
  // Changes the arc from millimetres to pixels in place, so the arc has to be complete by now. Its
  // own colour and thickness play no part below: drawPath uses the canvas' pen.
  pathToVirtual(view, *arc, view.FOffset);
  StrokeScope scope(canvas, 1.0);
  canvas.drawPath(toPainterPath(arc->Data()));
}

// The arc the next click of the arc tool would create, drawn; its ends and radius go to
// s, e and radius. False when no arc exists for the current points.
bool drawArcPreview(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF cur, TPointF &s, TPointF &e,
                    float &radius) {
  const std::vector<TPointF> &points = editor.tool().Clicked_Points;
  const std::size_t n = points.size();
  const TPanelValues &panel = editor.panel();
  // Needs at least one clicked point; drawDrawingToolRubberBand returns early when there is none.
  s = points[0];

  if (panel.rbArc_R || panel.rbArc_HalfMoonRatio) {
    // After one click the pointer is the arc's end. After two the end is fixed, and the pointer
    // only chooses the side.
    e = n == 1 ? cur : points[1];
    const float chord = calcDistance(s, e);
    const float r = arcToolRadius(editor, panel.rbArc_R, chord);
    if (!std::isfinite(r)) return false;
    const TPointF u = calcUnitVector(s, e);
    // No circle of radius r reaches a chord longer than its diameter, so the end is pulled back
    // toward s. With r = 10 and a chord of 30, e lands 20 from s.
    if (chord > 2.0f * r) e = s + u * (2.0f * r);
    TPointF c1, c2;
    if (!arcCentresForChord(s, e, r, c1, c2)) {
      // At a chord of exactly one diameter rounding can leave no centre, so a second try uses a
      // slightly shorter one: 19.998 instead of 20 for r = 10.
      e = s + u * (2.0f * r * 0.9999f);
      if (!arcCentresForChord(s, e, r, c1, c2)) return false;
    }
    radius = r;
    setRubberBandStroke(editor, canvas, n == 1 ? editor.display().FColor_Drawing : editor.display().FColor_Centerline);
    // The two centres lie on opposite sides of the chord. The pointer is farther from the centre
    // across the chord, and the arc around that centre is the one on the pointer's side; at equal
    // distances both are drawn.
    const float d1 = calcDistance(c1, cur), d2 = calcDistance(c2, cur);
    const float sw1 = calcAngleAtVertex(c1, s, e, false, 0), sw2 = calcAngleAtVertex(c2, s, e, false, 0);
    if (r > 0.0f && s != e) {
      // With one point both candidates show; with two, the one bulging toward the pointer.
      if (n == 1 || d1 >= d2) strokeArc(editor, canvas, view, c1, r, s, e, sw1);
      // Seen from the two centres, the way from s to e turns in opposite directions. When both
      // angles come out equal, the second is negated so that the arcs do not bend to the same
      // side.
      if (n == 1 || d2 >= d1) strokeArc(editor, canvas, view, c2, r, s, e, sw2 == sw1 ? -sw2 : sw2);
    }
    return true;
  }

  if (!panel.rbArc_3_points) return false;
  if (n == 1) {
    // A single click gives no arc yet, so a straight line stands in. The false result keeps the
    // caller from adding chord and radius labels.
    e = cur;
    strokeSegment(canvas, pixel(view, s), pixel(view, cur), 1.0);
    return false;
  }
  e = points[1];
  // The two clicks are the ends of the arc, and the pointer is the third point it passes through.
  TPointF m = cur;
  TThreePointArc arc;
  if (!threePointArc(editor, s, e, m, arc)) return false;
  radius = arc.Radius;
  if (arc.Radius > 0.0f && s != e) strokeArc(editor, canvas, view, arc.Centre, arc.Radius, s, e, arc.Sweep);
  return true;
}

}  // namespace

void drawDrawingToolRubberBand(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF cur) {
  const std::vector<TPointF> &points = editor.tool().Clicked_Points;
  const TTool tool = editor.tool().FTool;
  if (points.empty()) return;
  if (tool != TTool::Line && tool != TTool::Bezier && tool != TTool::Circle && tool != TTool::Rect &&
      tool != TTool::Arc)
    return;

  const TPointF P0 = points.front();
  // The constraint comes before the typed sizes, so the tool branches below start from the
  // constrained pointer.
  if ((tool == TTool::Line && editor.panel().rbLineHorizontal) || hasShift(editor.pointer().FLastShiftState))
    cur = constrainWithShift(editor, P0, cur);
  setRubberBandStroke(editor, canvas, editor.display().FColor_Drawing);
  // setLabelColour sets a filling brush, so the caller's brush is kept here and put back at the
  // end. The pen is not restored.
  const QBrush brush = canvas.brush();

  if (tool == TTool::Line) {
    const TLineToolInput in = applyLineToolInput(editor, P0, cur);
    cur = in.End;
    if (in.Relative) {
      // Marks the angle between the edge and the new line with an arc of 3 mm radius around the
      // first point. Being in millimetres, it grows with the zoom.
      const TPointF a = P0 + in.EdgeDirection * 3.0f, b = P0 + in.Direction * 3.0f;
      strokeArc(editor, canvas, view, P0, 3.0f, a, b, calcAngleAtVertex(P0, a, b, false, 0));
    }
  }

  if (tool == TTool::Circle) {
    // The first click is the centre, the pointer a corner of the box; the labels give the
    // full extents.
    cur = applyEllipseSizeInput(editor, P0, cur);
    const QPointF p0 = pixel(view, P0), pc = pixel(view, cur);
    {
      // Mirrors the pointer at the centre to get the opposite corner. With the centre at (100,
      // 100) and the pointer at (130, 80) that corner is (70, 120), and normalized() turns the
      // pair into the box from (70, 80) to (130, 120).
      StrokeScope scope(canvas, 1.0);
      canvas.drawEllipse(QRectF(2.0 * p0 - pc, pc).normalized());
    }
    // Must follow the ellipse, which would otherwise be filled with the label colour. The small
    // centre dot below wants that fill.
    setLabelColour(editor, canvas, editor.pen().FCurrentThickness * 1.5f);
    drawLabel(canvas, p0 - QPointF(0.0, 30.0),
              editor.tr(QStringLiteral("Width=")) + lengthText(editor, 2.0f * std::fabs(cur.X - P0.X)), true, 1.0);
    drawLabel(canvas, p0, editor.tr(QStringLiteral("Height=")) + lengthText(editor, 2.0f * std::fabs(cur.Y - P0.Y)),
              true, 1.0);
    canvas.drawEllipse(p0, 3.0, 3.0);
  } else if (tool == TTool::Rect) {
    cur = applyRectSizeInput(editor, cur);
    const QPointF p0 = pixel(view, P0), pc = pixel(view, cur);
    {
      StrokeScope scope(canvas, 1.0);
      canvas.drawRect(QRectF(p0, pc).normalized());
    }
    setLabelColour(editor, canvas, editor.pen().FCurrentThickness * 1.5f);
    const qreal midX = (p0.x() + pc.x()) / 2.0, midY = (p0.y() + pc.y()) / 2.0;
    // Measured from cur after the typed sizes were applied, so the labels tell the size that is
    // drawn and not the raw pointer distance.
    const QString width = lengthText(editor, std::fabs(cur.X - P0.X));
    const QString height = lengthText(editor, std::fabs(cur.Y - P0.Y));
    drawLabel(canvas, {midX, pc.y()}, width, true, 1.0);
    drawLabel(canvas, {midX, p0.y()}, width, true, 1.0);
    drawLabel(canvas, {pc.x(), midY}, height, false, 1.0);
    drawLabel(canvas, {p0.x(), midY}, height, false, 1.0);
  } else if (tool == TTool::Arc) {
    TPointF s, e;
    float radius = 0.0f;
    const bool found = drawArcPreview(editor, canvas, view, cur, s, e, radius);
    const float chord = calcDistance(s, e);
    // s and e come back from the preview, with e already pulled in when the chord was too long, so
    // the label gives the length of the chord drawn.
    if (found && chord > 0.0f) {
      setLabelColour(editor, canvas, editor.pen().FCurrentThickness * 1.5f);
      const QPointF p0 = pixel(view, s), pe = pixel(view, e);
      const QPointF mid = (p0 + pe) / 2.0;
      drawLabel(canvas, mid, editor.tr(QStringLiteral("directdist")) + lengthText(editor, chord), true, 0.8);
      drawLabel(canvas, mid - QPointF(0.0, 30.0), QStringLiteral("R = ") + lengthText(editor, radius), true, 0.8);
    }
  } else {
    // Line and Bezier: the chain from the pointer back through the clicked points, the
    // segment at the pointer in the band's stroke, each with its length.
    TPointF prev = cur;
    // With clicks A, B, C and the pointer at P the segments are P-C, C-B and B-A. The label colour
    // set in the first round stays on the canvas, so the later segments are drawn in it.
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
      const TPointF q = *it;
      strokeSegment(canvas, pixel(view, prev), pixel(view, q), 1.0);
      setLabelColour(editor, canvas, editor.pen().FCurrentThickness * 1.5f);
      drawLabel(canvas, pixel(view, prev) + QPointF(20.0, 0.0), lengthText(editor, calcDistance(prev, q)), false,
                1.0);
      prev = q;
    }
  }
  canvas.setBrush(brush);
}

void drawRangeSelectionRect(const TEditor &editor, QPainter &canvas) {
  if (!editor.pointer().FIsRangeSelecting) return;
  setCanvasStroke(canvas, editor.display().FColor_Drawing, 1.5f, TStrokeDash::Dot);
  // Mouse positions are already pixels, so no view transform is needed. normalized() covers a drag
  // to the left or upward.
  const QPointF a(editor.pointer().FFirstMousePos.X, editor.pointer().FFirstMousePos.Y),
      b(editor.pointer().FLastMousePos.X, editor.pointer().FLastMousePos.Y);
  StrokeScope scope(canvas, 0.9);
  canvas.drawRect(QRectF(a, b).normalized());
}

void drawTextPlacementCross(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  const TQN_Path *text = editor.tool().FEditingText.get();
  if (text == nullptr || text->isKind(TShapeKind::Text)) return;
  setCanvasStroke(canvas, editor.pen().FCurrentColor, editor.pen().FCurrentThickness, TStrokeDash::Dot);
  // The two diagonals cross at the text's start point and reach 10 pixels to each side, so the
  // mark keeps its size at every zoom.
  const QPointF p = pixel(view, text->StartPt());
  StrokeScope scope(canvas, 1.0);
  canvas.drawLine(p - QPointF(10.0, 10.0), p + QPointF(10.0, 10.0));
  canvas.drawLine(p - QPointF(10.0, -10.0), p + QPointF(10.0, -10.0));
}

}  // namespace quillon
