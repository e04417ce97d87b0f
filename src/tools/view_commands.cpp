/*
 * Turns the mouse wheel, touch gestures, arrow keys and show/hide commands into changes of the
 * view, the display switches, the arc tool's values or the selected shapes. Wheel and pinch zoom
 * share one helper, which changes scale and offset together; panning changes the offset alone. A
 * gesture arrives as a series of events, so its last distance and location are kept in the view
 * state between calls. State is changed first and the canvas refreshed afterwards, except that
 * followScreenDrag only sets the offset.
 */
#include "tools/view_commands.h"

#include <algorithm>
#include <cmath>

#include "edit/rotate_scale_align.h"
#include "model/shape_bounds.h"
#include "edit/size_commands.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/length_units.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/throttle.h"
#include "shell/tool_panel.h"
#include "tools/status_info.h"
#include "tools/snapping.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

void clampScale(TEditor &editor) {
  if (editor.view().FScale < kMinScale)
    editor.view().FScale = kMinScale;
  else if (editor.view().FScale > kMaxScale)
    editor.view().FScale = kMaxScale;
}

// Multiplies the scale by f (clamped) keeping the real point under `pointer` in place.
void zoomAbout(TEditor &editor, TPointF pointer, double f) {
  // Taken before the scale changes, because afterwards the same pixel stands for another real
  // point.
  const TPointF r = virtualToReal(editor, pointer);
  editor.view().FScale = static_cast<float>(editor.view().FScale * f);
  clampScale(editor);
  // Uses the scale after clamping, so at either zoom limit the correction is nil and the drawing
  // does not creep.
  const TPointF v = realToVirtual(editor.view(), r);
  editor.view().FOffset = {editor.view().FOffset.X + (pointer.X - v.X), editor.view().FOffset.Y + (pointer.Y - v.Y)};
}

// The edges count as inside, so a pointer exactly at FBoxWidth or FBoxHeight is still accepted.
bool insideBox(const TEditor &editor, TPointF p) {
  return p.X >= 0.0f && p.Y >= 0.0f && p.X <= editor.view().FBoxWidth && p.Y <= editor.view().FBoxHeight;
}

// One step of the arc tool's box that its checked mode reads, up (d > 0) or down: the
// radius box (nbRforArc1) steps by its increment of 1 in the unit it shows, 0 to 10000 mm;
// the half-moon box (nbArc_HalfMoonRatio) by 1 per cent, 1 to 10000. The window's boxes
// follow the panel values.
void stepArcToolBox(TEditor &editor, int d) {
  TPanelValues &panel = editor.panel();
  const float sign = d > 0 ? 1.0f : -1.0f;
  if (panel.rbArc_R) {
    // The panel value stays in millimetres in both units; in inch mode the step is converted back
    // before it is added.
    const double stepMm = editor.options().UnitMode == umIN ? InchToMm(InchStepFromMm(1.0)) : 1.0;
    panel.nbRforArc1 = std::clamp(panel.nbRforArc1 + sign * float(stepMm), 0.0f, 10000.0f);
  } else if (panel.rbArc_HalfMoonRatio) {
    panel.nbArc_HalfMoonRatio = std::clamp(panel.nbArc_HalfMoonRatio + sign, 1.0f, 10000.0f);
  }
}

}  // namespace

void pboxMouseWheel(TEditor &editor, TShiftState Shift, int WheelDelta, TPointF pointer) {
  // The reversal is applied once, up front, so it turns round every use of the wheel below, not
  // just the zoom.
  int d = WheelDelta;
  if (editor.options().ReverseMouseWheelZoomDirection) d = -d;

  // A single leather-filled shape with Shift or Ctrl: scale its leather texture.
  const std::vector<TQN_Path *> selected = getSelectedPaths(editor, true, true);
  // Tested before the general modifier branches, since Shift or Ctrl would otherwise pan or
  // rotate; the early return keeps both from happening.
  if (selected.size() == 1 && !selected.front()->FCatalogGUID.isEmpty() && (hasShift(Shift) || hasCtrl(Shift))) {
    TQN_Path *shape = selected.front();
    const float vx = hasShift(Shift) ? 0.01f : 0.0f;
    const float vy = hasCtrl(Shift) ? 0.01f : 0.0f;
    // Shift scales X, Ctrl scales Y, and both together scale both: a delta of 120 adds 0.01 * 120
    // / 200 = 0.006.
    shape->FCatalogScale = {shape->FCatalogScale.X + vx * float(d) / 200.0f,
                            shape->FCatalogScale.Y + vy * float(d) / 200.0f};
    ++editor.FUndoStore.FRequireSnapshotScale;
    editor.ui().refreshCanvas();
    return;
  }

  const TPointF p = insideBox(editor, pointer) ? pointer : editor.pointer().FLastMousePos;
  const bool shift = hasShift(Shift), ctrl = hasCtrl(Shift), alt = hasAlt(Shift);
  // Ctrl is tried first, so Ctrl with Alt still rotates.
  if (ctrl) {
    // Every step counts as a change waiting for its snapshot, whichever way it turned: the
    // shapes were rebuilt either way.
    if (shift) {
      // Only the direction counts here: each event scales by one per cent, however large its
      // delta.
      const float f = d > 0 ? 1.01f : 0.99f;
      scaleSelection(editor, f, f, false);
      ++editor.FUndoStore.FRequireSnapshotScale;
    } else {
      rotateSelection(editor, d > 0 ? -1.0f : 1.0f, false);
      ++editor.FUndoStore.FRequireSnapshotRotate;
    }
  } else if (shift && alt) {
    // Integer halving: a delta of 120 moves the view by 60, and an odd delta loses its remainder.
    editor.view().FOffset.Y -= float(d / 2);
  } else if (shift) {
    editor.view().FOffset.X += float(d / 2);
  } else if (alt && editor.tool().FTool == TTool::Arc) {
    stepArcToolBox(editor, d);
  } else if (alt) {
    changeSelectedThickness(editor, float(d));
  } else {
    // The exponential makes equal turns cancel out: 120 gives a factor of about 1.18, -120 its
    // reciprocal, and 500 doubles the scale.
    zoomAbout(editor, p, std::pow(2.0, double(d) / 500.0));
  }
  // The status line tells the position under the pointer in the view as it now is, and
  // the changes waiting for their snapshot.
  updateStatusBar(editor, p.X, p.Y);
  editor.ui().refreshCanvas();
}

bool pboxGesture(TEditor &editor, const TGestureEvent &event) {
  switch (event.Kind) {
    case TGestureKind::Zoom:
      // The first event only records the distance, as there is nothing yet to compare it with.
      if (event.Begin || editor.view().FGestureLastZoomDistance <= 0.0f) {
        editor.view().FGestureLastZoomDistance = float(event.Distance);
      } else if (event.Distance > 0) {
        // The factor is relative to the previous event: fingers going from 200 to 250 apart zoom
        // by 1.25. A distance of zero is skipped and leaves the stored one in place.
        const double f = double(event.Distance) / editor.view().FGestureLastZoomDistance;
        zoomAbout(editor, event.Location, f);
        editor.view().FGestureLastZoomDistance = float(event.Distance);
        editor.ui().refreshCanvas();
      }
      // Zero marks that no pinch is running, so the next one starts afresh even without a Begin
      // event.
      if (event.End) editor.view().FGestureLastZoomDistance = 0.0f;
      return true;
    case TGestureKind::Pan:
      if (!event.Begin) {
        editor.view().FOffset = {editor.view().FOffset.X + (event.Location.X - editor.view().FGesturePrevLocation.X),
                          editor.view().FOffset.Y + (event.Location.Y - editor.view().FGesturePrevLocation.Y)};
        editor.ui().refreshCanvas();
      }
      // Stored after the offset has used the old location, so each event adds only its own
      // movement.
      editor.view().FGesturePrevLocation = event.Location;
      return true;
    case TGestureKind::Other: break;
  }
  return false;
}

void actShowHideGridExecute(TEditor &editor) {
  editor.display().FShowGrid = !editor.display().FShowGrid;
  editor.ui().refreshCanvas();
}

void actShowHideDimensionLinesExecute(TEditor &editor) {
  // Checked before the flip, so a repeat that comes too soon changes nothing.
  if (isThrottled(editor, QStringLiteral("F5"), 400)) return;
  editor.display().FShowDimensionShapes = !editor.display().FShowDimensionShapes;
  editor.ui().refreshCanvas();
}

void actShowHidePrintAreasExecute(TEditor &editor) {
  if (isThrottled(editor, QStringLiteral("F7"), 400)) return;
  editor.display().FShowPrintAreas = !editor.display().FShowPrintAreas;
  editor.ui().refreshCanvas();
}

void actShowHideScaleExecute(TEditor &editor) {
  editor.display().FShowRuler = !editor.display().FShowRuler;
  // The ruler's start is taken anew each time it is switched on, preferring the sticky point to
  // the last pointer position; switching off leaves it untouched.
  if (editor.display().FShowRuler) {
    editor.tool().FRulerFixed = true;
    editor.tool().FRulerRealSt = editor.snap().FStickyExists
                                     ? editor.snap().FStickyPoint
                                     : virtualToReal(editor, editor.pointer().FLastMousePos, true);
  }
  editor.ui().refreshCanvas();
}

void panByArrowKey(TEditor &editor, int dx, int dy) {
  const float sign = (editor.options().ReverseCursorKeyGridAreaMove) ? -1.0f : 1.0f;
  const TPointF step{50.0f * float(dx) * sign, 50.0f * float(dy) * sign};
  editor.view().FOffset = {editor.view().FOffset.X + step.X, editor.view().FOffset.Y + step.Y};
  // The remembered pointer moves with the drawing, so it stays over the same real point although
  // the mouse itself did not move.
  editor.pointer().FLastMousePos = {editor.pointer().FLastMousePos.X + step.X,
                                    editor.pointer().FLastMousePos.Y + step.Y};
  editor.ui().refreshCanvas();
}

// Measures from the start of the drag instead of adding up steps, so FOriginalOffset and
// FFirstMousePos must be set beforehand. A pointer gone from (100, 100) to (130, 90) gives the
// original offset plus (30, -10), however many calls came between.
void followScreenDrag(TEditor &editor, TPointF pointer) {
  editor.view().FOffset = {editor.view().FOriginalOffset.X + (pointer.X - editor.pointer().FFirstMousePos.X),
                    editor.view().FOriginalOffset.Y + (pointer.Y - editor.pointer().FFirstMousePos.Y)};
}

}  // namespace quillon
