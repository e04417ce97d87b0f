#pragma once
// The common bounding rectangle of a list of shapes and its centre, and what the readers
// of a shape (the paint routine) take of its measures without storing anything in it.
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TQN_Path;

// The control points of every shape and, for every shape but a LINE, each line and curve
// point of its outline; (0, 0, 0, 0) when there is no point. The list is only read.
TRectF calcShapesBoundary(const std::vector<TQN_Path *> &shapes);
// The centre of calcShapesBoundary.
TPointF getShapesCenter(const std::vector<TQN_Path *> &shapes);

// The shape's getBoundary(false), read without storing it: the cached one while it is
// valid (the outline builders leave it so), else worked out afresh.
TRectF readBoundary(const TQN_Path &shape);
// The shape's getControlPoints(IncludeCenterForArc, false, false), read without storing
// anything.
std::vector<TPointF> readControlPoints(const TQN_Path &shape, bool IncludeCenterForArc);
// The shape's inRange, read without storing anything.
bool readInRange(const TQN_Path &shape, TPointF rsp, TPointF rep, bool AllowPartial);

}  // namespace quillon
