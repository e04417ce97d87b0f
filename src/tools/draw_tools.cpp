/*
 * Turns clicks, typed panel values and text box input into lines, rectangles, Beziers, arcs and
 * texts on the active layer. Each shape commit appends its point to the shared Clicked_Points and
 * returns null until enough points are there; a finished shape then goes into the document and the
 * list is emptied for the next one. Typed lengths, angles and sizes replace the pointer's values
 * before the geometry is built. Text takes another path: beginTextEntry or editTextShape fills
 * FEditingText and the panel, each keystroke rebuilds the shape from the panel, and a change is
 * then either committed or cancelled. A new text stays outside the document until it first has an
 * outline.
 */
#include "tools/draw_tools.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/draw_palette.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/font_list.h"
#include "shell/new_shapes.h"
#include "shell/selection.h"
#include "tools/status_info.h"
#include "shell/undo.h"
#include "tools/dragging.h"
#include "tools/snapping.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

// Two coordinates count as equal within a relative tolerance of 1e-4, and at least 1e-4 mm.
bool sameLength(float a, float b) {
  // The relative part takes over above 1 mm. 200 and 200.01 count as equal, since the tolerance
  // there is about 0.02; near zero the fixed 0.0001 applies, so that two tiny values can still
  // match.
  const double tol = std::max(1e-4 * std::max(std::fabs(double(a)), std::fabs(double(b))), 1e-4);
  return std::fabs(double(a) - double(b)) <= tol;
}

// Adds a committed line or curve on the active layer with its intersection records,
// unless radial-repeat mode is on and set to skip them.
void addCommitted(TEditor &editor, TQN_Path *shape) {
  // Ownership passes to the document here, while callers go on using their raw pointer to show the
  // shape's info and to return it.
  std::unique_ptr<TQN_Path> owned(shape);
  if (editor.display().IsRadialRepeatMode && editor.display().Mandala.SkipIntersections)
    editor.doc().add(std::move(owned), editor.activeLayer(), TDocument::Records::Leave);
  else
    editor.addShape(std::move(owned), editor.activeLayer());
}

// A new shape of the document: selection, list with its intersection records, and shape
// info.
void addToDocument(TEditor &editor, TQN_Path *shape, bool select) {
  shape->SetSelected(select);
  addCommitted(editor, shape);
  showShapeInfo(editor, *shape);
}

bool isLineShape(const TQN_Path *shape) { return shape != nullptr && shape->isKind(TShapeKind::Line); }

// The edge direction leaving `start` of one edge record, for the pointer direction `toward`.
TPointF edgeDirectionOf(const TEdgeDraggingInfo &rec, TPointF start, TPointF toward) {
  // A record without an intersection is the end of one shape. The direction runs from the recorded
  // end to the opposite one, so it points along the shape and away from the joint.
  if (rec.FIntersection == nullptr) {
    const TQN_Path &s = *rec.QNPath;
    return rec.DraggingStartPt ? calcUnitVector(s.StartPt(), s.EndPt()) : calcUnitVector(s.EndPt(), s.StartPt());
  }
  // At an intersection up to two lines meet, which gives up to four directions. The one with the
  // largest cosine, so the smallest angle to the pointer, wins; -2 lies below every cosine, so the
  // first candidate is taken. With no line among the two paths the result would be a default
  // point, which relativeLineDirection prevents by dropping such records first.
  TPointF best;
  float bestCos = -2.0f;
  for (const TQN_Path *line : {rec.FIntersection->FPath1, rec.FIntersection->FPath2}) {
    if (!isLineShape(line)) continue;
    for (TPointF end : {line->StartPt(), line->EndPt()}) {
      const TPointF e = calcUnitVector(start, end);
      const float c = calcCosBetween(e, toward);
      if (c > bestCos) {
        bestCos = c;
        best = e;
      }
    }
  }
  return best;
}

}  // namespace

// ---- Line and rectangle ----

TQN_Path *commitLineOrRectTool(TEditor &editor, TPointF point, bool isRect, TShiftState shift, bool noConstraints,
                               bool takeSnapshot, bool select, bool refresh) {
  // A reference to the tool's own click list, so the point pushed here is still there at the next
  // call. The first click returns null and the second builds the shape.
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  points.push_back(point);
  TQN_Path *last = nullptr;

  if (points.size() == 2) {
    const TPointF first = points[0];
    TPointF end = points[1];
    if (isRect)
      end = applyRectSizeInput(editor, end);
    else if (!noConstraints && (hasShift(shift) || editor.panel().rbLineHorizontal))
      end = constrainWithShift(editor, first, end);

    auto addLine = [&](TPointF a, TPointF b) {
      TQN_Path *line = newShapeWithCurrentPen(editor);
      line->drawLinePath(a, b);
      addToDocument(editor, line, select);
      last = line;
    };
    // A rectangle becomes four separate lines, drawn round from the first corner. When its width
    // or height is within the tolerance, the four would collapse onto each other, so one line is
    // added instead.
    if (isRect && !sameLength(end.X, first.X) && !sameLength(end.Y, first.Y)) {
      const TPointF c2(end.X, first.Y), c4(first.X, end.Y);
      addLine(first, c2);
      addLine(c2, end);
      addLine(end, c4);
      addLine(c4, first);
    } else {
      // The pointer gives the direction here, but the end may move: a typed length or relative
      // angle replaces the clicked distance or direction.
      if (!noConstraints) end = applyLineToolInput(editor, first, end).End;
      addLine(first, end);
    }
    // Called once after the last line, so the four sides of a rectangle are finished as one
    // command.
    if (takeSnapshot) commandFinishedAddingShapes(editor);
    points.clear();
    // Snap points gathered for this line depend on its first point, so they must not carry over to
    // the next one.
    editor.snap().FSnapPoints.clear();
  } else if (!isRect) {
    addCircleTangentSnapPoints(editor, point);
  }

  if (refresh && last) editor.ui().refreshCanvas();
  return last;
}

// For the line tool the larger difference decides the axis: from (0, 0) to (30, 12) gives (30, 0),
// and a tie gives a horizontal line. For other tools the larger difference is used on both axes,
// with the pointer's side kept: (30, -12) gives (30, -30). A coordinate equal to the first point's
// counts as the negative side.
TPointF constrainWithShift(const TEditor &editor, TPointF first, TPointF current) {
  const float dx = std::fabs(first.X - current.X);
  const float dy = std::fabs(first.Y - current.Y);
  if (editor.tool().FTool == TTool::Line) return dy > dx ? TPointF(first.X, current.Y) : TPointF(current.X, first.Y);
  const float sx = current.X > first.X ? 1.0f : -1.0f;
  const float sy = current.Y > first.Y ? 1.0f : -1.0f;
  const float d = std::max(dx, dy);
  return {first.X + d * sx, first.Y + d * sy};
}

// Combines the panel's angle and length with the pointer. A typed angle of 0 counts as no relative
// angle.
TLineToolInput applyLineToolInput(const TEditor &editor, TPointF start, TPointF pointer) {
  const TPanelValues &panel = editor.panel();
  TLineToolInput in;
  in.Angle = panel.nbLineAngle;
  in.Relative = panel.rbLineRelativeAngle && in.Angle != 0.0f;
  // Angle and Relative go in as requested and come back as applied: the angle with its chosen
  // sign, or 0 and false when no line meets the start. Read them after this call.
  in.Direction = relativeLineDirection(editor, start, pointer, in.Angle, in.Relative, in.EdgeDirection);
  const float length = panel.chkLineLength ? panel.nbLineLength1 : calcDistance(start, pointer);
  in.End = start + in.Direction * length;
  return in;
}

// Finds the direction that makes the typed angle with a line ending or crossing at `start`. Each
// such edge offers two candidates, turned by plus and minus the angle, and the one nearest to the
// pointer wins. `angle` and `applies` are rewritten with the outcome; `edgeDirection` is set when
// an edge was used and is otherwise left alone.
TPointF relativeLineDirection(const TEditor &editor, TPointF start, TPointF pointer, float &angle, bool &applies,
                              TPointF &edgeDirection) {
  const TPointF toward = calcUnitVector(start, pointer);
  TEdgeDraggingList records;
  if (applies) {
    records = collectEdgeDragInfos(editor, start);
    // An intersection stays when at least one of its paths is a line; a single end stays when its
    // shape is a line. Other shapes have no fixed direction to measure the angle from.
    std::erase_if(records, [](const auto &rec) {
      if (rec->FIntersection)
        return !isLineShape(rec->FIntersection->FPath1) && !isLineShape(rec->FIntersection->FPath2);
      return !isLineShape(rec->QNPath);
    });
  }
  if (!applies || records.empty()) {
    angle = 0.0f;
    applies = false;
    return toward;
  }

  const float a = angle;
  float bestDistance = 0.0f;
  bool found = false;
  TPointF bestDirection;
  for (const auto &rec : records) {
    const TPointF e = edgeDirectionOf(*rec, start, toward);
    const TPointF plus = rotateVector(e, a), minus = rotateVector(e, -a);
    // Both candidates lie one unit from `start`, so the nearer to the pointer is also the one at
    // the smaller angle to it. With an edge along (1, 0) and 30 degrees, the pointer's side of the
    // edge decides between +30 and -30; a tie takes plus.
    const float dPlus = calcDistance(start + plus, pointer), dMinus = calcDistance(start + minus, pointer);
    const bool takeMinus = dMinus < dPlus;
    const float d = takeMinus ? dMinus : dPlus;
    if (!found || d < bestDistance) {
      found = true;
      bestDistance = d;
      bestDirection = takeMinus ? minus : plus;
      edgeDirection = e;
      angle = takeMinus ? -a : a;
    }
  }
  return bestDirection;
}

// A typed size is added to the first corner as it stands, so a positive width always goes toward
// larger X, whichever side the pointer is on. The first corner is read from the click list, which
// must not be cleared before this call.
TPointF applyRectSizeInput(const TEditor &editor, TPointF corner) {
  const TPanelValues &panel = editor.panel();
  if (editor.tool().Clicked_Points.empty()) return corner;
  const TPointF first = editor.tool().Clicked_Points.front();
  if (panel.chkRectWidth) corner.X = first.X + panel.nbRectWidth1;
  if (panel.chkRectHeight) corner.Y = first.Y + panel.nbRectHeight1;
  return corner;
}

// The typed values are full axis lengths, so half of each is added to the centre. Centre (10, 10)
// with an X length of 40 and no Y length gives the corner (30, 30), a circle. A Y length has no
// effect unless the X length is checked too.
TPointF applyEllipseSizeInput(const TEditor &editor, TPointF centre, TPointF corner) {
  const TPanelValues &panel = editor.panel();
  if (!panel.chkEllipseXlen) return corner;
  const float x = panel.nbEllipseXlen1;
  const float y = panel.chkEllipseYlen ? panel.nbEllipseYlen1 : x;
  return {centre.X + x / 2.0f, centre.Y + y / 2.0f};
}

// ---- Bezier ----

TQN_Path *commitBezierTool(TEditor &editor, TPointF point, bool takeSnapshot, bool select, bool refresh) {
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  points.push_back(point);
  // The four clicks go to drawBezierPath in the order they were made; until the fourth, the list
  // just grows.
  if (points.size() != 4) return nullptr;
  TQN_Path *curve = newShapeWithCurrentPen(editor);
  curve->drawBezierPath(points[0], points[1], points[2], points[3]);
  curve->SetSelected(select);
  addCommitted(editor, curve);
  showShapeInfo(editor, *curve);
  points.clear();
  if (takeSnapshot) commandFinishedAddingShapes(editor);
  if (refresh) editor.ui().refreshCanvas();
  return curve;
}

// ---- Arc ----

float arcToolRadius(const TEditor &editor, bool radiusMode, float chord) {
  // The ratio is a percentage of half the chord to the radius. A chord of 40 at 100 gives radius
  // 20, a half circle; at 50 it gives 40, a flatter arc.
  if (radiusMode) return editor.panel().nbRforArc1;
  return (chord / 2.0f) / (editor.panel().nbArc_HalfMoonRatio / 100.0f);
}

// Half the chord, the radius and the distance from the chord's middle to the centre form a right
// triangle. For (0, 0), (6, 0) and radius 5, the half chord is 3 and the distance 4, so the
// centres are (3, 4) and (3, -4). When the radius is shorter than half the chord it returns false
// and leaves both outputs untouched.
bool arcCentresForChord(TPointF a, TPointF b, float radius, TPointF &centre1, TPointF &centre2) {
  const TPointF m = (a + b) * 0.5f;
  const float h = calcDistance(a, m);
  const float d2 = radius * radius - h * h;
  float d = 0.0f;
  if (d2 > 0.0f)
    d = std::sqrt(d2);
  else if (d2 == 0.0f)
    d = 0.0009f;
  else
    return false;
  const TPointF n = rotateVector(calcUnitVector(a, b), 90.0f);
  centre1 = m + n * d;
  centre2 = m - n * d;
  return true;
}

// The centre is where the perpendicular bisectors of p1-p3 and p2-p3 cross. Points on one straight
// line have parallel bisectors, so there is no centre. The status text is written on each success,
// previews included.
bool threePointArcCentre(const TEditor &editor, TPointF p1, TPointF &p2, TPointF &p3, TPointF &centre) {
  const float a = calcDistance(p1, p2), b = calcDistance(p2, p3), c = calcDistance(p1, p3);
  // Swaps the caller's own variables when p1-p2 is not the longest distance. The arc's end may
  // therefore be the third click, and callers must use the values as they come back.
  if (c > a || b > a) std::swap(p2, p3);
  constexpr float kReach = 10000.0f;
  const TPointF m13 = (p1 + p3) * 0.5f, n13 = rotateVector(calcUnitVector(p1, p3), 90.0f);
  const TPointF m23 = (p2 + p3) * 0.5f, n23 = rotateVector(calcUnitVector(p2, p3), 90.0f);
  if (!calcLineCrossPoint(m13 - n13 * kReach, m13 + n13 * kReach, m23 - n23 * kReach, m23 + n23 * kReach, centre))
    return false;
  editor.ui().setStatusText(QStringLiteral("Angle=") + QString::number(calcRotationSense(p1, p3, centre)));
  return true;
}

bool threePointArc(const TEditor &editor, TPointF start, TPointF &end, TPointF &third, TThreePointArc &arc) {
  TPointF centre;
  if (!threePointArcCentre(editor, start, end, third, centre)) return false;
  const float r = calcDistance(start, centre);
  if (isSamePoint(centre, (start + end) * 0.5f, 0.0f)) {
    // A half circle: the third point moves just inside the circle and the centre is found
    // again, so that the arc is no longer an exact half turn.
    third = centre + calcUnitVector(centre, third) * (r * 0.9999f);
    if (!threePointArcCentre(editor, start, end, third, centre)) return false;
  }
  // The two angles to the third point tell which way round the arc goes. With the start at 0, the
  // end at 130 and the third point at 60 degrees, 60 + 70 = 130 leaves the flag off; with the
  // third at 250, 110 + 120 = 230 sets it.
  const TPointF toThird = calcUnitVector(centre, third);
  const float a1 = calcAngleBetween(calcUnitVector(centre, start), toThird);
  const float a2 = calcAngleBetween(calcUnitVector(centre, end), toThird);
  arc.Centre = centre;
  arc.Radius = r;
  arc.Sweep = calcAngleAtVertex(centre, start, end, a1 + a2 > 180.0f, 0);
  return true;
}

TQN_Path *commitArcTool(TEditor &editor, TPointF point, bool select, bool previewOnly, bool radiusMode,
                        bool halfMoonMode, bool threePointMode) {
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  points.push_back(point);
  if (points.size() < 2) return nullptr;
  const TPointF start = points[0];
  TPointF end = points[1];
  TQN_Path *arc = nullptr;

  // In these two modes the first two clicks give the chord and the third picks the side. With two
  // points the geometry is checked already, but no arc is made.
  if (radiusMode || halfMoonMode) {
    const float chord = calcDistance(start, end);
    const float r = arcToolRadius(editor, radiusMode, chord);
    const TPointF u = calcUnitVector(start, end);
    TPointF c1, c2;
    // A zero ratio gives no finite radius: no circle passes through the points.
    bool found = std::isfinite(r);
    if (found) {
      // A chord longer than the diameter cannot fit the circle, so the end is pulled back along
      // it: radius 10 and a chord of 30 put the end 20 from the start. Should rounding still leave
      // it too long, the end moves to 19.998 and is stored as the second click.
      if (chord > 2.0f * r) end = start + u * (2.0f * r);
      found = arcCentresForChord(start, end, r, c1, c2);
      if (!found) {
        end = start + u * (2.0f * r * 0.9999f);
        points[1] = end;
        found = arcCentresForChord(start, end, r, c1, c2);
      }
    }
    if (!found) {
      // Removes the point this call added, so the earlier clicks remain and the user can try that
      // click again.
      points.erase(points.begin() + (points.size() >= 3 ? 2 : 1));
      return nullptr;
    }
    if (points.size() >= 3) {
      const TPointF third = points[2];
      // The centre farther from the third click is taken, because the shorter arc bulges away from
      // its centre. With centres (3, 4) and (3, -4) and a click at (3, 1), the distances are 3 and
      // 5, so (3, -4) is used and the arc passes through the click.
      const TPointF centre = calcDistance(c2, third) > calcDistance(c1, third) ? c2 : c1;
      const float sw1 = calcAngleAtVertex(c1, start, end, false, 0);
      const float sw2 = calcAngleAtVertex(c2, start, end, false, 0);
      float sweep = sw1;
      if (sw1 != sw2) {
        sweep = calcAngleAtVertex(centre, start, end, false, 0);
      } else {
        // A half circle: the sweep turns toward the side of the third click.
        const TPointF qMinus = rotatePoint(start, c1, -90.0f), qPlus = rotatePoint(start, c1, 90.0f);
        if (!(calcDistance(qMinus, third) > calcDistance(qPlus, third))) sweep = -sweep;
      }
      arc = newShapeWithCurrentPen(editor);
      arc->drawArcPath(centre, {r, r}, start, end, sweep);
    }
  } else if (threePointMode && points.size() >= 3) {
    TPointF third = points[2];
    TThreePointArc geometry;
    if (!threePointArc(editor, start, end, third, geometry)) {
      // No circle passes through these points; the first two clicks stay and a new third can be
      // given.
      points.erase(points.begin() + 2);
      return nullptr;
    }
    arc = newShapeWithCurrentPen(editor);
    arc->drawArcPath(geometry.Centre, {geometry.Radius, geometry.Radius}, start, end, geometry.Sweep);
  }

  // A preview arc is not in the document, so the caller must take ownership of it. The point
  // pushed at the top also stays in Clicked_Points, for the caller to take out.
  if (previewOnly || arc == nullptr) return arc;
  arc->SetSelected(select);
  editor.addShape(std::unique_ptr<TQN_Path>(arc), editor.activeLayer());
  showShapeInfo(editor, *arc);
  commandFinishedAddingShapes(editor);
  points.clear();
  editor.ui().refreshCanvas();
  return arc;
}

// ---- Text ----

void beginTextEntry(TEditor &editor) {
  // The sticky snap point wins over the plain mouse position. The anchor is read before the
  // previous text is finished.
  const TPointF anchor = editor.snap().FStickyExists ? editor.snap().FStickyPoint
                                                     : virtualToReal(editor, editor.pointer().FLastMousePos, true);
  // A new text with nothing typed yet is dropped; a text of the document stays.
  finishTextEditing(editor);
  editor.tool().FEditingText.reset();
  TPanelValues &panel = editor.panel();
  panel.edText.clear();
  panel.nbTextTracking = 1.0f;
  panel.nbTextRadius1 = 0.0f;
  panel.chkTextCCW = false;
  panel.TextEditingEnabled = true;
  editor.ui().refreshCanvas();

  // The shape is held by FEditingText, not by the document, until typing gives it an outline.
  std::unique_ptr<TQN_Path> text(newShapeWithCurrentPen(editor));
  text->setStartPt(anchor);
  text->FTextFill = panel.chkTextFill;
  editor.tool().FEditingText.beginNew(std::move(text));
  // The emptied box takes the keys, whatever it showed and wherever the focus was.
  editor.ui().showTextBox(TTextBoxShow::Type);
}

void editTextShape(TEditor &editor, TQN_Path &shape) {
  TTextEntry &entry = editor.tool().FEditingText;
  // The text is already open: the panel is not loaded again, so what has been typed stays in the
  // box.
  if (entry == &shape) {
    editor.ui().showTextBox(TTextBoxShow::Edit);
    return;
  }
  entry.reset();
  TPanelValues &panel = editor.panel();
  panel.edText = shape.FText;
  // A font missing from the list leaves the selected index as it was, so the next rebuild uses
  // that font instead of the shape's own.
  if (const qsizetype listed = indexOfFontFamily(panel.FontNames, shape.FFontFamily); listed >= 0)
    panel.SelectedFontIndex = int(listed);
  panel.TextFontSize = shape.FFontSize;
  panel.nbTextRotation = shape.Rotation();
  panel.nbTextTracking = shape.FTextStretch;
  panel.chkTextFill = shape.FTextFill;
  // The shape stores the direction as the radius's sign, while the panel splits it into a check
  // box and a positive number. -25 shows as checked and 25, and getSignedTextRadius joins them
  // again.
  panel.chkTextCCW = shape.FTextRadius < 0.0f;
  panel.nbTextRadius1 = std::fabs(shape.FTextRadius);
  panel.TextEditingEnabled = true;
  entry.edit(&shape);
  editor.ui().showTextBox(TTextBoxShow::Edit);
}

namespace {

// Rebuilds the text being edited from the box's trimmed text, which must not be blank.
void rebuildEditedText(TEditor &editor, TQN_Path &shape, const QString &text) {
  const TPanelValues &panel = editor.panel();
  // The index is checked against the list before it is used, since it may point at no entry.
  const bool listed = panel.SelectedFontIndex >= 0 && panel.SelectedFontIndex < panel.FontNames.size();
  const QString family = listed ? panel.FontNames[panel.SelectedFontIndex] : QString();
  const float radius = getSignedTextRadius(editor);
  // The text being typed may be one of the document's (a text opened for editing).
  editor.doc().modifyIfHeld(&shape, [&](TQN_Path &typed) {
    // The text is laid out again from its own start point, so a change of font, size or wording
    // does not move its anchor.
    typed.drawTextPath(text, typed.StartPt(), panel.TextFontSize, panel.nbTextRotation, family, radius,
                       panel.nbTextTracking);
  });
}

}  // namespace

void edTextTyping(TEditor &editor) {
  TQN_Path *shape = editor.tool().FEditingText.get();
  if (shape == nullptr) return;
  const QString s = editor.panel().edText.trimmed();
  // A blank box leaves the last drawn text in place while typing; edTextChange is what removes it.
  if (s.isEmpty()) return;
  // Must be read before the rebuild replaces FText. A new shape is not yet of kind Text and gives
  // an empty string, by which cancelTextTyping later knows it as new.
  const QString before = shape->isKind(TShapeKind::Text) ? shape->FText : QString();
  rebuildEditedText(editor, *shape, s);
  if (shape->Data().IsEmpty()) return;
  if (editor.tool().FEditingText.isOutsideDocument()) {
    // Ownership moves to the document at the first keystroke with an outline; `shape` is still
    // used below.
    editor.doc().add(editor.tool().FEditingText.release(), editor.activeLayer());
    shape->SetSelected(true);
  }
  // Counted here and in the entry, so that a cancel can take back exactly the typing's share.
  ++editor.FUndoStore.FRequireSnapshotText;
  editor.tool().FEditingText.countKeystroke(before);
  editor.ui().refreshCanvas();
}

void cancelTextTyping(TEditor &editor) {
  TTextEntry &entry = editor.tool().FEditingText;
  if (entry.isTyped()) {
    // The keystrokes' waiting changes go with them; others (a new font size) still wait.
    int &waiting = editor.FUndoStore.FRequireSnapshotText;
    // With 5 changes waiting and 3 typed, 2 remain. The floor of 0 covers a count that has already
    // been reset.
    waiting = std::max(0, waiting - entry.typedSteps());
    const QString before = entry.textBeforeTyping();
    entry.endTyping();
    if (before.isEmpty()) {
      // A new text: none of it was entered, so it leaves the drawing again.
      resetTextEditor(editor, true);
      editor.ui().refreshCanvas();
      return;
    }
    rebuildEditedText(editor, *entry.get(), before);
    editor.ui().refreshCanvas();
  }
  // Also reached when nothing was typed, so the box shows the shape's text again in either case.
  if (const TQN_Path *text = entry.get(); text && text->isKind(TShapeKind::Text)) editor.panel().edText = text->FText;
}

void btnCancelTextEditingClick(TEditor &editor) {
  // The typing is undone first; finishing first would end the edit with the typed text still in
  // place.
  cancelTextTyping(editor);
  finishTextEditing(editor);
  editor.ui().refreshCanvas();
}

void edTextChange(TEditor &editor) {
  TQN_Path *shape = editor.tool().FEditingText.get();
  if (shape == nullptr) return;
  const QString s = editor.panel().edText.trimmed();
  if (!s.isEmpty()) rebuildEditedText(editor, *shape, s);
  const bool inDocument = !editor.tool().FEditingText.isOutsideDocument();
  // An empty result takes a text of the document out again as one command. A new text that was
  // never added has nothing to remove, so no command is finished. `shape` must not be used after
  // resetTextEditor.
  if (s.isEmpty() || shape->Data().IsEmpty()) {
    if (inDocument) {
      resetTextEditor(editor, true);
      commandFinished(editor);
    }
  } else if (!inDocument) {
    editor.doc().add(editor.tool().FEditingText.release(), editor.activeLayer());
    commandFinished(editor);
    shape->SetSelected(true);
  } else {
    commandFinished(editor);
  }
  editor.ui().refreshCanvas();
}

float getSignedTextRadius(const TEditor &editor) {
  const float r = editor.panel().nbTextRadius1;
  return editor.panel().chkTextCCW ? -r : r;
}

}  // namespace quillon
