/*
 * Turns, scales and lines up the selected shapes. A typed command checks its number and passes it
 * to rotateSelection or scaleSelection, which read the selection for rotateShapes or scaleShapes.
 * These choose a pivot, register the shapes with one edit, rebuild each outline according to its
 * kind and close through finishTransform. The pivot is kept in the editor's pointer state, so it
 * outlasts a single call, and a point set by hand is used the same way. Alignment ignores the
 * pivot and shifts shapes by the gap between two boxes.
 */
#include "edit/rotate_scale_align.h"

#include "construct/radial_repeat.h"

#include <algorithm>
#include <map>
#include <numbers>

#include "edit/move_shapes.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "platform/number_text.h"
#include "platform/wait_cursor.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "model/hole_shape.h"
#include "tools/dragging.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The number typed into an input box; text that is no number reads as 0.
float typedNumber(const QString &text) {
  // The 0 for unreadable text is refused by both typed commands, since one excludes 0 and the
  // other starts at 0.1, so such input changes nothing.
  return float(parseDouble(text.trimmed().toStdString()).value_or(0.0));
}

// An empty list counts as false; all_of alone would answer true for it.
bool allHoles(const std::vector<TQN_Path *> &shapes) {
  return !shapes.empty() &&
         std::all_of(shapes.begin(), shapes.end(), [](const TQN_Path *s) { return s->isKind(TShapeKind::Hole); });
}

// The common end of a rotation or scaling: group frames dropped, intersections of every
// shape recomputed, and the snapshot or the status line's note.
void finishTransform(TEditor &editor, TDocument::Edit &edit, const std::vector<TQN_Path *> &shapes, bool changed,
                     bool takeSnapshot) {
  if (changed) editor.ui().refreshCanvas();
  // The edit is committed first, the repeats are synced next and the snapshot comes last, so the
  // undo state is taken with the repeats already updated.
  edit.commit();
  // The members of radial repeats carry the change to their repeats.
  if (changed)
    for (TQN_Path *s : shapes)
      if (s->FMandalaID > 0) syncMandalaCopies(editor, *s, true);
  if (!changed)
    editor.ui().setStatusText(editor.tr(QStringLiteral("RotationLimitation")));
  else if (takeSnapshot)
    commandFinished(editor);
}

}  // namespace

// For these kinds the start and end points are the top left and bottom right corners of the
// bounding box, not points on the outline. The box is reset before it is read, so this must run
// after the outline has its new coordinates.
void refreshFrame(TQN_Path &shape) {
  shape.resetBoundary();
  const TRectF b = shape.getBoundary(false);
  shape.setStartPt({b.Left, b.Top});
  shape.setEndPt({b.Right, b.Bottom});
  shape.setCenter(b.centerPoint());
}

// While the flag is set the shapes are not looked at. A run of small steps thus keeps one fixed
// centre; taking the box centre anew for each step could let it wander, since the bounding box of
// a turned shape changes with the angle.
TPointF chooseRotationPivot(TEditor &editor, const std::vector<TQN_Path *> &shapes) {
  TPointerState &p = editor.pointer();
  if (p.FIsRotationCenterSpecified) return p.FRotationCenter;
  if (shapes.size() == 1 && shapes.front()->isKind(TShapeKind::Other))
    p.FRotationCenter = shapes.front()->centerPoint();
  else
    p.FRotationCenter = getShapesCenter(shapes);
  p.FIsRotationCenterSpecified = true;
  return p.FRotationCenter;
}

// The matrix turns about the origin, so the centre is moved there and back. With centre (10, 0)
// and 90 degrees, the point (12, 0) becomes (2, 0), then (0, 2), and ends at (10, 2). The stored
// rotation value is left to the caller.
void rotateShapeAbout(TQN_Path &shape, float angle, TPointF centre) {
  if (!shape.isKind(TShapeKind::Other) && !shape.isKind(TShapeKind::Text)) return;
  shape.translateOutline(-centre.X, -centre.Y);
  shape.transformOutline(TMatrix::rotation(double(angle) * kDegToRad));
  shape.translateOutline(centre.X, centre.Y);
  refreshFrame(shape);
}

void scaleShapeAbout(TQN_Path &shape, float sx, float sy, TPointF centre) {
  if (!shape.isKind(TShapeKind::Other) && !shape.isKind(TShapeKind::Text)) return;
  shape.translateOutline(-centre.X, -centre.Y);
  shape.scaleOutline(sx, sy);
  shape.translateOutline(centre.X, centre.Y);
  refreshFrame(shape);
}

TPointF scalePointAbout(TPointF p, float sx, float sy, TPointF centre) {
  return {centre.X + (p.X - centre.X) * sx, centre.Y + (p.Y - centre.Y) * sy};
}

void rotateShapes(TEditor &editor, const std::vector<TQN_Path *> &shapes, float angle, bool takeSnapshot) {
  const TPointF c = chooseRotationPivot(editor, shapes);
  TDocument::Edit edit = editor.beginEdit();
  for (TQN_Path *s : shapes) edit.changed(s);
  const bool holesOnly = allHoles(shapes);
  const auto turn = [&](TPointF p) { return rotatePointWithMatrix(p, angle, c); };
  bool changed = false;
  for (TQN_Path *s : shapes) {
    switch (s->FShapeType) {
      case TShapeKind::Line: {
        // drawLinePath rebuilds the line, so its free-angle flag is saved and put back around the
        // call.
        const bool freeAngle = s->FIsFreeAngle;
        s->drawLinePath(turn(s->StartPt()), turn(s->EndPt()));
        s->FIsFreeAngle = freeAngle;
        break;
      }
      case TShapeKind::Bezier:
        s->drawBezierPath(turn(s->StartPt()), turn(s->BezierCp1()), turn(s->BezierCp2()), turn(s->EndPt()));
        break;
      case TShapeKind::Arc:
        s->drawArcPath(turn(s->Center()), {s->Width(), s->Height()}, turn(s->StartPt()), turn(s->EndPt()),
                       s->SweepAngle());
        break;
      case TShapeKind::Ellipse: s->drawEllipsePath(turn(s->Center()), s->Width(), s->Height()); break;
      case TShapeKind::Dot: s->drawDotPath(turn(s->Center()), s->Width() / 2.0f); break;
      case TShapeKind::Hole:
        // Holes alone turn in place; with other shapes they swing about the pivot too.
        remakeHole(*s, holesOnly ? s->Center() : turn(s->Center()), s->Rotation() + angle);
        break;
      case TShapeKind::Other:
      case TShapeKind::Text:
        rotateShapeAbout(*s, angle, c);
        s->SetRotation(s->Rotation() + angle);
        if (s->isKind(TShapeKind::Text) && shapes.size() == 1) editor.panel().nbTextRotation = s->Rotation();
        break;
      // This continues the loop, not just the switch, so a skipped kind does not set changed, and
      // a list of only such kinds ends in the status note.
      default: continue;
    }
    changed = true;
  }
  finishTransform(editor, edit, shapes, changed, takeSnapshot);
}

void rotateSelection(TEditor &editor, float angle, bool takeSnapshot) {
  dropPastedShapes(editor);
  rotateShapes(editor, getSelectedPaths(editor, false, false), angle, takeSnapshot);
}

void scaleShapes(TEditor &editor, const std::vector<TQN_Path *> &shapes, float sx, float sy, bool takeSnapshot) {
  const TPointF c = chooseRotationPivot(editor, shapes);
  TDocument::Edit edit = editor.beginEdit();
  for (TQN_Path *s : shapes) edit.changed(s);
  const bool holesOnly = allHoles(shapes);
  const auto scale = [&](TPointF p) { return scalePointAbout(p, sx, sy, c); };
  bool changed = false;
  for (TQN_Path *s : shapes) {
    switch (s->FShapeType) {
      case TShapeKind::Line: {
        const bool freeAngle = s->FIsFreeAngle;
        s->drawLinePath(scale(s->StartPt()), scale(s->EndPt()));
        s->FIsFreeAngle = freeAngle;
        break;
      }
      case TShapeKind::Bezier:
        s->drawBezierPath(scale(s->StartPt()), scale(s->BezierCp1()), scale(s->BezierCp2()), scale(s->EndPt()));
        break;
      case TShapeKind::Arc:
        s->drawArcPath(scale(s->Center()), {s->Width() * sx, s->Height() * sy}, scale(s->StartPt()), scale(s->EndPt()),
                       s->SweepAngle());
        break;
      case TShapeKind::Ellipse: s->drawEllipsePath(scale(s->Center()), s->Width() * sx, s->Height() * sy); break;
      case TShapeKind::Dot: s->drawDotPath(scale(s->Center()), s->Width() / 2.0f); break;
      case TShapeKind::Hole:
        // A hole keeps the size of its iron; holes alone therefore do not change at all.
        if (holesOnly) continue;
        remakeHole(*s, scale(s->Center()), s->Rotation());
        break;
      // A member of a radial repeat grows about its own centre instead of the pivot;
      // finishTransform then passes the change on to the repeat.
      case TShapeKind::Other: scaleShapeAbout(*s, sx, sy, s->FMandalaID > 0 ? s->GetCenter() : c); break;
      case TShapeKind::Text:
        scaleShapeAbout(*s, sx, sy, c);
        // The font size is one value, so it takes the mean of both factors: size 12 scaled by
        // (1.5, 1) becomes 12 * 1.25 = 15.
        s->FFontSize *= (sx + sy) / 2.0f;
        break;
      default: continue;
    }
    changed = true;
  }
  finishTransform(editor, edit, shapes, changed, takeSnapshot);
}

void scaleSelection(TEditor &editor, float sx, float sy, bool takeSnapshot) {
  dropPastedShapes(editor);
  scaleShapes(editor, getSelectedPaths(editor, false, false), sx, sy, takeSnapshot);
}

void actSpecifyRotationAngleExecute(TEditor &editor) {
  // Pasted shapes that follow the pointer stay where they are while the angle is typed.
  dropPastedShapes(editor);
  const std::optional<QString> answer = editor.ui().inputBox(
      QStringLiteral("askRotationAngle"), editor.tr(QStringLiteral("askRotationAngle")),
      QStringLiteral("askRotationAngleBody"), editor.tr(QStringLiteral("askRotationAngleBody")), QString());
  if (!answer) return;
  const float angle = typedNumber(*answer);
  if (angle != 0.0f && angle > -360.0f && angle < 360.0f) rotateSelection(editor, angle, true);
}

void actSpecifyScaleRatioExecute(TEditor &editor, TScaleAxes axes) {
  dropPastedShapes(editor);
  const std::optional<QString> answer = editor.ui().inputBox(
      QStringLiteral("askScalingRatio"), editor.tr(QStringLiteral("askScalingRatio")),
      QStringLiteral("askScalingRatioBody"), editor.tr(QStringLiteral("askScalingRatioBody")), QString());
  if (!answer) return;
  const float r = typedNumber(*answer);
  // The test is negated so that a value that is not a number, which fails both comparisons, is
  // refused too.
  if (!(r >= 0.1f && r <= 10.0f)) return;
  // The axis not asked for gets factor 1: a typed 2 gives (1, 2) for Vertical and (2, 1) for
  // Horizontal.
  scaleSelection(editor, axes == TScaleAxes::Vertical ? 1.0f : r, axes == TScaleAxes::Horizontal ? 1.0f : r, true);
}

void actSetAsRotationCenterExecute(TEditor &editor) {
  TPointerState &p = editor.pointer();
  p.FRotationCenter =
      editor.snap().FStickyExists ? editor.snap().FStickyPoint : virtualToReal(editor.view(), p.FLastMousePos);
  p.FIsRotationCenterSpecified = true;
  p.FIsSnapPointManuallySet = true;
}

void alignSelection(TEditor &editor, TAlignment alignment) {
  dropPastedShapes(editor);
  const std::vector<TQN_Path *> sel = getSelectedPaths(editor, false, false);
  if (sel.size() < 2) return;
  // The target box is measured once; reading it again after a move could shift the goal for the
  // remaining shapes.
  const TRectF S = calcShapesBoundary(sel);
  // The hourglass from here until the alignment is stored as an undo state.
  const TWaitCursor wait;
  // The whole frame of every group is taken before anything moves.
  std::map<int, TRectF> groupBox;
  for (TQN_Path *s : sel)
    if (s->FGroupID > 0 && !groupBox.count(s->FGroupID)) groupBox[s->FGroupID] = editor.doc().groupFrame(s->FGroupID);

  for (TQN_Path *s : sel) {
    // Members of a group share the group's box and so get the same shift, which keeps their places
    // relative to each other.
    const TRectF R = s->FGroupID != 0 && groupBox.count(s->FGroupID) ? groupBox[s->FGroupID] : s->getBoundary(false);
    TPointF d;
    switch (alignment) {
      // The shift is target minus current: a selection edge at 10 and a shape edge at 25 give -15.
      case TAlignment::Left: d = {S.Left - R.Left, 0.0f}; break;
      case TAlignment::Right: d = {S.Right - R.Right, 0.0f}; break;
      case TAlignment::MiddleH: d = {(S.Left + S.Right) / 2.0f - (R.Left + R.Right) / 2.0f, 0.0f}; break;
      case TAlignment::MiddleV: d = {0.0f, (S.Top + S.Bottom) / 2.0f - (R.Top + R.Bottom) / 2.0f}; break;
      case TAlignment::Top: d = {0.0f, S.Top - R.Top}; break;
      case TAlignment::Bottom: d = {0.0f, S.Bottom - R.Bottom}; break;
    }
    editor.modify(s, [&](TQN_Path &shape) { translateShape(editor, shape, d, true); });
  }
  editor.pointer().FFirstSelection = nullptr;
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace quillon
