#include "model/intersection.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "model/point_helpers.h"

namespace quillon {

TIntersection *TIntersection::createCopy() const {
  auto *copy = new TIntersection(FPoint, FPath1, FPath2);
  copy->FIsCrossing = FIsCrossing;
  return copy;
}

namespace {

using TKey = TRecordKeyTable::Key;

TKey keyOf(const TIntersection &r) {
  return {std::min(r.FPath1, r.FPath2, std::less<const TQN_Path *>()),
          std::max(r.FPath1, r.FPath2, std::less<const TQN_Path *>()), round2(r.FPoint.X), round2(r.FPoint.Y)};
}

bool hasKey(const TKey &k) { return !std::isnan(k.X) && !std::isnan(k.Y); }

std::uint64_t mixBits(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

}  // namespace

// Equal keys hash alike: -0 and +0 (equal as numbers) are hashed as +0.
std::size_t TRecordKeyTable::KeyHash::operator()(const Key &k) const {
  const auto bits = [](float v) { return std::uint64_t(std::bit_cast<std::uint32_t>(v + 0.0f)); };
  std::uint64_t h = mixBits(reinterpret_cast<std::uintptr_t>(k.Low));
  h = mixBits(h ^ reinterpret_cast<std::uintptr_t>(k.High));
  return static_cast<std::size_t>(mixBits(h ^ (bits(k.X) << 32 | bits(k.Y))));
}

bool TRecordKeyTable::KeyEqual::operator()(const Key &a, const Key &b) const {
  return a.Low == b.Low && a.High == b.High && a.X == b.X && a.Y == b.Y;
}

bool TRecordKeyTable::contains(const TIntersection &record) const {
  const Key key = keyOf(record);
  return hasKey(key) && FKeys.count(key) != 0;
}

bool TRecordKeyTable::insert(const TIntersection &record) { return insertKey(keyOf(record)); }

bool TRecordKeyTable::insertKey(const Key &key) { return hasKey(key) && FKeys.insert(key).second; }

void TRecordKeyTable::erase(const TIntersection &record) {
  const Key key = keyOf(record);
  if (hasKey(key)) FKeys.erase(key);
}

void TRecordKeyTable::clear() { FKeys.clear(); }

void TRecordKeyTable::swap(TRecordKeyTable &other) noexcept { FKeys.swap(other.FKeys); }

void TRecordKeyTable::reserve(std::size_t more) { FKeys.reserve(FKeys.size() + more); }

namespace {

// The record's key was added to the table, or it has none (then it is never refused).
bool isNewIn(TRecordKeyTable &keys, const TIntersection &record) {
  return keys.insert(record) || !hasKey(keyOf(record));
}

}  // namespace

void TIntersections::makeKeys() {
  if (!FKeysToMake) return;
  FKeys.clear();
  FKeys.reserve(FItems.size());
  // The records' keys differ (AddEachDistinct's promise); were two alike, both records
  // would stay, and the key be kept once.
  for (const TIntersection *record : FItems) FKeys.insertKey(keyOf(*record));
  FKeysToMake = false;  // only once made: a table that failed to grow is made again
}

int TIntersections::Add(TIntersection *ict) {
  makeKeys();
  if (!isNewIn(FKeys, *ict)) return -1;
  FItems.push_back(ict);
  return static_cast<int>(FItems.size()) - 1;
}

void TIntersections::AddEach(const std::vector<TIntersection *> &records) {
  makeKeys();
  FItems.reserve(FItems.size() + records.size());
  FKeys.reserve(records.size());
  for (TIntersection *record : records) {
    if (isNewIn(FKeys, *record))  // as Add
      FItems.push_back(record);
    else
      delete record;
  }
}

void TIntersections::AddEachDistinct(const std::vector<TIntersection *> &records) {
  if (records.empty()) return;
  FItems.insert(FItems.end(), records.begin(), records.end());
  FKeysToMake = true;
}

void TIntersections::Delete(int index) {
  const TIntersection *record = FItems.at(static_cast<std::size_t>(index));  // out of range throws, as reading does
  if (!FKeysToMake) FKeys.erase(*record);
  FItems.erase(FItems.begin() + index);
}

void TIntersections::Clear() {
  FItems.clear();
  FKeys.clear();
  FKeysToMake = false;
}

void TIntersections::FreeAll() {
  for (TIntersection *item : FItems) delete item;
  FItems.clear();
  FKeys.clear();
  FKeysToMake = false;
}

void TIntersections::FreeWhere(const std::function<bool(const TIntersection &)> &picked) {
  auto kept = FItems.begin();
  for (TIntersection *item : FItems) {
    if (picked(*item)) {
      if (!FKeysToMake) FKeys.erase(*item);
      delete item;
    } else
      *kept++ = item;
  }
  FItems.erase(kept, FItems.end());
}

void TIntersections::MoveWhere(const std::function<bool(const TIntersection &, TPointF &)> &moveTo) {
  makeKeys();
  auto kept = FItems.begin();
  for (TIntersection *item : FItems) {
    TPointF to = item->FPoint;
    if (moveTo(*item, to)) {
      FKeys.erase(*item);
      item->FPoint = to;
      if (!isNewIn(FKeys, *item)) {  // it met a record of the same two shapes there
        delete item;
        continue;
      }
    }
    *kept++ = item;
  }
  FItems.erase(kept, FItems.end());
}

void removeIntersectionsOf(TIntersections &intersections, const TQN_Path *shape) {
  intersections.FreeWhere([shape](const TIntersection &r) { return r.FPath1 == shape || r.FPath2 == shape; });
}

void removeIntersectionsOf(TIntersections &intersections, const std::unordered_set<const TQN_Path *> &shapes) {
  if (shapes.empty()) return;
  intersections.FreeWhere(
      [&shapes](const TIntersection &r) { return shapes.count(r.FPath1) || shapes.count(r.FPath2); });
}

}  // namespace quillon
