/*
 * Keeps the editor's copy of the layer list in step with the document. rebuildLayerList refills
 * the rows, settles which layer is active and then has updateLayerActions derive the enabled
 * commands from the row count and the selected row, so the rows must be current before that call.
 */
#include "shell/layer_list.h"

#include <algorithm>

#include "model/shape_list.h"
#include "shell/editor.h"

namespace quillon {

QString layerRowText(const QString &name, bool independent) {
  return independent ? QStringLiteral("** ") + name + QStringLiteral(" **") : name;
}

int layerPosition(const TEditor &editor, int layerId) {
  const std::vector<int> &order = editor.doc().PathList().Layers();
  const auto it = std::find(order.begin(), order.end(), layerId);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void rebuildLayerList(TEditor &editor) {
  TShapeList &doc = editor.doc().PathList();
  TLayerListState &list = editor.layers();
  list.Updating = true;
  // With at least one layer there is at least one row, which the fallback to row 0 further down
  // relies on.
  if (doc.Layers().empty()) doc.addLayer(-1, QString(), true);

  list.Rows.clear();
  list.Selected = -1;
  for (const int id : doc.Layers()) {
    const bool independent = doc.GetIsIndependentLayer(id);
    list.Rows.push_back({id, layerRowText(doc.GetLayerName(id), independent), doc.GetlayerVisible(id), independent});
    if (id == editor.activeLayer()) list.Selected = static_cast<int>(list.Rows.size()) - 1;
  }
  // The active layer is gone: the first visible layer takes its place, else the first.
  if (list.Selected < 0) {
    // With rows hidden, visible, visible and no active layer among them, row 1 is selected and its
    // ID becomes the editor's active layer.
    const auto visible =
        std::find_if(list.Rows.begin(), list.Rows.end(), [](const TLayerRow &row) { return row.Visible; });
    list.Selected = visible == list.Rows.end() ? 0 : static_cast<int>(visible - list.Rows.begin());
    editor.setActiveLayer(list.Rows[static_cast<std::size_t>(list.Selected)].ID);
  }
  list.Updating = false;
  updateLayerActions(editor);
}

void updateLayerActions(TEditor &editor) {
  TLayerListState &list = editor.layers();
  const int rows = static_cast<int>(list.Rows.size());
  TLayerActions &a = list.Actions;
  // Of three rows, the first can only move down, the last only up, and the middle one both ways; a
  // single row disables every command here.
  a.MoveUp = list.Selected > 0 && rows > 1;
  a.MoveDown = list.Selected >= 0 && list.Selected < rows - 1 && rows > 1;
  a.MergeIntoBelow = a.MoveDown && rows > 1;
  a.FlattenAllLayers = a.DeleteLayer = a.HideOtherLayers = a.ShowAllLayers = rows > 1;
}

}  // namespace quillon
