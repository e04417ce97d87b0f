#pragma once
// Whole-document undo and redo. After every completed edit the command's end
// (shell/command_end.h) calls takeUndoSnapshot, which stores the document as it is:
// the shapes, layers and intersections; undo and redo rebuild the document from a stored
// state. Quick series of small changes are coalesced into one snapshot, and composite
// commands open an undo group.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TShapeList;
class TIntersections;
class TQN_Path;

// One stored intersection: its point, whether the shapes cross, and its two shapes by
// their position in the stored shape list (and by ID, as the record carried them).
struct TStoredIntersection {
  TPointF Point;
  bool IsCrossing = false;
  int Index1 = -1;
  int Index2 = -1;
  int PathID1 = -1;
  int PathID2 = -1;
};

// A sequence kept in blocks that copies of it share. Copying it copies the list of
// blocks; a block is copied only when a copy that shares it appends to it. Stored states
// share the blocks of what one state only appended to the state before.
template <class T>
class TSharedBlocks {
 public:
  static constexpr std::size_t kBlockSize = 512;

  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const T &operator[](std::size_t i) const { return (*FBlocks[i / kBlockSize])[i % kBlockSize]; }
  const T &back() const { return (*this)[FSize - 1]; }
  void reserve(std::size_t count) { FBlocks.reserve((count + kBlockSize - 1) / kBlockSize); }

  // Reading in order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T *;
    using reference = const T &;
    const_iterator() = default;
    const_iterator(const TSharedBlocks *owner, std::size_t index) : FOwner(owner), FIndex(index) {}
    const T &operator*() const { return (*FOwner)[FIndex]; }
    const T *operator->() const { return &(*FOwner)[FIndex]; }
    const_iterator &operator++() {
      ++FIndex;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++FIndex;
      return before;
    }
    bool operator==(const const_iterator &other) const { return FIndex == other.FIndex; }

   private:
    const TSharedBlocks *FOwner = nullptr;
    std::size_t FIndex = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FSize}; }
  // Puts `value` in place of the element at i; a block other copies share is copied first,
  // so they keep their element.
  void replace(std::size_t i, T value) {
    std::shared_ptr<std::vector<T>> &block = FBlocks[i / kBlockSize];
    if (block.use_count() > 1) block = std::make_shared<std::vector<T>>(*block);
    (*block)[i % kBlockSize] = std::move(value);
  }
  void push_back(T value) {
    if (FSize % kBlockSize == 0) {
      FBlocks.push_back(std::make_shared<std::vector<T>>());
      FBlocks.back()->reserve(kBlockSize);
    } else if (FBlocks.back().use_count() > 1) {
      auto own = std::make_shared<std::vector<T>>();
      own->reserve(kBlockSize);
      own->assign(FBlocks.back()->begin(), FBlocks.back()->end());
      FBlocks.back() = std::move(own);
    }
    FBlocks.back()->push_back(std::move(value));
    ++FSize;
  }

 private:
  std::vector<std::shared_ptr<std::vector<T>>> FBlocks;
  std::size_t FSize = 0;
};

// One stored document state: copies of the shapes in document order, the layers and the
// intersections. A shape that did not change between two states is one stored copy
// shared by both, so a snapshot of a large drawing allocates only for what changed.
struct TUndoState {
  TUndoState();
  ~TUndoState();
  TUndoState(TUndoState &&) noexcept;
  TUndoState &operator=(TUndoState &&) noexcept;

  TSharedBlocks<std::shared_ptr<const TQN_Path>> Shapes;
  int MaxShapeID = -1;  // the highest ID of the shapes; -1 when there are none
  std::unique_ptr<TShapeList> Layers;  // layer order, names and flags; holds no shapes
  TSharedBlocks<TStoredIntersection> Intersections;
  std::int64_t Bytes = 0;
  // The document's mark taken when the state was stored, and, for a state that only
  // appended shapes to the one before, the mark of that one and the position of its
  // first new shape (0 and 0 otherwise).
  std::uint64_t StoredAtMark = 0;
  std::uint64_t AppendedToMark = 0;
  int FirstNewShape = 0;
};

struct TUndoStore {
  std::vector<TUndoState> FUndoList;  // oldest first; the last is the current state
  std::vector<TUndoState> FRedoList;  // the last is the next to redo
  int FUndoGroupDepth = 0;
  bool FUndoGroupPending = false;
  int FRequireSnapshotRotate = 0;
  int FRequireSnapshotScale = 0;
  int FRequireSnapshotText = 0;
  // The document's mark (TDocument::mark) taken when the last state of FUndoList was
  // stored or restored; 0 when the document may differ from that state otherwise.
  std::uint64_t FMark = 0;
};

// The memory budget of the history, in bytes of the size estimate.
inline constexpr std::int64_t kUndoBudgetBytes = 268435456;

// Stores the document as it is as the newest state: the coalesced changes are taken in,
// the redo states go and the history is trimmed to its budget.
void takeUndoSnapshot(TEditor &editor);
// Writes the sewing links (previous and next hole) of the document's holes into their
// copies in the last stored state, without a state of its own: for a relinking that is no
// edit of the user's (shown stitch simulation), so that undoing the next edit gives the
// links back as relinked. A copy is matched by its position, else by ID; its other fields
// stay as stored.
void storeStitchLinksInLastState(TEditor &editor);
// The position of the first shape added since the last state, when the document confirms
// that it only got shapes and records at its end since that state was stored, no
// selection changed and no coalesced change waits; -1 otherwise.
int firstShapeAddedSinceLastState(const TEditor &editor);
// The snapshot after a command that only added shapes (a drawing tool, an add route):
// when firstShapeAddedSinceLastState finds the new shapes, the state is the last one with
// the new shapes and records appended; otherwise it is taken as takeUndoSnapshot takes it.
void takeUndoSnapshotAfterAdding(TEditor &editor);
// The editor core's part of a command's end, before its state is stored: the LINEs from
// position `firstShape` on get their ends rounded (roundLineEnds), the status reports end,
// and the document is marked changed at the time of the operation.
void settleDocumentBeforeSnapshot(TEditor &editor, int firstShape);

// The document's mark when the document is still the last stored state (nothing changed
// through it since the state was stored or restored); 0 otherwise.
std::uint64_t markOfCurrentState(const TEditor &editor);
// When the document is still the last stored state and that state only appended shapes to
// a state the document was at under the mark `before`: the position of its first new
// shape. -1 otherwise.
int firstShapeAppendedSince(const TEditor &editor, std::uint64_t before);
// One step back or forward: the document is rebuilt from the state; false when there is
// no state to go to (the commands, with their flush and drawing check, are actUndoExecute
// and actRedoExecute in shell/command_end.h).
bool undo(TEditor &editor);
bool redo(TEditor &editor);
// Undo or redo of the tracing tool: a step in the chosen image's own placement history.
void stepChosenTracingImage(TEditor &editor, bool back);

// Undo groups. endUndoGroup returns whether the outermost group closed with a snapshot
// due, which the caller then takes as a command's end.
void beginUndoGroup(TEditor &editor);
bool endUndoGroup(TEditor &editor);
// Opens an undo group for its lifetime; the group is closed also when the work throws, and
// the outermost group's end finishes the command when one was due inside it (through
// commandFinished, shell/command_end.h).
class TUndoGroup {
 public:
  explicit TUndoGroup(TEditor &editor) : FEditor(editor) { beginUndoGroup(FEditor); }
  ~TUndoGroup();
  TUndoGroup(const TUndoGroup &) = delete;
  TUndoGroup &operator=(const TUndoGroup &) = delete;

 private:
  TEditor &FEditor;
};
// While an undo group is open: notes that its end takes the snapshot, and returns true.
bool deferToUndoGroup(TEditor &editor);

// A placement typed into the tracing-image boxes becomes an entry of that image's own
// history.
void flushPendingBackdropChange(TEditor &editor);
bool hasPendingSnapshots(const TEditor &editor);
void clearRedoHistory(TEditor &editor);
void clearUndoHistory(TEditor &editor);
std::int64_t estimateSnapshotBytes(const TShapeList *shapes, const TIntersections *intersections);
void dropOldestUndo(TEditor &editor);
void trimUndoHistory(TEditor &editor);
double selectionFingerprint(const TEditor &editor);
QString pendingChangesText(const TEditor &editor);
bool canUndo(const TEditor &editor);
bool canRedo(const TEditor &editor);

// Rounds a LINE's ends to 0.0001 mm (halves away from zero), puts its centre on the
// rounded midpoint and rebuilds its outline, keeping its free-angle flag. Other kinds are
// left as they are. Whether the shape changed.
bool roundLineEnds(TQN_Path &shape);

}  // namespace quillon
