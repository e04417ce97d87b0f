#include "shell/undo.h"

#include <QStringList>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/date_time.h"
#include "platform/number_text.h"
#include "platform/wait_cursor.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/layer_list.h"
#include "shell/editor_ui.h"
#include "shell/groups.h"
#include "shell/options.h"
#include "shell/selection.h"

namespace quillon {

TUndoState::TUndoState() = default;
TUndoState::~TUndoState() = default;
TUndoState::TUndoState(TUndoState &&) noexcept = default;
TUndoState &TUndoState::operator=(TUndoState &&) noexcept = default;

namespace {

// Whether roundLineEnds would leave the shape as it is.
bool lineEndsRounded(const TQN_Path &shape) {
  if (!shape.isKind(TShapeKind::Line)) return true;
  const TPointF st = roundPoint4(shape.StartPt());
  const TPointF ep = roundPoint4(shape.EndPt());
  const TPointF mid = TRectF(st, ep).centerPoint();
  const TPathData &d = shape.Data();
  return st.exactlyEquals(shape.StartPt()) && ep.exactlyEquals(shape.EndPt()) && mid.exactlyEquals(shape.Center()) &&
         d.Count() == 2 && d[0].Kind == TPathPointKind::MoveTo && d[0].Point.exactlyEquals(st) &&
         d[1].Kind == TPathPointKind::LineTo && d[1].Point.exactlyEquals(ep);
}

}  // namespace

bool roundLineEnds(TQN_Path &shape) {
  // A line already in that form is left alone, so its cached boundary stays valid.
  if (lineEndsRounded(shape)) return false;
  const bool freeAngle = shape.FIsFreeAngle;
  const TPointF st = roundPoint4(shape.StartPt());
  const TPointF ep = roundPoint4(shape.EndPt());
  const TPointF mid = TRectF(st, ep).centerPoint();
  shape.drawLinePath(st, ep);
  shape.setCenter(mid);
  shape.FIsFreeAngle = freeAngle;
  return true;
}

std::int64_t estimateSnapshotBytes(const TShapeList *shapes, const TIntersections *intersections) {
  std::int64_t bytes = 0;
  if (shapes)
    for (const TQN_Path *s : *shapes) bytes += 536 + 16 * static_cast<std::int64_t>(s->Data().Count());
  if (intersections) bytes += 72 * static_cast<std::int64_t>(intersections->Count());
  return bytes;
}

namespace {

std::int64_t storedIntersectionBytes(const TUndoState &state) {
  return 72 * static_cast<std::int64_t>(state.Intersections.size());
}

// The positions in the document of the shapes the records name, by address, with their
// IDs. With fewer records than shapes it holds just the shapes the records name, so that
// a snapshot of a large drawing with few records does not fill a table of every shape;
// with more it is made from the shapes, without a pass over the records.
class TShapePositions {
 public:
  TShapePositions(const TShapeList &shapes, const TIntersections &records) {
    const bool fromShapes = records.Count() >= shapes.Count();
    if (fromShapes) {
      FPlaces.reserve(static_cast<std::size_t>(shapes.Count()));
      for (const TQN_Path *shape : shapes) add(shape);
    } else {
      FPlaces.reserve(2 * static_cast<std::size_t>(records.Count()));
      for (const TIntersection *ict : records) {
        add(ict->FPath1);
        add(ict->FPath2);
      }
    }
    if (FPlaces.empty()) return;
    for (int i = 0; i < shapes.Count(); ++i) {
      const auto it = FPlaces.find(shapes[i]);
      if (it != FPlaces.end() && it->second.Position < 0) it->second.Position = i;  // the first position counts
    }
  }

  // The shape's position (-1 when it is not in the document) and ID (-1 for no shape).
  struct Place {
    int Position, ID;
  };
  Place of(const TQN_Path *shape) const {
    if (shape == nullptr) return {-1, -1};
    const auto it = FPlaces.find(shape);
    return it != FPlaces.end() ? it->second : Place{-1, shape->ID()};
  }

 private:
  void add(const TQN_Path *shape) {
    if (shape != nullptr) FPlaces.try_emplace(shape, Place{-1, shape->ID()});
  }
  std::unordered_map<const TQN_Path *, Place> FPlaces;
};

// The copies of a stored state by shape ID (the first copy of an ID counts), as positions
// in the state; made only when a shape is not found where it was.
class TCopiesById {
 public:
  explicit TCopiesById(const TSharedBlocks<std::shared_ptr<const TQN_Path>> &copies) {
    FPositions.reserve(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) FPositions.try_emplace(copies[i]->ID(), static_cast<int>(i));
  }
  // The position of the first copy with the ID, or -1.
  int of(int id) const {
    const auto it = FPositions.find(id);
    return it != FPositions.end() ? it->second : -1;
  }

 private:
  std::unordered_map<int, int> FPositions;
};

// Copies the document (shapes with their layers, and the intersections by shape
// position) into a new stored state. Shapes equal to their copy in the previous state
// share that copy.
TUndoState storeDocument(const TEditor &editor) {
  const TShapeList &doc = editor.doc().PathList();
  TUndoState state;
  state.Layers = std::make_unique<TShapeList>(doc.LayerCaption);
  state.Layers->copyLayersFrom(doc);

  const TUndoState *previous = editor.FUndoStore.FUndoList.empty() ? nullptr : &editor.FUndoStore.FUndoList.back();
  const int previousCount = previous ? static_cast<int>(previous->Shapes.size()) : 0;
  const auto previousAt = [&](int position) { return previous->Shapes[static_cast<std::size_t>(position)]; };
  // Shapes added or taken out before a shape move its previous copy by as many places:
  // the last such move is tried first.
  int shift = 0;
  std::optional<TCopiesById> byId;
  const auto reuse = [&](const TQN_Path &live, int index) -> std::shared_ptr<const TQN_Path> {
    const int guess = index + shift;
    if (guess >= 0 && guess < previousCount) {
      const TQN_Path &copy = *previous->Shapes[static_cast<std::size_t>(guess)];
      if (copy.sameContent(live)) return previousAt(guess);
      // Its own previous copy, changed: no other copy is looked for.
      if (copy.ID() == live.ID()) return nullptr;
    }
    // A shape with an ID above every ID of the previous state is new.
    if (previousCount == 0 || live.ID() > previous->MaxShapeID) return nullptr;
    if (!byId) byId.emplace(previous->Shapes);
    const int found = byId->of(live.ID());
    if (found < 0 || !previous->Shapes[static_cast<std::size_t>(found)]->sameContent(live)) return nullptr;
    shift = found - index;
    return previousAt(found);
  };

  const int count = doc.Count();
  state.Shapes.reserve(static_cast<std::size_t>(count));
  std::int64_t shapeBytes = 0;
  for (int i = 0; i < count; ++i) {
    const TQN_Path *live = doc[i];
    std::shared_ptr<const TQN_Path> stored = reuse(*live, i);
    if (!stored) stored.reset(live->createCopy());
    state.MaxShapeID = std::max(state.MaxShapeID, live->ID());
    shapeBytes += 536 + 16 * static_cast<std::int64_t>(live->Data().Count());
    state.Shapes.push_back(std::move(stored));
  }
  const TIntersections &records = editor.doc().intersections();
  const TShapePositions position(doc, records);

  state.Intersections.reserve(static_cast<std::size_t>(records.Count()));
  for (const TIntersection *ict : records) {
    TStoredIntersection stored;
    stored.Point = ict->FPoint;
    stored.IsCrossing = ict->FIsCrossing;
    const TShapePositions::Place place1 = position.of(ict->FPath1), place2 = position.of(ict->FPath2);
    stored.Index1 = place1.Position;
    stored.Index2 = place2.Position;
    stored.PathID1 = place1.ID;
    stored.PathID2 = place2.ID;
    state.Intersections.push_back(stored);
  }
  state.Bytes = shapeBytes + storedIntersectionBytes(state);
  return state;
}

// The state after shapes and records were only appended to the document since `previous`
// was stored (the document's mark says so): `previous` shares its blocks, and only the new
// shapes are copied and the new records stored.
TUndoState storeAppended(const TEditor &editor, const TUndoState &previous) {
  const TDocument &document = editor.doc();
  const TShapeList &doc = document.PathList();
  TUndoState state;
  state.Layers = std::make_unique<TShapeList>(doc.LayerCaption);
  state.Layers->copyLayersFrom(doc);
  state.Shapes = previous.Shapes;
  state.MaxShapeID = previous.MaxShapeID;
  std::int64_t bytes = previous.Bytes;
  for (int i = document.shapesAtMark(); i < doc.Count(); ++i) {
    const TQN_Path *live = doc[i];
    state.Shapes.push_back(std::shared_ptr<const TQN_Path>(live->createCopy()));
    state.MaxShapeID = std::max(state.MaxShapeID, live->ID());
    bytes += 536 + 16 * static_cast<std::int64_t>(live->Data().Count());
  }
  const auto place = [&](const TQN_Path *shape) -> std::pair<int, int> {
    if (shape == nullptr) return {-1, -1};
    return {document.positionOf(shape), shape->ID()};
  };
  state.Intersections = previous.Intersections;
  const TIntersections &records = document.intersections();
  for (int k = document.recordsAtMark(); k < records.Count(); ++k) {
    const TIntersection *ict = records[k];
    TStoredIntersection stored;
    stored.Point = ict->FPoint;
    stored.IsCrossing = ict->FIsCrossing;
    std::tie(stored.Index1, stored.PathID1) = place(ict->FPath1);
    std::tie(stored.Index2, stored.PathID2) = place(ict->FPath2);
    state.Intersections.push_back(stored);
    bytes += 72;
  }
  state.Bytes = bytes;
  return state;
}

// Rebuilds the document from a stored state. The print pages and the memo are the
// document's own and are kept (the states do not hold them).
// Whether the document is the state again in full (no record was dropped).
bool restoreDocument(TEditor &editor, const TUndoState &state, bool keepSelection) {
  editor.statusInfo().endReports();
  editor.ui().endHeldStatusText();
  TShapeList &doc = editor.doc().PathList();
  const QString memo = doc.Memo;
  const double savedTime = doc.LastSavedTime;
  const std::vector<TPointF> offsets = doc.PrintOffset();
  const std::vector<bool> targets = doc.PrintTarget();
  const std::vector<int> scalePos = doc.PrintScalePos();

  // The records' objects are used again for the state's records (a large drawing has
  // hundreds of thousands, and freeing them all only to make as many again costs more
  // than the rest of the rebuild); their old shapes go with the document's below.
  const std::vector<TIntersection *> spare = editor.doc().takeIntersections();
  editor.doc().clear();
  doc.copyLayersFrom(*state.Layers);
  doc.Memo = memo;
  doc.PrintOffset() = offsets;
  doc.PrintTarget() = targets;
  doc.PrintScalePos() = scalePos;
  // Going to another state is a change like any edit: it is marked with its time, so the
  // auto-save writes it once the user is idle, and the last save's time stays to compare.
  doc.LastSavedTime = savedTime;
  editor.setDocumentChanged(true);
  doc.LastOperatedTime = doc.LastChangeTime;

  std::vector<std::unique_ptr<TQN_Path>> copies;
  copies.reserve(state.Shapes.size());
  for (std::size_t i = 0; i < state.Shapes.size(); ++i) {
    copies.emplace_back(state.Shapes[i]->createCopy());
    if (!keepSelection) copies.back()->SetSelected(false);
  }
  editor.doc().addAll(std::move(copies));

  // Records are linked again by the position of their shapes in the state, so copies
  // that share an ID (radial repeats) find the right shape; a record whose shape cannot
  // be found is dropped rather than left with an empty side.
  std::vector<TIntersection *> records;
  records.reserve(state.Intersections.size());
  std::size_t used = 0;
  for (std::size_t i = 0; i < state.Intersections.size(); ++i) {
    const TStoredIntersection &stored = state.Intersections[i];
    if (stored.Index1 < 0 || stored.Index2 < 0 || stored.Index1 >= doc.Count() || stored.Index2 >= doc.Count())
      continue;
    const TIntersection record(stored.Point, doc[stored.Index1], doc[stored.Index2]);
    TIntersection *ict = used < spare.size() ? spare[used++] : new TIntersection(record);
    *ict = record;
    ict->FIsCrossing = stored.IsCrossing;
    records.push_back(ict);
  }
  // Those not needed are freed.
  for (std::size_t k = used; k < spare.size(); ++k) delete spare[k];
  // The stored records were those of a list, whose keys differ: so do theirs now, each
  // shape of the state being a shape of its own. Their key table is made when next needed
  // (an undo followed by another undo, a redo or a deletion never needs it).
  editor.doc().restoreIntersections(records);
  doc.countNumOfAlwaysShowStitchSimulator();
  return records.size() == state.Intersections.size();
}

// What undo and redo end before the document is rebuilt (the document itself tells
// everyone who points at its shapes that they go).
void leaveTransientEditing(TEditor &editor) {
  if (editor.tool().FEditingText) finishTextEditing(editor);
  // Pasted shapes that follow the pointer belong to the state left: they follow no more.
  editor.pointer().endPaste();
  // Typing ends and the text box is emptied: a text taken out of the document while it was
  // typed goes too.
  resetTextEditor(editor, false);
}

}  // namespace

void settleDocumentBeforeSnapshot(TEditor &editor, int firstShape) {
  editor.statusInfo().endReports();
  editor.ui().endHeldStatusText();
  TDocument &document = editor.doc();
  TShapeList &doc = document.PathList();
  doc.LastOperatedTime = dateTimeNow();
  editor.setDocumentChanged(true);
  // A line whose ends are rounded keeps its records, those at its ends going with them (a
  // record made before the rounding would otherwise stay beside the end it stands for); it
  // is listed again in the index.
  TDocument::Edit rounding = document.beginEdit(true);
  for (int i = std::max(firstShape, 0); i < doc.Count(); ++i) {
    TQN_Path *line = doc[i];
    if (lineEndsRounded(*line)) continue;
    const TPointF oldStart = line->StartPt(), oldEnd = line->EndPt();
    rounding.moved(line);
    roundLineEnds(*line);
    rounding.endsNudged(line, oldStart, oldEnd);
  }
  rounding.commit();
}

void takeUndoSnapshot(TEditor &editor) {
  TUndoStore &store = editor.FUndoStore;
  store.FRequireSnapshotRotate = 0;
  store.FRequireSnapshotScale = 0;
  store.FRequireSnapshotText = 0;
  // The typing counted there is in the history now: Cancel no longer takes it back.
  editor.tool().FEditingText.endTyping();
  store.FUndoList.push_back(storeDocument(editor));
  store.FMark = editor.doc().mark();
  store.FUndoList.back().StoredAtMark = store.FMark;
  clearRedoHistory(editor);
  trimUndoHistory(editor);
}

void storeStitchLinksInLastState(TEditor &editor) {
  TUndoStore &store = editor.FUndoStore;
  if (store.FUndoList.empty()) return;
  TUndoState &state = store.FUndoList.back();
  const TShapeList &doc = editor.doc().PathList();
  std::optional<std::unordered_map<int, const TQN_Path *>> byId;  // the first hole of each ID
  const auto holeWithId = [&](int id) -> const TQN_Path * {
    if (!byId) {
      byId.emplace();
      for (const TQN_Path *s : doc)
        if (s->isKind(TShapeKind::Hole)) byId->try_emplace(s->ID(), s);
    }
    const auto it = byId->find(id);
    return it != byId->end() ? it->second : nullptr;
  };
  for (std::size_t i = 0; i < state.Shapes.size(); ++i) {
    const TQN_Path &copy = *state.Shapes[i];
    if (!copy.isKind(TShapeKind::Hole)) continue;
    const bool inPlace = i < static_cast<std::size_t>(doc.Count()) && doc[static_cast<int>(i)]->ID() == copy.ID() &&
                         doc[static_cast<int>(i)]->isKind(TShapeKind::Hole);
    const TQN_Path *live = inPlace ? doc[static_cast<int>(i)] : holeWithId(copy.ID());
    if (live == nullptr || (live->FPrevStitchID == copy.FPrevStitchID && live->FNextStitchID == copy.FNextStitchID))
      continue;
    std::shared_ptr<TQN_Path> relinked(copy.createCopy());
    relinked->FPrevStitchID = live->FPrevStitchID;
    relinked->FNextStitchID = live->FNextStitchID;
    state.Shapes.replace(i, std::move(relinked));
  }
}

int firstShapeAddedSinceLastState(const TEditor &editor) {
  const TUndoStore &store = editor.FUndoStore;
  const TDocument &document = editor.doc();
  const bool appended = !hasPendingSnapshots(editor) && !store.FUndoList.empty() && store.FMark != 0 &&
                        document.onlyAppendedSince(store.FMark) &&
                        store.FUndoList.back().Shapes.size() == static_cast<std::size_t>(document.shapesAtMark()) &&
                        store.FUndoList.back().Intersections.size() ==
                            static_cast<std::size_t>(document.recordsAtMark());
  return appended ? document.shapesAtMark() : -1;
}

void takeUndoSnapshotAfterAdding(TEditor &editor) {
  const int firstNew = firstShapeAddedSinceLastState(editor);
  if (firstNew < 0) {
    takeUndoSnapshot(editor);
    return;
  }
  TUndoStore &store = editor.FUndoStore;
  TUndoState state = storeAppended(editor, store.FUndoList.back());
  state.AppendedToMark = store.FMark;
  state.FirstNewShape = firstNew;
  store.FMark = editor.doc().mark();
  state.StoredAtMark = store.FMark;
  store.FUndoList.push_back(std::move(state));
  clearRedoHistory(editor);
  trimUndoHistory(editor);
}

std::uint64_t markOfCurrentState(const TEditor &editor) {
  const TUndoStore &store = editor.FUndoStore;
  if (store.FUndoList.empty() || store.FMark == 0 || !editor.doc().unchangedSince(store.FMark)) return 0;
  return store.FMark;
}

int firstShapeAppendedSince(const TEditor &editor, std::uint64_t before) {
  if (before == 0 || markOfCurrentState(editor) == 0) return -1;
  const TUndoState &state = editor.FUndoStore.FUndoList.back();
  // A state restored by undo or redo since it was stored holds other shape objects.
  if (state.StoredAtMark != editor.FUndoStore.FMark || state.AppendedToMark != before) return -1;
  return state.FirstNewShape;
}

bool undo(TEditor &editor) {
  TUndoStore &store = editor.FUndoStore;
  if (store.FUndoList.size() < 2) return false;
  leaveTransientEditing(editor);
  editor.tool().Clicked_Points.clear();

  // The rebuild of a large drawing takes a while; the cursor says so until it ends.
  const TWaitCursor wait;
  store.FRedoList.push_back(std::move(store.FUndoList.back()));
  store.FUndoList.pop_back();
  const bool whole = restoreDocument(editor, store.FUndoList.back(), false);
  store.FMark = whole ? editor.doc().mark() : 0;
  rebuildLayerList(editor);
  editor.pointer().FFirstSelection = nullptr;
  return true;
}

bool redo(TEditor &editor) {
  TUndoStore &store = editor.FUndoStore;
  if (store.FRedoList.empty()) return false;
  leaveTransientEditing(editor);

  const TWaitCursor wait;
  store.FUndoList.push_back(std::move(store.FRedoList.back()));
  store.FRedoList.pop_back();
  const bool whole = restoreDocument(editor, store.FUndoList.back(), true);
  store.FMark = whole ? editor.doc().mark() : 0;
  rebuildLayerList(editor);
  editor.pointer().FFirstSelection = nullptr;
  return true;
}

void stepChosenTracingImage(TEditor &editor, bool back) {
  TBackdrop *image = editor.tracingImages().chosen();
  if (image == nullptr) return;
  const TBackdropUndoValues step = back ? image->performUndo() : image->performRedo();
  if (!(step.Dpi > 0.0f)) return;
  // The tab shows the placement applied and reads its boxes back.
  editor.ui().showTracingImages();
  editor.ui().refreshCanvas();
  editor.setDocumentChanged(true);
}

void beginUndoGroup(TEditor &editor) { ++editor.FUndoStore.FUndoGroupDepth; }

bool endUndoGroup(TEditor &editor) {
  TUndoStore &store = editor.FUndoStore;
  if (store.FUndoGroupDepth > 0) --store.FUndoGroupDepth;
  if (store.FUndoGroupDepth != 0 || !store.FUndoGroupPending) return false;
  store.FUndoGroupPending = false;
  return true;
}

TUndoGroup::~TUndoGroup() {
  if (endUndoGroup(FEditor)) commandFinished(FEditor);
}

bool deferToUndoGroup(TEditor &editor) {
  TUndoStore &store = editor.FUndoStore;
  if (store.FUndoGroupDepth == 0) return false;
  store.FUndoGroupPending = true;
  return true;
}

bool hasPendingSnapshots(const TEditor &editor) {
  const TUndoStore &store = editor.FUndoStore;
  return store.FRequireSnapshotRotate != 0 || store.FRequireSnapshotScale != 0 || store.FRequireSnapshotText != 0;
}

void flushPendingBackdropChange(TEditor &editor) {
  TTracingImageList &images = editor.tracingImages();
  if (images.FRequireSnapshotBackdrop != nullptr) {
    images.FRequireSnapshotBackdrop->addCurrentStateToUndo();
    images.FRequireSnapshotBackdrop = nullptr;
    images.FRequireSnapshotBackdropKind = TTracingImageChange::None;
  }
}

void clearRedoHistory(TEditor &editor) { editor.FUndoStore.FRedoList.clear(); }
void clearUndoHistory(TEditor &editor) {
  editor.FUndoStore.FUndoList.clear();
  editor.FUndoStore.FMark = 0;
}

void dropOldestUndo(TEditor &editor) {
  auto &list = editor.FUndoStore.FUndoList;
  if (!list.empty()) list.erase(list.begin());
}

void trimUndoHistory(TEditor &editor) {
  if (!editor.options().TrimUndoHistory) return;
  const std::size_t keep = static_cast<std::size_t>(std::max(editor.options().GuaranteedUndoSteps + 1, 2));
  auto &undoList = editor.FUndoStore.FUndoList;
  std::int64_t total = 0;
  for (const TUndoState &s : undoList) total += s.Bytes;
  for (const TUndoState &s : editor.FUndoStore.FRedoList) total += s.Bytes;
  std::size_t drop = 0;
  while (total > kUndoBudgetBytes && undoList.size() - drop > keep) {
    total -= undoList[drop].Bytes;
    ++drop;
  }
  if (drop > 0) undoList.erase(undoList.begin(), undoList.begin() + static_cast<std::ptrdiff_t>(drop));
}

double selectionFingerprint(const TEditor &editor) {
  double sum = 0.0;
  for (const TQN_Path *s : editor.doc().PathList()) {
    if (!s->FSelected) continue;
    sum += double(s->StartPt().X) + s->StartPt().Y + s->EndPt().X + s->EndPt().Y + s->Center().X + s->Center().Y;
  }
  return sum;
}

QString pendingChangesText(const TEditor &editor) {
  const TUndoStore &store = editor.FUndoStore;
  QStringList parts;
  if (store.FRequireSnapshotRotate != 0) parts << QStringLiteral("Rotate: %1").arg(store.FRequireSnapshotRotate);
  if (store.FRequireSnapshotScale != 0) parts << QStringLiteral("Scale: %1").arg(store.FRequireSnapshotScale);
  if (store.FRequireSnapshotText != 0) parts << QStringLiteral("Text: %1").arg(store.FRequireSnapshotText);
  if (editor.tracingImages().FRequireSnapshotBackdrop != nullptr) parts << QStringLiteral("Trace");
  return parts.join(QStringLiteral("; "));
}

bool canUndo(const TEditor &editor) {
  return editor.FUndoStore.FUndoList.size() >= 2 || hasPendingSnapshots(editor);
}

bool canRedo(const TEditor &editor) { return !editor.FUndoStore.FRedoList.empty(); }

}  // namespace quillon
