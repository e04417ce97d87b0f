/*
 * Finds the shapes near a given one by listing rectangles in grid cells and gathering the listings
 * of the cells a query touches. TShapeSpatialIndex gives each shape a slot, and the slot number is
 * the item it inserts in its TRectGrid; query results come back as slots and are turned into
 * document positions. Inserting and removing only append or mark, and the sorting is left to the
 * next query, which runs settle first. Stamps mark what the current pass has seen, and generations
 * tell live listings from old ones.
 */
#include "model/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon {

namespace {

// A rectangle covering more cells than this is listed as near everything instead, so
// one huge shape cannot make an insert slow.
constexpr std::int64_t kMaxCellsPerRect = 4096;
// Cell coordinates are kept within 32 bits; beyond that a rectangle is near everything.
constexpr double kCellLimit = 2147483000.0;
// Listings that wait unsorted at most; a query looks at each of them.
constexpr std::size_t kMaxWaiting = 64;

TRectF sorted(const TRectF &r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

}  // namespace

TRectF sortedBoundary(TQN_Path &shape) { return sorted(shape.getBoundary(false)); }

bool isNonIntersectingKind(const TQN_Path &shape) {
  return shape.isKind(TShapeKind::Text) || shape.isKind(TShapeKind::Other) || shape.isKind(TShapeKind::Hole);
}

// ---- TRectGrid ----

TRectGrid::TRectGrid(float cellSize) { Clear(cellSize); }

void TRectGrid::Clear(float cellSize) {
  // The floor of 1e-3 keeps rangeOf from dividing by zero or a negative size; a size that is not
  // finite becomes 10.
  FCellSize = std::isfinite(cellSize) ? std::max(cellSize, 1e-3f) : 10.0f;
  FSorted.clear();
  FTree.clear();
  FWaiting.clear();
  FEverywhere.clear();
  FStale = 0;
  FListed.clear();
  FGeneration.clear();
  FSeen.clear();
  FStamp = 0;
}

std::uint64_t TRectGrid::cellKey(std::int64_t cx, std::int64_t cy) {
  // The offset of 2^31 turns signed coordinates into unsigned ones of the same order: column -1
  // becomes 0x7FFFFFFF and column 0 becomes 0x80000000. Coordinates must lie within kCellLimit,
  // which rangeOf checks, or the cast to 32 bits would fold distant cells together.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cy + 0x80000000LL)) << 32) |
         static_cast<std::uint32_t>(cx + 0x80000000LL);
}

bool TRectGrid::rangeOf(const TRectF &r, float margin, CellRange &range) const {
  const TRectF s = sorted(r);
  // A negative margin counts as zero. With cells of 10, a span from 12 to 25 and a margin of 3
  // gives floor(0.9) = 0 to floor(2.8) = 2, so three columns.
  const double m = std::max(0.0f, margin);
  const double x0 = std::floor((double(s.Left) - m) / FCellSize), x1 = std::floor((double(s.Right) + m) / FCellSize);
  const double y0 = std::floor((double(s.Top) - m) / FCellSize), y1 = std::floor((double(s.Bottom) + m) / FCellSize);
  // NaN fails every comparison, so it lands here too.
  if (!(x0 >= -kCellLimit && x1 <= kCellLimit && y0 >= -kCellLimit && y1 <= kCellLimit)) return false;
  range = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(y0), static_cast<std::int64_t>(x1),
           static_cast<std::int64_t>(y1)};
  return true;
}

void TRectGrid::ensureItem(int item) {
  const auto n = static_cast<std::size_t>(item) + 1;
  if (FGeneration.size() < n) {
    FGeneration.resize(n, 0);
    FListed.resize(n, 0);
    FSeen.resize(n, 0);
  }
}

void TRectGrid::insert(int item, const TRectF &r) {
  if (item < 0) return;
  ensureItem(item);
  const auto idx = static_cast<std::size_t>(item);
  const std::uint32_t generation = FGeneration[idx];
  CellRange range{};
  const bool bounded =
      rangeOf(r, 0.0f, range) && (range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1) <= kMaxCellsPerRect;
  if (!bounded) {
    FEverywhere.push_back({0, item, generation});
    ++FListed[idx];
    return;
  }
  for (std::int64_t cy = range.y0; cy <= range.y1; ++cy)
    for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) FWaiting.push_back({cellKey(cx, cy), item, generation});
  FListed[idx] += static_cast<std::uint32_t>((range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1));
}

void TRectGrid::remove(int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= FGeneration.size()) return;
  const auto idx = static_cast<std::size_t>(item);
  // Raising the generation makes the item's listings old at once, without searching for them; a
  // later insert uses the new generation, so the item can be listed again straight away.
  ++FGeneration[idx];
  FStale += FListed[idx];
  FListed[idx] = 0;
}

void TRectGrid::settle() const {
  // Old listings are passed over until they make up half; few waiting ones are looked at
  // one by one.
  const bool fewOld = 2 * FStale <= listingCount();
  // Of 100 listings, 50 old ones are still tolerated and 51 force a full sort.
  if (fewOld && FWaiting.size() <= kMaxWaiting) return;
  // With 1000 sorted listings, 249 in the tree and the waiting vector together still go to the
  // tree (996 < 1000), while 250 lead to sortAll.
  if (fewOld && 4 * (FTree.size() + FWaiting.size()) < FSorted.size()) {
    for (const Listing &l : FWaiting)
      if (!FTree.insert(l).second) --FListed[static_cast<std::size_t>(l.Item)];  // listed twice in one cell
    FWaiting.clear();
    return;
  }
  sortAll();
}

void TRectGrid::sortAll() const {
  const auto byCell = [](const Listing &a, const Listing &b) {
    return a.Cell != b.Cell ? a.Cell < b.Cell : a.Item < b.Item;
  };
  const auto isOld = [this](const Listing &l) { return !isLive(l); };
  FWaiting.insert(FWaiting.end(), FTree.begin(), FTree.end());
  FTree.clear();
  // byCell ignores the generation, so old listings must go before the duplicates are dropped
  // below; otherwise an old listing could be kept in place of the live one.
  std::erase_if(FWaiting, isOld);
  std::sort(FWaiting.begin(), FWaiting.end(), byCell);
  if (FStale > 0) std::erase_if(FSorted, isOld);
  const std::size_t middle = FSorted.size();
  FSorted.insert(FSorted.end(), FWaiting.begin(), FWaiting.end());
  FWaiting.clear();
  std::inplace_merge(FSorted.begin(), FSorted.begin() + static_cast<std::ptrdiff_t>(middle), FSorted.end(), byCell);
  // An item listed twice in a cell (two of its rectangles touch it) keeps one listing.
  std::size_t kept = 0;
  // Equal cell and item pairs are neighbours after the merge, so comparing with the last kept
  // listing finds each duplicate. Writing at kept never overtakes the reading position.
  for (const Listing &l : FSorted) {
    if (kept > 0 && FSorted[kept - 1].Cell == l.Cell && FSorted[kept - 1].Item == l.Item) {
      --FListed[static_cast<std::size_t>(l.Item)];
      continue;
    }
    FSorted[kept++] = l;
  }
  FSorted.resize(kept);
  if (FStale > 0) std::erase_if(FEverywhere, isOld);
  FStale = 0;
}

void TRectGrid::query(const TRectF &r, float margin, std::vector<int> &out) const { query(&r, 1, margin, out); }

void TRectGrid::query(const TRectF *rects, std::size_t count, float margin, std::vector<int> &out) const {
  out.clear();
  settle();
  // A new stamp unmarks every item at once instead of clearing FSeen per query; 0 stays reserved
  // for items not yet seen.
  if (++FStamp == 0) {  // the stamp wrapped round: forget every old mark
    std::fill(FSeen.begin(), FSeen.end(), 0u);
    FStamp = 1;
  }
  // An item reached through several cells or rectangles is appended once; an old listing is passed
  // over without marking, so a live one can still count.
  const auto visit = [&](const Listing &l) {
    std::uint32_t &seen = FSeen[static_cast<std::size_t>(l.Item)];
    if (seen == FStamp || !isLive(l)) return;
    seen = FStamp;
    out.push_back(l.Item);
  };
  for (const Listing &l : FEverywhere) visit(l);
  for (std::size_t k = 0; k < count; ++k) {
    CellRange range{};
    const bool bounded = rangeOf(rects[k], margin, range);
    const auto inRange = [&](const Listing &l) {
      // A rectangle out of cell range or holding NaN cannot be narrowed down, so every live item
      // becomes a candidate and none is missed.
      if (!bounded) return true;
      const std::int64_t cx = std::int64_t(l.Cell & 0xFFFFFFFFu) - 0x80000000LL;
      const std::int64_t cy = std::int64_t(l.Cell >> 32) - 0x80000000LL;
      return cx >= range.x0 && cx <= range.x1 && cy >= range.y0 && cy <= range.y1;
    };
    // Row by row, each row's run found by a binary search; with more rows than listings,
    // every listing is looked at instead.
    const std::int64_t rows = bounded ? range.y1 - range.y0 + 1 : 0;
    const auto scan = [&](const auto &listings, const auto &firstFrom) {
      if (!bounded || rows > std::int64_t(listings.size())) {
        for (const Listing &l : listings)
          if (inRange(l)) visit(l);
        return;
      }
      // Keys within a row ascend by column, so columns 0 to 2 of row 1 are the run from
      // 0x8000000180000000 to 0x8000000180000002. Going row by row skips the columns outside the
      // range.
      for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
        const std::uint64_t last = cellKey(range.x1, cy);
        for (auto at = firstFrom(cellKey(range.x0, cy)); at != listings.end() && at->Cell <= last; ++at) visit(*at);
      }
    };
    scan(FSorted, [this](std::uint64_t cell) {
      return std::lower_bound(FSorted.begin(), FSorted.end(), cell,
                              [](const Listing &l, std::uint64_t key) { return l.Cell < key; });
    });
    // The smallest item with generation 0 sorts ahead of any real listing of that cell, so the
    // search cannot start past one.
    scan(FTree, [this](std::uint64_t cell) { return FTree.lower_bound({cell, std::numeric_limits<int>::min(), 0}); });
    // settle leaves at most kMaxWaiting of these, and they have no order to search by.
    for (const Listing &l : FWaiting)
      if (inRange(l)) visit(l);
  }
  std::sort(out.begin(), out.end());
}

float TRectGrid::chooseCellSize(const std::vector<TRectF> &rects) {
  std::vector<float> sides;
  sides.reserve(rects.size());
  for (const TRectF &r : rects) {
    const TRectF s = sorted(r);
    const float side = std::max(s.width(), s.height());
    if (std::isfinite(side)) sides.push_back(side);
  }
  if (sides.empty()) return 10.0f;
  // The upper quartile, not the median: drawings often hold many more tiny shapes (holes,
  // dots) than outlines, and cells as small as the tiny ones cut every outline into
  // thousands of cells.
  const auto mid = sides.begin() + static_cast<std::ptrdiff_t>((sides.size() - 1) * 3 / 4);
  // For five sides the index is 4 * 3 / 4 = 3, the fourth smallest: 1, 2, 3, 40, 50 gives 40.
  // nth_element puts it there without a full sort.
  std::nth_element(sides.begin(), mid, sides.end());
  return std::clamp(*mid, 0.5f, 1000.0f);
}

// ---- TShapeSpatialIndex ----

TShapeSpatialIndex::TShapeSpatialIndex(bool IncludeEnds) : FIncludeEnds(IncludeEnds) {}

void TShapeSpatialIndex::list(int slot) {
  // Listing again starts by dropping the former rectangles, which also covers a shape that turned
  // into a kind not listed.
  FGrid.remove(slot);
  Entry &e = FEntries[static_cast<std::size_t>(slot)];
  TQN_Path *shape = e.Shape;
  e.Listed = !isNonIntersectingKind(*shape);
  if (!e.Listed) return;
  e.RawBox = shape->getBoundary(false);
  e.Box = sorted(e.RawBox);
  e.StartPt = shape->StartPt();
  e.EndPt = shape->EndPt();
  FGrid.insert(slot, e.Box);
  if (FIncludeEnds) {
    FGrid.insert(slot, TRectF(e.StartPt, e.StartPt));
    FGrid.insert(slot, TRectF(e.EndPt, e.EndPt));
  }
}

int TShapeSpatialIndex::newSlot(TQN_Path *shape, int position) {
  int slot;
  if (!FFreeSlots.empty()) {
    slot = FFreeSlots.back();
    FFreeSlots.pop_back();
  } else {
    slot = static_cast<int>(FEntries.size());
    FEntries.emplace_back();
  }
  Entry &e = FEntries[static_cast<std::size_t>(slot)];
  e = Entry{};
  e.Shape = shape;
  e.Position = position;
  // Marked as seen, since renumber would otherwise drop the new shape at the end of the pass that
  // found it.
  e.Seen = FStamp;
  FSlotOf.emplace(shape, slot);
  list(slot);
  return slot;
}

void TShapeSpatialIndex::freeSlot(int slot) {
  // The grid must forget the slot number before it can be handed to another shape; the blank
  // entry's null Shape marks the slot as free for renumber.
  FGrid.remove(slot);
  FEntries[static_cast<std::size_t>(slot)] = Entry{};
  FFreeSlots.push_back(slot);
}

bool TShapeSpatialIndex::movedSinceListed(const Entry &e) const {
  TQN_Path *s = e.Shape;
  const bool listable = !isNonIntersectingKind(*s);
  // A change of kind can move a shape in or out of the listed ones; when it is out both times, its
  // geometry does not matter.
  if (listable != e.Listed) return true;
  if (!listable) return false;
  // The cached boundary is read directly when there is one: a pass visits every shape.
  const TRectF raw = s->FIsBoundaryCalculated ? s->FBoundaryCache : s->getBoundary(false);
  return !(raw == e.RawBox) ||
         (FIncludeEnds && (!s->StartPt().exactlyEquals(e.StartPt) || !s->EndPt().exactlyEquals(e.EndPt)));
}

void TShapeSpatialIndex::clear() {
  FGrid.Clear();
  FEntries.clear();
  FFreeSlots.clear();
  FSlotOf.clear();
  FCountAtRebuild = 0;
}

void TShapeSpatialIndex::rebuild(const TShapeList &shapes) {
  std::vector<TRectF> boxes;
  boxes.reserve(static_cast<std::size_t>(shapes.Count()));
  for (TQN_Path *s : shapes)
    if (!isNonIntersectingKind(*s)) boxes.push_back(sortedBoundary(*s));
  FGrid.Clear(TRectGrid::chooseCellSize(boxes));
  FEntries.clear();
  FFreeSlots.clear();
  FSlotOf.clear();
  FEntries.reserve(static_cast<std::size_t>(shapes.Count()));
  FSlotOf.reserve(static_cast<std::size_t>(shapes.Count()));
  for (int i = 0; i < shapes.Count(); ++i)
    if (!FSlotOf.count(shapes[i])) newSlot(shapes[i], i);  // a shape listed twice counts at its first place
  FCountAtRebuild = shapes.Count();
}

void TShapeSpatialIndex::renumber(const TShapeList &shapes) {
  if (++FStamp == 0) {  // the stamp wrapped round: forget every old mark
    for (Entry &e : FEntries) e.Seen = 0;
    FStamp = 1;
  }
  const std::vector<TQN_Path *> &items = shapes.Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    TQN_Path *s = items[static_cast<std::size_t>(i)];
    const auto it = FSlotOf.find(s);
    if (it == FSlotOf.end()) {
      newSlot(s, i);
      continue;
    }
    Entry &e = FEntries[static_cast<std::size_t>(it->second)];
    if (e.Seen == FStamp) continue;  // a shape listed twice counts at its first place
    e.Seen = FStamp;
    e.Position = i;
    if (movedSinceListed(e)) list(it->second);
  }
  // Shapes no longer in the list: only their addresses are compared, they may be freed.
  for (std::size_t slot = 0; slot < FEntries.size(); ++slot) {
    const Entry &e = FEntries[slot];
    if (e.Shape == nullptr || e.Seen == FStamp) continue;
    // Erased first, because freeSlot blanks the entry and with it the key.
    FSlotOf.erase(e.Shape);
    freeSlot(static_cast<int>(slot));
  }
}

void TShapeSpatialIndex::sync(const TShapeList &shapes) {
  const int n = shapes.Count();
  // A list that grew or shrank a lot since the cell size was chosen is listed afresh, so
  // the cells keep fitting its shapes.
  if ((FSlotOf.empty() && n > 0) || n > 2 * FCountAtRebuild + 64 || 2 * n + 64 < FCountAtRebuild) {
    // After a rebuild with 100 shapes this is reached at 265 or more, or at 17 or fewer.
    rebuild(shapes);
    return;
  }
  renumber(shapes);
}

void TShapeSpatialIndex::place(const TShapeList &shapes, TQN_Path *shape, int position) {
  const int n = shapes.Count();
  // Unlike sync, only growth is tested here. The rebuild reads shape and position from the list,
  // so the shape must already be in it.
  if ((FSlotOf.empty() && n > 0) || n > 2 * FCountAtRebuild + 64) {
    rebuild(shapes);
    return;
  }
  const auto it = FSlotOf.find(shape);
  if (it == FSlotOf.end()) {
    newSlot(shape, position);
    return;
  }
  FEntries[static_cast<std::size_t>(it->second)].Position = position;
  list(it->second);
}

void TShapeSpatialIndex::relist(TQN_Path *shape) {
  const auto it = FSlotOf.find(shape);
  if (it != FSlotOf.end()) list(it->second);
}

void TShapeSpatialIndex::unlist(const TQN_Path *shape) {
  const auto it = FSlotOf.find(shape);
  if (it == FSlotOf.end()) return;
  const int slot = it->second;
  // The slot was copied beforehand, since erasing ends the iterator. The shape serves only as a
  // key and is not read.
  FSlotOf.erase(it);
  freeSlot(slot);
}

void TShapeSpatialIndex::slotsToPositions(const std::vector<int> &listed, std::vector<int> &out) const {
  out.clear();
  out.reserve(listed.size());
  // Slots are numbered by arrival and reuse, not by document order: slots 0, 1, 2 at positions 4,
  // 0, 2 give 0, 2, 4.
  for (const int slot : listed) out.push_back(FEntries[static_cast<std::size_t>(slot)].Position);
  std::sort(out.begin(), out.end());
}

void TShapeSpatialIndex::candidatesOf(const TShapeList &shapes, TQN_Path &S, float margin, std::vector<int> &out) {
  const TRectF rects[3] = {sortedBoundary(S), TRectF(S.StartPt(), S.StartPt()), TRectF(S.EndPt(), S.EndPt())};
  const std::size_t count = FIncludeEnds ? 3 : 1;
  FGrid.query(rects, count, margin, FSlots);
  const std::vector<TQN_Path *> &items = shapes.Items();
  const bool placesRight = std::all_of(FSlots.begin(), FSlots.end(), [&](int slot) {
    const Entry &e = FEntries[static_cast<std::size_t>(slot)];
    return e.Position >= 0 && static_cast<std::size_t>(e.Position) < items.size() &&
           items[static_cast<std::size_t>(e.Position)] == e.Shape;
  });
  if (!placesRight) {
    renumber(shapes);
    // renumber may have freed, added or relisted slots, so the earlier result no longer holds.
    FGrid.query(rects, count, margin, FSlots);
  }
  slotsToPositions(FSlots, out);
}

void TShapeSpatialIndex::candidatesOf(TQN_Path &S, float margin, std::vector<int> &out) const {
  const TRectF rects[3] = {sortedBoundary(S), TRectF(S.StartPt(), S.StartPt()), TRectF(S.EndPt(), S.EndPt())};
  std::vector<int> listed;
  FGrid.query(rects, FIncludeEnds ? 3 : 1, margin, listed);
  slotsToPositions(listed, out);
}

}  // namespace quillon
