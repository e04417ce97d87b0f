#pragma once
// The last steps of an offset chain's copy, once its pieces are joined: where the copies
// cross each other, the loops that come nearer the chain than the distance are cut off;
// where an open chain's copy passes through the chain's buffer with no copy to cross
// there, that stretch is cut out. Both cut copies into parts by time along them.
#include <memory>
#include <vector>

#include "tools/offset_builder.h"
#include "tools/offset_measure.h"

namespace quillon {

class TQN_Path;

namespace offset_cleanup {

// The part of the piece from time t0 to t1 as a new shape with the pen.
std::unique_ptr<TQN_Path> pieceBetween(const TQN_Path &s, double t0, double t1, const TOffsetPen &pen);

// The copies, one after another, cut where they cross each other; the stretches between
// crossings that come nearer to the chain than the distance are left out, and the rest
// follow each other through the crossings. `sourceLineTypes` (when given) follows the
// copies. Unchanged where nothing crosses or nothing would be left.
void cutLoopsInsideTheBuffer(std::vector<std::unique_ptr<TQN_Path>> &copies, std::vector<int> *sourceLineTypes,
                             bool closed, float distance, const offset_measure::TChainNearness &nearness,
                             const TOffsetPen &pen);

// An open chain's copies with the stretches that pass through the chain's buffer cut out.
void cutOutOfTheBuffer(std::vector<std::unique_ptr<TQN_Path>> &copies, std::vector<int> *sourceLineTypes,
                       float distance, const offset_measure::TChainNearness &nearness, const TOffsetPen &pen);

}  // namespace offset_cleanup
}  // namespace quillon
