#pragma once
// Auto-save and crash recovery.
//
// A changed document is written shortly after the user stops editing: the editor's
// 1000 ms timer calls TimerAutoSaveTimer, which saves once at least 3 s have passed since
// the last operation and the last save, and only when the document changed after its
// last save. The file is this window's own auto-save file in the data folder
// ("autosave_" + number + ".tmp"), or the project file itself when the setting
// UseAutoSave is on and the document has a name. The document stays marked changed.
//
// The tick takes a snapshot of the document on the UI thread and a worker thread builds
// the file's text from it and writes it; back on the UI thread the write is finished
// (saved time, caption; "Saved <name>" on the status line only for the project file
// itself, never for the auto-save file, which the user did not save) or its failure
// reported. One write runs at a time. Whatever
// saves, opens, replaces or deletes files or the document waits for a running write first,
// while the window goes on answering (runAfterAutoSave, awaitAutoSave), and so does the
// editor's shutdown.
//
// At a normal start, a left-over auto-save file (a crashed run's) is opened as an
// untitled, changed document; then it becomes the new window's own auto-save file, so a
// second crash before the next auto-save loses nothing. It is opened under a name that
// marks it as being reopened ("autosave_reopening..."), which one more start still
// reopens (a start killed while reading it loses nothing), and that start opens it under
// a "delete_anytime..." name, which no start reopens: a file whose reading kills the
// program is opened at most twice.
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace quillon {

class TEditor;
struct TAutoSaveWrite;
struct TProjectSnapshot;

inline constexpr int kAutoSaveIntervalMs = 1000;
inline constexpr int kAutoSaveIdleMs = 3000;

// The box key (and head of the text) of a left-over file that cannot be reopened.
inline constexpr const char *kAutosaveErrorText = "Autosave data error: ";
// The status-line text that reports a failed auto-save write (once, until one succeeds).
inline constexpr const char *kAutosaveFailedText = "Auto-save failed: ";

// The auto-save's part of the editor: the number of this window's auto-save file, the
// 1000 ms timer whose tick is TimerAutoSaveTimer, whether a failed write was already
// reported on the status line, and the write a tick handed to a worker thread until the
// UI thread has finished it. Only the functions below change it.
class TAutoSaveState {
 public:
  TAutoSaveState();
  ~TAutoSaveState();
  TAutoSaveState(const TAutoSaveState &) = delete;
  TAutoSaveState &operator=(const TAutoSaveState &) = delete;

  // The number in the name of this window's auto-save file ("autosave_" + number + ".tmp").
  const QString &number() const { return FNumber; }
  // The timer; null until startAutoSaveTimer.
  const QTimer *timer() const { return FTimer.get(); }
  bool failureReported() const { return FFailureReported; }
  // Whether a write is running (or ended and not yet finished on the UI thread).
  bool writing() const { return FWrite != nullptr; }

 private:
  friend struct TAutoSaveAccess;
  QString FNumber;
  std::unique_ptr<QTimer> FTimer;
  bool FFailureReported = false;
  std::shared_ptr<TAutoSaveWrite> FWrite;
};

// Draws the auto-save number, a number from 0 to 9999 whose auto-save file is not in the data
// folder yet (the next free one after a random start), so that a new window never writes
// over a file a crashed one left. Needs the data folder.
void chooseAutosaveNumber(TEditor &editor);
// The data folder joined with "autosave_" + the auto-save number + ".tmp".
QString autosaveFileName(const TEditor &editor);
// Deletes this window's auto-save file when it exists; a failure is ignored. A running
// auto-save write is asked to stop, waited for (awaitAutoSave) and its result dropped, so
// its file does not come back: it ends within a moment instead of encoding a large picture
// to the end, and a write given up before its file leaves no file.
void deleteAutosaveFile(TEditor &editor);
// Creates the editor's auto-save timer and starts it (when there is an application
// object to run timers).
void startAutoSaveTimer(TEditor &editor);
// Restarts the running auto-save timer, so its next tick comes a full interval later.
void restartAutoSaveTimer(TEditor &editor);

// One tick at the time `now` (a date-time value, days; see platform/date_time.h). True
// when a write was started on a worker thread; the document as it is now is what gets
// written, so `now` becomes its saved time once the write is finished. A tick while a
// write is still running does nothing. A failed write is reported once on the status
// line (once the line takes it: not over a held message) and tried again by later ticks.
bool autoSaveTick(TEditor &editor, double now);
// Waits for the running auto-save write, if any, and finishes it on the calling (UI)
// thread as the hand-off from the worker would have. True when a write was running and
// its file was written. The calling thread is blocked meanwhile: commands wait through
// runAfterAutoSave or awaitAutoSave instead.
bool waitForAutoSave(TEditor &editor);
// Waits for the running auto-save write, if any, and drops its result (the file it wrote
// stays).
void dropAutoSave(TEditor &editor);

// What becomes of a running auto-save write that a command waited for: finished as its own
// hand-off to the UI thread would have finished it, or dropped (its file stays as written).
enum class TAutoSaveEnd { Finish, Drop };

// Runs `work` on a worker while the window goes on answering (runWhileAnswering with
// `text`: events processed, the busy indicator shown, user input held back), once the
// running auto-save write, if any, has ended: the same worker waits for the write first, so
// a save, open or new document started during an auto-save never holds up the UI thread.
// `work` is given the write's snapshot, whose pictures the write has encoded, or null when
// no write ran. Afterwards, also when `work` threw, the write is finished or dropped on the
// UI thread as `end` says.
void runAfterAutoSave(TEditor &editor, const QString &text, TAutoSaveEnd end,
                      const std::function<void(const TProjectSnapshot *autoSaved)> &work);
// Waits for the running auto-save write, if any, the way runAfterAutoSave does (showing
// "Saving: " and the name of the file it writes), and finishes or drops it.
void awaitAutoSave(TEditor &editor, TAutoSaveEnd end);
// The timer's tick: autoSaveTick at the current time.
void TimerAutoSaveTimer(TEditor &editor);

// Reopens the first left-over auto-save file of the data folder (by name); true when one
// was reopened, and the file is then this window's auto-save file. A file that cannot be
// moved or read gets an error box and the next one is tried; it is then left under its
// "delete_anytime" name.
bool recoverAutosave(TEditor &editor);

}  // namespace quillon
