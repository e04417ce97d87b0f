#pragma once
// Holes all around a closed loop (a closed chain of shapes, or one ellipse) with the
// pricking tab's settings: the corner modes for a loop of several shapes with the pitch
// searched, otherwise a walk of evenly spaced holes whose pitch is searched so that the
// loop closes evenly (or gives the set number of holes); a circle gets a whole number of
// equally spaced holes.
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class THolePlacer;
class TQN_Path;

struct TLoopPricking {
  int Count = 0;            // holes made
  float ActualPitch = 0.0f; // the mean spacing of the loop's holes (those found in place too)
  int Trials = 0;           // trial walks of the pitch search (the first one included)
};

// Where a pricking of the loop at this pitch looks for holes: the loop's bounds grown by
// the pitch (its look-ups reach three quarters of a pitch from the loop at most). For THolePlacer.
TRectF loopPrickingArea(const std::vector<TQN_Path *> &loop, float pitch);

// Lays the holes on the placer's editor's active layer, starting the walk at `start`.
// The caller takes the undo snapshot and shows the count and pitch.
TLoopPricking placeHolesOnLoop(THolePlacer &placer, const std::vector<TQN_Path *> &loop, TPointF start);

}  // namespace quillon
