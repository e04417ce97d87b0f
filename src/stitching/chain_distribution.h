#pragma once
// Holes along a chain: an ordered list of LINE, ARC and BEZIER shapes, each ending within
// 0.5 mm (in x and in y) of the start of the next, some of them reversed copies. This
// file orders a chain (sortChain), measures it and its shapes, and lays the holes of the
// "AllJunctions" corner mode, where every shape gets its own whole number of equal
// intervals so that a hole falls on every junction. The "SmartCorner" mode is in
// corner_distribution.h; both make and link their holes through placeChainHole.
//
// A count taken from a length ratio is the nearest whole number, halves to the even
// neighbour.
#include <memory>
#include <vector>

#include "model/shape.h"
#include "platform/geometry.h"
#include "stitching/hole_placement.h"

namespace quillon {

// A new shape running the other way (line type, colour, thickness and dash of the
// source, ID -1): a LINE or BEZIER with its points in reverse order (the control points
// swapped), an ARC from its end to its start with the sweep negated. None for any other
// kind.
std::unique_ptr<TQN_Path> reversedShapeCopy(const TQN_Path &shape);

// Orders `source` into `chain` (cleared first): starting from each shape in turn, and
// failing that from its reversed copy, it appends the first remaining shape whose start
// lies within 0.5 of the chain's end in x and in y, else a reversed copy of the first
// whose end does; the longest chain found wins. True when it holds every shape; the
// reversed copies it uses are then moved into `created` (empty on entry), which the
// caller keeps until the holes are placed. With `preferStart` set (x not NaN) a chain
// whose start lies farther from it than its end is replaced by reversed copies of its
// shapes in reverse order, when every one of them can be reversed. On failure the chain
// and `created` stay empty.
bool sortChain(const std::vector<TQN_Path *> &source, std::vector<TQN_Path *> &chain,
               std::vector<std::unique_ptr<TQN_Path>> &created, TPointF preferStart);

// The straight segments of the shape's outline flattened at 0.25, forwards.
std::vector<TPathInterval> outlineIntervals(const TQN_Path &shape);
// Their summed length; and the summed lengths of a chain's shapes.
float shapeOutlineLength(const TQN_Path &shape);
float calcChainLength(const std::vector<TQN_Path *> &chain);

// The point at a length along segments, and the direction of the segment it lies on:
// from the first segment's start, the first segment of some length whose end reaches the
// length (within 1e-9) holds the point. Zero-length segments are passed over, so a point
// at the start of a flattened curve (whose outline begins with one) takes the curve's
// tangent. Past the last segment, its end and direction; (1, 0) when no segment has a
// length.
void pointAtLength(const std::vector<TPathInterval> &segments, double length, TPointF &position,
                   TPointF &direction);
// The point at the fraction t (0..1) of the shape's outline length, with its direction.
void pointAtLengthFraction(const TQN_Path &shape, float t, TPointF &position, TPointF &direction);
// (a + b) normalised, or a when the sum is (nearly) zero.
TPointF bisectorDirection(TPointF a, TPointF b);

// One distribution run along a chain at a pitch: the holes it made and the hole it last
// found in place.
struct TChainDistribution {
  TChainDistribution(THolePlacer &placer, float pitch, const std::vector<TQN_Path *> &chain, bool closed)
      : Placer(placer), Pitch(pitch), Line(chain, closed) {}
  THolePlacer &Placer;
  float Pitch;                   // the row's spacing: half of it reaches the holes there before
  TRowLine Line;                 // the chain, for the holes already on it
  THoleTally Tally;              // the holes made and found in place
  TQN_Path *First = nullptr;     // the first hole made
  TQN_Path *Previous = nullptr;  // the last hole made
  TQN_Path *LastHit = nullptr;   // the hole found at the latest position, if any
};

// One hole position, `spacing` from its neighbours: a hole found there is taken as it is
// (no new hole, no link): one that was on the active layer before the run when it lies
// closer than half the run's pitch, one the run made when closer than half the spacing;
// and a position on a stretch of the chain that holes there sew already gets none
// (THolePlacer::choose with the run's pitch). Otherwise a hole turned along `direction` is
// made there, linked after the run's previous hole (or, as the run's first, to the tool's
// last hole by linkToLastStitch) and added to the document.
void placeChainHole(TChainDistribution &run, TPointF position, TPointF direction, float spacing);
// The end of a run: an open chain that ended on a hole found in place has its last made
// hole link forward to it (when that has no next hole yet); a closed chain links its
// last and first made holes to each other.
void closeChainLinks(TChainDistribution &run, bool closed);

// The number of intervals of a shape of length L at the pitch: the nearest whole number,
// at least 1; with `evenForArc`, an odd count becomes the even neighbour (at least 2)
// whose spacing lies nearer the pitch, the higher one on a tie.
int intervalCount(float length, float pitch, bool evenForArc);

// "AllJunctions": each shape of length L gets k = intervalCount(L, pitch) equal intervals
// (an ARC an even k, unless it is the first or last shape of an open chain); a hole at
// the start of each interval, the junction holes turned along the bisector of the two
// shapes' directions there (an ARC or BEZIER leaving along its start tangent), and on an
// open chain a hole at the end. Shapes shorter than
// 1e-9 give no holes. `tally` receives the holes made and the seam's holes.
void distributeHolesPerSegment(THolePlacer &placer, const std::vector<TQN_Path *> &chain, bool closed, float pitch,
                               THoleTally &tally);

}  // namespace quillon
