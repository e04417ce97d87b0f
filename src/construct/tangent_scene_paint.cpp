/*
 * Turns shapes given in drawing millimetres into QPainter calls in pixels. Points pass through px
 * and lengths through virtualLength, so callers stay in millimetres except for pen widths, dot
 * radii and the arms of a cross, which are pixels. The outline methods set pen, brush and opacity
 * through stroke before drawing, and dot sets its own, so calls don't depend on their order. The
 * canvas is held by reference and has to outlive the painter.
 */
#include "construct/tangent_scene_paint.h"

#include <QColor>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace quillon {

TTangentScenePainter::TTangentScenePainter(QPainter &canvas, std::function<TPointF(TPointF)> toVirtual)
    : FCanvas(canvas), FToVirtual(std::move(toVirtual)) {}

QPointF TTangentScenePainter::px(TPointF p) const {
  const TPointF v = FToVirtual ? FToVirtual(p) : p;
  return {v.X, v.Y};
}

double TTangentScenePainter::virtualLength(TPointF P, double length) const {
  // Taking the distance between two converted points keeps the length right under a rotated view:
  // if 10 mm along x becomes the pixel step (30, 40), the result is 50.
  const QPointF a = px(P), b = px({float(P.X + length), P.Y});
  return std::hypot(b.x() - a.x(), b.y() - a.y());
}

void TTangentScenePainter::stroke(TAlphaColor color, float thickness, Qt::PenStyle dash) {
  QPen pen(QColor::fromRgba(color));
  pen.setWidthF(thickness);
  pen.setStyle(dash);
  FCanvas.setPen(pen);
  FCanvas.setBrush(Qt::NoBrush);
  FCanvas.setOpacity(1.0);
}

void TTangentScenePainter::circle(TPointF center, double radius, TAlphaColor color, float thickness,
                                  Qt::PenStyle dash) {
  const double r = virtualLength(center, radius);
  // A conversion that yields NaN or infinity draws nothing and leaves the pen and brush as they
  // were.
  if (!std::isfinite(r)) return;
  stroke(color, thickness, dash);
  FCanvas.drawEllipse(px(center), r, r);
}

void TTangentScenePainter::dot(TPointF p, float radiusPx, TAlphaColor color) {
  FCanvas.setPen(Qt::NoPen);
  FCanvas.setBrush(QColor::fromRgba(color));
  FCanvas.setOpacity(1.0);
  FCanvas.drawEllipse(px(p), radiusPx, radiusPx);
}

void TTangentScenePainter::cross(TPointF p, TAlphaColor color) {
  stroke(color, 1.5f, Qt::SolidLine);
  const QPointF c = px(p);
  FCanvas.drawLine(QPointF(c.x() - 7.0, c.y()), QPointF(c.x() + 7.0, c.y()));
  FCanvas.drawLine(QPointF(c.x(), c.y() - 7.0), QPointF(c.x(), c.y() + 7.0));
}

void TTangentScenePainter::segment(TPointF a, TPointF b, TAlphaColor color, float thickness, Qt::PenStyle dash) {
  stroke(color, thickness, dash);
  FCanvas.drawLine(px(a), px(b));
}

void TTangentScenePainter::extendedSegment(TPointF p1, TPointF p2, double k, TAlphaColor color, float thickness,
                                           Qt::PenStyle dash) {
  const TPointF d = p2 - p1;
  // With k = 4, the value primitive passes, the line reaches four lengths past both ends, nine
  // lengths in total.
  segment(p1 - d * float(k), p2 + d * float(k), color, thickness, dash);
}

void TTangentScenePainter::arc(TPointF center, double radius, double startDeg, double sweepDeg, TAlphaColor color,
                               float thickness, Qt::PenStyle dash) {
  const double r = virtualLength(center, radius);
  if (!std::isfinite(r) || !std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
  const QPointF c = px(center);
  const QRectF box(c.x() - r, c.y() - r, 2.0 * r, 2.0 * r);
  // Qt counts angles counter-clockwise on screen; these run toward +y (clockwise).
  QPainterPath path;
  // Without this move the path would begin at (0, 0) and arcTo would draw a line from there to the
  // arc. A start of 90 degrees is passed as -90, the lowest point of the circle on screen.
  path.arcMoveTo(box, -startDeg);
  path.arcTo(box, -startDeg, -sweepDeg);
  stroke(color, thickness, dash);
  FCanvas.drawPath(path);
}

void TTangentScenePainter::primitive(const TGeomPrimitive &prim, bool extendLines, TAlphaColor color, float thickness,
                                     Qt::PenStyle dash) {
  if (prim.Kind == TGeomPrimitiveKind::gpkCircle)
    circle(prim.Circle.Center, prim.Circle.Radius, color, thickness, dash);
  else if (extendLines)
    extendedSegment(prim.Line.StartPoint, prim.Line.EndPoint, 4.0, color, thickness, dash);
  else
    segment(prim.Line.StartPoint, prim.Line.EndPoint, color, thickness, dash);
}

}  // namespace quillon
