/*
 * Paints pictures behind the drawing and a cross-and-ring handle for the selected one, using a
 * painter the caller supplies. Pictures and handle convert the same pivot point through the view,
 * so the handle sits exactly where the picture turns. Nothing is stored here, and the painter's
 * state is saved and restored around each picture and around the handle.
 */
#include "render/tracing_image_paint.h"

#include <QPainter>
#include <QPen>

#include "model/tracing_image.h"
#include "render/shape_painters.h"
#include "shell/editor.h"
#include "shell/tracing_image_choice.h"
#include "shell/view_transform.h"

namespace quillon {

void drawBackdrop(const TEditor &editor, QPainter &canvas, const TViewState &view, const TBackdrop &image) {
  const QImage &picture = image.Bitmap();
  const float scale = view.FScale;
  // The painter turns about the pivot on screen; the picture is drawn around it.
  const TPointF pivot = realToVirtual(view, getBackdropPivotPoint(image));
  // RotationCenter is the pivot measured from the picture's corner: with X 10 and a scale of 4 the
  // left edge lies at -40, which puts the pivot on the painter's origin.
  const QRectF rect(-image.RotationCenter.X * scale, -image.RotationCenter.Y * scale, image.Width() * scale,
                    image.Height() * scale);
  canvas.save();
  // Move first, then turn; in the other order the move itself would be rotated and the picture
  // would swing away from its pivot.
  canvas.translate(pivot.X, pivot.Y);
  canvas.rotate(image.Angle);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
  canvas.setOpacity(editor.display().FBackdropAlpha);
  if (!picture.isNull()) canvas.drawImage(rect, picture, QRectF(0, 0, picture.width(), picture.height()));
  canvas.setOpacity(1.0);
  // The frame is drawn at full opacity and before the restore, so it turns with the picture.
  if (image.IsSelected && editor.tool().FTool == TTool::TracingImage) {
    const TStrokeDefs &defs = editor.display().FStrokeDefs;
    setCanvasStroke(canvas, defs.SelectionColor, defs.SelectionThickness, TStrokeDash::Dash);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect);
  }
  canvas.restore();
}

void drawTracingImages(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  if (!editor.tracingImages().FShown) return;
  for (const auto &image : editor.tracingImages().FBackdrops) drawBackdrop(editor, canvas, view, *image);
}

void drawBackdropPivot(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  const TBackdrop *image = getSelectedBackdrop(editor);
  if (image == nullptr) return;
  const TPointF p = realToVirtual(view, getBackdropPivotPoint(*image));
  const QPointF c(p.X, p.Y);
  const auto handle = [&](const QColor &color, qreal width, qreal opacity) {
    canvas.setOpacity(opacity);
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(c - QPointF(16, 0), c + QPointF(16, 0));
    canvas.drawLine(c - QPointF(0, 16), c + QPointF(0, 16));
    canvas.drawEllipse(c, 5.0, 5.0);
  };
  canvas.save();
  // A white halo first, so the handle shows on any picture.
  handle(QColor::fromRgba(0xFFFFFFFFu), 4.0, 0.9);
  const TTracingImageList &list = editor.tracingImages();
  // A drag keeps the handle highlighted even when the hover flag is off.
  const bool hot = list.FPivotHover || list.FDraggingPivot != nullptr;
  handle(hot ? QColor::fromRgba(editor.display().FStrokeDefs.SelectionColor) : QColor::fromRgba(0xFF000000u), 1.5,
         1.0);
  canvas.restore();
}

}  // namespace quillon
