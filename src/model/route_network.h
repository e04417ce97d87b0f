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
// Points are millimetres; "closer than 0.05" is a straight distance below 0.05. The
// network has one closeness for points: a vertex stands for the point it was made for and
// every point the walk visits closer than 0.05 to that one (the first vertex made of
// those it is that close to), whichever way they round to 0.01 (an end rounded to 0.0001
// at a command's end and a record made before may fall on either side of a 0.005 step).
// So no two points farther apart than twice the closeness are ever one vertex, whatever
// order they come in, and a run of short shapes is as many steps as its length needs.
// A joint has a point closer than 0.05 to either of its own. A joint whose two points are
// one vertex (a stub shorter than that, or a whole closed outline from a point round to
// itself) stays in the network but is no step of the search.
//
// A joint's length is the length of the piece drawn for it: both come from one placing
// of its points along its shape, and the piece runs from the point of the vertex at one
// end to that of the vertex at the other, so that the pieces of a route meet and the
// route is never shorter than the straight way between its ends.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/geometry.h"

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

  // Path = Pt2's Path; point 0 = Pt1, point 1 = Pt2; the piece starts and stops at their
  // points.
  void SetJoint(const TConnectionPointInfo &Pt1, const TConnectionPointInfo &Pt2);
  // APath is this joint's shape and Pt is closer than 0.05 to one of its two points.
  bool hasPoint(const TQN_Path *APath, TPointF Pt) const;
  // The point at the joint's other end from pt: that of connection point 1 when pt lies
  // nearer point 0 (or as near), otherwise that of point 0.
  TPointF getOpponent(TPointF pt) const;
  // A copy of the joint's shape (every field copied) whose outline is only the piece
  // between the joint's two points: from FEnds at the end whose point lies first along
  // the outline, straight onto the outline where that point lies, along it the shorter way
  // round a closed outline, and straight off it to FEnds at the other end (links shorter
  // than 0.0001 left out). A LINE's piece runs through its two points (in the line's own direction when they are its ends). Where a point lies
  // along an outline: at its start when it is the shape's start and the outline starts
  // there, at its end likewise, otherwise where the outline passes nearest it. On a
  // closed outline two points at the same place are a whole round; an outline without
  // segments gives a straight piece between the two points.
  std::unique_ptr<TQN_Path> getActualPath() const;
  // The length of the piece getActualPath draws (0 for an outline without segments).
  float pieceLength() const;

  TQN_Path *FPath = nullptr;  // not owned
  std::size_t FOrder = 0;     // position among the network's joints, set when it is added
  float FLength = 0.0f;       // the length of its piece (pieceLength when the network makes it)
  TConnectionPointInfo FPoints[2];
  // Where its piece starts and stops: the points of its end vertices when the network
  // makes it, its own points when SetJoint does.
  TPointF FEnds[2];
};

// A node of the network.
class TRouteVertex {
 public:
  TRouteVertex() = default;

  TPointF FPoint;                     // stored rounded to two decimals
  TPointF FMadeAt;                    // the point it was made for, as given
  // The points it stands for, FMadeAt first, each once, each closer than 0.05 to FMadeAt.
  std::vector<TPointF> FPointsHere;
  std::vector<TJointInfo *> FJoints;  // the joints that end here (not owned)
  bool FReached = false;              // the search has given it a distance (the start: 0)
  float FMinDist = 0.0f;              // best known distance from the start, once reached
  TJointInfo *FMinDistJoint = nullptr;
  TRouteVertex *FMinDistFromVertex = nullptr;
  std::size_t FOrder = 0;  // position among the network's vertices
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

  // Builds the network from rp1 and runs the search. False when rp2 is closer than 0.05 to
  // rp1 (one vertex), or when no vertex lies at rp2 after building (then no search runs).
  // The search starts afresh: only the start vertex is reached, at 0.
  bool dpConnect(TPointF rp1, TPointF rp2);

  // The first vertex (creation order) made for a point closer than 0.05 to Pt; failing
  // that, the first with any of its points closer than 0.05 to Pt; or null.
  TRouteVertex *GetVertex(TPointF Pt) const;
  // A new vertex for Pt alone, stored rounded to two decimals (halves away from zero),
  // appended; GetVertex finds it unless a vertex made before was made closer than 0.05.
  TRouteVertex *addVertex(TPointF Pt);
  // The vertex Pt is one of: the first made for a point closer than 0.05 to Pt, with Pt
  // added to its points; a new one when there is none. Vertices never merge, so the
  // vertex of a point stays the same while the network grows.
  TRouteVertex *joinVertex(TPointF Pt);
  // The vertex at J's other end from V, or null when both of J's points are one vertex.
  TRouteVertex *otherEnd(const TJointInfo *J, const TRouteVertex *V) const;

  // The steps of dpConnect.
  // Builds outward from pt: a joint along each shape that meets pt (listed at the vertex
  // joinVertex gives for pt), then the same from each joint's far end, depth first (with
  // a work stack, so long chains of shapes do not exhaust the call stack). A joint stops
  // at goalPt when goalPt lies on an intersection of its shape, and at the first
  // intersection of its shape on the way.
  void dpConnectAddJoints(TPointF pt, TPointF goalPt);
  // Queues the vertex at the other end of each joint of AVertex, with the joint, but not
  // along excludeJoint (or a joint of its shape between the same points), not to a vertex
  // at excludePoint, and not along a joint whose points are one vertex.
  void addToQueue(TRouteVertex *AVertex, const TJointInfo *excludeJoint, TPointF excludePoint);
  // Takes pairs from the queue until it is empty: a vertex that is not reached, or whose
  // distance rounded to 0.01 falls, through the joint from its other end takes that way
  // and queues its neighbours. Distances only fall by 0.01 or more and joints are never
  // shorter than 0, so the queue empties.
  void dpProcessQueue(TPointF excludePoint);
  // The connection points at Pt (new, owned by the caller): ends of shapes and
  // intersection records closer than 0.05; failing both, shapes whose outline passes
  // within 0.1.
  std::vector<TConnectionPointInfo> searchEdgeAndIntersections(TPointF Pt);
  // The first joint of Joints along APath with a point at pt1 and one at pt2, or null.
  TJointInfo *findJoint(const TQN_Path *APath, TPointF pt1, TPointF pt2) const;
  // The length of the piece of APath between FromPt and ToPt, as a joint between them
  // draws it (straight on a LINE); Len2FromPt and Len2ToPt get their places along the
  // outline (along the line from its start on a LINE).
  float calcPathLen(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, float &Len2FromPt, float &Len2ToPt) const;
  bool hasIntersectionGoal(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, TPointF GoalPt) const;
  // Where a joint along APath from FromPt towards ToPt stops: at the first intersection
  // of APath met on the way (so that crossings become vertices and a route can change
  // shapes there), or at ToPt when it meets none. The way is the one calcPathLen
  // measures: straight along a LINE, along the outline otherwise (the shorter way round
  // on a closed outline; from a point round to itself, towards the nearer intersection).
  // Intersections closer than 0.05 to FromPt or ToPt do not count; of two at the same
  // distance, the one listed first.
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
  TRouteVertex *operator[](int i) const { return FVertices.at(static_cast<std::size_t>(i)).get(); }
  TRouteVertex *Items(int i) const { return (*this)[i]; }

  const std::deque<TRouteQueuePair> &VertexQueue() const { return FVertexQueue; }
  // The queue pairs the searches of this network have taken so far.
  std::size_t Steps() const { return FSteps; }
  // Every joint in creation order, owned by the network.
  const std::vector<std::unique_ptr<TJointInfo>> &Joints() const { return FJoints; }
  TRouteVertex *StartVertex() const { return FStartVertex; }
  TRouteVertex *EndVertex() const { return FEndVertex; }

 private:
  struct Lookups;  // look-ups over the shapes and the intersections

  // A joint is listed under its shape and the 1 mm cell of each of its points; a point
  // with no cell (not a number, or too far out) is listed under the cell kFarOut.
  using TJointCell = std::tuple<const TQN_Path *, std::int64_t, std::int64_t>;
  static constexpr std::int64_t kFarOut = std::numeric_limits<std::int64_t>::min();

  Lookups &lookups();
  void appendJoint(TRouteVertex *V, std::unique_ptr<TJointInfo> J);
  void listJoint(TJointInfo *J);

  std::deque<TRouteQueuePair> FVertexQueue;
  std::set<std::pair<const TRouteVertex *, const TJointInfo *>> FQueued;
  const TShapeList &FPathList;
  const std::vector<TIntersection *> &FIntersections;
  std::vector<std::unique_ptr<TJointInfo>> FJoints;
  std::map<TJointCell, std::vector<TJointInfo *>> FJointCells;
  std::vector<std::unique_ptr<TRouteVertex>> FVertices;
  // Every point of a vertex with its vertex, by the point's 1 mm cell (kFarOut as for
  // joints); MadeFor marks the point the vertex was made for.
  struct TPointHere {
    TPointF P;
    TRouteVertex *V;
    bool MadeFor;
  };
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<TPointHere>> FVertexCells;
  TRouteVertex *FStartVertex = nullptr;
  TRouteVertex *FEndVertex = nullptr;
  std::unique_ptr<Lookups> FLookups;
  std::size_t FSteps = 0;
};

}  // namespace quillon
