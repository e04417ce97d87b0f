/*
 * Moves shapes by rebuilding each outline at its shifted points, and puts the selection on another
 * layer. Both selection commands leave before opening an edit when nothing is selected, and call
 * commandFinished only once their edit has ended. Copies in a radial repeat follow through
 * syncMandalaCopies, which runs after the shape itself has been changed.
 */
#include "edit/move_shapes.h"

#include <unordered_set>
#include <vector>

#include "construct/radial_repeat.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "model/hole_shape.h"
#include "tools/dragging.h"

namespace quillon {

void translateShape(TEditor &editor, TQN_Path &shape, TPointF offset, bool followRadialCopies) {
  const TPointF d = offset;
  if (shape.isKind(TShapeKind::Line)) {
    // The flag is saved and put back, so that redrawing the line cannot change it.
    const bool freeAngle = shape.FIsFreeAngle;
    shape.drawLinePath(shape.StartPt() + d, shape.EndPt() + d);
    shape.FIsFreeAngle = freeAngle;
  } else if (shape.isKind(TShapeKind::Bezier)) {
    shape.drawBezierPath(shape.StartPt() + d, shape.BezierCp1() + d, shape.BezierCp2() + d, shape.EndPt() + d);
  } else if (shape.isKind(TShapeKind::Ellipse)) {
    shape.drawEllipsePath(shape.Center() + d, shape.Width(), shape.Height());
  } else if (shape.isKind(TShapeKind::Dot)) {
    // A dot keeps the size it has; only a dot without one takes the default radius.
    const float radius = shape.Width() > 0.0f ? shape.Width() / 2.0f : editor.display().FStrokeDefs.DotRadius;
    shape.drawDotPath(shape.StartPt() + d, radius);
  } else if (shape.isKind(TShapeKind::Arc)) {
    // Centre, start and end shift by the same offset, so the radii and the sweep still fit them
    // and go in unchanged.
    shape.drawArcPath(shape.Center() + d, {shape.Width(), shape.Height()}, shape.StartPt() + d, shape.EndPt() + d,
                      shape.SweepAngle());
  } else if (shape.isKind(TShapeKind::Hole)) {
    remakeHole(shape, shape.Center() + d, shape.Rotation());
  } else if (shape.isKind(TShapeKind::Text)) {
    shape.translateOutline(d.X, d.Y);
    shape.setStartPt(shape.StartPt() + d);
    shape.setEndPt(shape.EndPt() + d);
    shape.resetBoundary();
  } else {
    shape.translateOutline(d.X, d.Y);
    shape.resetBoundary();
    shape.getBoundary(true);
  }

  if (!editor.display().IsRadialRepeatMode && shape.FMandalaID > 0) {
    // The repeat centre moves before the copies are synced below, and the display's centre is set
    // to the same point.
    shape.FMandalaCenter += d;
    editor.display().Mandala.Center = shape.FMandalaCenter;
  }
  if (followRadialCopies) syncMandalaCopies(editor, shape, false);
}

void moveSelectedShapes(TEditor &editor, float dx, float dy) {
  dropPastedShapes(editor);
  const std::vector<TQN_Path *> shapes = getSelectedPaths(editor, false, false);
  if (shapes.empty()) return;
  {
    TDocument::Edit edit = editor.beginEdit();
    // The shapes are named to the edit before they move, and the edit ends with this block, ahead
    // of commandFinished.
    edit.changed(shapes);
    for (TQN_Path *shape : shapes) translateShape(editor, *shape, {dx, dy}, true);
  }
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

void moveSelectionToLayer(TEditor &editor, int layer) {
  const std::vector<TQN_Path *> shapes = getSelectedPaths(editor, false, false);
  if (shapes.empty()) return;
  // A member of a radial repeat carries the layer to its copies.
  for (TQN_Path *shape : shapes) {
    shape->FLayerID = layer;
    syncMandalaCopies(editor, *shape, false);
  }
  // The layer rule decides which shapes meet: the records are made again.
  editor.beginEdit().changed(shapes);
  commandFinished(editor);
}

}  // namespace quillon
