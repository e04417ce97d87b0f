#pragma once
// How an offset chain is read before its pieces are copied: which way each piece runs
// (a short piece may come drawn against its neighbours) and to which side of the chain
// the copy goes, from the direction point.
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "tools/offset_builder.h"

namespace quillon {

class TQN_Path;

namespace offset_side {

// How far the point lies from the piece, and on which side of it: +1 on the side a copy
// at a positive chain distance goes to (left of the direction of travel as seen on the
// screen; outward for an arc of positive sweep), else -1.
struct TPieceSide {
  float Distance = 0.0f;
  float Side = -1.0f;
  // The piece's point nearest to p lies inside it, not at an end (where the side would
  // be taken across a corner).
  bool FootInside = false;
};

TPieceSide pieceSide(const TQN_Path &piece, TPointF p);

// +1 or -1: the side of the copy, from the direction point. A closed chain is offset
// toward the inside when the point lies inside it (which side of its pieces that is
// follows from the way the outline turns); an open chain is offset to the side of the
// point relative to the piece nearest to it. `inside` receives whether the copy of a
// closed chain goes inside it: decided here once, on the pieces' fine outline.
float chooseSide(const std::vector<const TQN_Path *> &pieces, TPointF dir, bool closed, bool *inside = nullptr);

// The pieces, each running the way its ends meet its neighbours: a piece shorter than
// the sorter's tolerance may come drawn against the chain. Of the two ways of each piece
// the ones that leave the least open between neighbours win (a turned piece counts
// 1e-4 mm, so that a chain that fits as drawn stays as drawn); turned pieces are copies
// kept in `turned`.
std::vector<const TQN_Path *> orientPieces(const std::vector<TQN_Path *> &pieces, bool closed,
                                           std::vector<std::unique_ptr<TQN_Path>> &turned);

// Joints whose pieces part by no more than this are closed before the chain is offset.
inline constexpr double kHairGap = 0.01;

// The chain with its hair gaps closed: where a piece starts more than the tolerance of the
// coordinates but no more than kHairGap from where the one before it ends (an end clicked a
// hair off its neighbour's), one of the two moves that end onto the other's (a curve its
// handle with it). Only lines and curves at least 1 mm long move; where both may, the one
// whose move leaves the turn between them nearer a multiple of 15 degrees, and where that
// does not tell, the piece after. Read as drawn, the hair makes a feature a hair narrower
// or wider than it was meant, and whether its copy runs down a notch exactly twice the
// distance wide would turn on the rounding of where the chain lies; joined, the copy is
// the same wherever it lies, and (where the turn tells) whichever way the chain runs.
// Moved pieces are kept in `owned`.
std::vector<const TQN_Path *> closeHairGaps(const std::vector<const TQN_Path *> &pieces, bool closed,
                                            std::vector<std::unique_ptr<TQN_Path>> &owned);

}  // namespace offset_side
}  // namespace quillon
