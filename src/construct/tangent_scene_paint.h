#pragma once
// The drawing elements shared by the tangent scenes' overlays: circle outlines, dots,
// crosses, segments and arcs, placed through the scene's conversion from drawing
// millimetres to drawing-box pixels.
#include <QPainter>

#include <functional>

#include "construct/tangent_primitives.h"
#include "platform/geometry.h"

namespace quillon {

class TTangentScenePainter {
 public:
  // ToVirtual: drawing millimetres to drawing-box pixels.
  TTangentScenePainter(QPainter &canvas, std::function<TPointF(TPointF)> toVirtual);

  // Length millimetres measured along x at P, in pixels.
  double virtualLength(TPointF P, double length) const;
  void circle(TPointF center, double radius, TAlphaColor color, float thickness, Qt::PenStyle dash);
  void dot(TPointF p, float radiusPx, TAlphaColor color);
  // A horizontal and a vertical stroke of half-length 7 px through P.
  void cross(TPointF p, TAlphaColor color);
  void segment(TPointF a, TPointF b, TAlphaColor color, float thickness, Qt::PenStyle dash);
  // The segment from P1 - k (P2 - P1) to P2 + k (P2 - P1).
  void extendedSegment(TPointF p1, TPointF p2, double k, TAlphaColor color, float thickness, Qt::PenStyle dash);
  // An arc about Center from StartDeg over SweepDeg degrees (positive toward +y, that is
  // clockwise on screen).
  void arc(TPointF center, double radius, double startDeg, double sweepDeg, TAlphaColor color, float thickness,
           Qt::PenStyle dash);
  void primitive(const TGeomPrimitive &prim, bool extendLines, TAlphaColor color, float thickness, Qt::PenStyle dash);

 private:
  QPointF px(TPointF p) const;
  void stroke(TAlphaColor color, float thickness, Qt::PenStyle dash);

  QPainter &FCanvas;
  std::function<TPointF(TPointF)> FToVirtual;
};

}  // namespace quillon
