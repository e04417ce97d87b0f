#pragma once
// The path text of shapes, as path objects hold it: "M x,y " starts a sub-path, "L x,y "
// is a straight step, "C x1,y1 x2,y2 x,y " a cubic step, every number with four decimals
// and "." as the separator; "z" closes a chain, "z " a circle; sub-paths are joined with
// one blank.
#include <string>
#include <vector>

namespace quillon {

class TQN_Path;

// The path text of one shape. A LINE gives "L" of its end, a BEZIER "C" of its control
// points and end, an ARC one "C" per equal piece of at most 90 degrees, a circle (an
// ELLIPSE whose width and height differ by at most 0.01) four quarter "C" steps from its
// left point, followed by "z " with closeCircle. Unless `continuing` (the shape goes on
// from the current point of a sub-path) the steps begin with "M" of the start. Every
// other kind gives the text of its own outline, continuing or not.
std::string shapeToPathString(const TQN_Path &shape, bool continuing, bool closeCircle);

// The sub-paths joined with one blank between them.
std::string joinSubPaths(const std::vector<std::string> &subPaths);

// Every shape as sub-paths of its own (an arc and a circle one per Bezier piece), with no
// chaining and no closes, joined.
std::string shapesPathText(const std::vector<TQN_Path *> &shapes);

}  // namespace quillon
