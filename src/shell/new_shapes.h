#pragma once
// New shapes in the editor's current pen (line type, colour, thickness, dash) with the
// next ID of the document, not yet in the document: a plain shape to be drawn, and a path
// object (a shape of kind OTHER) from path text (model/path_text.h).
#include <memory>
#include <string>
#include <vector>

namespace quillon {

class TEditor;
class TQN_Path;

// A new shape with the current pen and the next ID of the document; the caller owns it.
TQN_Path *newShapeWithCurrentPen(TEditor &editor);

// A new path object with the outline of `text`, cleaned. With moveToOrigin the object is
// moved so that its bounding box starts at (0, 0).
std::unique_ptr<TQN_Path> newPathObject(TEditor &editor, const std::string &text, bool moveToOrigin);

// The plain path object of shapes: every shape becomes sub-paths of its own (an arc and a
// circle one per Bezier piece), with no chaining and no closes; the shapes are not
// changed.
std::unique_ptr<TQN_Path> shapesToPathObject(TEditor &editor, const std::vector<TQN_Path *> &shapes,
                                             bool moveToOrigin);

}  // namespace quillon
