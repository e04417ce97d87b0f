#include "stl/extrude.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "model/spatial_index.h"
#include "stl/stl_export_settings.h"

namespace quillon {

namespace {

constexpr double kModeEpsilon = 1e-9;

TVec3 at(TPointF p, double z) { return {p.X, p.Y, z}; }
TVec3 at(const clip::PointD &p, double z) { return {p.x, p.y, z}; }

// The open-shape warning: text, the function that shows it, and whether it was shown
// since the last reset.
struct OpenShapeWarning {
  std::mutex lock;
  std::string text;
  std::function<void(const std::string &)> show;
  std::atomic<bool> shown{false};
};

OpenShapeWarning &openShapeWarning() {
  static OpenShapeWarning warning;
  return warning;
}

// Adds the two triangles of the wall piece between the lower edge li -> lj and the upper
// edge ui -> uj.
void addWallQuad(const TVec3 &li, const TVec3 &lj, const TVec3 &ui, const TVec3 &uj, TWallOrder order,
                 const TExtrudeParams &params, TTriangleList &triangles) {
  if (order == TWallOrder::Plain) {
    AddTriangle(li, lj, uj, params, triangles);
    AddTriangle(li, uj, ui, params, triangles);
  } else {
    AddTriangle(lj, li, uj, params, triangles);
    AddTriangle(uj, li, ui, params, triangles);
  }
}

void addOrderedTriangle(const TVec3 &a, const TVec3 &b, const TVec3 &c, TWallOrder order,
                        const TExtrudeParams &params, TTriangleList &triangles) {
  if (order == TWallOrder::Plain) AddTriangle(a, b, c, params, triangles);
  else AddTriangle(c, b, a, params, triangles);
}

// The ring turned to start at index k, order kept.
TRing rotatedRing(const TRing &ring, size_t k) {
  TRing r;
  r.reserve(ring.size());
  for (size_t i = 0; i < ring.size(); ++i) r.push_back(ring[(k + i) % ring.size()]);
  return r;
}

size_t nearestPointIndex(const TRing &ring, TPointF p) {
  size_t best = 0;
  double bestD = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const double dx = double(ring[i].X) - p.X, dy = double(ring[i].Y) - p.Y;
    const double d = dx * dx + dy * dy;
    if (i == 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

// The point of greatest x (least y among equal x).
size_t rightmostPointIndex(const TRing &ring) {
  size_t k = 0;
  for (size_t i = 1; i < ring.size(); ++i) {
    const double dx = double(ring[i].X) - ring[k].X;
    if (dx > 0.0 || (std::fabs(dx) < 1e-12 && ring[i].Y < ring[k].Y)) k = i;
  }
  return k;
}

// Cumulative length fractions along a closed ring: f[i] is the share of the perimeter
// before point i, f[n] = 1.
std::vector<double> lengthFractions(const TRing &ring) {
  const size_t n = ring.size();
  std::vector<double> f(n + 1, 0.0);
  double total = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const TPointF &a = ring[i];
    const TPointF &b = ring[(i + 1) % n];
    total += std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
    f[i + 1] = total;
  }
  for (double &v : f) v = total > 0.0 ? v / total : 0.0;
  f[n] = 1.0;
  return f;
}

// Whether every point of every hole lies inside the outer ring and no hole edge crosses
// it, so that the region is still a ring with holes.
bool holesInside(const TRing &outer, const std::vector<TRing> &holes) {
  for (const TRing &hole : holes) {
    for (const TPointF &p : hole) {
      if (!PointInPolygon(p, outer)) return false;
    }
  }
  if (holes.empty()) return true;
  const clip::PathsD outerPath{RingToPathD(outer)};
  clip::PathsD holePaths;
  for (const TRing &h : holes) holePaths.push_back(RingToPathD(h));
  // A hole sticking out of the outline leaves some of its area outside.
  double inside = 0.0, whole = 0.0;
  for (const clip::PathD &p : clip::Intersect(holePaths, outerPath, clip::FillRule::NonZero, 6)) {
    inside += std::fabs(clip::Area(p));
  }
  for (const clip::PathD &p : holePaths) whole += std::fabs(clip::Area(p));
  return std::fabs(whole - inside) <= 1e-6 * std::max(1.0, whole);
}

// --- Caps with many small holes -----------------------------------------------------
//
// A piece with hundreds of round stitching holes gives a cap of tens of thousands of
// points, whose constrained triangulation as one polygon dominates a rebuild. A small
// hole that stands free is therefore set in a little box: the cap is triangulated with
// the box's four corners in place of the hole's many points, and the ring between box
// and hole is triangulated apart by walking round both at once. The hole's own points
// stay on the cap exactly, so the cap still meets the hole's wall edge for edge.

// Holes of fewer points are cheap enough in the cap itself.
constexpr std::size_t kMinBoxedHolePoints = 12;

struct TBox {
  double Left, Top, Right, Bottom;
  bool overlaps(const TBox &o) const { return Left <= o.Right && o.Left <= Right && Top <= o.Bottom && o.Top <= Bottom; }
  bool contains(const clip::PointD &p) const { return p.x >= Left && p.x <= Right && p.y >= Top && p.y <= Bottom; }
};

TBox boxOf(const clip::PathD &path) {
  TBox b{path.front().x, path.front().y, path.front().x, path.front().y};
  for (const clip::PointD &p : path) {
    b.Left = std::min(b.Left, p.x);
    b.Right = std::max(b.Right, p.x);
    b.Top = std::min(b.Top, p.y);
    b.Bottom = std::max(b.Bottom, p.y);
  }
  return b;
}

// Whether the segment a-b meets the box (its inside or its border).
bool segmentMeetsBox(const clip::PointD &a, const clip::PointD &b, const TBox &box) {
  if (box.contains(a) || box.contains(b)) return true;
  if (std::max(a.x, b.x) < box.Left || std::min(a.x, b.x) > box.Right || std::max(a.y, b.y) < box.Top ||
      std::min(a.y, b.y) > box.Bottom)
    return false;
  // The segment crosses the box when the box's corners do not all lie on one side of it.
  const auto side = [&](double x, double y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
  const double s[4] = {side(box.Left, box.Top), side(box.Right, box.Top), side(box.Right, box.Bottom),
                       side(box.Left, box.Bottom)};
  const bool anyPositive = s[0] > 0 || s[1] > 0 || s[2] > 0 || s[3] > 0;
  const bool anyNegative = s[0] < 0 || s[1] < 0 || s[2] < 0 || s[3] < 0;
  return anyPositive && anyNegative;
}

// The ring between the box and the hole, which lies inside it, as triangles of positive
// signed area. Both rings are walked counter-clockwise about the hole's middle: a hole
// edge is joined to the box corner nearest to it in angle, and a box side to the hole
// point where the corners' turns meet. Empty when a triangle comes out flat or turned
// over (the hole is not star-shaped about its middle): the triangles' boundary is the
// box less the hole by construction, so with every triangle positive they cover that
// ring exactly once.
clip::PathsD boxRingTriangles(const clip::PathD &hole, const TBox &box) {
  const double cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
  clip::PathD inner = hole;
  if (clip::Area(inner) < 0) std::reverse(inner.begin(), inner.end());
  const clip::PathD outer = {{box.Left, box.Top}, {box.Right, box.Top}, {box.Right, box.Bottom}, {box.Left, box.Bottom}};
  const auto angle = [cx, cy](const clip::PointD &p) { return std::atan2(p.y - cy, p.x - cx); };
  // A ring from `first` on, closed by its first point again, with angles rising through
  // one turn from `start`.
  const auto unwrap = [&](const clip::PathD &ring, std::size_t first, double start, clip::PathD &points,
                          std::vector<double> &angles) {
    for (std::size_t k = 0; k <= ring.size(); ++k) {
      const clip::PointD &p = ring[(first + k) % ring.size()];
      double a = k == 0 ? start : angle(p);
      if (k == ring.size()) a = start + 2 * std::numbers::pi;
      while (k > 0 && k < ring.size() && a < angles.back()) a += 2 * std::numbers::pi;
      points.push_back(p);
      angles.push_back(a);
    }
  };
  const double o0 = angle(outer[0]);
  clip::PathD in, out;
  std::vector<double> inAngle, outAngle;
  unwrap(outer, 0, o0, out, outAngle);
  // The hole starts at its point nearest in angle to the first corner.
  std::size_t first = 0;
  double nearest = 1e300;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const double d = std::fabs(std::remainder(angle(inner[i]) - o0, 2 * std::numbers::pi));
    if (d < nearest) {
      nearest = d;
      first = i;
    }
  }
  unwrap(inner, first, o0 + std::remainder(angle(inner[first]) - o0, 2 * std::numbers::pi), in, inAngle);
  const std::size_t n = inner.size(), m = outer.size();
  clip::PathsD tris;
  tris.reserve(n + m);
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    clip::PathD t;
    if (j == m || (i < n && inAngle[i + 1] <= (outAngle[j] + outAngle[j + 1]) / 2)) {
      t = {in[i], out[j], in[i + 1]};
      ++i;
    } else {
      t = {out[j], out[j + 1], in[i]};
      ++j;
    }
    if (!(clip::Area(t) > 1e-12)) return {};
    tris.push_back(std::move(t));
  }
  return tris;
}

}  // namespace

clip::TriangulateResult TriangulateCap(const clip::PathsD &paths, clip::PathsD &triangles) {
  triangles.clear();
  std::vector<TBox> boxes(paths.size());
  TRectGrid grid(4.0f);
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (paths[k].empty()) continue;
    boxes[k] = boxOf(paths[k]);
    grid.insert(int(k), TRectF(float(boxes[k].Left), float(boxes[k].Top), float(boxes[k].Right), float(boxes[k].Bottom)));
  }
  clip::PathsD main;
  main.reserve(paths.size());
  std::vector<TBox> placed;  // the boxes set so far
  TRectGrid placedGrid(4.0f);
  std::vector<int> near;
  clip::PathsD ring;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    const clip::PathD &hole = paths[k];
    ring.clear();
    if (hole.size() >= kMinBoxedHolePoints && paths.size() > 1) {
      // The hole's box grown by a quarter of its size, its corners on a 0.001 mm grid.
      const TBox b = boxes[k];
      const double margin = 0.25 * std::max(b.Right - b.Left, b.Bottom - b.Top);
      const auto down = [](double v) { return std::floor(v * 1000.0) / 1000.0; };
      const auto up = [](double v) { return std::ceil(v * 1000.0) / 1000.0; };
      const TBox box{down(b.Left - margin), down(b.Top - margin), up(b.Right + margin), up(b.Bottom + margin)};
      const TRectF rect(float(box.Left), float(box.Top), float(box.Right), float(box.Bottom));
      bool free = margin > 0;
      // No other ring may come into the box, nor another box overlap it.
      grid.query(rect, 0.01f, near);
      int parity = 0;  // how many other rings hold the box's corner: odd where the cap is
      const clip::PointD corner{box.Left, box.Top};
      for (const int other : near) {
        if (!free) break;
        if (std::size_t(other) == k) continue;
        const clip::PathD &o = paths[std::size_t(other)];
        for (std::size_t e = 0; e < o.size() && free; ++e)
          if (segmentMeetsBox(o[e], o[(e + 1) % o.size()], box)) free = false;
        if (free && boxes[std::size_t(other)].contains(corner) &&
            PointInPolygon(TPointF(float(corner.x), float(corner.y)), RingFromPathD(o)))
          ++parity;
      }
      if (free) {
        placedGrid.query(rect, 0.01f, near);
        for (const int other : near)
          if (placed[std::size_t(other)].overlaps(box)) free = false;
      }
      if (free && parity % 2 == 1) ring = boxRingTriangles(hole, box);
      if (!ring.empty()) {
        placedGrid.insert(int(placed.size()), rect);
        placed.push_back(box);
        main.push_back({{box.Left, box.Top}, {box.Left, box.Bottom}, {box.Right, box.Bottom}, {box.Right, box.Top}});
        triangles.insert(triangles.end(), ring.begin(), ring.end());
        continue;
      }
    }
    main.push_back(hole);
  }
  clip::PathsD rest;
  const clip::TriangulateResult result = clip::Triangulate(main, 6, rest, true);
  if (result != clip::TriangulateResult::success) {
    triangles.clear();
    return result;
  }
  triangles.insert(triangles.end(), rest.begin(), rest.end());
  return result;
}

TExtrudeParams DefaultExtrudeParams() { return TExtrudeParams{}; }

TBevelEdgeMode BottomEdgeMode(const TExtrudeParams &params) {
  if (params.BottomFillet > kModeEpsilon) return TBevelEdgeMode::Fillet;
  if (params.BottomChamfer > kModeEpsilon) return TBevelEdgeMode::Chamfer;
  return TBevelEdgeMode::None;
}

TBevelEdgeMode TopEdgeMode(const TExtrudeParams &params) {
  if (params.TopFillet > kModeEpsilon) return TBevelEdgeMode::Fillet;
  if (params.TopChamfer > kModeEpsilon) return TBevelEdgeMode::Chamfer;
  return TBevelEdgeMode::None;
}

double BottomBevelSize(const TExtrudeParams &params) {
  switch (BottomEdgeMode(params)) {
    case TBevelEdgeMode::Fillet: return params.BottomFillet;
    case TBevelEdgeMode::Chamfer: return params.BottomChamfer;
    case TBevelEdgeMode::None: break;
  }
  return 0.0;
}

double TopBevelSize(const TExtrudeParams &params) {
  switch (TopEdgeMode(params)) {
    case TBevelEdgeMode::Fillet: return params.TopFillet;
    case TBevelEdgeMode::Chamfer: return params.TopChamfer;
    case TBevelEdgeMode::None: break;
  }
  return 0.0;
}

bool BevelAsked(const TExtrudeParams &params) {
  return BottomEdgeMode(params) != TBevelEdgeMode::None || TopEdgeMode(params) != TBevelEdgeMode::None;
}

double TriangleArea(const TVec3 &a, const TVec3 &b, const TVec3 &c) {
  const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
  const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
  const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
  return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

void AddTriangle(const TVec3 &a, const TVec3 &b, const TVec3 &c, const TExtrudeParams &params,
                 TTriangleList &triangles) {
  if (params.SkipTinyTriangles && TriangleArea(a, b, c) < params.MinTriangleArea) return;
  triangles.push_back({a, b, c});
}

void ShiftTrianglesZ(TTriangleList &triangles, int firstIndex, double dz) {
  for (size_t i = static_cast<size_t>(std::max(0, firstIndex)); i < triangles.size(); ++i) {
    triangles[i].A.Z += dz;
    triangles[i].B.Z += dz;
    triangles[i].C.Z += dz;
  }
}

void SetOpenShapeWarning(std::string text, std::function<void(const std::string &)> show) {
  OpenShapeWarning &w = openShapeWarning();
  std::lock_guard guard(w.lock);
  w.text = std::move(text);
  w.show = std::move(show);
}

void ResetOpenShapeWarning() { openShapeWarning().shown = false; }

bool OpenShapeWarningShown() { return openShapeWarning().shown; }

void ShowOpenShapeWarning() {
  OpenShapeWarning &w = openShapeWarning();
  if (w.shown.exchange(true)) return;
  std::function<void(const std::string &)> show;
  std::string text;
  {
    std::lock_guard guard(w.lock);
    show = w.show;
    text = w.text;
  }
  if (show) show(text);
}

bool AddPathsCap(const clip::PathsD &paths, double z, TCapOrder order, const TExtrudeParams &params,
                 TTriangleList &triangles) {
  if (paths.empty()) return true;
  clip::PathsD tris;
  const clip::TriangulateResult result = TriangulateCap(paths, tris);
  if (result != clip::TriangulateResult::success || tris.empty()) return false;
  for (const clip::PathD &t : tris) {
    if (t.size() != 3) continue;
    if (order == TCapOrder::Top) AddTriangle(at(t[0], z), at(t[1], z), at(t[2], z), params, triangles);
    else AddTriangle(at(t[2], z), at(t[1], z), at(t[0], z), params, triangles);
  }
  return true;
}

void AddRingWallBetween(const TRing &ring, double z0, double z1, TWallOrder order, const TExtrudeParams &params,
                        TTriangleList &triangles) {
  const TRing r = CleanRing(ring, kRingCleanTolerance);
  const size_t n = r.size();
  if (n < 3) return;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    addWallQuad(at(r[i], z0), at(r[j], z0), at(r[i], z1), at(r[j], z1), order, params, triangles);
  }
}

void AddRegionWalls(const TRing &outer, const std::vector<TRing> &holes, double z0, double z1,
                    const TExtrudeParams &params, TTriangleList &triangles) {
  // A counter-clockwise ring in plain order faces right of its direction, away from the
  // area it encloses; a hole, also counter-clockwise, is walled in reversed order so that
  // its wall faces into the hole.
  AddRingWallBetween(MakeRingCCW(CleanRing(outer, kRingCleanTolerance)), z0, z1, TWallOrder::Plain, params,
                     triangles);
  for (const TRing &hole : holes) {
    AddRingWallBetween(MakeRingCCW(CleanRing(hole, kRingCleanTolerance)), z0, z1, TWallOrder::Reversed, params,
                       triangles);
  }
}

void ExtrudeRegion(const TPolyRegion &region, const TExtrudeParams &params, TTriangleList &triangles) {
  const clip::PathsD caps = RegionToPathsD(region);
  if (caps.empty()) return;
  clip::PathsD tris;
  if (TriangulateCap(caps, tris) != clip::TriangulateResult::success || tris.empty()) {
    ShowOpenShapeWarning();
    return;
  }
  for (const clip::PathD &t : tris) {
    if (t.size() != 3) continue;
    AddTriangle(at(t[0], params.Height), at(t[1], params.Height), at(t[2], params.Height), params, triangles);
    AddTriangle(at(t[2], 0.0), at(t[1], 0.0), at(t[0], 0.0), params, triangles);
  }
  AddRegionWalls(region.Outer, region.Holes, 0.0, params.Height, params, triangles);
}

TOffsetRegion InsetOuterForBevel(const TOffsetRegion &base, double amount) {
  if (amount < 0.001) return base;
  const TOffsetRegion inset = OffsetRegion(TPolyRegion{base.Outer, {}}, -amount);
  TOffsetRegion result;
  if (!inset.Valid) {
    result.Reason = inset.Reason;
    return result;
  }
  const TRing baseOuter = MakeRingCCW(CleanRing(base.Outer, kRingCleanTolerance));
  TRing outer = MakeRingCCW(CleanRing(inset.Outer, kRingCleanTolerance));
  if (!baseOuter.empty()) outer = rotatedRing(outer, nearestPointIndex(outer, baseOuter.front()));
  if (!holesInside(outer, base.Holes)) {
    result.Reason = "Inset outline meets a hole";
    return result;
  }
  result.Valid = true;
  result.Reason = "OK";
  result.Outer = std::move(outer);
  result.Holes = base.Holes;
  return result;
}

TBevelStack BuildBevelStack(const TPolyRegion &region, const TExtrudeParams &params, std::string &reason) {
  TBevelStack levels;
  reason.clear();
  const TBevelEdgeMode bottomMode = BottomEdgeMode(params), topMode = TopEdgeMode(params);
  const double b = BottomBevelSize(params), t = TopBevelSize(params);
  const double h = params.Height;
  if (h <= b + t) {
    char text[160];
    std::snprintf(text, sizeof text, "BottomSize + TopSize (%g) must be less than Height (%g).", b + t, h);
    reason = text;
    return {};
  }
  const int steps = std::clamp(params.FilletSteps, kSTLFilletStepsMin, kSTLFilletStepsMax);
  const TOffsetRegion base = OffsetRegion(region, 0.0);
  auto fail = [&reason](const std::string &text) {
    reason = text;
    return TBevelStack{};
  };
  auto stepFailure = [](const char *face, int k, const std::string &why) {
    return std::string(face) + " fillet step " + std::to_string(k) + " offset failed: " + why;
  };

  switch (bottomMode) {
    case TBevelEdgeMode::None:
      levels.push_back({base, 0.0, 0.0});
      break;
    case TBevelEdgeMode::Chamfer: {
      TOffsetRegion inset = InsetOuterForBevel(base, b);
      if (!inset.Valid) return fail("Bottom chamfer offset failed: " + inset.Reason);
      levels.push_back({std::move(inset), 0.0, b});
      levels.push_back({base, b, 0.0});
      break;
    }
    case TBevelEdgeMode::Fillet:
      for (int k = 0; k <= steps; ++k) {
        const double theta = static_cast<double>(k) / steps * std::numbers::pi / 2.0;
        const double inset = b * (1.0 - std::sin(theta));
        const double z = b * (1.0 - std::cos(theta));
        TOffsetRegion r = InsetOuterForBevel(base, inset);
        if (!r.Valid) return fail(stepFailure("Bottom", k, r.Reason));
        levels.push_back({std::move(r), z, inset});
      }
      break;
  }
  switch (topMode) {
    case TBevelEdgeMode::None:
      levels.push_back({base, h, 0.0});
      break;
    case TBevelEdgeMode::Chamfer: {
      TOffsetRegion inset = InsetOuterForBevel(base, t);
      if (!inset.Valid) return fail("Top chamfer offset failed: " + inset.Reason);
      levels.push_back({base, h - t, 0.0});
      levels.push_back({std::move(inset), h, t});
      break;
    }
    case TBevelEdgeMode::Fillet:
      for (int k = 0; k <= steps; ++k) {
        const double theta = static_cast<double>(k) / steps * std::numbers::pi / 2.0;
        const double inset = t * (1.0 - std::cos(theta));
        const double z = h - t + t * std::sin(theta);
        TOffsetRegion r = InsetOuterForBevel(base, inset);
        if (!r.Valid) return fail(stepFailure("Top", k, r.Reason));
        levels.push_back({std::move(r), z, inset});
      }
      break;
  }
  return levels;
}

void AddRingStrip(const TRing &a, double z0, const TRing &b, double z1, TWallOrder order,
                  const TExtrudeParams &params, TTriangleList &triangles) {
  TRing ra = CleanRing(a, kRingCleanTolerance);
  TRing rb = CleanRing(b, kRingCleanTolerance);
  if (ra.size() < 3 || rb.size() < 3) return;
  if (ra.size() == rb.size()) {
    const size_t n = ra.size();
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      addWallQuad(at(ra[i], z0), at(ra[j], z0), at(rb[i], z1), at(rb[j], z1), order, params, triangles);
    }
    return;
  }
  // Different counts: the band keeps every original point of both rings, so that it meets
  // the caps and the neighbouring bands edge for edge. Both rings start at matching
  // points; each step takes the next point of the ring that is behind along its length.
  ra = rotatedRing(ra, rightmostPointIndex(ra));
  rb = rotatedRing(rb, nearestPointIndex(rb, ra.front()));
  const std::vector<double> fa = lengthFractions(ra), fb = lengthFractions(rb);
  const size_t na = ra.size(), nb = rb.size();
  size_t i = 0, j = 0;
  while (i < na || j < nb) {
    const bool advanceA = j >= nb || (i < na && fa[i + 1] <= fb[j + 1]);
    const TVec3 ai = at(ra[i % na], z0), bj = at(rb[j % nb], z1);
    if (advanceA) {
      addOrderedTriangle(ai, at(ra[(i + 1) % na], z0), bj, order, params, triangles);
      ++i;
    } else {
      addOrderedTriangle(ai, at(rb[(j + 1) % nb], z1), bj, order, params, triangles);
      ++j;
    }
  }
}

void AddLevelWalls(const TBevelStackItem &lower, const TBevelStackItem &upper, const TExtrudeParams &params,
                   TTriangleList &triangles) {
  const TRing lo = MakeRingCCW(CleanRing(lower.Region.Outer, kRingCleanTolerance));
  const TRing up = MakeRingCCW(CleanRing(upper.Region.Outer, kRingCleanTolerance));
  AddRingStrip(lo, lower.Z, up, upper.Z, TWallOrder::Plain, params, triangles);
  const std::vector<TRing> &lowerHoles = lower.Region.Holes, &upperHoles = upper.Region.Holes;
  for (size_t i = 0; i < lowerHoles.size() && i < upperHoles.size(); ++i) {
    // Counter-clockwise and reversed, as in AddRegionWalls: the wall faces into the hole.
    AddRingStrip(MakeRingCCW(CleanRing(lowerHoles[i], kRingCleanTolerance)), lower.Z,
                 MakeRingCCW(CleanRing(upperHoles[i], kRingCleanTolerance)), upper.Z, TWallOrder::Reversed, params,
                 triangles);
  }
}

bool AddLevelCap(const TBevelStackItem &level, TCapOrder order, const TExtrudeParams &params,
                 TTriangleList &triangles) {
  const TPolyRegion region{level.Region.Outer, level.Region.Holes};
  if (!AddPathsCap(RegionToPathsD(region), level.Z, order, params, triangles)) {
    ShowOpenShapeWarning();
    return false;
  }
  return true;
}

bool TryAddBeveledExtrude(const TPolyRegion &region, const TExtrudeParams &params, TTriangleList &triangles,
                          std::string &reason) {
  TBevelStack levels;
  try {
    levels = BuildBevelStack(region, params, reason);
  } catch (const std::exception &e) {
    reason = std::string("BuildBevelStack exception: ") + e.what();
    return false;
  }
  if (levels.size() < 2) return false;
  const size_t mark = triangles.size();
  try {
    // A cap that cannot be triangulated fails the bevel; the plain slab is tried next.
    for (const auto &[level, order] : {std::pair{&levels.front(), TCapOrder::Bottom},
                                       std::pair{&levels.back(), TCapOrder::Top}}) {
      const TPolyRegion r{level->Region.Outer, level->Region.Holes};
      if (!AddPathsCap(RegionToPathsD(r), level->Z, order, params, triangles)) {
        triangles.resize(mark);
        reason = "TryAddBeveledExtrude failed: cap triangulation failed";
        return false;
      }
    }
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
      if (std::fabs(levels[i + 1].Z - levels[i].Z) >= 1e-9) AddLevelWalls(levels[i], levels[i + 1], params, triangles);
    }
  } catch (const std::exception &e) {
    triangles.resize(mark);
    reason = std::string("TryAddBeveledExtrude failed: ") + e.what();
    return false;
  }
  return true;
}

void AddExtrudedRegion(const TPolyRegion &region, const TExtrudeParams &params, TTriangleList &triangles,
                       std::string *bevelFailure) {
  if (!BevelAsked(params)) {
    ExtrudeRegion(region, params, triangles);
    return;
  }
  std::string reason;
  if (BottomBevelSize(params) + TopBevelSize(params) >= params.Height) {
    BuildBevelStack(region, params, reason);  // only for its reason: the sizes do not fit the height
  } else if (TryAddBeveledExtrude(region, params, triangles, reason)) {
    return;
  }
  if (bevelFailure) *bevelFailure = reason.empty() ? std::string("bevel could not be made") : reason;
  ExtrudeRegion(region, params, triangles);
}

}  // namespace quillon
