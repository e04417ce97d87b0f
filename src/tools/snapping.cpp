#include "tools/snapping.h"

#include "construct/radial_repeat.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/shape_bounds.h"
#include "platform/number_text.h"
#include "model/draw_palette.h"
#include "render/grid_cache.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// The running best candidate of one search.
struct TSnapSearch {
  TPointF P;  // the raw pointer, millimetres
  bool Found = false;
  float Best = 0.0f;
  TPointF Target;

  // q competes within `limit`: it wins when it is strictly nearer than the best so far.
  void compete(TPointF q, float limit) {
    const float d = calcDistance(P, q);
    if (d <= limit && (!Found || d < Best)) {
      Found = true;
      Best = d;
      Target = q;
    }
  }
};

// The candidates a shape offers to the pointer snap.
void shapeCandidates(const TEditor &editor, TQN_Path &shape, std::vector<TPointF> &out) {
  out.clear();
  if (shape.isKind(TShapeKind::Text)) {
    if (shape.FTextRadius != 0.0f) out.push_back({shape.StartPt().X + std::fabs(shape.FTextRadius), shape.StartPt().Y});
    return;
  }
  const bool quarters =
      shape.isKind(TShapeKind::Bezier) && !(editor.pointer().FIsShapeDragging && shape.FSelected);
  out = shape.getControlPoints(true, false, quarters);
}

// A box that holds every point shapeCandidates can offer, from the shape's own fields, so
// that shapes far from the pointer are passed over without building their candidates.
TRectF candidateBox(TQN_Path &shape) {
  const TPointF c = shape.Center();
  auto around = [](TPointF p, float r) { return TRectF(p.X - r, p.Y - r, p.X + r, p.Y + r); };
  auto spanning = [](std::initializer_list<TPointF> pts) {
    TRectF r(pts.begin()->X, pts.begin()->Y, pts.begin()->X, pts.begin()->Y);
    for (TPointF p : pts) {
      r.Left = std::min(r.Left, p.X);
      r.Top = std::min(r.Top, p.Y);
      r.Right = std::max(r.Right, p.X);
      r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
  };
  if (shape.isKind(TShapeKind::Ellipse)) return around(c, std::max(std::fabs(shape.Width()), std::fabs(shape.Height())));
  if (shape.isKind(TShapeKind::Dot) || shape.isKind(TShapeKind::Hole)) return around(c, 0.0f);
  if (shape.isKind(TShapeKind::Arc)) {
    const TRectF ends = spanning({shape.StartPt(), shape.EndPt(), c});
    const TRectF circle = around(c, std::fabs(shape.Width()));
    return spanning({{ends.Left, ends.Top}, {ends.Right, ends.Bottom}, {circle.Left, circle.Top},
                     {circle.Right, circle.Bottom}});
  }
  if (shape.isKind(TShapeKind::Bezier))
    return spanning({shape.StartPt(), shape.BezierCp1(), shape.BezierCp2(), shape.EndPt()});
  if (shape.isKind(TShapeKind::Line)) return spanning({shape.StartPt(), shape.EndPt()});
  if (shape.isKind(TShapeKind::Text))
    return around({shape.StartPt().X + std::fabs(shape.FTextRadius), shape.StartPt().Y}, 0.0f);
  return shape.getBoundary(false);
}

bool withinBox(const TRectF &box, TPointF p, float t) {
  return p.X >= box.Left - t && p.X <= box.Right + t && p.Y >= box.Top - t && p.Y <= box.Bottom + t;
}

// Whether q lies farther than `limit` from p on either axis, and so farther in all: the
// distance is at least each axis's difference, and rounding it to a float keeps that
// order. Most intersections of a large drawing are, and they are passed over without
// working out their distance.
bool fartherOnAnAxis(TPointF p, TPointF q, float limit) {
  return static_cast<float>(std::fabs(double(p.X) - q.X)) > limit ||
         static_cast<float>(std::fabs(double(p.Y) - q.Y)) > limit;
}

void competeIntersections(TSnapSearch &search, const TIntersections &list, bool skipSelected, float t,
                          bool &haveNear, TPointF &nearPoint, float &nearDistance) {
  const float reach = 2.0f * t;
  for (const TIntersection *ict : list) {
    if (fartherOnAnAxis(search.P, ict->FPoint, reach)) continue;
    if (skipSelected && ((ict->FPath1 && ict->FPath1->FSelected) || (ict->FPath2 && ict->FPath2->FSelected)))
      continue;
    search.compete(ict->FPoint, reach);
    const float d = calcDistance(search.P, ict->FPoint);
    if (d <= t && (!haveNear || d < nearDistance)) {
      haveNear = true;
      nearDistance = d;
      nearPoint = ict->FPoint;
    }
  }
}

bool gridSnapAllowed(const TEditor &editor) {
  return editor.tool().FTool != TTool::Select || editor.pointer().FBezierEditInfo.IsBezierEditing ||
         !editor.pointer().FDraggingEdges.empty() || editor.tool().FIsMandalaCenterChangeMode;
}

}  // namespace

TPointF virtualToReal(const TEditor &editor, TPointF VirtualPos, bool UseSticky, bool) {
  if (UseSticky) {
    TPointF target;
    if (snapToNearest(editor, VirtualPos.X, VirtualPos.Y, 5.0f, editor.doc().PathList(), false, target, false) &&
        !hasCtrl(editor.pointer().FLastShiftState))
      return target;
  }
  return virtualToReal(editor.view(), VirtualPos);
}

TPointF virtualToRealXY(const TEditor &editor, float x, float y, bool UseSticky) {
  return virtualToReal(editor, {x, y}, UseSticky, false);
}

bool snapToNearest(const TEditor &editor, float x, float y, float tolerancePx, const TShapeList &shapes,
                   bool skipSelected, TPointF &target, bool skipHoles) {
  TSnapSearch search;
  search.P = virtualToRealXY(editor, x, y);
  float t = pixelsToMm(editor.view(), tolerancePx);

  // 1. Control points of the shapes, each shape's list followed by the extra snap points.
  // The snap points compete after the first examined shape: competing again after later
  // shapes could never change the result (an equal distance does not replace).
  std::vector<TPointF> candidates;
  bool snapPointsDone = false;
  for (TQN_Path *shape : shapes) {
    if (skipSelected && shape->FSelected) continue;
    if (shape->isKind(TShapeKind::Other)) continue;
    if (shape->isKind(TShapeKind::Text) && shape->FTextRadius == 0.0f) continue;
    if (skipHoles && shape->isKind(TShapeKind::Hole)) continue;
    if (withinBox(candidateBox(*shape), search.P, t)) {
      shapeCandidates(editor, *shape, candidates);
      for (TPointF q : candidates) search.compete(q, t);
    }
    if (!snapPointsDone) {
      for (TPointF q : editor.snap().FSnapPoints) search.compete(q, t);
      snapPointsDone = true;
    }
  }

  // 2.-3. Intersections compete within twice the tolerance; the nearest within the
  // tolerance is kept apart.
  bool haveNear = false;
  TPointF nearPoint;
  float nearDistance = 0.0f;
  competeIntersections(search, editor.doc().intersections(), skipSelected, t, haveNear, nearPoint, nearDistance);
  competeIntersections(search, editor.doc().stitchIntersections(), false, t, haveNear, nearPoint, nearDistance);

  // 4. An intersection within the tolerance wins outright.
  if (haveNear) {
    search.Found = true;
    search.Best = nearDistance;
    search.Target = nearPoint;
  }

  // 5. Nothing yet: the radial-repeat centre, else the grid.
  const TDisplayState &canvas = editor.display();
  if (!search.Found) {
    if (canvas.IsRadialRepeatMode && !editor.tool().FIsMandalaCenterChangeMode) {
      search.compete(canvas.Mandala.Center, t);
    } else if (editor.display().FShowGrid && gridSnapAllowed(editor)) {
      const float tick = gridTickForScale(editor, editor.view().FScale);
      if (tick > 0.0f) {
        const TPointF g{static_cast<float>(roundHalfEven(search.P.X / tick) * tick),
                        static_cast<float>(roundHalfEven(search.P.Y / tick) * tick)};
        if (editor.pointer().FIsShapeDragging) t /= 3.0f;
        search.compete(g, t);
      }
    }
  }

  // 6. The points of the radial-repeat guide circles (an intersection within the
  // tolerance still wins).
  if (canvas.IsRadialRepeatMode && !haveNear)
    for (TPointF q : getMandalaGuideSnapPoints(editor)) search.compete(q, t);

  if (search.Found) target = search.Target;
  return search.Found;
}

std::vector<TPointF> snapCandidatesNear(const TEditor &editor, TPointF point, bool &singlePoint) {
  const bool dragging = editor.pointer().FIsEdgeDragging || editor.pointer().FIsShapeDragging;
  const TQN_Path *nearest = nullptr;
  TPointF nearestPoint;
  float best = std::numeric_limits<float>::max();
  for (const TQN_Path *shape : editor.doc().PathList()) {
    if (!editor.doc().PathList().GetlayerVisible(shape->FLayerID)) continue;
    if (dragging && shape->FSelected) continue;
    const TDrawPallet *palette = getPaletteOfPath(editor.pen(), *shape);
    if (palette && !palette->FIsVisible) continue;
    for (TPointF q : readControlPoints(*shape, true)) {
      const float d = calcDistance(point, q);
      if (!nearest || d < best) {
        nearest = shape;
        best = d;
        nearestPoint = q;
      }
    }
  }
  if (!nearest) return {};
  if (!nearest->isKind(TShapeKind::Other) && !nearest->isKind(TShapeKind::Text)) {
    singlePoint = true;
    return {nearestPoint};
  }
  singlePoint = false;
  const std::vector<TPointF> all = readControlPoints(*nearest, true);
  std::vector<TPointF> out;
  out.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool inner = i > 0 && i + 1 < all.size();
    if (inner && (i % 2) == 1) {
      const TPointF a = realToVirtual(editor.view(), all[i - 1]);
      const TPointF b = realToVirtual(editor.view(), all[i]);
      if (calcDistance(a, b) <= 13.0f) continue;
    }
    out.push_back(all[i]);
  }
  return out;
}

bool getCircleTangentPoints(const TQN_Path &circle, TPointF point, TPointF &t1, TPointF &t2) {
  const TPointF c = circle.Center();
  const double r = circle.Width() / 2.0;
  const double d = std::hypot(double(point.X) - c.X, double(point.Y) - c.Y);
  if (d == 0.0) return false;
  const double ratio = r / d;
  if (ratio < -1.0 || ratio > 1.0) return false;
  const double base = std::acos((double(point.X) - c.X) / d);
  const double half = std::acos(ratio);
  if (std::isnan(base) || std::isnan(half)) return false;
  const double sign = point.Y > c.Y ? 1.0 : -1.0;
  t1 = {static_cast<float>(c.X + r * std::cos(base + half)),
        static_cast<float>(c.Y + sign * r * std::sin(base + half))};
  t2 = {static_cast<float>(c.X + r * std::cos(base - half)),
        static_cast<float>(c.Y + sign * r * std::sin(base - half))};
  return true;
}

void addCircleTangentSnapPoints(TEditor &editor, TPointF point) {
  for (TQN_Path *shape : editor.doc().PathList()) {
    if (shape->FLayerID < 0 || !editor.doc().PathList().GetlayerVisible(shape->FLayerID)) continue;
    if (!shape->isKind(TShapeKind::Ellipse) || std::fabs(shape->Width() - shape->Height()) > 0.01f) continue;
    TPointF t1, t2;
    if (!getCircleTangentPoints(*shape, point, t1, t2)) continue;
    editor.snap().FSnapPoints.push_back(t1);
    if (!isSamePoint(t1, t2, 0.0f)) editor.snap().FSnapPoints.push_back(t2);
  }
}

}  // namespace quillon
