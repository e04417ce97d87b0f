/*
 * Stores intersection records in two parallel vectors, the pointers and their growing numbers,
 * beside a key table that refuses duplicates and an index from a shape to its records. Both tables
 * can be out of date: makeKeys and makeShapeRecords rebuild them from the vectors and have to run
 * before a lookup relies on them. Add and AddEach test the key and then append, while
 * AddEachDistinct fills the vectors and only flags the tables. Removal by shape frees records
 * through the index and collects their numbers, and eraseNumbered then closes the gaps in both
 * vectors; until it has run, FItems still holds freed pointers.
 */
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

// Sorting the two shapes gives (A, B) and (B, A) one key. std::less is used because plain < on
// pointers to unrelated objects has no guaranteed order.
TKey keyOf(const TIntersection &r) {
  return {std::min(r.FPath1, r.FPath2, std::less<const TQN_Path *>()),
          std::max(r.FPath1, r.FPath2, std::less<const TQN_Path *>()), round2(r.FPoint.X), round2(r.FPoint.Y)};
}

// NaN never equals itself, so a key holding one could be inserted again and again but never found
// or erased.
bool hasKey(const TKey &k) { return !std::isnan(k.X) && !std::isnan(k.Y); }

// Shifts bring high bits down and multiplications carry low bits up, so aligned pointers, whose
// low bits are alike, still spread over the buckets. Each step is reversible, so two different
// inputs never give the same 64-bit result.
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
  // X fills the upper 32 bits and Y the lower, so (1, 2) and (2, 1) enter the mix as different
  // values.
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

// False has two meanings here, a duplicate or no key at all; isNewIn tells them apart.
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

void TIntersections::enterShapeRecords(const TNumbered &entry) {
  // Numbers grow along the list, so appending keeps each shape's records in list order.
  FShapeRecords[entry.Record->FPath1].push_back(entry);
  // A record naming one shape twice is entered once, or it would be freed twice when that shape's
  // records go.
  if (entry.Record->FPath2 != entry.Record->FPath1) FShapeRecords[entry.Record->FPath2].push_back(entry);
}

// Finds the entry by binary search on its number, which relies on each shape's list being in
// growing order.
void TIntersections::leaveShapeRecords(const TNumbered &entry) {
  for (const TQN_Path *shape : {entry.Record->FPath1, entry.Record->FPath2}) {
    const auto found = FShapeRecords.find(shape);
    if (found == FShapeRecords.end()) continue;  // the second side of a record naming one shape twice
    std::vector<TNumbered> &records = found->second;
    const auto at = std::lower_bound(records.begin(), records.end(), entry.Number,
                                     [](const TNumbered &e, std::uint64_t n) { return e.Number < n; });
    // For a record naming one shape twice, the second pass may find the list but no longer the
    // number.
    if (at != records.end() && at->Number == entry.Number) records.erase(at);
    if (records.empty()) FShapeRecords.erase(found);
  }
}

void TIntersections::makeShapeRecords() {
  if (!FShapeRecordsToMake) return;
  FShapeRecords.clear();
  for (std::size_t i = 0; i < FItems.size(); ++i) enterShapeRecords({FNumbers[i], FItems[i]});
  FShapeRecordsToMake = false;
}

// The caller has already put the key into FKeys through isNewIn, so only the vectors and the shape
// index are left to update.
void TIntersections::append(TIntersection *record) {
  const TNumbered entry{FNextNumber++, record};
  FItems.push_back(record);
  FNumbers.push_back(entry.Number);
  if (!FShapeRecordsToMake) enterShapeRecords(entry);
}

int TIntersections::Add(TIntersection *ict) {
  // A key table still waiting to be made would lack keys of listed records and let duplicates in.
  makeKeys();
  if (!isNewIn(FKeys, *ict)) return -1;
  append(ict);
  return static_cast<int>(FItems.size()) - 1;
}

void TIntersections::AddEach(const std::vector<TIntersection *> &records) {
  makeKeys();
  FItems.reserve(FItems.size() + records.size());
  FNumbers.reserve(FNumbers.size() + records.size());
  FKeys.reserve(records.size());
  for (TIntersection *record : records) {
    if (isNewIn(FKeys, *record))  // as Add
      append(record);
    else
      delete record;
  }
}

void TIntersections::AddEachDistinct(const std::vector<TIntersection *> &records) {
  if (records.empty()) return;
  FItems.insert(FItems.end(), records.begin(), records.end());
  FNumbers.reserve(FItems.size());
  // Numbers are handed out even though the index is not built, because makeShapeRecords and
  // eraseNumbered read them later.
  for (std::size_t k = 0; k < records.size(); ++k) FNumbers.push_back(FNextNumber++);
  FKeysToMake = true;
  FShapeRecordsToMake = true;
  FShapeRecords.clear();
}

void TIntersections::Delete(int index) {
  const auto at = static_cast<std::size_t>(index);
  // A negative index becomes a huge unsigned value, so it throws here too, before anything has
  // changed.
  const TIntersection *record = FItems.at(at);  // out of range throws, as reading does
  if (!FKeysToMake) FKeys.erase(*record);
  if (!FShapeRecordsToMake) leaveShapeRecords({FNumbers[at], FItems[at]});
  FItems.erase(FItems.begin() + index);
  FNumbers.erase(FNumbers.begin() + index);
}

void TIntersections::Clear() {
  FItems.clear();
  FNumbers.clear();
  FKeys.clear();
  // An empty key table already matches an empty list, so nothing needs making.
  FKeysToMake = false;
  FShapeRecords.clear();
  FShapeRecordsToMake = true;
}

void TIntersections::Swap(TIntersections &other) noexcept {
  FItems.swap(other.FItems);
  FNumbers.swap(other.FNumbers);
  // The counter has to travel with its numbers: a list left with a lower counter would append
  // numbers out of order and break the binary searches.
  std::swap(FNextNumber, other.FNextNumber);
  FKeys.swap(other.FKeys);
  std::swap(FKeysToMake, other.FKeysToMake);
  FShapeRecords.swap(other.FShapeRecords);
  std::swap(FShapeRecordsToMake, other.FShapeRecordsToMake);
}

void TIntersections::FreeAll() {
  for (TIntersection *item : FItems) delete item;
  Clear();
}

// Both sequences ascend, so one pass is enough. With FNumbers 3, 5, 8, 9 and gone 9, 5, the walk
// starts at index 1, skips 5, moves 8 there, skips 9 and leaves 3, 8. Each number in gone must be
// present in FNumbers, since the walk waits for it before looking at the next.
void TIntersections::eraseNumbered(std::vector<std::uint64_t> &gone) {
  if (gone.empty()) return;
  std::sort(gone.begin(), gone.end());
  std::size_t kept = static_cast<std::size_t>(std::lower_bound(FNumbers.begin(), FNumbers.end(), gone.front()) -
                                              FNumbers.begin());
  auto next = gone.begin();
  for (std::size_t i = kept; i < FItems.size(); ++i) {
    if (next != gone.end() && FNumbers[i] == *next) {
      ++next;
      continue;
    }
    FItems[kept] = FItems[i];
    FNumbers[kept] = FNumbers[i];
    ++kept;
  }
  FItems.resize(kept);
  FNumbers.resize(kept);
}

void TIntersections::freeShapeRecords(const TQN_Path *shape, std::vector<std::uint64_t> &gone) {
  const auto found = FShapeRecords.find(shape);
  if (found == FShapeRecords.end()) return;
  // The list is taken out of the map first, because leaveShapeRecords would otherwise erase from
  // the vector being walked.
  const std::vector<TNumbered> records = std::move(found->second);
  FShapeRecords.erase(found);
  for (const TNumbered &entry : records) {
    leaveShapeRecords(entry);  // the list of its other shape
    // The key is worked out from the record, so it has to go before the delete.
    if (!FKeysToMake) FKeys.erase(*entry.Record);
    gone.push_back(entry.Number);
    delete entry.Record;
  }
}

void TIntersections::FreeRecordsOf(const TQN_Path *shape) {
  makeShapeRecords();
  std::vector<std::uint64_t> gone;
  freeShapeRecords(shape, gone);
  eraseNumbered(gone);
}

void TIntersections::FreeRecordsOf(const std::unordered_set<const TQN_Path *> &shapes) {
  if (shapes.empty()) return;
  makeShapeRecords();
  // A record naming two of the shapes leaves the list of the second with the first.
  std::vector<std::uint64_t> gone;
  for (const TQN_Path *shape : shapes) freeShapeRecords(shape, gone);
  eraseNumbered(gone);
}

void TIntersections::MoveRecordsOf(const TQN_Path *shape,
                                   const std::function<bool(const TIntersection &, TPointF &)> &moveTo) {
  makeKeys();
  makeShapeRecords();
  const auto found = FShapeRecords.find(shape);
  if (found == FShapeRecords.end()) return;
  // A copy: a record that meets its twin leaves the lists while they are walked.
  const std::vector<TNumbered> records = found->second;
  std::vector<std::uint64_t> gone;
  for (const TNumbered &entry : records) {
    TIntersection *item = entry.Record;
    TPointF to = item->FPoint;
    if (!moveTo(*item, to)) continue;
    // The old key can only be found from the old point, so it is erased before FPoint changes;
    // left behind, it would refuse later records at a place now empty.
    FKeys.erase(*item);
    item->FPoint = to;
    if (!isNewIn(FKeys, *item)) {  // it met a record of the same two shapes there
      // The key stays in FKeys because it belongs to the record already at that point.
      leaveShapeRecords(entry);
      gone.push_back(entry.Number);
      delete item;
    }
  }
  eraseNumbered(gone);
}

void removeIntersectionsOf(TIntersections &intersections, const TQN_Path *shape) {
  intersections.FreeRecordsOf(shape);
}

void removeIntersectionsOf(TIntersections &intersections, const std::unordered_set<const TQN_Path *> &shapes) {
  intersections.FreeRecordsOf(shapes);
}

}  // namespace quillon
