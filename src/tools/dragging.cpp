#include "tools/dragging.h"

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "construct/radial_repeat.h"
#include "edit/closed_chains.h"
#include "edit/move_shapes.h"
#include "model/tracing_image.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "shell/color_scheme.h"
#include "render/grid_cache.h"
#include "render/overlays.h"
#include "render/paint.h"
#include "render/shape_painters.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/snapping.h"
#include "tools/status_info.h"
#include "shell/view_transform.h"
#include "model/hole_shape.h"

namespace quillon {

namespace {

constexpr float kEndHandlePx = 10.0f;        // ends of lines, arcs and Beziers
constexpr float kCentreHandlePx = 7.0f;      // ellipse centre and box corners, dot and hole centres
constexpr float kBezierHandlePx = 7.0f;      // Bezier control handles
constexpr float kDragSnapPx = 3.0f;          // shape-drag snapping and grid catch
constexpr float kEllipsePointerSnapPx = 5.0f;
constexpr float kCircleLineSnapPx = 8.0f;
constexpr float kCollectRadiusMm = 0.1f;

constexpr TAlphaColor kGuideRed = 0xFFFF0000;
constexpr TAlphaColor kTouchViolet = 0xFFEE82EE;

float screenDistance(const TEditor &editor, TPointF real, float x, float y) {
  return calcDistance(realToVirtual(editor.view(), real), {x, y});
}

// The one selected shape when exactly one is selected (radial-repeat members each count).
TQN_Path *singleSelectedShape(const TEditor &editor) {
  if (countSelected(editor, false, false) != 1) return nullptr;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FSelected) return s;
  return nullptr;
}

bool isCircle(const TQN_Path &shape) {
  return shape.isKind(TShapeKind::Ellipse) && std::fabs(shape.Width() - shape.Height()) <= 0.001f;
}

// The grid node nearest to p (millimetres); false when the grid has no step.
bool nearestGridNode(const TEditor &editor, TPointF p, TPointF &node) {
  const float tick = gridTickForScale(editor, editor.view().FScale);
  if (!(tick > 0.0f)) return false;
  node = {static_cast<float>(roundHalfEven(p.X / tick) * tick), static_cast<float>(roundHalfEven(p.Y / tick) * tick)};
  return true;
}

// snapToNearest at the pixel position of a real point, selected shapes left out.
bool snapRealPoint(const TEditor &editor, TPointF p, float tolerancePx, TPointF &target) {
  const TPointF px = realToVirtual(editor.view(), p);
  return snapToNearest(editor, px.X, px.Y, tolerancePx, editor.doc().PathList(), true, target, false);
}

// An arc angle pulled onto a multiple of 5 degrees within 1 degree, else onto a whole
// degree within 0.1 degree.
float snapArcAngle(float a) {
  const float five = std::round(a / 5.0f) * 5.0f;
  if (std::fabs(a - five) <= 1.0f) return five;
  const float whole = std::round(a);
  if (std::fabs(a - whole) <= 0.1f) return whole;
  return a;
}

// Refits a dragged arc end: `moved` (the pointer's point on entry) is put on the arc's
// circle at the angle from `fixed`, and `sweep` becomes the arc's new sweep.
void refitArcEnd(const TEditor &editor, const TQN_Path &arc, TPointF fixed, TPointF &moved, float &sweep,
                 bool startMoved) {
  const TPointF c = arc.Center();
  float a = calcAngleBetween(calcUnitVector(c, fixed), calcUnitVector(c, moved));
  if (!hasCtrl(editor.pointer().FLastShiftState)) a = snapArcAngle(a);
  const TPointF plus = rotatePoint(fixed, c, a);
  const TPointF minus = rotatePoint(fixed, c, -a);
  float s = a;
  if (calcDistance(plus, moved) <= calcDistance(minus, moved)) {
    moved = plus;
  } else {
    moved = minus;
    s = -a;
  }
  if (startMoved) s = -s;
  if (arc.SweepAngle() > 0.0f && s < 0.0f)
    s += 360.0f;
  else if (arc.SweepAngle() < 0.0f && s > 0.0f)
    s -= 360.0f;
  sweep = s;
}


// Candidate points of a shape for the drag anchor.
std::vector<TPointF> anchorCandidates(TQN_Path &shape) {
  if (shape.isKind(TShapeKind::Ellipse)) {
    std::vector<TPointF> pts = shape.getControlPoints(false, false, false);
    pts.push_back(shape.Center());
    return pts;
  }
  if (shape.isKind(TShapeKind::Bezier)) return shape.getControlPoints(false, false, false);
  if (shape.isKind(TShapeKind::Arc)) return {shape.StartPt(), shape.EndPt(), shape.Center()};
  if (shape.isKind(TShapeKind::Text)) {
    const TRectF b = shape.getBoundary(false);
    const float mx = (b.Left + b.Right) / 2.0f, my = (b.Top + b.Bottom) / 2.0f;
    return {{b.Left, b.Top}, {b.Right, b.Bottom}, {b.Right, b.Top}, {b.Left, b.Bottom},
            {mx, b.Top},     {b.Left, my},        {mx, b.Bottom},   {b.Right, my}};
  }
  return shape.getControlPoints(false, true, false);
}

// A line or circle found by snapDraggedCircleToLines, for the guides.
struct TLineFoot {
  bool Valid = false;
  float H = 0.0f;
  TPointF Foot;
};

}  // namespace

TEdgeDraggingList collectEdgeDragInfos(const TEditor &editor, TPointF p) {
  TEdgeDraggingList records;
  auto add = [&records](TQN_Path *shape, TIntersection *ict, bool atStart, bool atEnd, float d) {
    auto rec = std::make_unique<TEdgeDraggingInfo>();
    rec->QNPath = shape;
    rec->FIntersection = ict;
    rec->DraggingStartPt = atStart;
    rec->DraggingEndPt = atEnd;
    rec->Distance = d;
    records.push_back(std::move(rec));
  };
  for (TQN_Path *shape : editor.doc().PathList()) {
    const float ds = cappedDistance(shape->StartPt(), p, kCollectRadiusMm);
    if (ds >= 0.0f) add(shape, nullptr, true, false, ds);
    const float de = cappedDistance(shape->EndPt(), p, kCollectRadiusMm);
    if (de >= 0.0f) add(shape, nullptr, false, true, de);
  }
  for (TIntersection *ict : editor.doc().intersections()) {
    const float d = cappedDistance(ict->FPoint, p, kCollectRadiusMm);
    if (d >= 0.0f) add(nullptr, ict, false, false, d);
  }
  if (records.empty()) return records;
  const float nearest =
      (*std::min_element(records.begin(), records.end(), [](const auto &a, const auto &b) {
        return a->Distance < b->Distance;
      }))->Distance;
  std::erase_if(records, [nearest](const auto &rec) { return rec->Distance > nearest; });
  return records;
}

void clearEdgeDragInfos(TEditor &editor, TEdgeDraggingList &records) {
  records.clear();
  editor.snap().FSnapPoints.clear();
}

bool detectEdgeDragStart(TEditor &editor, TEdgeDraggingList &records, float x, float y, bool withEllipses) {
  clearEdgeDragInfos(editor, records);
  const float scale = editor.view().FScale;
  auto add = [&](TQN_Path *shape, bool atStart, float distPx) {
    auto rec = std::make_unique<TEdgeDraggingInfo>();
    rec->QNPath = shape;
    rec->DraggingStartPt = atStart;
    rec->DraggingEndPt = !atStart;
    rec->Distance = scale != 0.0f ? distPx / scale : distPx;
    records.push_back(std::move(rec));
  };
  const bool single = countSelected(editor, false, false) == 1;

  for (TQN_Path *shape : editor.doc().PathList()) {
    if (!shape->FSelected) continue;
    if (shape->isKind(TShapeKind::Line) || shape->isKind(TShapeKind::Bezier) || shape->isKind(TShapeKind::Arc)) {
      const float ds = screenDistance(editor, shape->StartPt(), x, y);
      if (ds <= kEndHandlePx) add(shape, true, ds);
      const float de = screenDistance(editor, shape->EndPt(), x, y);
      if (de <= kEndHandlePx) add(shape, false, de);
    } else if (shape->isKind(TShapeKind::Ellipse)) {
      if (!withEllipses) continue;
      const TPointF c = shape->Center();
      const float dc = screenDistance(editor, c, x, y);
      if (dc <= kCentreHandlePx) {
        add(shape, true, dc);
        editor.pointer().FIsShapeDragging = true;
        editor.pointer().FRotationCenter = c;
        editor.pointer().FIsRotationCenterSpecified = true;
        continue;
      }
      const float hw = shape->Width() / 2.0f, hh = shape->Height() / 2.0f;
      const TPointF corners[4] = {
          {c.X + hw, c.Y + hh}, {c.X - hw, c.Y - hh}, {c.X + hw, c.Y - hh}, {c.X - hw, c.Y + hh}};
      for (TPointF corner : corners) {
        const float d = screenDistance(editor, corner, x, y);
        if (d <= kCentreHandlePx) {
          add(shape, false, d);
          editor.pointer().FIsShapeDragging = true;
          break;
        }
      }
    } else if (shape->isKind(TShapeKind::Dot) || shape->isKind(TShapeKind::Hole)) {
      // The centre of a dot or hole is its StartPt.
      if (!single) continue;
      const float d = screenDistance(editor, shape->StartPt(), x, y);
      if (d <= kCentreHandlePx) add(shape, true, d);
    }
  }
  return !records.empty();
}

void draggedEdgeGeometry(const TEditor &editor, const TQN_Path &shape, TPointF &start, TPointF &end,
                         TPointF &startPx, TPointF &endPx, float &sweep) {
  start = shape.StartPt();
  end = shape.EndPt();
  sweep = shape.SweepAngle();
  startPx = realToVirtual(editor.view(), start);
  endPx = realToVirtual(editor.view(), end);
  const TShiftState shift = editor.pointer().FLastShiftState;
  const TPointF t = editor.snap().FStickyExists && !hasCtrl(shift) ? editor.snap().FStickyPoint
                                                            : virtualToReal(editor, editor.pointer().FLastMousePos);
  if (!editor.pointer().FIsEdgeDragging || shape.FGroupID != 0) return;
  const TPointF tPx = realToVirtual(editor.view(), t);

  for (const auto &rec : editor.pointer().FDraggingEdges) {
    if (rec->QNPath != &shape) continue;
    if (rec->DraggingStartPt) {
      start = t;
      startPx = tPx;
      if (shape.isKind(TShapeKind::Ellipse)) {
        end = t + (shape.EndPt() - shape.StartPt());
      } else if (shape.isKind(TShapeKind::Arc)) {
        refitArcEnd(editor, shape, end, start, sweep, true);
      } else if (shape.isKind(TShapeKind::Line) && hasShift(shift)) {
        start = end + calcUnitVector(shape.EndPt(), shape.StartPt()) * calcDistance(start, end);
        startPx = realToVirtual(editor.view(), start);
      }
    }
    if (rec->DraggingEndPt) {
      end = t;
      endPx = tPx;
      if (shape.isKind(TShapeKind::Ellipse)) {
        if (hasShift(shift)) {
          const float k = calcDistance(end, start) / std::sqrt(2.0f);
          end = start + TPointF{k, k};
        }
      } else if (shape.isKind(TShapeKind::Arc)) {
        refitArcEnd(editor, shape, start, end, sweep, false);
      } else if (shape.isKind(TShapeKind::Line) && hasShift(shift)) {
        end = start + calcUnitVector(shape.StartPt(), shape.EndPt()) * calcDistance(end, start);
        endPx = realToVirtual(editor.view(), end);
      }
    }
  }
}

void dragSelectedShapes(TEditor &editor, float x, float y, TShiftState shift) {
  // 1. The pointer's move since the last event, without snapping.
  TPointF delta = virtualToRealXY(editor, x, y) - virtualToReal(editor, editor.pointer().FLastMousePos);
  TPointF adjust;
  bool snapped = false;
  float best = 0.0f;

  TQN_Path *single = singleSelectedShape(editor);
  const bool singleEllipse = single && single->isKind(TShapeKind::Ellipse);
  // 2. The anchor follows the raw pointer path unless a lone ellipse or arc is dragged.
  bool rawMode = editor.pointer().FDragSnapValid && editor.pointer().FIsRotationCenterSpecified;
  if (single && (single->isKind(TShapeKind::Ellipse) || single->isKind(TShapeKind::Arc))) rawMode = false;

  if (hasShift(shift)) {
    // 3. Axis lock: back to the drag's starting line, 0.01 mm steps along the other axis.
    const TPointF d = editor.pointer().FFirstMousePos - TPointF{x, y};
    if (std::fabs(d.X) >= std::fabs(d.Y)) {
      delta.X = round2(delta.X);
      delta.Y = -editor.pointer().FCummulativeShiftDistance.Y;
    } else {
      delta.Y = round2(delta.Y);
      delta.X = -editor.pointer().FCummulativeShiftDistance.X;
    }
  } else if (rawMode) {
    // 4. The anchor's unsnapped path jumps onto targets without drifting.
    const TPointF raw = editor.pointer().FDragSnapRawOrigin + delta;
    TPointF target = raw;
    TPointF s;
    TPointF g;
    if (snapRealPoint(editor, raw, kDragSnapPx, s) && !isSamePoint(s, raw, 0.0f)) {
      target = s;
      snapped = true;
    } else if (editor.display().FShowGrid && nearestGridNode(editor, raw, g) &&
               calcDistance(g, raw) < kDragSnapPx / editor.view().FScale) {
      target = g;
      snapped = true;
    }
    editor.pointer().FDragSnapRawOrigin = raw;
    adjust = (target - editor.pointer().FRotationCenter) - delta;
  } else {
    // 5. Per point: the nearest snap of any moved end or centre wins.
    for (TQN_Path *shape : editor.doc().PathList()) {
      if (!shape->FSelected || shape->isKind(TShapeKind::Hole)) continue;
      std::vector<TPointF> candidates{shape->StartPt() + delta, shape->EndPt() + delta};
      if (shape->isKind(TShapeKind::Ellipse) || shape->isKind(TShapeKind::Arc))
        candidates.push_back(shape->Center() + delta);
      for (TPointF c : candidates) {
        TPointF s;
        if (!snapRealPoint(editor, c, kDragSnapPx, s) || s.exactlyEquals(c)) continue;
        const float dist = calcDistance(s, c);
        if (!snapped || dist < best) {
          adjust = s - c;
          best = dist;
          snapped = true;
        }
      }
    }
    if (singleEllipse) {
      const TPointF moved = single->Center() + delta;
      TPointF s;
      if (snapToNearest(editor, x, y, kEllipsePointerSnapPx, editor.doc().PathList(), true, s, false) &&
          !s.exactlyEquals(moved)) {
        const float dist = calcDistance(s, virtualToRealXY(editor, x, y));
        if (!snapped || best > dist) {
          adjust = s - moved;
          best = dist;
          snapped = true;
        }
      }
    }
    if (editor.pointer().FIsRotationCenterSpecified) {
      const TPointF anchor = editor.pointer().FRotationCenter + delta;
      TPointF s;
      if (snapRealPoint(editor, anchor, kDragSnapPx, s) && !s.exactlyEquals(anchor)) {
        if (!snapped || calcDistance(s, anchor) < best) {
          adjust = s - anchor;
          snapped = true;
        }
      }
      TPointF g;
      if (!snapped && editor.display().FShowGrid && nearestGridNode(editor, anchor, g) &&
          calcDistance(g, anchor) < kDragSnapPx / editor.view().FScale) {
        adjust = g - anchor;
        snapped = true;
      }
    }
  }

  // 6. Drag bookkeeping.
  editor.pointer().FCummulativeShiftDistance += delta;
  if (hasShift(shift) && editor.pointer().FDragSnapValid) editor.pointer().FDragSnapRawOrigin += delta;
  if (editor.pointer().FIsRotationCenterSpecified)
    editor.pointer().FRotationCenter = editor.pointer().FRotationCenter + delta + adjust;

  // 7. Move the selection; a lone circle that did not snap may touch a line instead. The
  // shapes lost their records when the drag began; the end of the drag computes them.
  TDocument::Edit edit = editor.beginEdit();
  for (TQN_Path *shape : getSelectedPaths(editor, false, false)) {
    TPointF move = delta + adjust;
    if (!snapped && shape == single && isCircle(*shape)) {
      TPointF pixelShift, realShift;
      if (snapDraggedCircleToLines(editor, *shape, nullptr, pixelShift, realShift)) move = delta + realShift;
    }
    edit.moved(shape);
    translateShape(editor, *shape, move, true);
  }
}

void endShapeDrag(TEditor &editor) {
  editor.pointer().FIsShapeDragging = false;
  editor.pointer().FIsPasted = false;
  TQN_Path *single = singleSelectedShape(editor);
  {
    // The dragged shapes lost their records when the drag began; each gets them now, in
    // document order, with the others where the drag left them, unless radial-repeat mode
    // is set to skip intersections (its shapes then have none).
    const bool records = !(editor.display().IsRadialRepeatMode && editor.display().Mandala.SkipIntersections);
    TDocument::Edit edit = editor.beginEdit();
    for (TQN_Path *shape : editor.doc().PathList())
      if (shape->FSelected) edit.moved(shape);
    for (TQN_Path *shape : editor.doc().PathList()) {
      if (!shape->FSelected) continue;
      if (shape == single && shape->isKind(TShapeKind::Ellipse)) {
        TPointF pixelShift, realShift;
        snapDraggedCircleToLines(editor, *shape, nullptr, pixelShift, realShift);
        if (round2(realShift.X) != 0.0f || round2(realShift.Y) != 0.0f)
          shape->drawEllipsePath(shape->Center() + realShift, shape->Width(), shape->Height());
      }
      if (records) edit.computeRecords(shape);
    }
  }
  // The information lines tell where the shapes went (the last dragged shape in document
  // order); the selection is counted with them. The group frames of the moved shapes were
  // marked by the edit.
  for (TQN_Path *shape : editor.doc().PathList())
    if (shape->FSelected) showShapeInfo(editor, *shape);
  // Each dragged radial repeat is brought in line from its dragged member.
  {
    std::set<int> repeats;
    for (TQN_Path *shape : getSelectedPaths(editor, false, false))
      if (shape->FMandalaID > 0 && repeats.insert(shape->FMandalaID).second) syncMandalaCopies(editor, *shape, true);
  }
  // The angle of two dragged lines that meet.
  showLineAngleInfo(editor);
  editor.ui().refreshCanvas();
  editor.pointer().FIsMouseDown = false;
  if (!editor.pointer().FDragPrintValid || selectionFingerprint(editor) != editor.pointer().FDragStartPrint)
    commandFinished(editor);
  editor.pointer().FDragPrintValid = false;
  editor.pointer().FDragSnapValid = false;
}

void dropPastedShapes(TEditor &editor) {
  if (editor.pointer().pasteFollows()) endShapeDrag(editor);
}

void endPasteWithNothingSelected(TEditor &editor) {
  if (editor.pointer().pasteFollows() && countSelected(editor, false, false) == 0) editor.pointer().endPaste();
}

bool snapDraggedCircleToLines(const TEditor &editor, const TQN_Path &circle, QPainter *canvas, TPointF &pixelShift,
                              TPointF &realShift) {
  pixelShift = {0.0f, 0.0f};
  realShift = {0.0f, 0.0f};
  if (!isCircle(circle)) return false;
  const float r = circle.Width() / 2.0f;
  const float scale = editor.view().FScale;
  bool result = false;
  TLineFoot nearest, second;

  for (const TQN_Path *line : editor.doc().PathList()) {
    if (line->FSelected || !line->isKind(TShapeKind::Line)) continue;
    // 1. The foot of the perpendicular from the (shifted) centre.
    const TPointF c = circle.Center() + realShift;
    TPointF direction, foot;
    float h = 0.0f;
    if (!calcPerpendicularFoot(c, *line, direction, h, foot)) continue;
    // 2. The two nearest lines, for the guides.
    if (!nearest.Valid || h < nearest.H) {
      second = nearest;
      nearest = {true, h, foot};
    } else if (!second.Valid || h < second.H) {
      second = {true, h, foot};
    }
    // 3. Only a rim within reach of the line.
    const TPointF rim = c + direction * r;
    if (calcDistance(rim, foot) * scale >= kCircleLineSnapPx) continue;
    // 4. The on-screen gap between rim and line closes (or the overlap opens).
    const float g = calcDistance(realToVirtual(editor.view(), foot), realToVirtual(editor.view(), rim) + pixelShift);
    if (r > h)
      pixelShift -= direction * g;
    else
      pixelShift += direction * g;
    realShift = pixelShift * (1.0f / scale);
    result = true;
  }

  if (canvas) {
    canvas->save();
    const TPointF cPx = realToVirtual(editor.view(), circle.Center() + realShift);
    for (const TLineFoot *f : {&nearest, &second}) {
      if (!f->Valid) continue;
      const TPointF fPx = realToVirtual(editor.view(), f->Foot);
      setCanvasStroke(*canvas, kGuideRed, 1.5f, TStrokeDash::Dot);
      canvas->setBrush(Qt::NoBrush);
      canvas->drawLine(QPointF(cPx.X, cPx.Y), QPointF(fPx.X, fPx.Y));
      if (std::fabs(r - f->H) <= 0.01f) {
        canvas->setPen(Qt::NoPen);
        canvas->setBrush(QColor::fromRgba(kTouchViolet));
        canvas->drawEllipse(QPointF(fPx.X, fPx.Y), 4.0, 4.0);
      }
    }
    canvas->restore();
  }
  return result;
}

void mirrorOppositeBezierHandle(TEditor &editor, const TBezierEditingInfo &info) {
  const TBezierEditingInfo opponent = getOpponentBezierInfo(editor, info, false);
  if (!opponent.p || !info.p) return;
  const TPointF joint = info.IsCP1 ? info.p->StartPt() : info.p->EndPt();
  const TPointF m = virtualToReal(editor, editor.pointer().FLastMousePos, true);
  const TPointF mirrored = joint + calcUnitVector(m, joint) * calcDistance(m, joint);
  TQN_Path &n = *opponent.p;
  editor.modify(&n, [&](TQN_Path &curve) {
    if (opponent.IsCP1)
      curve.drawBezierPath(curve.StartPt(), mirrored, curve.BezierCp2(), curve.EndPt());
    else
      curve.drawBezierPath(curve.StartPt(), curve.BezierCp1(), mirrored, curve.EndPt());
  });
  if (n.FMandalaID > 0) syncMandalaCopies(editor, n, true);
}

void applyEdgeDragging(TEditor &editor) {
  std::vector<TQN_Path *> repeats;
  bool changed = false, refused = false;
  // Every dragged shape gets its new geometry before any records are computed (the edit's
  // end computes them): shapes that shared the dragged point then meet only where they
  // meet now, not where one of them was before it moved.
  TDocument::Edit edit = editor.beginEdit();
  for (const auto &rec : editor.pointer().FDraggingEdges)
    if (rec->QNPath) edit.dropRecords(rec->QNPath);

  for (const auto &rec : editor.pointer().FDraggingEdges) {
    TQN_Path *S = rec->QNPath;
    if (!S) continue;
    TPointF N1, N2, px1, px2;
    float sweep = 0.0f;
    draggedEdgeGeometry(editor, *S, N1, N2, px1, px2, sweep);
    if (S->isKind(TShapeKind::Bezier)) {
      TPointF K1 = S->BezierCp1(), K2 = S->BezierCp2();
      if (!hasShift(editor.pointer().FLastShiftState)) {
        K1 += N1 - S->StartPt();
        K2 += N2 - S->EndPt();
      }
      S->drawBezierPath(N1, K1, K2, N2);
      changed = true;
      if (S->FMandalaID == 0) edit.recompute(S);
    } else if (S->isKind(TShapeKind::Line)) {
      // An end dropped onto the line's other end would leave a line of no length (its ends
      // are stored to 0.0001 mm): the line keeps its ends and the status line says why.
      if (roundPoint4(N1) == roundPoint4(N2) && !(roundPoint4(S->StartPt()) == roundPoint4(S->EndPt()))) {
        refused = true;
      } else {
        S->drawLinePath(N1, N2);
        changed = true;
      }
      edit.recompute(S);
    } else if (S->isKind(TShapeKind::Hole)) {
      remakeHole(*S, N1, S->Rotation());
      changed = true;
      edit.recompute(S);
    } else if (S->isKind(TShapeKind::Arc)) {
      S->drawArcPath(S->Center(), {S->Width(), S->Height()}, N1, N2, sweep);
      changed = true;
      edit.recompute(S);
    } else if (S->isKind(TShapeKind::Dot)) {
      S->drawDotPath(N1, editor.display().FStrokeDefs.DotRadius);
      changed = true;
      edit.recompute(S);
    }
    if (S->FMandalaID > 0) repeats.push_back(S);
  }
  edit.commit();
  // The radial repeats of the dragged members follow them.
  for (TQN_Path *S : repeats) syncMandalaCopies(editor, *S, true);
  // The information lines show the dragged shapes where they are now, the last one's last.
  for (const auto &rec : editor.pointer().FDraggingEdges)
    if (rec->QNPath) showShapeInfo(editor, *rec->QNPath);
  if (refused) editor.ui().setStatusText(editor.tr(QStringLiteral("edgeDragZeroLength")));
  // One drag is one undo step, however many shapes met at the dragged point; a drag that
  // changed nothing is none.
  if (changed) commandFinished(editor);
}

void pickDragAnchor(TEditor &editor, const std::vector<TQN_Path *> &shapes) {
  const TPointF pointer = virtualToReal(editor, editor.pointer().FLastMousePos, true);
  bool found = false;
  float best = 0.0f;
  TPointF bestPoint;
  for (TQN_Path *shape : shapes) {
    if (!shape->FSelected) continue;
    const std::vector<TPointF> candidates = anchorCandidates(*shape);
    if (candidates.empty()) continue;
    for (TPointF q : candidates) {
      const float d = calcDistance(pointer, q);
      if (!found || d < best) {
        found = true;
        best = d;
        bestPoint = q;
      }
    }
    editor.pointer().FIsRotationCenterSpecified = true;
    editor.pointer().FRotationCenter = bestPoint;
  }
}

TBezierEditingInfo hitBezierHandle(const TEditor &editor, float x, float y) {
  for (TQN_Path *shape : editor.doc().PathList()) {
    if (!shape->FSelected || !shape->isKind(TShapeKind::Bezier) || shape->FGroupID != 0) continue;
    if (screenDistance(editor, shape->BezierCp1(), x, y) <= kBezierHandlePx) return {true, shape, true};
    if (screenDistance(editor, shape->BezierCp2(), x, y) <= kBezierHandlePx) return {true, shape, false};
  }
  return {};
}

TBezierEditingInfo getOpponentBezierInfo(const TEditor &editor, const TBezierEditingInfo &EditInfo, bool allowLine) {
  TBezierEditingInfo result;
  if (!EditInfo.p) return result;
  const TPointF J = EditInfo.IsCP1 ? EditInfo.p->StartPt() : EditInfo.p->EndPt();

  auto search = [&](TShapeKind kind, bool lineRule) {
    std::vector<TQN_Path *> candidates;
    for (TQN_Path *s : editor.doc().PathList()) {
      if (s == EditInfo.p || !s->isKind(kind)) continue;
      if (isSamePoint(s->StartPt(), J, 0.0f) || isSamePoint(s->EndPt(), J, 0.0f)) candidates.push_back(s);
    }
    for (TQN_Path *c : candidates) {
      if (candidates.size() != 1 && !c->FSelected) continue;
      result.p = c;
      result.IsCP1 = !lineRule && isSamePoint(c->StartPt(), J, 0.0f);
      return true;
    }
    return false;
  };
  if (!search(TShapeKind::Bezier, false) && allowLine) search(TShapeKind::Line, true);
  result.IsBezierEditing = false;
  return result;
}

void applyBezierControlPoint(TEditor &editor, const TBezierEditingInfo &info, TPointF P) {
  TQN_Path *S = info.p;
  if (!S) return;
  const TPointF cp1 = info.IsCP1 ? P : S->BezierCp1();
  const TPointF cp2 = info.IsCP1 ? S->BezierCp2() : P;
  // Cleared first: the intersection upkeep waits while a handle is being edited. A member
  // of a radial repeat carries the change to its copies.
  editor.pointer().FBezierEditInfo.IsBezierEditing = false;
  editor.modify(S, [&](TQN_Path &b) { b.drawBezierPath(b.StartPt(), cp1, cp2, b.EndPt()); });
  if (S->FMandalaID > 0) syncMandalaCopies(editor, *S, true);
}


void dragBackdrop(TEditor &editor, TBackdrop &image, TPointF delta, TShiftState shift) {
  image.LeftTop = editor.tracingImages().FBackDropOrgTopLeft + delta;
  if (!hasCtrl(shift)) {
    const TPointF pivot = image.LeftTop + image.RotationCenter;
    const TPointF px = realToVirtual(editor.view(), pivot);
    TPointF target;
    if (snapToNearest(editor, px.X, px.Y, 5.0f, editor.doc().PathList(), false, target, false))
      image.LeftTop += target - pivot;
    else if (editor.display().FShowGrid && nearestGridNode(editor, pivot, target))
      image.LeftTop += target - pivot;
  }
  editor.ui().refreshCanvas();
}

}  // namespace quillon
