/*
 * Builds a slab whose top or bottom face carries text as sunken pockets. The text is first clipped
 * to the narrowest outline of the slab, then the opposite cap, the face with the text cut out, the
 * outer walls, the pocket floors and the pocket walls are appended to one triangle list. All these
 * parts use the same clipped rings, so that their edges meet. Where there is no text to cut, or a
 * cap fails, the plain extrusion takes over.
 */
#include "stl/text_recess.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

clip::PathsD regionsToPaths(const std::vector<TPolyRegion> &regions) {
  clip::PathsD paths;
  for (const TPolyRegion &r : regions) {
    for (clip::PathD &p : RegionToPathsD(r)) paths.push_back(std::move(p));
  }
  return paths;
}

// Works on a copy, as ReverseRing turns a ring in place and the text rings are needed again for
// the floor and the walls.
TRing reversedRing(const TRing &ring) {
  TRing r = ring;
  ReverseRing(r);
  return r;
}

// The face with the text rings as further boundaries: under the even-odd rule the text
// areas are cut out and the counters of letters stay as islands. The face's own rings
// are passed as they are, so that the face meets the walls along the very same points.
clip::PathsD faceWithText(const TPolyRegion &face, const std::vector<TPolyRegion> &text) {
  clip::PathsD paths = RegionToPathsD(face);
  for (const TPolyRegion &t : text) {
    paths.push_back(RingToPathD(reversedRing(t.Outer)));
    for (const TRing &h : t.Holes) paths.push_back(RingToPathD(reversedRing(h)));
  }
  return paths;
}

// The walls of the pockets, facing into them.
void addPocketWalls(const std::vector<TPolyRegion> &text, double zf, double zr, const TExtrudeParams &params,
                    TTriangleList &triangles) {
  // A pocket in the bottom face has its floor above the face, so the two heights are sorted before
  // they are used as lower and upper edge.
  const double lo = std::min(zf, zr), hi = std::max(zf, zr);
  for (const TPolyRegion &t : text) {
    AddRingWallBetween(MakeRingCCW(t.Outer), lo, hi, TWallOrder::Reversed, params, triangles);
    for (const TRing &h : t.Holes) AddRingWallBetween(MakeRingCW(h), lo, hi, TWallOrder::Reversed, params, triangles);
  }
}

}  // namespace

std::vector<TPolyRegion> ClipTextToFace(const std::vector<TPolyRegion> &textRegions, const TPolyRegion &face) {
  const clip::PathsD text = regionsToPaths(textRegions);
  const clip::PathsD facePaths = RegionToPathsD(face);
  // Without text or without a face there is nothing to intersect, and the result is empty.
  if (text.empty() || facePaths.empty()) return {};
  // Overlapping letters must become one area first: under the even-odd rule of the face cap their
  // overlap would count as uncut again.
  const clip::PathsD merged = clip::Union(text, clip::FillRule::NonZero, 6);
  // The negative offset moves the outline inwards and widens the holes: a plain 100 x 50 face
  // keeps 99.9 x 49.9 for text.
  const clip::PathsD inner =
      clip::InflatePaths(facePaths, -kTextRecessMargin, clip::JoinType::Miter, clip::EndType::Polygon, 3.0, 6);
  std::vector<TRing> rings;
  for (const clip::PathD &p : clip::Intersect(merged, inner, clip::FillRule::NonZero, 6)) {
    rings.push_back(RingFromPathD(p));
  }
  return BuildPolyRegions(rings);
}

void ExtrudeRegionWithTextRecess(const TPolyRegion &body, const std::vector<TPolyRegion> &textRegions, bool intoTop,
                                 double depth, const TExtrudeParams &params, TTriangleList &triangles,
                                 std::string *bevelFailure) {
  if (depth <= 0.0 || regionsToPaths(textRegions).empty()) {
    AddExtrudedRegion(body, params, triangles, bevelFailure);
    return;
  }
  // Leaves at least a twentieth of the height under the pocket: a depth of 3 in a slab 2 high
  // becomes 1.9.
  const double d = std::min(depth, 0.95 * params.Height);
  const TCapOrder faceOrder = intoTop ? TCapOrder::Top : TCapOrder::Bottom;
  const TCapOrder oppositeOrder = intoTop ? TCapOrder::Bottom : TCapOrder::Top;

  TBevelStack levels;
  if (BevelAsked(params)) {
    std::string reason;
    levels = BuildBevelStack(body, params, reason);
    // Walls run between two neighbouring levels, so fewer than two give no solid; emptying the
    // list selects the straight walls below.
    if (levels.size() < 2) {
      levels.clear();
      if (bevelFailure) *bevelFailure = reason.empty() ? std::string("bevel could not be made") : reason;
    }
  }

  // The pockets stay inside the narrowest outline of the slab, so that they are inside
  // the solid at every height they reach.
  TPolyRegion narrowest = body;
  if (!levels.empty()) {
    const auto it = std::max_element(levels.begin(), levels.end(), [](const auto &a, const auto &b) {
      return a.InsetAmount < b.InsetAmount;
    });
    narrowest = {it->Region.Outer, it->Region.Holes};
  }
  const std::vector<TPolyRegion> text = ClipTextToFace(textRegions, narrowest);
  // Clipping can remove all the text, for example when it lies outside the body, so emptiness is
  // tested a second time.
  if (text.empty()) {
    AddExtrudedRegion(body, params, triangles, bevelFailure);
    return;
  }
  const clip::PathsD floor = regionsToPaths(text);

  // The list may already hold other solids; the mark lets a failure take back only the triangles
  // added from here on.
  const size_t mark = triangles.size();
  bool capsDone = true;
  double zf = 0.0;
  if (!levels.empty()) {
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
      // Two levels at the same height have no wall between them.
      if (std::fabs(levels[i + 1].Z - levels[i].Z) >= 1e-9) AddLevelWalls(levels[i], levels[i + 1], params, triangles);
    }
    const TBevelStackItem &opposite = intoTop ? levels.front() : levels.back();
    const TBevelStackItem &face = intoTop ? levels.back() : levels.front();
    // The &= does not short-circuit, so the later caps are still added after one has failed and
    // the outcome is judged once at the end.
    capsDone &= AddPathsCap(RegionToPathsD({opposite.Region.Outer, opposite.Region.Holes}), opposite.Z,
                            oppositeOrder, params, triangles);
    zf = face.Z;
    capsDone &= AddPathsCap(faceWithText({face.Region.Outer, face.Region.Holes}, text), zf, faceOrder, params,
                            triangles);
  } else {
    zf = intoTop ? params.Height : 0.0;
    const double zo = intoTop ? 0.0 : params.Height;
    capsDone &= AddPathsCap(RegionToPathsD(body), zo, oppositeOrder, params, triangles);
    capsDone &= AddPathsCap(faceWithText(body, text), zf, faceOrder, params, triangles);
    AddRegionWalls(body.Outer, body.Holes, 0.0, params.Height, params, triangles);
  }
  // With a height of 2.5 and a depth of 0.5 the floor lies at 2.0 for the top face and at 0.5 for
  // the bottom face.
  const double zr = intoTop ? zf - d : zf + d;
  // The pocket floor looks out of the slab the same way as the face it is cut into, hence the same
  // cap order.
  capsDone &= AddPathsCap(floor, zr, faceOrder, params, triangles);
  addPocketWalls(text, zf, zr, params, triangles);

  // A face or floor that cannot be triangulated would leave the mesh open: the slab is
  // made without the text instead.
  if (!capsDone) {
    triangles.resize(mark);
    AddExtrudedRegion(body, params, triangles, bevelFailure);
  }
}

TPolyRegion MirrorRegionX(const TPolyRegion &region, double m) {
  auto mirror = [m](const TRing &ring) {
    TRing r;
    r.reserve(ring.size());
    // A point keeps its distance from the line but changes sides: with m = 10, x = 3 becomes 17.
    for (const TPointF &p : ring) r.emplace_back(static_cast<float>(2.0 * m - p.X), p.Y);
    // Mirroring turns the direction of a ring round, so the points are reversed to restore it.
    ReverseRing(r);
    return r;
  };
  TPolyRegion out;
  out.Outer = mirror(region.Outer);
  for (const TRing &h : region.Holes) out.Holes.push_back(mirror(h));
  return out;
}

}  // namespace quillon
