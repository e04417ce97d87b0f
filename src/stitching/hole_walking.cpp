#include "stitching/hole_walking.h"

#include <algorithm>
#include <cmath>

#include "edit/shape_geometry.h"
#include "model/draw_palette.h"
#include "model/intersection_finders.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/spatial_index.h"
#include "shell/editor.h"
#include "stitching/chain_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/stitch_state.h"

namespace quillon {

// The shapes of a walk listed by their bounds (control points included), so that a step
// looks only at those that can meet its circle or lie under its centre: on a loop of
// hundreds of pieces each step then costs what a few pieces cost. The shapes come in the
// walk's own order, so crossings and ties fall as over the whole list.
class TWalkShapes {
 public:
  explicit TWalkShapes(const std::vector<TQN_Path *> &shapes) : FShapes(shapes) {
    std::vector<TRectF> bounds;
    for (TQN_Path *shape : shapes) bounds.push_back(shape ? boundsOf(*shape) : TRectF());
    FGrid.Clear(TRectGrid::chooseCellSize(bounds));
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if (shapes[i]) FGrid.insert(static_cast<int>(i), bounds[i]);
    FBounds = std::move(bounds);
  }
  // The shapes that can cross the circle of radius r about p, in the walk's order: those
  // whose bounds reach the circle's line, neither lying wholly inside it nor wholly out.
  const std::vector<TQN_Path *> &crossing(TPointF p, float r) {
    FGrid.query(TRectF(p, p), r + kSlack, FItems);
    FNear.clear();
    for (const int i : FItems) {
      const TRectF &b = FBounds[static_cast<std::size_t>(i)];
      const double nx = std::clamp(double(p.X), double(b.Left), double(b.Right)) - p.X;
      const double ny = std::clamp(double(p.Y), double(b.Top), double(b.Bottom)) - p.Y;
      const double fx = std::max(std::fabs(double(b.Left) - p.X), std::fabs(double(b.Right) - p.X));
      const double fy = std::max(std::fabs(double(b.Top) - p.Y), std::fabs(double(b.Bottom) - p.Y));
      if (std::hypot(nx, ny) > r + kSlack || std::hypot(fx, fy) < r - kSlack) continue;
      FNear.push_back(FShapes[static_cast<std::size_t>(i)]);
    }
    return FNear;
  }
  // The shapes whose bounds come within `reach` of p, in the walk's order.
  const std::vector<TQN_Path *> &near(TPointF p, float reach) {
    FGrid.query(TRectF(p, p), reach + kSlack, FItems);
    FNear.clear();
    for (const int i : FItems) FNear.push_back(FShapes[static_cast<std::size_t>(i)]);
    return FNear;
  }

 private:
  // The outline's bounds, with the ends, a curve's control points and an arc's or
  // ellipse's whole circle: the crossings are found on the curve itself, and a piece of a
  // route may have no outline of its own.
  static TRectF boundsOf(TQN_Path &shape) {
    TRectF b = sortedBoundary(shape);
    const auto take = [&b](TPointF p) {
      b = {std::min(b.Left, p.X), std::min(b.Top, p.Y), std::max(b.Right, p.X), std::max(b.Bottom, p.Y)};
    };
    take(shape.StartPt());
    take(shape.EndPt());
    if (shape.isKind(TShapeKind::Bezier)) {
      take(shape.BezierCp1());
      take(shape.BezierCp2());
    }
    if (shape.isKind(TShapeKind::Arc) || shape.isKind(TShapeKind::Ellipse)) {
      const TPointF c = shape.Center();
      // An arc's width and height are its radii, an ellipse's its diameters.
      const float r = std::max(std::fabs(shape.Width()), std::fabs(shape.Height()));
      take({c.X - r, c.Y - r});
      take({c.X + r, c.Y + r});
    }
    return b;
  }
  // Beyond the bounds: an arc's crossing found on the arc itself, not its outline, and a
  // circle drawn of cubics.
  static constexpr float kSlack = 0.05f;
  const std::vector<TQN_Path *> &FShapes;
  std::vector<TRectF> FBounds;
  TRectGrid FGrid;
  std::vector<int> FItems;
  std::vector<TQN_Path *> FNear;
};

namespace {

constexpr float kRouteLimit = 5000.0f;  // mm a route walk may travel

struct TCrossing {
  TPointF Point;
  TQN_Path *Shape;
};

// How far a crossing may lie from its LINE and still be on it: the finder's own closeness.
constexpr double kOnLine = 0.008;

// Where the circle crosses the shapes, shape by shape in list order. The finder lets a
// crossing with a LINE lie past its ends by a share of the line's length (its window is
// in parameter units: 1.6 mm on a line of 200 mm); such a point is no place on the line,
// and a hole there would lie off the shapes, so it is left out.
std::vector<TCrossing> probeCrossings(TQN_Path &circle, const std::vector<TQN_Path *> &shapes) {
  std::vector<TCrossing> crossings;
  for (TQN_Path *shape : shapes) {
    // A line of no length is its one point, where its crossing lies already.
    const bool line = shape->isKind(TShapeKind::Line) && !shape->StartPt().exactlyEquals(shape->EndPt());
    for (TIntersection *record : IntersectShapes(&circle, shape)) {
      if (!line || segmentDistance(record->FPoint, shape->StartPt(), shape->EndPt()) <= kOnLine)
        crossings.push_back({record->FPoint, shape});
      delete record;
    }
  }
  return crossings;
}

// One route walk: its state between steps.
struct TRouteWalk {
  THolePlacer &Placer;
  const std::vector<TQN_Path *> &Route;
  TPointF EndPt, Second;
  float Pitch;
  bool OtherWay;
  std::vector<TPointF> &Points;
  std::vector<TPointF> &Directions;
  bool &TwoWays;
  std::vector<const TQN_Path *> Visited;  // pieces entered so far
  TPointF Direction;                      // the route's direction at the latest centre
  TWalkShapes Shapes{Route};

  // Whether a centre already walked lies closer than half a pitch to p.
  bool isNearWalkedPoint(TPointF p) const {
    return std::any_of(Points.rbegin(), Points.rend(), [&](TPointF c) { return calcDistance(c, p) < Pitch / 2.0f; });
  }

  // One step from `cur`: appends it to the points and finds the next centre.
  bool walkStepOnRoute(int steps, TPointF previous, TPointF cur, TPointF &next) {
    TQN_Path circle(kStitchingHolePaletteIndex, Placer.editor().display().FColor_StitchingHole, 1.0f,
                    TStrokeDash::Dot, -1);
    circle.drawEllipsePath(cur, 2.0f * Pitch, 2.0f * Pitch);
    circle.flattenAndClean(0.5f);
    const std::vector<TCrossing> crossings = probeCrossings(circle, Shapes.crossing(cur, Pitch));

    const TPointF v = steps == 0 ? Second - cur : cur - previous;
    const bool ahead = double(v.X) * v.X + double(v.Y) * v.Y > 1e-12;
    float best = 100000.0f;
    bool found = false;
    for (const TCrossing &c : crossings) {
      if (isNearWalkedPoint(c.Point)) continue;
      if (ahead && double(v.X) * (c.Point.X - cur.X) + double(v.Y) * (c.Point.Y - cur.Y) < 0.0) continue;
      // A piece left behind is never entered again.
      const auto seen = std::find(Visited.begin(), Visited.end(), c.Shape);
      if (seen == Visited.end())
        Visited.push_back(c.Shape);
      else if (seen + 1 != Visited.end())
        continue;
      const float e = calcDistance(c.Point, EndPt);
      if (!(e < best)) continue;
      best = e;
      if (!found || steps != 0) {
        next = c.Point;
        found = true;
      } else {
        TwoWays = true;
        if (!OtherWay) next = c.Point;
      }
    }
    TQN_Path *onShape = nullptr;
    nearestSegmentDirection(Shapes.near(cur, 0.0f), cur, Direction, onShape);
    Points.push_back(cur);
    Directions.push_back(Direction);
    return found;
  }
};

// The centres a loop walk has visited, listed by place. A centre closes the walk when it
// lies within the lens of a walked segment: for consecutive centres p, q, |p - q| is at
// least both |p - centre| and |q - centre| (each rounded to 0.01). Only a segment whose
// start lies within the longest segment's length (and the rounding) of the centre can
// hold it, so a step asks only the few segments that start near it.
class TWalkedCentres {
 public:
  explicit TWalkedCentres(float pitch) : FGrid(std::max(pitch, 0.5f)) {}
  bool empty() const { return FCentres.empty(); }
  TPointF back() const { return FCentres.back(); }
  void add(TPointF centre) {
    if (!FCentres.empty()) FLongest = std::max(FLongest, calcDistance(FCentres.back(), centre));
    FGrid.insert(static_cast<int>(FCentres.size()), TRectF(centre, centre));
    FCentres.push_back(centre);
  }
  bool closes(TPointF centre) const {
    if (FCentres.size() < 2) return false;
    FGrid.query(TRectF(centre, centre), FLongest + 0.02f, FNear);
    for (const int i : FNear) {
      const std::size_t k = static_cast<std::size_t>(i);
      if (k + 1 >= FCentres.size()) continue;
      const float a = round2(calcDistance(FCentres[k], FCentres[k + 1]));
      const float b = round2(calcDistance(FCentres[k], centre));
      const float c = round2(calcDistance(FCentres[k + 1], centre));
      if (a >= b && a >= c) return true;
    }
    return false;
  }

 private:
  std::vector<TPointF> FCentres;
  float FLongest = 0.0f;
  TRectGrid FGrid;
  mutable std::vector<int> FNear;
};

}  // namespace

float stepHolesAlongRoute(THolePlacer &placer, const std::vector<TQN_Path *> &Route, TPointF Start, TPointF EndPt,
                          TPointF Second, float Pitch, float &Gap, std::vector<TPointF> &Points,
                          std::vector<TPointF> &Directions, bool &TwoWays, bool OtherWay) {
  TwoWays = false;
  Points.clear();
  Directions.clear();
  const TPointF initial = calcUnitVector(Start, Second);
  TRouteWalk walk{placer, Route, EndPt, Second, Pitch, OtherWay, Points, Directions, TwoWays, {},
                  initial.isZero() ? TPointF(0.0f, 1.0f) : initial};

  float travelled = -Pitch;
  int steps = 0;
  TPointF cur = Start, previous = Start, next = Start;
  float d = 0.0f;
  for (;;) {
    const bool ok = walk.walkStepOnRoute(steps, previous, cur, next);
    travelled += Pitch;
    if (travelled > kRouteLimit) {
      placer.reportEndlessLoop();
      return 0.0f;
    }
    ++steps;
    d = calcDistance(cur, EndPt);
    if (d < Pitch || !ok) break;
    previous = cur;
    cur = next;
  }

  Gap = d;
  const float n = float(Points.size());
  if (d < Pitch / 2.0f) return Points.size() > 1 ? Pitch + d / (n - 1.0f) : 0.0f;
  const float estimate = Pitch - (Pitch - d) / n;
  walk.walkStepOnRoute(steps, cur, EndPt, next);
  if (d > Pitch / 2.0f) Gap = std::fabs(d - Pitch);
  return estimate;
}

TLoopWalk::TLoopWalk(const std::vector<TQN_Path *> &loop)
    : FLoop(loop), FShapes(std::make_unique<TWalkShapes>(loop)), FLength(calcChainLength(loop)) {}

TLoopWalk::~TLoopWalk() = default;

float walkHolesOnLoop(THolePlacer &placer, int &Count, const std::vector<TQN_Path *> &Loop, TPointF Start,
                      bool Trial, float Pitch, THoleTally *tally) {
  return TLoopWalk(Loop).walk(placer, Count, Start, Trial, Pitch, tally);
}

float TLoopWalk::walk(THolePlacer &placer, int &Count, TPointF Start, bool Trial, float Pitch, THoleTally *tally) {
  TEditor &editor = placer.editor();
  TWalkShapes &shapes = *FShapes;
  Count = 0;
  TPointF centre = Start, previous{0.0f, 0.0f}, next = Start;
  TWalkedCentres visited(Pitch);
  TPointF direction{0.0f, 1.0f};  // of the loop under the latest centre
  TQN_Path *first = nullptr;
  const bool placing = !Trial && placer.Ready();
  // The loop as the row's line, for the holes on it: only a placing walk asks.
  const std::unique_ptr<TRowLine> line = placing ? std::make_unique<TRowLine>(FLoop, true) : nullptr;
  const int limit = int(std::ceil(2.0 * FLength / Pitch)) + 10;

  while (!visited.closes(centre)) {
    if (Count > limit) {
      placer.reportEndlessLoop();
      break;
    }
    TQN_Path circle(-1, editor.pen().FCurrentColor, editor.pen().FCurrentThickness, editor.pen().FCurrentDash, -1);
    circle.drawEllipsePath(centre, 2.0f * Pitch, 2.0f * Pitch);
    std::vector<TCrossing> crossings = probeCrossings(circle, shapes.crossing(centre, Pitch));

    TQN_Path *under = nullptr;
    const bool onPiece = nearestSegmentDirection(shapes.near(centre, 0.0f), centre, direction, under);
    if (crossings.size() == 1 && onPiece) {
      // One crossing: the nearer end of the shape under the centre is the other way on.
      const bool startNearer = calcDistance(under->EndPt(), centre) > calcDistance(under->StartPt(), centre);
      crossings.push_back({startNearer ? under->StartPt() : under->EndPt(), under});
    }
    if (crossings.size() > 1) {
      const TPointF back = calcUnitVector(centre, previous);
      double widest = -1.0;
      for (const TCrossing &c : crossings) {
        const double cosine = calcCosBetween(back, calcUnitVector(centre, c.Point));
        const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
        if (angle > widest) {
          widest = angle;
          next = c.Point;
        }
      }
    }

    if (placing) {
      const THoleChoice choice = placer.choose(centre, Pitch, Pitch, line.get());
      if (!choice.make()) {
        if (tally) tally->found(choice);
      } else {
        float rotation = 0.0f;
        unitDirectionAndAngle({0.0f, 0.0f}, direction, rotation);
        std::unique_ptr<TQN_Path> hole = placer.newHole(centre, rotation);
        linkToLastStitch(editor, *hole, Pitch);
        TQN_Path *added = placer.addHole(std::move(hole));
        if (tally) tally->made(added);
        if (!first) first = added;
      }
    }
    ++Count;
    visited.add(centre);
    previous = centre;
    centre = next;
  }
  if (first && editor.tool().FLastStitch) editor.tool().FLastStitch->FNextStitchID = first->ID();
  return visited.empty() ? 0.0f : calcDistance(Start, visited.back());
}

}  // namespace quillon
