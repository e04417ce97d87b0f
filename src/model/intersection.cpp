#include "model/intersection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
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
bool isFree(const TKey &k) { return std::isnan(k.X); }
bool sameKey(const TKey &a, const TKey &b) { return a.Low == b.Low && a.High == b.High && a.X == b.X && a.Y == b.Y; }

std::uint64_t mixBits(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// Equal keys hash alike: -0 and +0 (equal as numbers) are hashed as +0.
std::uint64_t hashOf(const TKey &k) {
  const auto bits = [](float v) { return std::uint64_t(std::bit_cast<std::uint32_t>(v + 0.0f)); };
  std::uint64_t h = mixBits(reinterpret_cast<std::uintptr_t>(k.Low));
  h = mixBits(h ^ reinterpret_cast<std::uintptr_t>(k.High));
  return mixBits(h ^ (bits(k.X) << 32 | bits(k.Y)));
}

constexpr TKey kFreeSlot{nullptr, nullptr, std::numeric_limits<float>::quiet_NaN(), 0.0f};

}  // namespace

std::size_t TRecordKeyTable::home(const Key &key) const { return hashOf(key) & (FSlots.size() - 1); }

std::size_t TRecordKeyTable::find(const Key &key) const {
  const std::size_t mask = FSlots.size() - 1;
  std::size_t at = home(key);
  while (!isFree(FSlots[at]) && !sameKey(FSlots[at], key)) at = (at + 1) & mask;
  return at;
}

bool TRecordKeyTable::contains(const TIntersection &record) const {
  const Key key = keyOf(record);
  return hasKey(key) && FUsed > 0 && !isFree(FSlots[find(key)]);
}

bool TRecordKeyTable::insert(const TIntersection &record) { return insertKey(keyOf(record)); }

bool TRecordKeyTable::insertKey(const Key &key) {
  if (!hasKey(key)) return false;
  // Kept at most half full, so that a probe ends soon.
  if (2 * (FUsed + 1) > FSlots.size()) grow(std::max<std::size_t>(16, 2 * FSlots.size()));
  Key &slot = FSlots[find(key)];
  if (!isFree(slot)) return false;
  slot = key;
  ++FUsed;
  return true;
}

void TRecordKeyTable::erase(const TIntersection &record) {
  const Key key = keyOf(record);
  if (!hasKey(key) || FUsed == 0) return;
  const std::size_t mask = FSlots.size() - 1;
  std::size_t hole = find(key);
  if (isFree(FSlots[hole])) return;
  // Keys after the hole that could not stay at their home move back into it, so every
  // key stays reachable from its home without passing a free slot.
  for (std::size_t at = (hole + 1) & mask; !isFree(FSlots[at]); at = (at + 1) & mask) {
    const std::size_t want = home(FSlots[at]);
    const bool stays = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
    if (stays) continue;
    FSlots[hole] = FSlots[at];
    hole = at;
  }
  FSlots[hole] = kFreeSlot;
  --FUsed;
}

void TRecordKeyTable::clear() {
  FSlots.clear();
  FUsed = 0;
}

void TRecordKeyTable::swap(TRecordKeyTable &other) noexcept {
  FSlots.swap(other.FSlots);
  std::swap(FUsed, other.FUsed);
}

void TRecordKeyTable::reserve(std::size_t more) {
  std::size_t size = std::max<std::size_t>(16, FSlots.size());
  while (2 * (FUsed + more) > size) size *= 2;
  if (size > FSlots.size()) grow(size);
}

void TRecordKeyTable::prefetchKey(const Key &key) const {
  if (!FSlots.empty() && hasKey(key)) __builtin_prefetch(&FSlots[home(key)]);
}

void TRecordKeyTable::grow(std::size_t size) {
  std::vector<Key> old(size, kFreeSlot);
  old.swap(FSlots);
  // The keys go to slots all over the new table: each asks for the slot of the key a few
  // places on.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (i + kAhead < old.size() && !isFree(old[i + kAhead])) __builtin_prefetch(&FSlots[home(old[i + kAhead])]);
    if (!isFree(old[i])) FSlots[find(old[i])] = old[i];
  }
}

namespace {

// The record's key was added to the table, or it has none (then it is never refused).
bool isNewIn(TRecordKeyTable &keys, const TIntersection &record) {
  return keys.insert(record) || !hasKey(keyOf(record));
}

// Works out the key of each record in order and hands record and key to `take`. Records
// made one after the other may lie anywhere in the heap, and a large table lies far
// outside the caches: the record 2 × kAhead places on is asked for, and the one kAhead
// places on has its key worked out (kept until it is handed over) and its slot in `keys`
// asked for. `keys` must not grow meanwhile.
template <class Take>
void eachKeyAsked(const std::vector<TIntersection *> &records, const TRecordKeyTable &keys, Take &&take) {
  constexpr std::size_t kAhead = 16;
  std::array<TKey, kAhead> ahead;
  const std::size_t n = records.size();
  const auto askFor = [&](std::size_t k) {
    TKey &key = ahead[k % kAhead];
    key = keyOf(*records[k]);
    keys.prefetchKey(key);
  };
  for (std::size_t k = 0; k < std::min(n, kAhead); ++k) askFor(k);
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(records[i + 2 * kAhead]);
    const TKey key = ahead[i % kAhead];
    if (i + kAhead < n) askFor(i + kAhead);
    take(records[i], key);
  }
}

}  // namespace

void TIntersections::makeKeys() {
  if (!FKeysToMake) return;
  FKeys.clear();
  FKeys.reserve(FItems.size());
  // The records' keys differ (AddEachDistinct's promise); were two alike, both records
  // would stay, and the key be kept once.
  eachKeyAsked(FItems, FKeys, [this](const TIntersection *, const TKey &key) { FKeys.insertKey(key); });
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
  eachKeyAsked(records, FKeys, [this](TIntersection *record, const TKey &key) {
    if (FKeys.insertKey(key) || !hasKey(key))  // as Add
      FItems.push_back(record);
    else
      delete record;
  });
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

void removeIntersectionsOf(TIntersections &intersections, const TQN_Path *shape) {
  intersections.FreeWhere([shape](const TIntersection &r) { return r.FPath1 == shape || r.FPath2 == shape; });
}

void removeIntersectionsOf(TIntersections &intersections, const std::unordered_set<const TQN_Path *> &shapes) {
  if (shapes.empty()) return;
  intersections.FreeWhere(
      [&shapes](const TIntersection &r) { return shapes.count(r.FPath1) || shapes.count(r.FPath2); });
}

}  // namespace quillon
