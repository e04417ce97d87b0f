#pragma once
// TDocument: the open drawing. It owns its shapes (kept in stacking order in the shape list
// PathList, with the layers and print pages), the intersection records and the stitching
// tool's clicked crossings, the spatial index of the shapes and the cached group frames.
//
// Every change of which shapes the drawing holds goes through the one mutation API below:
// add, insert, replace, remove (or take) and clear. Removing a shape through it removes
// the records and clicked crossings that refer to it, drops it from the spatial index and
// the frame of its group and tells every listener that the shape is going, before it is
// freed; so nothing outside the document needs to keep a list of pointers to forget. The
// sewing links of the holes that remain are repaired only when the caller asks.
//
// The geometry of a shape the document holds changes only inside modify (one shape) or an
// Edit (many shapes, or a drag that lasts several pointer events): when it ends, the
// document has listed the changed shapes again in its spatial index, measured their groups'
// frames again and computed their records. The records, the index and the frames are read
// through const accessors; nothing else writes them, and reading them writes nothing.
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/intersection.h"
#include "model/shape_list.h"
#include "model/spatial_index.h"
#include "platform/geometry.h"

namespace quillon {

class TQN_Path;

// Told by the document before shapes leave it. A listener lets go of every reference it
// holds to the shapes named; after the call returns they may be freed.
class TDocumentListener {
 public:
  virtual ~TDocumentListener() = default;
  // One shape is about to leave the document.
  virtual void shapeGoing(const TQN_Path &shape) = 0;
  // Every shape is about to leave the document (clearing it, replacing it as a whole).
  virtual void allShapesGoing() = 0;
};

class TDocument {
 public:
  // `layerCaption`: see TShapeList::LayerCaption.
  explicit TDocument(const QString &layerCaption);
  // Frees every shape and record.
  ~TDocument();
  TDocument(const TDocument &) = delete;
  TDocument &operator=(const TDocument &) = delete;

  // The shapes in stacking order, with the layers, print pages and document values. Which
  // shapes it holds is changed only through the methods below.
  TShapeList &PathList() { return *FPathList; }
  const TShapeList &PathList() const { return *FPathList; }

  // Whether an edit still open names the shape.
  bool namedInOpenEdit(const TQN_Path *shape) const;

  // Whether the shape is one of the document's.
  bool contains(const TQN_Path *shape) const { return shape && FShapeIndex.holds(shape); }

  // Whether add and insert compute the records of the new shape with every other shape.
  // Records::Leave is for shapes whose records come otherwise (a document rebuilt from a
  // stored state, or read from a file, gets them all at once).
  enum class Records { Leave, Compute };

  // Appends the shape on the layer (its FLayerID is set) and returns it.
  TQN_Path *add(std::unique_ptr<TQN_Path> shape, int layer, Records records = Records::Leave);
  // Appends the shapes, their layers as they are, without records, and lists them all in
  // the spatial index at once: how a document rebuilt from a stored state gets its shapes.
  void addAll(std::vector<std::unique_ptr<TQN_Path>> shapes);
  // Inserts the shape at a position of the stacking order, its layer as it is.
  TQN_Path *insert(int index, std::unique_ptr<TQN_Path> shape, Records records = Records::Leave);
  // Puts `shape` in the place of `old`, which goes as with remove. Returns the new shape,
  // without records.
  TQN_Path *replace(TQN_Path *old, std::unique_ptr<TQN_Path> shape);
  // Takes the shapes out of the document and frees them. Shapes not in the document are
  // passed over; the listed shapes may repeat. The others keep their order.
  void remove(TQN_Path *shape);
  void remove(const std::vector<TQN_Path *> &shapes);
  // Takes the shape out of the document as remove does, but hands it to the caller instead
  // of freeing it. Empty when the shape is not in the document.
  std::unique_ptr<TQN_Path> take(TQN_Path *shape);
  // Frees every shape, record and clicked crossing and resets the layers and print pages;
  // the ID counter is kept, so later shapes get higher IDs than any before.
  void clear();
  // Takes over the shapes, records, layers and pages of `other` (a document read from a
  // file) in place of its own, which go as with clear. `other` is left empty.
  void adopt(TDocument &other);

  // Moves a shape within the stacking order (stitching holes, layers and records untouched).
  void moveShape(int from, int to) {
    changedOtherwise();
    FPathList->Move(from, to);
  }

  // Repairs the sewing links of the stitching holes after holes were removed (see
  // repairStitchLinks below).
  void repairStitchLinks();
  // Fields of its shapes were changed in place outside an edit (the sewing links of
  // holes): from now on the document no longer counts as only appended to since its mark.
  void changedInPlace() { changedOtherwise(); }

  // ---- Geometry edits ----

  // One edit of the geometry of several shapes. Each shape is named with changed before
  // it is changed; its records go at once. When the edit ends (commit, or the end of its
  // scope) every shape named still in the document is listed again in the spatial index
  // and its group's frame is measured again; then, unless the edit is under way (a drag or a
  // handle edit whose end computes them once), the records of the changed shapes are
  // computed one shape after the other in the order they were named, each with every
  // other shape. A command whose records depend on the order of its steps (some records
  // computed before other shapes' records go) names the shapes it reshapes with moved and
  // drops and computes records where it needs to with dropRecords and computeRecords.
  class Edit {
   public:
    Edit(Edit &&other) noexcept;
    Edit &operator=(Edit &&) = delete;
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;
    ~Edit();

    // The shape's geometry changes (shapes named twice count once, at their first naming).
    void changed(TQN_Path *shape);
    // The same for several shapes, their records removed in one pass.
    void changed(const std::vector<TQN_Path *> &shapes);
    // The shape keeps its records as they are but gets those of its new geometry at the
    // end, in turn with the changed shapes (a shape added or reshaped whose old records
    // the command keeps).
    void recompute(TQN_Path *shape);
    // The shape's geometry changes; its records are left to the command.
    void moved(TQN_Path *shape);
    // The shape, named with moved before it changed, had its ends nudged from oldStart and
    // oldEnd (by a rounding far below the closeness tolerances) and is otherwise as it was:
    // its records at an old end (within 0.008 mm) go onto the new end, so that the records
    // and the ends agree; its other records stay.
    void endsNudged(TQN_Path *shape, TPointF oldStart, TPointF oldEnd);
    // The shape's records go now (the shape counts as moved).
    void dropRecords(TQN_Path *shape);
    // Unless the edit is under way, the shape's records with every other shape are
    // computed now, after the shapes named so far are listed again (the shape counts as
    // moved).
    void computeRecords(TQN_Path *shape);
    // Adds a shape as TDocument::add and insert do; its records are computed at the end,
    // in turn with the changed shapes.
    TQN_Path *add(std::unique_ptr<TQN_Path> shape, int layer);
    TQN_Path *insert(int index, std::unique_ptr<TQN_Path> shape);
    // Ends the edit now; later calls add nothing.
    void commit();
    // Whether the edit is still open.
    bool open() const { return FDocument != nullptr; }

   private:
    friend class TDocument;
    Edit(TDocument &document, bool underWay);

    // Marks the shape for listing again.
    void touch(TQN_Path *shape);
    // Lists the shapes again and marks their groups' frames for measuring.
    void relist(const std::vector<TQN_Path *> &shapes);

    TDocument *FDocument;
    bool FUnderWay;
    std::vector<TQN_Path *> FShapes;  // whose records come at the end, in that order
    std::unordered_set<const TQN_Path *> FInShapes;
    std::vector<TQN_Path *> FTouched;  // every shape named
    std::unordered_set<const TQN_Path *> FInTouched;
    std::vector<TQN_Path *> FPending;  // named since the shapes were last listed again
  };

  // Opens an edit; with `underWay` its end computes no records (the shapes' index entries
  // and frames are still done).
  Edit beginEdit(bool underWay = false);

  // Changes one shape's geometry with `edit(shape)` inside an edit of its own.
  template <class Fn>
  void modify(TQN_Path *shape, Fn &&edit, bool underWay = false) {
    Edit scope = beginEdit(underWay);
    scope.changed(shape);
    edit(*shape);
  }

  // modify for a shape the document holds; a shape it does not hold is changed directly.
  template <class Fn>
  void modifyIfHeld(TQN_Path *shape, Fn &&edit, bool underWay = false) {
    if (contains(shape))
      modify(shape, std::forward<Fn>(edit), underWay);
    else
      edit(*shape);
  }

  // ---- Records, index and frames ----

  // The records of the crossings and touchings of the shapes; the document frees them.
  const TIntersections &intersections() const { return FIntersections; }
  // The crossings the stitching tool has clicked, until the tool ends.
  const TIntersections &stitchIntersections() const { return FStitchIntersections; }
  // The boundaries of the shapes, kept in step with every add, removal and edit.
  const TShapeSpatialIndex &shapeIndex() const { return FShapeIndex; }
  // The frame of a group: the boundary of its members. A member that changes, comes, goes
  // or changes its group marks the frame for measuring; the end of an edit and
  // settleGroupFrames measure the marked frames again. A marked frame read before that is
  // measured for the reader and not kept.
  TRectF groupFrame(int groupId) const;
  // The kept frame of a group, if there is one (none for a group without members, or one
  // marked for measuring).
  std::optional<TRectF> groupBoundary(int groupId) const;
  // Puts the shape into the group (0: none); the frames of the groups it leaves and joins
  // are marked for measuring.
  void setGroup(TQN_Path *shape, int groupId);
  // Measures the marked frames again, in one walk over the shapes (the end of every
  // command and of every edit).
  void settleGroupFrames();

  // Records made elsewhere, offered as TIntersections::Add and AddEach do: a record the
  // list refuses stays the caller's (Add) or is freed (AddEach).
  int addIntersection(TIntersection *record) { return FIntersections.Add(record); }
  void addIntersections(const std::vector<TIntersection *> &records) { FIntersections.AddEach(records); }
  // Frees every record.
  void clearIntersections() {
    changedOtherwise();
    FIntersections.FreeAll();
  }
  // Throws every record away and computes every pair again (the "Recalc Intersections"
  // command's body, see recalcAllIntersections).
  void recalcAllIntersections();
  // The records of the shapes from position `first` on, each with the shapes before it,
  // in one pass (see calcIntersectionsOfAppendedShapes): how a document read from a file
  // gets its records.
  void computeRecordsOfAppendedShapes(int first);
  // Hands over the record objects (the list is left empty) for the undo to use again.
  std::vector<TIntersection *> takeIntersections();
  // Puts records back as they were stored (undo and redo): their keys differ from each
  // other's and from those of the list's records (see TIntersections::AddEachDistinct).
  void restoreIntersections(const std::vector<TIntersection *> &records) {
    changedOtherwise();
    FIntersections.AddEachDistinct(records);
  }

  // The clicked crossings of the stitching tool.
  int addStitchIntersection(TIntersection *record) { return FStitchIntersections.Add(record); }
  void clearStitchIntersections() { FStitchIntersections.FreeAll(); }
  // Replaces the clicked crossings with those of `probe` (a shape not in the document)
  // with the document's shapes, none while `underWay`; the records name no shape in the
  // probe's place, since it goes.
  void computeStitchIntersectionsOf(TQN_Path &probe, bool underWay);

  // ---- What changed since a mark ----

  // The undo store marks the document when it stores a state. Until the next mark the
  // document notes whether the only changes made through it were new shapes at the end of
  // the list with their new records, which come at the end of the record list, and counts
  // the selection changes of its shapes: a state that only appended to the marked one can
  // then be stored without comparing the whole drawing. Other fields of a shape changed in
  // place outside an edit are not seen here (the caller that asks knows its own command).
  // Returns the mark's serial.
  std::uint64_t mark();
  // Whether, since the mark with this serial (and no later one), shapes and records were
  // only appended and no shape's selection changed.
  bool onlyAppendedSince(std::uint64_t serial) const;
  // Whether nothing at all changed through the document since the mark with this serial.
  bool unchangedSince(std::uint64_t serial) const {
    return onlyAppendedSince(serial) && FPathList->Count() == FShapesAtMark && FIntersections.Count() == FRecordsAtMark;
  }
  // The numbers of shapes and records at the last mark.
  int shapesAtMark() const { return FShapesAtMark; }
  int recordsAtMark() const { return FRecordsAtMark; }
  // The shape's position in the list; -1 for a shape the document does not hold.
  int positionOf(const TQN_Path *shape) const;
  // How many times a shape of the document was selected or deselected.
  std::uint64_t selectionChanges() const { return FSelectionChanges; }

  // Listeners are not owned and must unregister before they are destroyed.
  void addListener(TDocumentListener *listener);
  void removeListener(TDocumentListener *listener);

 private:
  // The steps of remove and take before the shape leaves the list.
  void letGo(const TQN_Path &shape);
  // Lists a shape that came at `index` and computes its records if asked.
  void came(TQN_Path *shape, int index, Records records);
  // The records of a new or reshaped shape with every other shape.
  void computeRecordsOf(TQN_Path *shape);
  // The end of an edit.
  void finishEdit(Edit &edit);
  // A change other than appending (see mark).
  void changedOtherwise() {
    FAppendOnly = false;
    FAppended.clear();
  }
  // The group's frame is measured again at the next settling (groups above 0 only).
  void markFrame(int groupId) {
    if (groupId <= 0) return;
    FGroupFrames.erase(groupId);
    FStaleFrames.insert(groupId);
  }
  // A shape came into or leaves the document: its selection changes count here or no more.
  void hold(TQN_Path *shape);
  static void release(TQN_Path *shape);

  std::unique_ptr<TShapeList> FPathList;
  TIntersections FIntersections;
  TIntersections FStitchIntersections;
  TShapeSpatialIndex FShapeIndex;
  std::map<int, TRectF> FGroupFrames;  // the frames measured and still right
  std::set<int> FStaleFrames;          // groups whose frames are measured at the next settling
  std::vector<TDocumentListener *> FListeners;
  std::vector<Edit *> FOpenEdits;  // edits not yet ended, told of shapes that go

  std::uint64_t FMarkSerial = 0;
  bool FAppendOnly = false;  // since the mark, only appended
  int FShapesAtMark = 0;
  int FRecordsAtMark = 0;
  std::uint64_t FSelectionChanges = 0;
  std::uint64_t FSelectionAtMark = 0;
  std::unordered_set<const TQN_Path *> FAppended;  // the shapes appended since the mark
};

// Repairs the sewing links of the stitching holes after holes were removed: a link to an
// ID that no hole has becomes -1; then a hole's previous hole that has no next link gets
// a next link to it. Of two holes with one ID the later in the document counts.
void repairStitchLinks(const TShapeList &shapes);

}  // namespace quillon
