#pragma once
// How near a point comes to an offset chain, for the copies the builder keeps.
#include <cstddef>
#include <vector>

#include "platform/geometry.h"
#include "tools/offset_elements.h"

namespace quillon {

class TQN_Path;

namespace offset_measure {

// The chain in a grid of boxes: its lines, its arcs, and its curves as straight pieces
// (sagging at most 0.001 mm), listed by runs of up to eight of a curve's pieces: how near
// a point comes to it. Each run is listed under the cells its box covers grown by the
// reach the builder asks about, so that a point is measured against the runs of its own
// cell alone.
//
// Pieces of a chain may meet a hair apart (their ends as drawn, rounded). The copy of a
// piece keeps the distance from its own end, and comes nearer the neighbour's end by up to
// the gap between them; so each piece (of a curve, its first and last straight piece) is
// allowed as much nearer as the gaps at its ends.
class TChainDistance {
 public:
  // `closed`: the last piece meets the first; `reach`: how far from a point `keeps` looks
  // at most (farther, it looks at every run).
  TChainDistance(const std::vector<const TQN_Path *> &pieces, bool closed, double reach);

  // Whether p lies at least `atLeast` from every piece: from lines and arcs within
  // `allowance`, from curves within `curveAllowance` (and each within the gaps at its ends).
  bool keeps(TPointD p, double atLeast, double allowance, double curveAllowance) const;

 private:
  struct TItem {
    TPointD A, B;               // a segment
    const TQN_Path *Arc;        // or an arc
    bool Curve;                 // the segment is a piece of a curve
    double Slack;               // how far its piece's ends lie from its neighbours' (and an arc's
                                // ends as stored from those its circle gives)
  };
  // Items First .. End - 1 (of one piece, all of one kind) and the box about them.
  struct TRun {
    std::size_t First, End;
    double MinX, MinY, MaxX, MaxY;
  };
  static constexpr std::size_t kRun = 8;
  std::vector<TItem> items_;
  std::vector<TRun> runs_;
  double reach_ = 0.0;
  offset_elements::TBoxGrid grid_;  // the runs' boxes grown by reach_
  bool few_ = false;                // few runs: each is looked at
  // Whether p lies nearer run r than it keeps (see keeps).
  bool nearerThanRun(const TRun &run, TPointD p, double atLeast, double allowance, double curveAllowance,
                     double slack) const;
};

}  // namespace offset_measure
}  // namespace quillon
