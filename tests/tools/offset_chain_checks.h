#pragma once
// What the offset chain tests measure copies against, worked out here in double precision
// and independently of the builder: chains of exact lines, arcs and cubic curves, the
// nearest point of a chain to a point, GEOS's buffer through its C API, the points along
// the tool's copies and how far they stray from the distance; and a fixture that draws a
// chain in an editor and offsets it with the offset tool as a user would.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/bezier.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "tools/offset_tool.h"

namespace quillon::offset_chain_checks {

struct V {
  double x = 0.0, y = 0.0;
};
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
inline V operator*(V a, double k) { return {a.x * k, a.y * k}; }
inline double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
inline double cross(V a, V b) { return a.x * b.y - a.y * b.x; }
inline double dist(V a, V b) { return std::hypot(a.x - b.x, a.y - b.y); }
inline V unit(V a) { return a * (1.0 / std::hypot(a.x, a.y)); }
inline V heading(double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {std::cos(a), std::sin(a)};
}
inline V of(TPointF p) { return {p.X, p.Y}; }
inline TPointF pf(V p) { return {float(p.x), float(p.y)}; }

enum class Kind { Line, Arc, Curve };

// One piece of a chain, exactly: a line from p0 to p3; a curve through p0..p3; an arc
// about c of radius r from the angle a0 through `sweep` (degrees, y down: a positive sweep
// runs toward growing angles).
struct Piece {
  Kind kind = Kind::Line;
  V p0{}, p1{}, p2{}, p3{};
  V c{};
  double r = 0.0, a0 = 0.0, sweep = 0.0;

  V at(double t) const {
    if (kind == Kind::Line) return p0 + (p3 - p0) * t;
    if (kind == Kind::Arc) return c + heading(a0 + sweep * t) * r;
    const double s = 1.0 - t;
    return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
  }
  V tangent(double t) const {
    if (kind == Kind::Line) return unit(p3 - p0);
    if (kind == Kind::Arc) {
      const V radial = heading(a0 + sweep * t);
      return sweep > 0 ? V{-radial.y, radial.x} : V{radial.y, -radial.x};
    }
    const double s = 1.0 - t;
    return unit((p1 - p0) * (3 * s * s) + (p2 - p1) * (6 * s * t) + (p3 - p2) * (3 * t * t));
  }
  // The left of the direction of travel as seen on the screen.
  V normal(double t) const {
    const V d = tangent(t);
    return {d.y, -d.x};
  }
  // The exact parallel at the signed distance (positive: to the left).
  V offsetAt(double t, double sd) const { return at(t) + normal(t) * sd; }
  double offsetRadius(double sd) const { return r + (sweep > 0 ? sd : -sd); }
  Piece reversed() const {
    Piece q = *this;
    if (kind == Kind::Arc) {
      q.a0 = a0 + sweep;
      q.sweep = -sweep;
    } else {
      q.p0 = p3;
      q.p1 = p2;
      q.p2 = p1;
      q.p3 = p0;
    }
    return q;
  }
};

inline Piece curve(V a, V b, V c, V d) { return {.kind = Kind::Curve, .p0 = a, .p1 = b, .p2 = c, .p3 = d}; }
inline Piece line(V a, V b) { return {.kind = Kind::Line, .p0 = a, .p1 = a, .p2 = b, .p3 = b}; }
inline Piece arcAbout(V c, double r, double a0, double sweep) {
  return {.kind = Kind::Arc, .c = c, .r = r, .a0 = a0, .sweep = sweep};
}
// The arc that leaves `start` in the heading (degrees), turning the way its sweep goes.
inline Piece arcLeaving(V start, double headingDeg, double r, double sweep) {
  const V t = heading(headingDeg);
  const V radial = sweep > 0 ? V{t.y, -t.x} : V{-t.y, t.x};
  return arcAbout(start - radial * r, r, std::atan2(radial.y, radial.x) * 180.0 / std::numbers::pi, sweep);
}
// The arc that arrives at `end` in the heading.
inline Piece arcArriving(V end, double headingDeg, double r, double sweep) {
  return arcLeaving(end, headingDeg + 180.0, r, -sweep).reversed();
}
struct Chain {
  std::string name;
  std::vector<Piece> pieces;
  bool closed = false;
};

inline double distanceToPolyline(V p, const std::vector<V> &pts) {
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const V d = pts[i + 1] - pts[i];
    const double f = std::clamp(dot(p - pts[i], d) / dot(d, d), 0.0, 1.0);
    best = std::min(best, dist(p, pts[i] + d * f));
  }
  return best;
}

inline double angleOf(V v) { return std::atan2(v.y, v.x) * 180 / std::numbers::pi; }
inline double wrap180(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// The exact chain as a fine polyline, for distances to it.
inline std::vector<V> chainPolyline(const Chain &chain) {
  std::vector<V> pts;
  for (const Piece &p : chain.pieces)
    for (int i = 0; i <= 400; ++i) pts.push_back(p.at(i / 400.0));
  return pts;
}

// GEOS's C API on a context of its own; geometries are freed with the checker.
class GeosCheck {
 public:
  GeosCheck() : h_(GEOS_init_r()) {}
  ~GeosCheck() {
    for (GEOSGeometry *g : owned_) GEOSGeom_destroy_r(h_, g);
    GEOS_finish_r(h_);
  }
  GeosCheck(const GeosCheck &) = delete;
  GeosCheck &operator=(const GeosCheck &) = delete;

  GEOSGeometry *lineString(const std::vector<V> &pts) {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, unsigned(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      GEOSCoordSeq_setX_r(h_, seq, unsigned(i), pts[i].x);
      GEOSCoordSeq_setY_r(h_, seq, unsigned(i), pts[i].y);
    }
    return keep(GEOSGeom_createLineString_r(h_, seq));
  }
  GEOSGeometry *polygon(std::vector<V> pts) {
    pts.push_back(pts.front());
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, unsigned(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      GEOSCoordSeq_setX_r(h_, seq, unsigned(i), pts[i].x);
      GEOSCoordSeq_setY_r(h_, seq, unsigned(i), pts[i].y);
    }
    return keep(GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, seq), nullptr, 0));
  }
  GEOSGeometry *point(V p) { return keep(GEOSGeom_createPointFromXY_r(h_, p.x, p.y)); }
  GEOSGeometry *buffer(const GEOSGeometry *g, double d) { return keep(GEOSBuffer_r(h_, g, d, 32)); }
  // With `quadrantSegments` chords to a quarter circle.
  GEOSGeometry *buffer(const GEOSGeometry *g, double d, int quadrantSegments) {
    return keep(GEOSBuffer_r(h_, g, d, quadrantSegments));
  }
  // The polylines (of two points or more) as one geometry.
  GEOSGeometry *lines(const std::vector<std::vector<V>> &polylines) {
    std::vector<GEOSGeometry *> parts;
    for (const std::vector<V> &pts : polylines) {
      if (pts.size() < 2) continue;
      GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h_, unsigned(pts.size()), 2);
      for (std::size_t i = 0; i < pts.size(); ++i) {
        GEOSCoordSeq_setX_r(h_, seq, unsigned(i), pts[i].x);
        GEOSCoordSeq_setY_r(h_, seq, unsigned(i), pts[i].y);
      }
      parts.push_back(GEOSGeom_createLineString_r(h_, seq));  // owned by the collection
    }
    return keep(GEOSGeom_createCollection_r(h_, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size())));
  }
  // What of a lies outside b; null where GEOS fails.
  GEOSGeometry *difference(const GEOSGeometry *a, const GEOSGeometry *b) {
    GEOSGeometry *g = a && b ? GEOSDifference_r(h_, a, b) : nullptr;
    return g ? keep(g) : nullptr;
  }
  // The edge of a polygon (its rings as lines); null where GEOS fails.
  GEOSGeometry *boundary(const GEOSGeometry *g) {
    GEOSGeometry *b = g ? GEOSBoundary_r(h_, g) : nullptr;
    return b ? keep(b) : nullptr;
  }
  // What a and b have in common; null where GEOS fails.
  GEOSGeometry *intersection(const GEOSGeometry *a, const GEOSGeometry *b) {
    GEOSGeometry *g = a && b ? GEOSIntersection_r(h_, a, b) : nullptr;
    return g ? keep(g) : nullptr;
  }
  // The polygons of the geometry whose area is `area` or more, as one geometry.
  GEOSGeometry *partsWithAreaOf(const GEOSGeometry *g, double area) {
    std::vector<GEOSGeometry *> kept;
    for (int i = 0; i < parts(g); ++i) {
      const GEOSGeometry *part = GEOSGetGeometryN_r(h_, g, i);
      double a = 0.0;
      if (GEOSGeomTypeId_r(h_, part) == GEOS_POLYGON && GEOSArea_r(h_, part, &a) == 1 && a >= area)
        kept.push_back(GEOSGeom_clone_r(h_, part));  // owned by the collection
    }
    return keep(GEOSGeom_createCollection_r(h_, GEOS_MULTIPOLYGON, kept.data(), unsigned(kept.size())));
  }
  // The points of each line of the geometry (a line string or a collection of them).
  std::vector<std::vector<V>> polylinesOf(const GEOSGeometry *g) {
    std::vector<std::vector<V>> out;
    for (int i = 0; i < parts(g); ++i) {
      const GEOSGeometry *part = GEOSGetGeometryN_r(h_, g, i);
      if (GEOSGeomTypeId_r(h_, part) != GEOS_LINESTRING) continue;
      const GEOSCoordSequence *seq = GEOSGeom_getCoordSeq_r(h_, part);
      unsigned n = 0;
      GEOSCoordSeq_getSize_r(h_, seq, &n);
      out.emplace_back();
      for (unsigned k = 0; k < n; ++k) {
        V p;
        GEOSCoordSeq_getX_r(h_, seq, k, &p.x);
        GEOSCoordSeq_getY_r(h_, seq, k, &p.y);
        out.back().push_back(p);
      }
    }
    return out;
  }
  // Of the polygons of the geometry, the one nearest to p; null where there is none.
  GEOSGeometry *partNearest(const GEOSGeometry *g, V p) {
    const GEOSGeometry *at = point(p), *best = nullptr;
    double least = std::numeric_limits<double>::max();
    for (int i = 0; g && i < parts(g); ++i) {
      const GEOSGeometry *part = GEOSGetGeometryN_r(h_, g, i);
      double d = 0.0;
      if (GEOSGeomTypeId_r(h_, part) == GEOS_POLYGON && GEOSDistance_r(h_, part, at, &d) == 1 && d < least) {
        least = d;
        best = part;
      }
    }
    return best ? keep(GEOSGeom_clone_r(h_, best)) : nullptr;
  }
  bool intersects(const GEOSGeometry *a, const GEOSGeometry *b) { return GEOSIntersects_r(h_, a, b) == 1; }
  // False where either is missing (GEOS makes no ring of fewer than four points).
  bool contains(const GEOSGeometry *a, const GEOSGeometry *b) { return a && b && GEOSContains_r(h_, a, b) == 1; }
  bool simple(const GEOSGeometry *g) { return GEOSisSimple_r(h_, g) == 1; }
  bool valid(const GEOSGeometry *g) { return g && GEOSisValid_r(h_, g) == 1; }
  int parts(const GEOSGeometry *g) { return GEOSGetNumGeometries_r(h_, g); }
  // The parts of the geometry whose area is `area` or more.
  int partsOfAtLeast(const GEOSGeometry *g, double area) {
    int count = 0;
    for (int i = 0; i < parts(g); ++i) {
      double a = 0.0;
      if (GEOSArea_r(h_, GEOSGetGeometryN_r(h_, g, i), &a) == 1 && a >= area) ++count;
    }
    return count;
  }
  bool empty(const GEOSGeometry *g) { return GEOSisEmpty_r(h_, g) == 1; }
  // The least distance between the two geometries (below 0 where GEOS fails).
  double distanceBetween(const GEOSGeometry *a, const GEOSGeometry *b) {
    double d = -1.0;
    return GEOSDistance_r(h_, a, b, &d) == 1 ? d : -1.0;
  }
  // The greatest distance from a point of either geometry to the other, their segments
  // cut to pieces of at most `densify` of their length (below 0 where GEOS fails).
  double hausdorff(const GEOSGeometry *a, const GEOSGeometry *b, double densify) {
    double d = -1.0;
    return GEOSHausdorffDistanceDensify_r(h_, a, b, densify, &d) == 1 ? d : -1.0;
  }
  // A line's length, a polygon's perimeter (its rings'); 0 where GEOS fails.
  double length(const GEOSGeometry *g) {
    double l = 0.0;
    return g && GEOSLength_r(h_, g, &l) == 1 ? l : 0.0;
  }
  double area(const GEOSGeometry *g) {
    double a = 0.0;
    return GEOSArea_r(h_, g, &a) == 1 ? a : 0.0;
  }

 private:
  GEOSGeometry *keep(GEOSGeometry *g) {
    owned_.push_back(g);
    return g;
  }
  GEOSContextHandle_t h_;
  std::vector<GEOSGeometry *> owned_;
};

// A copy as points along it from its start to its end (an arc through its sweep).
inline void appendCopyPoints(const TQN_Path &s, std::vector<V> &pts) {
  // Fine enough that no chord of an arc falls 1e-3 mm inside it.
  const int kSteps = std::max(64, int(std::fabs(s.SweepAngle()) * 2));
  if (s.isKind(TShapeKind::Line)) {
    pts.push_back(of(s.StartPt()));
    pts.push_back(of(s.EndPt()));
  } else if (s.isKind(TShapeKind::Arc)) {
    const V c = of(s.Center());
    const double a = angleOf(of(s.StartPt()) - c);
    for (int i = 0; i <= kSteps; ++i) pts.push_back(c + heading(a + s.SweepAngle() * i / kSteps) * s.Width());
  } else {
    const TCubicBezier b{s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()};
    for (int i = 0; i <= kSteps; ++i) pts.push_back(of(bezierPointAt(b, double(i) / kSteps)));
  }
}

// The copies in rings, each followed by the one that starts where it ends (within
// 0.002 mm), in whatever order they were made; a ring that does not close ends where no
// copy starts.
inline std::vector<std::vector<V>> copyRings(const std::vector<TQN_Path *> &copies) {
  std::vector<std::vector<V>> pieces;
  for (const TQN_Path *c : copies) {
    pieces.emplace_back();
    appendCopyPoints(*c, pieces.back());
  }
  std::vector<bool> used(pieces.size(), false);
  std::vector<std::vector<V>> rings;
  for (std::size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    rings.emplace_back();
    for (std::size_t k = first; k < pieces.size();) {
      used[k] = true;
      // Neighbours meet within float precision: a joint drawn twice is one point.
      for (V p : pieces[k])
        if (rings.back().empty() || dist(rings.back().back(), p) > 1e-3) rings.back().push_back(p);
      std::size_t next = pieces.size();
      for (std::size_t j = 0; j < pieces.size() && next == pieces.size(); ++j)
        if (!used[j] && dist(pieces[j].front(), pieces[k].back()) <= 0.002) next = j;
      k = next;
    }
  }
  return rings;
}

// Where an arc copy ends, on its circle through its sweep.
inline V arcEnd(const TQN_Path &s) {
  const V c = of(s.Center());
  return c + heading(angleOf(of(s.StartPt()) - c) + s.SweepAngle()) * s.Width();
}

// The point of the exact chain nearest to q: how far, and whether it lies inside a piece
// (a joint where neighbours run on with one tangent counts as inside). With `onlySide`
// (+1 or -1), only the points of the chain that q lies on that side of.
struct ChainFoot {
  double distance = std::numeric_limits<double>::max();
  bool inside = false;
  double side = 0.0;  // the sign of q's side of the piece there: +1 left
};
inline ChainFoot nearestOnChain(const Chain &chain, V q, double onlySide = 0.0) {
  ChainFoot best;
  const std::size_t n = chain.pieces.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Piece &p = chain.pieces[i];
    double t = 0.0;
    if (p.kind == Kind::Line) {
      t = std::clamp(dot(q - p.p0, p.p3 - p.p0) / dot(p.p3 - p.p0, p.p3 - p.p0), 0.0, 1.0);
    } else if (p.kind == Kind::Arc) {
      double along = wrap180(angleOf(q - p.c) - p.a0) * (p.sweep > 0 ? 1 : -1);
      if (along < 0) along += 360;
      if (along <= std::fabs(p.sweep)) t = along / std::fabs(p.sweep);
      else t = dist(q, p.at(0)) < dist(q, p.at(1)) ? 0.0 : 1.0;
    } else {
      constexpr int kSteps = 128;
      int k = 0;
      for (int j = 1; j <= kSteps; ++j)
        if (dist(p.at(double(j) / kSteps), q) < dist(p.at(double(k) / kSteps), q)) k = j;
      double lo = std::max(0.0, (k - 1.0) / kSteps), hi = std::min(1.0, (k + 1.0) / kSteps);
      for (int j = 0; j < 50; ++j) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (dist(p.at(m1), q) < dist(p.at(m2), q)) hi = m2;
        else lo = m1;
      }
      t = (lo + hi) / 2;
    }
    const double at = dist(p.at(t), q);
    const double sideHere = cross(p.tangent(t), q - p.at(t)) < 0 ? 1.0 : -1.0;
    if (at >= best.distance || (onlySide != 0.0 && sideHere != onlySide)) continue;
    best.distance = at;
    best.side = sideHere;
    bool inside = t > 1e-7 && t < 1 - 1e-7;
    const bool first = i == 0, last = i + 1 == n;
    if (t <= 1e-7 && (chain.closed || !first)) {
      const Piece &prev = chain.pieces[(i + n - 1) % n];
      inside = dist(prev.tangent(1), p.tangent(0)) < 1e-6;
    } else if (t >= 1 - 1e-7 && (chain.closed || !last)) {
      const Piece &next = chain.pieces[(i + 1) % n];
      inside = dist(next.tangent(0), p.tangent(1)) < 1e-6;
    }
    best.inside = inside;
  }
  return best;
}

// Points along the copies: 8 along a line, 24 along a cubic, one to every 2 degrees of an arc.
// Where the user points to offset the chain: 1.5 mm from the middle of the piece `clicked`
// on the side asked for, nearer where another piece passes nearer than that (a narrow
// spike), so that the pointer stays on that side.
inline V pointerBeside(const Chain &chain, std::size_t clicked, double side) {
  const Piece &p = chain.pieces[clicked];
  double away = 1.5;
  while (away > 0.01 && nearestOnChain(chain, p.at(0.5) + p.normal(0.5) * (away * side)).distance < away - 1e-6)
    away /= 2;
  return p.at(0.5) + p.normal(0.5) * (away * side);
}

enum class Drawn { Forward, Reversed, Mixed };
inline const char *drawnName(Drawn d) { return d == Drawn::Forward ? "forward" : d == Drawn::Reversed ? "reversed" : "mixed"; }

inline std::vector<V> copyPoints(const std::vector<TQN_Path *> &copies) {
  std::vector<V> pts;
  for (const TQN_Path *c : copies) {
    if (c->isKind(TShapeKind::Arc)) {
      const int steps = std::max(8, int(std::fabs(c->SweepAngle()) / 2));
      const V centre = of(c->Center());
      const double a = angleOf(of(c->StartPt()) - centre);
      for (int i = 0; i <= steps; ++i) pts.push_back(centre + heading(a + c->SweepAngle() * i / steps) * c->Width());
      continue;
    }
    const TCubicBezier b{c->StartPt(), c->isKind(TShapeKind::Bezier) ? c->BezierCp1() : c->StartPt(),
                         c->isKind(TShapeKind::Bezier) ? c->BezierCp2() : c->EndPt(), c->EndPt()};
    const int steps = c->isKind(TShapeKind::Bezier) ? 24 : 8;
    for (int i = 0; i <= steps; ++i) pts.push_back(of(bezierPointAt(b, double(i) / steps)));
  }
  return pts;
}

// The worst distance error of the copy: where a point's nearest point of the chain lies
// inside a piece, how far it is from the distance; elsewhere (a corner the copy is carried
// round by a mitre, a bridge or an arc) only how much nearer than the distance it comes.
// `wrongSide` counts points inside a piece's reach on the other side than `side`, at the
// distance from it; a point just as far from the chain on `side` is where the copy meets
// the other side's buffer (an open chain's copy cut back where its end runs into it).
struct CopyErrors {
  double worst = 0.0;
  V at{};
  int wrongSide = 0, onSide = 0;  // points on the pointer's side; on the other, at the distance
};
// Whether q lies where a corner's join goes: ahead of the end of the piece before the
// corner and behind the start of the one after it, within the join limit (ten times the
// distance). A mitre or a bridge there may pass nearer another piece than the corner and
// still be farther than the distance from all of them.
inline bool inACornersJoin(const Chain &chain, V q, double d) {
  const std::size_t n = chain.pieces.size();
  for (std::size_t i = 0; i < (chain.closed ? n : n - 1); ++i) {
    const Piece &before = chain.pieces[i], &after = chain.pieces[(i + 1) % n];
    const V c = before.at(1);
    if (dist(q, c) <= 10 * d && dot(q - c, before.tangent(1)) >= 0 && dot(q - c, after.tangent(0)) <= 0) return true;
  }
  return false;
}

// Where a piece's exact parallel runs on beyond one of its ends: the line along its end
// tangent through its offset end (a line or a curve), or the circle it lies on (an arc).
struct Track {
  bool circle = false;
  V at{}, dir{};  // a line: a point of it and its direction
  V c{};          // a circle: its centre and radius
  double r = 0.0;
};
inline Track trackAt(const Piece &p, double t, double sd) {
  if (p.kind == Kind::Arc) return {.circle = true, .c = p.c, .r = p.offsetRadius(sd)};
  return {.at = p.offsetAt(t, sd), .dir = p.tangent(t)};
}

// Where the two tracks cross (none, one or two points).
inline std::vector<V> crossings(const Track &a, const Track &b) {
  std::vector<V> out;
  if (!a.circle && !b.circle) {
    const double den = cross(a.dir, b.dir);
    if (std::fabs(den) > 1e-12) out.push_back(a.at + a.dir * (cross(b.at - a.at, b.dir) / den));
    return out;
  }
  if (a.circle != b.circle) {
    const Track &l = a.circle ? b : a, &o = a.circle ? a : b;
    // |l.at + l.dir s - o.c|² = o.r² with l.dir a unit vector.
    const V w = l.at - o.c;
    const double half = dot(l.dir, w), disc = half * half - (dot(w, w) - o.r * o.r);
    if (disc < 0) return out;
    out.push_back(l.at + l.dir * (-half - std::sqrt(disc)));
    out.push_back(l.at + l.dir * (-half + std::sqrt(disc)));
    return out;
  }
  const double between = dist(a.c, b.c);
  if (between < 1e-12 || between > a.r + b.r || between < std::fabs(a.r - b.r)) return out;
  const double along = (a.r * a.r - b.r * b.r + between * between) / (2 * between);
  const double across = std::sqrt(std::max(0.0, a.r * a.r - along * along));
  const V u = unit(b.c - a.c), n{-u.y, u.x}, foot = a.c + u * along;
  out.push_back(foot + n * across);
  out.push_back(foot - n * across);
  return out;
}

// The points along the circle of the track from `from` to `to`, turning the way `sweep`
// does, the ends left out; chords within 1e-4 mm of the circle.
inline std::vector<V> alongCircle(const Track &t, double sweep, V from, V to) {
  const double turn = sweep > 0 ? 1.0 : -1.0;
  double angle = turn * (angleOf(to - t.c) - angleOf(from - t.c));
  while (angle < 0) angle += 360;
  while (angle >= 360) angle -= 360;
  // `to` lies ahead of `from` by less than half a turn: nearly a whole turn is `to` a
  // rounding error behind it.
  if (angle > 270) angle = 0;
  const double step = 2 * std::acos(std::max(0.0, 1 - 1e-4 / t.r)) * 180 / std::numbers::pi;
  const int n = std::clamp(int(std::ceil(angle / step)), 1, 20000);
  std::vector<V> pts;
  for (int k = 1; k < n; ++k) pts.push_back(t.c + heading(angleOf(from - t.c) + turn * angle * k / n) * t.r);
  return pts;
}

// What a mitre adds beyond the round buffer at each corner of the chain on the outer side
// of its turn (a closed chain's closing corner too, an open chain's free ends not), when
// the copy lies on that side (`side`: +1 left): the tracks of the two pieces' parallels at
// the distance (their lines, circles, or a curve's end tangent) cross nearest the corner
// at x, within ten times the distance of both parallels' ends there, ahead of the end e
// of the one before and behind the start b of the one after. Each region is the polygon
// corner, e, x, b, its sides e-x and x-b along the tracks.
inline std::vector<std::vector<V>> mitreWedges(const Chain &chain, double d, double side) {
  std::vector<std::vector<V>> out;
  const double sd = d * side;
  const std::size_t n = chain.pieces.size();
  for (std::size_t i = 0; i < (chain.closed ? n : n - 1); ++i) {
    const Piece &before = chain.pieces[i], &after = chain.pieces[(i + 1) % n];
    const V corner = before.at(1), tBefore = before.tangent(1), tAfter = after.tangent(0);
    if (!std::isfinite(tBefore.x + tBefore.y + tAfter.x + tAfter.y)) continue;
    const double turn = cross(tBefore, tAfter);
    // The outer side of a turn is the left where the chain turns clockwise; a joint where
    // the pieces run on with one tangent is no corner.
    if (std::fabs(turn) < 1e-9 || (turn > 0 ? 1.0 : -1.0) != side) continue;
    const Track ending = trackAt(before, 1, sd), starting = trackAt(after, 0, sd);
    if ((ending.circle && ending.r <= 1e-9) || (starting.circle && starting.r <= 1e-9)) continue;
    const V e = before.offsetAt(1, sd), b = after.offsetAt(0, sd);
    const std::vector<V> xs = crossings(ending, starting);
    if (xs.empty()) continue;
    const V x = *std::min_element(xs.begin(), xs.end(),
                                  [&](V p, V q) { return dist(p, corner) < dist(q, corner); });
    if (dist(x, e) > 10 * d || dist(x, b) > 10 * d) continue;
    if (dot(x - e, tBefore) < 0 || dot(x - b, tAfter) > 0) continue;
    std::vector<V> wedge{corner, e};
    if (ending.circle)
      for (V p : alongCircle(ending, before.sweep, e, x)) wedge.push_back(p);
    wedge.push_back(x);
    if (starting.circle)
      for (V p : alongCircle(starting, after.sweep, x, b)) wedge.push_back(p);
    wedge.push_back(b);
    out.push_back(wedge);
  }
  return out;
}

inline CopyErrors copyErrors(const Chain &chain, const std::vector<TQN_Path *> &copies, double d, double side) {
  CopyErrors out;
  for (V q : copyPoints(copies)) {
    const ChainFoot f = nearestOnChain(chain, q);
    const bool exact = f.inside && !(f.distance > d && inACornersJoin(chain, q, d));
    const double err = exact ? std::fabs(f.distance - d) : std::max(0.0, d - f.distance);
    if (err > out.worst) {
      out.worst = err;
      out.at = q;
    }
    if (f.side == side) ++out.onSide;
    else if (f.inside && std::fabs(f.distance - d) < 0.05 && std::fabs(nearestOnChain(chain, q, side).distance - d) > 0.01)
      ++out.wrongSide;
  }
  return out;
}

// The pieces of a chain, to repeat a case: kind, points (an arc: centre, radius, start, sweep),
// to `precision` significant digits.
inline std::string describe(const Chain &chain, int precision = 6) {
  std::ostringstream out;
  out.precision(precision);
  for (const Piece &p : chain.pieces) {
    if (p.kind == Kind::Arc)
      out << "A(" << p.c.x << "," << p.c.y << " r" << p.r << " " << p.a0 << " " << p.sweep << ") ";
    else if (p.kind == Kind::Line)
      out << "L(" << p.p0.x << "," << p.p0.y << " " << p.p3.x << "," << p.p3.y << ") ";
    else
      out << "B(" << p.p0.x << "," << p.p0.y << " " << p.p1.x << "," << p.p1.y << " " << p.p2.x << "," << p.p2.y << " "
          << p.p3.x << "," << p.p3.y << ") ";
  }
  return out.str();
}

// A chain as `describe` writes it.
inline Chain chainFromDescription(const std::string &name, const std::string &text, bool closed) {
  Chain chain{name, {}, closed};
  for (std::size_t at = text.find('('); at != std::string::npos; at = text.find('(', at)) {
    const char kind = text[at - 1];
    const std::size_t end = text.find(')', at);
    std::string numbers = text.substr(at + 1, end - at - 1);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::replace(numbers.begin(), numbers.end(), 'r', ' ');
    std::istringstream in(numbers);
    std::vector<double> v;
    for (double x = 0; in >> x;) v.push_back(x);
    if (kind == 'A') chain.pieces.push_back(arcAbout({v[0], v[1]}, v[2], v[3], v[4]));
    else if (kind == 'L') chain.pieces.push_back(line({v[0], v[1]}, {v[2], v[3]}));
    else chain.pieces.push_back(curve({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}));
    at = end;
  }
  return chain;
}


// How long a copy's shape is: a line's or an arc's length, a curve's by 64 chords.
inline double shapeLength(const TQN_Path &s) {
  if (s.isKind(TShapeKind::Arc)) return std::fabs(double(s.SweepAngle())) * std::numbers::pi / 180 * s.Width();
  if (s.isKind(TShapeKind::Line)) return dist(of(s.StartPt()), of(s.EndPt()));
  const TCubicBezier b{s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()};
  double total = 0.0;
  for (int i = 0; i < 64; ++i) total += dist(of(bezierPointAt(b, i / 64.0)), of(bezierPointAt(b, (i + 1) / 64.0)));
  return total;
}

// The shapes of a copy shorter than 0.01 mm, as text: none where the chain has none.
inline std::string slivers(const std::vector<TQN_Path *> &copies) {
  std::ostringstream out;
  for (const TQN_Path *s : copies)
    if (shapeLength(*s) < 0.01)
      out << " " << shapeLength(*s) << " mm at (" << s->StartPt().X << ", " << s->StartPt().Y << ");";
  return out.str();
}

// A copy's shape as points along it: a line's ends, an arc every quarter degree, a curve at
// 512 times.
inline std::vector<V> polylineOf(const TQN_Path &s) {
  if (s.isKind(TShapeKind::Line)) return {of(s.StartPt()), of(s.EndPt())};
  std::vector<V> pts;
  if (s.isKind(TShapeKind::Arc)) {
    const V c = of(s.Center());
    const double a = angleOf(of(s.StartPt()) - c);
    const int n = std::max(8, int(std::ceil(std::fabs(s.SweepAngle()) * 4)));
    for (int i = 0; i <= n; ++i) pts.push_back(c + heading(a + s.SweepAngle() * i / n) * s.Width());
    return pts;
  }
  const TCubicBezier b{s.StartPt(), s.BezierCp1(), s.BezierCp2(), s.EndPt()};
  for (int i = 0; i <= 512; ++i) pts.push_back(of(bezierPointAt(b, i / 512.0)));
  return pts;
}

// Where a chain lies on the sheet: turned by `degrees` about the origin, then moved by
// `shift`.
struct Placement {
  double degrees = 0.0;
  V shift{};
  V apply(V p) const {
    const V u = heading(degrees);
    return V{p.x * u.x - p.y * u.y, p.x * u.y + p.y * u.x} + shift;
  }
  // Where a point on the sheet lies in the chain's own frame.
  V back(V q) const {
    const V p = q - shift, u = heading(degrees);
    return {p.x * u.x + p.y * u.y, -p.x * u.y + p.y * u.x};
  }
};

inline Chain placed(const Chain &chain, const Placement &at) {
  Chain out = chain;
  for (Piece &p : out.pieces) {
    if (p.kind == Kind::Arc) {
      p.c = at.apply(p.c);
      p.a0 += at.degrees;
      continue;
    }
    p.p0 = at.apply(p.p0), p.p1 = at.apply(p.p1), p.p2 = at.apply(p.p2), p.p3 = at.apply(p.p3);
  }
  return out;
}

// The copy's shapes as the pieces of a chain, in the order made.
inline Chain chainOfCopies(const std::vector<TQN_Path *> &copies) {
  Chain out{"copy", {}, false};
  for (const TQN_Path *s : copies) {
    if (s->isKind(TShapeKind::Line)) {
      out.pieces.push_back(line(of(s->StartPt()), of(s->EndPt())));
    } else if (s->isKind(TShapeKind::Arc)) {
      const V c = of(s->Center());
      out.pieces.push_back(arcAbout(c, s->Width(), angleOf(of(s->StartPt()) - c), s->SweepAngle()));
    } else {
      out.pieces.push_back(curve(of(s->StartPt()), of(s->BezierCp1()), of(s->BezierCp2()), of(s->EndPt())));
    }
  }
  return out;
}

// An editor in which chains are drawn, selected and offset by the offset tool.
class OffsetChainEditorTest : public test::EditorTest {
 protected:
  void addPiece(const Piece &p) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    if (p.kind == Kind::Line)
      s->drawLinePath(pf(p.p0), pf(p.p3));
    else if (p.kind == Kind::Curve)
      s->drawBezierPath(pf(p.p0), pf(p.p1), pf(p.p2), pf(p.p3));
    else
      s->drawArcPath(pf(p.c), {float(p.r), float(p.r)}, pf(p.at(0)), pf(p.at(1)), float(p.sweep));
    editor.doc().add(std::move(s), 0)->SetSelected(true);
  }

  // The chain drawn as asked, selected; the pointer beside the piece `clicked` on the side
  // asked for; the tool's copies at distance d.
  std::vector<TQN_Path *> offsetAsUser(const Chain &chain, Drawn drawn, std::size_t clicked, double side, double d) {
    return offsetAsUserAt(chain, drawn, pointerBeside(chain, clicked, side), d);
  }

  // The same with the pointer at `pointer`.
  std::vector<TQN_Path *> offsetAsUserAt(const Chain &chain, Drawn drawn, V pointer, double d) {
    editor.doc().clear();
    std::vector<Piece> pieces = chain.pieces;
    if (drawn == Drawn::Reversed) std::reverse(pieces.begin(), pieces.end());
    for (std::size_t i = 0; i < pieces.size(); ++i)
      addPiece(drawn == Drawn::Forward || (drawn == Drawn::Mixed && i % 2 == 0) ? pieces[i] : pieces[i].reversed());
    editor.pointer().FLastMousePos = realToVirtual(editor.view(), pf(pointer));
    editor.panel().nbOffsetDist1 = float(d);
    const int before = doc().Count();
    runOffsetTool(editor);
    std::vector<TQN_Path *> copies;
    for (int i = before; i < doc().Count(); ++i) copies.push_back(doc()[i]);
    return copies;
  }

};

}  // namespace quillon::offset_chain_checks
