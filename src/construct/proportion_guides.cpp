/*
 * Builds construction figures and puts them into the document. The two ratio guides pass through
 * three stages: a size is asked for, a builder returns loose temporary shapes, and addGuideObject
 * joins these into one object and frees them. The golden spiral instead takes an existing arc out
 * of the document and grows ten arcs from it, with mandala copies made by syncMandalaCopies when
 * that arc had a mandala. The boundary and the star add plain lines directly. Shapes enter the
 * document first and commandFinished comes last, so one undo step covers the whole figure.
 */
#include "construct/proportion_guides.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

#include "construct/radial_repeat.h"
#include "model/document.h"
#include "model/draw_palette.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// The radius of the next quarter arc of a golden spiral: r / golden ratio.
float nextGoldenRadius(float r) { return std::sqrt(r * r + 0.25f * r * r) - r / 2.0f; }

// A size typed into an input box, "." as the decimal separator; text that is not a number
// reads as 0.
float typedSize(const QString &text) {
  bool ok = false;
  // The C locale makes the reading independent of the user's system settings. The finite test
  // turns infinity and NaN into 0 too.
  const float v = QLocale::c().toFloat(text.trimmed(), &ok);
  return ok && std::isfinite(v) ? v : 0.0f;
}

TQN_Path *tempShape(TEditor &editor) {
  return new TQN_Path(getCurrentPaletteIndex(editor.pen()), editor.pen().FCurrentColor, editor.pen().FCurrentThickness,
                      editor.pen().FCurrentDash, -1);
}

// Asks for a guide size; 0 when cancelled or not above 0.
float askGuideSize(TEditor &editor, const char *captionKey, const char *promptKey) {
  const QString caption = QString::fromLatin1(captionKey), prompt = QString::fromLatin1(promptKey);
  const std::optional<QString> answer =
      editor.ui().inputBox(caption, editor.tr(caption), prompt, editor.tr(prompt), QStringLiteral("50"));
  if (!answer) return 0.0f;
  const float v = typedSize(*answer);
  return v > 0.0f ? v : 0.0f;
}

// Joins the temporary shapes into one path object placed under drawing-box pixel (30, 30),
// selected, on the active layer; one undo step.
void addGuideObject(TEditor &editor, std::vector<TQN_Path *> &shapes) {
  deselectAll(editor);
  std::unique_ptr<TQN_Path> object = shapesToPathObject(editor, shapes, true);
  // The temporaries go whether or not the join gave an object, and the emptied vector leaves the
  // caller without dangling pointers.
  for (TQN_Path *s : shapes) delete s;
  shapes.clear();
  if (!object) return;
  object->FShapeType = TShapeKind::Other;
  const TPointF at = virtualToReal(editor.view(), TPointF(30.0f, 30.0f));
  object->translateOutline(at.X, at.Y);
  // The outline has just moved, so the boundary is reset and computed again; the earlier one would
  // describe the old place.
  object->resetBoundary();
  object->getBoundary(true);
  object->SetSelected(true);
  editor.doc().add(std::move(object), editor.activeLayer(), TDocument::Records::Leave);
  editor.pointer().FIsShapeDragging = false;
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

}  // namespace

std::vector<TQN_Path *> goldenRatioGuideShapes(TEditor &editor, float L) {
  std::vector<TQN_Path *> shapes;
  TPointF S(0.0f, 0.0f), C(L, 0.0f);
  float r = L;
  for (int step = 0; step < 10; ++step) {
    const TPointF E = rotatePoint(S, C, 90.0f);
    TQN_Path *arc = tempShape(editor);
    arc->drawArcPath(C, {r, r}, S, E, 90.0f);
    shapes.push_back(arc);
    // S, C and E are three corners of the square, and S + E - C is the fourth: the corner opposite
    // the centre of the arc.
    const TPointF F = C + (S - C) + (E - C);
    for (auto [a, b] : {std::pair{S, C}, std::pair{E, C}, std::pair{F, S}, std::pair{F, E}}) {
      TQN_Path *line = tempShape(editor);
      line->drawLinePath(a, b);
      shapes.push_back(line);
    }
    const float next = nextGoldenRadius(r);
    // The next centre lies on the radius from E to the old centre, which keeps the two arcs
    // tangent at E. With r = 50 the next radius is 30.9, so the centre moves 19.1 towards E.
    C = E + calcUnitVector(E, C) * next;
    S = E;
    r = next;
  }
  return shapes;
}

// Lays rectangles of l / 2 by s corner to corner, starting at P with sides along u and v. For s =
// 50 the first is 35.4 by 50 and the second 25 by 35.4, half the area.
std::vector<TQN_Path *> whiteSilverRatioGuideShapes(TEditor &editor, float s) {
  std::vector<TQN_Path *> shapes;
  TPointF P(0.0f, 0.0f), u(1.0f, 0.0f), v(0.0f, 1.0f);
  for (int step = 0; step < 10; ++step) {
    const float l = std::sqrt(2.0f) * s;
    const TPointF h = u * (l / 2.0f), b = v * s, d = h + b;
    for (auto [from, to] : {std::pair{P, P + d}, std::pair{P, P + h}, std::pair{P, P + b}, std::pair{P + h, P + d},
                            std::pair{P + b, P + d}}) {
      TQN_Path *line = tempShape(editor);
      line->drawLinePath(from, to);
      shapes.push_back(line);
    }
    // Turning both directions by the same quarter keeps them at right angles, and the next
    // rectangle starts at the far end of the diagonal. Its long side is the l / 2 just used, so
    // the ratio carries on.
    u = rotateVector(u, -90.0f);
    v = rotateVector(v, -90.0f);
    P = P + d;
    s = l / 2.0f;
  }
  return shapes;
}

void actDesignHelper_GoldenRatioExecute(TEditor &editor) {
  const float L = askGuideSize(editor, "CaptionGuideSize_GLD", "QGuideSizeBody_GLD");
  if (L <= 0.0f) return;
  std::vector<TQN_Path *> shapes = goldenRatioGuideShapes(editor, L);
  addGuideObject(editor, shapes);
}

void actDesignHelper_WhiteSilverRatioExecute(TEditor &editor) {
  const float s = askGuideSize(editor, "CaptionGuideSize_WS", "QGuideSizeBody_WS");
  if (s <= 0.0f) return;
  std::vector<TQN_Path *> shapes = whiteSilverRatioGuideShapes(editor, s);
  addGuideObject(editor, shapes);
}

void drawGoldenSpiral(TEditor &editor, TQN_Path *A) {
  if (!A || !A->isKind(TShapeKind::Arc) || !editor.doc().contains(A)) return;
  // For an arc, Width and Height are radii, as drawArcPath takes them; for an ellipse they are
  // full sizes. Radii of 40 and 60 start a round spiral of radius 50.
  float r = (A->Width() + A->Height()) / 2.0f;
  const float t = A->SweepAngle() > 0.0f ? 90.0f : -90.0f;
  TPointF S = A->StartPt(), C = A->Center();
  const int oldRadialRepeat = A->FMandalaID;
  const int sections = A->FNumMandalaSections;
  const int layer = editor.activeLayer();

  // The arc leaves the document but stays alive in source, because the first copy is made from it;
  // it is destroyed after the loop.
  std::unique_ptr<TQN_Path> source = editor.doc().take(A);
  // Group 0 leaves the arcs ungrouped. One shared group is made here only when the mode is off and
  // the arc had no mandala.
  const int group = editor.display().IsRadialRepeatMode || oldRadialRepeat > 0 ? 0 : editor.doc().PathList().getNextID();
  std::vector<TQN_Path *> arcs;
  const TQN_Path *previous = source.get();
  for (int step = 0; step < 10; ++step) {
    const TPointF E = rotatePoint(S, C, t);
    std::unique_ptr<TQN_Path> arc(previous->createCopy());
    // A mandala arc gives each new arc a mandala of its own: syncMandalaCopies expects one member
    // per section, so ten arcs under one ID would be taken for copies of each other. With 6
    // sections the spiral ends as 60 arcs.
    if (arc->FMandalaID > 0) arc->FMandalaID = editor.doc().PathList().getNextID();
    arc->FGroupID = group;
    arc->drawArcPath(C, {r, r}, S, E, t);
    arc->updateId(editor.doc().PathList().getNextID());
    arc->SetSelected(false);
    TQN_Path *added = arc->FMandalaID > 0 ? editor.doc().add(std::move(arc), layer, TDocument::Records::Leave)
                                          : editor.addShape(std::move(arc), layer);
    if (added->FMandalaID > 0) syncMandalaCopies(editor, *added, false);
    arcs.push_back(added);
    previous = added;
    const float next = nextGoldenRadius(r);
    C = E + calcUnitVector(E, C) * next;
    S = E;
    r = next;
  }
  if (oldRadialRepeat > 0 && editor.display().IsRadialRepeatMode) {
    // In the radial-repeat mode each section's ten arcs form one group; with the mode off
    // the arcs stay ungrouped.
    std::vector<int> groups;
    for (int i = 0; i < sections; ++i) groups.push_back(editor.doc().PathList().getNextID());
    for (TQN_Path *arc : arcs)
      for (TQN_Path *member : getMandalaMembers(editor.doc().PathList(), arc->FMandalaID))
        if (member->FMandalaSectionID >= 0 && member->FMandalaSectionID < sections)
          editor.doc().setGroup(member, groups[std::size_t(member->FMandalaSectionID)]);
  }
  if (oldRadialRepeat > 0) deleteMandalaMembers(editor, oldRadialRepeat);
  source.reset();
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actDrawGoldenSpiralExecute(TEditor &editor) {
  drawGoldenSpiral(editor, editor.pointer().FLastRightClickMousePosItem);
}

void btnDrawOuterOffsetEdgeClick(TEditor &editor) {
  std::vector<TQN_Path *> shapes;
  if (countSelected(editor, false, false) > 0)
    shapes = getSelectedPaths(editor, false, false);
  else
    for (TQN_Path *s : editor.doc().PathList()) shapes.push_back(s);
  if (shapes.empty()) {
    editor.ui().messageBox(QStringLiteral("Require1Shape"), editor.tr(QStringLiteral("Require1Shape")));
    return;
  }
  // Starting from a real boundary, not an empty rectangle, keeps the origin out of the union.
  TRectF R = shapes.front()->getBoundary(false);
  for (TQN_Path *s : shapes) {
    const TRectF b = s->getBoundary(false);
    R = TRectF(std::min(R.Left, b.Left), std::min(R.Top, b.Top), std::max(R.Right, b.Right),
               std::max(R.Bottom, b.Bottom));
  }
  const std::optional<QString> answer =
      editor.ui().inputBox(QStringLiteral("Mergin"), editor.tr(QStringLiteral("Mergin")), QStringLiteral("MerginBody"),
                           editor.tr(QStringLiteral("MerginBody")), QStringLiteral("5"));
  if (!answer) return;
  // Unlike a guide size, 0 and negative values count here, and unreadable text gives margin 0. A
  // box from (10, 10) to (60, 40) with margin 5 becomes (5, 5) to (65, 45).
  const float m = typedSize(*answer);
  const TPointF A(R.Left - m, R.Top - m), B(R.Right + m, R.Bottom + m);
  constexpr int kBoundaryPalette = 37;
  // The index counts from 0. If the list is too short or the entry is empty, the current pen
  // supplies the style, but the lines keep palette index 37.
  const TDrawPallet *palette =
      std::size_t(kBoundaryPalette) < editor.pen().FPalletList.size() ? editor.pen().FPalletList[kBoundaryPalette].get()
                                                                      : nullptr;
  const TAlphaColor color = palette ? palette->Color() : editor.pen().FCurrentColor;
  const float thickness = palette ? palette->FThickness : editor.pen().FCurrentThickness;
  const TStrokeDash dash = palette ? palette->FDash : editor.pen().FCurrentDash;
  const TPointF corners[4] = {A, {B.X, A.Y}, B, {A.X, B.Y}};
  for (int side = 0; side < 4; ++side) {
    auto line = std::make_unique<TQN_Path>(kBoundaryPalette, color, thickness, dash,
                                           editor.doc().PathList().getNextID());
    line->drawLinePath(corners[side], corners[(side + 1) % 4]);
    editor.doc().add(std::move(line), editor.activeLayer(), TDocument::Records::Leave);
  }
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void btnDemoStarClick(TEditor &editor) {
  const double rad = 3.14159265358979323846 / 180.0;
  const float c = float(50.0 * std::cos(36.0 * rad)), s = float(50.0 * std::sin(36.0 * rad));
  const float c2 = float(50.0 * std::cos(72.0 * rad)), s2 = float(50.0 * std::sin(72.0 * rad));
  // Each point is one step of length 50 from the one before, with c = 40.45, s = 29.39, c2 = 15.45
  // and s2 = 47.55. Negative Y is up, so the tip p6 is near (40.45, -124.49). p9 comes out at
  // (15.45, -47.55), which is 50 from p0, so the outline closes by itself.
  const TPointF p0(0.0f, 0.0f), p1(c, -s), p2(2.0f * c, 0.0f), p3(2.0f * c - c2, -s2);
  const TPointF p4(p3.X + c, p3.Y - s), p5(p4.X - 50.0f, p4.Y), p6(p5.X - c2, p5.Y - s2), p7(p6.X - c2, p5.Y);
  const TPointF p8(p7.X - 50.0f, p7.Y), p9(p8.X + c, p8.Y + s);
  const std::pair<TPointF, TPointF> lines[10] = {{p0, p1}, {p2, p1}, {p2, p3}, {p4, p3}, {p4, p5},
                                                 {p6, p5}, {p6, p7}, {p8, p7}, {p8, p9}, {p0, p9}};
  for (const auto &[a, b] : lines) {
    std::unique_ptr<TQN_Path> line(newShapeWithCurrentPen(editor));
    line->drawLinePath(a, b);
    editor.addShape(std::move(line), editor.activeLayer());
  }
  actResetViewExecute(editor);
  commandFinished(editor);
}

}  // namespace quillon
