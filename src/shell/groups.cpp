/*
 * Groups and restacks shapes by editing the document list and each shape's FGroupID. The group
 * commands work from the selection: getSelectedGroupIds turns it into a list of IDs, and
 * applyToSelectedGroups either dissolves those groups or widens the selection over them. The order
 * commands share restackSelection, which moves shapes one at a time within the list. Commands that
 * find nothing to change return before the canvas refresh and commandFinished.
 */
#include "shell/groups.h"


#include <algorithm>
#include <unordered_set>
#include <vector>

#include <QString>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/selection.h"
#include "shell/undo.h"

namespace quillon {

namespace {

// The members of a radial repeat, in document order.
std::vector<TQN_Path *> repeatMembers(const TShapeList &doc, int repeatId) {
  std::vector<TQN_Path *> members;
  for (TQN_Path *s : doc)
    if (s->FMandalaID == repeatId) members.push_back(s);
  return members;
}

// Moves the selected shapes (holes aside) to the end or the start of the document list.
void restackSelection(TEditor &editor, bool toFront) {
  const TShapeList &doc = editor.doc().PathList();
  const std::vector<TQN_Path *> list = getSelectedPaths(editor, false, true);
  auto move = [&](TQN_Path *s) {
    // The position is looked up anew for each shape, because every earlier move shifts the others;
    // a shape no longer in the list is skipped.
    const int from = doc.IndexOf(s);
    if (from >= 0) editor.doc().moveShape(from, toFront ? doc.Count() - 1 : 0);
  };
  for (TQN_Path *s : list) {
    if (s->FMandalaID <= 0) {
      move(s);
      continue;
    }
    // repeatMembers returns a separate vector, so moving members cannot disturb a walk over the
    // list being reordered.
    for (TQN_Path *member : repeatMembers(doc, s->FMandalaID)) move(member);
  }
  if (list.empty()) return;
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

}  // namespace

void actCreateGroupExecute(TEditor &editor) {
  if (countSelected(editor, false, false) < 2) return;
  TShapeList &doc = editor.doc().PathList();
  const int g = doc.getNextID();
  for (TQN_Path *s : doc) {
    if (!s->FSelected) continue;
    editor.doc().setGroup(s, g);
  }
  editor.ui().refreshCanvas();
  commandFinished(editor);
}

void actUngroupExecute(TEditor &editor) { applyToSelectedGroups(editor, true); }

void applyToSelectedGroups(TEditor &editor, bool ungroup) {
  // The IDs are collected before anything changes, since the loop below clears FGroupID. They are
  // all positive, so shapes without a group never match.
  const std::vector<int> ids = getSelectedGroupIds(editor);
  bool changed = false;
  if (ungroup) {
    for (TQN_Path *s : editor.doc().PathList()) {
      if (std::find(ids.begin(), ids.end(), s->FGroupID) == ids.end()) continue;
      editor.doc().setGroup(s, 0);
      s->SetSelected(true);
      changed = true;
    }
  } else {
    for (int id : ids)
      if (selectGroupMembers(editor, id, true)) changed = true;
  }
  if (!changed) return;
  editor.ui().refreshCanvas();
  if (ungroup) commandFinished(editor);
}

bool selectGroupMembers(TEditor &editor, int groupID, bool selected) {
  bool changed = false;
  // Shapes that already have the wanted flag are passed over, so the result tells the caller
  // whether a redraw is needed. A groupID of 0 would match every ungrouped shape.
  for (TQN_Path *s : editor.doc().PathList()) {
    if (s->FGroupID != groupID || s->FSelected == selected) continue;
    s->SetSelected(selected);
    changed = true;
  }
  return changed;
}

std::vector<int> getSelectedGroupIds(const TEditor &editor) {
  // In the order first met; the set keeps this linear when every shape has a group of its
  // own (an imported file of many elements).
  std::vector<int> ids;
  std::unordered_set<int> seen;
  // The insertion succeeds only the first time an ID is met: selected shapes in groups 7, 3, 7
  // give 7, 3.
  for (const TQN_Path *s : editor.doc().PathList())
    if (s->FSelected && s->FGroupID > 0 && seen.insert(s->FGroupID).second) ids.push_back(s->FGroupID);
  return ids;
}

std::vector<TQN_Path *> getShapesOfGroup(const TEditor &editor, int groupID) {
  std::vector<TQN_Path *> shapes;
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FGroupID == groupID) shapes.push_back(s);
  return shapes;
}

void actOrder_BringToFrontExecute(TEditor &editor) { restackSelection(editor, true); }

void actOrder_SendToBackExecute(TEditor &editor) { restackSelection(editor, false); }

}  // namespace quillon
