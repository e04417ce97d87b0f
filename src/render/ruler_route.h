#pragma once
// The measuring ruler's way along the drawn shapes: the shortest route through the
// document's shapes and intersection records between the ruler's two ends, kept between
// frames and worked out again only when an end or the document changes.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "platform/path_data.h"

namespace quillon {

class TDocument;
class TRouteVertex;
class TVertexNetwork;

// The shortest way along the drawn shapes between the measuring ruler's two ends, kept
// between frames: worked out again only when an end moves or the document changes (a
// digest of the shapes and records the way is found on), so that a frame only reads it.
class TRulerRoute {
 public:
  // The way from `start` to `end` through the document's shapes and records.
  void follow(const TDocument &document, TPointF start, TPointF end);

  // The search reached a vertex at the end point, with this length (millimetres).
  bool ReachesEnd = false;
  double Length = 0.0;
  // The end point became a vertex of the network: the pieces of shapes (millimetres)
  // along the way, from the end back toward the start.
  bool Found = false;
  std::vector<TPathData> Pieces;
  // Number of times the way was worked out.
  int Builds = 0;

 private:
  bool FValid = false;
  std::uint64_t FDigest = 0;
  TPointF FStart;
  TPointF FEnd;
};

// The pieces of shapes (millimetres) along the route into `vertex`, joint by joint back
// toward the start.
std::vector<TPathData> routePieces(const TVertexNetwork &network, const TRouteVertex *vertex);

}  // namespace quillon
