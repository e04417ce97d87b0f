/*
 * Counting and deleting both get their holes from getHolesOnPaths with the same arguments, so the
 * two agree on which holes lie on the selected paths. The other two commands go through the
 * document's shapes for selected holes and change sewing links or the tool's state. The commands
 * that alter the drawing end with commandFinished, after the document is consistent again.
 */
#include "stitching/hole_commands.h"

#include <QString>

#include <vector>

#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/display_state.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/selection.h"
#include "shell/tool_state.h"
#include "shell/undo.h"
#include "stitching/hole_queries.h"
#include "stitching/sewing_order.h"
#include "tools/status_info.h"

namespace quillon {

void actCountNumOfStitchingHolesOnSelectedPathsExecute(TEditor &editor) {
  const std::vector<TQN_Path *> holes = getHolesOnPaths(editor, getSelectedPaths(editor, true, true));
  showInfoTexts(editor);
  const QString key = QStringLiteral("numOfStitchingHoles");
  editor.ui().informationBox(key, editor.tr(key) + QString::number(holes.size()));
}

int deleteHolesOfSelectedPaths(TEditor &editor) {
  const std::vector<TQN_Path *> holes = getHolesOnPaths(editor, getSelectedPaths(editor, true, true));
  if (holes.empty()) return 0;
  // The document takes the holes' records with them and tells everyone who points at them.
  editor.doc().remove(holes);
  // Must follow the removal: holes that stay may still name a deleted one as their neighbour.
  editor.doc().repairStitchLinks();
  editor.ui().refreshCanvas();
  commandFinished(editor);
  // After the removal only the size of the list is read, not the holes it pointed to.
  return static_cast<int>(holes.size());
}

void actDeleteStitchingHolesOnSelectedPathsExecute(TEditor &editor) {
  deleteHolesOfSelectedPaths(editor);
  updateSelectionInfo(editor);
}

void actEndsStitchHereExecute(TEditor &editor) {
  const TShapeList &doc = editor.doc().PathList();
  std::vector<TQN_Path *> selected;
  for (TQN_Path *s : doc)
    if (s->FSelected && s->isKind(TShapeKind::Hole)) selected.push_back(s);
  for (TQN_Path *hole : selected) {
    // Read before it is cleared, as it is the only way to the follower. With 4, 5, 6 sewn in order
    // and 4 and 5 selected, all three end up separate.
    const int next = hole->FNextStitchID;
    hole->FNextStitchID = -1;
    // A hole that names none (-1) has nothing after it; no shape carries that ID.
    if (next == -1) continue;
    if (TQN_Path *following = findShapeById(doc, next)) following->FPrevStitchID = -1;
  }
  // The links were written straight into the shapes, so the document is told of the change before
  // the command ends.
  editor.doc().changedInPlace();
  commandFinished(editor);
  editor.ui().refreshCanvas();
}

void actSelectNextStitchingHoleExecute(TEditor &editor) {
  editor.display().SelectNextStitchingHoleMode = true;
  if (!editor.options().ShowStitchPattern) setStitchSimulationShown(editor, true);
  for (TQN_Path *s : editor.doc().PathList())
    if (s->FSelected && s->isKind(TShapeKind::Hole)) {
      // The first selected hole in document order wins; the loop stops there.
      editor.tool().FLastStitch = s;
      // Thread points follow the hole's fields; those of a hole without an iron are kept.
      if (s->PrickingIron()) s->calcStitchInOutPos();
      break;
    }
  editor.ui().refreshCanvas();
}

}  // namespace quillon
