/*
 * Cuts a line, arc or Bezier curve in two at a click; a circle becomes a full-turn arc instead.
 * splitAtPoint goes through the shapes under the click and stops at the first successful cut. A
 * Bezier curve is cut at the pointer, the other kinds at their nearest intersection through
 * splitShapeAtPoint. The original shape becomes the first part and a new shape the second;
 * selectParts then selects them and rebuilds the radial repeat, before the repaint and the
 * snapshot.
 */
#include "edit/split.h"

#include <cmath>
#include <memory>
#include <vector>

#include "construct/radial_repeat.h"
#include "edit/bezier_split.h"
#include "edit/trim.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/hit_test.h"
#include "tools/snapping.h"

namespace quillon {

namespace {

// Both parts are selected; the radial repeat of a split member is built anew from its
// parts, each the source of a repeat of its own.
void selectParts(TEditor &editor, TQN_Path &first, TQN_Path *second) {
  first.SetSelected(true);
  if (second) second->SetSelected(true);
  remakeMandalaFromShape(editor, &first, second);
}

bool splitCircle(TEditor &editor, TQN_Path &circle, TPointF p) {
  const float r = circle.Width() / 2.0f;
  // A point at the centre has no single nearest rim point, so no cut is made.
  if (!(r > 0.0f) || !(calcDistance(circle.Center(), p) > 0.0f)) return false;
  const TPointF onRim = nearestPointOnShape(circle, p);
  // The arc starts and ends at the same rim point and sweeps 360 degrees, so the outline keeps its
  // course but now has ends.
  editor.modify(&circle, [&](TQN_Path &c) { c.drawArcPath(c.Center(), {r, r}, onRim, onRim, 360.0f); });
  selectParts(editor, circle, nullptr);
  return true;
}

bool splitLine(TEditor &editor, TQN_Path &line, TPointF p) {
  std::unique_ptr<TQN_Path> copy(line.createCopy());
  copy->updateId(editor.doc().PathList().getNextID());
  const TPointF end = line.EndPt();
  copy->drawLinePath(p, end);
  TQN_Path *added = nullptr;
  {
    TDocument::Edit edit = editor.beginEdit();
    edit.changed(&line);
    line.drawLinePath(line.StartPt(), p);
    added = edit.add(std::move(copy), line.FLayerID);
  }
  selectParts(editor, line, added);
  return true;
}

bool splitArc(TEditor &editor, TQN_Path &arc, TPointF p) {
  std::unique_ptr<TQN_Path> first, second;
  // Passing p as both trim points makes the two pieces meet at p. If either is absent, the
  // function returns before the arc is changed.
  trimArcBetween(editor, arc, first, second, p, p);
  if (!first || !second) return false;
  TQN_Path *added = nullptr;
  {
    TDocument::Edit edit = editor.beginEdit();
    edit.changed(&arc);
    arc.drawArcPath(first->Center(), {first->Width(), first->Height()}, first->StartPt(), first->EndPt(),
                    first->SweepAngle());
    added = edit.add(std::move(second), arc.FLayerID);
  }
  selectParts(editor, arc, added);
  return true;
}

}  // namespace

bool isSplitCandidate(const TQN_Path &shape) {
  return shape.isKind(TShapeKind::Bezier) || shape.isKind(TShapeKind::Line) || shape.isKind(TShapeKind::Arc) ||
         isCircleShape(shape);
}

bool splitShapeAtPoint(TEditor &editor, TQN_Path &shape, TPointF p) {
  if (isCircleShape(shape)) return splitCircle(editor, shape, p);
  // A cut at an end would leave a part of no length.
  if (isSamePoint(p, shape.StartPt(), 0.0f) || isSamePoint(p, shape.EndPt(), 0.0f)) return false;
  if (shape.isKind(TShapeKind::Line)) return splitLine(editor, shape, p);
  if (shape.isKind(TShapeKind::Arc)) return splitArc(editor, shape, p);
  return false;
}

bool nearestIntersectionOnShape(const TEditor &editor, const TQN_Path &shape, float x, float y, TPointF &p) {
  const TPointF click{x, y};
  bool found = false;
  float best = kSplitIntersectionReachPx;
  for (const TIntersection *r : editor.doc().intersections()) {
    if (r->FPath1 != &shape && r->FPath2 != &shape) continue;
    // The distance is taken on the screen, so the reach around the click stays the same at every
    // zoom. The strict comparison leaves out an intersection exactly at the reach.
    const float d = calcDistance(realToVirtual(editor.view(), r->FPoint), click);
    if (d < best) {
      best = d;
      p = r->FPoint;
      found = true;
    }
  }
  return found;
}

bool splitAtPoint(TEditor &editor, float x, float y) {
  editor.tool().FSplitNotSelectedWarning = false;
  const std::vector<TQN_Path *> hits =
      shapesAtScreenPoint(editor, editor.doc().PathList(), false, x, y, false, false, false);
  bool candidate = false, unselected = false;
  for (TQN_Path *shape : hits) {
    if (!isSplitCandidate(*shape)) continue;
    candidate = true;
    if (!shape->FSelected) {
      // An unselected hit is only remembered; the loop goes on, since a selected shape may lie
      // under the same click and take the cut.
      unselected = true;
      continue;
    }
    if (shape->isKind(TShapeKind::Bezier)) {
      const TPointF at = virtualToReal(editor, {x, y}, true);
      if (TQN_Path *piece = splitBezierAtPointInDocument(editor, *shape, at)) {
        selectParts(editor, *shape, piece);
        editor.ui().refreshCanvas();
        commandFinished(editor);
        return true;
      }
      continue;
    }
    TPointF p;
    if (nearestIntersectionOnShape(editor, *shape, x, y, p) && splitShapeAtPoint(editor, *shape, p)) {
      editor.ui().refreshCanvas();
      commandFinished(editor);
      return true;
    }
  }
  if (unselected) {
    editor.tool().FSplitNotSelectedWarning = true;
    editor.ui().refreshCanvas();
  }
  // True means that a shape of a splittable kind was hit, even if it was unselected or no cut was
  // made.
  return candidate;
}

}  // namespace quillon
