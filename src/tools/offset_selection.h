#pragma once
// Whether the offset tool's selection, once ordered end to end (sortChain), is one simple
// chain that the chain builder can offset as one outline. A selection of several outlines
// drawn onto one another (a pocket sharing the sides and the bottom of a back) can be
// ordered into one list all the same, passing through the shared corners twice and along
// the shared sides twice; its chain copy follows one outline and leaves the other without
// a copy, so such a selection is offset shape by shape instead.
#include <vector>

namespace quillon {

class TQN_Path;

// True when `chain` (LINE, ARC and BEZIER pieces, each ending within 0.5 mm in x and in y
// of the next one's start; `closed`: the last one's end meets the first one's start) is
// one simple chain:
// - no point where three or more ends meet: no two joints (an open chain's free ends
//   counting as joints) lie within 0.1 mm of each other, unless the chain between them,
//   the shorter way round a closed chain, is under 1 mm long (one joint drawn in short
//   pieces). The 0.5 mm reach of the ordering would take the two sides of a narrow spike
//   or slot for one point;
// - no pieces lying along one another: no two lines on one line, nor two arcs on one
//   circle, that share 1 mm or more; no Bezier curve of 1 mm or more whose points at a
//   quarter, half and three quarters of its time lie on another piece away from its ends,
//   nor another piece whose points there lie so on the curve ("on" meaning within
//   0.01 mm). Shorter stretches are part of a joint.
bool isSimpleChain(const std::vector<TQN_Path *> &chain, bool closed);

}  // namespace quillon
