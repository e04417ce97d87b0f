#pragma once
// The raw copy of an offset chain (each piece's copy joined to the next at the corners, as
// the builder lays it out) cut where it crosses itself and the guards, and what is kept of
// it: the stretches between cuts that bound the region the raw copy winds round (an open
// chain's closed by the chain itself), linked end to start through the points they share.
//
// Every point where stretches may meet is a node with a number: the joint of one element
// and the next, a crossing of two elements, a guard's cut. The cuts of both elements at a
// crossing carry its number, and stretches are linked by these numbers alone, never by how
// near their ends lie.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/spatial_index.h"
#include "tools/offset_elements.h"

namespace quillon {


namespace offset_raw {

using offset_elements::TBox;
using offset_elements::TBoxGrid;
using offset_elements::TElement;
using offset_elements::TFlat;

// How far a point may come nearer the chain than the distance and still count as at it:
// a curve's cubic copy strays up to 0.005 mm from its exact parallel.
inline constexpr double kNearer = 0.008;
// Lines whose copies lie within this of one line (their ends rounded to floats) run along
// one another, near the origin; see toleranceFor.
inline constexpr double kAlong = 1e-5;

// The one tolerance of the cut and the keep step for a chain whose coordinates reach
// `extent` (mm) from the origin: lines within it of one line run along one another, seams'
// ends within it are one point, copies of lines and arcs within it nearer the chain than
// the distance keep it, and the region beside a stretch is read twice as far off. Pieces
// are stored as floats, a float step apart: 7.6e-6 mm at 100 mm, 1.2e-4 mm at 48 in,
// 2.4e-4 mm at 2.4 m; the tolerance is four such steps and more, and never below kAlong.
inline double toleranceFor(double extent) { return std::max(kAlong, extent * 0x1p-21); }

// The nodes, as a union-find: numbers found to name one point are joined (a crossing found
// from two pairs of flat pieces, a crossing at an element's end, an element drawn twice,
// lines along one another that end together).
class TNodes {
 public:
  int add() {
    parent_.push_back(int(parent_.size()));
    return parent_.back();
  }
  int find(int a) const {
    while (parent_[std::size_t(a)] != a) a = parent_[std::size_t(a)] = parent_[std::size_t(parent_[std::size_t(a)])];
    return a;
  }
  void join(int a, int b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[std::size_t(std::max(a, b))] = std::min(a, b);
  }

 private:
  mutable std::vector<int> parent_;
};

// A cut of an element: its time, the node there, and whether a guard cuts it there.
struct TCut {
  double U;
  int Node;
  bool Guard;
};

// The raw copy: its elements in chain order, for each the earlier element it repeats
// (else -1; see twinsOf), and each element's cuts in order of time, the first at its start
// (0) and the last at its end (1). Element i starts at node Joint[i] and ends where
// element i + 1 starts (a closed copy's last element where the first starts; an open
// copy's at Joint[size]).
struct TRawCopy {
  std::vector<TElement> Elements;
  std::vector<int> Twin;
  std::vector<std::vector<TCut>> Cuts;
  std::vector<int> Joint;
  TNodes Nodes;
  // Pairs of lines that lie along one another, the earlier first.
  std::vector<std::pair<int, int>> Along;
  bool Closed = false;
  // The tolerance of the chain's coordinates (see toleranceFor).
  double Tolerance = kAlong;

  int startNode(std::size_t i) const { return Joint[i]; }
  int endNode(std::size_t i) const { return i + 1 < Elements.size() || !Closed ? Joint[i + 1] : Joint[0]; }
  // The element after element `id` along the copy, or -1 at an open copy's end.
  int nextElement(int id) const { return id + 1 < int(Elements.size()) ? id + 1 : (Closed ? 0 : -1); }
};

// For each element, an earlier one it is the same as to the last bit (copies, joins or
// guards of pieces drawn on one another, as a line pasted over and over), else -1. Each
// crosses what the other crosses at the same times, so only the first is cut and kept.
std::vector<int> twinsOf(const std::vector<TElement> &els);
// Elements the same as an earlier one left out.
void dropTwins(std::vector<TElement> &els);

// The raw copy's elements (those that repeat none) and the guards flattened within the
// sag: raw elements by their index, guard g as -1 - g. Few pieces are looked at pair by
// pair (their boxes in floats), many through a grid of their boxes in doubles, where a
// query takes in the pieces whose boxes come within kIndexSlack more than asked: a margin
// above what a crossing, a touch or a point on a piece can lie beyond the boxes, where a
// piece sags more than kSag (an arc of a radius of kilometres, a curve cut into its most
// pieces) or the float boxes of the pairwise look-up round.
class TFlatIndex {
 public:
  TFlatIndex(const std::vector<TElement> &raw, const std::vector<int> &twin, const std::vector<TElement> &guards,
             bool closed, double tolerance = kAlong);
  // The tolerance of the chain's coordinates (see toleranceFor).
  double tolerance() const { return tolerance_; }
  const std::vector<TFlat> &flats() const { return flats_; }
  // The flat pieces of raw elements come first.
  std::size_t rawFlats() const { return rawFlats_; }
  // The flat pieces from `from` on whose boxes come within twice the sag of piece i's
  // (where a flattened piece may pass by a crossing).
  void near(std::size_t i, std::vector<int> &out, std::size_t from = 0) const;
  // The flat pieces whose boxes come within `reach` of the point.
  void nearPoint(TPointD p, double reach, std::vector<int> &out) const;
  // Whether pieces a and b follow each other along the raw copy (they share an end).
  bool follow(const TFlat &a, const TFlat &b) const;
  const TElement &element(int id) const { return id >= 0 ? raw_[std::size_t(id)] : guards_[std::size_t(-1 - id)]; }

 private:
  const std::vector<TElement> &raw_;
  const std::vector<TElement> &guards_;
  bool closed_;
  double tolerance_;
  std::vector<TFlat> flats_;
  std::size_t rawFlats_ = 0;
  bool few_ = true;
  // Where the pieces are few: their boxes, and the box about each run of kGroup pieces
  // that follow one another (a flattened arc or curve lies within a small one), so that a
  // query passes over a run far from it at once.
  static constexpr std::size_t kGroup = 8;
  std::vector<TRectF> boxes_;
  std::vector<TRectF> groups_;
  void nearBox(const TRectF &box, float reach, std::vector<int> &out, std::size_t from) const;
  // Where they are many: their boxes in doubles (worked out from their ends) in a grid,
  // and for each piece the query that last took it in.
  static constexpr double kIndexSlack = 0.05;
  void nearBox(const TBox &box, double reach, std::vector<int> &out, std::size_t from) const;
  TBoxGrid grid_;
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t stamp_ = 0;
};

// How two flat pieces of different elements meet: not at all, where the elements cross
// (the time on each), or along one another (two lines whose ends lie within `along` of
// each other's line).
struct TMeeting {
  enum class TWay { None, Cross, Along } Way = TWay::None;
  double U = 0.0, V = 0.0;
};
TMeeting meetingOf(const TFlat &a, const TElement &A, const TFlat &b, const TElement &B, double along = kAlong);

// Of a line lying along another, where a point of the other lies on it: its fraction along.
double fractionAlong(const TFlat &on, TPointD p);

// The raw copy cut where its elements cross each other and the guards (those before
// `guardsUsed`; the rest are looked at by the mitres alone); with `touches`, also where a
// line and an arc or two arcs touch (inside a closed chain the copy's parts that touch at
// a point are rings of their own).
TRawCopy cutAtCrossings(const std::vector<TElement> &raw, const std::vector<int> &twin, const TFlatIndex &flats,
                        std::size_t guardsUsed, bool closed, bool touches = false);

// A stretch of an element between two of its times that the copy keeps, the nodes at its
// ends (-1 where it ends inside the element, where it passes into another piece's reach)
// and the stretch it goes on into.
struct TStretch {
  int Element;
  double U0, U1;
  TPointD From, To;
  int FromNode = -1, ToNode = -1;
  int Next = -1;
  bool HasPrevious = false;
};

// How many times the closed path of the elements (in order; where one ends apart from
// where the next starts, a line between) winds counterclockwise about a point: the
// elements cut into pieces that run one way in x and in y, in bands across the path's
// height, so that a point is read against the few pieces its height meets.
class TWinding {
 public:
  explicit TWinding(const std::vector<TElement> &loop);
  // Several closed paths: how many times they wind about a point, summed.
  explicit TWinding(const std::vector<std::vector<TElement>> &loops);
  // A closed path given in two parts, one after the other (either may be empty): an open
  // chain's raw copy and the chain back to its start, without the copy copied.
  struct TParts {
    const std::vector<TElement> *First, *Then;
  };
  explicit TWinding(const std::vector<TParts> &loops);
  int about(TPointD p) const;

 private:
  struct TPiece {
    offset_elements::TKind Kind;
    std::size_t Element;  // an arc or a curve: in elements_
    double T0, T1;
    TPointD A, B;  // the element's points at T0 and T1
  };
  std::size_t band(double y) const;
  // The loop's elements (those of `first`, then those of `then`) in pieces, in order, and a
  // line wherever one ends apart from where the next starts, put after those before
  // (`times`: room for an element's times).
  void addLoop(const std::vector<TElement> &first, const std::vector<TElement> &then, std::vector<double> &times);
  // The pieces listed in the bands their heights span.
  void listInBands();

  std::vector<TElement> elements_;  // the loops' arcs and curves (lines are read from their pieces)
  std::vector<TPiece> pieces_;
  std::vector<std::size_t> bandStart_, inBands_;
  double top_ = 0.0, bottom_ = 0.0, bandHeight_ = 1.0;
};

// Of the stretches of the raw copy between its cuts, those that bound the region
// `winding` (the raw copy's elements; an open chain's closed by the chain) winds round in
// the sense of `orientation` (+1 counterclockwise, -1 clockwise): on one side of the
// stretch the path winds that way round, on the other not. Stretches that lie on one
// another running opposite ways leave the winding the same on both sides, and are not
// kept; with `seams`, those of them at the distance are put there (an open chain's copy
// may be such a seam). A stretch where `atDistance` finds its middle (an open chain's: or an
// end) nearer the chain than the distance is not kept either: where pieces drop out (arcs and curves that
// bend tighter than the distance), the lines that carry the raw copy across them may wind
// round a lobe of the region that lies nearer the chain. An open chain's path does not
// take in its far side and the round ends of its reach: where the copy passes into that
// reach along what bounds it, without crossing it, the stretch is cut where the distance
// stops holding (found by halving between its ends and its middle).
std::vector<TStretch> keptByWinding(const TRawCopy &raw, const TWinding &winding, int orientation,
                                    const std::function<bool(const TElement &, TPointD)> &atDistance,
                                    std::vector<TStretch> *seams = nullptr);

// Where an open chain's exact offset is a seam of no width (down the middle of a U or a
// notch as wide as twice the distance): of the `seams` stretches (see keptByWinding), two
// of lines that run the opposite ways between the same points (within the tolerance). The seam
// is the copy there, drawn once into `kept`, where the copy would otherwise stop at one of
// its ends (more kept stretches end there than start, or the other way round: it goes on
// from there, or leads there), and so on along its pieces; and where the kept copy
// touches none of the ends of its pieces, all the copy there is the seam, drawn once.
// Elsewhere (the copy passes the mouth of a notch that the region at the distance fills)
// it is no part of the copy. The stretches stay in the order of the raw copy.
void drawSeamsOnce(const TRawCopy &raw, std::vector<TStretch> &kept, const std::vector<TStretch> &seams);
// The stretches linked end to start through the nodes they share; one whose end no other
// shares, to the nearest start within the tolerance.
void linkStretches(const TRawCopy &raw, std::vector<TStretch> &kept);

// The copy: an open chain's runs of stretches, then its rings; of a closed chain, its rings
// (only where none closes, the runs), each with whether it closes.
std::vector<std::pair<std::vector<std::size_t>, bool>> runsAndRings(const TRawCopy &raw,
                                                                      const std::vector<TStretch> &kept);

}  // namespace offset_raw
}  // namespace quillon
