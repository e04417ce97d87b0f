#include "tools/command_finished.h"

#include "edit/drawing_check.h"
#include "model/shape_list.h"
#include "platform/date_time.h"
#include "shell/editor.h"
#include "shell/undo.h"
#include "stitching/sewing_order.h"

namespace quillon {

namespace {

// While the stitch simulation is in use the sewing order of the holes is repaired before
// the state is stored, so that the state holds the repaired order. Whether it relinked
// holes.
bool repairSewingOrder(TEditor &editor) { return isStitchSimulationInUse(editor) && ensureStitchOrder(editor); }

}  // namespace

void commandFinished(TEditor &editor) {
  if (deferToUndoGroup(editor)) return;
  repairSewingOrder(editor);
  settleDocumentBeforeSnapshot(editor, 0);
  takeUndoSnapshot(editor);
  refreshDrawingCheck(editor);
}

void commandFinishedAddingShapes(TEditor &editor) {
  if (deferToUndoGroup(editor)) return;
  // Relinked holes are changes in place: the state is then stored in full.
  if (repairSewingOrder(editor)) {
    settleDocumentBeforeSnapshot(editor, 0);
    takeUndoSnapshot(editor);
  } else {
    settleDocumentBeforeSnapshot(editor, firstShapeAddedSinceLastState(editor));
    takeUndoSnapshotAfterAdding(editor);
  }
  refreshDrawingCheck(editor);
}

void flushPendingSnapshots(TEditor &editor) {
  flushPendingBackdropChange(editor);
  if (hasPendingSnapshots(editor)) commandFinished(editor);
}

namespace {

void stepBackOrForward(TEditor &editor, bool back) {
  flushPendingSnapshots(editor);
  if (editor.tool().FTool == TTool::TracingImage) {
    stepChosenTracingImage(editor, back);
  } else {
    if (back ? undo(editor) : redo(editor)) {
      // A state stored before the stitch simulation linked the holes holds them unlinked;
      // while the simulation is in use they are linked again, so that it draws them.
      repairSewingOrder(editor);
      refreshDrawingCheck(editor);
    }
  }
  editor.doc().PathList().LastOperatedTime = dateTimeNow();
}

}  // namespace

void actUndoExecute(TEditor &editor) { stepBackOrForward(editor, true); }
void actRedoExecute(TEditor &editor) { stepBackOrForward(editor, false); }

}  // namespace quillon
