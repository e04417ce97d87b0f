/*
 * Mirrors shapes in two ways: flipping the selection in place across a vertical or horizontal line
 * through its centre, and adding mirrored copies across a drawn line at any angle. Both rebuild a
 * shape from its mirrored points according to its kind, so arcs, holes and outlines each need
 * their own treatment of direction. The copying command runs in two stages joined by a mark on the
 * shapes and a mode flag on the tool: the first sets them, and the commit with the finished line
 * uses and clears them. Turning the selection until a clicked line lies on an axis and reversing
 * path direction are here too.
 */
#include "edit/mirror_flip.h"

#include "construct/radial_repeat.h"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

#include "edit/rotate_scale_align.h"
#include "edit/shape_geometry.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_bounds.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "model/hole_shape.h"
#include "tools/dragging.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

// An angle brought into 0..360.
float wrap360(float a) {
  while (a < 0.0f) a += 360.0f;
  while (a > 360.0f) a -= 360.0f;
  return a;
}

// The outline of a free outline mapped by the reflection across the line through
// `origin` along u.
void reflectOutline(TQN_Path &shape, TPointF origin, TPointF u) {
  // For a unit vector u at angle a this is the matrix cos 2a, sin 2a, sin 2a, -cos 2a, so u must
  // have length 1 or the outline is scaled as well. With u = (0, 1) it is -1, 0, 0, 1: X changes
  // sign and Y stays. It mirrors about (0, 0), hence the shift to the origin before and back
  // after.
  TMatrix m;
  m.m11 = double(u.X) * u.X - double(u.Y) * u.Y;
  m.m12 = 2.0 * u.X * u.Y;
  m.m21 = m.m12;
  m.m22 = -m.m11;
  shape.translateOutline(-origin.X, -origin.Y);
  shape.transformOutline(m);
  shape.translateOutline(origin.X, origin.Y);
  refreshFrame(shape);
}

}  // namespace

// A horizontal flip changes X only: with centre.X = 10, a point at X = 3 goes to 17.
TPointF flipPoint(TPointF p, TPointF centre, bool horizontal) {
  return horizontal ? TPointF(2.0f * centre.X - p.X, p.Y) : TPointF(p.X, 2.0f * centre.Y - p.Y);
}

// Redraws the shape in place from its flipped points. Kinds without a case, text among them, are
// left as they are.
void flipShape(TEditor &editor, TQN_Path &s, TPointF c, bool horizontal) {
  const auto f = [&](TPointF p) { return flipPoint(p, c, horizontal); };
  switch (s.FShapeType) {
    case TShapeKind::Line: {
      // Kept across the redraw so that the flipped line has the same setting as before.
      const bool freeAngle = s.FIsFreeAngle;
      s.drawLinePath(f(s.StartPt()), f(s.EndPt()));
      s.FIsFreeAngle = freeAngle;
      break;
    }
    case TShapeKind::Bezier: s.drawBezierPath(f(s.StartPt()), f(s.BezierCp1()), f(s.BezierCp2()), f(s.EndPt())); break;
    case TShapeKind::Arc:
      // Mirroring turns the direction of travel round, so with the start still the start, a sweep
      // of 90 must become -90. With the old sign the arc would bulge to the wrong side.
      s.drawArcPath(f(s.Center()), {s.Width(), s.Height()}, f(s.StartPt()), f(s.EndPt()), -s.SweepAngle());
      break;
    case TShapeKind::Ellipse: s.drawEllipsePath(f(s.Center()), s.Width(), s.Height()); break;
    case TShapeKind::Dot: s.drawDotPath(f(s.Center()), editor.display().FStrokeDefs.DotRadius); break;
    case TShapeKind::Hole: {
      const float r = wrap360(s.Rotation());
      // A hole at 30 degrees goes to 150 in a horizontal flip and to 330 in a vertical one.
      remakeHole(s, f(s.Center()), wrap360(horizontal ? 180.0f - r : 360.0f - r));
      break;
    }
    case TShapeKind::Other:
      // The vector is the mirror line's direction, not the direction of movement: a horizontal
      // flip mirrors across a vertical line.
      reflectOutline(s, c, horizontal ? TPointF(0.0f, 1.0f) : TPointF(1.0f, 0.0f));
      break;
    default: break;
  }
}

void actFlipSelectedPathsExecute(TEditor &editor, bool horizontal) {
  // Pasted shapes are flipped where they are and stay there.
  dropPastedShapes(editor);
  const std::vector<TQN_Path *> sel = getSelectedPaths(editor, false, false);
  // Taken once, before any shape changes, so that the whole selection flips across one line and
  // keeps its arrangement.
  const TPointF c = getShapesCenter(sel);
  int count = 0;
  for (TQN_Path *s : sel) {
    editor.modify(s, [&](TQN_Path &shape) { flipShape(editor, shape, c, horizontal); });
    if (s->FMandalaID > 0) syncMandalaCopies(editor, *s, true);
    ++count;
  }
  editor.ui().refreshCanvas();
  if (count > 0) commandFinished(editor);
}

// Which way the line was drawn does not matter: for a hole at 30, a line at 90 gives 150, and one
// at -90 gives -210, wrapped to 150.
float mirroredHoleRotation(float rotation, float lineAngle) {
  // A hole turned by r mirrored across a line at angle a is turned by 2a - r: across a
  // vertical line 180 - r, across a horizontal one 360 - r, as the flips do.
  return wrap360(wrap360(2.0f * lineAngle - wrap360(rotation)));
}

// Drops a perpendicular from p to the line and goes the same distance beyond its foot; u must be a
// unit vector. With origin (0, 0) and u = (1, 0), the point (3, 4) has its foot at (3, 0) and
// lands on (3, -4).
TPointF reflectAcrossLine(TPointF p, TPointF origin, TPointF u) {
  const double dx = double(p.X) - origin.X, dy = double(p.Y) - origin.Y;
  const double along = dx * u.X + dy * u.Y;
  const double fx = origin.X + along * u.X, fy = origin.Y + along * u.Y;
  return {float(2.0 * fx - p.X), float(2.0 * fy - p.Y)};
}

void actLineSymmetryExecute(TEditor &editor) {
  // The flips and the symmetry command sit on the Home page: the tool-option bar shows it.
  editor.ui().showRibbonTab(TRibbonTab::Home);
  for (TQN_Path *s : getSelectedPaths(editor, false, false)) {
    s->FIsSymmetryTarget = true;
    s->SetSelected(false);
  }
  editor.tool().FInLineSymmetryMode = true;
  editor.ui().refreshCanvas();
}

// Second stage of the symmetry command. The marked shapes are gathered into their own list first,
// because mirroring adds shapes to the document's list and must not do so while it is being
// walked.
void commitLineSymmetry(TEditor &editor, TQN_Path &line) {
  std::vector<TQN_Path *> targets;
  for (TQN_Path *s : editor.doc().PathList()) {
    if (!s->FIsSymmetryTarget) continue;
    s->FIsSymmetryTarget = false;
    targets.push_back(s);
  }
  mirrorCopyShapes(editor, targets, line);
  editor.tool().FInLineSymmetryMode = false;
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

// Adds a mirrored copy of each given shape except the line itself, leaving the sources in place
// but deselected and the copies selected. Returns false when nothing was copied.
bool mirrorCopyShapes(TEditor &editor, const std::vector<TQN_Path *> &shapes, TQN_Path &line) {
  // A line within half a degree of an axis is laid on it first.
  const std::unique_ptr<TQN_Path> probe(line.createCopy());
  // Tried on a throwaway copy, so the real line is only modified when the straightening applies.
  // It must come before u and origin are read, or the copies would mirror across the old line.
  if (straightenToAxis(*probe, TAxisMode::Automatic, false, 0.5f))
    editor.modify(&line, [](TQN_Path &l) { straightenToAxis(l, TAxisMode::Automatic, false, 0.5f); });
  TPointF u = calcUnitVector(line.StartPt(), line.EndPt());
  // Clears the tiny X left on a vertical line, so that mirrored points keep their Y exactly. A
  // line pointing towards negative Y is turned round too, which leaves the reflection unchanged.
  if (std::fabs(u.X) < 0.00001f && std::fabs(u.Y) > 0.99999f) u = {0.0f, 1.0f};
  const TPointF origin = line.StartPt();
  const float lineAngle = float(std::atan2(double(u.Y), double(u.X)) * 180.0 / std::numbers::pi);
  const auto m = [&](TPointF p) { return reflectAcrossLine(p, origin, u); };

  std::map<int, TQN_Path *> copyOf;  // source ID -> its copy
  std::vector<TQN_Path *> copies;
  for (TQN_Path *s : shapes) {
    s->SetSelected(false);
    s->FIsSymmetryTarget = false;
    if (s == &line) continue;
    std::unique_ptr<TQN_Path> c(s->createCopy());
    c->updateId(editor.doc().PathList().getNextID());
    const TPointF st = m(s->StartPt()), ep = m(s->EndPt()), ct = m(s->centerPoint());
    switch (s->FShapeType) {
      case TShapeKind::Line: {
        const bool freeAngle = s->FIsFreeAngle;
        c->drawLinePath(st, ep);
        c->FIsFreeAngle = freeAngle;
        break;
      }
      case TShapeKind::Bezier: c->drawBezierPath(st, m(s->BezierCp1()), m(s->BezierCp2()), ep); break;
      case TShapeKind::Arc: c->drawArcPath(ct, {s->Width(), s->Height()}, st, ep, -s->SweepAngle()); break;
      case TShapeKind::Ellipse: c->drawEllipsePath(ct, c->Width(), c->Height()); break;
      // Takes the radius from the source dot, so the copy keeps its size, whereas a flip in place
      // redraws with the display's current dot radius.
      case TShapeKind::Dot: c->drawDotPath(ct, s->Width() / 2.0f); break;
      case TShapeKind::Hole: remakeHole(*c, ct, mirroredHoleRotation(s->Rotation(), lineAngle)); break;
      case TShapeKind::Text:
        c->drawTextPath(s->FText, st, s->FFontSize, s->Rotation() - 180.0f, s->FFontFamily, s->FTextRadius,
                        s->FTextStretch);
        c->SetRotation(s->Rotation() - 180.0f);
        c->FTextFill = s->FTextFill;
        break;
      case TShapeKind::Other: reflectOutline(*c, origin, u); break;
      default: break;
    }
    c->SetSelected(true);
    const int sourceId = s->ID();
    TQN_Path *added = editor.addShape(std::move(c), editor.activeLayer());
    // A mirrored radial-repeat member starts a repeat of its own, with all its sections,
    // rather than joining the one it was copied from.
    if (added->FMandalaID >= 1) {
      added->FMandalaID = editor.doc().PathList().getNextID();
      syncMandalaCopies(editor, *added, true);
    }
    copyOf[sourceId] = added;
    copies.push_back(added);
  }
  // A mirrored seam is linked among its own holes, never to the seam it came from.
  const auto relink = [&](int id) {
    // Gives -1 for a neighbour that was not copied. If holes 4, 5 and 6 are linked and only 4 and
    // 5 are mirrored, the copy of 5 ends with next = -1.
    const auto it = copyOf.find(id);
    return it == copyOf.end() ? -1 : it->second->ID();
  };
  // A separate pass, because a hole's neighbour may come later in the list and has no copy to link
  // to until the first loop is done.
  for (TQN_Path *c : copies) {
    if (!c->isKind(TShapeKind::Hole)) continue;
    c->FPrevStitchID = relink(c->FPrevStitchID);
    c->FNextStitchID = relink(c->FNextStitchID);
  }
  return !copies.empty();
}

void actMakeSelectedLineAxisExecute(TEditor &editor, bool horizontal) {
  TQN_Path *ref = editor.pointer().FLastRightClickMousePosItem;
  // The shape was remembered at the last right click and may have left the document since, so its
  // presence is checked before it is read.
  if (!ref || !editor.doc().contains(ref) || !ref->isKind(TShapeKind::Line)) return;
  const TPointF d = ref->EndPt() - ref->StartPt();
  float theta = calcAngleBetween(d, horizontal ? TPointF(100.0f, 0.0f) : TPointF(0.0f, 100.0f));
  // A line has no preferred end, so the shorter turn is taken: 174 degrees becomes -6.
  if (theta > 90.0f) theta -= 180.0f;
  const TPointF plus = rotateVector(d, theta), minus = rotateVector(d, -theta);
  // The angle does not tell which way to turn, so both ways are tried and the one leaving less
  // deviation from the axis wins. The whole selection then turns by it, not just the clicked line.
  const bool byPlus = horizontal ? std::fabs(minus.Y) > std::fabs(plus.Y) : std::fabs(minus.X) > std::fabs(plus.X);
  rotateSelection(editor, byPlus ? theta : -theta, true);
}

void actReversePathExecute(TEditor &editor) {
  int count = 0;
  // One edit spans the loop, so all the reversals are committed together; each shape is reported
  // to it before being altered.
  TDocument::Edit edit = editor.beginEdit();
  for (TQN_Path *s : editor.doc().PathList()) {
    // Only lines, arcs and curves have a direction to turn.
    if (!s->FSelected || !(s->isKind(TShapeKind::Line) || s->isKind(TShapeKind::Arc) || s->isKind(TShapeKind::Bezier)))
      continue;
    ++count;
    edit.changed(s);
    s->reversePath();
  }
  edit.commit();
  editor.ui().refreshCanvas();
  if (count > 0) commandFinished(editor);
}

}  // namespace quillon
