#include "render/shape_painters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <memory>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "render/fill_painter.h"
#include "render/hole_batch.h"
#include "render/rulers.h"
#include "render/stroke_batch.h"
#include "render/tool_previews.h"
#include "shell/view_transform.h"
#include "shell/editor.h"
#include "shell/selection.h"
#include "tools/dragging.h"

namespace quillon {

namespace {

QPointF qp(TPointF p) { return {p.X, p.Y}; }

// The least distance between two offset support ticks along a curve, millimetres.
constexpr float kOffsetTickSpacing = 0.5f;

QPointF pixel(const TViewState &view, TPointF real) { return qp(realToVirtual(view, real)); }


void strokePath(QPainter &canvas, const QPainterPath &path, qreal opacity) {
  StrokeScope scope(canvas, opacity);
  canvas.drawPath(path);
}

void strokeLine(QPainter &canvas, QPointF a, QPointF b, qreal opacity) {
  StrokeScope scope(canvas, opacity);
  canvas.drawLine(a, b);
}

// Strokes the shape's outline (pixels) with the painter's pen, through the frame's stroke
// batch where it can take it.
void strokeShapePath(QPainter &canvas, const QPainterPath &path, qreal opacity, const TShapePaintState &state) {
  if (!state.Strokes || !state.Strokes->add(canvas, path, opacity)) strokePath(canvas, path, opacity);
}

// Draws what the stroke batch holds before something else is drawn over it.
void flushStrokes(QPainter &canvas, const TShapePaintState &state) {
  if (state.Strokes) state.Strokes->flush(canvas);
}

QRectF around(QPointF p, qreal r) { return {p.x() - r, p.y() - r, 2 * r, 2 * r}; }

// The handle stroke: the scheme's handle colour, solid, 1 px.
void setHandleStroke(const TEditor &editor, QPainter &canvas) {
  setCanvasStroke(canvas, editor.display().FHandleColor, 1.0f, TStrokeDash::Solid);
}

// Square mark: the rectangle point +-3 px.
void squareMark(QPainter &canvas, QPointF p, qreal opacity = 1.0) {
  StrokeScope scope(canvas, opacity);
  canvas.drawRect(around(p, 3.0));
}

// Round mark: the ellipse in the rectangle point +-3 px.
void roundMark(QPainter &canvas, QPointF p) {
  StrokeScope scope(canvas, 1.0);
  canvas.drawEllipse(around(p, 3.0));
}

// The dotted frame along the four sides of a rectangle, opacity 0.7, in the current colour.
void dottedFrame(QPainter &canvas, const QRectF &r) {
  QPen pen = canvas.pen();
  pen.setStyle(Qt::DotLine);
  canvas.setPen(pen);
  StrokeScope scope(canvas, 0.7);
  canvas.drawLine(r.topLeft(), r.topRight());
  canvas.drawLine(r.topRight(), r.bottomRight());
  canvas.drawLine(r.bottomRight(), r.bottomLeft());
  canvas.drawLine(r.bottomLeft(), r.topLeft());
}

bool showsHandles(const TQN_Path &shape, const TShapePaintState &state) {
  return shape.FSelected && state.onScreen() && shape.FGroupID == 0;
}

QPointF rotated(QPointF v, double degrees) {
  const double a = degrees * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return {v.x() * c - v.y() * s, v.x() * s + v.y() * c};
}

// The live start, end and sweep of a shape (draggedEdgeGeometry): a dragged end follows
// the pointer; the stored ones while no edge drag runs.
void liveGeometry(const TEditor &editor, const TQN_Path &shape, TPointF &start, TPointF &end, float &sweep) {
  start = shape.StartPt();
  end = shape.EndPt();
  sweep = shape.SweepAngle();
  if (!editor.pointer().FIsEdgeDragging) return;
  TPointF startPx, endPx;
  draggedEdgeGeometry(editor, shape, start, end, startPx, endPx, sweep);
}

// The sweep of an arc being reshaped, "%.1f degree", 15 px text in the stroke colour,
// centred in the square of the text's width whose top-left corner lies 3 px left of and
// two thirds of that width above the pointer.
void drawSweepLabel(const TEditor &editor, QPainter &canvas, float sweep) {
  canvas.save();
  QPen pen = canvas.pen();
  pen.setStyle(Qt::SolidLine);
  canvas.setPen(pen);
  const QString text = QString::asprintf("%.1f", std::fabs(double(sweep))) + QStringLiteral(" degree");
  QFont font = canvas.font();
  font.setPixelSize(15);
  canvas.setFont(font);
  const qreal w = QFontMetricsF(font, canvas.device()).horizontalAdvance(text);
  const TPointF m = editor.pointer().FLastMousePos;
  const QPointF corner(m.X - 3.0, m.Y - 2.0 * w / 3.0);
  canvas.setOpacity(1.0);
  canvas.drawText(QRectF(corner, QSizeF(w, w)), Qt::AlignCenter, text);
  canvas.restore();
}

}  // namespace

namespace {

// The outline as a Qt path, each point mapped by `map`, built into `path` (emptied first).
template <class Map>
void mapPath(const TPathData &data, Map map, QPainterPath &path) {
  path.clear();
  path.setFillRule(Qt::OddEvenFill);
  const auto &pts = data.Points();
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TPathPoint &e = pts[i];
    switch (e.Kind) {
      case TPathPointKind::MoveTo: path.moveTo(map(e.Point)); break;
      case TPathPointKind::LineTo: path.lineTo(map(e.Point)); break;
      case TPathPointKind::CurveTo:
        if (i + 2 < n) {
          path.cubicTo(map(e.Point), map(pts[i + 1].Point), map(pts[i + 2].Point));
          i += 2;
        } else {
          i = n;  // an incomplete curve ends the outline
        }
        break;
      case TPathPointKind::Close: path.closeSubpath(); break;
    }
  }
}

template <class Map>
QPainterPath mappedPath(const TPathData &data, Map map) {
  QPainterPath path;
  mapPath(data, map, path);
  return path;
}

}  // namespace

QPainterPath toPainterPath(const TPathData &data) {
  return mappedPath(data, [](TPointF p) { return qp(p); });
}

void toPixelPath(const TPathData &data, float scale, TPointF offset, QPainterPath &into) {
  mapPath(
      data,
      [scale, offset](TPointF p) {
        const float x = p.X * scale, y = p.Y * scale;
        return QPointF(x + offset.X, y + offset.Y);
      },
      into);
}

QPainterPath toPixelPath(const TPathData &data, float scale, TPointF offset) {
  QPainterPath path;
  toPixelPath(data, scale, offset, path);
  return path;
}

void setCanvasStroke(QPainter &canvas, TAlphaColor color, float thickness, TStrokeDash dash, float pixelsPerMm) {
  if (thickness > 0.0f)
    canvas.setPen(strokePen(canvas, color, thickness, dash, pixelsPerMm));
  else
    canvas.setPen(Qt::NoPen);
}

float layerOpacity(const TEditor &editor, const TQN_Path &shape, const TShapePaintState &state) {
  if (!state.onScreen() || state.HighlightActiveLayer || state.IgnoreLayer || shape.FLayerID == editor.activeLayer())
    return 1.0f;
  return 0.5f;
}

void paintShape(const TEditor &editor, QPainter &canvas, const TViewState &view, const TQN_Path &shape,
                const TShapePaintState &state) {
  if (state.OnPaintShape) state.OnPaintShape(shape);
  if (!editor.display().FShowDimensionShapes && shape.FIsDimensionLine) return;

  const bool isLine = shape.isKind(TShapeKind::Line), isBezier = shape.isKind(TShapeKind::Bezier),
             isEllipse = shape.isKind(TShapeKind::Ellipse), isArc = shape.isKind(TShapeKind::Arc),
             isDot = shape.isKind(TShapeKind::Dot), isHole = shape.isKind(TShapeKind::Hole),
             isOther = shape.isKind(TShapeKind::Other);
  const bool known = isDot || isHole || isBezier || isLine || isEllipse || isArc;
  const bool arrow = editor.display().FShowPathDirections && (isLine || isBezier || isEllipse || isArc);
  // Free outlines and ellipses go through the batch too where it can take them (each
  // painter draws what the batch holds before it draws over it).
  if (arrow || !(isLine || isBezier || isArc || isOther || isEllipse)) flushStrokes(canvas, state);

  // A pixel copy of the outline for the painters that draw the outline itself; a free
  // outline only needs its pixel path.
  std::unique_ptr<TQN_Path> copy;
  if ((!known && !isOther) || arrow) {
    copy.reset(shape.createCopy());
    pathToVirtual(view, *copy, view.FOffset);
  }

  applyShapeStroke(canvas, shapeStroke(editor, view, shape, state.onScreen() ? nullptr : &state.PrintStroke));

  if (isDot || isHole) {
    THolePaintState hole;
    hole.IsPrinting = state.IsPrinting;
    hole.IsPrintPreviewing = state.IsPrintPreviewing;
    hole.PrintStitchingHoleAsDot = state.PrintStitchingHoleAsDot;
    hole.SelectNextStitchingHoleMode = state.SelectNextStitchingHoleMode;
    hole.LayerOpacity = layerOpacity(editor, shape, state);
    hole.Batch = state.Holes;
    if (editor.pointer().FIsEdgeDragging) {  // a dragged hole follows the pointer
      TPointF start, end;
      float sweep = 0.0f;
      liveGeometry(editor, shape, start, end, sweep);
      hole.LiveStart = realToVirtual(view, start);
    }
    drawStitchingHole(editor, canvas, view, shape, hole);
  } else if (isBezier) {
    drawBezierShape(editor, canvas, view, shape, false, state);
  } else if (isLine) {
    drawLineShape(editor, canvas, view, shape, state);
  } else if (isEllipse) {
    drawEllipseShape(editor, canvas, view, shape, state);
  } else if (isArc) {
    drawArcShape(editor, canvas, view, shape, state);
  } else if (shape.isKind(TShapeKind::Text)) {
    drawTextShape(editor, canvas, view, *copy, state);
  } else if (isOther) {
    TFillPaintState fill;
    fill.IsPrinting = state.IsPrinting;
    fill.IsPrintPreviewing = state.IsPrintPreviewing;
    fill.FillOn = state.FillOn;
    fill.LayerOpacity = layerOpacity(editor, shape, state);
    fill.Strokes = state.Strokes;
    if (copy)
      drawFilledShape(editor, canvas, view, *copy, fill);
    else
      drawFilledShape(editor, canvas, view, shape, toPixelPath(shape.Data(), view.FScale, view.FOffset), fill);
  } else {
    // A kind no painter knows: stroked in its own colour and dash.
    setCanvasStroke(canvas, copy->FColor, copy->FThickness * state.PrintLineFactor, copy->FDash,
                    state.onScreen() ? 0.0f : view.FScale);
    strokePath(canvas, toPainterPath(copy->Data()), 1.0);
  }

  if (arrow) drawPathDirection(canvas, *copy);
}

void drawLineShape(const TEditor &editor, QPainter &canvas, const TViewState &view, const TQN_Path &shape,
                   const TShapePaintState &state) {
  // 1. The live ends: a dragged end follows the pointer.
  TPointF start, end;
  float sweep = 0.0f;
  liveGeometry(editor, shape, start, end, sweep);
  const QPointF vs = pixel(view, start), ve = pixel(view, end);
  const float opacity = layerOpacity(editor, shape, state);
  if (!state.Strokes || !state.Strokes->addLine(canvas, vs, ve, opacity)) strokeLine(canvas, vs, ve, opacity);
  if (showsHandles(shape, state)) {
    flushStrokes(canvas, state);
    setHandleStroke(editor, canvas);
    squareMark(canvas, vs);
    squareMark(canvas, ve);
  }
  // 3. The arrow heads sit on the stored ends, also while an end is dragged, in the stroke
  // current now (the handle stroke for a selected line on screen).
  if (shape.FShowArrowSt || shape.FShowArrowEd) {
    flushStrokes(canvas, state);
    const TPointF d = calcUnitVector(shape.StartPt(), shape.EndPt());
    if (shape.FShowArrowSt) drawArrowHead(canvas, view, shape.StartPt(), d, kArrowHeadAngle, shape.FArrowLen);
    if (shape.FShowArrowEd) drawArrowHead(canvas, view, shape.EndPt(), -d, kArrowHeadAngle, shape.FArrowLen);
  }
}

void drawArcShape(const TEditor &editor, QPainter &canvas, const TViewState &view, const TQN_Path &shape,
                  const TShapePaintState &state) {
  // 1. The live ends and sweep: a dragged end follows the pointer along the arc's circle.
  TPointF s, e;
  float sweep = 0.0f;
  liveGeometry(editor, shape, s, e, sweep);

  // 2. The arc is painted from its parameters, rebuilt on a scratch shape that only lends
  // its outline (no copy of the shape for each frame).
  thread_local TQN_Path arc(0, 0, 1.0f, TStrokeDash::Solid, 0);
  arc.drawArcPath(shape.Center(), {shape.Width(), shape.Height()}, s, e, sweep);
  strokeShapePath(canvas, toPixelPath(arc.Data(), view.FScale, view.FOffset),
                  layerOpacity(editor, shape, state), state);

  if (shape.FSelected && state.onScreen()) {  // grouped arcs too
    flushStrokes(canvas, state);
    setCanvasStroke(canvas, editor.display().FHandleColor, 1.0f, TStrokeDash::Dot);
    const QPointF c = pixel(view, shape.Center()), ps = pixel(view, s), pe = pixel(view, e);
    roundMark(canvas, c);
    roundMark(canvas, ps);
    roundMark(canvas, pe);
    strokeLine(canvas, ps, c, 0.8);
    strokeLine(canvas, pe, c, 0.8);
  }

  // 4. While the arc is reshaped: its sweep beside the pointer.
  const bool reshaped = sweep != shape.SweepAngle() || s != shape.StartPt() || e != shape.EndPt();
  if (reshaped && state.onScreen()) {
    flushStrokes(canvas, state);
    drawSweepLabel(editor, canvas, sweep);
  }
}

void drawEllipseShape(const TEditor &editor, QPainter &canvas, const TViewState &view, const TQN_Path &shape,
                      const TShapePaintState &state) {
  // 1. A lone selected circle dragged near lines: the guides to the nearest lines, and the
  // circle where it touches the line it snaps to.
  TPointF c = shape.Center();
  if (shape.FSelected && state.onScreen() && editor.pointer().FIsShapeDragging &&
      !hasCtrl(editor.pointer().FLastShiftState) && countSelected(editor, false, false) == 1) {
    flushStrokes(canvas, state);
    TPointF pixelShift, realShift;
    if (snapDraggedCircleToLines(editor, shape, &canvas, pixelShift, realShift)) c += realShift;
  }
  const TPointF half(shape.Width() / 2.0f, shape.Height() / 2.0f);
  const QRectF r(pixel(view, c - half), pixel(view, c + half));
  const float opacity = layerOpacity(editor, shape, state);
  // Through the stroke batch as the curves of its outline where the batch takes the pen;
  // otherwise the painter draws the ellipse itself, after what waits beneath it.
  bool batched = false;
  if (state.Strokes) {
    QPainterPath outline;
    outline.addEllipse(r);
    batched = state.Strokes->add(canvas, outline, opacity);
  }
  if (!batched) {
    StrokeScope scope(canvas, opacity);
    canvas.drawEllipse(r);
  }
  if (showsHandles(shape, state)) {
    flushStrokes(canvas, state);
    setHandleStroke(editor, canvas);
    squareMark(canvas, pixel(view, c));
    squareMark(canvas, r.topLeft());
    squareMark(canvas, r.topRight());
    squareMark(canvas, r.bottomRight());
    squareMark(canvas, r.bottomLeft());
    dottedFrame(canvas, r);
    // The info labels (showShapeInfo) follow with the selection info of the status bar.
  }
}

void drawBezierShape(const TEditor &editor, QPainter &canvas, const TViewState &view, const TQN_Path &shape, bool ForceHandles,
                     const TShapePaintState &state) {
  // 1. The live ends: a dragged end follows the pointer.
  TPointF start, end;
  float sweep = 0.0f;
  liveGeometry(editor, shape, start, end, sweep);
  const QPointF p0 = pixel(view, shape.StartPt()), p3 = pixel(view, shape.EndPt());
  const QPointF vs = pixel(view, start), ve = pixel(view, end);

  TPointF c1, c2;
  getPaintedBezierControlPoints(editor, canvas, view, c1, c2, state.BezierDrag, shape);
  QPointF cp1 = qp(c1), cp2 = qp(c2);
  if (!state.BezierDrag.ShiftHeld) {  // the handles travel with a dragged end
    cp1 += vs - p0;
    cp2 += ve - p3;
  }

  QPainterPath path(vs);
  path.cubicTo(cp1, cp2, ve);
  strokeShapePath(canvas, path, layerOpacity(editor, shape, state), state);

  if (showsHandles(shape, state) || ForceHandles) {
    flushStrokes(canvas, state);
    setHandleStroke(editor, canvas);
    strokeLine(canvas, vs, cp1, 0.7);
    strokeLine(canvas, cp2, ve, 0.7);
    for (const QPointF &p : {vs, cp1, cp2, ve}) squareMark(canvas, p, 0.7);
  }
  // 6. The ticks that preview an offset of the curve by the offset tool's distance.
  if (shape.FShowBezierOffsetSupport) {
    flushStrokes(canvas, state);
    drawOffsetSupportTicks(canvas, view, shape, editor.panel().nbOffsetDist1, kOffsetTickSpacing);
  }
}

void drawTextShape(const TEditor &editor, QPainter &canvas, const TViewState &view, TQN_Path &pixelCopy,
                   const TShapePaintState &state) {
  const QPainterPath path = toPainterPath(pixelCopy.Data());
  const float opacity = layerOpacity(editor, pixelCopy, state);
  if (pixelCopy.FTextFill) {
    const qreal old = canvas.opacity();
    canvas.setOpacity(opacity);
    canvas.fillPath(path, canvas.brush());
    canvas.setOpacity(old);
  } else {
    strokePath(canvas, path, opacity);
  }
  if (showsHandles(pixelCopy, state)) {
    setHandleStroke(editor, canvas);
    const TRectF b = pixelCopy.getBoundary(false);
    const QRectF r(QPointF(b.Left, b.Top), QPointF(b.Right, b.Bottom));
    squareMark(canvas, r.topLeft());
    squareMark(canvas, r.topRight());
    squareMark(canvas, r.bottomRight());
    squareMark(canvas, r.bottomLeft());
    dottedFrame(canvas, r);
    if (pixelCopy.FTextRadius != 0.0f)  // text set on an arc: a mark at the arc's reference point
      squareMark(canvas, pixel(view, pixelCopy.StartPt() + TPointF(std::fabs(pixelCopy.FTextRadius), 0.0f)));
  }
}

void drawPathDirection(QPainter &canvas, const TQN_Path &pixelCopy) {
  const TPathData &data = pixelCopy.Data();
  if (data.Count() < 2) return;
  const QPointF t = qp(data[data.Count() - 1].Point);
  const QPointF u = qp(data[data.Count() - 2].Point);
  const QPointF v = u - t;
  const double len = std::hypot(v.x(), v.y());
  if (!(len > 0.0)) return;
  const QPointF d = v / len;
  StrokeScope scope(canvas, 1.0);
  canvas.drawLine(t, t + rotated(d, 30.0) * 10.0);
  canvas.drawLine(t, t + rotated(d, -30.0) * 10.0);
}

}  // namespace quillon
