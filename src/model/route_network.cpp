#include "model/route_network.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/route_lookups.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"
#include "platform/memory_pages.h"
#include "platform/task_pool.h"

namespace quillon {

namespace {

constexpr float kNear = 0.05f;             // "closer than": a distance below this
constexpr float kOnOutline = 0.1f;         // a point on a shape's outline
constexpr float kEndsQueryMargin = 0.06f;  // look-up margins, a little wider than the tests
constexpr float kOutlineQueryMargin = 0.15f;

bool closer(TPointF a, TPointF b) {
  // The distance is at least the difference on either axis: a point 0.06 or more away on
  // one of them is not closer, and most points asked about are far apart. It is at most
  // the diagonal of the differences: a point within 0.035 on both axes lies within 0.0495,
  // closer by far more than the distance's rounding, as most of the others asked about lie
  // (a record and a vertex at its rounded point).
  constexpr double kFarOnAnAxis = 0.06, kNearOnBothAxes = 0.035;
  const double dx = std::fabs(double(a.X) - b.X), dy = std::fabs(double(a.Y) - b.Y);
  if (dx >= kFarOnAnAxis || dy >= kFarOnAnAxis) return false;
  if (dx <= kNearOnBothAxes && dy <= kNearOnBothAxes) return true;
  return isSamePoint(a, b, kNear);
}
bool samePoint(TPointF a, TPointF b) { return isSamePoint(a, b, 0.0f); }

double dist(TPointF a, TPointF b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); }

// Ends of these shapes are no way on or off the network.
bool isUnwalkable(const TQN_Path &s) {
  return s.isKind(TShapeKind::Hole) || s.isKind(TShapeKind::Text) || s.isKind(TShapeKind::Dot);
}

// One straight segment of an outline with its place along the outline.
struct TOutlineSegment {
  TPointF P, C;  // start and end
  double T = 0;  // outline length before it
  double H = 0;  // its length (> 0)
};

// The line segments of an outline with a length above zero, in order. A move (or any
// other entry that is not a line) only sets the previous point.
struct TOutlineWalk {
  std::vector<TOutlineSegment> Segments;
  double L = 0.0;  // total length

  explicit TOutlineWalk(const TPathData &data) {
    bool hasPrev = false;
    TPointF prev;
    for (const TPathPoint &e : data.Points()) {
      if (e.Kind == TPathPointKind::LineTo && hasPrev) {
        const double h = dist(prev, e.Point);
        if (h > 0.0) {
          Segments.push_back({prev, e.Point, L, h});
          L += h;
        }
      }
      prev = e.Point;
      hasPrev = true;
    }
  }

  // The first segment start and the last segment end are closer than 0.05.
  bool isClosed() const { return !Segments.empty() && closer(Segments.front().P, Segments.back().C); }

  // The position of X along the outline: on the first segment it lies on (within a
  // relative tolerance), the length before it plus the distance from its start; -1 when
  // X lies on none.
  double place(TPointF X) const {
    for (const TOutlineSegment &s : Segments) {
      const double m = std::max(0.005 * s.H, 0.0001);
      const double fromP = dist(s.P, X);
      if (s.H + m >= fromP && s.H + m >= dist(s.C, X)) return s.T + std::min(s.H, fromP);
    }
    return -1.0;
  }

  // The point at position s on segment g.
  static TPointF pointAt(const TOutlineSegment &g, double s) {
    const double k = (s - g.T) / g.H;
    return {static_cast<float>(g.P.X + (double(g.C.X) - g.P.X) * k),
            static_cast<float>(g.P.Y + (double(g.C.Y) - g.P.Y) * k)};
  }
};

}  // namespace

// ---- TConnectionPointInfo ----

void TConnectionPointInfo::SetPoint(TQN_Path *APath, TPointF Pt) {
  FPath = APath;
  FPoint = Pt;
  if (APath == nullptr) return;
  if (closer(Pt, APath->FStartPt))
    FIsStartPt = true;
  else if (closer(Pt, APath->FEndPt))
    FIsEndPt = true;
}

void TConnectionPointInfo::SetPoint(TQN_Path *APath, TIntersection *AIntersection, TPointF Pt) {
  FPath = APath;
  FIntersection = AIntersection;
  FPoint = Pt;
}

// ---- TJointInfo ----

void TJointInfo::SetJoint(const TConnectionPointInfo &Pt1, const TConnectionPointInfo &Pt2) {
  FPath = Pt2.FPath;
  FPoints[0] = Pt1;
  FPoints[1] = Pt2;
}

bool TJointInfo::hasPoint(const TQN_Path *APath, TPointF Pt) const {
  return APath == FPath && (closer(Pt, FPoints[0].FPoint) || closer(Pt, FPoints[1].FPoint));
}

TPointF TJointInfo::getOpponent(TPointF pt) const {
  return samePoint(pt, FPoints[0].FPoint) ? FPoints[1].FPoint : FPoints[0].FPoint;
}

std::unique_ptr<TQN_Path> TJointInfo::getActualPath() const {
  if (FPath == nullptr) return nullptr;
  std::unique_ptr<TQN_Path> copy(FPath->createCopy());
  const TConnectionPointInfo &c0 = FPoints[0], &c1 = FPoints[1];
  const TPointF P0 = c0.FPoint, P1 = c1.FPoint;
  TPathData out;

  if ((c0.FIsStartPt && c1.FIsEndPt) || (c1.FIsStartPt && c0.FIsEndPt)) {
    // The whole shape.
    out = TPathData::fromText(FPath->Data().toText());
  } else if (FPath->isKind(TShapeKind::Line)) {
    out.MoveTo(P0);
    out.LineTo(P1);
    copy->FStartPt = P0;
    copy->FEndPt = P1;
  } else {
    const TOutlineWalk walk(FPath->Data());
    const double L = walk.L;
    // An unplaced point counts as the start of the outline when it is the shape's start
    // or nearer its start than its end, otherwise as its end.
    const auto position = [&](const TConnectionPointInfo &c) {
      const double at = walk.place(c.FPoint);
      if (at >= 0.0) return at;
      if (c.FIsStartPt) return 0.0;
      return dist(c.FPoint, FPath->FStartPt) < dist(c.FPoint, FPath->FEndPt) ? 0.0 : L;
    };
    const double a = position(c0), b = position(c1);
    const double hi = std::max(a, b), lo = std::min(a, b);

    bool first = true;
    // Copies the piece s1 ... s2 segment by segment.
    const auto copyPiece = [&](double s1, double s2) {
      for (const TOutlineSegment &g : walk.Segments) {
        if (!(s1 <= g.T + g.H && g.T <= s2)) continue;
        const TPointF from = g.T >= s1 ? g.P : TOutlineWalk::pointAt(g, s1);
        const TPointF to = s2 >= g.T + g.H ? g.C : TOutlineWalk::pointAt(g, s2);
        if (first) {
          out.MoveTo(from);
          copy->FStartPt = from;
          first = false;
        }
        out.LineTo(to);
        copy->FEndPt = to;
      }
    };
    const double direct = hi - lo;
    const double length = FLength;
    if (walk.isClosed() && L > 0.0 && length > 0.0 && std::fabs(direct - length) > std::fabs((L - direct) - length)) {
      copyPiece(hi, L);
      copyPiece(0.0, lo);
    } else {
      copyPiece(lo, hi);
    }
  }

  if (out.IsEmpty()) {
    out.MoveTo(P0);
    out.LineTo(P1);
    copy->FStartPt = P0;
    copy->FEndPt = P1;
  }
  copy->setData(out);
  return copy;
}

// ---- TVertexNetwork ----

namespace {

// A slot of an open-addressed table for a 64-bit hash and a table of 2^bits slots.
std::size_t slotFor(std::uint64_t h, std::size_t mask) {
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<std::size_t>(h) & mask;
}

// An open-addressed table of 2^k slots whose bytes are all zero at first, a zero slot
// being free. The memory is a fresh mapping for the table alone (mapFreshPages): the pages
// of a table sized for a large drawing cost nothing until a network reaches them, and
// they are never cleared by hand, as calloc must clear memory the heap used before.
template <class Slot>
class TZeroedSlots {
  static_assert(std::is_trivially_copyable_v<Slot>);

 public:
  explicit TZeroedSlots(std::size_t size)
      : FSlots(static_cast<Slot *>(mapFreshPages(size * sizeof(Slot))), Free{size * sizeof(Slot)}), FMask(size - 1) {}
  std::size_t size() const { return FMask + 1; }
  std::size_t mask() const { return FMask; }
  Slot &operator[](std::size_t i) { return FSlots.get()[i]; }
  const Slot &operator[](std::size_t i) const { return FSlots.get()[i]; }

  // The size of a table for `expected` entries that stays at most `load` full.
  static std::size_t sizeFor(std::size_t expected, double load) {
    return std::bit_ceil(std::max<std::size_t>(1024, static_cast<std::size_t>(double(expected) / load) + 1));
  }

 private:
  struct Free {
    std::size_t Bytes;
    void operator()(Slot *p) const { unmapFreshPages(p, Bytes); }
  };
  std::unique_ptr<Slot, Free> FSlots;
  std::size_t FMask;
};

}  // namespace

// The first vertex per rounded point: (point key, vertex), at most 0.6 full; a slot
// without a vertex is free.
struct TVertexNetwork::VertexTable {
  struct Slot {
    std::uint64_t Key;
    TRouteVertex *Vertex;
  };
  TZeroedSlots<Slot> Slots;
  std::size_t Used = 0;

  static constexpr double kLoad = 0.6;
  explicit VertexTable(std::size_t expected) : Slots(TZeroedSlots<Slot>::sizeFor(expected, kLoad)) {}

  // The slot of the key, or the free slot where it would go.
  std::size_t slotOf(std::uint64_t key) const {
    for (std::size_t i = slotFor(key, Slots.mask());; i = (i + 1) & Slots.mask())
      if (Slots[i].Vertex == nullptr || Slots[i].Key == key) return i;
  }
  TRouteVertex *find(std::uint64_t key) const { return Slots[slotOf(key)].Vertex; }

  // Keeps the vertex unless the point has one already (the first stays the one found).
  void add(std::uint64_t key, TRouteVertex *v) {
    if (static_cast<double>(Used + 1) > kLoad * static_cast<double>(Slots.size())) {
      TZeroedSlots<Slot> old(Slots.size() * 2);
      std::swap(old, Slots);
      for (std::size_t i = 0; i < old.size(); ++i)
        if (old[i].Vertex != nullptr) Slots[slotOf(old[i].Key)] = old[i];
    }
    Slot &slot = Slots[slotOf(key)];
    if (slot.Vertex != nullptr) return;
    slot = {key, v};
    ++Used;
  }
};

// The joints listed under their shape and the cells (1 mm squares) their two points lie
// in: a point within 0.05 of a joint's point lies in one of the cells within 0.06 of it
// (at most two each way, mostly one: a cell wider than the reach saves look-ups in a table
// too large for the caches), so findJoint looks at those cells only. Points too far out
// (or not numbers) for a cell, and joints without a shape, are listed per shape and
// always looked at. The cells are an open-addressed table, at most 0.6 full, each slot
// heading a chain of its listings (newest first) in one array. A joint's creation number
// is its FOrder.
struct TVertexNetwork::JointCells {
  struct Listing {
    TJointInfo *J;
    std::int32_t Next;  // the cell's previous listing, or -1
  };
  struct Slot {
    const TQN_Path *Path;  // null: a free slot
    std::int32_t X, Y;
    std::int32_t Head;
  };
  static constexpr double kLoad = 0.6;
  TZeroedSlots<Slot> Slots;
  std::size_t Used = 0;
  std::vector<Listing> Listings;
  std::unordered_map<const TQN_Path *, std::vector<TJointInfo *>> FarOut;

  // expectedCells: about how many (shape, cell) pairs the network will list.
  explicit JointCells(std::size_t expectedCells) : Slots(TZeroedSlots<Slot>::sizeFor(expectedCells, kLoad)) {
    Listings.reserve(2 * expectedCells);
  }

  static std::uint64_t hashOf(const TQN_Path *path, std::int32_t x, std::int32_t y) {
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(path) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(x) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(y) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
  }

  // The slot of the cell, or the free slot where it would go.
  std::size_t slotOf(const TQN_Path *path, std::int32_t x, std::int32_t y) const {
    for (std::size_t i = slotFor(hashOf(path, x, y), Slots.mask());; i = (i + 1) & Slots.mask()) {
      const Slot &s = Slots[i];
      if (s.Path == nullptr || (s.Path == path && s.X == x && s.Y == y)) return i;
    }
  }

  void grow() {
    TZeroedSlots<Slot> old(Slots.size() * 2);
    std::swap(old, Slots);
    for (std::size_t i = 0; i < old.size(); ++i)
      if (old[i].Path != nullptr) Slots[slotOf(old[i].Path, old[i].X, old[i].Y)] = old[i];
  }

  static std::int32_t cell(double v) { return static_cast<std::int32_t>(std::floor(v)); }

  static bool cellOf(TPointF p, std::int32_t &x, std::int32_t &y) {
    // Floats this large are 8 or more apart: a point closer than 0.05 to one is the same
    // float, so it is out of reach as well. The cells of the reach fit in 32 bits.
    constexpr double kReach = 1e8;
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || std::fabs(p.X) > kReach || std::fabs(p.Y) > kReach)
      return false;
    x = cell(p.X);
    y = cell(p.Y);
    return true;
  }

  // Lists J under the cells of its points whose bit is set in `points` (bit i: point i).
  void add(TJointInfo *J, unsigned points = 3u) {
    for (int i = 0; i < 2; ++i) {
      if (!(points & (1u << i))) continue;
      const TConnectionPointInfo &point = J->FPoints[i];
      std::int32_t x = 0, y = 0;
      if (J->FPath == nullptr || !cellOf(point.FPoint, x, y)) {
        std::vector<TJointInfo *> &list = FarOut[J->FPath];
        if (list.empty() || list.back() != J) list.push_back(J);
        continue;
      }
      if (static_cast<double>(Used + 1) > kLoad * static_cast<double>(Slots.size())) grow();
      Slot &slot = Slots[slotOf(J->FPath, x, y)];
      if (slot.Path == nullptr) {
        slot = {J->FPath, x, y, -1};
        ++Used;
      } else if (Listings[static_cast<std::size_t>(slot.Head)].J == J) {
        continue;  // both points in one cell
      }
      Listings.push_back({J, slot.Head});
      slot.Head = static_cast<std::int32_t>(Listings.size() - 1);
    }
  }

  // The first joint (creation order) along APath with a point at pt1 and one at pt2.
  TJointInfo *find(const TQN_Path *APath, TPointF pt1, TPointF pt2) const {
    TJointInfo *best = nullptr;
    const auto consider = [&](TJointInfo *J) {
      if ((best == nullptr || J->FOrder < best->FOrder) && J->hasPoint(APath, pt1) && J->hasPoint(APath, pt2))
        best = J;
    };
    if (const auto far = FarOut.find(APath); far != FarOut.end())
      for (TJointInfo *J : far->second) consider(J);
    // The cells that a point closer than 0.05 to pt1 can lie in.
    constexpr double kReachOfPoint = 0.06;
    std::int32_t x = 0, y = 0;
    if (APath != nullptr && cellOf(pt1, x, y)) {
      const std::int32_t y0 = cell(double(pt1.Y) - kReachOfPoint), y1 = cell(double(pt1.Y) + kReachOfPoint);
      for (x = cell(double(pt1.X) - kReachOfPoint); x <= cell(double(pt1.X) + kReachOfPoint); ++x)
        for (y = y0; y <= y1; ++y) {
          const Slot &slot = Slots[slotOf(APath, x, y)];
          if (slot.Path == nullptr) continue;
          for (std::int32_t at = slot.Head; at >= 0; at = Listings[static_cast<std::size_t>(at)].Next)
            consider(Listings[static_cast<std::size_t>(at)].J);
        }
    }
    return best;
  }
};

std::size_t TVertexNetwork::PairHash::operator()(const std::pair<const void *, const void *> &p) const noexcept {
  const auto a = reinterpret_cast<std::uintptr_t>(p.first), b = reinterpret_cast<std::uintptr_t>(p.second);
  return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2)));
}

TVertexNetwork::TVertexNetwork(const TShapeList &APathList, const TIntersections &AIntersections)
    : TVertexNetwork(APathList, AIntersections.Items()) {}

TVertexNetwork::TVertexNetwork(const TShapeList &APathList, const std::vector<TIntersection *> &ARecords)
    : FPathList(APathList), FIntersections(ARecords) {}

TVertexNetwork::~TVertexNetwork() { clearAll(); }

TVertexNetwork::Lookups &TVertexNetwork::lookups() {
  if (FLookups) return *FLookups;
  FLookups = std::make_unique<Lookups>();
  for (int i = 0; i < FPathList.Count(); ++i) {
    const TQN_Path *s = FPathList[i];
    if (isUnwalkable(*s)) continue;
    FLookups->Ends.insert(i, TRectF(s->FStartPt, s->FStartPt));
    FLookups->Ends.insert(i, TRectF(s->FEndPt, s->FEndPt));
  }
  return *FLookups;
}


void TVertexNetwork::makeTables() {
  // A network over the whole drawing has a vertex at about every record and shape end, and
  // lists each shape through a record or an end in a cell of its own.
  const std::size_t records = FIntersections.size();
  const std::size_t ends = 2 * static_cast<std::size_t>(FPathList.Count());
  if (!FVertexAt) FVertexAt = std::make_unique<VertexTable>(records + ends);
  if (!FJointCells) FJointCells = std::make_unique<JointCells>(2 * records + ends);
}

TRouteVertex *TVertexNetwork::GetVertex(TPointF Pt) const {
  if (!std::isfinite(Pt.X) || !std::isfinite(Pt.Y)) return nullptr;
  const std::uint64_t key = pointKey(Pt);
  if (FVertexAt)
    if (TRouteVertex *v = FVertexAt->find(key)) return v;
  if (FLookups && !FLookups->VertexOfClass.empty()) {
    const std::int32_t c = FLookups->classOfKey(key);
    if (c >= 0) return FLookups->VertexOfClass[static_cast<std::size_t>(c)];
  }
  return nullptr;
}

TRouteVertex *TVertexNetwork::makeVertex(TPointF Pt) {
  TRouteVertex *v = FVertexStore.make();
  v->FPoint = {round2(Pt.X), round2(Pt.Y)};
  v->FOrder = FVertices.size();
  FVertices.push_back(v);
  return v;
}

TRouteVertex *TVertexNetwork::addVertex(TPointF Pt) {
  TRouteVertex *v = makeVertex(Pt);
  if (!std::isfinite(v->FPoint.X) || !std::isfinite(v->FPoint.Y)) return v;
  const std::uint64_t key = pointKey(v->FPoint);
  // At a records' point the first vertex there is kept with the records' places.
  if (FLookups && !FLookups->VertexOfClass.empty()) {
    const std::int32_t c = FLookups->classOfKey(key);
    if (c >= 0) {
      TRouteVertex *&first = FLookups->VertexOfClass[static_cast<std::size_t>(c)];
      if (first != nullptr) return v;
      first = v;
      FLookups->OrderOfClass[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(v->FOrder);
    }
  }
  if (!FVertexAt) FVertexAt = std::make_unique<VertexTable>(0);
  FVertexAt->add(key, v);
  return v;
}

void TVertexNetwork::forgetLookups() {
  // The vertices kept with the records' places go into the vertex table first.
  if (FLookups)
    for (TRouteVertex *v : FLookups->VertexOfClass)
      if (v != nullptr) {
        if (!FVertexAt) FVertexAt = std::make_unique<VertexTable>(0);
        FVertexAt->add(pointKey(v->FPoint), v);
      }
  FLookups.reset();
}

void TVertexNetwork::appendJoint(TRouteVertex *V, TJointInfo *J, unsigned listedAt) {
  J->FOrder = FJoints.size();
  V->FJoints.push_back(J);
  FJoints.emplace_back(J);
  if (!FJointCells) FJointCells = std::make_unique<JointCells>(0);
  if (listedAt != 0) FJointCells->add(J, listedAt);
  if (listedAt != 3u) FJointCellsPartial = true;
}

std::vector<TConnectionPointInfo> TVertexNetwork::searchEdgeAndIntersections(TPointF Pt) {
  std::vector<TConnectionPointInfo> result;
  addConnectionPoints(Pt, result, lookups().Scratch);
  return result;
}

void TVertexNetwork::addConnectionPoints(TPointF Pt, std::vector<TConnectionPointInfo> &result,
                                         std::vector<int> &scratch, std::int32_t record) {
  const std::size_t first = result.size();
  Lookups &lk = lookups();

  // Shapes with an end at Pt.
  lk.Ends.queryFromAnyThread(TRectF(Pt, Pt), kEndsQueryMargin, scratch);
  for (const int i : scratch) {
    TQN_Path *s = FPathList[i];
    if (isUnwalkable(*s) || !(closer(s->FStartPt, Pt) || closer(s->FEndPt, Pt))) continue;
    TConnectionPointInfo cp;
    cp.SetPoint(s, Pt);
    result.push_back(cp);
  }

  // The records at Pt, in list order.
  const auto forRecordsAtPt = [this, &lk, Pt, record](const auto &visit) {
    if (!std::isfinite(Pt.X) || !std::isfinite(Pt.Y)) return;
    // A record's point: the records there are its place's run of the records by point.
    if (record >= 0 && !lk.ClassStart.empty()) {
      const std::int32_t c = lk.ClassOf[static_cast<std::size_t>(record)];
      if (c >= 0) {
        const auto place = static_cast<std::size_t>(c);
        for (std::size_t k = lk.ClassStart[place]; k < lk.ClassStart[place + 1]; ++k)
          visit(lk.RecordsByPoint[k].second);
        return;
      }
    }
    const std::uint64_t key = pointKey(Pt);
    const auto finite = [](TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
    constexpr int kScannedPoints = 8;
    if (!lk.HasRecordsByPoint && lk.PointsScanned < kScannedPoints) {
      ++lk.PointsScanned;
      // Points that round alike lie less than 0.011 apart on each axis: only those are
      // keyed.
      constexpr double kRoundsAlike = 0.02;
      for (int i = 0; i < static_cast<int>(FIntersections.size()); ++i) {
        const TPointF p = FIntersections[i]->FPoint;
        if (std::fabs(double(p.X) - Pt.X) <= kRoundsAlike && std::fabs(double(p.Y) - Pt.Y) <= kRoundsAlike &&
            finite(p) && pointKey(p) == key)
          visit(i);
      }
      return;
    }
    if (!lk.HasRecordsByPoint) makeRecordsByPoint(lk);
    const auto from = std::lower_bound(lk.RecordsByPoint.begin(), lk.RecordsByPoint.end(), std::make_pair(key, -1));
    for (auto it = from; it != lk.RecordsByPoint.end() && it->first == key; ++it) visit(it->second);
  };

  // Intersections at Pt, except where two shapes meet end to end (found above).
  const auto nearAnEnd = [Pt](const TQN_Path *s) {
    return s != nullptr && (closer(Pt, s->FStartPt) || closer(Pt, s->FEndPt));
  };
  forRecordsAtPt([&](int i) {
    TIntersection *I = FIntersections[i];
    if (nearAnEnd(I->FPath1) && nearAnEnd(I->FPath2)) return;
    TConnectionPointInfo cp;
    cp.SetPoint(I->FPath2, I, Pt);
    result.push_back(cp);
  });
  if (result.size() != first) return;

  // Shapes whose outline passes through Pt.
  if (!lk.HasOutlines) makeOutlines(lk);
  lk.Outlines.queryFromAnyThread(TRectF(Pt, Pt), kOutlineQueryMargin, scratch);
  for (const int i : scratch) {
    TQN_Path *s = FPathList[i];
    int segment = 0;
    if (!s->isOnPath(Pt, segment, kOnOutline)) continue;
    TConnectionPointInfo cp;
    cp.SetPoint(s, Pt);
    result.push_back(cp);
  }
}

void TVertexNetwork::completeJointCells() const {
  if (!FJointCellsPartial) return;
  // Every joint under both of its points, listed in creation order as they were made.
  FJointCells = std::make_unique<JointCells>(2 * FJoints.size());
  for (const auto &J : FJoints) FJointCells->add(J.get());
  FJointCellsPartial = false;
}

TJointInfo *TVertexNetwork::findJoint(const TQN_Path *APath, TPointF pt1, TPointF pt2) const {
  completeJointCells();
  return FJointCells ? FJointCells->find(APath, pt1, pt2) : nullptr;
}

bool TVertexNetwork::hasIntersectionGoal(const TQN_Path *APath, TPointF FromPt, TPointF /*ToPt*/,
                                         TPointF GoalPt) const {
  const auto matches = [&](const TIntersection *I) {
    return (I->FPath1 == APath || I->FPath2 == APath) && closer(GoalPt, I->FPoint) && !closer(FromPt, I->FPoint);
  };
  if (FLookups && FLookups->HasGoal && FLookups->Goal.exactlyEquals(GoalPt))
    return std::any_of(FLookups->NearGoal.begin(), FLookups->NearGoal.end(), matches);
  return std::any_of(FIntersections.begin(), FIntersections.end(), matches);
}

TPointF TVertexNetwork::firstIntersectionOnTheWay(const TQN_Path *APath, TPointF FromPt, TPointF ToPt) {
  int record = -1;
  return wayEnd(APath, FromPt, ToPt, record);
}

TPointF TVertexNetwork::wayEnd(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, int &record,
                               std::int32_t fromRecord) {
  record = -1;
  if (APath == nullptr) return ToPt;
  Lookups &lk = lookups();
  if (!lk.HasRecordsOfShape) makeRecordsOfShape(lk);
  const auto records = lk.RecordsOfShape.find(APath);
  if (records == lk.RecordsOfShape.end()) return ToPt;

  // Each candidate's distance along the way from FromPt; the nearest one inside the way
  // (after 0, before `span`) wins.
  TPointF best = ToPt;
  double bestTravel = 0.0;
  bool found = false;
  const auto consider = [&](int i, TPointF X, double travel, double span) {
    if (travel > 0.0 && travel < span && (!found || travel < bestTravel)) {
      best = X;
      bestTravel = travel;
      found = true;
      record = i;
    }
  };
  const auto candidates = [&](const auto &visit) {
    for (const int i : records->second) {
      const TPointF X = FIntersections[static_cast<std::size_t>(i)]->FPoint;
      if (!closer(X, FromPt) && !closer(X, ToPt)) visit(i, X);
    }
  };

  if (APath->isKind(TShapeKind::Line)) {
    const double dx = double(ToPt.X) - FromPt.X, dy = double(ToPt.Y) - FromPt.Y;
    const double span = std::hypot(dx, dy);
    if (span == 0.0) return ToPt;
    const auto travelOf = [&](TPointF X) { return ((double(X.X) - FromPt.X) * dx + (double(X.Y) - FromPt.Y) * dy) / span; };
    auto along = lk.AlongLine.find(APath);
    if (along == lk.AlongLine.end()) {
      std::vector<TPointF> points;
      points.reserve(records->second.size());
      for (const int i : records->second) points.push_back(FIntersections[static_cast<std::size_t>(i)]->FPoint);
      along = lk.AlongLine.emplace(APath, TRecordsAlongLine(*APath, points)).first;
    }
    const TRecordsAlongLine &line = along->second;
    // With u the unit vector of the way, a record's travel is Along * (W . u) + its offset
    // from the line times (N . u) + (start - FromPt) . u; only records whose travel can be
    // above 0 and not above the best so far are looked at, in the order of their travel.
    const double ux = dx / span, uy = dy / span;
    const double a = line.Wx * ux + line.Wy * uy, b = -line.Wy * ux + line.Wx * uy;
    const double c = (double(line.Start.X) - FromPt.X) * ux + (double(line.Start.Y) - FromPt.Y) * uy;
    if (line.Usable && std::fabs(a) >= 0.5 && std::isfinite(span) && std::isfinite(c)) {
      // The rounding of the bound and of the travel itself is far below this margin.
      const double fromStart = std::hypot(double(line.Start.X) - FromPt.X, double(line.Start.Y) - FromPt.Y);
      const double slack =
          line.MostOff * std::fabs(b) + 1e-9 * (1.0 + line.MostAlong + line.MostOff + fromStart + span);
      const auto lowest = [&](const TRecordsAlongLine::Entry &e) { return e.Along * a + c - slack; };
      const auto &entries = line.Entries;
      const std::size_t n = entries.size();
      // The first entry (in the order of travel) whose travel can be above 0: the entries
      // before it are those for which `before` holds.
      const auto before = [&](const TRecordsAlongLine::Entry &e) {
        return a > 0.0 ? e.Along * a + c + slack <= 0.0 : e.Along * a + c + slack > 0.0;
      };
      // FromPt's record stands at or next to that entry: the search starts at its place,
      // in steps that double, and ends halving the last step.
      std::int32_t hint = -1;
      if (fromRecord >= 0 && static_cast<std::size_t>(fromRecord) < lk.PlaceAlongFirst.size()) {
        const TIntersection *from = FIntersections[static_cast<std::size_t>(fromRecord)];
        if (from->FPath1 == APath)
          hint = lk.PlaceAlongFirst[static_cast<std::size_t>(fromRecord)];
        else if (from->FPath2 == APath)
          hint = lk.PlaceAlongSecond[static_cast<std::size_t>(fromRecord)];
      }
      // `before` holds below lo and fails from hi on (hi may be n).
      std::size_t lo = 0, hi = n;
      if (hint >= 0 && static_cast<std::size_t>(hint) < n) {
        const auto h = static_cast<std::size_t>(hint);
        if (before(entries[h])) {
          lo = h + 1;
          for (std::size_t step = 1; lo < hi; step *= 2) {
            const std::size_t probe = std::min(hi - 1, lo + step - 1);
            if (!before(entries[probe])) {
              hi = probe;
              break;
            }
            lo = probe + 1;
          }
        } else {
          hi = h;
          for (std::size_t step = 1; lo < hi; step *= 2) {
            const std::size_t probe = hi - std::min(hi - lo, step);
            if (before(entries[probe])) {
              lo = probe + 1;
              break;
            }
            hi = probe;
          }
        }
      }
      const auto first = entries.begin();
      const auto upFrom =
          std::partition_point(first + static_cast<std::ptrdiff_t>(lo), first + static_cast<std::ptrdiff_t>(hi), before);
      std::size_t at = static_cast<std::size_t>(upFrom - first);
      int bestOrder = -1;
      for (std::size_t step = 0; step < n; ++step) {
        const TRecordsAlongLine::Entry *e = nullptr;
        if (a > 0.0) {
          if (at + step >= n) break;
          e = &entries[at + step];
        } else {
          if (step >= at) break;
          e = &entries[at - 1 - step];
        }
        const double low = lowest(*e);
        if (low >= span || (bestOrder >= 0 && low > bestTravel)) break;
        if (closer(e->X, FromPt) || closer(e->X, ToPt)) continue;
        const double travel = travelOf(e->X);
        if (!(travel > 0.0 && travel < span)) continue;
        if (bestOrder < 0 || travel < bestTravel || (travel == bestTravel && e->Order < bestOrder)) {
          best = e->X;
          bestTravel = travel;
          bestOrder = e->Order;
        }
      }
      if (bestOrder >= 0) record = records->second[static_cast<std::size_t>(bestOrder)];
      return best;
    }
    candidates([&](int i, TPointF X) { consider(i, X, travelOf(X), span); });
    return best;
  }

  // Positions along the outline, unplaced points taken as calcPathLen takes them.
  const TOutlineWalk walk(APath->Data());
  const double L = walk.L;
  double from = walk.place(FromPt), to = walk.place(ToPt);
  if (from < 0.0) from = to < 0.0 ? L : 0.0;
  if (to < 0.0) to = 0.0;
  const bool closed = walk.isClosed() && L > 0.0;
  const auto around = [L](double d) { return d < 0.0 ? d + L : d; };  // d in (-L, L) to [0, L)
  if (from == to) {
    // The whole outline: a closed one from a point round to itself leads to the nearer
    // intersection either way (the piece calcPathLen gives between the two).
    if (!closed) return ToPt;
    candidates([&](int i, TPointF X) {
      const double x = walk.place(X);
      if (x >= 0.0) consider(i, X, std::min(around(x - from), around(from - x)), L);
    });
    return best;
  }
  bool forward = to > from;
  double span = std::fabs(to - from);
  if (closed && span > L / 2.0) {  // the shorter way round
    forward = !forward;
    span = L - span;
  }
  candidates([&](int i, TPointF X) {
    const double x = walk.place(X);
    if (x < 0.0) return;
    const double travel = forward ? x - from : from - x;
    consider(i, X, closed ? around(travel) : travel, span);
  });
  return best;
}

float TVertexNetwork::calcPathLen(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, float &Len2FromPt,
                                  float &Len2ToPt) const {
  if (APath == nullptr) return 0.0f;
  if (APath->isKind(TShapeKind::Line)) {
    Len2FromPt = calcDistance(APath->FStartPt, FromPt);
    Len2ToPt = calcDistance(APath->FStartPt, ToPt);
    return calcDistance(FromPt, ToPt);
  }
  if ((closer(FromPt, APath->FStartPt) && closer(ToPt, APath->FEndPt)) ||
      (closer(ToPt, APath->FStartPt) && closer(FromPt, APath->FEndPt)))
    return APath->calcTotalLength();

  const TOutlineWalk walk(APath->Data());
  const double L = walk.L;
  double from = walk.place(FromPt), to = walk.place(ToPt);
  if (from < 0.0) from = to < 0.0 ? L : 0.0;
  if (to < 0.0) to = 0.0;
  Len2FromPt = static_cast<float>(from);
  Len2ToPt = static_cast<float>(to);
  if ((from == 0.0 && to == 0.0) || from == to) return static_cast<float>(L);
  const double d = std::fabs(to - from);
  if (walk.isClosed() && L > 0.0 && d > L / 2.0) return static_cast<float>(L - d);
  return static_cast<float>(d);
}

namespace {

// A way on from a connection point: along shape S to its start or its end.
struct TWayOn {
  TQN_Path *S;
  bool ToStart;
};

// The ways on from cp in the order they are tried, without those with no shape: from an
// end of a shape to its other end, from a record along both of its shapes (each to its
// start, then to its end), from the middle of a shape towards its farther end only.
int waysOn(const TConnectionPointInfo &cp, TWayOn (&ways)[4]) {
  int n = 0;
  const auto way = [&](TQN_Path *S, bool toStart) {
    if (S != nullptr) ways[n++] = {S, toStart};
  };
  if (cp.FIsStartPt) {
    way(cp.FPath, false);
  } else if (cp.FIsEndPt) {
    way(cp.FPath, true);
  } else if (cp.FIntersection != nullptr) {
    way(cp.FIntersection->FPath1, true);
    way(cp.FIntersection->FPath1, false);
    way(cp.FIntersection->FPath2, true);
    way(cp.FIntersection->FPath2, false);
  } else if (cp.FPath != nullptr) {
    const TPointF p = cp.FPoint;  // every connection point of a visit is at its point
    way(cp.FPath, !(calcDistance(p, cp.FPath->FEndPt) > calcDistance(p, cp.FPath->FStartPt)));
  }
  return n;
}

// The ways on from one connection point (as waysOn gives them, kept so that the walk does
// not read the point's record again at each step) and where they end, once worked out:
// the position of the record there (-1: none), and, once the records' points have their
// places, that point's place and whether it may be crowded, so that the walk need not look
// them up by the record. The end points themselves are kept apart (TWayPoints): the walk
// reads them only when it makes a joint. A connection point has ways along at most two
// shapes; all the walk reads of it at each step lies in one cache line.
struct alignas(64) TWayEnds {
  TQN_Path *Shape[2] = {nullptr, nullptr};
  std::int32_t Record[4];
  // The place of the end's rounded point among the records' (-1: none, or not known yet).
  std::int32_t Class[4];
  std::uint8_t Known = 0;  // bit w: way w is worked out
  // Bit w: a joint along way w near both its points is known to be made. Joints are only
  // ever added while the walk goes on, so the walk need not look for it again.
  std::uint8_t Made = 0;
  std::uint8_t Ways = 0;
  // Two bits per way: which of the two shapes, and whether it goes to the shape's start.
  std::uint8_t Pattern = 0;
  // Bit w: the end of way w may lie closer than 0.05 to another vertex's point (as the
  // walk's crowdedAt of its record), kept with Class.
  std::uint8_t Crowded = 0;

  void keepWays(const TConnectionPointInfo &cp) {
    TWayOn ways[4];
    Ways = static_cast<std::uint8_t>(waysOn(cp, ways));
    Pattern = 0;
    for (int w = 0; w < Ways; ++w) {
      int slot = 0;
      if (Shape[0] == nullptr)
        Shape[0] = ways[w].S;
      else if (Shape[0] != ways[w].S) {
        Shape[1] = ways[w].S;
        slot = 1;
      }
      Pattern = static_cast<std::uint8_t>(Pattern | (slot << (2 * w)) | ((ways[w].ToStart ? 1 : 0) << (2 * w + 1)));
    }
  }
  TWayOn way(int w) const { return {Shape[(Pattern >> (2 * w)) & 1], ((Pattern >> (2 * w + 1)) & 1) != 0}; }
};
static_assert(sizeof(TWayEnds) == 64);

// Where the ways of one connection point end (see TWayEnds).
struct TWayPoints {
  TPointF To[4];
};

// One connection point of a visit with its ways, in two cache lines: the first holds what
// the walk reads at each step, the second what it reads when it makes a joint.
struct alignas(64) TPointWays {
  TWayEnds Ends;
  TConnectionPointInfo Cp;
  TWayPoints Points;
};
static_assert(sizeof(TPointWays) == 128);

// The walk works out the connection points of a record's point for itself until it has
// done this many visits and, with all threads, working them out for every record at once
// would take no longer than it has spent on them so far: a network that ends soon after
// has cost at most twice that, a large one far less. It shares out from its first step
// instead where the shapes it can reach hold a thread's share of the records or more: it
// will visit their points anyway.
constexpr std::size_t kVisitsBeforeSharing = 4096;

}  // namespace

void TVertexNetwork::dpConnectAddJoints(TPointF pt, TPointF goalPt) {
  // Each frame stands for one visit of a point: its vertex, the connection points found
  // there (a range of `cps` below) and the next join to try, as a connection point and its
  // way on. A join that makes a new joint continues from the joint's far end before the
  // next join of the frame, as a recursive walk would.
  struct Frame {
    TRouteVertex *V;
    std::uint32_t W;  // V's FOrder
    std::uint32_t CpBegin, CpEnd;
    std::uint32_t Cp;  // the connection point whose ways on come next
    int Way;           // its next way on
    // The point may lie closer than 0.05 to another vertex's point (see crowdedAt).
    bool Crowded;
  };

  Lookups &lk = lookups();
  // What an earlier walk over this network found crowded was for its own start and goal,
  // and its joints may be listed only where that walk could look for them.
  lk.Crowded.clear();
  const std::size_t verticesBefore = FVertices.size();
  completeJointCells();
  if (!FJointCells) FJointCells = std::make_unique<JointCells>(0);
  if (!lk.HasGoal || !lk.Goal.exactlyEquals(goalPt)) {
    lk.HasGoal = true;
    lk.Goal = goalPt;
    lk.NearGoal.clear();
    for (const TIntersection *I : FIntersections) {
      // A point 0.05 or more away on one axis is not closer than 0.05.
      const double dx = std::fabs(double(goalPt.X) - I->FPoint.X), dy = std::fabs(double(goalPt.Y) - I->FPoint.Y);
      if (dx < kNear && dy < kNear && closer(goalPt, I->FPoint)) lk.NearGoal.push_back(I);
    }
  }
  // Whether a visit's point may lie closer than 0.05 to a point of another vertex: where it
  // does not, every joint with a point that close ends at the visit's own vertex, and the
  // walk finds those there. Only records' points are known not to, once shared out.
  const auto crowdedAt = [&lk](std::int32_t record) {
    return record < 0 || lk.Crowded.empty() || lk.Crowded[static_cast<std::size_t>(record)] != 0;
  };
  // Keeps the place and crowding of way w's end with it, once the records' points have
  // their places (until then, and for an end at no record, the place is -1).
  const auto placeEnd = [&lk, &crowdedAt](TWayEnds &end, int w) {
    const std::int32_t record = end.Record[w];
    end.Class[w] = record >= 0 && !lk.ClassOf.empty() ? lk.ClassOf[static_cast<std::size_t>(record)] : -1;
    const auto bit = static_cast<std::uint8_t>(1u << w);
    end.Crowded = static_cast<std::uint8_t>(crowdedAt(record) ? end.Crowded | bit : end.Crowded & ~bit);
  };
  // Where way j on from cp ends: at the goal when the goal lies on an intersection of its
  // shape, and at any crossing before. cp is the record at position fromRecord when that
  // is not -1.
  const auto workOut = [this, goalPt, &placeEnd](const TConnectionPointInfo &cp, const TWayOn &j, TWayEnds &end,
                                                 TWayPoints &points, int w, std::int32_t fromRecord) {
    TPointF to = j.ToStart ? j.S->FStartPt : j.S->FEndPt;
    if (hasIntersectionGoal(j.S, cp.FPoint, to, goalPt)) to = goalPt;
    int record = -1;
    points.To[w] = wayEnd(j.S, cp.FPoint, to, record, fromRecord);
    end.Record[w] = record;
    end.Known = static_cast<std::uint8_t>(end.Known | (1u << w));
    placeEnd(end, w);
  };

  // The connection points of every visit, in the order of the visits, and for each its
  // ways' ends once worked out. A point is visited again through each joint that arrives
  // there; a visit of the very same point reuses the first visit's connection points and
  // ends, which depend on nothing but the point and the lists.
  std::vector<TPointWays, TReusedPagesAllocator<TPointWays>> cps;
  std::vector<TConnectionPointInfo> visitCps;  // room for one visit's
  std::vector<int> scratch;
  // Appends the connection points of `from` with their ways.
  const auto addPointWays = [](auto &to, const std::vector<TConnectionPointInfo> &from) {
    for (const TConnectionPointInfo &cp : from) {
      TPointWays &added = to.emplace_back();
      added.Cp = cp;
      added.Ends.keepWays(cp);
    }
  };
  // What the walk keeps per vertex (by FOrder), in one cache line: its first visit, the
  // newest joint (FOrder) that arrived there from its other end (-1: none; the one before
  // each is in FArrivedBefore), and the joints this walk made there or that arrived there
  // as their shape and other end vertex (two in place, more in `moreJoins`, newest first).
  // A join's other end vertex is kept by its FOrder (-1 for none: a point that is not a
  // number) and by its point's place among the records' (-1: none, or not known yet).
  struct TJoinHere {
    const TQN_Path *S;
    std::int32_t OtherOrder, OtherClass;
  };
  struct alignas(64) TVertexWalk {
    TPointF P;  // of the first visit
    std::uint32_t CpBegin = 0, CpEnd = 0;
    bool Made = false;
    std::uint8_t Joins = 0;  // in place
    // The vertex's FAlone, and whether its point is a number, kept here so that the walk
    // does not read the vertex for them.
    bool Alone = false, Finite = false;
    std::int32_t More = -1;
    std::int32_t Arrivals = -1;
    // The place of the vertex's point among the records' when it is the vertex kept there
    // (VertexOfClass), otherwise -1.
    std::int32_t Class = -1;
    TJoinHere In[2];
  };
  static_assert(sizeof(TVertexWalk) == 64);
  struct TMoreJoin {
    TJoinHere Join;
    std::int32_t Next;
  };
  std::vector<TVertexWalk, TReusedPagesAllocator<TVertexWalk>> walks;
  std::vector<TMoreJoin, TReusedPagesAllocator<TMoreJoin>> moreJoins;
  // Takes what it keeps of the vertices from `from` on (in FOrder) from the vertices; there
  // is room for every vertex after it.
  const auto keepVertices = [&](std::size_t from) {
    if (walks.size() < FVertices.size()) walks.resize(FVertices.size());
    for (std::size_t o = from; o < FVertices.size(); ++o) {
      const TRouteVertex *V = FVertices[o];
      walks[o].Alone = V->FAlone;
      walks[o].Finite = std::isfinite(V->FPoint.X) && std::isfinite(V->FPoint.Y);
    }
  };
  // Keeps at vertex `at` a join along S with the vertex whose FOrder is `other` (-1: none).
  const auto joinAt = [&](std::uint32_t at, const TQN_Path *S, std::int32_t other) {
    const TJoinHere join{S, other, other >= 0 ? walks[static_cast<std::size_t>(other)].Class : -1};
    TVertexWalk &w = walks[at];
    if (w.Joins < 2) {
      w.In[w.Joins++] = join;
      return;
    }
    moreJoins.push_back({join, w.More});
    w.More = static_cast<std::int32_t>(moreJoins.size() - 1);
  };
  // Gives every vertex kept by its point's place that place, and every join the place of
  // its other end, once the places are made.
  const auto placeVertices = [&] {
    for (std::size_t c = 0; c < lk.VertexOfClass.size(); ++c)
      if (lk.VertexOfClass[c] != nullptr) walks[lk.OrderOfClass[c]].Class = static_cast<std::int32_t>(c);
    const auto place = [&](TJoinHere &join) {
      join.OtherClass = join.OtherOrder >= 0 ? walks[static_cast<std::size_t>(join.OtherOrder)].Class : -1;
    };
    for (TVertexWalk &w : walks)
      for (std::uint8_t k = 0; k < w.Joins; ++k) place(w.In[k]);
    for (TMoreJoin &more : moreJoins) place(more.Join);
  };
  // The network had no joints when the walk began: every joint at a vertex is its own.
  const bool ownJoints = FJoints.empty();
  FListedWhereMade = false;
  // Once shared out: by record position, its point's range of `cps`, all ways worked out.
  std::vector<std::array<std::uint32_t, 2>> atRecord;
  std::size_t ownVisits = 0;  // visits that worked out their connection points here
  std::vector<Frame> stack;

  // The connection points and way ends at every record's point, worked out on all threads
  // (each record on its own, reading only) and appended to `cps` and `ends`.
  const auto shareOut = [&] {
    makeLookupsForThreads();
    markCrowdedRecords(lk, pt, goalPt, verticesBefore);
    if (lk.VertexOfClass.empty()) {
      makeVertexClasses(lk);
      keepVertices(0);  // it may have changed whether they lie alone
    }
    placeVertices();
    // The ends worked out so far get their places.
    for (TPointWays &ways : cps)
      for (int w = 0; w < ways.Ends.Ways; ++w)
        if (ways.Ends.Known & (1u << w)) placeEnd(ways.Ends, w);
    const std::size_t records = FIntersections.size();
    constexpr std::size_t kPiece = 1024;
    struct Piece {
      std::vector<TPointWays> Cps;
      std::vector<std::uint32_t> Counts;  // per record of the piece
    };
    // The records in the order the walk tends to take them, so that what it reads next lies
    // close by in memory whatever their order in the list: along each line from its start
    // (the shapes in list order, each record with the first of its shapes), then the others
    // in list order.
    std::vector<int> layout;
    {
      layout.reserve(records);
      std::vector<std::uint8_t> placed(records, 0);
      const auto place = [&](int i) {
        const auto at = static_cast<std::size_t>(i);
        if (placed[at] != 0) return;
        placed[at] = 1;
        if (lk.ClassOf[at] >= 0) layout.push_back(i);  // its point is a number
      };
      for (const TQN_Path *shape : FPathList) {
        const auto along = lk.AlongLine.find(shape);
        if (along == lk.AlongLine.end()) continue;
        const std::vector<int> &ofShape = lk.RecordsOfShape.find(shape)->second;
        for (const TRecordsAlongLine::Entry &e : along->second.Entries)
          place(ofShape[static_cast<std::size_t>(e.Order)]);
      }
      for (std::size_t i = 0; i < records; ++i) place(static_cast<int>(i));
    }
    std::vector<Piece> pieces((layout.size() + kPiece - 1) / kPiece);
    runInParallel(pieces.size(), [&](std::size_t k) {
      Piece &piece = pieces[k];
      std::vector<int> room;
      std::vector<TConnectionPointInfo> found;
      const std::size_t last = std::min(layout.size(), (k + 1) * kPiece);
      piece.Cps.reserve(last - k * kPiece);
      for (std::size_t at = k * kPiece; at < last; ++at) {
        const std::size_t before = piece.Cps.size();
        const auto i = static_cast<std::size_t>(layout[at]);
        found.clear();
        addConnectionPoints(FIntersections[i]->FPoint, found, room, static_cast<std::int32_t>(i));
        addPointWays(piece.Cps, found);
        piece.Counts.push_back(static_cast<std::uint32_t>(piece.Cps.size() - before));
        for (std::size_t c = before; c < piece.Cps.size(); ++c) {
          TPointWays &ways = piece.Cps[c];
          const std::int32_t fromRecord =
              ways.Cp.FIntersection == FIntersections[i] ? static_cast<std::int32_t>(i) : -1;
          for (int w = 0; w < ways.Ends.Ways; ++w)
            workOut(ways.Cp, ways.Ends.way(w), ways.Ends, ways.Points, w, fromRecord);
        }
      }
    });
    std::size_t total = cps.size();
    for (const Piece &piece : pieces) total += piece.Cps.size();
    // The walk goes on to points of no record (shapes' ends, the goal): room for a few
    // connection points at each, so that the list is not moved (and doubled) for them.
    cps.reserve(total + 4 * static_cast<std::size_t>(FPathList.Count()) + 64);
    // Where lines cross, a vertex has four joins, two of them kept apart: about two per
    // connection point. Room for them now spares a large walk moving the list as it grows
    // (each time into memory the heap may have to take fresh from the system).
    moreJoins.reserve(2 * total + 1024);
    // A record whose point is not a number has no connection points.
    atRecord.assign(records, {0, 0});
    std::size_t at = 0;
    for (const Piece &piece : pieces) {
      auto begin = static_cast<std::uint32_t>(cps.size());
      for (const std::uint32_t count : piece.Counts) {
        atRecord[static_cast<std::size_t>(layout[at++])] = {begin, begin + count};
        begin += count;
      }
      cps.insert(cps.end(), piece.Cps.begin(), piece.Cps.end());
    }
  };
  const bool mayShareOut = FIntersections.size() >= kVisitsBeforeSharing;
  const std::size_t threads = mayShareOut ? parallelThreads() : 1;

  // A vertex whose rounded point is not a number is not in the table: GetVertex of its
  // point answers null.
  const auto found = [](TRouteVertex *V) {
    return std::isfinite(V->FPoint.X) && std::isfinite(V->FPoint.Y) ? V : nullptr;
  };
  // Visits p, through the joint J that the walk came along from the vertex whose FOrder is
  // `from` (J null for the first visit); p is the point of the record at position `record`
  // when that is not -1, whose point's place is `place` when that is not -1; `crowded` is
  // crowdedAt(record).
  const auto visit = [&](TPointF p, TJointInfo *J, std::int32_t record, std::int32_t place, bool crowded,
                         std::uint32_t from) {
    // A record's point: its vertex by the record's place, without the vertex table.
    TRouteVertex *V = nullptr;
    std::uint32_t order = 0;
    if (record >= 0 && !lk.VertexOfClass.empty()) {
      const std::int32_t c = place >= 0 ? place : lk.ClassOf[static_cast<std::size_t>(record)];
      if (c >= 0) {
        const auto at = static_cast<std::size_t>(c);
        TRouteVertex *&there = lk.VertexOfClass[at];
        if (there == nullptr) {
          there = makeVertex(p);
          there->FAlone = !crowded;
          lk.OrderOfClass[at] = static_cast<std::uint32_t>(there->FOrder);
          keepVertices(there->FOrder);
          walks[there->FOrder].Class = c;
        }
        V = there;
        order = lk.OrderOfClass[at];
      }
    }
    if (V == nullptr) {
      V = GetVertex(p);
      if (V == nullptr) {
        V = addVertex(p);
        keepVertices(V->FOrder);
        if (std::isfinite(V->FPoint.X) && std::isfinite(V->FPoint.Y)) {
          const std::uint64_t key = pointKey(V->FPoint);
          V->FAlone = lk.aloneAt(key);
          // A vertex at a records' point that addVertex kept there has that place.
          if (!lk.VertexOfClass.empty())
            if (const std::int32_t c = lk.classOfKey(key); c >= 0 && lk.VertexOfClass[static_cast<std::size_t>(c)] == V)
              walks[V->FOrder].Class = c;
        }
      }
      order = static_cast<std::uint32_t>(V->FOrder);
    }
    TVertexWalk &first = walks[order];  // keepVertices has made room for every vertex
    if (J != nullptr) {
      J->FEnds[1] = first.Finite ? V : nullptr;  // as found(V)
      FArrivedBefore.resize(FJoints.size(), -1);
      FArrivedBefore[J->FOrder] = first.Arrivals;
      first.Arrivals = static_cast<std::int32_t>(J->FOrder);
      const auto fromOrder = static_cast<std::int32_t>(from), toOrder = static_cast<std::int32_t>(order);
      joinAt(order, J->FPath, J->FEnds[0] != nullptr ? fromOrder : -1);
      if (J->FEnds[0] != nullptr) joinAt(from, J->FPath, J->FEnds[1] != nullptr ? toOrder : -1);
    }
    // The same bits: a -0 would be kept in the connection points.
    const auto same = [](TPointF a, TPointF b) {
      return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    if (first.Made && same(first.P, p)) {
      stack.push_back({V, order, first.CpBegin, first.CpEnd, first.CpBegin, 0, crowded});
      return;
    }
    std::uint32_t begin = 0, end = 0;
    if (record >= 0 && !atRecord.empty()) {
      begin = atRecord[static_cast<std::size_t>(record)][0];
      end = atRecord[static_cast<std::size_t>(record)][1];
    } else {
      begin = static_cast<std::uint32_t>(cps.size());
      visitCps.clear();
      addConnectionPoints(p, visitCps, scratch);
      addPointWays(cps, visitCps);
      end = static_cast<std::uint32_t>(cps.size());
      ++ownVisits;
    }
    if (!first.Made) {
      first.P = p;
      first.CpBegin = begin;
      first.CpEnd = end;
      first.Made = true;
    }
    stack.push_back({V, order, begin, end, begin, 0, crowded});
  };
  // Whether a joint that findJoint(S, a, b) would find ends at V, the vertex at a (with
  // FOrder `order`): one that left V or arrived there. Most ways the walk tries from a
  // vertex are along a joint it has made already, and those are found here without the
  // look-up by place. a is cp's point and b the end of way w of `end`; both are read only
  // where the joins kept at V do not tell (they lie apart from what the walk reads at each
  // step).
  const auto madeAt = [&](const TRouteVertex *V, std::uint32_t order, const TQN_Path *S,
                          const TConnectionPointInfo &cp, const TWayPoints &points, const TWayEnds &end, int w) {
    // Where a and b both lie alone, a joint at V (so with a point at a's rounded point) is
    // near a when it runs along S, and near b when it has a point at b's rounded point,
    // that is when b's vertex is one of its ends: no distances are needed. b's point then
    // has its place among the records' points (an end at no record has none).
    const std::int32_t toClass = end.Class[w];
    const bool byEnds = walks[order].Alone && toClass >= 0 && !(end.Crowded & (1u << w));
    if (byEnds && ownJoints) {
      // The vertex at b's rounded point is the one kept at its place: V itself, or one of
      // the joins' other ends. Where there is none, no joint has a point there.
      const bool toV = walks[order].Class == toClass;
      const auto here = [&](const TJoinHere &join) { return join.S == S && (toV || join.OtherClass == toClass); };
      const TVertexWalk &w = walks[order];
      for (std::uint8_t k = 0; k < w.Joins; ++k)
        if (here(w.In[k])) return true;
      for (std::int32_t at = w.More; at >= 0; at = moreJoins[static_cast<std::size_t>(at)].Next)
        if (here(moreJoins[static_cast<std::size_t>(at)].Join)) return true;
      return false;
    }
    const TRouteVertex *atB = byEnds ? lk.VertexOfClass[static_cast<std::size_t>(toClass)] : nullptr;
    const TPointF a = cp.FPoint, b = points.To[w];
    const auto matches = [&](const TJointInfo *J) { return J->hasPoint(S, a) && J->hasPoint(S, b); };
    const auto found = [&](const TJointInfo *J) {
      if (!byEnds || J->FEnds[0] == nullptr || J->FEnds[1] == nullptr) return matches(J);
      return J->FPath == S && (J->FEnds[0] == atB || J->FEnds[1] == atB);
    };
    for (std::int32_t at = walks[order].Arrivals; at >= 0; at = FArrivedBefore[static_cast<std::size_t>(at)])
      if (found(FJoints[static_cast<std::size_t>(at)].get())) return true;
    return std::any_of(V->FJoints.begin(), V->FJoints.end(), found);
  };

  // Whether the shape S, the shapes crossing it, those crossing them and so on hold at
  // least `wanted` records: the walk goes on along every shape it meets, so from a point on
  // S it visits the points of at least that many.
  const auto crossingsReach = [&](const TQN_Path *S, std::size_t wanted) {
    if (!lk.HasRecordsOfShape) makeRecordsOfShape(lk);
    std::unordered_set<const TQN_Path *> met{S};
    std::vector<const TQN_Path *> todo{S};
    // Each record is counted once for each of its two shapes.
    std::size_t counted = 0;
    while (!todo.empty() && counted < 2 * wanted) {
      const auto records = lk.RecordsOfShape.find(todo.back());
      todo.pop_back();
      if (records == lk.RecordsOfShape.end()) continue;
      counted += records->second.size();
      for (const int i : records->second)
        for (const TQN_Path *other : {FIntersections[static_cast<std::size_t>(i)]->FPath1,
                                      FIntersections[static_cast<std::size_t>(i)]->FPath2})
          if (other != nullptr && met.insert(other).second) todo.push_back(other);
    }
    return counted >= 2 * wanted;
  };
  // At its first way on, the walk weighs once whether it will reach so many points that
  // sharing out at once costs no more than going on alone.
  bool weighed = false;

  keepVertices(0);  // those of earlier walks over the network
  visit(pt, nullptr, -1, -1, true, 0);
  while (!stack.empty()) {
    if (mayShareOut && atRecord.empty()) {
      bool share = ownVisits >= kVisitsBeforeSharing && FIntersections.size() <= ownVisits * threads;
      const Frame &top = stack.back();
      if (!share && !weighed && top.Cp < top.CpEnd && cps[top.Cp].Ends.Ways > 0) {
        weighed = true;
        share = crossingsReach(cps[top.Cp].Ends.way(0).S, (FIntersections.size() + threads - 1) / threads);
      }
      if (share) shareOut();
    }
    Frame &f = stack.back();
    while (f.Cp < f.CpEnd && f.Way >= cps[f.Cp].Ends.Ways) {
      ++f.Cp;
      f.Way = 0;
    }
    if (f.Cp == f.CpEnd) {
      stack.pop_back();
      continue;
    }
    const int way = f.Way++;
    TPointWays &ways = cps[f.Cp];
    TWayEnds &end = ways.Ends;
    const auto bit = static_cast<std::uint8_t>(1u << way);
    if (end.Made & bit) continue;
    const TWayOn j = end.way(way);
    const TConnectionPointInfo &cp = ways.Cp;
    TRouteVertex *V = f.V;

    if (!(end.Known & (1u << way))) workOut(cp, j, end, ways.Points, way, -1);
    const TWayPoints &points = ways.Points;
    // A joint along j.S near both points that madeAt does not see has its point near cp's
    // at another vertex, so cp's point is crowded; such joints are listed in the cells
    // under their crowded points.
    if (madeAt(V, f.W, j.S, cp, points, end, way) ||
        (f.Crowded && FJointCells->find(j.S, cp.FPoint, points.To[way]) != nullptr)) {
      end.Made |= bit;
      continue;
    }
    const TPointF toPt = points.To[way];
    const std::int32_t toRecord = end.Record[way];
    const bool toCrowded = ((end.Crowded >> way) & 1u) != 0;  // crowdedAt(toRecord)
    // The visit of toPt will read its vertex by its point's place and the ways at its record
    // first: ask for them while the joint is made.
    if (const std::int32_t c = end.Class[way]; c >= 0) {
      __builtin_prefetch(&lk.VertexOfClass[static_cast<std::size_t>(c)]);
      __builtin_prefetch(&lk.OrderOfClass[static_cast<std::size_t>(c)]);
    }
    if (toRecord >= 0 && !atRecord.empty()) {
      const std::uint32_t at = atRecord[static_cast<std::size_t>(toRecord)][0];
      if (at < cps.size()) __builtin_prefetch(&cps[at]);
    }
    TConnectionPointInfo cp2;
    cp2.SetPoint(j.S, toPt);

    TJointInfo *J = FJointStore.make();
    J->SetJoint(cp.Clone(), cp2);
    // The joint itself lies near both points where they are numbers.
    if (std::isfinite(cp.FPoint.X) && std::isfinite(cp.FPoint.Y) && std::isfinite(toPt.X) && std::isfinite(toPt.Y))
      end.Made |= bit;
    // Along a LINE the length is the straight distance (calcPathLen's places along it are
    // not needed here).
    if (j.S->isKind(TShapeKind::Line)) {
      J->FLength = calcDistance(cp.FPoint, toPt);
    } else {
      float len2From = 0.0f, len2To = 0.0f;
      J->FLength = calcPathLen(j.S, cp.FPoint, toPt, len2From, len2To);
    }
    appendJoint(V, J, (f.Crowded ? 1u : 0u) | (toCrowded ? 2u : 0u));
    J->FEnds[0] = found(V);  // cp is at V's point
    // `f` and `end` are not used after this.
    visit(toPt, J, toRecord, end.Class[way], toCrowded, f.W);
  }
  FArrivedBefore.clear();
  FListedWhereMade = ownJoints;
}

bool TVertexNetwork::dpConnectBuild(TPointF rp1, TPointF rp2) {
  if (samePoint(rp1, rp2)) return false;
  forgetLookups();  // look-ups over the lists as they are now
  makeTables();
  dpConnectAddJoints(rp1, rp2);
  return true;
}

void TVertexNetwork::prepareMemoryFor(std::size_t records) {
  // About what a network over a whole drawing of crossing lines keeps per record in reused
  // pages; a drawing below the least is quick to build anyway.
  constexpr std::size_t kBytesPerRecord = 760;
  constexpr std::size_t kLeastRecords = 65536;
  static std::atomic<bool> preparing{false};
  if (records < kLeastRecords) return;
  const std::size_t bytes = std::min(records, kMostReusedPages / kBytesPerRecord) * kBytesPerRecord;
  if (heldReusedPages() + (std::size_t(2) << 20) > bytes || preparing.exchange(true)) return;
  runInBackground([bytes] {
    warmReusedPages(bytes);
    preparing = false;
  });
}

bool TVertexNetwork::dpConnect(TPointF rp1, TPointF rp2) {
  return dpConnectBuild(rp1, rp2) && dpConnectSearch(rp1, rp2);
}

std::vector<TQN_Path *> TVertexNetwork::getActualPathList(const TRouteVertex *vtx) const {
  std::vector<TQN_Path *> result;
  // A way can only be as long as there are vertices; the bound guards against a loop of
  // back references.
  for (std::size_t steps = 0; vtx != nullptr && vtx->FMinDistJoint != nullptr && steps < FVertices.size(); ++steps) {
    result.push_back(vtx->FMinDistJoint->FPath);
    vtx = vtx->FMinDistFromVertex;
  }
  return result;
}

void TVertexNetwork::clearAll() {
  FVertexQueue.clear();
  FQueued.clear();
  FQueuedAt.clear();
  FJoints.clear();
  FJointStore.clear();
  FArrivedBefore.clear();
  FJointCells.reset();
  FJointCellsPartial = false;
  FListedWhereMade = false;
  FVertices.clear();
  FVertexStore.clear();
  FVertexAt.reset();
  FLookups.reset();
  FStartVertex = nullptr;
  FEndVertex = nullptr;
}

void TVertexNetwork::debug_print_route(TPointF /*Pt*/) const {}
void TVertexNetwork::debug_print_all_vertex() const {}

}  // namespace quillon
