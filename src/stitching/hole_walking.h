#pragma once
// Evenly spaced holes by walking a circle of radius one pitch along shapes: each hole is a
// centre of the circle, and the next centre is where the circle crosses the shapes ahead.
// Every centre lies on the shapes, and each gets the direction of the straight piece of the
// shapes under it (nearestSegmentDirection). The holes already there play no part in where
// the centres fall: a walk beside, across or along another seam walks as it would alone.
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class THolePlacer;
class THoleTally;
class TQN_Path;
class TWalkShapes;

// The smallest pitch a pitch search around `base` tries: half of it. A walk makes more steps
// the smaller its pitch, and a search stepping down from the base could otherwise land a
// hair above zero (base - d), whose walk would run practically without end.
inline float lowestTrialPitch(float base) { return base / 2.0f; }

// Walks an open route from Start towards EndPt as a trial: no hole is made. `Second`
// gives the direction of the first step. Each step goes to the crossing of the circle
// with the route that lies ahead, on a piece already entered (or a new one, never one
// left behind) and nearest to EndPt. The walk stops when a centre lies less than a pitch
// from EndPt or no crossing is acceptable; the remainder d becomes Gap.
//
// Points receives the centres in walking order and Directions the route's direction at
// each; when d is half a pitch or more EndPt is added as the last point and Gap is
// |d - Pitch| (d above half a pitch). Returns the pitch estimated to fit the route
// (Pitch + d / (n - 1) for an end close enough, else Pitch - (Pitch - d) / n), or 0 when
// the walk gives no usable estimate: a single point, or a walk beyond 5000 mm, which
// also shows "Endless loop error". TwoWays tells that the first step had more than one
// acceptable crossing; OtherWay then takes the first of them in crossing order instead
// of the one nearest EndPt.
float stepHolesAlongRoute(THolePlacer &placer, const std::vector<TQN_Path *> &Route, TPointF Start, TPointF EndPt,
                          TPointF Second, float Pitch, float &Gap, std::vector<TPointF> &Points,
                          std::vector<TPointF> &Directions, bool &TwoWays, bool OtherWay);

// Walks around a closed loop from Start until a centre falls between two centres already
// walked. The first step heads for the crossing pointing most directly away from the
// drawing's origin, each later one away from the previous centre. With Trial false a
// hole is made at every centre where the loop's row makes one (THolePlacer::choose with
// the pitch as its spacing: none where a hole lies closer than half the pitch or holes
// of the loop sew it already), each linked to the one before (the first by
// linkToLastStitch) and the last to the first. Count receives the number of centres (the last one may fall on the
// first hole again); `tally`, when given, the holes a placing walk made and the loop's
// holes. Returns the distance between Start and the last centre. A walk that does not
// close within twice the loop's length stops with "Endless loop error".
float walkHolesOnLoop(THolePlacer &placer, int &Count, const std::vector<TQN_Path *> &Loop, TPointF Start,
                      bool Trial, float Pitch, THoleTally *tally = nullptr);

// A closed loop made ready for walks at several pitches (a pitch search): its shapes listed
// by place and its length, worked out once. `walk` is walkHolesOnLoop over the loop, which
// must outlive this.
class TLoopWalk {
 public:
  explicit TLoopWalk(const std::vector<TQN_Path *> &loop);
  ~TLoopWalk();
  float walk(THolePlacer &placer, int &Count, TPointF Start, bool Trial, float Pitch, THoleTally *tally = nullptr);

 private:
  const std::vector<TQN_Path *> &FLoop;
  std::unique_ptr<TWalkShapes> FShapes;
  float FLength;
};

}  // namespace quillon
