#pragma once
// Which stitching holes lie on which paths: the queries behind counting and deleting the
// holes of selected lines, box stitching and the gusset strip.
#include <vector>

namespace quillon {

class TEditor;
class TQN_Path;
class TShapeList;

// How far a hole's centre may lie from a path's outline and still be on it (millimetres).
inline constexpr float kHoleOnPathTolerance = 0.05f;

// Every stitching hole of the list, in list order, on every layer.
std::vector<TQN_Path *> allStitchingHoles(const TShapeList &shapes);

// Whether the hole's centre lies on one of the paths, and marks (FTemp_HasStichingHole)
// the paths it lies on. A LINE, ARC or BEZIER whose end point is the centre (equal after
// rounding to 0.01 mm) is marked and ends the search at once; otherwise every path whose
// flattened outline passes within `tolerance` of the centre, between a segment's ends, is
// marked. Nothing here clears a mark.
bool isHoleOnPaths(const std::vector<TQN_Path *> &paths, const TQN_Path &hole, float tolerance);

// The holes on visible layers that lie on the paths (tolerance 0.05 mm), in list order;
// their hosts are marked. Holes on hidden layers are not tested and mark nothing.
std::vector<TQN_Path *> holesOnPaths(const TShapeList &shapes, const std::vector<TQN_Path *> &paths);

// holesOnPaths over the document, with the count shown on the info row
// ("# of selected holes:" followed by the count and two blanks).
std::vector<TQN_Path *> getHolesOnPaths(TEditor &editor, const std::vector<TQN_Path *> &paths);

}  // namespace quillon
