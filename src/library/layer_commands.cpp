/*
 * Carries out the layer commands on two linked states: the document's layer order and the editor's
 * list of rows, where a row number is also used as a position in that order. A command edits the
 * document first, then calls rebuildLayerList so the rows match, and takes its undo snapshot
 * through commandFinished last. Commands that only alter the display just refresh the canvas. Row
 * changes pass through selectLayerRow into lbLayersChange, which switches the active layer.
 * FLayerItemClicked and FIsLayerMoveMode are set by an earlier event and cleared there.
 */
#include "library/layer_commands.h"

#include "construct/radial_repeat.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "model/document.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/layer_list.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "tools/hit_test.h"

namespace quillon {

namespace {

// A shape changes layer: its records go, then come again for its new layer (an
// independent layer's shapes meet only shapes on the same layer).
void moveShapeToLayer(TEditor &editor, TQN_Path *shape, int layer) {
  editor.modify(shape, [layer](TQN_Path &s) { s.FLayerID = layer; });
}

// The pointers are gathered before the caller changes anything, so it can remove these shapes or
// change their layer without walking the document's list at the same time.
std::vector<TQN_Path *> shapesOnLayer(const TEditor &editor, int layer) {
  std::vector<TQN_Path *> shapes;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FLayerID == layer) shapes.push_back(s);
  return shapes;
}

// The layer below the active one, if there is one.
std::optional<int> positionBelowActive(const TEditor &editor) {
  // With three layers, an active layer at position 1 gives 2. At position 2 nothing lies below,
  // and a negative position means the layer is not in the order; both give no value.
  const int p = layerPosition(editor, editor.activeLayer());
  if (p < 0 || p + 1 >= static_cast<int>(editor.doc().PathList().Layers().size())) return std::nullopt;
  return p + 1;
}

// Every layer's visibility by the rule, the rows checked to match, the active layer's row
// selected; no undo step.
template <class Rule>
void setVisibilities(TEditor &editor, Rule visible) {
  TShapeList &doc = editor.doc().PathList();
  for (const int id : doc.Layers()) doc.SetlayerVisible(id, visible(id));
  rebuildLayerList(editor);
  editor.ui().refreshCanvas();
}

// The active layer's position moves by `step` in the order, with its row.
void moveActiveLayer(TEditor &editor, int step) {
  TLayerListState &list = editor.layers();
  // Selected serves as the index in the layer order too. From the top row a step of -1 gives j =
  // -1, and from the bottom row a step of 1 gives the row count; both leave the order alone.
  const int i = list.Selected, j = i + step;
  if (i < 0 || j < 0 || j >= static_cast<int>(list.Rows.size())) return;
  std::vector<int> &order = editor.doc().PathList().Layers();
  std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  rebuildLayerList(editor);
  commandFinished(editor);
}

}  // namespace

void duplicateSelectionToLayer(TEditor &editor, int layer) {
  TShapeList &doc = editor.doc().PathList();
  // The flag is set before any copy is added, so the copies arrive on a layer that is already
  // independent. It is set even when the selection is empty.
  doc.SetIsIndependentLayer(layer, true);
  std::map<int, int> newGroups;  // old group ID to its copies' group ID
  for (const TQN_Path *source : getSelectedPaths(editor, false, false)) {
    std::unique_ptr<TQN_Path> copy(source->createCopy());
    copy->updateId(doc.getNextID());
    if (source->FGroupID > 0) {
      // Sources in groups 4, 4 and 7 take two new IDs: the first copy creates one, the second
      // finds it in the map, the third creates another. The copies stay grouped among themselves
      // and apart from their sources.
      auto it = newGroups.find(source->FGroupID);
      if (it == newGroups.end()) it = newGroups.emplace(source->FGroupID, doc.getNextID()).first;
      copy->FGroupID = it->second;
    }
    // A radial-repeat member starts a repeat of its own.
    if (source->FMandalaID > 0) copy->FMandalaID = doc.getNextID();
    // The document owns the copy from here and `copy` is null, so the next step must go through
    // `added`.
    TQN_Path *added = editor.doc().add(std::move(copy), layer);
    if (added->FMandalaID > 0) syncMandalaCopies(editor, *added, false);
  }
  rebuildLayerList(editor);
  editor.btnRecalcIntersectionsClick();
}

void actLayer_AddNewLayerExecute(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  const int a = layerPosition(editor, editor.activeLayer());
  const int id = doc.addLayer(-1, QString(), true);
  // Directly below the active layer.
  std::vector<int> &order = doc.Layers();
  // The new layer comes last in the order. With three layers and a = 0 the order now holds four, 1
  // < 3, and the ID moves from the end to position 1. With a = 2 it already lies directly below
  // the active layer, and with no active position it stays last.
  if (a >= 0 && a + 1 < static_cast<int>(order.size()) - 1) {
    order.pop_back();
    order.insert(order.begin() + a + 1, id);
  }
  rebuildLayerList(editor);
  commandFinished(editor);
}

void actLayer_DeleteLayerExecute(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  // One layer must remain, because the code below always picks a new active layer from the order.
  if (doc.Layers().size() < 2) return;
  const int active = editor.activeLayer();
  if (countShapesOnLayer(editor, active) > 0 &&
      !editor.ui().confirmRemoval(QStringLiteral("confirmDeleteLayer"), editor.tr(QStringLiteral("confirmDeleteLayer"))))
    return;
  // The shapes go before their layer, so none is left carrying the ID of a deleted layer.
  editor.doc().remove(shapesOnLayer(editor, active));
  // The position has to be read while the layer still exists. Deleting position 0 activates the
  // layer that moves up into 0; deleting position 2 of three is clamped to 1, the new last one.
  const int p = layerPosition(editor, active);
  doc.deleteLayer(active);
  const int last = static_cast<int>(doc.Layers().size()) - 1;
  editor.setActiveLayer(doc.Layers()[static_cast<std::size_t>(std::clamp(p, 0, last))]);
  // The remembered layer could otherwise still be the deleted one.
  editor.layers().FOldActiveLayer = editor.activeLayer();
  editor.doc().repairStitchLinks();
  rebuildLayerList(editor);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actLayer_ChangeNameExecute(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  const std::optional<QString> name = editor.ui().inputBox(
      QStringLiteral("CaptionLayerChangeName"), editor.tr(QStringLiteral("CaptionLayerChangeName")),
      QStringLiteral("QLayerChangeName"), editor.tr(QStringLiteral("QLayerChangeName")),
      doc.GetLayerName(editor.activeLayer()));
  // An absent or empty answer keeps the old name.
  if (name && !name->isEmpty() && layerPosition(editor, editor.activeLayer()) >= 0)
    doc.SetLayerName(editor.activeLayer(), *name);
  rebuildLayerList(editor);
  commandFinished(editor);
}

void actLayer_MoveUpExecute(TEditor &editor) { moveActiveLayer(editor, -1); }

void actLayer_MoveDownExecute(TEditor &editor) { moveActiveLayer(editor, 1); }

void actLayer_ToggleIndependentLayerExecute(TEditor &editor) {
  const TLayerListState &list = editor.layers();
  // The selected row decides; the active layer stands in when no row is selected.
  const int target = list.Selected >= 0 ? list.Rows[static_cast<std::size_t>(list.Selected)].ID : editor.activeLayer();
  if (layerPosition(editor, target) < 0) return;
  TShapeList &doc = editor.doc().PathList();
  // The flag and the intersections it changes are one undo step.
  const TUndoGroup step(editor);
  doc.SetIsIndependentLayer(target, !doc.GetIsIndependentLayer(target));
  rebuildLayerList(editor);
  editor.btnRecalcIntersectionsClick();
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actLayer_HideOtherLayersExecute(TEditor &editor) {
  const int active = editor.activeLayer();
  setVisibilities(editor, [active](int id) { return id == active; });
}

void actLayer_ShowAllLayersExecute(TEditor &editor) {
  setVisibilities(editor, [](int) { return true; });
}

void actLayer_IgnoreLayerExecute(TEditor &editor) {
  editor.display().IgnoreLayer = !editor.display().IgnoreLayer;
  editor.ui().refreshCanvas();
}

void actLayer_HighlightShapesOnCurrentLayerExecute(TEditor &editor) {
  chkHighlightActiveLayerClick(editor, !editor.display().HighlightActiveLayer);
}

void actLayer_MergeIntoBelowExecute(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  const int i = editor.layers().Selected;
  // The active layer survives and the one below it goes: with order A, B, C and row 0 selected,
  // B's shapes move to A and the order becomes A, C. The bottom row has nothing to merge.
  if (i < 0 || i + 1 >= static_cast<int>(doc.Layers().size())) return;
  const int below = doc.Layers()[static_cast<std::size_t>(i + 1)];
  const int active = editor.activeLayer();
  for (TQN_Path *s : shapesOnLayer(editor, below)) moveShapeToLayer(editor, s, active);
  doc.deleteLayer(below);
  editor.layers().FOldActiveLayer = active;
  rebuildLayerList(editor);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actLayer_FlattenAllLayersExecute(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  if (doc.Layers().size() < 2) return;
  const int top = doc.Layers().front();
  for (TQN_Path *s : doc)
    if (s->FLayerID != top) moveShapeToLayer(editor, s, top);
  while (doc.Layers().size() > 1) doc.deleteLayer(doc.Layers().back());
  // The active layer may have been one of those just deleted.
  editor.setActiveLayer(top);
  editor.layers().FOldActiveLayer = top;
  rebuildLayerList(editor);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actLayer_MoveSelectedShapesToTheLayerBelowExecute(TEditor &editor) {
  const std::optional<int> below = positionBelowActive(editor);
  if (!below) return;
  moveSelectionToLayer(editor, editor.doc().PathList().Layers()[static_cast<std::size_t>(*below)]);
  // The position below doubles as the row number. Selecting it makes that layer active and clears
  // the selection, so it must follow the move.
  selectLayerRow(editor, *below);
  editor.ui().refreshCanvas();
}

void actLayer_DuplicateSelectedShapesOnBelowLayerExecute(TEditor &editor) {
  const std::optional<int> below = positionBelowActive(editor);
  if (!below) return;
  // The copies, the independent flag and the intersections are one undo step.
  const TUndoGroup step(editor);
  // The selection is the source of the copies, so this runs before selectLayerRow clears it.
  duplicateSelectionToLayer(editor, editor.doc().PathList().Layers()[static_cast<std::size_t>(*below)]);
  selectLayerRow(editor, *below);
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actLayer_MoveToAnotherLayerExecute(TEditor &editor) {
  // This only arms the mode. The next change to a different layer in lbLayersChange moves the
  // selection and disarms it; choosing the row already active leaves it armed.
  editor.layers().FIsLayerMoveMode = true;
  editor.ui().refreshCanvas();
}

void actLayer_ActivateLayerOfSelectedShapeExecute(TEditor &editor) {
  const TPointF at = editor.pointer().FLastMousePos;
  TQN_Path *other = nullptr;
  if (!shapeOnOtherLayerAt(editor, at.X, at.Y, other)) return;
  const int p = layerPosition(editor, other->FLayerID);
  if (p >= 0) selectLayerRow(editor, p);
}

// Must run before the row is selected, since lbLayersChange reads the flag to tell a click from a
// change made by a command.
void lbLayersClick(TEditor &editor) { editor.layers().FLayerItemClicked = true; }

void selectLayerRow(TEditor &editor, int row) {
  TLayerListState &list = editor.layers();
  if (row < 0 || row >= static_cast<int>(list.Rows.size())) return;
  list.Selected = row;
  // While Updating is set, only the row number changes and the active layer stays.
  if (!list.Updating) lbLayersChange(editor);
}

void lbLayersChange(TEditor &editor) {
  TLayerListState &list = editor.layers();
  if (list.Selected < 0 || list.Updating) return;
  const int chosen = list.Rows[static_cast<std::size_t>(list.Selected)].ID;
  if (chosen == editor.activeLayer()) return;
  // A change by a command remembers the layer being left; a click remembers the newly chosen one,
  // set below.
  if (!list.FLayerItemClicked) list.FOldActiveLayer = editor.activeLayer();
  if (list.FIsLayerMoveMode) {
    // The move needs the selection, which deselectAll empties further down.
    moveSelectionToLayer(editor, chosen);
    list.FIsLayerMoveMode = false;
  }
  editor.setActiveLayer(chosen);
  if (list.FLayerItemClicked) {
    list.FOldActiveLayer = chosen;
    list.FLayerItemClicked = false;
  }
  deselectAll(editor);
  updateLayerActions(editor);
  editor.ui().refreshCanvas();
}

void lbLayersChangeCheck(TEditor &editor, int row, bool checked) {
  TLayerListState &list = editor.layers();
  if (list.Updating || row < 0 || row >= static_cast<int>(list.Rows.size())) return;
  TShapeList &doc = editor.doc().PathList();
  const int id = list.Rows[static_cast<std::size_t>(row)].ID;
  // A check that already equals the stored visibility makes no undo step.
  if (doc.GetlayerVisible(id) != checked) {
    doc.SetlayerVisible(id, checked);
    commandFinished(editor);
  }
  // The rows follow; the active layer and its row stay as they were.
  rebuildLayerList(editor);
  editor.ui().refreshCanvas();
}

void lbLayersDblClick(TEditor &editor) {
  const TLayerListState &list = editor.layers();
  if (list.Selected < 0) return;
  TShapeList &doc = editor.doc().PathList();
  // Worked out once before any layer changes, because setVisibilities alters the very flags it
  // reads. With layer 2 of three hidden and layer 3 chosen, it is false and only layer 3 stays
  // shown.
  const bool allVisible =
      std::all_of(doc.Layers().begin(), doc.Layers().end(), [&](int id) { return doc.GetlayerVisible(id); });
  const int chosen = list.Rows[static_cast<std::size_t>(list.Selected)].ID;
  setVisibilities(editor, [&](int id) { return id == chosen || allVisible; });
}

void chkHighlightActiveLayerClick(TEditor &editor, bool checked) {
  editor.display().HighlightActiveLayer = checked;
  editor.ui().refreshCanvas();
}

}  // namespace quillon
