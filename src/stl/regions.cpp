/*
 * Turns path data into cleaned rings, sorts the rings into outer outlines with their holes, and
 * grows or shrinks such regions. The usual path is FlattenPathData, then BuildPolyRegions;
 * OffsetRegion sends a region through the polygon library and back through BuildPolyRegions to
 * count what came out. The functions share no state and return new values, except ReverseRing,
 * which works in place.
 */
#include "stl/regions.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// Squared distance in single precision, as the flattening and cleaning compare it.
float distanceSqr(TPointF a, TPointF b) {
  const float dx = a.X - b.X;
  const float dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

// The ring being gathered by FlattenPathData.
class RingGatherer {
 public:
  RingGatherer(float tolerance, std::vector<TRing> &out) : t2_(tolerance * tolerance), out_(out) {}

  void add(TPointF p) {
    if (ring_.empty() || distanceSqr(ring_.back(), p) >= t2_) ring_.push_back(p);
  }
  bool empty() const { return ring_.empty(); }

  // Closes the ring explicitly and hands it over when it has three distinct points.
  void flush() {
    // Three points may still be A, B, A: the last then serves as the closing one, nothing is added
    // and the ring is dropped at size 3. A, B, C gains a copy of A and passes with 4.
    if (ring_.size() >= 3) {
      if (distanceSqr(ring_.front(), ring_.back()) > t2_) add(ring_.front());
      if (ring_.size() >= 4) out_.push_back(ring_);
    }
    ring_.clear();
  }

 private:
  float t2_;
  std::vector<TRing> &out_;
  TRing ring_;
};

}  // namespace

// Walks the points once, gathering one ring at a time. A MoveTo, a Close or the end of the path
// hands the ring over, so open sub-paths come out closed as well. With steps of 0 or less a curve
// becomes one piece.
std::vector<TRing> FlattenPathData(const TPathData &path, int steps, float tolerance) {
  std::vector<TRing> out;
  RingGatherer ring(tolerance, out);
  const int n = path.Count();
  const int pieces = std::max(1, steps);
  TPointF current;
  for (int i = 0; i < n; ++i) {
    const TPathPoint &pt = path[i];
    switch (pt.Kind) {
      case TPathPointKind::MoveTo:
        if (!ring.empty()) ring.flush();
        ring.add(pt.Point);
        current = pt.Point;
        break;
      case TPathPointKind::LineTo:
        ring.add(pt.Point);
        current = pt.Point;
        break;
      case TPathPointKind::CurveTo: {
        // A curve takes three entries, this one and the next two. The break leaves only the
        // switch, so i is set to n to stop the loop; the points gathered so far are still flushed
        // after it.
        if (i + 2 >= n) {
          i = n;  // an incomplete curve ends the walk
          break;
        }
        const TPointF p1 = pt.Point, p2 = path[i + 1].Point, p3 = path[i + 2].Point;
        const auto d = [](TPointF p) { return TPointD{p.X, p.Y}; };
        flattenCubic(d(current), d(p1), d(p2), d(p3), pieces, [&ring](TPointD q) {
          ring.add(TPointF(static_cast<float>(q.X), static_cast<float>(q.Y)));
        });
        current = p3;
        i += 2;
        break;
      }
      case TPathPointKind::Close:
        ring.flush();
        break;
    }
  }
  if (!ring.empty()) ring.flush();
  return out;
}

// May return fewer than three points, even none when all lie on one line, so the size has to be
// checked before the result is used as an outline.
TRing CleanRing(const TRing &ring, float tolerance) {
  const float t2 = tolerance * tolerance;
  TRing work = ring;
  if (work.size() >= 2 && distanceSqr(work.front(), work.back()) <= t2) work.pop_back();

  TRing kept;
  kept.reserve(work.size());
  for (const TPointF &p : work) {
    if (kept.empty() || distanceSqr(kept.back(), p) > t2) kept.push_back(p);
  }
  if (kept.size() < 3) return kept;

  // Each point is judged against its neighbours in `kept`, not in the thinned result.
  TRing result;
  result.reserve(kept.size());
  const size_t n = kept.size();
  for (size_t i = 0; i < n; ++i) {
    const TPointF &prev = kept[(i + n - 1) % n];
    const TPointF &p = kept[i];
    const TPointF &next = kept[(i + 1) % n];
    // Twice the signed area of the triangle prev, p, next. For (0,0), (5,0), (10,0) it is 0 and
    // the middle point goes; with (5,1) in the middle it is -10 and the point stays.
    const double c = (double(p.X) - prev.X) * (double(next.Y) - prev.Y) -
                     (double(p.Y) - prev.Y) * (double(next.X) - prev.X);
    if (std::fabs(c) > tolerance) result.push_back(p);
  }
  return result;
}

double RingSignedArea(const TRing &ring) {
  return clip::Area(ring.data(), ring.size(), [](TPointF p) { return clip::PointD{p.X, p.Y}; });
}

TRing MakeRingCCW(const TRing &ring) {
  TRing r = ring;
  // A ring of area 0 has no direction and keeps its order, here and in MakeRingCW.
  if (RingSignedArea(r) < 0.0) ReverseRing(r);
  return r;
}

TRing MakeRingCW(const TRing &ring) {
  TRing r = ring;
  if (RingSignedArea(r) > 0.0) ReverseRing(r);
  return r;
}

void ReverseRing(TRing &ring) { std::reverse(ring.begin(), ring.end()); }

// Expects rings that do not cross, since only the first point of each is tested. Squares of side
// 100, 50 and 10 inside one another get depths 0, 1 and 2: the first becomes a region with the
// second as its hole, the third a region of its own.
std::vector<TPolyRegion> BuildPolyRegions(const std::vector<TRing> &rings) {
  std::vector<TPolyRegion> regions;
  std::vector<TRing> cleaned;
  for (const TRing &r : rings) {
    TRing c = CleanRing(r, kRingCleanTolerance);
    if (c.size() >= 3) cleaned.push_back(std::move(c));
  }
  const int n = static_cast<int>(cleaned.size());
  std::vector<int> depth(n, 0), parent(n, -1);
  std::vector<double> absArea(n);
  std::vector<TRectF> bounds(n);
  for (int i = 0; i < n; ++i) {
    absArea[i] = std::fabs(RingSignedArea(cleaned[i]));
    bounds[i] = RingBounds(cleaned[i]);
  }
  for (int i = 0; i < n; ++i) {
    const TPointF test = cleaned[i].front();
    for (int j = 0; j < n; ++j) {
      // A ring cannot hold a point outside its bounds: most pairs end here.
      const TRectF &b = bounds[j];
      if (j == i || test.X < b.Left || test.X > b.Right || test.Y < b.Top || test.Y > b.Bottom) continue;
      if (!PointInPolygon(test, cleaned[j])) continue;
      ++depth[i];
      // Of the rings around the point, the one with the least area is the nearest, so it becomes
      // the parent.
      if (parent[i] < 0 || absArea[j] < absArea[parent[i]]) parent[i] = j;
    }
  }
  // Outer rings get their regions in a pass of their own, because a hole may come before its outer
  // ring in the input.
  std::vector<int> regionOf(n, -1);
  for (int i = 0; i < n; ++i) {
    if (depth[i] % 2 != 0) continue;
    regionOf[i] = static_cast<int>(regions.size());
    regions.push_back({cleaned[i], {}});
  }
  for (int i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) continue;
    int p = parent[i];
    while (p >= 0 && depth[p] % 2 != 0) p = parent[p];
    if (p >= 0 && regionOf[p] >= 0) regions[regionOf[p]].Holes.push_back(cleaned[i]);
  }
  return regions;
}

clip::PathD RingToPathD(const TRing &ring) {
  const TRing c = CleanRing(ring, kRingCleanTolerance);
  clip::PathD path;
  path.reserve(c.size());
  for (const TPointF &p : c) path.push_back({p.X, p.Y});
  return path;
}

TRing RingFromPathD(const clip::PathD &path) {
  TRing ring;
  ring.reserve(path.size());
  for (const clip::PointD &p : path) ring.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
  return ring;
}

clip::PathsD RegionToPathsD(const TPolyRegion &region) {
  clip::PathsD paths;
  const TRing outer = CleanRing(region.Outer, kRingCleanTolerance);
  // Outer ring and holes need opposite directions so that one delta grows the outline while it
  // narrows the holes.
  if (outer.size() >= 3) paths.push_back(RingToPathD(MakeRingCCW(outer)));
  for (const TRing &hole : region.Holes) {
    const TRing h = CleanRing(hole, kRingCleanTolerance);
    if (h.size() >= 3) paths.push_back(RingToPathD(MakeRingCW(h)));
  }
  return paths;
}

TOffsetRegion OffsetRegion(const TPolyRegion &region, double delta) {
  TOffsetRegion result;
  if (std::fabs(delta) < 1e-12) {
    result.Valid = true;
    result.Reason = "Zero delta";
    result.Outer = CleanRing(region.Outer, kRingCleanTolerance);
    result.Holes = region.Holes;
    return result;
  }
  const clip::PathsD in = RegionToPathsD(region);
  if (in.empty()) {
    result.Reason = "InPaths empty";
    return result;
  }
  clip::PathsD out = clip::InflatePaths(in, delta, clip::JoinType::Miter, clip::EndType::Polygon, 3.0, 6, 0.0);
  out = clip::SimplifyPaths(out, 0.00001, true, 2);
  if (out.empty()) {
    result.Reason = "OutPaths empty after Inflate/Simplify";
    return result;
  }
  std::vector<TRing> rings;
  rings.reserve(out.size());
  for (const clip::PathD &p : out) rings.push_back(RingFromPathD(p));
  const std::vector<TPolyRegion> regions = BuildPolyRegions(rings);
  // Shrinking two plates 10 wide, joined by a neck 2 wide, by 1.5 removes the neck and leaves two
  // outer rings: the count is 2 and the offset fails with Outer and Holes empty.
  if (regions.size() != 1) {
    result.Reason = "BuildPolyRegions count = " + std::to_string(regions.size());
    return result;
  }
  TRing outer = CleanRing(regions.front().Outer, kRingCleanTolerance);
  if (outer.size() < 3) {
    result.Reason = "Outer point count invalid = " + std::to_string(outer.size());
    return result;
  }
  result.Valid = true;
  result.Reason = "OK";
  result.Outer = std::move(outer);
  result.Holes = regions.front().Holes;
  return result;
}

TRectF RingBounds(const TRing &ring) {
  if (ring.empty()) return {};
  TRectF r(ring.front().X, ring.front().Y, ring.front().X, ring.front().Y);
  for (const TPointF &p : ring) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// The mean of the corners, not the centroid of the area: closely spaced points pull it towards
// them. A closing repeat counts too, so a 10 by 10 square from the origin gives (5, 5) without it
// and (4, 4) with it.
TPointF RingMeanPoint(const TRing &ring) {
  if (ring.empty()) return {};
  double sx = 0.0, sy = 0.0;
  for (const TPointF &p : ring) {
    sx += p.X;
    sy += p.Y;
  }
  const double n = static_cast<double>(ring.size());
  return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

}  // namespace quillon
