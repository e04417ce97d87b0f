#include "model/route_lookups.h"

#include <cmath>
#include <memory>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/task_pool.h"

namespace quillon {

TRecordsAlongLine::TRecordsAlongLine(const TQN_Path &line, const std::vector<TPointF> &points)
    : Start(line.FStartPt) {
  const double ex = double(line.FEndPt.X) - Start.X, ey = double(line.FEndPt.Y) - Start.Y;
  const double length = std::hypot(ex, ey);
  if (!(length > 0.0) || !std::isfinite(length)) return;
  Wx = ex / length;
  Wy = ey / length;
  Entries.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TPointF X = points[i];
    const double rx = double(X.X) - Start.X, ry = double(X.Y) - Start.Y;
    const double along = rx * Wx + ry * Wy;
    MostOff = std::max(MostOff, std::fabs(rx * -Wy + ry * Wx));
    MostAlong = std::max(MostAlong, std::fabs(along));
    Entries.push_back({along, static_cast<int>(i), X});
  }
  std::sort(Entries.begin(), Entries.end(), [](const Entry &a, const Entry &b) {
    return a.Along < b.Along || (a.Along == b.Along && a.Order < b.Order);
  });
  Usable = std::isfinite(MostOff) && std::isfinite(MostAlong);
}

std::uint64_t TVertexNetwork::pointKey(TPointF p) {
  // Adding +0 turns a rounded -0 into +0, so both key alike as they compare alike. Keys
  // order as the rounded points do, by x and then by y.
  const float x = round2(p.X) + 0.0f, y = round2(p.Y) + 0.0f;
  return (std::uint64_t(orderedBits(x)) << 32) | orderedBits(y);
}

void TVertexNetwork::makeRecordsByPoint(Lookups &lk) const {
  // The keys in pieces side by side, then sorted the same way.
  constexpr std::size_t kPiece = 16384;
  const std::size_t n = FIntersections.size();
  std::vector<std::vector<std::pair<std::uint64_t, int>>> pieces((n + kPiece - 1) / kPiece);
  runInParallel(pieces.size(), [&](std::size_t k) {
    const std::size_t last = std::min(n, (k + 1) * kPiece);
    pieces[k].reserve(last - k * kPiece);
    for (std::size_t i = k * kPiece; i < last; ++i) {
      const TPointF p = FIntersections[i]->FPoint;
      if (std::isfinite(p.X) && std::isfinite(p.Y)) pieces[k].emplace_back(pointKey(p), static_cast<int>(i));
    }
  });
  lk.RecordsByPoint.reserve(n);
  for (const auto &piece : pieces) lk.RecordsByPoint.insert(lk.RecordsByPoint.end(), piece.begin(), piece.end());
  sortInParallel(lk.RecordsByPoint);
  lk.HasRecordsByPoint = true;
}

void TVertexNetwork::makeOutlines(Lookups &lk) const {
  std::vector<TRectF> bounds;
  bounds.reserve(static_cast<std::size_t>(FPathList.Count()));
  for (const TQN_Path *s : FPathList) bounds.push_back(s->Data().GetBounds());
  lk.Outlines.Clear(TRectGrid::chooseCellSize(bounds));
  for (int i = 0; i < FPathList.Count(); ++i) lk.Outlines.insert(i, bounds[static_cast<std::size_t>(i)]);
  lk.HasOutlines = true;
}

void TVertexNetwork::makeRecordsOfShape(Lookups &lk) const {
  // Records come in runs that share a shape: the list of the last shape met on each side
  // is kept at hand (the map's values stay where they are as it grows).
  struct TLast {
    const TQN_Path *Shape = nullptr;
    std::vector<int> *Records = nullptr;
  };
  const auto listOf = [&lk](const TQN_Path *shape, TLast &last) -> std::vector<int> & {
    if (last.Records == nullptr || last.Shape != shape) last = {shape, &lk.RecordsOfShape[shape]};
    return *last.Records;
  };
  TLast last1, last2;
  for (int i = 0; i < static_cast<int>(FIntersections.size()); ++i) {
    const TIntersection *I = FIntersections[static_cast<std::size_t>(i)];
    if (!std::isfinite(I->FPoint.X) || !std::isfinite(I->FPoint.Y)) continue;
    if (I->FPath1 != nullptr) listOf(I->FPath1, last1).push_back(i);
    if (I->FPath2 != nullptr && I->FPath2 != I->FPath1) listOf(I->FPath2, last2).push_back(i);
  }
  lk.HasRecordsOfShape = true;
}

namespace {

// Two points closer than 0.05 differ by less than 0.06 on each axis, and their rounded
// points by less than 0.07: the reach looked at for crowding is a little wider.
constexpr double kCrowdReach = 0.075;

double keyX(std::uint64_t key) { return double(fromOrderedBits(std::uint32_t(key >> 32))); }
double keyY(std::uint64_t key) { return double(fromOrderedBits(std::uint32_t(key))); }

// Over n point keys in ascending order (keyAt(k)), marks in `near` (by position) every
// key with another key within reach on both axes. `columns` becomes where each run of one
// rounded x begins, and n at the end. False once `steps` passes `allowed`.
template <class KeyAt>
bool markNeighbours(std::size_t n, const KeyAt &keyAt, std::vector<std::size_t> &columns,
                    std::vector<std::uint8_t> &near, std::size_t &steps, std::size_t allowed) {
  columns.clear();
  for (std::size_t k = 0; k < n; ++k)
    if (k == 0 || (keyAt(k) >> 32) != (keyAt(k - 1) >> 32)) columns.push_back(k);
  columns.push_back(n);
  near.assign(n, 0);
  const auto yOf = [&keyAt](std::size_t k) { return keyY(keyAt(k)); };
  for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
    const std::size_t from = columns[c], to = columns[c + 1];
    // In a column, the neighbours with another rounded y.
    for (std::size_t k = from + 1; k < to; ++k)
      if (keyAt(k) != keyAt(k - 1) && yOf(k) - yOf(k - 1) < kCrowdReach) near[k] = near[k - 1] = 1;
    // The columns after it within reach: entries within reach of each other on y.
    for (std::size_t d = c + 1; d + 1 < columns.size() && keyX(keyAt(columns[d])) - keyX(keyAt(from)) < kCrowdReach;
         ++d) {
      const std::size_t otherFrom = columns[d], otherTo = columns[d + 1];
      std::size_t low = otherFrom;
      for (std::size_t k = from; k < to; ++k) {
        while (low < otherTo && yOf(low) <= yOf(k) - kCrowdReach) ++low;
        for (std::size_t q = low; q < otherTo && yOf(q) < yOf(k) + kCrowdReach; ++q, ++steps) near[k] = near[q] = 1;
      }
      steps += (to - from) + (otherTo - otherFrom);
      if (steps > allowed) return false;
    }
  }
  return true;
}

}  // namespace

void TVertexNetwork::markCrowdedRecords(Lookups &lk, TPointF start, TPointF goal, std::size_t earlier) const {
  const auto &byPoint = lk.RecordsByPoint;  // by rounded x, then rounded y
  const std::size_t n = byPoint.size();
  const auto keyOf = [&byPoint](std::size_t k) { return byPoint[k].first; };
  // The steps allowed before the points count as crowding too much to look.
  std::size_t steps = 0;
  const std::size_t allowed = 32 * n + 100000;
  std::vector<std::size_t> columns;
  std::vector<std::uint8_t> near;  // by entry
  if (!markNeighbours(n, keyOf, columns, near, steps, allowed)) return;

  // The other points a walk can reach: ends of shapes, its start and its goal, and those of
  // the vertices of earlier walks over the network. Each marks the records near it and is
  // kept with whether it lies near any.
  std::vector<std::pair<std::uint64_t, std::uint8_t>> others;
  const auto markNear = [&](TPointF p) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || steps > allowed) return;
    const std::uint64_t key = pointKey(p);
    const double x = keyX(key), y = keyY(key);
    std::uint8_t crowded = 0;
    auto c = std::partition_point(columns.begin(), columns.end() - 1,
                                  [&](std::size_t k) { return keyX(keyOf(k)) <= x - kCrowdReach; });
    for (; c + 1 < columns.end() && keyX(keyOf(*c)) < x + kCrowdReach && steps <= allowed; ++c) {
      const auto first = byPoint.begin() + static_cast<std::ptrdiff_t>(*c);
      const auto last = byPoint.begin() + static_cast<std::ptrdiff_t>(*(c + 1));
      const auto below = [y](const std::pair<std::uint64_t, int> &e) { return keyY(e.first) <= y - kCrowdReach; };
      const std::size_t to = *(c + 1);
      std::size_t k = static_cast<std::size_t>(std::partition_point(first, last, below) - byPoint.begin());
      for (; k < to && keyY(keyOf(k)) < y + kCrowdReach; ++k, ++steps)
        if (keyOf(k) != key) near[k] = crowded = 1;
      steps += 32;
    }
    others.emplace_back(key, crowded);
  };
  for (const TQN_Path *shape : FPathList) {
    markNear(shape->FStartPt);
    markNear(shape->FEndPt);
  }
  for (const auto &entry : lk.RecordsOfShape) {
    markNear(entry.first->FStartPt);
    markNear(entry.first->FEndPt);
  }
  markNear(start);
  markNear(goal);
  for (std::size_t i = 0; i < earlier; ++i) markNear(FVertices[i]->FPoint);
  if (steps > allowed) return;

  // The other points near each other; those near nothing are alone.
  std::sort(others.begin(), others.end());
  std::vector<std::uint8_t> othersNear;
  if (!markNeighbours(
          others.size(), [&others](std::size_t k) { return others[k].first; }, columns, othersNear, steps, allowed))
    return;
  lk.AloneOthers.clear();
  for (std::size_t k = 0; k < others.size();) {
    std::size_t end = k;
    bool crowded = false;
    for (; end < others.size() && others[end].first == others[k].first; ++end)
      crowded = crowded || others[end].second != 0 || othersNear[end] != 0;
    if (!crowded) lk.AloneOthers.push_back(others[k].first);
    k = end;
  }

  // Records at one rounded point share a vertex: one of them near a point marks them all.
  // A record whose point is not a number counts as crowded.
  lk.Crowded.assign(FIntersections.size(), 1);
  for (std::size_t k = 0; k < n;) {
    std::size_t end = k;
    std::uint8_t any = 0;
    for (; end < n && byPoint[end].first == byPoint[k].first; ++end) any |= near[end];
    for (; k < end; ++k) lk.Crowded[static_cast<std::size_t>(byPoint[k].second)] = any;
  }
}

bool TVertexNetwork::Lookups::aloneAt(std::uint64_t key) const {
  if (Crowded.empty()) return false;
  const auto it = std::lower_bound(RecordsByPoint.begin(), RecordsByPoint.end(), std::make_pair(key, -1));
  if (it != RecordsByPoint.end() && it->first == key) return Crowded[static_cast<std::size_t>(it->second)] == 0;
  return std::binary_search(AloneOthers.begin(), AloneOthers.end(), key);
}

void TVertexNetwork::makeLookupsForThreads() {
  Lookups &lk = lookups();
  if (!lk.HasRecordsByPoint) makeRecordsByPoint(lk);
  if (!lk.HasOutlines) makeOutlines(lk);
  if (!lk.HasRecordsOfShape) makeRecordsOfShape(lk);
  // The lines' records in order along them, each line on its own.
  std::vector<std::pair<const TQN_Path *, const std::vector<int> *>> lines;
  for (const auto &[shape, records] : lk.RecordsOfShape)
    if (shape->isKind(TShapeKind::Line) && lk.AlongLine.find(shape) == lk.AlongLine.end())
      lines.emplace_back(shape, &records);
  std::vector<std::unique_ptr<TRecordsAlongLine>> along(lines.size());
  if (lk.PlaceAlongFirst.size() != FIntersections.size()) {
    lk.PlaceAlongFirst.assign(FIntersections.size(), -1);
    lk.PlaceAlongSecond.assign(FIntersections.size(), -1);
  }
  runInParallel(lines.size(), [&](std::size_t k) {
    const TQN_Path *line = lines[k].first;
    const std::vector<int> &records = *lines[k].second;
    std::vector<TPointF> points;
    points.reserve(records.size());
    for (const int i : records) points.push_back(FIntersections[static_cast<std::size_t>(i)]->FPoint);
    along[k] = std::make_unique<TRecordsAlongLine>(*line, points);
    // Each record is on this line once; its other line writes the other place.
    const std::vector<TRecordsAlongLine::Entry> &entries = along[k]->Entries;
    for (std::size_t at = 0; at < entries.size(); ++at) {
      const auto i = static_cast<std::size_t>(records[static_cast<std::size_t>(entries[at].Order)]);
      const TIntersection *I = FIntersections[i];
      if (I->FPath1 == line) lk.PlaceAlongFirst[i] = static_cast<std::int32_t>(at);
      if (I->FPath2 == line) lk.PlaceAlongSecond[i] = static_cast<std::int32_t>(at);
    }
  });
  for (std::size_t k = 0; k < lines.size(); ++k) lk.AlongLine.emplace(lines[k].first, std::move(*along[k]));
}

void TVertexNetwork::makeVertexClasses(Lookups &lk) const {
  const auto &byPoint = lk.RecordsByPoint;
  lk.ClassOf.assign(FIntersections.size(), -1);
  lk.ClassStart.clear();
  std::int32_t c = -1;
  for (std::size_t k = 0; k < byPoint.size(); ++k) {
    if (k == 0 || byPoint[k].first != byPoint[k - 1].first) {
      ++c;
      lk.ClassStart.push_back(k);
    }
    lk.ClassOf[static_cast<std::size_t>(byPoint[k].second)] = c;
  }
  lk.ClassStart.push_back(byPoint.size());
  lk.VertexOfClass.assign(static_cast<std::size_t>(c + 1), nullptr);
  lk.OrderOfClass.assign(static_cast<std::size_t>(c + 1), 0);
  // The vertices made so far (each the first at its point), alone where the records at
  // their point are known not to be crowded.
  for (TRouteVertex *v : FVertices) {
    if (!std::isfinite(v->FPoint.X) || !std::isfinite(v->FPoint.Y)) continue;
    const std::uint64_t key = pointKey(v->FPoint);
    const auto it = std::lower_bound(byPoint.begin(), byPoint.end(), std::make_pair(key, -1));
    if (it == byPoint.end() || it->first != key) {
      v->FAlone = lk.aloneAt(key);
      continue;
    }
    const auto record = static_cast<std::size_t>(it->second);
    v->FAlone = !lk.Crowded.empty() && lk.Crowded[record] == 0;
    const auto place = static_cast<std::size_t>(lk.ClassOf[record]);
    if (lk.VertexOfClass[place] == nullptr) {
      lk.VertexOfClass[place] = v;
      lk.OrderOfClass[place] = static_cast<std::uint32_t>(v->FOrder);
    }
  }
}

}  // namespace quillon
