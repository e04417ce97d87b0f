#pragma once
// The look-up tables a route network keeps over the drawing's lists while it is built:
// the shapes' ends and outlines by place, the records by rounded point and by shape, each
// line's records in order along it, which records' points lie crowded, and the vertices
// kept by the records' rounded points. Shared by the network's own files only.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/route_network.h"
#include "model/spatial_index.h"

namespace quillon {

// The records of one LINE ordered by their place along it, so that the first record on
// a way along the line is found without looking at all of them. Each record's offset
// from the line bounds how far its distance along any way can differ from its place.
struct TRecordsAlongLine {
  struct Entry {
    double Along;  // (X - start) . W
    int Order;     // the record's position among the shape's records
    TPointF X;
  };
  std::vector<Entry> Entries;  // by Along, then Order
  TPointF Start;
  double Wx = 0.0, Wy = 0.0;  // unit direction from the line's start to its end
  double MostOff = 0.0;       // the largest distance of a record from the line
  double MostAlong = 0.0;     // the largest |Along|
  bool Usable = false;        // false for a line of no length, or points too far out

  TRecordsAlongLine(const TQN_Path &line, const std::vector<TPointF> &points);
};

struct TVertexNetwork::Lookups {
  TRectGrid Ends{1.0f};  // StartPt and EndPt of the walkable shapes, by list position
  // Record positions by rounded point (key, position), in key order then list order: the
  // first few points are looked for by a scan of the list, and the table is sorted only
  // when a network reaches further.
  int PointsScanned = 0;
  bool HasRecordsByPoint = false;
  std::vector<std::pair<std::uint64_t, int>> RecordsByPoint;
  bool HasOutlines = false;
  TRectGrid Outlines;  // outline bounds of every shape, built when first needed
  bool HasGoal = false;
  TPointF Goal;
  std::vector<const TIntersection *> NearGoal;  // records within 0.05 of Goal, in order
  std::vector<int> Scratch;
  bool HasRecordsOfShape = false;
  // Record positions per shape, built when first needed.
  std::unordered_map<const TQN_Path *, std::vector<int>> RecordsOfShape;
  // The records of a LINE ordered along it, built when first needed per line.
  std::unordered_map<const TQN_Path *, TRecordsAlongLine> AlongLine;
  // By record position, where the record stands in AlongLine's entries of its first and of
  // its second shape (-1 where not known), for the lines makeLookupsForThreads ordered.
  std::vector<std::int32_t> PlaceAlongFirst, PlaceAlongSecond;
  // By record position, once worked out (markCrowdedRecords): 0 where no point the walk can
  // reach lies closer than 0.05 to the record's point with another rounded point; empty
  // while not known.
  std::vector<std::uint8_t> Crowded;
  // With Crowded: the rounded points, other than records', that the walk can reach and
  // that lie alone (no point it can reach at another rounded point within 0.05), ascending.
  std::vector<std::uint64_t> AloneOthers;
  // Whether a vertex at the rounded point is known to lie alone.
  bool aloneAt(std::uint64_t key) const;
  // Once the walk shares out: by record position, the rounded point's place among the
  // records' rounded points (-1 for a point that is not a number), and by that place the
  // vertex there, kept here rather than in the vertex table (null while there is none).
  std::vector<std::int32_t> ClassOf;
  std::vector<TRouteVertex *> VertexOfClass;
  // By place, the FOrder of its vertex (set with VertexOfClass), so that the walk reaches
  // what it keeps per vertex without reading the vertex first.
  std::vector<std::uint32_t> OrderOfClass;
  // By place, where its run of RecordsByPoint begins; then the end of the last.
  std::vector<std::size_t> ClassStart;

  // The place of a rounded point among the records' (see ClassOf), or -1.
  std::int32_t classOfKey(std::uint64_t key) const {
    const auto it = std::lower_bound(RecordsByPoint.begin(), RecordsByPoint.end(), std::make_pair(key, -1));
    return it != RecordsByPoint.end() && it->first == key ? ClassOf[static_cast<std::size_t>(it->second)] : -1;
  }
};

// A float's bits turned so that the order of the numbers is that of the bits (for numbers,
// not NaN), and back.
inline std::uint32_t orderedBits(float v) {
  const std::uint32_t u = std::bit_cast<std::uint32_t>(v);
  return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}
inline float fromOrderedBits(std::uint32_t o) {
  return std::bit_cast<float>((o & 0x80000000u) ? (o & 0x7FFFFFFFu) : ~o);
}

}  // namespace quillon
