/*
 * Computes polygon booleans, offsets, simplification and triangulation on double coordinates.
 * Where Clipper is used, points are first multiplied by a power of ten and rounded to an integer
 * grid, so the precision argument fixes the smallest step that survives. Booleans and offsets
 * divide the result back, so their output lies on that grid. Triangulation instead lets Clipper
 * sort the area into outlines with holes, puts the callers' own coordinates back, and has GEOS
 * split each outline into triangles. Calls share no state: each builds its own Clipper objects
 * and, where needed, its own GEOS context.
 */
#include "platform/clip.h"

#include <clipper.hpp>
#include <geos_c.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace quillon::clip {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;

// Grid steps per unit: precision counts decimal places, so 2 gives 100 and 1.234 lands on step
// 123. A value outside 0 to kMaxPrecision throws.
double scaleOf(int precision) {
  if (precision < 0 || precision > kMaxPrecision) throw std::range_error("clip: precision out of range");
  return std::pow(10.0, precision);
}

// Rounds to the nearest step, halves away from zero. Paths keep their order and point count, so
// neighbouring points closer than a step may become equal here.
ClipperLib::Paths toIntPaths(const PathsD &paths, double scale) {
  ClipperLib::Paths out;
  out.reserve(paths.size());
  for (const PathD &path : paths) {
    ClipperLib::Path ip;
    ip.reserve(path.size());
    for (const PointD &p : path) ip.emplace_back(std::llround(p.x * scale), std::llround(p.y * scale));
    out.push_back(std::move(ip));
  }
  return out;
}

PathsD toDoublePaths(const ClipperLib::Paths &paths, double scale) {
  PathsD out;
  out.reserve(paths.size());
  for (const ClipperLib::Path &ip : paths) {
    PathD path;
    path.reserve(ip.size());
    for (const IntPoint &p : ip) path.push_back({static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale});
    out.push_back(std::move(path));
  }
  return out;
}

// The return after the switch catches a value that is no enumerator and treats it as even-odd.
ClipperLib::PolyFillType fillTypeOf(FillRule rule) {
  switch (rule) {
    case FillRule::EvenOdd: return ClipperLib::pftEvenOdd;
    case FillRule::NonZero: return ClipperLib::pftNonZero;
    case FillRule::Positive: return ClipperLib::pftPositive;
    case FillRule::Negative: return ClipperLib::pftNegative;
  }
  return ClipperLib::pftEvenOdd;
}

// The paths are all added as closed, and one fill rule serves both subjects and clips. A null
// `clips` means the operation has subjects alone, as in Union.
PathsD booleanOp(ClipperLib::ClipType op, const PathsD &subjects, const PathsD *clips, FillRule rule, int precision) {
  const double scale = scaleOf(precision);
  ClipperLib::Clipper c;
  c.AddPaths(toIntPaths(subjects, scale), ClipperLib::ptSubject, true);
  if (clips) c.AddPaths(toIntPaths(*clips, scale), ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  const ClipperLib::PolyFillType pft = fillTypeOf(rule);
  c.Execute(op, solution, pft, pft);
  return toDoublePaths(solution, scale);
}

// Squared distance from p to the straight line through a and b (to a itself when a
// and b coincide).
double lineDistanceSqr(PointD p, PointD a, PointD b) {
  // The cross product divided by the length of ab is the distance; squaring both avoids a root.
  // For a (0,0), b (4,0), p (1,3): cross is -12, len2 is 16, and 144 / 16 = 9. The line has no
  // ends, so a point far beyond b but in line with it still gives 0.
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double px = p.x - a.x, py = p.y - a.y;
  if (len2 == 0.0) return px * px + py * py;
  const double cross = px * dy - py * dx;
  return cross * cross / len2;
}

// --- GEOS ------------------------------------------------------------------------------

// One GEOS context for one call, with its errors collected instead of printed.
class GeosContext {
 public:
  GeosContext() : handle_(GEOS_init_r()) {
    // GEOS keeps the address of error_, so this object must stay where it is while the context
    // lives.
    GEOSContext_setErrorMessageHandler_r(handle_, &GeosContext::onError, &error_);
    GEOSContext_setNoticeMessageHandler_r(handle_, &GeosContext::onNotice, nullptr);
  }
  ~GeosContext() { GEOS_finish_r(handle_); }
  // A copy would finish the same handle a second time, and its messages would still go to the
  // first object's string.
  GeosContext(const GeosContext &) = delete;
  GeosContext &operator=(const GeosContext &) = delete;
  GEOSContextHandle_t get() const { return handle_; }

 private:
  static void onError(const char *message, void *userdata) {
    if (message && userdata) *static_cast<std::string *>(userdata) = message;
  }
  static void onNotice(const char *, void *) {}
  GEOSContextHandle_t handle_;
  std::string error_;
};

// Owns one GEOS geometry.
class GeosGeometry {
 public:
  // The context must outlive this object, because the destructor needs it to free the geometry. A
  // null geometry is accepted and reported by get().
  GeosGeometry(GEOSContextHandle_t ctx, GEOSGeometry *g) : ctx_(ctx), g_(g) {}
  ~GeosGeometry() {
    if (g_) GEOSGeom_destroy_r(ctx_, g_);
  }
  GeosGeometry(const GeosGeometry &) = delete;
  GeosGeometry &operator=(const GeosGeometry &) = delete;
  GEOSGeometry *get() const { return g_; }
  // Hands the geometry to a new owner; the destructor then has nothing to free.
  GEOSGeometry *release() {
    GEOSGeometry *g = g_;
    g_ = nullptr;
    return g;
  }

 private:
  GEOSContextHandle_t ctx_;
  GEOSGeometry *g_;
};

using PointKey = std::pair<cInt, cInt>;

// The exact input point of every rounded point, so that the triangles keep the callers'
// coordinates (the first input point wins where two round alike).
using ExactPoints = std::map<PointKey, PointD>;

// A point that Clipper created, such as the crossing of two edges, has no input point behind it
// and is taken from the grid instead.
PointD exactPoint(const ExactPoints &exact, const IntPoint &p, double scale) {
  const auto it = exact.find({p.X, p.Y});
  if (it != exact.end()) return it->second;
  return {static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale};
}

// A closed GEOS ring of a Clipper contour; null when GEOS refuses it.
GEOSGeometry *makeRing(GEOSContextHandle_t ctx, const ClipperLib::Path &contour, const ExactPoints &exact,
                       double scale) {
  // GEOS wants a ring's first point repeated at its end, hence n + 1 entries: for n = 3 the index
  // i % n runs 0, 1, 2, 0. The contour must not be empty; callers pass only contours of 3 points
  // or more.
  const unsigned n = static_cast<unsigned>(contour.size());
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, n + 1, 2);
  if (!seq) return nullptr;
  for (unsigned i = 0; i <= n; ++i) {
    const PointD p = exactPoint(exact, contour[i % n], scale);
    GEOSCoordSeq_setXY_r(ctx, seq, i, p.x, p.y);
  }
  return GEOSGeom_createLinearRing_r(ctx, seq);  // takes the sequence, also on failure
}

// A GEOS polygon of an outline node and its hole children; null when GEOS refuses it.
GEOSGeometry *makePolygon(GEOSContextHandle_t ctx, const ClipperLib::PolyNode &outer, const ExactPoints &exact,
                          double scale) {
  GeosGeometry shell(ctx, makeRing(ctx, outer.Contour, exact, scale));
  if (!shell.get()) return nullptr;
  std::vector<GEOSGeometry *> holes;
  bool ok = true;
  for (const ClipperLib::PolyNode *child : outer.Childs) {
    // Only direct children are holes of this outline. An island inside a hole is gathered by
    // collectOutlines and becomes a polygon of its own.
    if (!child->IsHole() || child->Contour.size() < 3) continue;
    GEOSGeometry *ring = makeRing(ctx, child->Contour, exact, scale);
    if (!ring) {
      ok = false;
      break;
    }
    holes.push_back(ring);
  }
  if (!ok) {
    // The hole rings are still plain pointers without an owner here, so they are freed by hand;
    // the shell is freed by its wrapper.
    for (GEOSGeometry *h : holes) GEOSGeom_destroy_r(ctx, h);
    return nullptr;
  }
  // The polygon takes over the shell and the hole rings, so the shell is released first to avoid
  // freeing it twice. The vector frees just its array of pointers.
  GEOSGeometry *poly = GEOSGeom_createPolygon_r(ctx, shell.release(), holes.empty() ? nullptr : holes.data(),
                                                static_cast<unsigned>(holes.size()));
  return poly;
}

// Walks all levels of the tree, because outlines and holes alternate with depth: outline, hole,
// island in the hole. The collected pointers refer to nodes of the tree, which must live as long
// as they are used.
void collectOutlines(const ClipperLib::PolyNode &node, std::vector<const ClipperLib::PolyNode *> &outlines) {
  for (const ClipperLib::PolyNode *child : node.Childs) {
    if (!child->IsHole() && child->Contour.size() >= 3) outlines.push_back(child);
    collectOutlines(*child, outlines);
  }
}

// Appends the triangles of one triangulation result, each turned counter-clockwise.
bool appendTriangles(GEOSContextHandle_t ctx, const GEOSGeometry *collection, PathsD &triangles) {
  // GEOS reports failure as -1. A false return may leave some triangles already appended, which
  // the caller clears.
  const int count = GEOSGetNumGeometries_r(ctx, collection);
  if (count < 0) return false;
  for (int i = 0; i < count; ++i) {
    const GEOSGeometry *tri = GEOSGetGeometryN_r(ctx, collection, i);
    if (!tri) return false;
    const GEOSGeometry *ring = GEOSGetExteriorRing_r(ctx, tri);
    if (!ring) return false;
    const GEOSCoordSequence *seq = GEOSGeom_getCoordSeq_r(ctx, ring);
    unsigned size = 0;
    if (!seq || !GEOSCoordSeq_getSize_r(ctx, seq, &size) || size < 3) return false;
    PathD t(3);
    // The ring holds four points, the last repeating the first, so the first three are the
    // corners.
    for (unsigned k = 0; k < 3; ++k) GEOSCoordSeq_getXY_r(ctx, seq, k, &t[k].x, &t[k].y);
    // Swapping the last two corners reverses the winding and keeps the first corner.
    if (Area(t) < 0.0) std::swap(t[1], t[2]);
    triangles.push_back(std::move(t));
  }
  return true;
}

}  // namespace

double Area(const PathD &path) { return Area(path.data(), path.size(), [](const PointD &p) { return p; }); }

// Counts the edges crossed by a ray from p towards larger x; an odd count means inside. For the
// square (0,0), (4,0), (4,4), (0,4) and p (1,2), the right edge crosses at x = 4 and counts, the
// left at x = 0 does not, so p is inside.
bool PointInPolygon(TPointF p, const std::vector<TPointF> &polygon) {
  const size_t n = polygon.size();
  if (n < 3) return false;
  bool inside = false;
  const double px = p.X, py = p.Y;
  // Starting j at the last point includes the closing edge.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = polygon[i].X, yi = polygon[i].Y;
    const double xj = polygon[j].X, yj = polygon[j].Y;
    // The strict comparison on both ends makes a vertex at the ray's height count once where the
    // outline passes through it, and leaves out horizontal edges. It also stops the division from
    // being reached when yi equals yj.
    if ((yi > py) != (yj > py) && px < xi + (xj - xi) * (py - yi) / (yj - yi + 1e-30)) inside = !inside;
  }
  return inside;
}

PathsD InflatePaths(const PathsD &paths, double delta, JoinType joinType, EndType endType, double miterLimit,
                    int precision, double arcTolerance) {
  const double scale = scaleOf(precision);
  ClipperLib::JoinType jt = ClipperLib::jtMiter;
  switch (joinType) {
    case JoinType::Square: jt = ClipperLib::jtSquare; break;
    case JoinType::Round: jt = ClipperLib::jtRound; break;
    case JoinType::Miter: jt = ClipperLib::jtMiter; break;
  }
  ClipperLib::EndType et = ClipperLib::etClosedPolygon;
  switch (endType) {
    case EndType::Polygon: et = ClipperLib::etClosedPolygon; break;
    case EndType::Joined: et = ClipperLib::etClosedLine; break;
    case EndType::Butt: et = ClipperLib::etOpenButt; break;
    case EndType::Square: et = ClipperLib::etOpenSquare; break;
    case EndType::Round: et = ClipperLib::etOpenRound; break;
  }
  // An arc tolerance of 0 asks for the default: a small share of the offset, never finer
  // than a quarter of the grid.
  const double scaledDelta = delta * scale;
  // Both the tolerance and the offset are in grid steps. At precision 2 a delta of 1 is 100 steps,
  // whose share of 0.2 is raised to 0.25; a delta of 5 gives 1 step. The absolute value serves
  // negative deltas, which shrink a polygon.
  const double arcTol = arcTolerance > 0.0 ? arcTolerance * scale : std::max(0.25, std::fabs(scaledDelta) * 0.002);
  ClipperLib::ClipperOffset offset(miterLimit, arcTol);
  offset.AddPaths(toIntPaths(paths, scale), jt, et);
  ClipperLib::Paths solution;
  offset.Execute(solution, scaledDelta);
  return toDoublePaths(solution, scale);
}

PathsD Union(const PathsD &subjects, FillRule fillRule, int precision) {
  return booleanOp(ClipperLib::ctUnion, subjects, nullptr, fillRule, precision);
}

PathsD Intersect(const PathsD &subjects, const PathsD &clips, FillRule fillRule, int precision) {
  return booleanOp(ClipperLib::ctIntersection, subjects, &clips, fillRule, precision);
}

PathsD Difference(const PathsD &subjects, const PathsD &clips, FillRule fillRule, int precision) {
  return booleanOp(ClipperLib::ctDifference, subjects, &clips, fillRule, precision);
}

// Snaps each path to the grid, thins it, then drops it if too little is left. epsilon is in the
// callers' units, not grid steps.
PathsD SimplifyPaths(const PathsD &paths, double epsilon, bool isClosedPath, int precision) {
  const double scale = scaleOf(precision);
  const double eps2 = epsilon * epsilon;
  const size_t minPoints = isClosedPath ? 3 : 2;
  PathsD out;
  for (const PathD &path : paths) {
    PathD p;
    p.reserve(path.size());
    for (const PointD &q : path) {
      const PointD r{std::round(q.x * scale) / scale, std::round(q.y * scale) / scale};
      // Neighbours that round to the same point are merged, so that no zero-length edge reaches
      // the thinning.
      if (p.empty() || !(p.back() == r)) p.push_back(r);
    }
    if (isClosedPath) {
      while (p.size() > 1 && p.front() == p.back()) p.pop_back();
    }
    // Thin out points on (or within epsilon of) the line through their neighbours; after a
    // removal the previous point is looked at again, since its neighbour changed.
    size_t i = isClosedPath ? 0 : 1;
    // In a closed path (0,0), (1,0), (2,0), (2,2) with epsilon 0, the point (1,0) is erased and i
    // steps back to 0; the other three stay. A closed path already down to 3 points can still lose
    // one, which ends the loop and drops the path below.
    while (p.size() >= minPoints && i < p.size()) {
      const size_t n = p.size();
      const bool interior = i > 0 && i + 1 < n;
      // The ends of an open path have a neighbour on one side only and are kept.
      if (!isClosedPath && !interior) {
        ++i;
        continue;
      }
      // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
      const PointD &prev = p[(i + n - 1) % n];
      const PointD &next = p[(i + 1) % n];
      if (lineDistanceSqr(p[i], prev, next) <= eps2) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        if (i > 0) --i;
      } else {
        ++i;
      }
    }
    // A closed path whose signed area is exactly 0 is left out.
    if (isClosedPath && p.size() >= 3 && Area(p) == 0.0) continue;
    if (p.size() >= minPoints) out.push_back(std::move(p));
  }
  return out;
}

// `triangles` is filled only on success; the other results leave it empty. paths_intersect also
// stands for a failure inside GEOS.
TriangulateResult Triangulate(const PathsD &paths, int precision, PathsD &triangles, bool /*useDelaunay*/) {
  triangles.clear();
  const double scale = scaleOf(precision);
  ExactPoints exact;
  ClipperLib::Paths input;
  for (const PathD &path : paths) {
    if (path.size() < 3) continue;
    ClipperLib::Path ip;
    ip.reserve(path.size());
    for (const PointD &p : path) {
      const IntPoint q(std::llround(p.x * scale), std::llround(p.y * scale));
      // emplace leaves an existing entry alone: at precision 2, x = 1.001 and then 1.004 both
      // round to 100, and the triangles use 1.001.
      exact.emplace(PointKey{q.X, q.Y}, p);
      ip.push_back(q);
    }
    input.push_back(std::move(ip));
  }
  if (input.empty()) return TriangulateResult::no_polygons;

  // The even-odd area as strictly simple outlines with their holes; collinear points stay
  // so that the caps meet walls built along the very same points.
  ClipperLib::PolyTree tree;
  {
    ClipperLib::Clipper c;
    c.PreserveCollinear(true);
    c.StrictlySimple(true);
    c.AddPaths(input, ClipperLib::ptSubject, true);
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  }
  std::vector<const ClipperLib::PolyNode *> outlines;
  collectOutlines(tree, outlines);
  // Input can cancel out completely, for example the same contour given twice under the even-odd
  // rule.
  if (outlines.empty()) return TriangulateResult::no_polygons;

  GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  for (const ClipperLib::PolyNode *outline : outlines) {
    GeosGeometry poly(ctx, makePolygon(ctx, *outline, exact, scale));
    // Validity is tested after the exact points are back, since each may lie up to half a step
    // from the grid point Clipper worked with. GEOS answers 1 for valid, 0 for invalid and 2 for
    // an error, so anything but 1 is refused.
    if (!poly.get() || GEOSisValid_r(ctx, poly.get()) != 1) {
      triangles.clear();
      return TriangulateResult::paths_intersect;
    }
    GeosGeometry tris(ctx, GEOSConstrainedDelaunayTriangulation_r(ctx, poly.get()));
    if (!tris.get() || !appendTriangles(ctx, tris.get(), triangles)) {
      // Triangles of earlier outlines go too, so a caller never gets part of the area.
      triangles.clear();
      return TriangulateResult::paths_intersect;
    }
  }
  return TriangulateResult::success;
}

}  // namespace quillon::clip
