#pragma once
// Spatial look-up of shapes by their rectangles, so that "which shapes could touch this
// one" does not visit every shape of a large drawing.
//
// TRectGrid is a uniform grid of square cells over the whole plane. Each item is a small
// non-negative number listed in every cell one of its rectangles touches; a query returns
// each item near a rectangle once, in ascending order. A query gives candidates only: it
// may return items that do not come within the margin, never misses one that does;
// callers make the exact test themselves.
//
// The listings (cell, item) are kept in one vector sorted by cell, row after row, so that
// the cells of one row of a query are one run found by a binary search, and a whole
// drawing listed at once costs one sort at its first query. Listings inserted after that
// wait unsorted in a short vector, then in a sorted tree, until they make up a quarter of
// the sorted ones, when all are sorted together: a drawing built shape by shape is sorted
// a few times in all. Removing an item gives it a new generation; its old listings are
// passed over and dropped at the next sort, which comes early when they make up half.
//
// TShapeSpatialIndex lists the shapes of a document by the shapes themselves, and gives
// its candidates in document order. Its owner either tells it of each shape that comes,
// changes or goes (`place`, `relist`, `unlist`), so that one edit costs what that shape
// costs, or brings it in step with the whole list at once (`sync`, `rebuild`). The
// positions of the shapes are remembered as they were last seen; a position found wrong
// when candidates are sorted (a shape inserted, removed or moved before it) makes the
// positions be read again from the list, so only an edit that reorders the document
// costs a pass over it.
#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TQN_Path;
class TShapeList;

class TRectGrid {
 public:
  explicit TRectGrid(float cellSize = 10.0f);

  float CellSize() const { return FCellSize; }
  // Empties the grid; the new cell size applies from then on (at least 1e-3).
  void Clear(float cellSize);
  void Clear() { Clear(FCellSize); }

  // Lists the item under a rectangle (its corners in any order). An item may be listed
  // under several rectangles; a rectangle with a coordinate that is not finite, or that
  // would cover very many cells, lists the item as near everything.
  void insert(int item, const TRectF &r);
  // Removes every listing of the item.
  void remove(int item);
  // Appends to `out` every item listed under a rectangle that may come within `margin`
  // of r, each once, in ascending order. `out` is cleared first. A query sorts the
  // listings inserted since the last one in and marks the items it has seen, so the grid
  // is not to be queried from several threads at once.
  void query(const TRectF &r, float margin, std::vector<int> &out) const;
  // The same for several rectangles at once: items near any of them.
  void query(const TRectF *rects, std::size_t count, float margin, std::vector<int> &out) const;

  // A cell size suited to these rectangles: about the upper quartile of their larger
  // sides, kept within 0.5 ... 1000.
  static float chooseCellSize(const std::vector<TRectF> &rects);

 private:
  struct CellRange {
    std::int64_t x0, y0, x1, y1;
  };
  struct Listing {
    std::uint64_t Cell;  // cellKey; 0 for a listing near everything
    int Item;
    std::uint32_t Generation;  // the item's generation when it was listed
  };
  // By cell, then item, then generation (a tree may hold an old and a new listing of one
  // item in one cell until the next sort).
  struct ByCell {
    bool operator()(const Listing &a, const Listing &b) const {
      if (a.Cell != b.Cell) return a.Cell < b.Cell;
      if (a.Item != b.Item) return a.Item < b.Item;
      return a.Generation < b.Generation;
    }
  };
  // Row (y) in the upper half, column in the lower, both offset so that the keys of a
  // row ascend with x.
  static std::uint64_t cellKey(std::int64_t cx, std::int64_t cy);
  bool rangeOf(const TRectF &r, float margin, CellRange &range) const;
  void ensureItem(int item);
  bool isLive(const Listing &l) const { return l.Generation == FGeneration[static_cast<std::size_t>(l.Item)]; }
  std::size_t listingCount() const { return FSorted.size() + FTree.size() + FWaiting.size() + FEverywhere.size(); }
  // Moves the waiting listings into the tree, or sorts every listing into FSorted and
  // drops the old ones, as the sizes call for.
  void settle() const;
  void sortAll() const;

  float FCellSize;
  // The storage below is brought into order by the queries (settle), hence mutable.
  mutable std::vector<Listing> FSorted;        // by cell, no old listings
  mutable std::set<Listing, ByCell> FTree;     // sorted, not yet in FSorted
  mutable std::vector<Listing> FWaiting;       // unsorted, not yet in FTree
  mutable std::vector<Listing> FEverywhere;    // listed as near everything
  mutable std::size_t FStale = 0;              // old listings not yet dropped
  mutable std::vector<std::uint32_t> FListed;  // per item: its listings of its generation
  std::vector<std::uint32_t> FGeneration;      // per item
  mutable std::vector<std::uint32_t> FSeen;    // per item: stamp of the last query
  mutable std::uint32_t FStamp = 0;
};

class TShapeSpatialIndex {
 public:
  // With `IncludeEnds`, each shape is also listed under its StartPt and EndPt, which for
  // some kinds lie outside its outline (a DOT's EndPt, for one): the outline finder
  // compares shapes' ends as well as their outlines.
  explicit TShapeSpatialIndex(bool IncludeEnds = false);

  // Brings the index in step with the list by visiting every shape: shapes that came are
  // listed, shapes whose boundary, ends or kind changed are listed again, shapes that
  // went are dropped. Shapes of kind OTHER, TEXT and S_HOLE are held but not listed (no
  // intersection involves them), and their boundaries are never computed here.
  void sync(const TShapeList &shapes);
  // Lists the whole list afresh, choosing a new cell size.
  void rebuild(const TShapeList &shapes);
  // Forgets every shape.
  void clear();

  // Shape by shape. `place` lists a shape that came to `shapes` at `position` (or lists
  // it again, when it is held already); `relist` lists a held shape again after its
  // geometry or kind changed (a shape not held is passed over); `unlist` drops a shape
  // that is leaving. A list that grew far beyond the size the cell size was chosen for is
  // listed afresh, which happens once for every doubling.
  void place(const TShapeList &shapes, TQN_Path *shape, int position);
  void relist(TQN_Path *shape);
  void unlist(const TQN_Path *shape);

  // Positions (ascending) of listed shapes whose rectangles may come within `margin`
  // of S's boundary (and of its ends, when the index includes ends). S need not be in
  // the list. Candidates only: the caller makes the exact test. The positions are read
  // again from `shapes` when one of them is found wrong.
  void candidatesOf(const TShapeList &shapes, TQN_Path &S, float margin, std::vector<int> &out);
  // The same straight after sync or rebuild, when every position is known to be right.
  void candidatesOf(TQN_Path &S, float margin, std::vector<int> &out) const;

  // How many shapes the index holds (listed or not).
  int Count() const { return static_cast<int>(FSlotOf.size()); }
  // Whether the index holds the shape.
  bool holds(const TQN_Path *shape) const { return FSlotOf.count(shape) != 0; }
  // Where the shape was last seen in the list (it may have moved since); -1 when the
  // index does not hold it.
  int lastPosition(const TQN_Path *shape) const {
    const auto it = FSlotOf.find(shape);
    return it == FSlotOf.end() ? -1 : FEntries[static_cast<std::size_t>(it->second)].Position;
  }

 private:
  struct Entry {
    TQN_Path *Shape = nullptr;
    bool Listed = false;
    TRectF RawBox;  // the boundary as getBoundary gave it
    TRectF Box;     // the same, corners sorted
    TPointF StartPt, EndPt;
    int Position = -1;       // where the shape was last seen in the list
    std::uint32_t Seen = 0;  // stamp of the last pass that found it in the list
  };
  // A slot for a new shape, listed; its grid item is the slot number.
  int newSlot(TQN_Path *shape, int position);
  void freeSlot(int slot);
  void list(int slot);
  // Whether the shape's boundary, ends or kind differ from its listing.
  bool movedSinceListed(const Entry &e) const;
  // Reads every position again from the list, holding the shapes that came, dropping
  // those that went and listing again those that moved.
  void renumber(const TShapeList &shapes);
  void slotsToPositions(const std::vector<int> &listed, std::vector<int> &out) const;

  bool FIncludeEnds;
  TRectGrid FGrid;
  std::vector<Entry> FEntries;  // by slot
  std::vector<int> FFreeSlots;
  std::unordered_map<const TQN_Path *, int> FSlotOf;
  int FCountAtRebuild = 0;
  std::uint32_t FStamp = 0;
  std::vector<int> FSlots;  // the slots of the last query, kept for their storage
};

// The boundary of a shape with its corners sorted (getBoundary of an empty outline is
// the possibly unsorted rectangle of its two ends).
TRectF sortedBoundary(TQN_Path &shape);

// Whether the upkeep and the recomputation leave this kind of shape out entirely (OTHER,
// TEXT, S_HOLE).
bool isNonIntersectingKind(const TQN_Path &shape);

}  // namespace quillon
