#include "render/snap_marks.h"

#include <QPainter>

#include <optional>
#include <vector>

#include "construct/radial_repeat.h"
#include "construct/tangent_scene_tool.h"
#include "model/point_helpers.h"
#include "render/shape_painters.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "tools/snapping.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

QPointF px(const TViewState &view, TPointF real) {
  const TPointF v = realToVirtual(view, real);
  return {v.X, v.Y};
}

void fillCircle(QPainter &canvas, QPointF c, qreal r) { canvas.drawEllipse(c, r, r); }

void ring(QPainter &canvas, QPointF c, qreal r) {
  canvas.setBrush(Qt::NoBrush);
  canvas.drawEllipse(c, r, r);
}

void setFill(QPainter &canvas, TAlphaColor color) { canvas.setBrush(QColor::fromRgba(color)); }

}  // namespace

void drawSnapPoints(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  for (TPointF p : editor.snap().FSnapPoints) {
    const QPointF c = px(view, p);
    setCanvasStroke(canvas, 0xFF0000FF, 1.0f, TStrokeDash::Solid);
    setFill(canvas, 0xFF0000FF);
    fillCircle(canvas, c, 3.0);
    setCanvasStroke(canvas, 0xFFFF0000, 2.0f, TStrokeDash::Solid);
    ring(canvas, c, 4.0);
  }
}

TPointF currentToolPoint(const TEditor &editor) {
  if (!editor.snap().FStickyExists || hasCtrl(editor.pointer().FLastShiftState))
    return virtualToReal(editor, editor.pointer().FLastMousePos);
  return editor.snap().FStickyPoint;
}

TPointF settledPointer(const TEditor &editor) {
  if (editor.snap().FStickyExists && !hasCtrl(editor.pointer().FLastShiftState)) return editor.snap().FStickyPoint;
  return virtualToReal(editor.view(), editor.pointer().FLastMousePos);
}

TPointF drawCurrentPoint(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  const TPointF cur = currentToolPoint(editor);
  if (editor.snap().FStickyExists && !hasCtrl(editor.pointer().FLastShiftState)) {
    const qreal opacity = canvas.opacity();
    canvas.setOpacity(0.8);
    const auto mark = [&](TPointF p, TAlphaColor color) {
      setCanvasStroke(canvas, color, 1.0f, TStrokeDash::Solid);
      setFill(canvas, color);
      fillCircle(canvas, px(view, p), 4.0);
    };
    if (editor.display().IsRadialRepeatMode) {
      // The mark in every section: the sticky point turned back into the first section
      // is marked in the handle colour, its turns into the other sections in the
      // centre-line colour.
      int n = 1, k = 0;
      const TPointF base = mapToFirstMandalaSection(editor, n, k, cur);
      const TPointF centre = editor.display().Mandala.Center;
      for (int i = 0; i < n; ++i)
        mark(rotateBySections(n, i, centre, base), i == 0 ? editor.display().FHandleColor
                                                          : editor.display().FColor_Centerline);
    } else {
      mark(cur, editor.display().FHandleColor);
    }
    canvas.setOpacity(opacity);
  }
  return cur;
}

namespace {

// Where the pointer mark stands; none while no drag, tool or ruler needs the mark.
std::optional<TPointF> pointerMarkPoint(const TEditor &editor) {
  const bool tool = !editor.pointer().FIsShapeDragging && isDrawingTool(editor.tool().FTool);
  const bool clicked = !editor.tool().Clicked_Points.empty();
  if (!editor.pointer().FIsRotationCenterSpecified && !editor.pointer().FIsEdgeDragging && !clicked &&
      !editor.display().FShowRuler && !tool)
    return std::nullopt;
  if (editor.pointer().FIsEdgeDragging)
    return editor.snap().FStickyExists ? editor.snap().FStickyPoint : settledPointer(editor);
  if (clicked || editor.display().FShowRuler || tool) return settledPointer(editor);
  return editor.pointer().FRotationCenter;
}

// The snap targets ringed around the mark at `p` (see snapCandidatesNear); empty when the
// highlight is off or no target lies within 150 pixels of the mark.
std::vector<TPointF> highlightedTargets(const TEditor &editor, const TViewState &view, TPointF p, bool &single) {
  // The tangent-circle mode switches the highlight off.
  if (!editor.options().HighlightSnapTargets || isTangentCircleMode(editor)) return {};
  std::vector<TPointF> candidates = snapCandidatesNear(editor, p, single);
  if (candidates.empty() || hasCtrl(editor.pointer().FLastShiftState)) return {};
  const TPointF pPx = realToVirtual(view, p);
  bool near = false;
  for (TPointF c : candidates) near = near || calcDistance(realToVirtual(view, c), pPx) < 150.0f;
  if (!near) return {};
  return candidates;
}

// The snap target the sticky point moves to for a lone highlighted target `c`, where the
// snap at c's pixel finds `found`: where the pointer already sits on c's pixel (within 2
// pixels) and `found` is another target, that one.
std::optional<TPointF> settledTarget(const TEditor &editor, const TViewState &view, TPointF c, TPointF found) {
  const TPointF v = realToVirtual(view, c);
  if (editor.snap().FStickyExists && found != c && calcDistance(v, editor.pointer().FLastMousePos) < 2.0f) return found;
  return std::nullopt;
}

// What the snap finds at the pixel of `c`.
TPointF snapAtTarget(const TEditor &editor, const TViewState &view, TPointF c) {
  return virtualToReal(editor, realToVirtual(view, c), true);
}

}  // namespace

void drawPointerMark(const TEditor &editor, QPainter &canvas, const TViewState &view) {
  const std::optional<TPointF> mark = pointerMarkPoint(editor);
  if (!mark) return;
  const TPointF p = *mark;

  setCanvasStroke(canvas, 0xFF0000FF, 3.0f, TStrokeDash::Solid);
  setFill(canvas, 0xFF0000FF);
  if (editor.pointer().FIsShapeDragging) ring(canvas, px(view, p), 10.0);

  bool single = false;
  const std::vector<TPointF> candidates = highlightedTargets(editor, view, p, single);
  const TAlphaColor exact = editor.display().FIsBlackBackgroundMode ? 0xFFFFFF00 : 0xFFFFA500;
  for (TPointF c : candidates) {
    // The handler's snap found the sticky point; where it settled the pointer on a lone
    // target's pixel, that is what the snap there finds.
    if (single) c = settledTarget(editor, view, c, editor.snap().FStickyPoint).value_or(c);
    const TAlphaColor color = c == p ? exact : 0xFF008000;
    setCanvasStroke(canvas, color, 2.0f, TStrokeDash::Solid);
    setFill(canvas, color);
    ring(canvas, px(view, c), 7.0);
  }
}

void settleStickyPoint(TEditor &editor) {
  const std::optional<TPointF> mark = pointerMarkPoint(editor);
  if (!mark) return;
  const TViewState &view = editor.view();
  bool single = false;
  const std::vector<TPointF> candidates = highlightedTargets(editor, view, *mark, single);
  if (!single) return;
  for (TPointF c : candidates) {
    const std::optional<TPointF> r = settledTarget(editor, view, c, snapAtTarget(editor, view, c));
    if (!r) continue;
    editor.snap().FStickyPoint = *r;
    const TPointF v = realToVirtual(view, c), rv = realToVirtual(view, *r);
    editor.pointer().FLastMousePos = {editor.pointer().FLastMousePos.X + (rv.X - v.X),
                                      editor.pointer().FLastMousePos.Y + (rv.Y - v.Y)};
  }
}

}  // namespace quillon
