#pragma once
// The two intersection finders.
//
// The analytic finder (IntersectShapes) works from the shapes' parameters: lines as
// segments, circles and circular arcs exactly, Beziers through the straight pieces of
// their cached outline. It is fast and reports a point where two shapes merely touch at
// their ends once and as not crossing. An ELLIPSE or ARC whose two radii differ is not a
// circle; such a pair is handed to the outline finder so that the records lie on the
// drawn outline.
//
// The outline finder (calcPathIntersections) crosses the straight segments of the two
// cached outlines; in extend mode two segments also meet where their lines meet beyond
// their ends.
//
// Both return a new list whose records the caller owns (list and records alike). Path1
// of every record is the first shape argument, Path2 the second, and PathID1/PathID2 hold
// their IDs.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/intersection.h"
#include "model/segment_runs.h"
#include "model/shape.h"
#include "platform/geometry.h"

namespace quillon {

class TShapeList;

// A plain list of intersection records as the finders return it; the caller frees the
// records (the list itself is a value).
using TIntersectionList = std::vector<TIntersection *>;

// The straight pieces of Beziers' cached outlines and the boxes of their runs, built once
// per curve. A caller that intersects many pairs while no shape changes keeps one for
// the whole pass, so a curve that meets many others is walked once, not once per pair.
// It holds the curves by address: it must not outlive a change to any of them.
class TBezierPieces {
 public:
  struct TPieces {
    std::vector<TPathInterval> Segments;
    std::vector<TSegmentBox> Runs;
  };
  const TPieces &of(const TQN_Path &curve);

 private:
  // Elements stay where they are while others are added.
  std::unordered_map<const TQN_Path *, TPieces> FPieces;
};

// ---- Analytic finder ----

// Where A and B meet. Empty when either is null, when their boxes (margin 0.1) do not
// overlap, or when the pair of kinds has no routine. Records within 0.008 of each other
// are merged.
// A caller that passes `pieces` gets the same records; see TBezierPieces.
TIntersectionList IntersectShapes(TQN_Path *A, TQN_Path *B, TBezierPieces *pieces = nullptr);

// Whether pt lies on the circle of S (radius Width for an ARC, Width / 2 for an ELLIPSE)
// and within its sweep from StartPt; its ends always count.
bool IsPointOnArc(TPointF pt, const TQN_Path &S);

// Per pair of kinds: each appends to `list`; the first shape becomes Path1.
void IntersectLineLine(TIntersectionList &list, TQN_Path *L1, TQN_Path *L2);
void IntersectLineEllipse(TIntersectionList &list, TQN_Path *L, TQN_Path *E);
void IntersectLineArc(TIntersectionList &list, TQN_Path *L, TQN_Path *Arc);
void IntersectEllipseEllipse(TIntersectionList &list, TQN_Path *E1, TQN_Path *E2);
void IntersectArcEllipse(TIntersectionList &list, TQN_Path *Arc, TQN_Path *E);
void IntersectArcArc(TIntersectionList &list, TQN_Path *Arc1, TQN_Path *Arc2);
void IntersectBezierShape(TIntersectionList &list, TQN_Path *Bz, TQN_Path *S);
void IntersectBezierBezier(TIntersectionList &list, TQN_Path *Bz1, TQN_Path *Bz2, TBezierPieces *pieces = nullptr);

// The crossings the analytic finder works with, for tools that need them in doubles.
// Where the segment p0-p1 meets the circle about `centre` of radius r: at most two points,
// in the order of the segment, ends counted within 0.008 of the segment's parameter
// range, points within 0.008 of each other merged. With `slack` (the finder's way) a line
// passing within 5e-4 r^2 of tangency touches once, at the foot of the centre; without,
// its two crossings are kept as they are.
std::vector<TPointD> segmentCircle(TPointD p0, TPointD p1, TPointD centre, double r, bool slack = true);
// Where two circles meet: at most two points; circles about one centre meet nowhere. With
// `slack` circles that miss each other by up to 0.005 touch once.
std::vector<TPointD> circleCircle(TPointD c1, double r1, TPointD c2, double r2, bool slack = true);

// Appends pt as a record of (A, B), or merges it into a record of the list within 0.008.
// A point next to two touching ends is moved onto their midpoint and never crosses.
void AddIntersectionPoint(TIntersectionList &list, TPointF pt, TQN_Path *A, TQN_Path *B, bool crossing);

// Adds points to a list one after another exactly as AddIntersectionPoint adds each: a
// point merges into the first record of the list, in list order, within 0.008 of it.
// Once the list holds more than a few records, their places are kept in a grid of cells
// 0.016 wide, and a point is compared only with the records of its own cell and the eight
// around it, so that the thousands of points two coincident curves give are merged in
// near-linear time instead of each with every record before it. The list must change
// only through this while it lives.
class TRecordMerge {
 public:
  explicit TRecordMerge(TIntersectionList &list) : FList(list) {}
  void add(double x, double y, TQN_Path *A, TQN_Path *B, bool crossing);

 private:
  struct TCell {
    std::int64_t X = 0, Y = 0;
    bool operator==(const TCell &) const = default;
  };
  struct TCellHash {
    std::size_t operator()(const TCell &c) const noexcept;
  };
  // The first record within 0.008 of (x, y), or null.
  TIntersection *firstNear(double x, double y);
  void index(std::size_t at);

  TIntersectionList &FList;
  bool FIndexed = false;
  // Per cell, the positions of its records in list order; a record whose point equals an
  // earlier one of the cell is left out, as the earlier one is always found first.
  std::unordered_map<TCell, std::vector<std::size_t>, TCellHash> FCells;
};

// Answers whether a kept record lies closer than 0.1 to a point, for the outline finder's
// merge, where only whether such a record exists matters. Up to 16 records are scanned;
// past that the records are found through a grid of 0.2 cells and the 3 x 3 cells around
// the point. Points with a coordinate that is not finite or beyond 1e15 stay in a list
// that is always scanned. Records reach the list only through add().
class TNearRecordFilter {
 public:
  explicit TNearRecordFilter(TIntersectionList &list) : FList(list) {}
  bool hasNear(TPointF p);
  void add(TIntersection *record);

 private:
  void index(std::size_t at);

  TIntersectionList &FList;
  bool FIndexed = false;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> FCells;
  std::vector<std::size_t> FLoose;
};

// ---- Outline finder ----

// Where the outlines of A and B meet. shapeList is the document (for the independent
// layer rule) or null. With `extend`, segments meet where their lines meet, even beyond
// their ends, and the box prefilter is skipped.
TIntersectionList calcPathIntersections(TQN_Path *A, TQN_Path *B, const TShapeList *shapeList, bool extend);

// The crossing P of the infinite line through A0, A1 with the one through B0, B1 (all
// coordinates rounded to 4 decimals first); false when the lines are parallel.
bool calcLineCrossPoint(TPointF A0, TPointF A1, TPointF B0, TPointF B1, TPointF &P);

// The crossing of the line through p1 along d1 with the line through p2 along d2, from
// the segments p1 +- k d1 and p2 +- k d2 with k = 1000, then 10000, then 100000 while no
// crossing is found. False when the lines are parallel.
bool intersectInfiniteLines(TPointF p1, TPointF d1, TPointF d2, TPointF p2, TPointF &point);

}  // namespace quillon
