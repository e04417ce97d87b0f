/*
 * Repeats shapes around a centre in n equal sections and keeps the copies in line afterwards. The
 * creating functions turn the drawn points back from their section k to section 0, then turn them
 * forward by i sections for each copy. Copies of one shape share an FMandalaID and differ in
 * FMandalaSectionID; that pair is how members are found again. New copies take centre, rotation
 * and section count from the editor's display settings, while syncMandalaCopies works from the
 * centre and count stored on the shape. The rest mirrors members, places guide circles and
 * switches the mode.
 */
#include "construct/radial_repeat.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/document.h"
#include "model/draw_palette.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/delimited_text.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/deletion.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"
#include "tools/status_info.h"
#include "tools/tool_change.h"

namespace quillon {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The angle of one section, rounded to single precision as the stored angles are.
float sectionStep(int n) { return 360.0f / float(n); }

TPointF unitAt(float degrees) {
  const double t = double(degrees) * kDegToRad;
  return {static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t))};
}

// Two centres count as one within a relative tolerance of 1e-4 per coordinate.
bool sameCentre(TPointF a, TPointF b) {
  // The tolerance grows with the larger coordinate but is not below 1e-4: 500 and 500.04 count as
  // the same (limit 0.05), while 0 and 0.04 do not.
  auto same = [](float x, float y) {
    return std::fabs(double(x) - y) <= 1e-4 * std::max({std::fabs(double(x)), std::fabs(double(y)), 1.0});
  };
  return same(a.X, b.X) && same(a.Y, b.Y);
}

// The mandala fields of a new copy in section i of the current settings.
void markMember(const TEditor &editor, TQN_Path &copy, int radialRepeatId, int section, int n) {
  // The settings are stored on the copy because syncMandalaCopies later reads centre and section
  // count from the shape, not from the display.
  copy.FMandalaID = radialRepeatId;
  copy.FMandalaCenter = editor.display().Mandala.Center;
  copy.FMandalaSectionID = section;
  copy.FNumMandalaSections = n;
  copy.FMandalaRotation = editor.display().Mandala.Rotation;
}

// Adds a copy on the active layer with its records, unless the mandala skips them.
TQN_Path *addCopy(TEditor &editor, std::unique_ptr<TQN_Path> copy, bool select) {
  copy->SetSelected(select);
  if (editor.display().Mandala.SkipIntersections)
    return editor.doc().add(std::move(copy), editor.activeLayer(), TDocument::Records::Leave);
  return editor.addShape(std::move(copy), editor.activeLayer());
}

std::unique_ptr<TQN_Path> newShape(TEditor &editor, int paletteIndex, TAlphaColor color, float thickness,
                                   TStrokeDash dash) {
  return std::make_unique<TQN_Path>(paletteIndex, color, thickness, dash, editor.doc().PathList().getNextID());
}

// Common end of the creating functions. A caller that makes several mandalas in one command passes
// false for takeSnapshot and closes the undo step itself, as actMirrorMandalaItemExecute does
// after its loop.
void finish(TEditor &editor, bool takeSnapshot) {
  editor.tool().Clicked_Points.clear();
  editor.ui().refreshCanvas();
  if (takeSnapshot) commandFinishedAddingShapes(editor);
}

// The outline of `source` moved so that `from` goes to the origin, turned by `degrees`
// and moved to `to`.
TPathData turnedOutline(const TPathData &source, TPointF from, float degrees, TPointF to) {
  TPathData data = source;
  // The factors apply from left to right. The move to the origin must come first, or the outline
  // would swing around the drawing's origin instead of turning about its own centre.
  const TMatrix m = TMatrix::translation(-from.X, -from.Y) * TMatrix::rotation(double(degrees) * kDegToRad) *
                    TMatrix::translation(to.X, to.Y);
  data.ApplyMatrix(m);
  return data;
}

}  // namespace

// ---- Section geometry ----

float getMandalaSectionAngle(int n, int k, float rotation) { return float(k) * 360.0f / float(n) + rotation; }

TPointF rotateBySections(int n, int k, TPointF centre, TPointF p) {
  return rotatePoint(p, centre, sectionStep(n) * float(k));
}

TPointF rotateBackBySections(int n, int k, TPointF centre, TPointF p) {
  return rotatePoint(p, centre, -(sectionStep(n) * float(k)));
}

// Finds the section whose two boundary rays are both within one section angle of p. With n = 6,
// rotation 0 and p at 90 degrees, section 0 fails because its first ray is 90 away, and section 1
// fits with 30 to either side. The loop stops before the last section, which is the answer when no
// other fits; so n = 1 gives 0 without a test.
int getMandalaSectionIndex(int n, float rotation, TPointF centre, TPointF p) {
  if (n < 1) return 0;
  const TPointF v = p - centre;
  const float limit = 360.0f / float(n);
  for (int i = 0; i + 1 < n; ++i) {
    const float a0 = calcAngleBetween(v, unitAt(getMandalaSectionAngle(n, i, rotation)));
    const float a1 = calcAngleBetween(v, unitAt(getMandalaSectionAngle(n, i + 1, rotation)));
    if (a0 <= limit && a1 <= limit) return i;
  }
  return n - 1;
}

void getMandalaSectionBounds(int n, int k, float rotation, TPointF &u0, TPointF &u1) {
  u0 = unitAt(getMandalaSectionAngle(n, k, rotation));
  // The last section ends on the first ray of section 0, not on an angle a full turn larger. With
  // n = 6 and rotation 0, section 5 runs from 300 to 0 degrees.
  u1 = unitAt(getMandalaSectionAngle(n, k + 1 >= n ? 0 : k + 1, rotation));
}

TPointF reflectPointThrough(TPointF p, TPointF c) { return c * 2.0f - p; }

// NumSections is a float, so it is rounded: 5.6 gives 6. NaN, infinity, 0 and negative values end
// as 1, which lets callers divide by the result.
int currentRadialRepeatSections(const TEditor &editor) {
  const float v = editor.display().Mandala.NumSections;
  const int n = std::isfinite(v) ? int(std::lround(v)) : 1;
  return std::max(n, 1);
}

// Hands back n and k as well as the point, because the caller must turn the shape's other points
// back by the same k. Finding a section for each point separately would tear apart a shape that
// crosses a section boundary.
TPointF mapToFirstMandalaSection(const TEditor &editor, int &n, int &k, TPointF p) {
  const TRadialRepeatGuideState &m = editor.display().Mandala;
  n = currentRadialRepeatSections(editor);
  k = getMandalaSectionIndex(n, m.Rotation, m.Center, p);
  return k == 0 ? p : rotateBackBySections(n, k, m.Center, p);
}

// ---- Members ----

std::vector<TQN_Path *> getMandalaMembers(const TShapeList &shapes, int radialRepeatId) {
  std::vector<TQN_Path *> members;
  for (TQN_Path *s : shapes)
    if (s->FMandalaID == radialRepeatId) members.push_back(s);
  return members;
}

// Takes the first match, so the list should hold the members of one mandala, with one member per
// section. Null means the section has none.
TQN_Path *findMandalaSectionMember(const std::vector<TQN_Path *> &shapes, int section) {
  for (TQN_Path *s : shapes)
    if (s->FMandalaSectionID == section) return s;
  return nullptr;
}

// ---- Making copies ----

void createMandalaLineCopies(TEditor &editor, TPointF start, TPointF end, bool takeSnapshot, int paletteIndex,
                             TAlphaColor color, float thickness, TStrokeDash dash, bool keepUnselected) {
  int n = 0, k = 0;
  const TPointF s0 = mapToFirstMandalaSection(editor, n, k, start);
  const TPointF c = editor.display().Mandala.Center;
  // The end follows the section of the start, even if it lies in another one. With n = 6, rotation
  // 0 and a start at 130 degrees, k is 2 and the start goes back to 10; the copies then start at
  // 10, 70, 130 and so on, and copy 2 falls on the drawn line.
  const TPointF e0 = k == 0 ? end : rotateBackBySections(n, k, c, end);
  const int radialRepeatId = editor.doc().PathList().getNextID();
  for (int i = 0; i < n; ++i) {
    editor.tool().Clicked_Points.clear();
    const TPointF a = rotateBySections(n, i, c, s0), b = rotateBySections(n, i, c, e0);
    auto line = newShape(editor, paletteIndex, color, thickness, dash);
    line->drawLinePath(a, b);
    markMember(editor, *line, radialRepeatId, i, n);
    // Selects the copy whose start lands back on the point that was drawn, so the selection stays
    // where the user worked.
    addCopy(editor, std::move(line), !keepUnselected && isSamePoint(a, start, 0.0f));
  }
  finish(editor, takeSnapshot);
}

void createMandalaBezierCopies(TEditor &editor, TPointF start, TPointF cp1, TPointF cp2, TPointF end,
                               bool takeSnapshot, int paletteIndex, TAlphaColor color, float thickness,
                               TStrokeDash dash, bool keepUnselected) {
  int n = 0, k = 0;
  const TPointF s0 = mapToFirstMandalaSection(editor, n, k, start);
  const TPointF c = editor.display().Mandala.Center;
  // All four points turn back by the section of the start point, which keeps the shape of the
  // curve.
  auto back = [&](TPointF p) { return k == 0 ? p : rotateBackBySections(n, k, c, p); };
  const TPointF q1 = back(cp1), q2 = back(cp2), e0 = back(end);
  const int radialRepeatId = editor.doc().PathList().getNextID();
  for (int i = 0; i < n; ++i) {
    editor.tool().Clicked_Points.clear();
    const TPointF a = rotateBySections(n, i, c, s0);
    auto curve = newShape(editor, paletteIndex, color, thickness, dash);
    curve->drawBezierPath(a, rotateBySections(n, i, c, q1), rotateBySections(n, i, c, q2),
                          rotateBySections(n, i, c, e0));
    markMember(editor, *curve, radialRepeatId, i, n);
    addCopy(editor, std::move(curve), !keepUnselected && isSamePoint(a, start, 0.0f));
  }
  finish(editor, takeSnapshot);
}

void createMandalaRectCopies(TEditor &editor, TPointF c1, TPointF c2, bool takeSnapshot, bool keepUnselected) {
  int n = 0, k = 0;
  const TPointF a0 = mapToFirstMandalaSection(editor, n, k, c1);
  const TPointF c = editor.display().Mandala.Center;
  const TPointF d0 = k == 0 ? c2 : rotateBackBySections(n, k, c, c2);
  // The corners are formed after the turn back, so the sides run parallel to the axes in section 0
  // and are turned in the other sections.
  const TPointF corners[4] = {a0, {d0.X, a0.Y}, d0, {a0.X, d0.Y}};
  // Each side is a mandala of its own. Members are looked up by section, one per section, so four
  // sides under one ID could not be told apart by syncMandalaCopies.
  int ids[4];
  for (int &id : ids) id = editor.doc().PathList().getNextID();
  const TPenState &pen = editor.pen();
  for (int i = 0; i < n; ++i) {
    editor.tool().Clicked_Points.clear();
    const bool select = !keepUnselected && isSamePoint(rotateBySections(n, i, c, a0), c1, 0.0f);
    for (int side = 0; side < 4; ++side) {
      auto line = newShape(editor, getCurrentPaletteIndex(pen), pen.FCurrentColor, pen.FCurrentThickness,
                           pen.FCurrentDash);
      line->drawLinePath(rotateBySections(n, i, c, corners[side]), rotateBySections(n, i, c, corners[(side + 1) % 4]));
      markMember(editor, *line, ids[side], i, n);
      addCopy(editor, std::move(line), select);
    }
  }
  finish(editor, takeSnapshot);
}

void createMandalaArcCopies(TEditor &editor, const TQN_Path &arc, bool takeSnapshot, bool keepUnselected) {
  int n = 0, k = 0;
  const TPointF s0 = mapToFirstMandalaSection(editor, n, k, arc.StartPt());
  const TPointF c = editor.display().Mandala.Center;
  auto back = [&](TPointF p) { return k == 0 ? p : rotateBackBySections(n, k, c, p); };
  const TPointF e0 = back(arc.EndPt()), m0 = back(arc.Center());
  const int radialRepeatId = editor.doc().PathList().getNextID();
  for (int i = 0; i < n; ++i) {
    editor.tool().Clicked_Points.clear();
    std::unique_ptr<TQN_Path> copy(arc.createCopy());
    copy->updateId(editor.doc().PathList().getNextID());
    const TPointF centre = rotateBySections(n, i, c, m0);
    // A turn changes neither the radii nor the sweep, so these pass through as they are and only
    // the three points move.
    copy->drawArcPath(centre, {arc.Width(), arc.Height()}, rotateBySections(n, i, c, s0),
                      rotateBySections(n, i, c, e0), arc.SweepAngle());
    markMember(editor, *copy, radialRepeatId, i, n);
    // Matched by centre, not by start point. An arc centred on the mandala's centre keeps that
    // centre in all sections, so its copies are selected together.
    TQN_Path *added = addCopy(editor, std::move(copy), !keepUnselected && isSamePoint(centre, arc.Center(), 0.0f));
    showShapeInfo(editor, *added);
  }
  finish(editor, takeSnapshot);
}

void createMandalaEllipseCopies(TEditor &editor, const TQN_Path &ellipse, bool takeSnapshot, bool keepUnselected) {
  const TRadialRepeatGuideState &m = editor.display().Mandala;
  if (calcDistance(ellipse.Center(), m.Center) < 0.1f || isSamePoint(ellipse.Center(), m.Center, 0.0f)) {
    // One arc per section instead of n circles on top of each other.
    const int n = currentRadialRepeatSections(editor);
    const float a0 = getMandalaSectionAngle(n, 0, m.Rotation), a1 = getMandalaSectionAngle(n, 1, m.Rotation);
    // An ellipse's Width is its full size, while drawArcPath takes radii. With 6 sections the
    // circle becomes six arcs of 60 degrees that meet end to end.
    const float r = ellipse.Width() / 2.0f;
    // A template on the stack with ID -1; createMandalaArcCopies copies it and gives the copies
    // IDs of their own.
    TQN_Path arc(ellipse.FPalletIndex, ellipse.FColor, ellipse.FThickness, ellipse.FDash, -1);
    arc.drawArcPath(m.Center, {r, r}, m.Center + unitAt(a0) * r, m.Center + unitAt(a1) * r, a1 - a0);
    createMandalaArcCopies(editor, arc, takeSnapshot, keepUnselected);
    return;
  }
  int n = 0, k = 0;
  const TPointF m0 = mapToFirstMandalaSection(editor, n, k, ellipse.Center());
  const int radialRepeatId = editor.doc().PathList().getNextID();
  for (int i = 0; i < n; ++i) {
    editor.tool().Clicked_Points.clear();
    std::unique_ptr<TQN_Path> copy(ellipse.createCopy());
    copy->updateId(editor.doc().PathList().getNextID());
    const TPointF centre = rotateBySections(n, i, m.Center, m0);
    copy->drawEllipsePath(centre, ellipse.Width(), ellipse.Height());
    markMember(editor, *copy, radialRepeatId, i, n);
    addCopy(editor, std::move(copy), !keepUnselected && sameCentre(centre, ellipse.Center()));
  }
  finish(editor, takeSnapshot);
}

namespace {

// GetCenter of the shape, the centre it stores written inside an edit naming the shape
// when the document holds it (its records stay as they are).
TPointF storeCenter(TEditor &editor, TQN_Path &shape) {
  if (!editor.doc().contains(&shape)) return shape.GetCenter();
  TDocument::Edit edit = editor.beginEdit();
  edit.moved(&shape);
  return shape.GetCenter();
}

}  // namespace

void createMandalaShapeCopies(TEditor &editor, const TQN_Path &shape, bool takeSnapshot, bool keepUnselected) {
  // GetCenter writes the centre it finds into the shape, so the const has to be cast away although
  // the outline stays unchanged.
  TQN_Path &source = const_cast<TQN_Path &>(shape);
  const TPointF centre = storeCenter(editor, source);
  int n = 0, k = 0;
  const TPointF m0 = mapToFirstMandalaSection(editor, n, k, centre);
  const TPointF c = editor.display().Mandala.Center;
  const int radialRepeatId = editor.doc().PathList().getNextID();
  for (int i = 0; i < n; ++i) {
    editor.tool().Clicked_Points.clear();
    std::unique_ptr<TQN_Path> copy(shape.createCopy());
    copy->updateId(editor.doc().PathList().getNextID());
    const TPointF to = rotateBySections(n, i, c, m0);
    // The outline starts from its place in section k, so it turns by i - k sections. With n = 6
    // and k = 2, copy 0 turns by -120 degrees and copy 2 by 0.
    copy->setData(turnedOutline(shape.Data(), centre, sectionStep(n) * float(i - k), to));
    markMember(editor, *copy, radialRepeatId, i, n);
    copy->SetSelected(!keepUnselected && isSamePoint(centre, to, 0.0f));
    // Path objects have no records.
    editor.doc().add(std::move(copy), editor.activeLayer(), TDocument::Records::Leave);
  }
  finish(editor, takeSnapshot);
}

// ---- Keeping a mandala in line ----

void syncMandalaCopies(TEditor &editor, TQN_Path &P, bool withIntersections) {
  // P is the model and the other sections follow it: its points go back to section 0 and then
  // forward to section i. With n = 6, a P in section 2 that starts at 130 degrees puts the start
  // of member 5 at 310. Shapes outside a mandala, or with no sections, are left alone.
  if (P.FMandalaID < 1) return;
  const int n = P.FNumMandalaSections, k = P.FMandalaSectionID;
  if (n < 1) return;
  const TPointF c = P.FMandalaCenter;
  auto back = [&](TPointF p) { return k == 0 ? p : rotateBackBySections(n, k, c, p); };
  const TPointF s0 = back(P.StartPt()), e0 = back(P.EndPt()), m0 = back(P.Center());
  const TPointF q1 = back(P.BezierCp1()), q2 = back(P.BezierCp2());
  // Read before the edit below opens, since storeCenter uses an edit of its own for a shape in the
  // document.
  const TPointF pCentre = storeCenter(editor, P);
  // The members' records are kept right whichever way the caller asks (a member without
  // records would miss its crossings until the drawing is recalculated), unless the
  // mandala skips intersections; during a drag the drag's end computes them.
  (void)withIntersections;
  const bool records = !editor.display().Mandala.SkipIntersections;

  std::vector<TQN_Path *> members = getMandalaMembers(editor.doc().PathList(), P.FMandalaID);
  TDocument::Edit edit = editor.beginEdit();
  for (int i = 0; i < n; ++i) {
    if (i == k) continue;
    TQN_Path *member = findMandalaSectionMember(members, i);
    if (member == &P) continue;
    if (member == nullptr) {
      // A missing member is made again: a copy of P under a shape ID of its own.
      std::unique_ptr<TQN_Path> copy(P.createCopy());
      // The copy already carries P's mandala ID, centre and section count, so only its own ID,
      // section and selection need setting.
      copy->updateId(editor.doc().PathList().getNextID());
      copy->FMandalaSectionID = i;
      copy->SetSelected(false);
      member = edit.add(std::move(copy), P.FLayerID);
      members.push_back(member);
    }
    if (records)
      edit.changed(member);
    else
      edit.dropRecords(member);
    member->FThickness = P.FThickness;
    member->FColor = P.FColor;
    member->FDash = P.FDash;
    member->FOpacity = P.FOpacity;
    member->FLayerID = P.FLayerID;
    member->FPalletIndex = P.FPalletIndex;
    auto fwd = [&](TPointF p) { return rotateBySections(n, i, c, p); };
    bool rebuilt = true;
    switch (P.FShapeType) {
      case TShapeKind::Line: member->drawLinePath(fwd(s0), fwd(e0)); break;
      case TShapeKind::Arc:
        member->drawArcPath(fwd(m0), {P.Width(), P.Height()}, fwd(s0), fwd(e0), P.SweepAngle());
        break;
      case TShapeKind::Ellipse: member->drawEllipsePath(fwd(m0), P.Width(), P.Height()); break;
      case TShapeKind::Bezier: member->drawBezierPath(fwd(s0), fwd(q1), fwd(q2), fwd(e0)); break;
      case TShapeKind::Other: {
        // The outline is P's turned by the sections between them, about P's centre, and
        // moved to P's centre turned into section i.
        member->setData(turnedOutline(P.Data(), pCentre, sectionStep(n) * float(i - k), fwd(back(pCentre))));
        member->SetRotation(P.Rotation());
        member->getBoundary(true);
        break;
      }
      // A shape of another kind takes over the style set above but keeps its outline and its
      // stored centre.
      default: rebuilt = false; break;
    }
    if (rebuilt) member->FMandalaCenter = P.FMandalaCenter;
  }
}

void remakeMandalaFromShape(TEditor &editor, TQN_Path *shape, TQN_Path *second) {
  if (shape == nullptr || shape->FMandalaID <= 0) return;
  const int old = shape->FMandalaID;
  TShapeList &list = editor.doc().PathList();
  if (second != nullptr) {
    second->FMandalaSectionID = shape->FMandalaSectionID;
    second->FNumMandalaSections = shape->FNumMandalaSections;
    second->FMandalaCenter = shape->FMandalaCenter;
    second->FMandalaRotation = shape->FMandalaRotation;
    second->FMandalaID = list.getNextID();
  }
  // The shape gets its new ID before the old mandala is deleted; still under the old ID, it would
  // count as one of the members to go. The second shape, if given, starts a separate mandala with
  // the same section, centre and rotation.
  shape->FMandalaID = list.getNextID();
  deleteMandalaMembers(editor, old);
  for (TQN_Path *source : {shape, second}) {
    if (source == nullptr) continue;
    {
      // Its records are made again, before those of its new members.
      TDocument::Edit edit = editor.beginEdit();
      edit.dropRecords(source);
      edit.computeRecords(source);
    }
    syncMandalaCopies(editor, *source, true);
  }
}

TQN_Path *addAsNewRadialRepeat(TEditor &editor, std::unique_ptr<TQN_Path> shape) {
  const TRadialRepeatGuideState &m = editor.display().Mandala;
  const int n = currentRadialRepeatSections(editor);
  shape->SetSelected(false);
  shape->FMandalaID = editor.doc().PathList().getNextID();
  shape->FMandalaCenter = m.Center;
  shape->FMandalaRotation = m.Rotation;
  shape->FNumMandalaSections = n;
  shape->FMandalaSectionID = getMandalaSectionIndex(n, m.Rotation, m.Center, shape->StartPt());
  TQN_Path *added = editor.addShape(std::move(shape), editor.activeLayer());
  // No other shape has the fresh ID yet, so this call finds the remaining sections empty and makes
  // their members as copies of the added shape.
  syncMandalaCopies(editor, *added, false);
  added->SetSelected(true);
  return added;
}

bool mirrorMandalaItem(TEditor &editor, TQN_Path &P) {
  TPointF u0, u1;
  getMandalaSectionBounds(P.FNumMandalaSections, P.FMandalaSectionID, editor.display().Mandala.Rotation, u0, u1);
  // The sum of two unit rays points along the middle of the section: rays at 0 and 60 degrees give
  // 30.
  const TPointF mid = (u0 + u1) * 0.5f;
  // Two sections: the rays are opposite and the section has no middle line.
  if (mid.length() < 1e-6f) return false;
  const TPointF m = mid * (1.0f / mid.length());
  const TPointF q = rotateVector(m, 90.0f);
  auto mirror = [&](TPointF x) {
    TPointF foot;
    // The foot is where the line through x, at right angles to the axis, meets the axis. With the
    // centre at the origin and the axis along X, (3, 2) has its foot at (3, 0) and maps to (3,
    // -2). Without a crossing the point stays as it is.
    if (!intersectInfiniteLines(P.FMandalaCenter, m, q, x, foot)) return x;
    return reflectPointThrough(x, foot);
  };
  const TPointF s = mirror(P.StartPt()), e = mirror(P.EndPt()), c = mirror(P.Center());

  TPenState &pen = editor.pen();
  const TAlphaColor savedColor = pen.FCurrentColor;
  const float savedThickness = pen.FCurrentThickness;
  const TStrokeDash savedDash = pen.FCurrentDash;
  // The pen carries P's style while the copies are made; the user's own values go back after the
  // switch, so no case may return early.
  pen.FCurrentColor = P.FColor;
  pen.FCurrentThickness = P.FThickness;
  pen.FCurrentDash = P.FDash;
  bool added = true;
  switch (P.FShapeType) {
    case TShapeKind::Line:
      createMandalaLineCopies(editor, s, e, false, P.FPalletIndex, P.FColor, P.FThickness, P.FDash, false);
      break;
    case TShapeKind::Bezier:
      createMandalaBezierCopies(editor, s, mirror(P.BezierCp1()), mirror(P.BezierCp2()), e, false, P.FPalletIndex,
                                P.FColor, P.FThickness, P.FDash, false);
      break;
    case TShapeKind::Ellipse: {
      std::unique_ptr<TQN_Path> copy(P.createCopy());
      copy->SetSelected(false);
      copy->drawEllipsePath(c, P.Width(), P.Height());
      createMandalaEllipseCopies(editor, *copy, false, false);
      break;
    }
    case TShapeKind::Arc: {
      std::unique_ptr<TQN_Path> copy(P.createCopy());
      copy->SetSelected(false);
      // A mirror image turns the other way, so the sweep changes sign; with the old sign the arc
      // would not run from s to e.
      copy->drawArcPath(c, {P.Width(), P.Height()}, s, e, -P.SweepAngle());
      createMandalaArcCopies(editor, *copy, false, false);
      break;
    }
    default: added = false; break;
  }
  pen.FCurrentColor = savedColor;
  pen.FCurrentThickness = savedThickness;
  pen.FCurrentDash = savedDash;
  return added;
}

void actMirrorMandalaItemExecute(TEditor &editor) {
  bool any = false;
  for (TQN_Path *s : getSelectedPaths(editor, false, true))
    if (s->FMandalaID > 0 && mirrorMandalaItem(editor, *s)) any = true;
  // One undo step covers all mirrored shapes, and there is none when nothing could be mirrored.
  if (any) commandFinished(editor);
}

// ---- Guides ----

std::vector<float> parseRadialRepeatCircleGuides(const QString &text, bool relative) {
  // Commas become blanks; the items are then read as a delimited-text list, so that
  // double quotes group what they enclose into one item ("5 10" is one item, not a number).
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char(' '));
  std::vector<float> guides;
  float sum = 0.0f;
  for (const QString &item : splitDelimitedText(t)) {
    bool ok = false;
    const float v = QLocale::c().toFloat(item, &ok);
    // Items that are not positive numbers are skipped and add nothing to the running sum. "5,10 x
    // 15" gives 5, 10, 15 as radii, or 5, 15, 30 when read as distances from one circle to the
    // next.
    if (!ok || !std::isfinite(v) || !(v > 0.0f)) continue;
    sum += v;
    guides.push_back(relative ? sum : v);
  }
  return guides;
}

void edMandala_circle_templateChange(TEditor &editor, const QString &text, float factor, bool relative) {
  // The factor is kept apart from the guides, which hold the typed sizes;
  // getMandalaGuideSnapPoints multiplies the two.
  editor.display().FMandala_Circle_Factor = factor;
  editor.display().Mandala.CircleGuides = parseRadialRepeatCircleGuides(text, relative);
  editor.ui().refreshCanvas();
}

std::vector<TPointF> getMandalaGuideSnapPoints(const TEditor &editor) {
  const TRadialRepeatGuideState &m = editor.display().Mandala;
  // Twice the sections, so that the middle of each section gets points as well as its boundary
  // rays. With 6 sections they lie 30 degrees apart, and a guide of 10 at factor 2 puts them at
  // radius 20.
  const int count = 2 * currentRadialRepeatSections(editor);
  const double factor = editor.display().FMandala_Circle_Factor;
  std::vector<TPointF> points;
  points.reserve(m.CircleGuides.size() * std::size_t(count));
  for (float g : m.CircleGuides) {
    const double r = double(g) * factor;
    for (int b = 0; b < count; ++b) {
      double f = double(b) * 360.0 / count + double(m.Rotation);
      if (f > 360.0) f -= 360.0;
      points.push_back({static_cast<float>(m.Center.X + std::cos(f * kDegToRad) * r),
                        static_cast<float>(m.Center.Y + std::sin(f * kDegToRad) * r)});
    }
  }
  return points;
}

void centerViewOnMandala(TEditor &editor) {
  TViewState &v = editor.view();
  v.FScale = 3.0f;
  // A drawing point p is shown at p * 3 plus this offset. With a box of 800 by 600 and the centre
  // at (10, 20) the offset is (370, 240), which shows the centre at (400, 300).
  v.FOffset = TPointF(v.FBoxWidth / 2.0f, v.FBoxHeight / 2.0f) - editor.display().Mandala.Center * 3.0f;
  editor.ui().refreshCanvas();
}

void chkMandalaModeChange(TEditor &editor, bool on) {
  const bool was = editor.display().IsRadialRepeatMode;
  editor.display().IsRadialRepeatMode = on;
  // The view jumps only on a real switch to on, and only if the centre is out of sight; otherwise
  // the user's zoom and position stay.
  if (on && !was) {
    const TRectF r = visibleDrawingRect(editor.view());
    const TPointF c = editor.display().Mandala.Center;
    if (!(r.Left <= c.X && c.X <= r.Right && r.Top <= c.Y && c.Y <= r.Bottom)) centerViewOnMandala(editor);
  }
  if (!on && was) sbToolsClick(editor, TTool::Select);
  editor.ui().refreshCanvas();
}

bool isToolButtonEnabled(const TEditor &editor, TTool tool) {
  if (!editor.display().IsRadialRepeatMode) return true;
  switch (tool) {
    case TTool::Stitch:
    case TTool::Mentori:
    case TTool::CenterLine:
    case TTool::DistMarkLine:
    case TTool::Text:
    case TTool::DimensionLine: return false;
    default: return true;
  }
}

void btnSetNewMandalaCenterClick(TEditor &editor) {
  // This only arms the mode; the centre itself does not change here.
  editor.tool().FIsMandalaCenterChangeMode = true;
  editor.ui().refreshCanvas();
}

void btnMandala_CalcIntersectionsClick(TEditor &editor) {
  TDocument::Edit edit = editor.doc().beginEdit();
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FMandalaID > 0) edit.changed(s);
  // Committed before the refresh, so the canvas is drawn with the edit complete.
  edit.commit();
  editor.ui().refreshCanvas();
}

void btnMandala_ClearIntersectionsClick(TEditor &editor) {
  {
    // The inner block ends the edit before the canvas is refreshed.
    TDocument::Edit edit = editor.doc().beginEdit(true);
    for (TQN_Path *s : editor.doc().PathList())
      if (s->FMandalaID > 0) edit.dropRecords(s);
  }
  editor.ui().refreshCanvas();
}

}  // namespace quillon
