#pragma once
// The end of every command that changed the document. The command layer finishes the
// edit here and then has the editor core store the document as it is
// (shell/undo.h: takeUndoSnapshot); the undo and redo commands and the flush of coalesced
// changes are here too. The editor core's own commands and undo groups reach this end
// through the command hook CommandFinished.
namespace quillon {

class TEditor;

// A command that changed the document ends. Inside an undo group it only notes that the
// group's end finishes it. Otherwise: while the stitch simulation is in use the sewing
// order of the holes is repaired when it looks broken; the LINEs get their ends rounded,
// the status reports end and the document is marked changed; the state is stored; the
// drawing check runs and repaints the canvas.
void commandFinished(TEditor &editor);
// The same after a command that only added shapes (a drawing tool, an add route): when the
// document only got shapes and records at its end since the last state, only the new
// shapes are rounded and stored (the state shares the rest with the one before).
void commandFinishedAddingShapes(TEditor &editor);

// Turns waiting coalesced changes into history entries: a tracing image's typed placement
// into that image's history, rotation, scaling and text steps into one snapshot.
void flushPendingSnapshots(TEditor &editor);

// The undo and redo commands: the waiting changes are flushed first; with the tracing tool
// they step the chosen image's own history, otherwise the document's; the drawing check
// follows.
void actUndoExecute(TEditor &editor);
void actRedoExecute(TEditor &editor);

}  // namespace quillon
