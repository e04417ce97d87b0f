#include "stl/jig_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "model/spatial_index.h"
#include "stl/extrude.h"
#include "stl/text_recess.h"

namespace quillon {

namespace {

constexpr int kPrecision = 2;
constexpr double kMinPathArea = 0.01;

clip::PathsD ringsToPaths(const std::vector<TRing> &rings) {
  clip::PathsD paths;
  paths.reserve(rings.size());
  for (const TRing &r : rings) paths.push_back(RingToPathD(r));
  return paths;
}

// Paths to regions by even-odd nesting.
std::vector<TPolyRegion> PathsDToRegions(const clip::PathsD &paths) {
  std::vector<TRing> rings;
  rings.reserve(paths.size());
  for (const clip::PathD &p : paths) rings.push_back(RingFromPathD(p));
  return BuildPolyRegions(rings);
}

TPolyRegion preparedRegion(const TPolyRegion &region) {
  TPolyRegion r;
  r.Outer = MakeRingCCW(CleanRing(region.Outer, kRingCleanTolerance));
  for (const TRing &h : region.Holes) r.Holes.push_back(MakeRingCCW(CleanRing(h, kRingCleanTolerance)));
  return r;
}

TExtrudeParams slabParams(double height) {
  TExtrudeParams p = DefaultExtrudeParams();
  p.Height = height;
  return p;
}

// The region as a plain slab from z0 to z1.
void ExtrudeSlab(const TPolyRegion &region, double z0, double z1, TTriangleList &triangles) {
  if (!(z1 > z0) || region.Outer.size() <= 2) return;
  const int first = int(triangles.size());
  AddExtrudedRegion(preparedRegion(region), slabParams(z1 - z0), triangles);
  if (std::abs(z0) > 1e-9) ShiftTrianglesZ(triangles, first, z0);
}

// One layer of a solid stacked from horizontal layers: an area from Z0 to Z1. The area's
// paths are as the polygon operations give them: outlines with a positive signed area,
// holes with a negative one, so that the material lies left of every ring.
struct TSolidLayer {
  clip::PathsD Area;
  double Z0 = 0;
  double Z1 = 0;
};

// Points of the polygon operations lie on a grid of 0.01 mm, so a point where two
// outlines cross lies up to half a grid diagonal off each of them.
constexpr double kOnEdgeTolerance = 0.008;

// Every ring of `rings` with the points of `points` that lie on one of its edges (within
// kOnEdgeTolerance, strictly between its ends) inserted in order along the edge. Once
// every ring has been split at every point of the others, two faces that share a stretch
// of boundary share all its corners too, so the mesh has no T-junction.
clip::PathsD splitRingsAtPoints(const clip::PathsD &rings, const std::vector<clip::PointD> &points,
                                const TRectGrid &grid) {
  clip::PathsD out;
  out.reserve(rings.size());
  std::vector<int> near;
  std::vector<std::pair<double, clip::PointD>> onEdge;
  for (const clip::PathD &ring : rings) {
    clip::PathD split;
    split.reserve(ring.size());
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
      const clip::PointD a = ring[i], b = ring[(i + 1) % n];
      split.push_back(a);
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      if (len2 <= 0) continue;
      grid.query(TRectF(float(std::min(a.x, b.x)), float(std::min(a.y, b.y)), float(std::max(a.x, b.x)),
                        float(std::max(a.y, b.y))),
                 float(kOnEdgeTolerance), near);
      onEdge.clear();
      for (const int k : near) {
        const clip::PointD p = points[std::size_t(k)];
        if (p == a || p == b) continue;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
        if (t <= 0 || t >= 1) continue;
        const double cross = (p.x - a.x) * dy - (p.y - a.y) * dx;
        if (cross * cross > kOnEdgeTolerance * kOnEdgeTolerance * len2) continue;
        onEdge.push_back({t, p});
      }
      std::sort(onEdge.begin(), onEdge.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
      for (const auto &[t, p] : onEdge)
        if (!(split.back() == p)) split.push_back(p);
    }
    out.push_back(std::move(split));
  }
  return out;
}

// The area triangulated at height z, every facet facing up (+z) or down.
void addFlatFace(const clip::PathsD &area, double z, bool up, TTriangleList &triangles) {
  if (area.empty()) return;
  clip::PathsD tris;
  if (TriangulateCap(area, tris) != clip::TriangulateResult::success) {
    ShowOpenShapeWarning();
    return;
  }
  for (const clip::PathD &t : tris) {
    if (t.size() != 3) continue;
    const double a = clip::Area(t);
    if (a == 0) continue;
    const bool counterClockwise = a > 0;
    const clip::PointD &p = t[0], &q = counterClockwise == up ? t[1] : t[2], &r = counterClockwise == up ? t[2] : t[1];
    triangles.push_back({{p.x, p.y, z}, {q.x, q.y, z}, {r.x, r.y, z}});
  }
}

// The one closed solid made of the layers, which lie on each other in ascending z without
// gaps. Where two layers meet, the part of the lower area that the upper one does not
// cover faces up and the part of the upper area that the lower one does not cover faces
// down; each layer's rings get walls from its bottom to its top. Layers that share an
// outline therefore share the edges along it and make one body, not several that touch.
void addLayeredSolid(const std::vector<TSolidLayer> &layers, TTriangleList &triangles) {
  if (layers.empty()) return;
  // The faces at each level between and around the layers.
  struct TFlat {
    clip::PathsD Area;
    double Z;
    bool Up;
  };
  std::vector<TFlat> flats;
  flats.push_back({layers.front().Area, layers.front().Z0, false});
  for (std::size_t k = 0; k + 1 < layers.size(); ++k) {
    const clip::PathsD &below = layers[k].Area, &above = layers[k + 1].Area;
    const double z = layers[k].Z1;
    flats.push_back({clip::Difference(below, above, clip::FillRule::EvenOdd, kPrecision), z, true});
    flats.push_back({clip::Difference(above, below, clip::FillRule::EvenOdd, kPrecision), z, false});
  }
  flats.push_back({layers.back().Area, layers.back().Z1, true});

  // Every corner of every ring, and every ring split at the corners of the others.
  std::vector<clip::PointD> points;
  const auto gather = [&points](const clip::PathsD &paths) {
    for (const clip::PathD &p : paths) points.insert(points.end(), p.begin(), p.end());
  };
  for (const TSolidLayer &l : layers) gather(l.Area);
  for (const TFlat &f : flats) gather(f.Area);
  std::sort(points.begin(), points.end(),
            [](const clip::PointD &l, const clip::PointD &r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  TRectGrid grid(2.0f);
  for (std::size_t i = 0; i < points.size(); ++i)
    grid.insert(int(i), TRectF(float(points[i].x), float(points[i].y), float(points[i].x), float(points[i].y)));

  for (const TFlat &f : flats) addFlatFace(splitRingsAtPoints(f.Area, points, grid), f.Z, f.Up, triangles);
  for (const TSolidLayer &l : layers) {
    for (const clip::PathD &ring : splitRingsAtPoints(l.Area, points, grid)) {
      const std::size_t n = ring.size();
      if (n < 3) continue;
      for (std::size_t i = 0; i < n; ++i) {
        // The material lies left of the ring, so this order faces the wall away from it.
        const clip::PointD &a = ring[i], &b = ring[(i + 1) % n];
        const TVec3 la{a.x, a.y, l.Z0}, lb{b.x, b.y, l.Z0}, ua{a.x, a.y, l.Z1}, ub{b.x, b.y, l.Z1};
        triangles.push_back({la, lb, ub});
        triangles.push_back({la, ub, ua});
      }
    }
  }
}

TRectF pathsBounds(const clip::PathsD &paths) {
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  for (const clip::PathD &p : paths)
    for (const clip::PointD &q : p) {
      l = std::min(l, q.x);
      r = std::max(r, q.x);
      t = std::min(t, q.y);
      b = std::max(b, q.y);
    }
  return TRectF{float(l), float(t), float(r), float(b)};
}

clip::PathsD BuildOuterPaths(const clip::PathsD &pattern, const TRectF &bounds, const TSTLTemplateSettings &s) {
  const int steps = std::max(s.ArcSteps, 2);
  switch (s.OuterMode) {
    case TSTLTemplateOuterMode::omRectMargin:
      return {RoundedRectRing(bounds.Left - s.OuterMargin, bounds.Top - s.OuterMargin, bounds.Right + s.OuterMargin,
                              bounds.Bottom + s.OuterMargin, s.OuterCornerRadius, steps)};
    case TSTLTemplateOuterMode::omRectExplicit: {
      const double cx = (double(bounds.Left) + bounds.Right) / 2, cy = (double(bounds.Top) + bounds.Bottom) / 2;
      return {RoundedRectRing(cx - s.OuterWidth / 2, cy - s.OuterHeight / 2, cx + s.OuterWidth / 2,
                              cy + s.OuterHeight / 2, s.OuterCornerRadius, steps)};
    }
    case TSTLTemplateOuterMode::omPatternOffset:
      return clip::InflatePaths(pattern, s.OuterMargin, clip::JoinType::Round, clip::EndType::Polygon, 3.0, kPrecision,
                                0);
  }
  return {};
}

}  // namespace

TSTLTemplateSettings DefaultTemplateSettings() { return TSTLTemplateSettings(); }

TPointF PolygonCentroid(const clip::PathD &ring) {
  if (ring.empty()) return {0, 0};
  if (ring.size() < 3) return {float(ring[0].x), float(ring[0].y)};
  double a = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const clip::PointD &p = ring[i], &q = ring[(i + 1) % ring.size()];
    const double c = p.x * q.y - q.x * p.y;
    a += c;
    cx += (p.x + q.x) * c;
    cy += (p.y + q.y) * c;
  }
  a /= 2;
  if (std::abs(a) < 1e-9) return {float(ring[0].x), float(ring[0].y)};
  return {float(cx / (6 * a)), float(cy / (6 * a))};
}

clip::PathD RoundedRectRing(double left, double top, double right, double bottom, double radius, int steps) {
  const clip::PathD corners = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  if (radius <= 0) return corners;
  const double r = std::min({radius, (right - left) / 2, (bottom - top) / 2});
  if (r <= 0) return corners;
  steps = std::max(steps, 2);
  const struct {
    double cx, cy, a0;
  } arcs[] = {{left + r, top + r, 180}, {right - r, top + r, -90}, {right - r, bottom - r, 0}, {left + r, bottom - r, 90}};
  clip::PathD ring;
  ring.reserve(4 * (steps + 1));
  for (const auto &arc : arcs)
    for (int k = 0; k <= steps; ++k) {
      const double a = (arc.a0 + 90.0 * k / steps) * M_PI / 180;
      ring.push_back({arc.cx + r * std::cos(a), arc.cy + r * std::sin(a)});
    }
  return ring;
}

clip::PathD CirclePathD(double cx, double cy, double radius, int n) {
  n = std::max(n, 8);
  clip::PathD ring;
  ring.reserve(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return ring;
}

clip::PathsD FilterSmallPaths(const clip::PathsD &paths, double minArea, double minThickness) {
  clip::PathsD kept;
  for (const clip::PathD &p : paths) {
    if (p.size() < 3) continue;
    const double area = std::abs(clip::Area(p));
    if (area < minArea) continue;
    if (minThickness > 0) {
      double perimeter = 0;
      for (std::size_t i = 0; i < p.size(); ++i) {
        const clip::PointD &a = p[i], &b = p[(i + 1) % p.size()];
        perimeter += std::hypot(b.x - a.x, b.y - a.y);
      }
      if (perimeter != 0 && 2 * area / perimeter < minThickness) continue;
    }
    kept.push_back(p);
  }
  return kept;
}

void FlipTrianglesZ(TTriangleList &triangles, double h, std::size_t firstIndex) {
  for (std::size_t i = firstIndex; i < triangles.size(); ++i) {
    TTriangle3D &t = triangles[i];
    for (TVec3 *v : {&t.A, &t.B, &t.C}) v->Z = h - v->Z;
    std::swap(t.B, t.C);
  }
}

TTriangleList BuildTemplateMesh(const std::vector<TRing> &rings, const TSTLTemplateSettings &s,
                                TTriangleList *textBodies) {
  TTriangleList result;
  if (rings.empty()) return result;
  const double H = s.TotalHeight;
  if (H <= 0) return result;
  double D = s.PocketDepth;
  if (D > H || D <= 0) D = H;
  const bool through = std::abs(H - D) < 1e-6;

  // The pattern: every ring, or the largest one with the smallest as its inner contour.
  clip::PathsD pattern;
  std::optional<clip::PathD> inner;
  if (s.KeepNestedContours) {
    pattern = ringsToPaths(rings);
  } else {
    long long m = -10000;
    double smallest = 1e18;
    int largestAt = -1, smallestAt = -1;
    for (std::size_t i = 0; i < rings.size(); ++i) {
      const double area = std::abs(RingSignedArea(rings[i]));
      if (area * 1e4 > double(m)) {
        m = std::llround(area * 1e4);
        largestAt = int(i);
      }
      if (area < smallest) {
        smallest = area;
        smallestAt = int(i);
      }
    }
    if (largestAt >= 0) pattern.push_back(RingToPathD(rings[largestAt]));
    if (smallestAt >= 0 && smallestAt != largestAt) inner = RingToPathD(rings[smallestAt]);
  }

  clip::PathsD united = clip::Union(pattern, clip::FillRule::EvenOdd, kPrecision);
  if (united.empty()) return result;
  const TRectF bounds = pathsBounds(united);
  united = FilterSmallPaths(united, kMinPathArea, 0);

  clip::PathsD pocket = s.PocketGap > 1e-6 ? clip::InflatePaths(united, s.PocketGap, clip::JoinType::Round,
                                                                clip::EndType::Polygon, 3.0, kPrecision, 0)
                                           : united;
  pocket = FilterSmallPaths(pocket, kMinPathArea, 0);

  clip::PathsD outline = BuildOuterPaths(united, bounds, s);
  if (!outline.empty()) outline = clip::Union(outline, clip::FillRule::EvenOdd, kPrecision);
  if (outline.empty()) return result;

  const int circlePoints = std::max(16, 4 * s.ArcSteps);
  clip::PathsD fingers;
  if (s.FingerHoleAtCentroid && s.CentroidFingerDiameter > 0 && !pocket.empty()) {
    const TPointF c = PolygonCentroid(pocket.front());
    fingers.push_back(CirclePathD(c.X, c.Y, s.CentroidFingerDiameter / 2, circlePoints));
  }
  for (const TSTLTemplateFingerHole &f : s.CustomFingerHoles)
    if (f.Diameter > 0) fingers.push_back(CirclePathD(f.X, f.Y, f.Diameter / 2, circlePoints));

  const auto plainSolid = [&](const clip::PathD &path) {
    TPolyRegion region;
    region.Outer = RingFromPathD(path);
    ExtrudeSlab(region, 0, H, result);
  };
  if (s.DebugMode >= 1 && s.DebugMode <= 3) {
    if (s.DebugMode != 2) plainSolid(outline.front());
    if (s.DebugMode != 1 && !pocket.empty()) plainSolid(pocket.front());
    return result;
  }

  const auto walls = [&](double z0) {
    const clip::PathsD frame =
        FilterSmallPaths(clip::Difference(outline, pocket, clip::FillRule::EvenOdd, kPrecision), kMinPathArea, 0);
    for (const TPolyRegion &region : PathsDToRegions(frame)) ExtrudeSlab(region, z0, H, result);
  };

  if (through) {
    walls(0);
  } else {
    const double Hb = H - D;
    clip::PathsD floor = outline;
    if (inner) floor = clip::Difference(floor, {*inner}, clip::FillRule::EvenOdd, kPrecision);
    if (!fingers.empty()) floor = clip::Difference(floor, fingers, clip::FillRule::EvenOdd, kPrecision);
    if (!s.StitchHoles.empty())
      floor = clip::Difference(floor, ringsToPaths(s.StitchHoles), clip::FillRule::EvenOdd, kPrecision);
    floor = FilterSmallPaths(floor, kMinPathArea, 0);
    const clip::PathsD frame =
        FilterSmallPaths(clip::Difference(outline, pocket, clip::FillRule::EvenOdd, kPrecision), kMinPathArea, 0);

    // The floor's text, each floor region's own, mirrored about that region's middle when
    // it is cut into the underside.
    clip::PathsD text;
    if (s.EngraveDepth > 1e-6 && !s.EngraveContours.empty()) {
      const std::vector<TPolyRegion> contours = BuildPolyRegions(s.EngraveContours);
      for (const TPolyRegion &region : PathsDToRegions(floor)) {
        std::vector<TPolyRegion> own;
        for (const TPolyRegion &t : contours)
          if (!t.Outer.empty() && PointInPolygon(t.Outer.front(), region.Outer)) own.push_back(t);
        if (s.EngraveOnBottom) {
          const TRectF b = RingBounds(region.Outer);
          const double m = (double(b.Left) + b.Right) / 2;
          for (TPolyRegion &t : own) t = MirrorRegionX(t, m);
        }
        for (const TPolyRegion &t : own) {
          const clip::PathsD paths = RegionToPathsD(t);
          text.insert(text.end(), paths.begin(), paths.end());
        }
        if (textBodies) {
          const std::size_t first = textBodies->size();
          for (const TPolyRegion &t : own) AddExtrudedRegion(t, slabParams(s.EngraveDepth), *textBodies);
          if (!s.EngraveOnBottom) ShiftTrianglesZ(*textBodies, int(first), Hb - s.EngraveDepth);
        }
      }
    }

    // Floor and walls as one solid: the floor from 0 to Hb, the text cut into its underside
    // or into the pocket floor (at most 95 % of the floor deep), the walls from Hb to H.
    // Text in the pocket floor is cut only where the floor lies open, so that no recess
    // is left closed under a wall.
    std::vector<TSolidLayer> layers;
    if (!floor.empty()) {
      clip::PathsD cut;
      if (!text.empty()) {
        cut = clip::Union(text, clip::FillRule::NonZero, kPrecision);
        if (!s.EngraveOnBottom)
          cut = clip::Intersect(cut, clip::Difference(floor, frame, clip::FillRule::EvenOdd, kPrecision),
                                clip::FillRule::EvenOdd, kPrecision);
      }
      const clip::PathsD engraved =
          cut.empty() ? floor
                      : FilterSmallPaths(clip::Difference(floor, cut, clip::FillRule::EvenOdd, kPrecision),
                                         kMinPathArea, 0);
      const double d = std::min(s.EngraveDepth, 0.95 * Hb);
      if (cut.empty() || engraved.empty()) {
        layers.push_back({floor, 0, Hb});
      } else if (s.EngraveOnBottom) {
        layers.push_back({engraved, 0, d});
        layers.push_back({floor, d, Hb});
      } else {
        layers.push_back({floor, 0, Hb - d});
        layers.push_back({engraved, Hb - d, Hb});
      }
    }
    if (!frame.empty()) layers.push_back({frame, Hb, H});
    addLayeredSolid(layers, result);
  }

  if (s.FlipZForPreview) {
    FlipTrianglesZ(result, H);
    if (textBodies) FlipTrianglesZ(*textBodies, H);
  }
  return result;
}

}  // namespace quillon
