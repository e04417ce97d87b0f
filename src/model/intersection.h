#pragma once
// Intersection records: two shapes meet at a point, crossing there or only touching.
// The document keeps one list of them; neither the records nor the list own the shapes,
// and the list does not own its records (whoever removes a record frees it).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TQN_Path;

class TIntersection {
 public:
  TIntersection(TPointF pt, TQN_Path *APath1, TQN_Path *APath2) : FPoint(pt), FPath1(APath1), FPath2(APath2) {}

  // A new record with the same point, shapes and crossing flag; its IDs are -1.
  TIntersection *createCopy() const;

  TPointF FPoint;
  TQN_Path *FPath1;
  TQN_Path *FPath2;
  bool FIsCrossing = false;
  int FPathID2 = -1;
  int FPathID1 = -1;
};

// The keys of a list's records for its duplicate test: the two shapes in either order
// and the point after round2. Records with a coordinate that is not a number have no key.
class TRecordKeyTable {
 public:
  // False when the record has no key or its key is not in the table.
  bool contains(const TIntersection &record) const;
  // Adds the record's key; false when it was there already (or the record has none).
  bool insert(const TIntersection &record);
  void erase(const TIntersection &record);
  void clear();
  // Makes room for `more` further keys at once.
  void reserve(std::size_t more);
  void swap(TRecordKeyTable &other) noexcept;

  struct Key {
    const TQN_Path *Low;
    const TQN_Path *High;
    float X, Y;
  };
  // As insert, for a record's key worked out already.
  bool insertKey(const Key &key);

 private:
  struct KeyHash {
    std::size_t operator()(const Key &key) const;
  };
  struct KeyEqual {
    bool operator()(const Key &a, const Key &b) const;
  };
  std::unordered_set<Key, KeyHash, KeyEqual> FKeys;
};

// The document's list of records, in the order they came. Beside the records it keeps the
// keys of its duplicate test and, for each shape, the records that name it (in list order),
// so that the records of one shape are found, moved and removed without a walk over the
// others'. A record's shapes and point must not change while it is in a list, other than
// through MoveRecordsOf.
class TIntersections {
 public:
  TIntersections() = default;
  TIntersections(const TIntersections &) = delete;
  TIntersections &operator=(const TIntersections &) = delete;

  // Appends the record and returns its index, or refuses it (-1) when a record for the
  // same two shapes (either order) lies at the same point after rounding to 0.01 mm.
  // A refused record stays the caller's.
  int Add(TIntersection *ict);
  // Adds the records in their order exactly as Add would one after the other; a record
  // Add would refuse is freed.
  void AddEach(const std::vector<TIntersection *> &records);
  // Appends records whose keys differ from each other's and from those of the list's
  // records, as those of a list made again from what it once held (undo and redo): none
  // is refused, and the tables of the list are made from them when they are next needed.
  void AddEachDistinct(const std::vector<TIntersection *> &records);

  int Count() const { return static_cast<int>(FItems.size()); }
  TIntersection *operator[](int i) const { return FItems.at(static_cast<std::size_t>(i)); }
  const std::vector<TIntersection *> &Items() const { return FItems; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  // Gives a new point to each record naming the shape for which `moveTo` sets one (and
  // returns true), in list order. A record that its new point makes the same as one the
  // list holds (the same two shapes at the same point after rounding to 0.01 mm) is
  // removed and freed. The other records are not looked at.
  void MoveRecordsOf(const TQN_Path *shape, const std::function<bool(const TIntersection &, TPointF &)> &moveTo);
  void Delete(int index);  // removes without freeing
  void Clear();  // removes all without freeing
  void Swap(TIntersections &other) noexcept;
  // Frees every record and empties the list.
  void FreeAll();
  // Removes and frees every record that names the shape, or one of the shapes; the others
  // keep their order, and only the records of those shapes are looked at.
  void FreeRecordsOf(const TQN_Path *shape);
  void FreeRecordsOf(const std::unordered_set<const TQN_Path *> &shapes);

 private:
  // A record with the number that gives its place: numbers grow along the list.
  struct TNumbered {
    std::uint64_t Number;
    TIntersection *Record;
  };
  using TShapeRecords = std::unordered_map<const TQN_Path *, std::vector<TNumbered>>;

  // Makes the key table of FItems' records if it is to be made.
  void makeKeys();
  // Makes the table of each shape's records if it is to be made.
  void makeShapeRecords();
  // Appends a record the duplicate test let through.
  void append(TIntersection *record);
  // Enters the record into, or takes it out of, the lists of its shapes.
  void enterShapeRecords(const TNumbered &entry);
  void leaveShapeRecords(const TNumbered &entry);
  // Takes the records of the shape out of the tables and frees them; their numbers are
  // added to `gone`.
  void freeShapeRecords(const TQN_Path *shape, std::vector<std::uint64_t> &gone);
  // Removes the items with these numbers (in any order) from FItems, the others keeping
  // their order: a walk from the first of them on.
  void eraseNumbered(std::vector<std::uint64_t> &gone);

  std::vector<TIntersection *> FItems;
  std::vector<std::uint64_t> FNumbers;  // FItems' numbers, growing
  std::uint64_t FNextNumber = 0;
  TRecordKeyTable FKeys;  // the keys of FItems' records, unless FKeysToMake
  // Set by AddEachDistinct: FKeys is made again from FItems before it is next used, and
  // taking records out meanwhile leaves it alone.
  bool FKeysToMake = false;
  // Each shape's records, in list order, unless FShapeRecordsToMake. A list emptied or
  // made again whole (opening a file, recomputing everything, undo) makes it again only
  // when a shape's records are first looked for; until then adding leaves it alone.
  TShapeRecords FShapeRecords;
  bool FShapeRecordsToMake = true;
};

// Removes (and frees) every record of the list that refers to the shape; the others keep
// their order.
void removeIntersectionsOf(TIntersections &intersections, const TQN_Path *shape);
// The same for every record that refers to one of the shapes.
void removeIntersectionsOf(TIntersections &intersections, const std::unordered_set<const TQN_Path *> &shapes);

}  // namespace quillon
