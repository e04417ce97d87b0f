/*
 * Holds the shapes of a drawing in order, and keeps the intersection records, shape index, group
 * frames and change marks in step with them. Shapes come in through hold and leave through letGo
 * or its batch counterpart, so nothing keeps naming a shape that is gone. Changes to shapes
 * already present go through an Edit: shapes are named to it, and its commit lists them again,
 * computes their records and then settles the group frames. Between mark and onlyAppendedSince the
 * document also tracks whether anything but appending has happened.
 */
#include "model/document.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "model/intersection_upkeep.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_bounds.h"

namespace quillon {

TDocument::TDocument(const QString &layerCaption) : FPathList(std::make_unique<TShapeList>(layerCaption)) {}

TDocument::~TDocument() {
  // An Edit may outlive the document. Clearing its pointer turns its later commit, including the
  // one in its destructor, into a no-op.
  for (Edit *edit : FOpenEdits) edit->FDocument = nullptr;
  FStitchIntersections.FreeAll();
  FIntersections.FreeAll();
  // Only the shapes: a document that goes makes no new layer.
  FPathList->freeShapes();
}

// The shape receives raw pointers into this document, one of them to its selection counter. They
// must be set again when the shape changes documents and cleared when it leaves, which is why
// adopt calls hold and take calls release.
void TDocument::hold(TQN_Path *shape) {
  shape->FSelectionTally = &FSelectionChanges;
  shape->FHolder = this;
}
void TDocument::release(TQN_Path *shape) {
  shape->FSelectionTally = nullptr;
  shape->FHolder = nullptr;
}

bool TDocument::namedInOpenEdit(const TQN_Path *shape) const {
  for (const Edit *edit : FOpenEdits)
    if (edit->FInTouched.count(shape)) return true;
  return false;
}

// The report is one setting shared by all documents. It is called without a check, so it must be
// callable.
void setHeldShapeWriteReport(THeldShapeWriteReport report) { detail::heldShapeWriteReport = report; }

// Reads FHolder without a check, so the shape must be held by a document. A shape named in at
// least one open edit passes silently.
void TQN_Path::reportWriteOutsideEdit(const char *writer) const {
  if (!FHolder->namedInOpenEdit(this)) detail::heldShapeWriteReport(*this, writer);
}

// Starts a new baseline and returns its serial. Only the latest serial is remembered, so a new
// mark makes onlyAppendedSince answer false for earlier ones.
std::uint64_t TDocument::mark() {
  FAppended.clear();
  FAppendOnly = true;
  FShapesAtMark = FPathList->Count();
  FRecordsAtMark = FIntersections.Count();
  FSelectionAtMark = FSelectionChanges;
  // Serials are unique across documents, so a mark of one is never taken for another's.
  static std::atomic<std::uint64_t> serials{0};
  FMarkSerial = ++serials;
  return FMarkSerial;
}

// The selection counter is compared too, so a selection change alone already gives false. So does
// a shape or record count below the one at the mark.
bool TDocument::onlyAppendedSince(std::uint64_t serial) const {
  return serial == FMarkSerial && FAppendOnly && FSelectionChanges == FSelectionAtMark &&
         FPathList->Count() >= FShapesAtMark && FIntersections.Count() >= FRecordsAtMark;
}

int TDocument::positionOf(const TQN_Path *shape) const {
  if (!contains(shape)) return -1;
  const int hint = FShapeIndex.lastPosition(shape);
  // The position remembered by the index is only a hint, because inserting or deleting another
  // shape shifts the list. It is used if the list really has the shape there; otherwise the list
  // is searched.
  if (hint >= 0 && hint < FPathList->Count() && (*FPathList)[hint] == shape) return hint;
  return FPathList->IndexOf(shape);
}

// Common end of add and insert, called once the shape is in the list at `index`. Only a shape in
// last place counts as appended; an insertion further up ends the append-only state. The shape is
// placed in the index before its records are computed, since that computation works with the
// index.
void TDocument::came(TQN_Path *shape, int index, Records records) {
  hold(shape);
  if (index == FPathList->Count() - 1 && FAppendOnly)
    FAppended.insert(shape);
  else
    changedOtherwise();
  FShapeIndex.place(*FPathList, shape, index);
  markFrame(shape->FGroupID);
  if (records == Records::Compute) computeRecordsOf(shape);
}

TQN_Path *TDocument::add(std::unique_ptr<TQN_Path> shape, int layer, Records records) {
  if (!shape) throw std::invalid_argument("document: no shape to add");
  TQN_Path *s = shape.release();
  const int index = FPathList->add(s, layer);
  came(s, index, records);
  return s;
}

// All pointers are checked before the first shape is taken over, so a null leaves the document
// unchanged. No intersection records are computed here.
void TDocument::addAll(std::vector<std::unique_ptr<TQN_Path>> shapes) {
  for (const auto &s : shapes)
    if (!s) throw std::invalid_argument("document: no shape to add");
  FPathList->FItems.reserve(FPathList->FItems.size() + shapes.size());
  // Shapes appended after a mark with nothing else changed keep the next undo step a
  // plain append, as single adds do.
  const bool appendOnly = FAppendOnly;
  if (!appendOnly) changedOtherwise();
  for (auto &s : shapes) {
    hold(s.get());
    if (appendOnly) FAppended.insert(s.get());
    markFrame(s->FGroupID);
    FPathList->Append(s.release());
  }
  // One rebuild after the loop replaces a separate placing of each shape.
  FShapeIndex.rebuild(*FPathList);
}

TQN_Path *TDocument::insert(int index, std::unique_ptr<TQN_Path> shape, Records records) {
  if (!shape) throw std::invalid_argument("document: no shape to insert");
  FPathList->Insert(index, shape.get());  // throws on a bad index, the shape still ours
  TQN_Path *s = shape.release();
  came(s, index, records);
  return s;
}

// The new shape takes the list position of the old one, so the drawing order is kept. Both
// arguments are checked before anything changes. The old shape is deleted, and no records are
// computed for the new one here.
TQN_Path *TDocument::replace(TQN_Path *old, std::unique_ptr<TQN_Path> shape) {
  const int index = FPathList->IndexOf(old);
  if (index < 0) throw std::invalid_argument("document: the shape to replace is not in the document");
  if (!shape) throw std::invalid_argument("document: no shape to put in its place");
  letGo(*old);
  markFrame(shape->FGroupID);
  TQN_Path *s = shape.release();
  hold(s);
  FPathList->FItems[static_cast<std::size_t>(index)] = s;
  delete old;
  FShapeIndex.place(*FPathList, s, index);
  return s;
}

// Removes what the document and its open edits keep about a shape, while the shape is still alive
// and in the list. Listeners are told first, so they can still read it. The caller then takes it
// out of the list or overwrites its slot.
void TDocument::letGo(const TQN_Path &shape) {
  changedOtherwise();
  for (TDocumentListener *listener : FListeners) listener->shapeGoing(shape);
  removeIntersectionsOf(FIntersections, &shape);
  removeIntersectionsOf(FStitchIntersections, &shape);
  markFrame(shape.FGroupID);
  FShapeIndex.unlist(&shape);
  for (Edit *edit : FOpenEdits) {
    if (edit->FInShapes.erase(&shape)) std::erase(edit->FShapes, &shape);
    if (edit->FInTouched.erase(&shape)) {
      std::erase(edit->FTouched, &shape);
      // computeRecords can put a shape into FPending a second time; std::erase removes all its
      // occurrences.
      std::erase(edit->FPending, &shape);
    }
  }
}

// Hands ownership to the caller, or returns null if the shape is not in the list. The position is
// looked up first, so an unknown shape causes no notifications.
std::unique_ptr<TQN_Path> TDocument::take(TQN_Path *shape) {
  const int index = FPathList->IndexOf(shape);
  if (index < 0) return nullptr;
  letGo(*shape);
  FPathList->Delete(index);
  release(shape);
  return std::unique_ptr<TQN_Path>(shape);
}

void TDocument::remove(TQN_Path *shape) { take(shape).reset(); }

// Nulls, duplicates and shapes not in the list are ignored. For a list A, B, C, D and the request
// B, D, B the list becomes A, C and `removed` holds B, D. Working with sets costs one pass for the
// whole batch instead of a search for each shape.
void TDocument::remove(const std::vector<TQN_Path *> &shapes) {
  std::unordered_set<const TQN_Path *> going;
  going.reserve(shapes.size());
  for (const TQN_Path *s : shapes)
    if (s) going.insert(s);
  if (going.empty()) return;

  // One walk over the list keeps the others in order; the listeners hear of each shape
  // before any record or shape is freed.
  std::vector<TQN_Path *> removed;
  std::vector<TQN_Path *> &items = FPathList->FItems;
  auto kept = items.begin();
  for (TQN_Path *s : items) {
    if (going.count(s))
      removed.push_back(s);
    else
      *kept++ = s;
  }
  items.erase(kept, items.end());
  if (removed.empty()) return;
  changedOtherwise();

  for (const TQN_Path *s : removed) {
    for (TDocumentListener *listener : FListeners) listener->shapeGoing(*s);
    markFrame(s->FGroupID);
    FShapeIndex.unlist(s);
  }
  for (Edit *edit : FOpenEdits) {
    std::erase_if(edit->FShapes, [&](const TQN_Path *s) { return going.count(s) != 0; });
    std::erase_if(edit->FTouched, [&](const TQN_Path *s) { return going.count(s) != 0; });
    std::erase_if(edit->FPending, [&](const TQN_Path *s) { return going.count(s) != 0; });
    for (const TQN_Path *s : removed) {
      edit->FInShapes.erase(s);
      edit->FInTouched.erase(s);
    }
  }
  // Built from `removed` rather than `going`, so shapes that were asked for but not found in the
  // list are left out.
  const std::unordered_set<const TQN_Path *> freed(removed.begin(), removed.end());
  removeIntersectionsOf(FIntersections, freed);
  removeIntersectionsOf(FStitchIntersections, freed);
  // Deleting comes last, because the listeners, the frames, the index and the records above all
  // still use these pointers.
  for (TQN_Path *s : removed) delete s;
}

void TDocument::clear() {
  changedOtherwise();
  for (TDocumentListener *listener : FListeners) listener->allShapesGoing();
  FIntersections.FreeAll();
  FStitchIntersections.FreeAll();
  // A document read next may reuse group IDs of this one.
  FGroupFrames.clear();
  FStaleFrames.clear();
  FShapeIndex.clear();
  // Open edits stay open but forget their shapes, so a later commit does not touch freed ones.
  for (Edit *edit : FOpenEdits) {
    edit->FShapes.clear();
    edit->FInShapes.clear();
    edit->FTouched.clear();
    edit->FInTouched.clear();
    edit->FPending.clear();
  }
  FPathList->clearAll();
}

// Takes over the shapes and records of `other`, which is left with this document's emptied list.
// Passing the document itself does nothing; without that test clear would destroy the contents to
// be adopted.
void TDocument::adopt(TDocument &other) {
  if (&other == this) return;
  clear();
  std::swap(FPathList, other.FPathList);
  FIntersections.Swap(other.FIntersections);
  FStitchIntersections.Swap(other.FStitchIntersections);
  // The frames are measured afresh: the reader may have changed group IDs in place.
  for (TQN_Path *s : *FPathList) {
    // The shapes still point at `other` and its selection counter, so they are tied to this
    // document before `other` can go.
    hold(s);
    markFrame(s->FGroupID);
  }
  settleGroupFrames();
  other.FGroupFrames.clear();
  other.FStaleFrames.clear();
  for (TQN_Path *s : *other.FPathList) other.hold(s);
  FShapeIndex.rebuild(*FPathList);
  other.FShapeIndex.rebuild(*other.FPathList);
}

void TDocument::repairStitchLinks() {
  changedOtherwise();
  // The qualification selects the free function; the plain name would find this member again.
  quillon::repairStitchLinks(*FPathList);
}

void TDocument::addListener(TDocumentListener *listener) {
  // A null or an already registered listener is ignored, so nobody is notified twice.
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TDocument::removeListener(TDocumentListener *listener) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

void TDocument::computeRecordsOf(TQN_Path *shape) {
  calcIntersectionsOfShapeWithKeptIndex(*FPathList, FIntersections, shape, FShapeIndex);
}

// Answers from the kept frame if there is one, and otherwise measures the group's members without
// storing the result.
TRectF TDocument::groupFrame(int groupId) const {
  if (const auto it = FGroupFrames.find(groupId); it != FGroupFrames.end()) return it->second;
  std::vector<TQN_Path *> members;
  for (TQN_Path *s : *FPathList)
    if (s->FGroupID == groupId) members.push_back(s);
  return calcShapesBoundary(members);
}

// Both groups change their extent, so both are marked, the old one before its ID is overwritten.
void TDocument::setGroup(TQN_Path *shape, int groupId) {
  markFrame(shape->FGroupID);
  markFrame(groupId);
  shape->FGroupID = groupId;
}

void TDocument::settleGroupFrames() {
  if (FStaleFrames.empty()) return;
  // Members of the stale groups are collected in one walk over the list. A stale group without
  // members left gets no entry, so no frame is written for it.
  std::map<int, std::vector<TQN_Path *>> members;
  for (TQN_Path *s : *FPathList)
    if (FStaleFrames.count(s->FGroupID)) members[s->FGroupID].push_back(s);
  for (const auto &[id, shapes] : members) FGroupFrames[id] = calcShapesBoundary(shapes);
  FStaleFrames.clear();
}

// Unlike groupFrame this never measures: a group without a kept frame gives nullopt.
std::optional<TRectF> TDocument::groupBoundary(int groupId) const {
  const auto it = FGroupFrames.find(groupId);
  if (it == FGroupFrames.end()) return std::nullopt;
  return it->second;
}

void TDocument::recalcAllIntersections() {
  changedOtherwise();
  quillon::recalcAllIntersections(*FPathList, FIntersections);
}

void TDocument::computeRecordsOfAppendedShapes(int first) {
  calcIntersectionsOfAppendedShapes(*FPathList, FIntersections, first, FShapeIndex);
}

// The pointers are copied before the list is emptied. Clear, unlike FreeAll, leaves the records
// alive, and the caller owns them from here on.
std::vector<TIntersection *> TDocument::takeIntersections() {
  changedOtherwise();
  std::vector<TIntersection *> records = FIntersections.Items();
  FIntersections.Clear();
  return records;
}

// Replaces the stitch records by the crossings of a probe shape. The former records go in either
// case; while a change is under way the list just stays empty.
void TDocument::computeStitchIntersectionsOf(TQN_Path &probe, bool underWay) {
  FStitchIntersections.FreeAll();
  if (underWay) return;
  TIntersections found;
  calcIntersectionsOfShapeWithKeptIndex(*FPathList, found, &probe, FShapeIndex);
  // The probe goes: its records keep their points and the shapes it crossed. They are
  // changed before they join the list, whose tables are made from what they name.
  std::vector<TIntersection *> records = found.Items();
  found.Clear();
  for (TIntersection *record : records) {
    if (record->FPath1 == &probe) record->FPath1 = nullptr;
    if (record->FPath2 == &probe) record->FPath2 = nullptr;
  }
  FStitchIntersections.AddEachDistinct(records);
}

// ---- Edit ----

TDocument::Edit TDocument::beginEdit(bool underWay) { return Edit(*this, underWay); }

TDocument::Edit::Edit(TDocument &document, bool underWay) : FDocument(&document), FUnderWay(underWay) {
  // The document stores the address of the edit, so the move constructor has to exchange it.
  FDocument->FOpenEdits.push_back(this);
}

TDocument::Edit::Edit(Edit &&other) noexcept
    : FDocument(other.FDocument),
      FUnderWay(other.FUnderWay),
      FShapes(std::move(other.FShapes)),
      FInShapes(std::move(other.FInShapes)),
      FTouched(std::move(other.FTouched)),
      FInTouched(std::move(other.FInTouched)),
      FPending(std::move(other.FPending)) {
  // Without its document the moved-from edit commits nothing when it is destroyed.
  other.FDocument = nullptr;
  if (FDocument) std::replace(FDocument->FOpenEdits.begin(), FDocument->FOpenEdits.end(), &other, this);
}

TDocument::Edit::~Edit() { commit(); }

// Names a shape as affected by this edit. A shape appended since the last mark leaves the
// append-only state intact, while any other shape in the document ends it. Repeated calls mark the
// frame again but list the shape only once. Callers make sure that FDocument is set.
void TDocument::Edit::touch(TQN_Path *shape) {
  // A shape not yet in the document (one whose records come before it) changes nothing.
  if (!FDocument->FAppended.count(shape) && FDocument->contains(shape)) FDocument->changedOtherwise();
  // Its group's frame is read measured afresh until the edit ends and keeps it again.
  if (FDocument->contains(shape)) FDocument->markFrame(shape->FGroupID);
  if (!FInTouched.insert(shape).second) return;
  FTouched.push_back(shape);
  FPending.push_back(shape);
}

void TDocument::Edit::relist(const std::vector<TQN_Path *> &shapes) {
  for (TQN_Path *shape : shapes) {
    if (!FDocument->FShapeIndex.holds(shape)) continue;  // a shape not (yet) in the document
    FDocument->FShapeIndex.relist(shape);
    FDocument->markFrame(shape->FGroupID);
  }
}

// Drops the shape's records at the first call and queues it for new ones at commit. Further calls
// for the same shape return early.
void TDocument::Edit::changed(TQN_Path *shape) {
  if (!FDocument || !shape) return;
  touch(shape);
  if (!FInShapes.insert(shape).second) return;
  removeIntersectionsOf(FDocument->FIntersections, shape);
  FShapes.push_back(shape);
}

// Gathers the newly named shapes first, so the records are searched once for the whole batch.
void TDocument::Edit::changed(const std::vector<TQN_Path *> &shapes) {
  if (!FDocument) return;
  std::unordered_set<const TQN_Path *> going;
  for (TQN_Path *shape : shapes) {
    if (!shape) continue;
    touch(shape);
    if (!FInShapes.insert(shape).second) continue;
    going.insert(shape);
    FShapes.push_back(shape);
  }
  removeIntersectionsOf(FDocument->FIntersections, going);
}

// Queues the shape for computing at commit but, unlike changed, leaves its present records in
// place until then.
void TDocument::Edit::recompute(TQN_Path *shape) {
  if (!FDocument || !shape) return;
  touch(shape);
  if (FInShapes.insert(shape).second) FShapes.push_back(shape);
}

// For a change that leaves the records valid: the shape is listed again at commit, but its records
// are neither dropped nor computed.
void TDocument::Edit::moved(TQN_Path *shape) {
  if (FDocument && shape) touch(shape);
}

// Expects the shape to have its new ends already, with the former ones passed in. If the start
// went from (0, 0) to (1, 0), a record at (0, 0) follows to (1, 0), while one in the middle of the
// shape stays. Where both old ends coincide, the start is taken.
void TDocument::Edit::endsNudged(TQN_Path *shape, TPointF oldStart, TPointF oldEnd) {
  if (!FDocument || !shape) return;
  touch(shape);  // named already: this only keeps a forgotten naming from going unnoticed
  const TPointF newStart = shape->StartPt(), newEnd = shape->EndPt();
  FDocument->FIntersections.MoveRecordsOf(shape, [&](const TIntersection &r, TPointF &to) {
    if (isCoincident(r.FPoint, oldStart))
      to = newStart;
    else if (isCoincident(r.FPoint, oldEnd))
      to = newEnd;
    else
      return false;
    return !to.exactlyEquals(r.FPoint);
  });
}

void TDocument::Edit::dropRecords(TQN_Path *shape) {
  if (!FDocument || !shape) return;
  touch(shape);
  removeIntersectionsOf(FDocument->FIntersections, shape);
}

// Computes at once instead of waiting for commit. The shapes named since the last such call are
// listed again first, so that crossings are looked for at their present places.
void TDocument::Edit::computeRecords(TQN_Path *shape) {
  if (!FDocument || !shape) return;
  touch(shape);
  // The shape itself may have changed again since it was first named.
  FPending.push_back(shape);
  relist(FPending);
  FPending.clear();
  if (!FUnderWay) FDocument->computeRecordsOf(shape);
}

// The edit must still be open, as FDocument is used without a check. The document owns the shape;
// the returned pointer only refers to it.
TQN_Path *TDocument::Edit::add(std::unique_ptr<TQN_Path> shape, int layer) {
  TQN_Path *s = FDocument->add(std::move(shape), layer);
  recompute(s);
  return s;
}

TQN_Path *TDocument::Edit::insert(int index, std::unique_ptr<TQN_Path> shape) {
  TQN_Path *s = FDocument->insert(index, std::move(shape));
  recompute(s);
  return s;
}

void TDocument::Edit::commit() {
  if (!FDocument) return;
  // Every shape named is listed again before any records are computed: the records of
  // the first are computed with the others where they are now.
  relist(FTouched);
  // The pointer is cleared before the work starts, so a second commit or the destructor does
  // nothing; the local reference carries the rest.
  TDocument &document = *FDocument;
  FDocument = nullptr;
  std::erase(document.FOpenEdits, this);
  // An edit under way skips the records, yet its shapes are listed again and the group frames
  // settled.
  if (!FUnderWay)
    for (TQN_Path *shape : FShapes) document.computeRecordsOf(shape);
  document.settleGroupFrames();
  FShapes.clear();
  FInShapes.clear();
  FTouched.clear();
  FInTouched.clear();
  FPending.clear();
}

// Cleans the previous and next links between holes in three passes. If hole 3 names 9 as next and
// there is no hole 9, the link becomes -1. If hole 2 names 1 as previous and hole 1 has no next,
// hole 1 gets 2.
void repairStitchLinks(const TShapeList &shapes) {
  std::vector<TQN_Path *> holes;
  std::unordered_map<int, TQN_Path *> byId;
  for (TQN_Path *s : shapes) {
    if (!s->isKind(TShapeKind::Hole)) continue;
    holes.push_back(s);
    byId[s->ID()] = s;  // of two holes with one ID the later wins
  }
  for (TQN_Path *h : holes) {
    if (h->FPrevStitchID != -1 && !byId.count(h->FPrevStitchID)) h->FPrevStitchID = -1;
    if (h->FNextStitchID != -1 && !byId.count(h->FNextStitchID)) h->FNextStitchID = -1;
  }
  for (TQN_Path *h : holes) {
    if (h->FPrevStitchID == -1) continue;
    // The pass above has removed links to absent holes, so at() finds an entry. A next link
    // already set is kept, so if two holes name the same previous one, the first in the list gets
    // it.
    TQN_Path *prev = byId.at(h->FPrevStitchID);
    if (prev->FNextStitchID == -1) prev->FNextStitchID = h->ID();
  }
}

}  // namespace quillon
