#include "model/route_network.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"

namespace quillon {

namespace {

constexpr float kNear = 0.05f;             // "closer than": a distance below this
constexpr float kOnOutline = 0.1f;         // a point on a shape's outline
constexpr float kEndsQueryMargin = 0.06f;  // look-up margins, a little wider than the tests
constexpr float kOutlineQueryMargin = 0.15f;

bool closer(TPointF a, TPointF b) { return isSamePoint(a, b, kNear); }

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

  // The position along the outline where it passes nearest X (the first of equally near
  // places); 0 for an outline without segments.
  double nearest(TPointF X) const {
    double best = 0.0, bestDistance = std::numeric_limits<double>::infinity();
    for (const TOutlineSegment &s : Segments) {
      const double dx = double(s.C.X) - s.P.X, dy = double(s.C.Y) - s.P.Y;
      const double k = std::clamp(((double(X.X) - s.P.X) * dx + (double(X.Y) - s.P.Y) * dy) / (s.H * s.H), 0.0, 1.0);
      const double d = std::hypot(s.P.X + dx * k - X.X, s.P.Y + dy * k - X.Y);
      if (d < bestDistance) {
        bestDistance = d;
        best = s.T + s.H * k;
      }
    }
    return best;
  }

  // Where a connection point of `shape` lies along the outline: at 0 when it is the
  // shape's start and the outline starts there, at L when it is the shape's end and the
  // outline ends there, otherwise where the outline passes nearest it.
  double position(const TQN_Path &shape, const TConnectionPointInfo &c) const {
    if (Segments.empty()) return 0.0;
    if (c.FIsStartPt && closer(Segments.front().P, shape.StartPt())) return 0.0;
    if (c.FIsEndPt && closer(Segments.back().C, shape.EndPt())) return L;
    return nearest(c.FPoint);
  }

  // The point at position s (0 <= s <= L) of a walk with segments.
  TPointF pointAt(double s) const {
    for (const TOutlineSegment &g : Segments) {
      if (s > g.T + g.H) continue;
      if (s <= g.T) return g.P;
      const double k = (s - g.T) / g.H;
      return {static_cast<float>(g.P.X + (double(g.C.X) - g.P.X) * k),
              static_cast<float>(g.P.Y + (double(g.C.Y) - g.P.Y) * k)};
    }
    return Segments.back().C;
  }

  // Calls add for the points of the outline from position s1 to s2 (s1 <= s2), in order.
  template <class Add>
  void along(double s1, double s2, const Add &add) const {
    add(pointAt(s1));
    for (const TOutlineSegment &g : Segments)
      if (s1 < g.T + g.H && g.T + g.H < s2) add(g.C);
    add(pointAt(s2));
  }
};

// A connection point of `shape` at Pt, flagged as SetPoint flags it.
TConnectionPointInfo connectionAt(const TQN_Path *shape, TPointF Pt) {
  TConnectionPointInfo c;
  c.SetPoint(const_cast<TQN_Path *>(shape), Pt);
  return c;
}

// A link onto or off the outline shorter than this is float noise of the outline's own
// points and is left out.
constexpr double kNoLink = 1e-4;

// The one placing of a joint's points along its shape: calls add for each point of the
// joint's piece in order and returns whether the piece is the whole outline as drawn
// (from its start to its end, with no link). A LINE's piece runs FEnds[0], point 0,
// point 1, FEnds[1] (the other way round when point 0 is the line's end and point 1 its
// start). Along an outline each point lies where TOutlineWalk::position puts
// it; the piece runs from the smaller place to the larger, or on a closed outline the
// shorter way round (two points at the same place: a whole round from there), and starts
// at FEnds of the point where it starts. Nothing is added for an outline without
// segments.
template <class Add>
bool placePiece(const TJointInfo &J, const TOutlineWalk *walk, const Add &add) {
  TPointF last;
  bool any = false;
  const auto point = [&](TPointF p, bool link) {
    if (any && (p.exactlyEquals(last) || (link && dist(p, last) < kNoLink))) return;
    add(p);
    last = p;
    any = true;
  };
  if (walk == nullptr) {
    // A whole line runs the way it is drawn.
    const int first = J.FPoints[1].FIsStartPt && J.FPoints[0].FIsEndPt ? 1 : 0;
    point(J.FEnds[first], false);
    point(J.FPoints[first].FPoint, true);
    point(J.FPoints[1 - first].FPoint, false);
    point(J.FEnds[1 - first], true);
    return false;
  }
  if (walk->Segments.empty()) return false;
  const double L = walk->L;
  const double a = walk->position(*J.FPath, J.FPoints[0]), b = walk->position(*J.FPath, J.FPoints[1]);
  const double lo = std::min(a, b), hi = std::max(a, b);
  const bool closed = walk->isClosed();
  // The end whose point the piece starts at, and the stretches of the outline it runs.
  int first = a <= b ? 0 : 1;
  bool round = false;
  if (closed && a == b) {
    first = 0;
    round = true;
  } else if (closed && hi - lo > L / 2.0) {
    first = a > b ? 0 : 1;
    round = true;
  }
  const TPointF startLink = J.FEnds[first], endLink = J.FEnds[1 - first];
  // A start link too short to keep is left out by point(): the piece then starts on the
  // outline.
  add(startLink);
  last = startLink;
  any = true;
  const auto onOutline = [&](TPointF p) { point(p, true); };
  if (!round) {
    walk->along(lo, hi, onOutline);
  } else {
    const double from = a == b ? a : hi, to = a == b ? a : lo;
    walk->along(from, L, onOutline);
    walk->along(0.0, to, onOutline);
  }
  point(endLink, true);
  const TOutlineSegment &s0 = walk->Segments.front(), &sn = walk->Segments.back();
  return !round && lo == 0.0 && hi == L && dist(startLink, s0.P) < kNoLink && dist(endLink, sn.C) < kNoLink;
}

}  // namespace

// ---- TConnectionPointInfo ----

void TConnectionPointInfo::SetPoint(TQN_Path *APath, TPointF Pt) {
  FPath = APath;
  FPoint = Pt;
  if (APath == nullptr) return;
  if (closer(Pt, APath->StartPt()))
    FIsStartPt = true;
  else if (closer(Pt, APath->EndPt()))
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
  FEnds[0] = Pt1.FPoint;
  FEnds[1] = Pt2.FPoint;
}

bool TJointInfo::hasPoint(const TQN_Path *APath, TPointF Pt) const {
  return APath == FPath && (closer(Pt, FPoints[0].FPoint) || closer(Pt, FPoints[1].FPoint));
}

TPointF TJointInfo::getOpponent(TPointF pt) const {
  const TPointF p0 = FPoints[0].FPoint, p1 = FPoints[1].FPoint;
  return dist(pt, p0) <= dist(pt, p1) ? p1 : p0;
}

std::unique_ptr<TQN_Path> TJointInfo::getActualPath() const {
  if (FPath == nullptr) return nullptr;
  std::unique_ptr<TQN_Path> copy(FPath->createCopy());
  TPathData out;
  const auto add = [&](TPointF p) {
    if (out.IsEmpty()) {
      out.MoveTo(p);
      copy->setStartPt(p);
    } else {
      out.LineTo(p);
      copy->setEndPt(p);
    }
  };
  if (FPath->isKind(TShapeKind::Line)) {
    placePiece(*this, nullptr, add);
  } else {
    const TOutlineWalk walk(FPath->Data());
    // The whole outline as drawn is the shape's own outline, entry for entry.
    if (placePiece(*this, &walk, add)) out = TPathData::fromText(FPath->Data().toText());
  }
  if (out.Count() < 2) {
    out.Clear();
    out.MoveTo(FPoints[0].FPoint);
    out.LineTo(FPoints[1].FPoint);
    copy->setStartPt(FPoints[0].FPoint);
    copy->setEndPt(FPoints[1].FPoint);
  }
  copy->setData(out);
  return copy;
}

float TJointInfo::pieceLength() const {
  if (FPath == nullptr) return 0.0f;
  double length = 0.0;
  TPointF last;
  bool any = false;
  const auto add = [&](TPointF p) {
    if (any) length += dist(last, p);
    last = p;
    any = true;
  };
  if (FPath->isKind(TShapeKind::Line)) {
    placePiece(*this, nullptr, add);
  } else {
    const TOutlineWalk walk(FPath->Data());
    placePiece(*this, &walk, add);
  }
  return static_cast<float>(length);
}


// ---- TVertexNetwork ----

namespace {

bool isFinite(TPointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The 1 mm cell a point lies in; false for a point that is not a number or lies so far out
// that floats there are 8 or more apart (a point closer than 0.05 to it is the same float).
bool cellOf(TPointF p, std::int64_t &x, std::int64_t &y) {
  constexpr double kReach = 1e8;
  if (!isFinite(p) || std::fabs(p.X) > kReach || std::fabs(p.Y) > kReach) return false;
  x = static_cast<std::int64_t>(std::floor(double(p.X)));
  y = static_cast<std::int64_t>(std::floor(double(p.Y)));
  return true;
}

// Calls visit(x, y) for each 1 mm cell that may hold a point closer than 0.05 to p (the
// cells within 0.06 of it), or only for (far, far) when p has no cell.
template <class Visit>
void forCellsNear(TPointF p, std::int64_t far, const Visit &visit) {
  std::int64_t x = 0, y = 0;
  if (!cellOf(p, x, y)) {
    visit(far, far);
    return;
  }
  constexpr double kReach = 0.06;
  const auto cell = [](double v) { return static_cast<std::int64_t>(std::floor(v)); };
  for (x = cell(double(p.X) - kReach); x <= cell(double(p.X) + kReach); ++x)
    for (y = cell(double(p.Y) - kReach); y <= cell(double(p.Y) + kReach); ++y) visit(x, y);
}

using TCellKey = std::pair<std::int64_t, std::int64_t>;

TCellKey cellKeyOf(TPointF p, std::int64_t far) {
  std::int64_t x = far, y = far;
  if (!cellOf(p, x, y)) x = y = far;
  return {x, y};
}

}  // namespace

struct TVertexNetwork::Lookups {
  TRectGrid Ends{1.0f};  // StartPt and EndPt of the walkable shapes, by list position
  std::map<TCellKey, std::vector<int>> RecordsAt;  // record positions per 1 mm cell, in list order
  bool HasOutlines = false;
  TRectGrid Outlines;  // outline bounds of every shape, built when first needed
  bool HasGoal = false;
  TPointF Goal;
  std::vector<const TIntersection *> NearGoal;  // records within 0.05 of Goal, in order
  bool HasRecordsOfShape = false;
  // Record positions per shape, built when first needed.
  std::unordered_map<const TQN_Path *, std::vector<int>> RecordsOfShape;
};

TVertexNetwork::TVertexNetwork(const TShapeList &APathList, const TIntersections &AIntersections)
    : TVertexNetwork(APathList, AIntersections.Items()) {}

TVertexNetwork::TVertexNetwork(const TShapeList &APathList, const std::vector<TIntersection *> &ARecords)
    : FPathList(APathList), FIntersections(ARecords) {}

TVertexNetwork::~TVertexNetwork() = default;

TVertexNetwork::Lookups &TVertexNetwork::lookups() {
  if (FLookups) return *FLookups;
  FLookups = std::make_unique<Lookups>();
  for (int i = 0; i < FPathList.Count(); ++i) {
    const TQN_Path *s = FPathList[i];
    if (isUnwalkable(*s)) continue;
    FLookups->Ends.insert(i, TRectF(s->StartPt(), s->StartPt()));
    FLookups->Ends.insert(i, TRectF(s->EndPt(), s->EndPt()));
  }
  for (std::size_t i = 0; i < FIntersections.size(); ++i) {
    const TPointF p = FIntersections[i]->FPoint;
    if (isFinite(p)) FLookups->RecordsAt[cellKeyOf(p, kFarOut)].push_back(static_cast<int>(i));
  }
  return *FLookups;
}

TRouteVertex *TVertexNetwork::GetVertex(TPointF Pt) const {
  if (!isFinite(Pt)) return nullptr;
  TRouteVertex *madeFor = nullptr, *any = nullptr;
  forCellsNear(Pt, kFarOut, [&](std::int64_t x, std::int64_t y) {
    const auto listed = FVertexCells.find({x, y});
    if (listed == FVertexCells.end()) return;
    for (const TPointHere &here : listed->second) {
      TRouteVertex *&first = here.MadeFor ? madeFor : any;
      if ((first == nullptr || here.V->FOrder < first->FOrder) && closer(Pt, here.P)) first = here.V;
    }
  });
  return madeFor != nullptr ? madeFor : any;
}

TRouteVertex *TVertexNetwork::addVertex(TPointF Pt) {
  auto v = std::make_unique<TRouteVertex>();
  v->FPoint = {round2(Pt.X), round2(Pt.Y)};
  v->FMadeAt = Pt;
  v->FPointsHere.push_back(Pt);
  v->FOrder = FVertices.size();
  TRouteVertex *raw = v.get();
  FVertices.push_back(std::move(v));
  // A point that is not a number is no vertex's point.
  if (isFinite(Pt)) FVertexCells[cellKeyOf(Pt, kFarOut)].push_back({Pt, raw, true});
  return raw;
}

TRouteVertex *TVertexNetwork::joinVertex(TPointF Pt) {
  if (!isFinite(Pt)) return addVertex(Pt);
  // The first vertex made for a point closer than 0.05 to Pt, and whether Pt is one of its
  // points already.
  TRouteVertex *first = nullptr;
  forCellsNear(Pt, kFarOut, [&](std::int64_t x, std::int64_t y) {
    const auto listed = FVertexCells.find({x, y});
    if (listed == FVertexCells.end()) return;
    for (const TPointHere &here : listed->second)
      if (here.MadeFor && (first == nullptr || here.V->FOrder < first->FOrder) && closer(Pt, here.P)) first = here.V;
  });
  if (first == nullptr) return addVertex(Pt);
  if (std::none_of(first->FPointsHere.begin(), first->FPointsHere.end(), [Pt](TPointF p) { return p.exactlyEquals(Pt); })) {
    first->FPointsHere.push_back(Pt);
    FVertexCells[cellKeyOf(Pt, kFarOut)].push_back({Pt, first, false});
  }
  return first;
}

TRouteVertex *TVertexNetwork::otherEnd(const TJointInfo *J, const TRouteVertex *V) const {
  TRouteVertex *a = GetVertex(J->FPoints[0].FPoint), *b = GetVertex(J->FPoints[1].FPoint);
  if (a == b) return nullptr;
  if (a == V) return b;
  if (b == V) return a;
  // V holds J without being at either of its points (a vertex made by addVertex alone):
  // the end nearer V's point is V's.
  return GetVertex(J->getOpponent(V->FPoint));
}

void TVertexNetwork::appendJoint(TRouteVertex *V, std::unique_ptr<TJointInfo> J) {
  TJointInfo *raw = J.get();
  raw->FOrder = FJoints.size();
  V->FJoints.push_back(raw);
  FJoints.push_back(std::move(J));
  listJoint(raw);
}

void TVertexNetwork::listJoint(TJointInfo *J) {
  for (const TConnectionPointInfo &point : J->FPoints) {
    std::int64_t x = kFarOut, y = kFarOut;
    if (!cellOf(point.FPoint, x, y)) x = y = kFarOut;
    std::vector<TJointInfo *> &listed = FJointCells[{J->FPath, x, y}];
    if (listed.empty() || listed.back() != J) listed.push_back(J);  // both points in one cell
  }
}

std::vector<TConnectionPointInfo> TVertexNetwork::searchEdgeAndIntersections(TPointF Pt) {
  std::vector<TConnectionPointInfo> result;
  Lookups &lk = lookups();
  std::vector<int> near;

  // Shapes with an end at Pt.
  lk.Ends.query(TRectF(Pt, Pt), kEndsQueryMargin, near);
  for (const int i : near) {
    TQN_Path *s = FPathList[i];
    if (isUnwalkable(*s) || !(closer(s->StartPt(), Pt) || closer(s->EndPt(), Pt))) continue;
    TConnectionPointInfo cp;
    cp.SetPoint(s, Pt);
    result.push_back(cp);
  }

  // Intersections at Pt in list order, except where two shapes meet end to end (found
  // above).
  const auto nearAnEnd = [Pt](const TQN_Path *s) {
    return s != nullptr && (closer(Pt, s->StartPt()) || closer(Pt, s->EndPt()));
  };
  if (isFinite(Pt)) {
    std::vector<int> at;
    forCellsNear(Pt, kFarOut, [&](std::int64_t x, std::int64_t y) {
      const auto listed = lk.RecordsAt.find({x, y});
      if (listed == lk.RecordsAt.end()) return;
      for (const int i : listed->second)
        if (closer(Pt, FIntersections[static_cast<std::size_t>(i)]->FPoint)) at.push_back(i);
    });
    std::sort(at.begin(), at.end());  // list order
    for (const int i : at) {
      TIntersection *I = FIntersections[static_cast<std::size_t>(i)];
      if (nearAnEnd(I->FPath1) && nearAnEnd(I->FPath2)) continue;
      TConnectionPointInfo cp;
      cp.SetPoint(I->FPath2, I, Pt);
      result.push_back(cp);
    }
  }
  if (!result.empty()) return result;

  // Shapes whose outline passes through Pt.
  if (!lk.HasOutlines) {
    std::vector<TRectF> bounds;
    bounds.reserve(static_cast<std::size_t>(FPathList.Count()));
    for (const TQN_Path *s : FPathList) bounds.push_back(s->Data().GetBounds());
    lk.Outlines.Clear(TRectGrid::chooseCellSize(bounds));
    for (int i = 0; i < FPathList.Count(); ++i) lk.Outlines.insert(i, bounds[static_cast<std::size_t>(i)]);
    lk.HasOutlines = true;
  }
  lk.Outlines.query(TRectF(Pt, Pt), kOutlineQueryMargin, near);
  for (const int i : near) {
    TQN_Path *s = FPathList[i];
    int segment = 0;
    if (!s->isOnPath(Pt, segment, kOnOutline)) continue;
    TConnectionPointInfo cp;
    cp.SetPoint(s, Pt);
    result.push_back(cp);
  }
  return result;
}

TJointInfo *TVertexNetwork::findJoint(const TQN_Path *APath, TPointF pt1, TPointF pt2) const {
  TJointInfo *first = nullptr;
  const auto lookIn = [&](std::int64_t x, std::int64_t y) {
    const auto listed = FJointCells.find({APath, x, y});
    if (listed == FJointCells.end()) return;
    for (TJointInfo *J : listed->second)
      if ((first == nullptr || J->FOrder < first->FOrder) && J->hasPoint(APath, pt1) && J->hasPoint(APath, pt2))
        first = J;
  };
  lookIn(kFarOut, kFarOut);
  std::int64_t x = 0, y = 0;
  if (cellOf(pt1, x, y)) forCellsNear(pt1, kFarOut, lookIn);
  return first;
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
  if (APath == nullptr) return ToPt;
  Lookups &lk = lookups();
  if (!lk.HasRecordsOfShape) {
    for (std::size_t i = 0; i < FIntersections.size(); ++i) {
      const TIntersection *I = FIntersections[i];
      if (!isFinite(I->FPoint)) continue;
      if (I->FPath1 != nullptr) lk.RecordsOfShape[I->FPath1].push_back(static_cast<int>(i));
      if (I->FPath2 != nullptr && I->FPath2 != I->FPath1) lk.RecordsOfShape[I->FPath2].push_back(static_cast<int>(i));
    }
    lk.HasRecordsOfShape = true;
  }
  const auto records = lk.RecordsOfShape.find(APath);
  if (records == lk.RecordsOfShape.end()) return ToPt;

  // Each candidate's distance along the way from FromPt; the nearest one inside the way
  // (after 0, before `span`) wins, the first listed of equals. Records closer than 0.05 to
  // FromPt or ToPt do not count: that test is the dearest, so it is made only for a record
  // that would win.
  TPointF best = ToPt;
  double bestTravel = 0.0;
  bool found = false;
  const auto consider = [&](TPointF X, double travel, double span) {
    if (travel > 0.0 && travel < span && (!found || travel < bestTravel) && !closer(X, FromPt) && !closer(X, ToPt)) {
      best = X;
      bestTravel = travel;
      found = true;
    }
  };
  const auto candidates = [&](const auto &visit) {
    for (const int i : records->second) visit(FIntersections[static_cast<std::size_t>(i)]->FPoint);
  };

  if (APath->isKind(TShapeKind::Line)) {
    const double dx = double(ToPt.X) - FromPt.X, dy = double(ToPt.Y) - FromPt.Y;
    const double span = std::hypot(dx, dy);
    if (span == 0.0) return ToPt;
    candidates([&](TPointF X) {
      consider(X, ((double(X.X) - FromPt.X) * dx + (double(X.Y) - FromPt.Y) * dy) / span, span);
    });
    return best;
  }

  // Places along the outline, as a joint between the two points takes them.
  const TOutlineWalk walk(APath->Data());
  if (walk.Segments.empty()) return ToPt;
  const double L = walk.L;
  const double from = walk.position(*APath, connectionAt(APath, FromPt)), to = walk.position(*APath, connectionAt(APath, ToPt));
  const bool closed = walk.isClosed();
  const auto around = [L](double d) { return d < 0.0 ? d + L : d; };  // d in (-L, L) to [0, L)
  if (from == to) {
    // The whole outline: a closed one from a point round to itself leads to the nearer
    // intersection either way (the piece calcPathLen gives between the two).
    if (!closed) return ToPt;
    candidates([&](TPointF X) {
      const double x = walk.nearest(X);
      consider(X, std::min(around(x - from), around(from - x)), L);
    });
    return best;
  }
  bool forward = to > from;
  double span = std::fabs(to - from);
  if (closed && span > L / 2.0) {  // the shorter way round
    forward = !forward;
    span = L - span;
  }
  candidates([&](TPointF X) {
    const double x = walk.nearest(X);
    const double travel = forward ? x - from : from - x;
    consider(X, closed ? around(travel) : travel, span);
  });
  return best;
}

float TVertexNetwork::calcPathLen(const TQN_Path *APath, TPointF FromPt, TPointF ToPt, float &Len2FromPt,
                                  float &Len2ToPt) const {
  if (APath == nullptr) return 0.0f;
  if (APath->isKind(TShapeKind::Line)) {
    Len2FromPt = calcDistance(APath->StartPt(), FromPt);
    Len2ToPt = calcDistance(APath->StartPt(), ToPt);
    return calcDistance(FromPt, ToPt);
  }
  TJointInfo J;
  J.SetJoint(connectionAt(APath, FromPt), connectionAt(APath, ToPt));
  const TOutlineWalk walk(APath->Data());
  Len2FromPt = static_cast<float>(walk.position(*APath, J.FPoints[0]));
  Len2ToPt = static_cast<float>(walk.position(*APath, J.FPoints[1]));
  return J.pieceLength();
}

namespace {

// A way on from a connection point of a visit: along shape S to ToPt, its start or its end.
struct TWayOn {
  TQN_Path *S;
  TPointF ToPt;
  std::size_t Cp;  // the connection point's position among the visit's
};

// The ways on from the connection points of a visit of p, in the order they are tried:
// from an end of a shape to its other end, from a record along both of its shapes (each to
// its start, then to its end), from the middle of a shape towards its farther end only.
std::vector<TWayOn> waysOn(const std::vector<TConnectionPointInfo> &cps, TPointF p) {
  std::vector<TWayOn> ways;
  for (std::size_t k = 0; k < cps.size(); ++k) {
    const TConnectionPointInfo &cp = cps[k];
    const auto way = [&](TQN_Path *S, bool toStart) {
      if (S != nullptr) ways.push_back({S, toStart ? S->StartPt() : S->EndPt(), k});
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
      way(cp.FPath, !(calcDistance(p, cp.FPath->EndPt()) > calcDistance(p, cp.FPath->StartPt())));
    }
  }
  return ways;
}

}  // namespace

void TVertexNetwork::dpConnectAddJoints(TPointF pt, TPointF goalPt) {
  // Each frame stands for one visit of a point: its vertex, the connection points found
  // there and the ways on still to try. A way that makes a new joint continues from the
  // joint's far end before the next way of the frame, as a recursive walk would.
  struct Frame {
    TPointF P;
    std::vector<TConnectionPointInfo> Cps;
    std::vector<TWayOn> Ways;
    std::size_t Next = 0;
  };

  Lookups &lk = lookups();
  if (!lk.HasGoal || !lk.Goal.exactlyEquals(goalPt)) {
    lk.HasGoal = true;
    lk.Goal = goalPt;
    lk.NearGoal.clear();
    for (const TIntersection *I : FIntersections)
      if (closer(goalPt, I->FPoint)) lk.NearGoal.push_back(I);
  }

  const auto visit = [this](TPointF p) {
    Frame f;
    f.P = p;
    joinVertex(p);
    f.Cps = searchEdgeAndIntersections(p);
    f.Ways = waysOn(f.Cps, p);
    return f;
  };

  std::vector<Frame> stack;
  stack.push_back(visit(pt));
  while (!stack.empty()) {
    Frame &f = stack.back();
    if (f.Next == f.Ways.size()) {
      stack.pop_back();
      continue;
    }
    const TWayOn way = f.Ways[f.Next++];
    const TConnectionPointInfo cp = f.Cps[way.Cp];
    TRouteVertex *V = GetVertex(f.P);

    TPointF toPt = way.ToPt;
    if (hasIntersectionGoal(way.S, cp.FPoint, toPt, goalPt)) toPt = goalPt;  // stop at the goal
    toPt = firstIntersectionOnTheWay(way.S, cp.FPoint, toPt);                // and at any crossing before
    if (findJoint(way.S, cp.FPoint, toPt) != nullptr) continue;
    TConnectionPointInfo cp2;
    cp2.SetPoint(way.S, toPt);
    const TRouteVertex *W = joinVertex(toPt);

    auto J = std::make_unique<TJointInfo>();
    J->SetJoint(cp.Clone(), cp2);
    // The piece runs between the points of the two vertices, so that it meets the pieces
    // of the joints beside it there.
    if (V != nullptr) J->FEnds[0] = V->FMadeAt;
    J->FEnds[1] = W->FMadeAt;
    J->FLength = J->pieceLength();
    appendJoint(V, std::move(J));
    stack.push_back(visit(toPt));  // `f` is not used after this
  }
}

void TVertexNetwork::checkJoints() {
  for (const auto &J : FJoints) {
    for (const TConnectionPointInfo &cp : J->FPoints) {
      TRouteVertex *V = GetVertex(cp.FPoint);
      if (V != nullptr && std::find(V->FJoints.begin(), V->FJoints.end(), J.get()) == V->FJoints.end())
        V->FJoints.push_back(J.get());
    }
  }
}

void TVertexNetwork::addToQueue(TRouteVertex *AVertex, const TJointInfo *excludeJoint, TPointF excludePoint) {
  if (AVertex == nullptr) return;
  const TRouteVertex *excluded = GetVertex(excludePoint);
  for (TJointInfo *J : AVertex->FJoints) {
    if (J == excludeJoint) continue;
    if (excludeJoint != nullptr && J->FPath == excludeJoint->FPath && J->hasPoint(J->FPath, excludeJoint->FPoints[0].FPoint) &&
        J->hasPoint(J->FPath, excludeJoint->FPoints[1].FPoint))
      continue;
    TRouteVertex *W = otherEnd(J, AVertex);
    if (W == nullptr || W == AVertex) continue;  // no way: both points are one vertex
    if (W == excluded) continue;  // the start is never queued
    if (!FQueued.insert({W, J}).second) continue;  // the queue holds the pair already
    FVertexQueue.push_back({W, J});
  }
}

void TVertexNetwork::dpProcessQueue(TPointF excludePoint) {
  while (!FVertexQueue.empty()) {
    const TRouteQueuePair pair = FVertexQueue.front();
    FVertexQueue.pop_front();
    FQueued.erase({pair.Vertex, pair.Joint});
    ++FSteps;
    TRouteVertex *V = pair.Vertex;
    TJointInfo *J = pair.Joint;
    TRouteVertex *W = otherEnd(J, V);  // V is reached from W
    if (W == nullptr || W == V || !W->FReached) continue;

    const float a = round2(V->FMinDist + J->FLength);
    const float b = round2(W->FMinDist + J->FLength);
    if (!V->FReached) {
      V->FReached = true;
      V->FMinDist = W->FMinDist + J->FLength;
      V->FMinDistJoint = J;
      V->FMinDistFromVertex = W;
      addToQueue(V, J, excludePoint);
    } else if (round2(V->FMinDist) > b) {
      V->FMinDist = b;
      V->FMinDistJoint = J;
      V->FMinDistFromVertex = W;
      addToQueue(V, J, excludePoint);
    } else if (round2(W->FMinDist) > a) {
      W->FMinDist = a;
      W->FMinDistJoint = J;
      W->FMinDistFromVertex = V;
      addToQueue(W, J, excludePoint);
    }
  }
}

bool TVertexNetwork::dpConnect(TPointF rp1, TPointF rp2) {
  if (closer(rp1, rp2)) return false;
  FLookups.reset();  // look-ups over the lists as they are now
  dpConnectAddJoints(rp1, rp2);
  checkJoints();
  TRouteVertex *E = GetVertex(rp2);
  if (E == nullptr) return false;
  FEndVertex = E;
  FStartVertex = GetVertex(rp1);
  for (const auto &v : FVertices) {
    v->FReached = v.get() == FStartVertex;
    v->FMinDist = 0.0f;
    v->FMinDistJoint = nullptr;
    v->FMinDistFromVertex = nullptr;
  }
  addToQueue(FStartVertex, nullptr, rp1);
  dpProcessQueue(rp1);
  return true;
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
  FJoints.clear();
  FJointCells.clear();
  FVertices.clear();
  FVertexCells.clear();
  FLookups.reset();
  FStartVertex = nullptr;
  FEndVertex = nullptr;
}

void TVertexNetwork::debug_print_route(TPointF /*Pt*/) const {}
void TVertexNetwork::debug_print_all_vertex() const {}

}  // namespace quillon
