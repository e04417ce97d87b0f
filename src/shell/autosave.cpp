#include "shell/autosave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "model/shape_list.h"
#include "platform/busy_work.h"
#include "platform/date_time.h"
#include "platform/file_io.h"
#include "platform/task_pool.h"
#include "platform/ui_thread.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/guarded_call.h"
#include "shell/options.h"
#include "shell/project_file.h"

namespace quillon {

// One auto-save write, shared by the editor, the worker thread that writes it and the
// hand-off that brings its end back to the UI thread.
struct TAutoSaveWrite {
  // Set by the tick before the worker starts; the worker reads them (encoding pictures
  // into the snapshot's copies), and the UI thread takes the encoded pictures and lets go
  // of the snapshot once the worker is done.
  TProjectSnapshot Snapshot;
  QString FileName;
  bool SafetyCopy = false;  // FileName is the auto-save file, not the user's document
  double Time = 0.0;  // the tick's time: the document was taken as it stood then
  // UI thread only: the editor the result goes to, until it is finished or dropped.
  TEditor *Editor = nullptr;
  // Raised (by the UI thread) when the write's document is discarded: the worker gives up
  // the write where it stands, before its file is written when it can.
  std::atomic<bool> Stop{false};
  // Set by the worker once it no longer reads the snapshot.
  std::mutex Mutex;
  std::condition_variable Ended;
  bool Done = false;
  QString Error;  // empty when the file was written
};

// The one way into the auto-save state's fields.
struct TAutoSaveAccess {
  static TAutoSaveState &of(TEditor &editor) { return editor.autoSave(); }
  static QString &number(TEditor &editor) { return of(editor).FNumber; }
  static std::unique_ptr<QTimer> &timer(TEditor &editor) { return of(editor).FTimer; }
  static bool &failureReported(TEditor &editor) { return of(editor).FFailureReported; }
  static std::shared_ptr<TAutoSaveWrite> &write(TEditor &editor) { return of(editor).FWrite; }
};

TAutoSaveState::TAutoSaveState() = default;
TAutoSaveState::~TAutoSaveState() = default;

namespace {

using A = TAutoSaveAccess;

// The worker's part: builds the file's text from the snapshot and writes it through a
// temporary file renamed over the old one (a failed write leaves the old file as it
// was), then hands the end over to the UI thread.
void writeOnWorker(const std::shared_ptr<TAutoSaveWrite> &write) {
  QString error;
  try {
    const TStopScope stop(&write->Stop);
    const QByteArray bytes = projectFileBytes(write->Snapshot);
    throwIfStopRequested();
    writeFileAtomically(write->FileName, bytes);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  {
    std::lock_guard<std::mutex> lock(write->Mutex);
    write->Error = error;
    write->Done = true;
  }
  write->Ended.notify_all();
  try {
    postToUiThread([write] {
      if (TEditor *editor = write->Editor)
        guarded(&editor->ui(), "TimerAutoSaveTimer", [editor] { waitForAutoSave(*editor); });
    });
  } catch (const std::exception &) {
    // No application object, so no event loop either: the write is finished by the next
    // waitForAutoSave.
  }
}

// Takes the editor's running write, if any, away from it: its hand-off to the UI thread
// then finds no editor and leaves the write to whoever took it.
std::shared_ptr<TAutoSaveWrite> takeWrite(TEditor &editor) {
  std::shared_ptr<TAutoSaveWrite> write = std::move(A::write(editor));
  if (write) write->Editor = nullptr;
  return write;
}

// Blocks until the write's worker no longer reads its snapshot.
void waitForWorker(TAutoSaveWrite &write) {
  std::unique_lock<std::mutex> lock(write.Mutex);
  write.Ended.wait(lock, [&] { return write.Done; });
}

// The UI thread's part once the worker has ended: the pictures encoded for the write are
// kept for the next one; the shapes copied for it are freed here, on the UI thread.
void letGoOfSnapshot(TEditor &editor, TAutoSaveWrite &write) {
  waitForWorker(write);
  keepEncodedPictures(editor, write.Snapshot);
  write.Snapshot = TProjectSnapshot();
}

// Takes the editor's running write, if any, away from it and waits for its worker.
std::shared_ptr<TAutoSaveWrite> takeEndedWrite(TEditor &editor) {
  std::shared_ptr<TAutoSaveWrite> write = takeWrite(editor);
  if (write) letGoOfSnapshot(editor, *write);
  return write;
}

// Finishes an ended write on the UI thread; true when its file was written.
bool finishWrite(TEditor &editor, const TAutoSaveWrite &write) {
  const bool written = write.Error.isEmpty();
  if (written) {
    // The safety copy is written without a word: "Saved autosave_12.tmp" would read as
    // the user's own save.
    noteProjectWritten(editor, write.FileName, write.Time, !write.SafetyCopy);
    A::failureReported(editor) = false;
  } else if (!editor.autoSave().failureReported()) {
    // Reported once (a message held on the status line keeps it until a later tick); the
    // conditions still hold, so later ticks try again quietly.
    A::failureReported(editor) =
        editor.ui().setStatusText(QString::fromLatin1(kAutosaveFailedText) + write.Error);
  }
  // The document on disk is only a safety copy: it still counts as changed (the change
  // time stays, so the next tick does not write again until the next edit).
  editor.doc().PathList().IsChanged = true;
  editor.updateCaption(editor.fileName());
  return written;
}

// Whole milliseconds from one date-time value to a later one.
long long millisecondsBetween(double from, double to) { return std::llround((to - from) * 86400000.0); }

}  // namespace

void chooseAutosaveNumber(TEditor &editor) {
  constexpr int kNumbers = 10000;
  const int first = static_cast<int>(QRandomGenerator::global()->bounded(kNumbers));
  for (int k = 0; k < kNumbers; ++k) {
    A::number(editor) = QString::number((first + k) % kNumbers);
    if (!QFileInfo::exists(autosaveFileName(editor))) return;
  }
  A::number(editor) = QString::number(first);
}

QString autosaveFileName(const TEditor &editor) {
  return QDir(editor.appDataPath())
      .filePath(QStringLiteral("autosave_") + editor.autoSave().number() + QStringLiteral(".tmp"));
}

void deleteAutosaveFile(TEditor &editor) {
  // A write still running is of a document that was saved or given up since its tick: it
  // stops where it stands instead of being waited for to its end.
  if (const std::shared_ptr<TAutoSaveWrite> &write = A::write(editor)) write->Stop = true;
  awaitAutoSave(editor, TAutoSaveEnd::Drop);
  const QString fileName = autosaveFileName(editor);
  if (QFileInfo::exists(fileName)) QFile::remove(fileName);
}

void startAutoSaveTimer(TEditor &editor) {
  std::unique_ptr<QTimer> &timer = A::timer(editor);
  timer = std::make_unique<QTimer>();
  timer->setInterval(kAutoSaveIntervalMs);
  TEditor *target = &editor;
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [target] { TimerAutoSaveTimer(*target); });
  if (QCoreApplication::instance()) timer->start();
}

void restartAutoSaveTimer(TEditor &editor) {
  QTimer *timer = A::timer(editor).get();
  if (timer && timer->isActive()) timer->start();
}

bool autoSaveTick(TEditor &editor, double now) {
  if (editor.autoSave().writing()) return false;  // one write at a time
  TShapeList *doc = &editor.doc().PathList();
  if (!doc || !doc->IsChanged || !(doc->LastChangeTime > doc->LastSavedTime)) return false;
  // Idle: nothing while the user is still at work or a save was just made.
  if (millisecondsBetween(doc->LastOperatedTime, now) < kAutoSaveIdleMs ||
      millisecondsBetween(doc->LastSavedTime, now) < kAutoSaveIdleMs)
    return false;

  auto write = std::make_shared<TAutoSaveWrite>();
  const bool toAutosaveFile = !editor.options().UseAutoSave || editor.fileName().isEmpty();
  write->FileName = toAutosaveFile ? autosaveFileName(editor) : editor.fileName();
  write->SafetyCopy = toAutosaveFile;
  write->Time = now;
  write->Snapshot = takeProjectSnapshot(editor);
  write->Editor = &editor;
  A::write(editor) = write;
  runInBackground([write] { writeOnWorker(write); });
  return true;
}

bool waitForAutoSave(TEditor &editor) {
  const std::shared_ptr<TAutoSaveWrite> write = takeEndedWrite(editor);
  return write && finishWrite(editor, *write);
}

void dropAutoSave(TEditor &editor) { takeEndedWrite(editor); }

void runAfterAutoSave(TEditor &editor, const QString &text, TAutoSaveEnd end,
                      const std::function<void(const TProjectSnapshot *autoSaved)> &work) {
  const std::shared_ptr<TAutoSaveWrite> write = takeWrite(editor);
  const auto settle = [&] {
    if (!write) return;
    letGoOfSnapshot(editor, *write);
    if (end == TAutoSaveEnd::Finish) finishWrite(editor, *write);
  };
  try {
    runWhileAnswering(text, [&] {
      if (write) waitForWorker(*write);
      work(write ? &write->Snapshot : nullptr);
    });
  } catch (...) {
    settle();
    throw;
  }
  settle();
}

void awaitAutoSave(TEditor &editor, TAutoSaveEnd end) {
  if (!editor.autoSave().writing()) return;
  const QString text = editor.tr(QStringLiteral("SavingDocument")) + QFileInfo(A::write(editor)->FileName).fileName();
  runAfterAutoSave(editor, text, end, [](const TProjectSnapshot *) {});
}

void TimerAutoSaveTimer(TEditor &editor) {
  // While a document is read or written on a worker, the tick waits for the next one: the
  // document it would take may be about to be replaced or written.
  if (busyWorkRunning()) return;
  autoSaveTick(editor, dateTimeNow());
}

namespace {

// A left-over file that one start already began to reopen carries this head instead of
// "autosave".
const QString kReopeningHead = QStringLiteral("autosave_reopening");

// `name` in `folder`, with "a" put before its ".tmp" while a file of that name exists.
QString freeName(const QDir &folder, QString name) {
  while (QFileInfo::exists(folder.filePath(name))) name.insert(name.size() - 4, QLatin1Char('a'));
  return folder.filePath(name);
}

// The name that marks a left-over file as safe to delete: its head ("autosave", or the
// head of a file already tried once) becomes "delete_anytime". Only the file name
// changes, never a folder of the path.
QString deleteAnytimeName(const QDir &folder, const QString &name) {
  const QString head = name.startsWith(kReopeningHead) ? kReopeningHead : QStringLiteral("autosave");
  return freeName(folder, QStringLiteral("delete_anytime") + name.mid(head.size()));
}

// Moves `from` to `to` and opens it there; false when either fails. (Recovery runs while
// the editor is built, before the command layer's steps are installed: the editor core
// opens the file itself, at the select tool the editor starts with.)
bool moveAndOpen(TEditor &editor, const QString &from, const QString &to) {
  if (!QFile::rename(from, to)) return false;
  std::unique_ptr<TProjectContent> content = readProjectFile(editor, to);
  if (!content) return false;
  showProjectContent(editor, std::move(content), to);
  return true;
}

void reportUnreadable(TEditor &editor, const QString &path) {
  const QString head = QString::fromLatin1(kAutosaveErrorText);
  editor.ui().messageBox(head, head + QLatin1Char('\r') + path);
}

}  // namespace

bool recoverAutosave(TEditor &editor) {
  // A recovered file becomes this window's own auto-save file, which a running write
  // must not replace afterwards.
  dropAutoSave(editor);
  const QDir folder(editor.appDataPath());
  const QStringList names = folder.entryList({QStringLiteral("autosave*.tmp")},
                                             QDir::Files | QDir::CaseSensitive, QDir::Name);
  for (const QString &name : names) {
    const QString path = folder.filePath(name);
    if (!QFileInfo::exists(path)) continue;
    // The file is opened under a name that no later start reopens, so that a file whose
    // opening kills the program is not opened at every start. A file seen for the first
    // time gets one more chance first: it is opened under its "reopening" name, which the
    // next start still lists, because a start that is killed while reading (or before it
    // takes the file over) must not leave the only copy of the work under a name that
    // says it may be deleted. The next start then opens it under its "delete_anytime"
    // name, and a file that cannot be opened ends there.
    QString openedPath;
    if (name.startsWith(kReopeningHead)) {
      openedPath = deleteAnytimeName(folder, name);
      if (!moveAndOpen(editor, path, openedPath)) {
        reportUnreadable(editor, openedPath);
        continue;
      }
    } else {
      openedPath = freeName(folder, kReopeningHead + name.mid(QStringLiteral("autosave").size()));
      if (!moveAndOpen(editor, path, openedPath)) {
        // A file that does not read (rather than one whose reading stopped the program)
        // is marked at once.
        const QString moved = QFileInfo::exists(openedPath) ? openedPath : path;
        const QString marked = deleteAnytimeName(folder, QFileInfo(moved).fileName());
        QFile::rename(moved, marked);
        reportUnreadable(editor, marked);
        continue;
      }
    }
    // The recovered file becomes this window's own auto-save file, so the recovered work
    // stays on disk, where the next start finds it, until an auto-save replaces it or the
    // user saves or discards the document. When it cannot be renamed, it keeps the name
    // it was opened under.
    QFile::rename(openedPath, autosaveFileName(editor));
    // A recovered memo is shown, as after an open.
    editor.panel().MemoExpanded = !editor.doc().PathList().Memo.isEmpty();
    editor.setFileName(QString());
    editor.updateCaption(QString());
    editor.setDocumentChanged(true);
    return true;
  }
  return false;
}

}  // namespace quillon
