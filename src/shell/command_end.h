#pragma once
// The end of every command that changed the document, for the editor core's commands and
// the command layer's alike: the document is settled and stored as it is (shell/undo.h:
// takeUndoSnapshot) and the canvas repainted, with the editor's command listeners told
// before the state is stored and after. The undo and redo commands and the flush of
// coalesced changes are here too.
namespace quillon {

class TEditor;

// Told of the end of every command of one editor. The command layer's steps around the
// stored state (the sewing-order repair, the drawing check) listen here, since the editor
// core lies below them and cannot call them itself.
class TCommandListener {
 public:
  virtual ~TCommandListener() = default;
  // Before the state is stored; returns whether it changed fields of shapes in place (the
  // state is then stored in full).
  virtual bool commandEnding(TEditor &editor) = 0;
  // After the state is stored, and after an undo or redo step moved the document; the
  // canvas is repainted after every listener was told.
  virtual void commandEnded(TEditor &editor) = 0;
};

// Listeners every editor subscribes at the end of its construction, in the order given
// (a listener given twice counts once). They are not owned and must live as long as any
// editor: the command layer gives its own once, before the first editor is built
// (tools/command_listeners.h).
void listenToEveryEditor(TCommandListener *listener);
// Subscribes the listeners given to listenToEveryEditor (the editor's construction).
void subscribeEveryEditorsListeners(TEditor &editor);

// A command that changed the document ends. Inside an undo group it only notes that the
// group's end finishes it. Otherwise the listeners are told that it ends; the LINEs get
// their ends rounded, the status reports end and the document is marked changed; the state
// is stored; the group frames it changed are measured, the listeners are told that it
// finished and the canvas is repainted.
void commandFinished(TEditor &editor);
// The same after a command that only added shapes (a drawing tool, an add route): when the
// document only got shapes and records at its end since the last state, only the new
// shapes are rounded and stored (the state shares the rest with the one before).
void commandFinishedAddingShapes(TEditor &editor);

// Turns waiting coalesced changes into history entries: a tracing image's typed placement
// into that image's history, rotation, scaling and text steps into one snapshot.
void flushPendingSnapshots(TEditor &editor);

// The undo and redo commands: the waiting changes are flushed first; with the tracing tool
// they step the chosen image's own history, otherwise the document's, and the listeners
// are told that a command finished.
void actUndoExecute(TEditor &editor);
void actRedoExecute(TEditor &editor);

}  // namespace quillon
