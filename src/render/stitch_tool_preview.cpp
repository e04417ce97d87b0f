/*
 * Paints one overlay from the editor's tool, snap and pointer state, which it only reads. Geometry
 * is worked out in real coordinates and converted through the editor's view just before it is
 * painted, so the overlay follows the current view. The route comes first, then the circle, then
 * the holes, so later parts lie over earlier ones.
 */
#include "render/stitch_tool_preview.h"

#include <QPainter>

#include <algorithm>

#include "edit/shape_geometry.h"
#include "model/draw_palette.h"
#include "model/pricking_iron.h"
#include "model/route_network.h"
#include "model/shape.h"
#include "render/ruler_route.h"
#include "render/rulers.h"
#include "render/shape_painters.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "stitching/stitch_tool.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

constexpr TAlphaColor kReachCircleColor = 0xFFADFF2F;

}  // namespace

void drawPrickingIronPreview(const TEditor &editor, QPainter &canvas) {
  const TToolState &tool = editor.tool();
  // Returning before the save keeps save and restore paired; the iron is dereferenced further down
  // without another check.
  if (!tool.FIsStitchTool || tool.FStitchingCount <= 0 || !tool.FSelectedPrickingIron) return;
  canvas.save();
  const TDocument &doc = editor.doc();
  if (editor.snap().FStickyExists) {
    TVertexNetwork network(doc.PathList(), doc.intersections());
    network.dpConnect(tool.FStitchRealOrigin, editor.snap().FStickyPoint);
    // A null vertex leaves out the route alone; the circle and holes are still drawn.
    if (const TRouteVertex *v = network.GetVertex(editor.snap().FStickyPoint))
      drawRoutePath(editor, canvas, editor.view(), routePieces(network, v));
  }

  const TPointF mouse = virtualToReal(editor, editor.pointer().FLastMousePos, true);
  // This choice affects direction and angle only: the holes are always stepped off from
  // FStitchRealLastPos.
  const TPointF from = tool.FStitchingCount == 1 ? tool.FStitchRealOrigin : tool.FStitchRealLastPos;
  float angle = 0.0f;
  const TPointF direction = unitDirectionAndAngle(from, mouse, angle);
  int first = 0, last = 0;
  pressRange(editor, true, first, last);

  const float pitch = tool.FSelectedPrickingIron->Pitch;
  // With 6 holes at pitch 4 the radius is 24, so hole 6 falls on the circle.
  const float reach = float(tool.FNextHoleCnt) * pitch;
  const TPointF topLeft = realToVirtual(editor.view(), tool.FStitchRealLastPos - TPointF(reach, reach));
  const TPointF bottomRight = realToVirtual(editor.view(), tool.FStitchRealLastPos + TPointF(reach, reach));
  setCanvasStroke(canvas, kReachCircleColor, 0.8f, TStrokeDash::Solid);
  canvas.setBrush(Qt::NoBrush);
  canvas.setOpacity(1.0);
  canvas.drawEllipse(QRectF(QPointF(topLeft.X, topLeft.Y), QPointF(bottomRight.X, bottomRight.Y)));

  // The smaller bound keeps holes from passing the circle; an index of 0 would land on the last
  // position itself.
  for (int i = first; i <= std::min(last, tool.FNextHoleCnt); ++i) {
    const TPointF position = tool.FStitchRealLastPos + direction * (float(i) * pitch);
    TQN_Path hole(kStitchingHolePaletteIndex, editor.display().FColor_StitchingHole, 1.0f, TStrokeDash::Dot, -1);
    hole.createStichPath(position, tool.FIsInvertedStitchMode, tool.FSelectedPrickingIron, angle, 0.0f);
    pathToVirtual(editor.view(), hole, editor.view().FOffset);
    const TPointF centre = realToVirtual(editor.view(), position);
    // Pen and brush are set again for each hole, because the outline below leaves a pen on and the
    // brush off.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor::fromRgba(hole.FColor));
    canvas.setOpacity(0.6);
    canvas.drawEllipse(QPointF(centre.X, centre.Y), 3.0, 3.0);
    setCanvasStroke(canvas, hole.FColor, 1.5f, hole.FDash);
    canvas.setBrush(Qt::NoBrush);
    canvas.setOpacity(0.7);
    canvas.drawPath(toPainterPath(hole.Data()));
  }
  canvas.restore();
}

}  // namespace quillon
