#include "render/fill_painter.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "library/catalog_commands.h"
#include "model/shape.h"
#include "render/shape_painters.h"
#include "render/stroke_batch.h"
#include "shell/view_transform.h"
#include "shell/display_state.h"
#include "shell/editor.h"

namespace quillon {

namespace {

QPointF qp(TPointF p) { return {p.X, p.Y}; }

// Runs a drawing call at the given opacity with only the pen or only the brush, leaving
// the painter's pen, brush and opacity as they were.
class PaintScope {
 public:
  enum Part { StrokeOnly, FillOnly };
  PaintScope(QPainter &canvas, Part part, qreal opacity)
      : c_(canvas), pen_(canvas.pen()), brush_(canvas.brush()), opacity_(canvas.opacity()) {
    if (part == StrokeOnly)
      c_.setBrush(Qt::NoBrush);
    else
      c_.setPen(Qt::NoPen);
    c_.setOpacity(opacity);
  }
  ~PaintScope() {
    c_.setPen(pen_);
    c_.setBrush(brush_);
    c_.setOpacity(opacity_);
  }
  PaintScope(const PaintScope &) = delete;
  PaintScope &operator=(const PaintScope &) = delete;

 private:
  QPainter &c_;
  QPen pen_;
  QBrush brush_;
  qreal opacity_;
};

// The picture turned by a quarter, half or three-quarter turn; any other angle leaves it
// unturned.
QImage turned(const QImage &picture, float degrees) {
  int quarters = 0;
  if (degrees == 90.0f) quarters = 1;
  else if (degrees == 180.0f) quarters = 2;
  else if (degrees == 270.0f) quarters = 3;
  if (quarters == 0) return picture;
  return picture.transformed(QTransform().rotate(90.0 * quarters));
}

}  // namespace

std::optional<QBrush> leatherBrush(const TEditor &editor, const TViewState &view, const TQN_Path &shape,
                                   const QRectF &box) {
  if (shape.FCatalogGUID.isEmpty()) return std::nullopt;
  TCatalogState *catalogs = editor.catalogs();
  TQN_Catalog *leather = catalogs ? catalogs->Dict.findCatalogItem(shape.FCatalogGUID) : nullptr;
  if (!leather) return std::nullopt;
  const QImage *brush = leather->BrushBitmap();
  if (!brush || brush->isNull() || brush->width() <= 0 || brush->height() <= 0) return std::nullopt;

  const QImage picture = turned(*brush, shape.FCatalogRotation);
  const QPointF origin = qp(realToVirtual(view, TPointF{0.0f, 0.0f}));

  if (leather->ImageDPI > 0.0f) {
    // One copy of the picture covers its true size times the shape's scale; the copies
    // repeat from the box's top-left corner.
    const bool quarter = shape.FCatalogRotation == 90.0f || shape.FCatalogRotation == 270.0f;
    const double sx = std::max(double(shape.FCatalogScale.X), double(kSmallestLeatherTileScale));
    const double sy = std::max(double(shape.FCatalogScale.Y), double(kSmallestLeatherTileScale));
    // The scale goes with the picture's own axes, so a turned picture takes them crosswise.
    const double wMm = double(picture.width()) / leather->ImageDPI * 25.4 * (quarter ? sy : sx);
    const double hMm = double(picture.height()) / leather->ImageDPI * 25.4 * (quarter ? sx : sy);
    const QPointF corner = qp(realToVirtual(view, TPointF{float(wMm), float(hMm)}));
    const double wPx = std::fabs(corner.x() - origin.x());
    const double hPx = std::fabs(corner.y() - origin.y());
    if (!std::isfinite(wPx) || !std::isfinite(hPx) || wPx <= 0.0 || hPx <= 0.0) return std::nullopt;
    // The brush holds the picture itself and the painter scales it while filling, so no
    // enlarged copy is made however far the view zooms in.
    QBrush result(picture);
    QTransform place;
    place.translate(box.left(), box.top());
    place.scale(wPx / double(picture.width()), hPx / double(picture.height()));
    result.setTransform(place);
    return result;
  }

  // No resolution known: the picture, cut to the piece's proportion, spans the box.
  if (box.width() <= 0.0 || box.height() <= 0.0) return std::nullopt;
  const long aspect = std::lround(box.height() / box.width() * 10000.0);
  QRect crop(0, 0, picture.width(), picture.height());
  if (aspect <= 10000)
    crop.setHeight(std::max(1, int(qint64(picture.height()) * aspect / 10000)));
  else
    crop.setWidth(std::max(1, int(qint64(picture.width()) * 10000 / aspect)));
  const QImage cut = picture.copy(crop);
  QBrush result(cut);
  QTransform place;
  place.translate(box.left(), box.top());
  place.scale(box.width() / cut.width(), box.height() / cut.height());
  result.setTransform(place);
  return result;
}

void drawFilledShape(const TEditor &editor, QPainter &painter, const TViewState &view, TQN_Path &pixelCopy,
                     const TFillPaintState &state) {
  drawFilledShape(editor, painter, view, pixelCopy, toPainterPath(pixelCopy.Data()), state);
}

void drawFilledShape(const TEditor &editor, QPainter &painter, const TViewState &view, const TQN_Path &shape,
                     const QPainterPath &outline, const TFillPaintState &state) {
  // 1. Live corners of the shape's box in pixels; a solid fill of the current colour (a
  // brush that is one already is kept, not made again).
  const QPointF vs = qp(state.LiveStart.value_or(realToVirtual(view, shape.StartPt())));
  const QPointF ve = qp(state.LiveEnd.value_or(realToVirtual(view, shape.EndPt())));
  if (painter.brush().style() != Qt::SolidPattern || !painter.brush().transform().isIdentity())
    painter.setBrush(QBrush(painter.brush().color()));

  const bool closed = shape.fillPath();

  // 2. A closed outline wearing a leather shows its picture at full opacity while the
  // leather simulation is on; any other closed outline is filled in the line type's colour
  // at the shape's own opacity.
  std::optional<QBrush> leather;
  if (closed && state.FillOn && editor.display().SimulatorOn)
    leather = leatherBrush(editor, view, shape, outline.boundingRect());
  if (leather) {
    if (state.Strokes) state.Strokes->flush(painter);
    PaintScope scope(painter, PaintScope::FillOnly, 1.0);
    painter.setBrush(*leather);
    painter.drawPath(outline);
  } else if (closed && state.FillOn && !(state.Strokes && state.Strokes->addFill(painter, outline, shape.FOpacity))) {
    PaintScope scope(painter, PaintScope::FillOnly, shape.FOpacity);
    painter.drawPath(outline);
  }

  // 3. The outline shows when the shape is open, selected or fills are off; a selected
  // shape's stroke is half as thick again.
  if (!closed || shape.FSelected || !state.FillOn) {
    if (shape.FSelected) {
      QPen pen = painter.pen();
      pen.setWidthF(pen.widthF() * 1.5);
      painter.setPen(pen);
    }
    if (!(state.Strokes && state.Strokes->add(painter, outline, state.LayerOpacity))) {
      PaintScope scope(painter, PaintScope::StrokeOnly, state.LayerOpacity);
      painter.drawPath(outline);
    }
  }

  // 4. Handles: round marks at the corners of the box and a dotted frame along its sides.
  const bool onScreen = !state.IsPrinting && !state.IsPrintPreviewing;
  if (shape.FSelected && onScreen && shape.FGroupID == 0) {
    if (state.Strokes) state.Strokes->flush(painter);
    setCanvasStroke(painter, editor.display().FHandleColor, 1.0f, TStrokeDash::Solid);
    const QRectF box = QRectF(vs, ve).normalized();
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    {
      PaintScope scope(painter, PaintScope::StrokeOnly, 1.0);
      for (const QPointF &c : corners) painter.drawEllipse(QRectF(c.x() - 3.0, c.y() - 3.0, 6.0, 6.0));
    }
    setCanvasStroke(painter, editor.display().FHandleColor, 1.0f, TStrokeDash::Dot);
    PaintScope scope(painter, PaintScope::StrokeOnly, 0.7);
    for (int i = 0; i < 4; ++i) painter.drawLine(corners[i], corners[(i + 1) % 4]);
  }
}

}  // namespace quillon
