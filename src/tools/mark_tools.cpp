/*
 * Turns the clicks of the dot, ellipse, centre line, dimension and distance marking tools into
 * shapes of the document. The tools that need several clicks keep their points in the shared
 * Clicked_Points of the tool state, so the meaning of a click depends on how many points are
 * already waiting there. Once a shape is complete the list is emptied, and only continuous
 * distance marking puts a new start back. Distance marking finds its spot by crossing a circle
 * with the paths at the start point, then places a perpendicular mark there. Its preview shares
 * that search but draws on the canvas and leaves the document alone.
 */
#include "tools/mark_tools.h"

#include <QPainter>

#include <algorithm>
#include <optional>
#include <cmath>
#include <memory>
#include <numbers>

#include "edit/shape_geometry.h"
#include "model/intersection.h"
#include "model/intersection_upkeep.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/number_text.h"
#include "model/draw_palette.h"
#include "render/shape_painters.h"
#include "render/tool_previews.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/new_shapes.h"
#include "tools/status_info.h"
#include "shell/undo.h"
#include "tools/dragging.h"
#include "tools/draw_tools.h"
#include "tools/hit_test.h"
#include "tools/snapping.h"
#include "tools/tool_change.h"
#include "shell/view_transform.h"

namespace quillon {

namespace {

constexpr TAlphaColor kStartMarkColor = 0xFFFF0000;
constexpr float kStraightenLimitDegrees = 0.1f;
// With a repository part chosen, the line placed under the stamped part has this fixed length
// instead of the mark length from the panel.
constexpr float kTemplateMarkLength = 0.1f;
constexpr float kTemplateFlatness = 0.3f;

// Looks the pointer up in the document's list by identity, so a remembered shape can be checked
// before anything reads its fields. Null counts as not in the document.
bool inDocument(const TEditor &editor, const TQN_Path *shape) {
  return shape && editor.doc().PathList().IndexOf(shape) >= 0;
}

// The shapes a mark is put across.
bool isMarkableKind(const TQN_Path &shape) {
  // Any other kind neither counts as an anchor for a measurement nor gets a start mark in
  // commitDistanceMarkingTool.
  return shape.isKind(TShapeKind::Line) || shape.isKind(TShapeKind::Bezier) || shape.isKind(TShapeKind::Ellipse) ||
         shape.isKind(TShapeKind::Arc);
}

// The document takes ownership here. Callers go on using the raw pointer afterwards, so it must
// not be deleted or added a second time.
void addToDocument(TEditor &editor, TQN_Path *shape) {
  editor.doc().add(std::unique_ptr<TQN_Path>(shape), editor.activeLayer());
}

// Takes ownership like addToDocument, but goes through the editor's addShape instead of adding to
// the document directly. Lines, marks and ellipses come this way, dots and stamped parts the
// other.
void addWithIntersections(TEditor &editor, TQN_Path *shape) {
  editor.addShape(std::unique_ptr<TQN_Path>(shape), editor.activeLayer());
}

// Drops null and duplicates and keeps the order of first arrival. The search is linear, which
// suits the short lists of neighbouring paths built here.
void pushOnce(std::vector<TQN_Path *> &list, TQN_Path *shape) {
  if (shape && std::find(list.begin(), list.end(), shape) == list.end()) list.push_back(shape);
}

// The rotation a stamp or a previewed part gets for a direction, in radians.
double stampRotation(TPointF direction) {
  // The angle comes back in degrees; a quarter turn is added before the conversion, so an angle of
  // 0 gives 90 degrees, about 1.571 radians.
  float angle = 0.0f;
  unitDirectionAndAngle({0.0f, 0.0f}, direction, angle);
  return (double(angle) + 90.0) * std::numbers::pi / 180.0;
}

// A shape whose outline is at `point` and turned to `direction` once its bounding box is
// centred on the origin.
TMatrix placeCentredOn(TPointF boxCentre, TPointF point, TPointF direction) {
  // The factors apply from left to right: move the box centre to the origin, turn, then move to
  // the point. Turning before the first move would swing the shape around the origin and land it
  // beside the point.
  return TMatrix::translation(-boxCentre.X, -boxCentre.Y) * TMatrix::rotation(stampRotation(direction)) *
         TMatrix::translation(point.X, point.Y);
}

// The shapes the circle of a measurement may cross: the shapes of the edge records at the
// first point, each followed by the shapes sharing an intersection with it.
std::vector<TQN_Path *> measurementCandidates(const TEditor &editor, const TEdgeDraggingList &records) {
  std::vector<TQN_Path *> candidates;
  // Adds a path and its direct neighbours, crossings included. The neighbours' own neighbours are
  // not followed, so a path two joints away from the start point is not a candidate.
  auto take = [&](TQN_Path *shape) {
    if (!shape) return;
    pushOnce(candidates, shape);
    collectTouchingPaths(editor, shape, candidates, true);
  };
  for (const auto &rec : records) {
    // A record names either a path or an intersection. For an intersection both of its paths
    // count, since the measurement may run along either one.
    if (rec->QNPath) {
      take(rec->QNPath);
    } else if (rec->FIntersection) {
      take(rec->FIntersection->FPath1);
      take(rec->FIntersection->FPath2);
    }
  }
  return candidates;
}

}  // namespace

// ---- Dot ----

void commitDotTool(TEditor &editor, TPointF point, bool select) {
  TQN_Path *shape = nullptr;
  // stampTemplateAt adds the part and finishes the command itself, so only the plain dot in the
  // other branch needs both calls here.
  if (const TQN_Path *part = editor.tool().FRepositoryTemplate) {
    shape = stampTemplateAt(editor, *part, point, {1.0f, 0.0f});
  } else {
    shape = newShapeWithCurrentPen(editor);
    shape->drawDotPath(point, editor.display().FStrokeDefs.DotRadius);
    addToDocument(editor, shape);
    commandFinished(editor);
  }
  shape->SetSelected(select);
  showShapeInfo(editor, *shape);
  editor.ui().refreshCanvas();
}

// ---- Ellipse ----

std::vector<TQN_Path *> commitEllipseTool(TEditor &editor, TPointF point, TShiftState shift, bool select,
                                          bool refresh, bool noAdd) {
  std::vector<TQN_Path *> created;
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  points.push_back(point);
  // The first click is the centre and the second a corner of the box around one quarter. Until the
  // second arrives the result is empty.
  if (points.size() == 2) {
    const TPointF centre = points[0];
    const TPointF corner = applyEllipseSizeInput(editor, centre, points[1]);
    float rx = std::fabs(centre.X - corner.X), ry = std::fabs(centre.Y - corner.Y);
    // Shift takes the larger radius for both: centre (10, 10) and corner (14, 13) give radii 4 and
    // 3, which become 4 and 4, a circle 8 wide.
    if (hasShift(shift)) rx = ry = std::max(rx, ry);

    // Radii that differ by no more than 0.01 make one ellipse shape from the horizontal radius,
    // passed as full width and height. Anything further apart is built from Bezier pieces, so the
    // caller may get several shapes.
    if (std::fabs(rx - ry) <= 0.01f) {
      TQN_Path *circle = newShapeWithCurrentPen(editor);
      circle->drawEllipsePath(centre, 2.0f * rx, 2.0f * rx);
      circle->SetSelected(select);
      created.push_back(circle);
      // With noAdd the shapes never reach the document, and the caller becomes the owner of the
      // raw pointers returned.
      if (!noAdd) {
        addWithIntersections(editor, circle);
        showShapeInfo(editor, *circle);
      }
    } else {
      created = ellipticalArcToBeziers(editor, centre, centre + TPointF(0.0f, ry), centre + TPointF(rx, 0.0f), 0.0f,
                                       float(2.0 * std::numbers::pi));
      if (!noAdd) {
        for (TQN_Path *quarter : created) {
          quarter->SetSelected(select);
          addWithIntersections(editor, quarter);
          showShapeInfo(editor, *quarter);
        }
      }
    }
    points.clear();
  }
  if (refresh) editor.ui().refreshCanvas();
  return created;
}

// ---- Centre line ----

bool commitCenterLineTool(TEditor &editor, TPointF point, TShiftState, bool select) {
  // A click counts only on a shape edge record or exactly on a snap candidate. Otherwise the
  // method returns false and leaves the points collected so far as they are.
  bool anchored = !collectEdgeDragInfos(editor, point).empty();
  if (!anchored) {
    bool single = false;
    for (const TPointF c : snapCandidatesNear(editor, point, single))
      anchored = anchored || isSamePoint(c, point, 0.0f);
  }
  if (!anchored) return false;

  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  points.push_back(point);
  if (points.size() >= 2) {
    const TPanelValues &panel = editor.panel();
    // Both points are copied before the clear, because points refers to the tool state's own list.
    const TPointF p = points[0], q = points[1];
    points.clear();
    // The number of divisions is rounded half to even, so 2.5 gives 2 and 3.5 gives 4.
    addDividingTicks(editor, p, q, panel.nbCenterLineLength1, int(roundHalfEven(panel.nbNumDividingCenter)),
                     panel.chkDrawEdges, select);
    editor.ui().refreshCanvas();
  }
  return true;
}

void addDividingTicks(TEditor &editor, TPointF p, TPointF q, float tickLength, int divisions, bool withEnds,
                      bool select) {
  // Keeps the division below from dividing by zero; zero or negative input counts as one division.
  divisions = std::max(divisions, 1);
  const TPointF step = (q - p) * (1.0f / float(divisions));
  const TPointF perp = rotateVector(calcUnitVector(p, q), 90.0f);
  // All ticks are one undo step: the group takes one snapshot (and one drawing check)
  // after the last tick instead of one per tick.
  TUndoGroup group(editor);
  // Runs one past the number of divisions because both ends are positions too. From (0, 0) to (30,
  // 0) with 3 divisions the step is 10 and the ticks stand at 0, 10, 20 and 30, or at 10 and 20
  // without ends. One division without ends gives no tick.
  for (int i = 0; i <= divisions; ++i) {
    if ((i == 0 || i == divisions) && !withEnds) continue;
    const TPointF m = p + step * float(i);
    TQN_Path *tick = newShapeWithCurrentPen(editor);
    // Half the length goes to each side, so the tick is centred on the dividing line.
    tick->drawLinePath(m + perp * (tickLength / 2.0f), m - perp * (tickLength / 2.0f));
    straightenToAxis(*tick, TAxisMode::Automatic, true, kStraightenLimitDegrees);
    tick->SetSelected(select);
    addWithIntersections(editor, tick);
    commandFinished(editor);
  }
}

// Appends the other path of each intersection record that involves the shape. The list is not
// cleared first, so calls can accumulate into it. Without withCrossings, records flagged as
// crossings are passed over.
void collectTouchingPaths(const TEditor &editor, const TQN_Path *shape, std::vector<TQN_Path *> &list,
                          bool withCrossings) {
  for (const TIntersection *ict : editor.doc().intersections()) {
    if (ict->FIsCrossing && !withCrossings) continue;
    if (ict->FPath1 == shape)
      pushOnce(list, ict->FPath2);
    else if (ict->FPath2 == shape)
      pushOnce(list, ict->FPath1);
  }
}

// ---- Dimension ----

bool commitDimensionTool(TEditor &editor, TPointF point, TShiftState) {
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  points.push_back(point);
  // The dimension tab of the top bar shows while the tool collects points, also after the
  // user looked at another page.
  editor.ui().showRibbonTab(TRibbonTab::Dimension);
  // The arc remembered from the first click may have been removed since. Once it is forgotten, the
  // second click falls through both branches below and the tool goes on to a linear dimension with
  // a third point.
  if (!inDocument(editor, editor.tool().FDimensionShape)) editor.tool().FDimensionShape = nullptr;

  if (points.size() == 1) {
    editor.tool().FDimensionShape = nullptr;
    const std::vector<TQN_Path *> hits =
        hitTestShapes(editor, editor.doc().PathList(), false, point, false, false, false);
    if (!hits.empty()) {
      // Only the first hit is considered. An arc clicked away from its two ends starts a radius
      // dimension that needs two clicks; a click exactly on an arc end, or on anything else,
      // starts a linear one that needs three.
      TQN_Path *top = hits.front();
      if (top->isKind(TShapeKind::Arc) && !isSamePoint(point, top->StartPt(), 0.0f) &&
          !isSamePoint(point, top->EndPt(), 0.0f))
        editor.tool().FDimensionShape = top;
    }
  } else if (points.size() == 2 && editor.tool().FDimensionShape) {
    addRadiusDimension(editor, point);
    commandFinished(editor);
    points.clear();
    editor.tool().FDimensionShape = nullptr;
  } else if (points.size() >= 3) {
    addLinearDimension(editor, point);
    commandFinished(editor);
    points.clear();
  }
  return true;
}

// ---- Distance marking ----

namespace {

// The crossing nearest to `working` of the circle of the marking distance around `first`
// with the paths connected at `first` (crossed with those only; the document's records
// stay as they are). `target` gets the path crossed there.
std::optional<TPointF> markingCrossing(const TEditor &editor, TPointF first, TPointF working, TQN_Path *&target) {
  const TPanelValues &panel = editor.panel();
  // Only paths at the start point and their neighbours are crossed, so an unrelated shape that
  // happens to lie at the right distance gets no mark.
  const std::vector<TQN_Path *> candidates = measurementCandidates(editor, collectEdgeDragInfos(editor, first));
  TQN_Path circle(getCurrentPaletteIndex(editor.pen()), editor.pen().FCurrentColor, editor.pen().FCurrentThickness,
                  editor.pen().FCurrentDash, -1);
  // The ellipse takes full width and height, hence twice the distance. The distance is therefore
  // measured straight from the start point, not along a curved path.
  circle.drawEllipsePath(first, 2.0f * panel.nbMarkingDistance1, 2.0f * panel.nbMarkingDistance1);
  circle.FLayerID = editor.activeLayer();
  // The list borrows the document's own shapes, so the path handed back in target is the real one
  // and can be marked.
  const std::unique_ptr<TShapeList> others = TShapeList::borrowing(editor.doc().PathList(), candidates);
  TIntersections crossings;
  calcIntersectionsOfShape(*others, crossings, &circle, false, nullptr);

  const TIntersection *nearest = nullptr;
  float best = 0.0f;
  // With start (0, 0), distance 5 and a line along the x axis, the crossings are (5, 0) and (-5,
  // 0). A pointer at (3, 1) is about 2.2 from the first and 8.1 from the second, so the first
  // wins. On a tie the earlier record stays.
  for (const TIntersection *ict : crossings) {
    const float d = calcDistance(ict->FPoint, working);
    if (!nearest || d < best) {
      nearest = ict;
      best = d;
    }
  }
  std::optional<TPointF> at;
  if (nearest) {
    // Point and path are copied out before FreeAll releases the records. Without a crossing,
    // target keeps its old value and the result is empty.
    at = nearest->FPoint;
    target = nearest->FPath1 == &circle ? nearest->FPath2 : nearest->FPath1;
  }
  crossings.FreeAll();
  return at;
}

// The mark placePerpendicularMark would make, drawn through the editor's view.
void drawPerpendicularMarkPreview(const TEditor &editor, TQN_Path *shape, TPointF point, QPainter &canvas) {
  const TQN_Path *part = editor.tool().FRepositoryTemplate;
  const float len = part ? kTemplateMarkLength : editor.panel().nbMarkLen1;
  TPointF dir;
  TQN_Path *found = nullptr;
  if (!shape || !nearestSegmentDirection({shape}, point, dir, found)) return;
  const TPointF perp = rotateVector(dir, 90.0f);
  const TPointF a = point + perp * (len / 2.0f), b = point - perp * (len / 2.0f);
  StrokeScope scope(canvas, 1.0);
  // Works on a private copy, because flattening, turning and converting to view coordinates all
  // change the outline. Only the part is drawn here, not the short line that the real mark adds
  // beneath it.
  if (part) {
    std::unique_ptr<TQN_Path> copy(part->createCopy());
    copy->flattenOutline(kTemplateFlatness);
    copy->resetBoundary();
    copy->calcCenter();
    copy->transformOutline(placeCentredOn({0.0f, 0.0f}, point, dir));
    pathToVirtual(editor.view(), *copy, editor.view().FOffset);
    canvas.drawPath(toPainterPath(copy->Data()));
  } else {
    const TPointF pa = realToVirtual(editor.view(), a), pb = realToVirtual(editor.view(), b);
    canvas.drawLine(QPointF(pa.X, pa.Y), QPointF(pb.X, pb.Y));
  }
}

}  // namespace

void drawDistanceMarkingPreview(const TEditor &editor, TPointF point, QPainter &canvas) {
  const std::vector<TPointF> &points = editor.tool().Clicked_Points;
  // Without a start point there is no circle to cross, so nothing is drawn.
  if (points.empty()) return;
  TQN_Path *target = nullptr;
  if (const std::optional<TPointF> at = markingCrossing(editor, points.front(), point, target))
    drawPerpendicularMarkPreview(editor, target, *at, canvas);
}

TQN_Path *commitDistanceMarkingTool(TEditor &editor, TPointF point, bool preview, QPainter *canvas) {
  if (preview) {
    if (canvas) drawDistanceMarkingPreview(editor, point, *canvas);
    return nullptr;
  }
  const TPanelValues &panel = editor.panel();
  std::vector<TPointF> &points = editor.tool().Clicked_Points;
  // The shape ends and intersections at the click.
  const TPointF probe = editor.snap().FStickyExists ? editor.snap().FStickyPoint : point;
  const TEdgeDraggingList records = collectEdgeDragInfos(editor, probe);
  TPointF working = point;
  // Becomes the number of this click within the measurement. With one point waiting, a click away
  // from ends and intersections ends up as 2 and places the mark; a restart drops it to 0, then it
  // counts as 1.
  std::size_t n = points.size();
  TQN_Path *result = nullptr;

  // A click on a shape end or an intersection starts a new measurement there.
  if (n > 0 && !records.empty()) {
    points.clear();
    working = editor.snap().FStickyPoint;
    --n;
  }

  bool started = false;
  if (points.empty() && editor.snap().FStickyExists) {
    const TPointF start = editor.snap().FStickyPoint;
    points.push_back(start);
    started = true;
    // An intersection, or the end of a markable shape, is enough to find the paths to measure
    // along, so no temporary mark is needed there.
    const bool anchored = std::any_of(records.begin(), records.end(), [](const auto &rec) {
      return rec->FIntersection || (rec->QNPath && isMarkableKind(*rec->QNPath));
    });
    if (!anchored) {
      // In the middle of a shape: red marks there anchor the measurement until the next
      // mark is made.
      for (TQN_Path *hit : hitTestShapes(editor, editor.doc().PathList(), false, start, false, false, false)) {
        if (!isMarkableKind(*hit)) continue;
        if (TQN_Path *mark = placePerpendicularMark(editor, hit, start, false, nullptr)) {
          mark->FColor = kStartMarkColor;
          editor.tool().FTempDistMarkLine = mark;
          result = mark;
        }
      }
      editor.ui().refreshCanvas();
    }
  }
  ++n;

  // Draws the optional mark at the start itself, on the first record's path or, at an
  // intersection, on its first path. A start in the middle of a shape has no records and skips
  // this.
  if (started && panel.chkDrawFirstPos && !records.empty()) {
    const auto &rec = records.front();
    TQN_Path *shape = rec->QNPath ? rec->QNPath : (rec->FIntersection ? rec->FIntersection->FPath1 : nullptr);
    if (shape) {
      if (TQN_Path *mark = placePerpendicularMark(editor, shape, points.front(), false, nullptr)) result = mark;
      commandFinished(editor);
    }
  }

  if (n > 1 && !points.empty()) {
    TQN_Path *target = nullptr;
    // If the circle crosses nothing, the start point stays in the list and the next click can try
    // again.
    if (const std::optional<TPointF> at = markingCrossing(editor, points.front(), working, target)) {
      result = placePerpendicularMark(editor, target, *at, false, nullptr);
      points.clear();
      discardTempDistMarkLine(editor);
      commandFinished(editor);
      // The new mark becomes the start of the next measurement: on a straight line with distance
      // 10, further clicks give marks at 10, 20, 30 and so on from the first start.
      if (panel.chkContinuousDistanceMarking) points.push_back(*at);
    }
  }
  return result;
}

TQN_Path *placePerpendicularMark(TEditor &editor, TQN_Path *shape, TPointF point, bool preview, QPainter *canvas) {
  if (preview) {
    if (canvas) drawPerpendicularMarkPreview(editor, shape, point, *canvas);
    return nullptr;
  }
  const TQN_Path *part = editor.tool().FRepositoryTemplate;
  const float len = part ? kTemplateMarkLength : editor.panel().nbMarkLen1;
  TPointF dir;
  TQN_Path *found = nullptr;
  // The search is limited to this one shape, so a closer neighbour cannot turn the mark. Without a
  // shape or a direction nothing is created and the result is null.
  if (!shape || !nearestSegmentDirection({shape}, point, dir, found)) return nullptr;
  const TPointF perp = rotateVector(dir, 90.0f);
  // For direction (1, 0), point (10, 5) and length 4 the ends are (10, 7) and (10, 3).
  const TPointF a = point + perp * (len / 2.0f), b = point - perp * (len / 2.0f);

  TQN_Path *mark = newShapeWithCurrentPen(editor);
  mark->drawLinePath(a, b);
  straightenToAxis(*mark, TAxisMode::Automatic, true, kStraightenLimitDegrees);
  mark->FIsFreeAngle = true;
  addWithIntersections(editor, mark);
  // The stamp finishes a command itself, whereas a plain mark leaves that to the caller. The
  // result is the line in both cases, never the stamped part.
  if (part) stampTemplateAt(editor, *part, point, dir);
  return mark;
}

// ---- Template stamp ----

TQN_Path *stampTemplateAt(TEditor &editor, const TQN_Path &part, TPointF point, TPointF direction) {
  TQN_Path *copy = part.createCopy();
  // The copy takes the next id of the document's list before it is added.
  copy->updateId(editor.doc().PathList().getNextID());
  const TRectF box = copy->getBoundary(false);
  // The exact point (-1, -1) stands for no position given: the part's left and top box edges then
  // go to view position (50, 50), unturned. Otherwise the box centre lands on the point and the
  // part is turned to the direction.
  if (point.exactlyEquals({-1.0f, -1.0f})) {
    const TPointF corner = virtualToReal(editor, {50.0f, 50.0f});
    copy->translateOutline(corner.X - box.Left, corner.Y - box.Top);
  } else {
    copy->transformOutline(placeCentredOn(box.centerPoint(), point, direction));
  }
  // The outline has moved since the box was read above, so the boundary is reset and worked out
  // again before the shape joins the document.
  copy->resetBoundary();
  copy->getBoundary(true);
  addToDocument(editor, copy);
  editor.ui().refreshCanvas();
  commandFinished(editor);
  return copy;
}


}  // namespace quillon
