#include "render/ruler_route.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "model/document.h"
#include "model/intersection.h"
#include "model/route_network.h"
#include "model/shape.h"
#include "model/shape_list.h"

namespace quillon {

namespace {

// A digest of what a route is found on: each shape (its place in memory, kind, ends and
// outline) in list order and each record (its point and shapes). Equal digests stand for
// the same network; hashing the points costs a small part of building it.
std::uint64_t routeInputDigest(const TDocument &document) {
  std::uint64_t h = 14695981039346656037ull;
  const auto mix = [&h](std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  };
  const auto mixPoint = [&mix](TPointF p) {
    mix((std::uint64_t(std::bit_cast<std::uint32_t>(p.X)) << 32) | std::bit_cast<std::uint32_t>(p.Y));
  };
  for (const TQN_Path *s : document.PathList()) {
    mix(reinterpret_cast<std::uintptr_t>(s));
    mix(static_cast<std::uint64_t>(s->FShapeType));
    mixPoint(s->StartPt());
    mixPoint(s->EndPt());
    for (const TPathPoint &e : s->Data().Points()) {
      mix(static_cast<std::uint64_t>(e.Kind));
      mixPoint(e.Point);
    }
  }
  for (const TIntersection *r : document.intersections()) {
    mix(reinterpret_cast<std::uintptr_t>(r->FPath1));
    mix(reinterpret_cast<std::uintptr_t>(r->FPath2));
    mixPoint(r->FPoint);
  }
  return h;
}

}  // namespace

void TRulerRoute::follow(const TDocument &document, TPointF start, TPointF end) {
  const std::uint64_t digest = routeInputDigest(document);
  if (FValid && FDigest == digest && FStart.exactlyEquals(start) && FEnd.exactlyEquals(end)) return;
  FValid = true;
  FDigest = digest;
  FStart = start;
  FEnd = end;
  ++Builds;
  TVertexNetwork network(document.PathList(), document.intersections());
  network.dpConnect(start, end);
  const TRouteVertex *last = network.EndVertex();
  ReachesEnd = last != nullptr;
  Length = last ? last->FMinDist : 0.0;
  const TRouteVertex *v = network.GetVertex(end);
  Found = v != nullptr;
  Pieces = Found ? routePieces(network, v) : std::vector<TPathData>{};
}

std::vector<TPathData> routePieces(const TVertexNetwork &network, const TRouteVertex *vertex) {
  std::vector<TPathData> pieces;
  // The way back never has more steps than the network has vertices.
  for (int left = network.Count(); vertex && vertex->FMinDistJoint && left > 0; --left) {
    pieces.push_back(vertex->FMinDistJoint->getActualPath()->Data());
    vertex = vertex->FMinDistFromVertex;
  }
  return pieces;
}

}  // namespace quillon
