#pragma once
// The route network: the shortest way between two points along the drawn shapes, over
// lines, arcs, Beziers and the other outlines, changing from one shape to another where
// their ends meet or where they intersect.
//
// A network is made per query: it is built from the start point outward (vertices where
// shapes meet, joints along one shape between two vertices), then a label-correcting
// search with a first-in first-out queue gives every reached vertex its distance from the
// start and the joint by which it was reached. The caller walks those joints back from
// the end vertex and asks each one for the piece of shape it covers.
//
// Points are millimetres. Two points are the same point when they are equal after
// rounding both coordinates to 0.01 (isSamePoint with tolerance 0); "closer than 0.05"
// is a straight distance below 0.05.
#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/geometry.h"
#include "platform/memory_pages.h"

namespace quillon {

class TQN_Path;
class TShapeList;
class TIntersection;
class TIntersections;
class TRouteVertex;

// Where the network touches one shape.
class TConnectionPointInfo {
 public:
  TConnectionPointInfo() = default;

  // Path = APath, Point = Pt; IsStartPt becomes true when Pt is closer than 0.05 to
  // APath's StartPt, otherwise IsEndPt becomes true when it is closer than 0.05 to its
  // EndPt. Flags are only ever set, never cleared.
  void SetPoint(TQN_Path *APath, TPointF Pt);
  // Path, Intersection and Point; the flags are untouched.
  void SetPoint(TQN_Path *APath, TIntersection *AIntersection, TPointF Pt);
  TConnectionPointInfo Clone() const { return *this; }

  TQN_Path *FPath = nullptr;  // not owned
  bool FIsStartPt = false;
  bool FIsEndPt = false;
  TIntersection *FIntersection = nullptr;  // not owned
  TPointF FPoint{-10000.0f, -10000.0f};
};

// An edge of the network: one shape between two connection points.
class TJointInfo {
 public:
  TJointInfo() = default;

  // Path = Pt2's Path; point 0 = Pt1, point 1 = Pt2.
  void SetJoint(const TConnectionPointInfo &Pt1, const TConnectionPointInfo &Pt2);
  // APath is this joint's shape and Pt is closer than 0.05 to one of its two points.
  bool hasPoint(const TQN_Path *APath, TPointF Pt) const;
  // The point of connection point 1 when pt is the same point as that of point 0;
  // otherwise the point of connection point 0.
  TPointF getOpponent(TPointF pt) const;
  // A copy of the joint's shape (every field copied) whose outline is only the piece
  // between the joint's two points.
  std::unique_ptr<TQN_Path> getActualPath() const;

  TQN_Path *FPath = nullptr;  // not owned
  // The network's vertex at each of the two points (GetVertex of the point, kept when the
  // network builds the joint, so that walking the network needs no look-up); null where
  // the point has no vertex the network can find, or for a joint built by hand.
  TRouteVertex *FEnds[2] = {nullptr, nullptr};
  std::size_t FOrder = 0;  // position among the network's joints, set when it is added
  float FLength = 0.0f;    // along the shape between the two points
  TConnectionPointInfo FPoints[2];
};

// The joints at a vertex, in order: up to four (two shapes crossing) are kept in place,
// more in memory of their own. A network has a vertex at about every record, and most
// of them never hold more.
class TJointList {
 public:
  TJointList() = default;
  TJointList(const TJointList &other) { *this = other; }
  TJointList &operator=(const TJointList &other) {
    if (this != &other) {
      FSize = 0;
      FMore.clear();
      for (TJointInfo *J : other) push_back(J);
    }
    return *this;
  }

  void push_back(TJointInfo *J) {
    if (FSize < kInPlace)
      FInPlace[FSize] = J;
    else
      FMore.push_back(J);
    ++FSize;
  }
  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  TJointInfo *operator[](std::size_t i) const { return i < kInPlace ? FInPlace[i] : FMore[i - kInPlace]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TJointInfo *;
    using difference_type = std::ptrdiff_t;
    using pointer = TJointInfo *const *;
    using reference = TJointInfo *const &;
    const_iterator() = default;
    const_iterator(const TJointList *list, std::size_t at) : FList(list), FAt(at) {}
    reference operator*() const { return FAt < kInPlace ? FList->FInPlace[FAt] : FList->FMore[FAt - kInPlace]; }
    const_iterator &operator++() {
      ++FAt;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++FAt;
      return was;
    }
    bool operator==(const const_iterator &o) const { return FAt == o.FAt; }
    bool operator!=(const const_iterator &o) const { return FAt != o.FAt; }

   private:
    const TJointList *FList = nullptr;
    std::size_t FAt = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FSize}; }

 private:
  static constexpr std::size_t kInPlace = 4;
  TJointInfo *FInPlace[kInPlace] = {};
  std::vector<TJointInfo *> FMore;
  std::size_t FSize = 0;
};

// A node of the network.
class TRouteVertex {
 public:
  TRouteVertex() = default;

  TPointF FPoint;      // stored rounded to two decimals
  TJointList FJoints;  // the joints that end here (not owned)
  float FMinDist = 0.0f;              // best known distance from the start; 0: unreached
  // The network knows that no vertex at another rounded point lies closer than 0.05 to a
  // point at this one's rounded point (false where it does not know).
  bool FAlone = false;
  TJointInfo *FMinDistJoint = nullptr;
  TRouteVertex *FMinDistFromVertex = nullptr;
  std::size_t FOrder = 0;  // position among the network's vertices
};

// A joint or vertex kept in its network's own storage: the network frees them all at once
// (clearAll or its end), never one by one.
template <class T>
class TNetworkItem {
 public:
  explicit TNetworkItem(T *item) : FItem(item) {}
  T *get() const { return FItem; }
  T *operator->() const { return FItem; }
  T &operator*() const { return *FItem; }

 private:
  T *FItem;
};

// Items at fixed addresses, made in blocks that grow with their number and freed together.
// The large blocks of a large network lie in reused large pages.
template <class T>
class TNetworkStore {
 public:
  TNetworkStore() = default;
  TNetworkStore(const TNetworkStore &) = delete;
  TNetworkStore &operator=(const TNetworkStore &) = delete;
  ~TNetworkStore() { clear(); }

  T *make() {
    if (FUsed == FBlockSize) {
      const std::size_t size = FBlocks.empty() ? kFirstBlock : std::min(2 * FBlockSize, kLargestBlock);
      FBlocks.reserve(FBlocks.size() + 1);
      TReusedPagesAllocator<T> memory;
      T *items = memory.allocate(size);
      try {
        std::uninitialized_value_construct_n(items, size);
      } catch (...) {
        memory.deallocate(items, size);
        throw;
      }
      FBlocks.push_back({items, size});
      FBlockSize = size;
      FUsed = 0;
    }
    return &FBlocks.back().Items[FUsed++];
  }
  void clear() {
    for (const TBlock &block : FBlocks) {
      std::destroy_n(block.Items, block.Count);
      TReusedPagesAllocator<T>().deallocate(block.Items, block.Count);
    }
    FBlocks.clear();
    FBlockSize = FUsed = 0;
  }

 private:
  struct TBlock {
    T *Items;
    std::size_t Count;
  };
  // The largest block fills one large page.
  static constexpr std::size_t kFirstBlock = 64;
  static constexpr std::size_t kLargestBlock = std::max<std::size_t>(8192, (std::size_t(2) << 20) / sizeof(T));
  std::vector<TBlock> FBlocks;
  std::size_t FBlockSize = 0, FUsed = 0;
};

struct TRouteQueuePair {
  TRouteVertex *Vertex = nullptr;
  TJointInfo *Joint = nullptr;
};

class TVertexNetwork {
 public:
  // An empty network over these lists (not owned; they must outlive the network). The
  // look-up tables over them are made when first needed and kept until the next
  // dpConnect or clearAll, so the lists must not change in between.
  TVertexNetwork(const TShapeList &APathList, const TIntersections &AIntersections);
  // The same over records kept in a plain list (not owned; the same rules apply).
  TVertexNetwork(const TShapeList &APathList, const std::vector<TIntersection *> &ARecords);
  ~TVertexNetwork();
  TVertexNetwork(const TVertexNetwork &) = delete;
  TVertexNetwork &operator=(const TVertexNetwork &) = delete;

  // Makes ready in the background, once at a time, the memory a network over a drawing
  // with this many records takes (for its vertices, joints and walk), so that the first
  // such network does not pay for touching it; nothing for a small drawing, or where that
  // much is kept already.
  static void prepareMemoryFor(std::size_t records);

  // Builds the network from rp1 and runs the search. False when rp1 and rp2 are the same
  // point, or when no vertex lies at rp2 after building (then no search runs).
  bool dpConnect(TPointF rp1, TPointF rp2);
  // dpConnect in its two halves, for a caller that lists the joints while the search runs:
  // dpConnectBuild builds the network (false, building nothing, when rp1 and rp2 are the
  // same point); dpConnectSearch, with the same points, lists the joints at their vertices
  // and runs the search (false when no vertex lies at rp2). The search changes the
  // vertices' distances and the joints' lists at the vertices, nothing else; it calls
  // `searching` (when given, on this thread) once the lists are made, as its queue begins,
  // from when on other threads may read the joints and the vertices' points.
  bool dpConnectBuild(TPointF rp1, TPointF rp2);
  bool dpConnectSearch(TPointF rp1, TPointF rp2, const std::function<void()> &searching = {});

  // The first vertex (creation order) at the same point as Pt, or null.
  TRouteVertex *GetVertex(TPointF Pt) const;
  // A new vertex at Pt rounded to two decimals (halves away from zero), appended; GetVertex
  // finds it unless the point had a vertex already.
  TRouteVertex *addVertex(TPointF Pt);

  // The steps of dpConnect.
  // Builds outward from pt: a joint along each shape that meets pt, then the same from
  // each joint's far end, depth first (with a work stack, so long chains of shapes do
  // not exhaust the call stack). A joint stops at goalPt when goalPt lies on an
  // intersection of its shape, and at the first intersection of its shape on the way.
  // A walk that goes far works out what it finds at the records' points on the task pool,
  // all at once (the network is the same).
  void dpConnectAddJoints(TPointF pt, TPointF goalPt);
  void addToQueue(TRouteVertex *AVertex, const TJointInfo *excludeJoint, TPointF excludePoint);
  void dpProcessQueue(TPointF excludePoint);
  // The connection points at Pt (new, owned by the caller): ends of shapes closer than
  // 0.05 and intersections at the same point; failing both, shapes whose outline passes
  // within 0.1.
  std::vector<TConnectionPointInfo> searchEdgeAndIntersections(TPointF Pt);
  // The first joint of Joints along APath with a point at pt1 and one at pt2, or null. Its
  // first call after dpConnect may complete the look-up table (not from several threads).
  TJointInfo *findJoint(const TQN_Path *APath, TPointF pt1, TPointF pt2) const;
  float calcPathLen(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, float &Len2FromPt, float &Len2ToPt) const;
  bool hasIntersectionGoal(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, TPointF GoalPt) const;
  // Where a joint along APath from FromPt towards ToPt stops: at the first intersection
  // of APath met on the way (so that crossings become vertices and a route can change
  // shapes there), or at ToPt when it meets none. The way is the one calcPathLen
  // measures: straight along a LINE, along the outline otherwise (the shorter way round
  // on a closed outline; from a point round to itself, towards the nearer intersection).
  // Intersections closer than 0.05 to FromPt or ToPt do not count.
  TPointF firstIntersectionOnTheWay(const TQN_Path *APath, TPointF FromPt, TPointF ToPt);
  // Lists every joint at both of its end vertices.
  void checkJoints();

  // The shapes (not pieces) along the best way into vtx, from vtx back to the start.
  std::vector<TQN_Path *> getActualPathList(const TRouteVertex *vtx) const;

  // Frees every joint and vertex and empties the queue. StartVertex and EndVertex must
  // not be used until the next dpConnect.
  void clearAll();

  // Diagnostic entry points; they do nothing.
  void debug_print_route(TPointF Pt) const;
  void debug_print_all_vertex() const;

  // The vertices in creation order.
  int Count() const { return static_cast<int>(FVertices.size()); }
  TRouteVertex *operator[](int i) const { return FVertices.at(static_cast<std::size_t>(i)); }
  TRouteVertex *Items(int i) const { return (*this)[i]; }
  const std::vector<TRouteVertex *> &Vertices() const { return FVertices; }

  const std::deque<TRouteQueuePair> &VertexQueue() const { return FVertexQueue; }
  // Every joint in creation order, owned by the network.
  const std::vector<TNetworkItem<TJointInfo>> &Joints() const { return FJoints; }
  TRouteVertex *StartVertex() const { return FStartVertex; }
  TRouteVertex *EndVertex() const { return FEndVertex; }

 private:
  struct PairHash {
    std::size_t operator()(const std::pair<const void *, const void *> &p) const noexcept;
  };
  struct Lookups;  // spatial look-ups over the shapes and the intersections

  static std::uint64_t pointKey(TPointF p);
  Lookups &lookups();
  // Appends J (made at V) and lists it in the joint cells under the points whose bit is set
  // in listedAt (bit i: point i); a joint not listed under both leaves the cells partial.
  void appendJoint(TRouteVertex *V, TJointInfo *J, unsigned listedAt = 3u);
  // GetVertex of the joint's point i, from the joint where it kept it.
  TRouteVertex *endVertex(const TJointInfo *J, int i) const {
    return J->FEnds[i] != nullptr ? J->FEnds[i] : GetVertex(J->FPoints[i].FPoint);
  }
  // addToQueue where excludeVertex is GetVertex(excludePoint).
  void addToQueue(TRouteVertex *AVertex, const TJointInfo *excludeJoint, TPointF excludePoint,
                  const TRouteVertex *excludeVertex);
  // Appends the connection points at Pt (see searchEdgeAndIntersections) to out; scratch
  // is room for a look-up's answer; Pt is the point of the record at position `record`
  // when that is not -1. Once makeLookupsForThreads has run, several threads may call it
  // at once, each with its own out and scratch.
  void addConnectionPoints(TPointF Pt, std::vector<TConnectionPointInfo> &out, std::vector<int> &scratch,
                           std::int32_t record = -1);
  // firstIntersectionOnTheWay, and the position of the record whose point it gives (-1
  // for ToPt). Once makeLookupsForThreads has run, several threads may call it at once.
  // FromPt is the point of the record at position `fromRecord` when that is not -1: along a
  // line, the search for the first record on the way starts from that record's place.
  TPointF wayEnd(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, int &record, std::int32_t fromRecord = -1);
  // Makes every look-up table the two above may need, so that they only read.
  void makeLookupsForThreads();
  void makeRecordsByPoint(Lookups &lk) const;
  void makeOutlines(Lookups &lk) const;
  void makeRecordsOfShape(Lookups &lk) const;
  // Works out lk.Crowded from the records by point, the ends of the shapes (listed, and
  // those of the records), the walk's start and goal and the first `earlier` vertices (made
  // by earlier walks); leaves it empty when the points crowd so that looking would take
  // long.
  void markCrowdedRecords(Lookups &lk, TPointF start, TPointF goal, std::size_t earlier) const;
  // Gives the records' rounded points their places (lk.ClassOf) and keeps the vertices
  // made so far at them there; from then on a vertex at a record's point is kept there.
  void makeVertexClasses(Lookups &lk) const;
  // A new vertex at Pt rounded, appended, in no look-up table.
  TRouteVertex *makeVertex(TPointF Pt);
  // Drops the look-ups, keeping every vertex findable by GetVertex.
  void forgetLookups();
  // Makes the look-up tables of vertices and joints, sized for a network over the lists.
  void makeTables();
  // The search from StartVertex that addToQueue and dpProcessQueue run, over flat arrays of
  // the vertices' and joints' numbers (the same steps in the same order, without following
  // pointers): false, changing nothing, where the network is not all its own joints with
  // both end vertices kept, or the queue is not empty.
  bool searchByNumbers(TPointF excludePoint, const std::function<void()> &searching);

  std::deque<TRouteQueuePair> FVertexQueue;
  const TShapeList &FPathList;
  std::vector<TNetworkItem<TJointInfo>> FJoints;
  TNetworkStore<TJointInfo> FJointStore;
  const std::vector<TIntersection *> &FIntersections;
  TRouteVertex *FStartVertex = nullptr;
  TRouteVertex *FEndVertex = nullptr;
  std::vector<TRouteVertex *> FVertices;
  TNetworkStore<TRouteVertex> FVertexStore;

  // Look-up tables giving the same answers as scanning the lists in order.
  struct VertexTable;  // the first vertex per rounded point
  std::unique_ptr<VertexTable> FVertexAt;
  struct JointCells;  // the joints by shape and by the places of their two points
  // While the network is built, a joint is listed only under the points where the walk may
  // look for it; the first findJoint after that lists every joint under both.
  mutable std::unique_ptr<JointCells> FJointCells;
  mutable bool FJointCellsPartial = false;
  void completeJointCells() const;
  // While the network is built: by joint FOrder, the joint that arrived at the same vertex
  // from its other end before it; -1 for none.
  std::vector<std::int32_t, TReusedPagesAllocator<std::int32_t>> FArrivedBefore;
  // Every joint is listed at the vertex its walk made it at (kept as its end 0 where that
  // vertex's point is a number) and at no other: so it is after a walk over a network that
  // had no joints, until checkJoints lists them at their other ends.
  bool FListedWhereMade = false;
  // The (vertex, joint) pairs in the queue. A pair of a joint of this network and the
  // vertex at one of its points is a bit by the joint's FOrder (bit i: point i); other
  // pairs go in the set.
  std::vector<std::uint8_t> FQueuedAt;
  std::unordered_set<std::pair<const void *, const void *>, PairHash> FQueued;
  // Marks the pair as queued; false when it was already.
  bool markQueued(const TRouteVertex *W, const TJointInfo *J);
  // The bit of FQueuedAt that stands for the pair, or -1 for a pair kept in the set.
  int queuedBit(const TRouteVertex *W, const TJointInfo *J) const;
  void unmarkQueued(const TRouteVertex *W, const TJointInfo *J);
  bool isOwnJoint(const TJointInfo *J) const { return J->FOrder < FJoints.size() && FJoints[J->FOrder].get() == J; }
  std::unique_ptr<Lookups> FLookups;
};

}  // namespace quillon
