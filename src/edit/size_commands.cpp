/*
 * Applies a typed or stepped size value to the selected shapes. Each command walks the selection
 * and skips the shapes it cannot use or need not change. Length and ellipse size are redrawn
 * inside editor.modify and close through finishChange; opacity and thickness are written straight
 * to the fields, after which syncMandalaCopies is called for the shape's radial repeat.
 */
#include "edit/size_commands.h"

#include "construct/radial_repeat.h"

#include <algorithm>
#include <cmath>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"

namespace quillon {

namespace {

void finishChange(TEditor &editor, bool changed) {
  if (!changed) return;
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace

void setSelectedLinesLength(TEditor &editor, float length) {
  bool changed = false;
  for (TQN_Path *shape : getSelectedPaths(editor, true, true)) {
    if (!shape->isKind(TShapeKind::Line)) continue;
    const TPointF start = shape->StartPt();
    if (calcDistance(start, shape->EndPt()) <= 0.0f) continue;
    // The unit vector times the length leads to the new end: from (0, 0) towards (3, 4) with
    // length 10 it is (0.6, 0.8) * 10 = (6, 8).
    const TPointF end = start + calcUnitVector(start, shape->EndPt()) * length;
    if (end == shape->EndPt()) continue;
    editor.modify(shape, [&](TQN_Path &line) {
      // The redraw must not alter the free-angle flag, so it is restored afterwards.
      const bool freeAngle = line.FIsFreeAngle;
      line.drawLinePath(start, end);
      line.FIsFreeAngle = freeAngle;
    });
    changed = true;
  }
  finishChange(editor, changed);
}

void setSelectedEllipsesSize(TEditor &editor, float width, float height) {
  // The negated form also refuses sizes that are not numbers.
  if (!(width > 0.0f && height > 0.0f)) return;
  bool changed = false;
  for (TQN_Path *shape : getSelectedPaths(editor, true, true)) {
    if (!shape->isKind(TShapeKind::Ellipse)) continue;
    if (shape->Width() == width && shape->Height() == height) continue;
    editor.modify(shape, [&](TQN_Path &ellipse) { ellipse.drawEllipsePath(ellipse.GetCenter(), width, height); });
    changed = true;
  }
  finishChange(editor, changed);
}

void changeTemplateOpacity(TEditor &editor, bool up) {
  bool changed = false;
  for (TQN_Path *shape : getSelectedPaths(editor, true, true)) {
    if (!shape->isKind(TShapeKind::Other)) continue;
    if (up && shape->FOpacity < 1.0f) {
      // The clamp shortens the last step: 0.95 goes to 1, not to 1.05.
      shape->FOpacity = std::min(1.0f, shape->FOpacity + 0.1f);
      changed = true;
    } else if (!up && shape->FOpacity > 0.2f) {
      shape->FOpacity = std::max(0.2f, shape->FOpacity - 0.1f);
      changed = true;
    }
    syncMandalaCopies(editor, *shape, false);
  }
  if (!changed) return;
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

void changeSelectedThickness(TEditor &editor, float delta) {
  const float step = delta > 0.0f ? 0.5f : -0.5f;
  for (TQN_Path *shape : getSelectedPaths(editor, true, true)) {
    const bool inside = step > 0.0f ? shape->FThickness < 20.0f : shape->FThickness > 1.0f;
    if (inside) shape->FThickness += step;
    syncMandalaCopies(editor, *shape, false);
  }
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

}  // namespace quillon
