/*
 * Works on a set of shapes by repeatedly asking which of their ends meet no end of another member.
 * Such ends are first cut back to a crossing, then nearly touching pairs are moved together, and
 * last a single gap between two shapes may get a line. Each stage looks at the geometry the
 * previous one left, so their order matters. The command gathers the set by following intersection
 * records from one shape, wraps the work in one document edit and adds the new line afterwards.
 */
#include "edit/trim_to_close.h"

#include <algorithm>

#include "edit/bezier_split.h"
#include "edit/drawing_check.h"
#include "edit/trim.h"
#include "model/draw_palette.h"
#include "model/intersection.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"

namespace quillon {

namespace {

constexpr float kLeaveAtLeast = 0.2f;  // a cut closer than this to the other end is not made

// Names an end instead of storing its position: point() reads the shape each time, so an end moved
// earlier is seen where it is now. The shape is not owned.
struct TShapeEnd {
  TQN_Path *Shape;
  bool AtStart;
  TPointF point() const { return AtStart ? Shape->StartPt() : Shape->EndPt(); }
};

// The records of two shapes as points; the finder's records are freed.
std::vector<TPointF> meetingPoints(TQN_Path *a, TQN_Path *b) {
  std::vector<TPointF> points;
  for (TIntersection *r : IntersectShapes(a, b)) {
    points.push_back(r->FPoint);
    delete r;
  }
  return points;
}

bool isDangling(const std::vector<TQN_Path *> &set, const TQN_Path *shape, TPointF p) {
  // Only ends count: an end that touches the middle of another shape still dangles, and so does
  // one that meets just the other end of its own shape.
  return std::none_of(set.begin(), set.end(), [&](const TQN_Path *o) {
    return o != shape && isLineArcOrBezier(o) &&
           (calcDistance(o->StartPt(), p) <= kChainEndReach || calcDistance(o->EndPt(), p) <= kChainEndReach);
  });
}

std::vector<TShapeEnd> collectDanglingEnds(const std::vector<TQN_Path *> &set) {
  std::vector<TShapeEnd> ends;
  for (TQN_Path *s : set) {
    if (!isLineArcOrBezier(s)) continue;
    for (const bool atStart : {true, false}) {
      const TShapeEnd end{s, atStart};
      if (isDangling(set, s, end.point())) ends.push_back(end);
    }
  }
  return ends;
}

// The crossings of the shape with the others of the set, away from its own ends.
std::vector<TPointF> collectCrossingsAwayFromEnds(const std::vector<TQN_Path *> &set, TQN_Path *shape) {
  std::vector<TPointF> crossings;
  for (TQN_Path *o : set) {
    if (o == shape || !isLineArcOrBezier(o)) continue;
    // Crossings at the shape's own ends are left out, since cutting there would remove next to
    // nothing.
    for (const TPointF &p : meetingPoints(shape, o))
      if (calcDistance(p, shape->StartPt()) > kChainEndReach && calcDistance(p, shape->EndPt()) > kChainEndReach)
        crossings.push_back(p);
  }
  return crossings;
}

// Cuts one end of the shape back to B; false (the shape unchanged) when it cannot.
bool cutShapeEndAt(TEditor &editor, TQN_Path &shape, bool atStart, TPointF B) {
  if (shape.isKind(TShapeKind::Line)) {
    if (atStart)
      shape.drawLinePath(B, shape.EndPt());
    else
      shape.drawLinePath(shape.StartPt(), B);
    return true;
  }
  if (shape.isKind(TShapeKind::Bezier)) {
    // The split leaves the part before B in the shape and returns the part after it. When the
    // start is cut off, the shape is redrawn from that second part and so keeps its identity.
    std::unique_ptr<TQN_Path> rest = splitBezierAtPoint(editor, shape, B);
    if (!rest) return false;
    if (atStart) shape.drawBezierPath(rest->StartPt(), rest->BezierCp1(), rest->BezierCp2(), rest->EndPt());
    return true;
  }
  if (shape.isKind(TShapeKind::Arc)) {
    std::unique_ptr<TQN_Path> first, second;
    // With both cuts at B the arc falls into start to B and B to end. Only the wanted half is
    // copied back, and if it was too short to be made the arc stays as it was.
    trimArcBetween(editor, shape, first, second, B, B);
    const TQN_Path *kept = atStart ? second.get() : first.get();
    if (!kept) return false;
    shape.drawArcPath(kept->Center(), {kept->Width(), kept->Height()}, kept->StartPt(), kept->EndPt(), kept->SweepAngle());
    return true;
  }
  return false;
}

bool closingLineCrossesSet(const TEditor &editor, const std::vector<TQN_Path *> &set, TPointF a, TPointF b) {
  const TPenState &pen = editor.pen();
  // The probe is a local shape used only for the intersection test and never enters the document.
  TQN_Path probe(0, pen.FCurrentColor, pen.FCurrentThickness, pen.FCurrentDash, -1);
  probe.drawLinePath(a, b);
  for (TQN_Path *s : set) {
    if (!isLineArcOrBezier(s)) continue;
    // Meetings at the two ends are expected, because the line starts and stops on shapes of the
    // set.
    for (const TPointF &p : meetingPoints(&probe, s))
      if (calcDistance(p, a) > kChainEndReach && calcDistance(p, b) > kChainEndReach) return true;
  }
  return false;
}

// One pass of cutting back overhanging ends; true when it cut anything.
bool cutBackOverhangs(TEditor &editor, const std::vector<TQN_Path *> &set, std::vector<const TQN_Path *> &cutStarts,
                      std::vector<const TQN_Path *> &cutEnds) {
  bool changed = false;
  for (TQN_Path *S : set) {
    if (!isLineArcOrBezier(S)) continue;
    for (const bool atStart : {true, false}) {
      std::vector<const TQN_Path *> &cut = atStart ? cutStarts : cutEnds;
      // An end is cut at most once over all passes, so a shape cannot be shortened again and
      // again.
      if (std::find(cut.begin(), cut.end(), S) != cut.end()) continue;
      // Read afresh for each end, as cutting the start may just have redrawn the shape. A line
      // from 0 to 10 with loose ends and crossings at 1 and 8 first becomes 1 to 10, then 1 to 8.
      const TPointF P = atStart ? S->StartPt() : S->EndPt();
      if (!isDangling(set, S, P)) continue;
      const std::vector<TPointF> crossings = collectCrossingsAwayFromEnds(set, S);
      if (crossings.empty()) continue;
      TPointF B = crossings.front();
      for (const TPointF &c : crossings)
        if (calcDistance(c, P) < calcDistance(B, P)) B = c;
      if (calcDistance(B, atStart ? S->EndPt() : S->StartPt()) < kLeaveAtLeast) continue;
      if (cutShapeEndAt(editor, *S, atStart, B)) {
        // Only a cut that succeeded is noted; an end that could not be cut may be tried again in a
        // later pass.
        cut.push_back(S);
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace

std::vector<TQN_Path *> getConnectedSameLineType(const TEditor &editor, TQN_Path *S) {
  if (!isLineArcOrBezier(S)) return {};
  const TShapeList &doc = editor.doc().PathList();
  std::vector<TQN_Path *> result{S};
  // The list is also the queue: shapes found are appended and later searched for their own
  // neighbours. An index is used because push_back may move the elements.
  for (std::size_t next = 0; next < result.size(); ++next) {
    const TQN_Path *C = result[next];
    for (const TIntersection *r : editor.doc().intersections()) {
      if (!r->FPath1 || !r->FPath2 || (r->FPath1 != C && r->FPath2 != C)) continue;
      TQN_Path *O = r->FPath1 == C ? r->FPath2 : r->FPath1;
      // The line type is compared with that of the first shape, and a shape that fails is not
      // followed further, so it cannot link two parts of the group.
      if (O == C || !isLineArcOrBezier(O) || O->FPalletIndex != S->FPalletIndex || !doc.GetlayerVisible(O->FLayerID))
        continue;
      // The check for duplicates also ends the search when shapes meet in a ring.
      if (std::find(result.begin(), result.end(), O) == result.end()) result.push_back(O);
    }
  }
  return result;
}

bool trimToClose(TEditor &editor, std::vector<TQN_Path *> &set, std::vector<std::unique_ptr<TQN_Path>> &made) {
  std::vector<const TQN_Path *> cutStarts, cutEnds;
  // Cutting one shape can change which crossings and loose ends the others have, so passes repeat
  // until one cuts nothing or the limit is reached.
  for (int pass = 0; pass < kTrimToClosePasses; ++pass)
    if (!cutBackOverhangs(editor, set, cutStarts, cutEnds)) break;

  // Ends that almost meet are pulled to their midpoint; later pairs see the moved ends.
  const std::vector<TShapeEnd> loose = collectDanglingEnds(set);
  for (std::size_t i = 0; i < loose.size(); ++i) {
    for (std::size_t j = i + 1; j < loose.size(); ++j) {
      if (loose[i].Shape == loose[j].Shape) continue;
      const TPointF a = loose[i].point(), b = loose[j].point();
      const float d = calcDistance(a, b);
      // Ends within kChainEndReach already count as meeting and stay put. Ends at x = 10 and x =
      // 10.2 are 0.2 apart and both move to 10.1.
      if (!(d > kChainEndReach && d <= kChainJoinReach)) continue;
      const TPointF mid{(a.X + b.X) / 2.0f, (a.Y + b.Y) / 2.0f};
      moveShapeEnd(*loose[i].Shape, loose[i].AtStart, mid);
      moveShapeEnd(*loose[j].Shape, loose[j].AtStart, mid);
    }
  }

  // Collected again because the moves above may have closed some ends. A line is drawn only for
  // exactly two loose ends on different shapes.
  const std::vector<TShapeEnd> gap = collectDanglingEnds(set);
  if (gap.size() == 2 && gap[0].Shape != gap[1].Shape) {
    const TPointF a = gap[0].point(), b = gap[1].point();
    if (calcDistance(a, b) > kChainEndReach && !closingLineCrossesSet(editor, set, a, b)) {
      const TQN_Path &first = *gap[0].Shape;
      std::unique_ptr<TQN_Path> line = makePieceLike(editor, first);
      line->drawLinePath(a, b);
      line->FLayerID = first.FLayerID;
      line->FGroupID = first.FGroupID;
      // The set gets the plain pointer before `made` takes ownership, since the move empties
      // `line`. Being in the set, the new line counts in the final check.
      set.push_back(line.get());
      made.push_back(std::move(line));
    }
  }
  return collectDanglingEnds(set).empty();
}

bool trimToCloseCommand(TEditor &editor, TQN_Path *shape) {
  std::vector<TQN_Path *> group = getConnectedSameLineType(editor, shape);
  if (group.empty()) return false;
  TDocument::Edit edit = editor.beginEdit();
  // Each shape is announced to the edit before trimToClose reshapes it.
  for (TQN_Path *s : group) edit.changed(s);
  std::vector<std::unique_ptr<TQN_Path>> made;
  const bool closed = trimToClose(editor, group, made);
  for (std::unique_ptr<TQN_Path> &line : made) {
    // The layer is read first because the move in the next call may empty `line` before its other
    // argument is evaluated.
    const int layer = line->FLayerID;
    editor.doc().add(std::move(line), layer);
  }
  // The lines made keep no records of their own; the group's shapes meet them.
  edit.commit();
  editor.ui().refreshCanvas();
  commandFinished(editor);
  editor.ui().refreshCanvas();
  editor.ui().setStatusText(editor.tr(closed ? QStringLiteral("trimToCloseDone") : QStringLiteral("trimToCloseNotClosed")));
  return closed;
}

}  // namespace quillon
