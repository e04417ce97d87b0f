#pragma once
// Whether a shape's geometry fits single precision.
//
// Every coordinate of a shape is a float, and files hold points as JSON numbers, which
// have no form for infinity or NaN. A shape fits when every point it stores, every point
// of its outline and every length and angle its builders draw from are finite floats, and
// the points its builders derive from its centre and size (an ellipse's or dot's half
// width and height, an arc's radii) are finite floats too. The readers refuse a shape
// that does not fit and paste refuses to move one beyond, so no command starts from such
// a shape and every file written reads back.
#include "model/shape.h"
#include "platform/geometry.h"
#include "platform/path_data.h"

namespace quillon {

// Whether every point of the outline is finite.
bool outlineFits(const TPathData &outline);

// Whether the points the builders of `kind` draw around `center` from its size stay
// finite floats: an ellipse reaches half its width and height from the centre, a dot half
// its width, an arc its width and height (its radii). True for other kinds.
bool extentFits(TShapeKind kind, TPointF center, float width, float height);

}  // namespace quillon
