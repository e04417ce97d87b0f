/*
 * Applies typed sizes and angles to the selected shapes. Each command settles pasted shapes, works
 * out the present values, shows them in the size dialog and redraws shapes only for an accepted
 * answer that differs. Intersection counts decide which end of a line, or which of two joined
 * lines, stays put, so that the better-connected part of the drawing is not pulled apart. All
 * changes go through editor.modify, and commandFinished is called once after them.
 */
#include "edit/numeric_edit.h"

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "construct/radial_repeat.h"
#include "edit/corner_rounding.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/dragging.h"
#include "tools/status_info.h"

namespace quillon {

namespace {

// The direction of a line away from the joint.
TPointF awayFrom(const TQN_Path &line, TPointF J) {
  // J must be one of the line's ends: when it is not the start, it is taken to be the end.
  return isSamePoint(line.StartPt(), J, 0.0f) ? calcUnitVector(line.StartPt(), line.EndPt())
                                             : calcUnitVector(line.EndPt(), line.StartPt());
}

}  // namespace

bool getTwoJoinedLines(const TEditor &editor, TQN_Path *&line1, TQN_Path *&line2) {
  const std::vector<TQN_Path *> sel = getSelectedPaths(editor, true, true);
  if (sel.size() != 2 || !sel[0]->isKind(TShapeKind::Line) || !sel[1]->isKind(TShapeKind::Line)) return false;
  if (!canRoundCorner(*sel[0], *sel[1])) return false;
  // The outputs are set only on success, so callers start them as null.
  line1 = sel[0];
  line2 = sel[1];
  return true;
}

void actEditLineAngleExecute(TEditor &editor) {
  // Pasted shapes that follow the pointer stay where they are while the angle is typed.
  dropPastedShapes(editor);
  TQN_Path *line1 = nullptr, *line2 = nullptr;
  if (!getTwoJoinedLines(editor, line1, line2)) {
    editor.ui().informationBox(QStringLiteral("specifyAngleNeedsTwoLines"),
                               editor.tr(QStringLiteral("specifyAngleNeedsTwoLines")));
    return;
  }
  TPointF J;
  if (!calcLineCrossPoint(line1->StartPt(), line1->EndPt(), line2->StartPt(), line2->EndPt(), J)) return;
  const float A = calcAngleBetween(awayFrom(*line1, J), awayFrom(*line2, J));
  TShapeSizeValues shown;
  shown.LineAngle = A;
  const std::optional<TShapeSizeValues> answer = editor.ui().shapeSizeDialog(TShapeSizeTab::LineAngle, shown);
  if (!answer) return;
  const float B = answer->LineAngle;
  if (!std::isfinite(B) || std::fabs(double(B) - A) <= 1e-12) return;

  // The line that is less tied at its far end turns; on a tie the newer one.
  bool atStart = false;
  const int far1 = countIntersectionsAtOtherEnd(editor, *line1, J, atStart);
  const int far2 = countIntersectionsAtOtherEnd(editor, *line2, J, atStart);
  TQN_Path *moving = far1 < far2 ? line1 : far2 < far1 ? line2 : (line1->ID() > line2->ID() ? line1 : line2);
  const TQN_Path *reference = moving == line1 ? line2 : line1;
  const TPointF R = awayFrom(*reference, J);
  const float L = calcDistance(moving->StartPt(), moving->EndPt());
  // The probe finds the side of the reference on which the moving line lies: turning R by +A
  // either lands on one of its ends or it lies at -A. A line at -90 degrees given 60 therefore
  // goes to -60 and does not jump across the reference.
  const TPointF probe = J + rotateVector(R, A) * L;
  const float side = isSamePoint(probe, moving->StartPt(), 0.0f) || isSamePoint(probe, moving->EndPt(), 0.0f) ? 1.0f : -1.0f;

  // The line is redrawn from the joint outwards, so it starts there afterwards even if it used to
  // end there.
  editor.modify(moving, [&](TQN_Path &line) { line.drawLinePath(J, J + rotateVector(R, side * B) * L); });
  editor.ui().refreshCanvas();
  showShapeInfo(editor, *moving);
  showLineAngleInfo(editor);
  commandFinished(editor);
}

void actEditShapeSizeExecute(TEditor &editor) {
  dropPastedShapes(editor);
  TQN_Path *ref = getSizeEditableShape(editor);
  if (!ref) {
    // With nothing selected the status line says so.
    if (countSelected(editor, false, false) == 0)
      editor.ui().setStatusText(editor.tr(QStringLiteral("nothingSelected")));
    return;
  }
  TShapeSizeValues shown;
  TShapeSizeTab tab = TShapeSizeTab::LineLength;
  const TShapeKind kind = ref->FShapeType;
  if (kind == TShapeKind::Line) {
    shown.LineLength = calcDistance(ref->StartPt(), ref->EndPt());
  } else if (kind == TShapeKind::Ellipse) {
    tab = TShapeSizeTab::Ellipse;
    shown.EllipseWidth = ref->Width();
  } else {
    tab = TShapeSizeTab::Arc;
    shown.ArcSweep = ref->SweepAngle();
    // An arc's Width() is its radius, while an ellipse's is the full width.
    shown.ArcRadius = ref->Width();
  }
  const std::optional<TShapeSizeValues> answer = editor.ui().shapeSizeDialog(tab, shown);
  if (!answer) return;
  const TShapeSizeValues &v = *answer;
  // Sizes that leave no shape are refused; the shapes stay as they are.
  if ((kind == TShapeKind::Line && !(v.LineLength > 0.0f && std::isfinite(v.LineLength))) ||
      (kind == TShapeKind::Ellipse && !(v.EllipseWidth > 0.0f && std::isfinite(v.EllipseWidth))) ||
      (kind == TShapeKind::Arc && !(v.ArcRadius > 0.0f && std::isfinite(v.ArcRadius) && std::isfinite(v.ArcSweep) &&
                                    v.ArcSweep != 0.0f))) {
    // The conditions have the form !(x > 0), which refuses NaN along with zero and negative sizes.
    // A sweep may be negative but not zero.
    editor.ui().setStatusText(editor.tr(QStringLiteral("sizeNotAccepted")));
    return;
  }

  // Measured before the loop: the reference itself may be the first line to change.
  const float refLength = calcDistance(ref->StartPt(), ref->EndPt());
  bool changed = false;
  for (TQN_Path *s : getSelectedPaths(editor, true, true)) {
    if (s->FShapeType != kind) {
      s->SetSelected(false);
      continue;
    }
    // The new outline of the shape, or none when it keeps its size.
    std::function<void(TQN_Path &)> resize;
    if (kind == TShapeKind::Line) {
      // Every line is compared with the reference's length, not its own. With lines of 30 and 50
      // and 30 shown, leaving 30 changes neither, while typing 40 makes both 40. A line without
      // length has no direction to grow in and is passed over.
      if (std::fabs(double(v.LineLength) - refLength) > 1e-12 &&
          s->StartPt() != s->EndPt()) {
        const auto startLinks = getIntersectionsAt(editor, s->StartPt()).size();
        const auto endLinks = getIntersectionsAt(editor, s->EndPt()).size();
        // The end with fewer links moves, and on a tie the end point does. A line from (0, 0) to
        // (10, 0) set to 25 with its start less linked then runs from (-15, 0) to (10, 0).
        if (startLinks < endLinks)
          resize = [&](TQN_Path &l) {
            l.drawLinePath(l.EndPt() + calcUnitVector(l.EndPt(), l.StartPt()) * v.LineLength, l.EndPt());
          };
        else
          resize = [&](TQN_Path &l) {
            l.drawLinePath(l.StartPt(), l.StartPt() + calcUnitVector(l.StartPt(), l.EndPt()) * v.LineLength);
          };
      }
    } else if (kind == TShapeKind::Ellipse) {
      // Only the width is compared, but both axes take the new value: 40 by 20 becomes 50 by 50.
      if (std::fabs(v.EllipseWidth - s->Width()) > 0.001f)
        resize = [&](TQN_Path &e) { e.drawEllipsePath(e.Center(), v.EllipseWidth, v.EllipseWidth); };
    } else if (std::fabs(v.ArcSweep - s->SweepAngle()) > 0.001f || std::fabs(v.ArcRadius - s->Width()) > 0.001f) {
      resize = [&](TQN_Path &arc) {
        const TPointF c = arc.Center();
        // The start slides along its own ray from the centre, and the end is that start turned by
        // the sweep. With centre (0, 0), start (10, 0), radius 20 and sweep 180, the arc runs from
        // (20, 0) to (-20, 0).
        const TPointF st = c + calcUnitVector(c, arc.StartPt()) * v.ArcRadius;
        arc.drawArcPath(c, {v.ArcRadius, v.ArcRadius}, st, rotatePoint(st, c, v.ArcSweep), v.ArcSweep);
      };
    }
    if (resize) {
      editor.modify(s, resize);
      // The other sections of its radial repeat take the new size too.
      if (s->FMandalaID > 0) syncMandalaCopies(editor, *s, true);
      changed = true;
    }
  }
  if (!changed) return;
  editor.ui().refreshCanvas();
  commandFinished(editor);
  showShapeInfo(editor, *ref);
}

void editSizeOrAngle(TEditor &editor) {
  TQN_Path *a = nullptr, *b = nullptr;
  // The angle test comes first because joined lines can be given a length too, and would otherwise
  // go to the size command. The two pointers serve only this test; the angle command looks the
  // lines up again.
  if (getTwoJoinedLines(editor, a, b))
    actEditLineAngleExecute(editor);
  else if (getSizeEditableShape(editor))
    actEditShapeSizeExecute(editor);
}

}  // namespace quillon
