#include "shell/command_end.h"

#include <algorithm>
#include <vector>

#include "model/document.h"
#include "model/shape_list.h"
#include "platform/date_time.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"

namespace quillon {

namespace {

std::vector<TCommandListener *> &everyEditorsListeners() {
  static std::vector<TCommandListener *> listeners;
  return listeners;
}

// Tells every listener that the command ends; whether one changed shapes in place. Each
// is told even when one before it changed something.
bool tellEnding(TEditor &editor) {
  bool changed = false;
  for (TCommandListener *listener : editor.commandListeners()) changed = listener->commandEnding(editor) || changed;
  return changed;
}

// The listeners are told that the command finished; the group frames its changes marked
// are measured first, so that the repaint only reads them.
void tellFinished(TEditor &editor) {
  editor.doc().settleGroupFrames();
  for (TCommandListener *listener : editor.commandListeners()) listener->commandEnded(editor);
  editor.ui().refreshCanvas();
}

}  // namespace

void listenToEveryEditor(TCommandListener *listener) {
  std::vector<TCommandListener *> &listeners = everyEditorsListeners();
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void subscribeEveryEditorsListeners(TEditor &editor) {
  for (TCommandListener *listener : everyEditorsListeners()) editor.addCommandListener(listener);
}

void commandFinished(TEditor &editor) {
  if (deferToUndoGroup(editor)) return;
  tellEnding(editor);
  settleDocumentBeforeSnapshot(editor, 0);
  takeUndoSnapshot(editor);
  tellFinished(editor);
}

void commandFinishedAddingShapes(TEditor &editor) {
  if (deferToUndoGroup(editor)) return;
  // Shapes changed in place by a listener: the state is then stored in full.
  if (tellEnding(editor)) {
    settleDocumentBeforeSnapshot(editor, 0);
    takeUndoSnapshot(editor);
  } else {
    settleDocumentBeforeSnapshot(editor, firstShapeAddedSinceLastState(editor));
    takeUndoSnapshotAfterAdding(editor);
  }
  tellFinished(editor);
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
      // A state stored before the listeners changed shapes in place (the stitch simulation
      // links the holes) holds them as they were: the listeners bring them up to date
      // again, without a state of their own.
      tellEnding(editor);
      tellFinished(editor);
    }
  }
  editor.doc().PathList().LastOperatedTime = dateTimeNow();
}

}  // namespace

void actUndoExecute(TEditor &editor) { stepBackOrForward(editor, true); }
void actRedoExecute(TEditor &editor) { stepBackOrForward(editor, false); }

}  // namespace quillon
