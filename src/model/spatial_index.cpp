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
  FCellSize = std::isfinite(cellSize) ? std::max(cellSize, 1e-3f) : 10.0f;
  FCells.clear();
  FItemCells.clear();
  FIsEverywhere.clear();
  FEverywhere.clear();
  FSeen.clear();
  FStamp = 0;
}

std::uint64_t TRectGrid::cellKey(std::int64_t cx, std::int64_t cy) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(cx))) << 32) |
         static_cast<std::uint32_t>(static_cast<std::int32_t>(cy));
}

bool TRectGrid::rangeOf(const TRectF &r, float margin, CellRange &range) const {
  const TRectF s = sorted(r);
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
  if (FItemCells.size() < n) {
    FItemCells.resize(n);
    FIsEverywhere.resize(n, 0);
    FSeen.resize(n, 0);
  }
}

void TRectGrid::insert(int item, const TRectF &r) {
  if (item < 0) return;
  ensureItem(item);
  const auto idx = static_cast<std::size_t>(item);
  CellRange range{};
  const bool bounded =
      rangeOf(r, 0.0f, range) && (range.x1 - range.x0 + 1) * (range.y1 - range.y0 + 1) <= kMaxCellsPerRect;
  if (!bounded) {
    if (!FIsEverywhere[idx]) {
      FIsEverywhere[idx] = 1;
      FEverywhere.push_back(item);
    }
    return;
  }
  for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) {
    for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
      const std::uint64_t key = cellKey(cx, cy);
      std::vector<int> &cell = FCells[key];
      // The rectangles of one item are listed one after another, so an item already in
      // this cell is its last entry.
      if (!cell.empty() && cell.back() == item) continue;
      cell.push_back(item);
      FItemCells[idx].push_back(key);
    }
  }
}

void TRectGrid::remove(int item) {
  if (item < 0 || static_cast<std::size_t>(item) >= FItemCells.size()) return;
  const auto idx = static_cast<std::size_t>(item);
  for (const std::uint64_t key : FItemCells[idx]) {
    const auto it = FCells.find(key);
    if (it == FCells.end()) continue;
    std::erase(it->second, item);
    if (it->second.empty()) FCells.erase(it);
  }
  FItemCells[idx].clear();
  if (FIsEverywhere[idx]) {
    FIsEverywhere[idx] = 0;
    std::erase(FEverywhere, item);
  }
}

void TRectGrid::query(const TRectF &r, float margin, std::vector<int> &out) const { query(&r, 1, margin, out); }

template <class Visit>
void TRectGrid::forEachListing(const TRectF *rects, std::size_t count, float margin, const Visit &visit) const {
  for (const int item : FEverywhere) visit(item);
  for (std::size_t k = 0; k < count; ++k) {
    CellRange range{};
    const bool bounded = rangeOf(rects[k], margin, range);
    const double cellsInRange = bounded ? double(range.x1 - range.x0 + 1) * double(range.y1 - range.y0 + 1) : 0.0;
    if (!bounded || cellsInRange > double(FCells.size())) {
      // Fewer occupied cells than cells in the range: visit the occupied ones.
      for (const auto &[key, cell] : FCells) {
        if (bounded) {
          const auto cx = static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32));
          const auto cy = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
          if (cx < range.x0 || cx > range.x1 || cy < range.y0 || cy > range.y1) continue;
        }
        for (const int item : cell) visit(item);
      }
      continue;
    }
    for (std::int64_t cx = range.x0; cx <= range.x1; ++cx) {
      for (std::int64_t cy = range.y0; cy <= range.y1; ++cy) {
        const auto it = FCells.find(cellKey(cx, cy));
        if (it == FCells.end()) continue;
        for (const int item : it->second) visit(item);
      }
    }
  }
}

void TRectGrid::query(const TRectF *rects, std::size_t count, float margin, std::vector<int> &out) const {
  out.clear();
  if (++FStamp == 0) {  // the stamp wrapped round: forget every old mark
    std::fill(FSeen.begin(), FSeen.end(), 0u);
    FStamp = 1;
  }
  forEachListing(rects, count, margin, [&](int item) {
    std::uint32_t &seen = FSeen[static_cast<std::size_t>(item)];
    if (seen == FStamp) return;
    seen = FStamp;
    out.push_back(item);
  });
  std::sort(out.begin(), out.end());
}

void TRectGrid::queryFromAnyThread(const TRectF &r, float margin, std::vector<int> &out) const {
  out.clear();
  forEachListing(&r, 1, margin, [&out](int item) { out.push_back(item); });
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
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
  std::nth_element(sides.begin(), mid, sides.end());
  return std::clamp(*mid, 0.5f, 1000.0f);
}

// ---- TShapeSpatialIndex ----

TShapeSpatialIndex::TShapeSpatialIndex(bool IncludeEnds) : FIncludeEnds(IncludeEnds) {}

void TShapeSpatialIndex::list(int slot) {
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
  e.Seen = FStamp;
  FSlotOf.emplace(shape, slot);
  list(slot);
  return slot;
}

void TShapeSpatialIndex::freeSlot(int slot) {
  FGrid.remove(slot);
  FEntries[static_cast<std::size_t>(slot)] = Entry{};
  FFreeSlots.push_back(slot);
}

bool TShapeSpatialIndex::movedSinceListed(const Entry &e) const {
  TQN_Path *s = e.Shape;
  const bool listable = !isNonIntersectingKind(*s);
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
    FSlotOf.erase(e.Shape);
    freeSlot(static_cast<int>(slot));
  }
}

void TShapeSpatialIndex::sync(const TShapeList &shapes) {
  const int n = shapes.Count();
  // A list that grew or shrank a lot since the cell size was chosen is listed afresh, so
  // the cells keep fitting its shapes.
  if ((FSlotOf.empty() && n > 0) || n > 2 * FCountAtRebuild + 64 || 2 * n + 64 < FCountAtRebuild) {
    rebuild(shapes);
    return;
  }
  renumber(shapes);
}

void TShapeSpatialIndex::place(const TShapeList &shapes, TQN_Path *shape, int position) {
  const int n = shapes.Count();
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
  FSlotOf.erase(it);
  freeSlot(slot);
}

void TShapeSpatialIndex::slotsToPositions(const std::vector<int> &listed, std::vector<int> &out) const {
  out.clear();
  out.reserve(listed.size());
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
