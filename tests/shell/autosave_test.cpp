#include "shell/autosave.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/repository_commands.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "tools/status_info.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "support/event_deadline.h"
#include "support/scripted_ui.h"
#include "support/test_env.h"

namespace quillon {
namespace {

using test::EditorTest;
using test::TScriptedUi;

// A span of seconds as a date-time value (days).
double seconds(double s) { return s / 86400.0; }

QString dataFile(const QString &name) { return QDir(test::testDataDir()).filePath(name); }

QStringList dataFolderEntries() {
  return QDir(test::testDataDir()).entryList({QStringLiteral("*.tmp")}, QDir::Files, QDir::Name);
}

void copyFixture(const QString &fixture, const QString &to) {
  ASSERT_TRUE(QFile::copy(test::fixturePath(QStringLiteral("documents/") + fixture), to)) << to.toStdString();
}

void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number of shapes in a document file; -1 when it does not read.
int shapesInFile(const TEditor &editor, const QString &path) {
  const QByteArray bytes = readBytes(path);
  try {
    return readProjectContent(editor, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        ->Document->PathList()
        .Count();
  } catch (const std::exception &) {
    return -1;
  }
}

class AutoSaveTest : public EditorTest {
 protected:
  // One edit, as a command ends it; the time of the edit.
  double edit() {
    addLine({0.0f, 0.0f}, {10.0f, static_cast<float>(doc().Count())});
    commandFinished(editor);
    return doc().LastOperatedTime;
  }
  // An edit at the time `at`.
  void editAt(double at) {
    edit();
    doc().LastChangeTime = doc().LastOperatedTime = at;
  }
  // A tick at `now` that starts a write, and the wait for it: true when the file was
  // written.
  bool save(double now) { return autoSaveTick(editor, now) && waitForAutoSave(editor); }
  // Enough lines that writing them takes the worker a while (tens of milliseconds), so
  // that what the UI thread does right after a tick meets a running write.
  void addManyLines() {
    for (int i = 0; i < 2000; ++i) addLine({0.0f, static_cast<float>(i)}, {10.0f, static_cast<float>(i) + 0.5f});
  }
};

TEST_F(AutoSaveTest, TheTimerTicksEverySecondFromTheStart) {
  ASSERT_TRUE(editor.autoSave().timer());
  EXPECT_EQ(editor.autoSave().timer()->interval(), 1000);
  EXPECT_TRUE(editor.autoSave().timer()->isActive());
  EXPECT_EQ(autosaveFileName(editor),
            dataFile(QStringLiteral("autosave_") + editor.autoSave().number() + QStringLiteral(".tmp")));
  const int number = editor.autoSave().number().toInt();
  EXPECT_GE(number, 0);
  EXPECT_LE(number, 9999);
}

TEST_F(AutoSaveTest, WritesOnceAfterThreeIdleSecondsAndStaysUntitledAndChanged) {
  const double t0 = edit();
  ui.statusTexts.clear();

  EXPECT_FALSE(autoSaveTick(editor, t0 + seconds(2.5)));
  EXPECT_FALSE(QFile::exists(autosaveFileName(editor)));

  EXPECT_TRUE(save(t0 + seconds(3.0)));
  ASSERT_TRUE(QFile::exists(autosaveFileName(editor)));
  EXPECT_TRUE(readBytes(autosaveFileName(editor)).startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Quillon\""));
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_EQ(ui.caption, "Quillon ver3.7.9");
  // The safety copy is not the user's save: the status line says nothing of it.
  EXPECT_EQ(ui.statusTexts, QStringList());

  // Nothing new happened: no second write, however long the idle time.
  EXPECT_FALSE(autoSaveTick(editor, t0 + seconds(60.0)));

  // The next change writes again, 3 s after it (and after the last save).
  doc().LastChangeTime = doc().LastOperatedTime = t0 + seconds(61.0);
  EXPECT_FALSE(autoSaveTick(editor, t0 + seconds(63.5)));
  EXPECT_TRUE(save(t0 + seconds(64.0)));
}

TEST_F(AutoSaveTest, NothingIsWrittenForAnUnchangedDocument) {
  EXPECT_FALSE(doc().IsChanged);
  EXPECT_FALSE(autoSaveTick(editor, doc().LastOperatedTime + seconds(100.0)));
  EXPECT_FALSE(QFile::exists(autosaveFileName(editor)));
}

TEST_F(AutoSaveTest, WithUseAutoSaveATitledDocumentIsWrittenIntoItsOwnFile) {
  const QString project = QDir(test::testDocumentsDir()).filePath(QStringLiteral("belt.qnd"));
  editor.changeOptions().UseAutoSave = true;
  editor.setFileName(project);
  const double t0 = edit();
  EXPECT_TRUE(save(t0 + seconds(3.0)));
  EXPECT_TRUE(QFile::exists(project));
  EXPECT_FALSE(QFile::exists(autosaveFileName(editor)));
  EXPECT_EQ(editor.fileName(), project);
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_EQ(ui.caption, "belt.qnd - Quillon ver3.7.9");
  EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("Saved belt.qnd"));

  // Without the setting the project file is left alone.
  QFile::remove(project);
  editor.changeOptions().UseAutoSave = false;
  doc().LastChangeTime = doc().LastOperatedTime = t0 + seconds(10.0);
  EXPECT_TRUE(save(t0 + seconds(13.0)));
  EXPECT_FALSE(QFile::exists(project));
  EXPECT_TRUE(QFile::exists(autosaveFileName(editor)));
}

TEST_F(AutoSaveTest, SaveDeletesTheAutosaveFile) {
  const double t0 = edit();
  ASSERT_TRUE(save(t0 + seconds(3.0)));
  ASSERT_TRUE(QFile::exists(autosaveFileName(editor)));
  ui.fileAnswers = {QDir(test::testDocumentsDir()).filePath(QStringLiteral("belt.qnd"))};
  actSaveProjectExecute(editor);
  EXPECT_FALSE(QFile::exists(autosaveFileName(editor)));
  EXPECT_FALSE(doc().IsChanged);
}

TEST_F(AutoSaveTest, AFailedWriteIsReportedOnceAndRetriedQuietly) {
  // The data folder is moved away, so the auto-save file's folder does not exist.
  const QString dataPath = editor.appDataPath();
  const QString away = dataPath + QStringLiteral("_away");
  ASSERT_TRUE(QDir().rename(dataPath, away));
  const double t0 = edit();
  ui.statusTexts.clear();
  ui.boxKeys.clear();

  for (double at : {3.0, 4.0, 5.0}) {
    EXPECT_TRUE(autoSaveTick(editor, t0 + seconds(at)));
    EXPECT_FALSE(waitForAutoSave(editor));
  }
  ASSERT_EQ(ui.statusTexts.size(), 1);
  EXPECT_TRUE(ui.statusTexts[0].startsWith(kAutosaveFailedText));
  EXPECT_TRUE(ui.boxKeys.isEmpty());
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_TRUE(doc().IsChanged);

  // Once writing works again the next tick saves.
  ASSERT_TRUE(QDir().rename(away, dataPath));
  EXPECT_TRUE(save(t0 + seconds(6.0)));
  EXPECT_TRUE(QFile::exists(autosaveFileName(editor)));
  EXPECT_FALSE(editor.autoSave().failureReported());
}

// A failed write does not take the status line from a held message: a tick after the
// message gave way reports it.
TEST_F(AutoSaveTest, AFailureIsReportedOnceTheHeldMessageGaveWay) {
  const QString dataPath = editor.appDataPath();
  const QString away = dataPath + QStringLiteral("_away");
  ASSERT_TRUE(QDir().rename(dataPath, away));
  const double t0 = edit();
  const QString held = QStringLiteral("Ctrl+U ungroups it.");
  showHeldMessage(editor, held);
  EXPECT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
  EXPECT_FALSE(waitForAutoSave(editor));
  EXPECT_EQ(ui.statusTexts.last(), held);
  endHeldMessage(editor);
  for (double at : {4.0, 5.0}) {
    EXPECT_TRUE(autoSaveTick(editor, t0 + seconds(at)));
    EXPECT_FALSE(waitForAutoSave(editor));
  }
  EXPECT_EQ(ui.statusTexts.filter(QString::fromLatin1(kAutosaveFailedText)).size(), 1);
  EXPECT_TRUE(ui.statusTexts.last().startsWith(kAutosaveFailedText)) << ui.statusTexts.last().toStdString();
  ASSERT_TRUE(QDir().rename(away, dataPath));
}

TEST_F(AutoSaveTest, TheDocumentIsTakenAtTheTickAndAnEditMadeDuringTheWriteIsSavedLater) {
  const double t0 = edit();
  ASSERT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
  // While the worker writes, the user draws another line.
  editAt(t0 + seconds(4.0));
  ASSERT_TRUE(waitForAutoSave(editor));
  EXPECT_EQ(shapesInFile(editor, autosaveFileName(editor)), 1);
  // Saved as of the tick, before the edit, which is still to be saved.
  EXPECT_EQ(doc().LastSavedTime, t0 + seconds(3.0));
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_FALSE(autoSaveTick(editor, t0 + seconds(6.5)));  // only 2.5 s after the edit
  EXPECT_TRUE(save(t0 + seconds(7.0)));
  EXPECT_EQ(shapesInFile(editor, autosaveFileName(editor)), 2);
}

TEST_F(AutoSaveTest, ATickWhileAWriteRunsDoesNothing) {
  const double t0 = edit();
  ASSERT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
  editAt(t0 + seconds(4.0));
  ui.statusTexts.clear();
  // Every condition of a write holds again, but the first write is not finished yet.
  EXPECT_FALSE(autoSaveTick(editor, t0 + seconds(10.0)));
  EXPECT_TRUE(waitForAutoSave(editor));
  EXPECT_FALSE(waitForAutoSave(editor));  // nothing left to wait for
  EXPECT_TRUE(save(t0 + seconds(10.0)));
  EXPECT_EQ(ui.statusTexts, QStringList());
}

// In the program nobody waits: the worker hands the end of the write to the UI thread's
// event loop.
TEST_F(AutoSaveTest, TheEventLoopFinishesTheWrite) {
  const double t0 = edit();
  ui.statusTexts.clear();
  ASSERT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
  const QDeadlineTimer deadline(test::kEventDeadline);
  while (editor.autoSave().writing() && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_FALSE(editor.autoSave().writing());
  EXPECT_EQ(ui.statusTexts, QStringList());
  EXPECT_EQ(doc().LastSavedTime, t0 + seconds(3.0));
  EXPECT_TRUE(doc().IsChanged);
  EXPECT_EQ(shapesInFile(editor, autosaveFileName(editor)), 1);
}

// The auto-save files of the data folder, the temporary ones of a write among them.
QStringList autosaveFilesOfAnyKind() {
  return QDir(test::testDataDir()).entryList({QStringLiteral("autosave*")}, QDir::Files | QDir::Hidden);
}

TEST_F(AutoSaveTest, DeletingTheAutosaveFileWhileAWriteRunsLeavesNoFile) {
  addManyLines();
  const double t0 = edit();
  ui.statusTexts.clear();
  ASSERT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
  deleteAutosaveFile(editor);
  // The write was waited for and its result dropped; its hand-off finds nothing to do.
  EXPECT_FALSE(editor.autoSave().writing());
  QCoreApplication::processEvents();
  EXPECT_EQ(autosaveFilesOfAnyKind(), QStringList());
  EXPECT_TRUE(ui.statusTexts.isEmpty());
  EXPECT_EQ(doc().LastSavedTime, 0.0);
}

// Commands that replace the document wait for a running write: its end neither marks
// the new document changed nor brings the deleted auto-save file back.
TEST_F(AutoSaveTest, NewAndOpenWhileAWriteRunsLeaveTheNewDocumentUnchanged) {
  const QString fixture = test::fixturePath(QStringLiteral("documents/repairs.qnd"));
  const std::vector<std::pair<const char *, std::function<void()>>> commands = {
      {"New", [&] { actNewProjectExecute(editor); }},
      {"Open",
       [&] {
         ui.fileAnswers = {fixture};
         actLoadProjectExecute(editor);
       }},
  };
  for (const auto &[name, command] : commands) {
    SCOPED_TRACE(name);
    addManyLines();
    const double t0 = edit();
    ASSERT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
    ui.yesNoCancelAnswers = {TModalResult::No};  // do not save the changes
    command();
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc().IsChanged);
    EXPECT_EQ(autosaveFilesOfAnyKind(), QStringList());
    EXPECT_EQ(doc().Count(), std::string_view(name) == "New" ? 0 : 12);
  }
}

// A command that asks about the changes, is answered No and then leaves the document open
// (the file dialog cancelled, a file that does not read, the demo missing) keeps the
// document's auto-save: its file stays, a write running at the question is finished, and a
// start after a crash reopens every line. A command that puts another document in its
// place (New, Open, the demo) takes the auto-save along.
TEST_F(AutoSaveTest, TheAutoSaveGoesOnlyWhenAnotherDocumentTakesThePlace) {
  const QString fixture = test::fixturePath(QStringLiteral("documents/repairs.qnd"));
  const QString notADocument = QDir(test::testDocumentsDir()).filePath(QStringLiteral("notes.qnd"));
  writeBytes(notADocument, "cut list: 2 straps, 1 flap");
  const QString missing = QDir(test::testDocumentsDir()).filePath(QStringLiteral("gone.qnd"));
  const auto open = [&](const QString &file) {
    return [&, file] {
      ui.fileAnswers = {file};
      actLoadProjectExecute(editor);
    };
  };
  struct Case {
    const char *Name;
    std::function<void()> Command;
    int Replaced;  // the shapes of the document that took the place; -1: none took it
  };
  const std::vector<Case> cases = {
      {"Open, file dialog cancelled", open(QString()), -1},
      {"Open, a file that is not a document", open(notADocument), -1},
      {"Open, a missing file", open(missing), -1},
      {"Open Demo, no demo file", [&] { actOpenDemoProjectExecute(editor); }, -1},
      {"New", [&] { actNewProjectExecute(editor); }, 0},
      {"Open, a document", open(fixture), 12},
      {"Open Demo",
       [&] {
         QDir(editor.appDataPath()).mkpath(QStringLiteral("demo"));
         QFile::copy(fixture, demoProjectFileName(editor));
         actOpenDemoProjectExecute(editor);
       },
       12},
  };
  // Each case edits a minute after the one before: the auto-save of the last case lies
  // behind the idle time, as it does for a user.
  double t0 = edit();
  for (const Case &c : cases) {
    for (const bool writing : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (writing ? ", the auto-save writing" : ", the auto-save written"));
      if (doc().Count() < 2000) addManyLines();
      t0 += seconds(60.0);
      editAt(t0);
      ASSERT_TRUE(autoSaveTick(editor, t0 + seconds(3.0)));
      if (!writing) {
        ASSERT_TRUE(waitForAutoSave(editor));
      }
      const int lines = doc().Count();
      ui.yesNoCancelAnswers = {TModalResult::No};  // do not save the changes
      c.Command();
      // The write, if it still runs, comes to its end.
      while (editor.autoSave().writing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

      if (c.Replaced >= 0) {
        EXPECT_EQ(doc().Count(), c.Replaced);
        EXPECT_FALSE(doc().IsChanged);
        EXPECT_EQ(autosaveFilesOfAnyKind(), QStringList());
        continue;
      }
      // The document stays open and changed, and its auto-save file holds all of it.
      EXPECT_EQ(doc().Count(), lines);
      EXPECT_TRUE(doc().IsChanged);
      EXPECT_EQ(shapesInFile(editor, autosaveFileName(editor)), lines);
      // The process ends without a word (this editor is left as it stands); the next start
      // reopens the document.
      {
        TScriptedUi nextUi;
        TEditor next(nextUi, {});
        EXPECT_EQ(next.doc().PathList().Count(), lines);
        EXPECT_TRUE(next.doc().PathList().IsChanged);
        EXPECT_TRUE(next.fileName().isEmpty());
        // The reopened file became the next window's; it is let go for the next case.
        QFile::remove(autosaveFileName(next));
      }
      // The document goes on (a new edit comes next), with no file under this window's name.
      EXPECT_EQ(autosaveFilesOfAnyKind(), QStringList());
    }
  }
}

// A window closed while its auto-save is written waits for the write: the file is
// whole, and the hand-off that comes after finds no window.
TEST(AutoSaveShutdown, AWindowClosedWhileAWriteRunsLeavesTheWholeFile) {
  constexpr int kLines = 2000;
  QString file;
  {
    TScriptedUi ui;
    TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("1")});
    for (int i = 0; i < kLines; ++i) {
      auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
      s->drawLinePath({0.0f, static_cast<float>(i)}, {20.0f, static_cast<float>(i) + 0.5f});
      editor.doc().add(std::move(s), 0);
    }
    commandFinished(editor);
    ASSERT_TRUE(autoSaveTick(editor, editor.doc().PathList().LastOperatedTime + seconds(3.0)));
    file = autosaveFileName(editor);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(autosaveFilesOfAnyKind(), QStringList{QFileInfo(file).fileName()});
  TScriptedUi ui;
  TEditor reader(ui, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  EXPECT_EQ(shapesInFile(reader, file), kLines);
}

// Ways to make the writing of a file fail, each in force for its lifetime.
class TFolderReadOnly {
 public:
  explicit TFolderReadOnly(const QString &folder)
      : FFolder(folder), FPermissions(QFile::permissions(folder)) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  ~TFolderReadOnly() { QFile::setPermissions(FFolder, FPermissions); }
  // False where the permissions do not bind (a process of the superuser).
  bool binds() const {
    QFile probe(QDir(FFolder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly)) return true;
    probe.remove();
    return false;
  }

 private:
  QString FFolder;
  QFileDevice::Permissions FPermissions;
};

// A disk that is full after a few bytes, as the file size limit of the process makes
// it: a write beyond the limit fails (its signal is ignored meanwhile).
class TDiskFull {
 public:
  TDiskFull() {
    getrlimit(RLIMIT_FSIZE, &FLimit);
    FSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = FLimit;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TDiskFull() {
    setrlimit(RLIMIT_FSIZE, &FLimit);
    std::signal(SIGXFSZ, FSignal);
  }
  static bool binds() { return true; }

 private:
  rlimit FLimit{};
  void (*FSignal)(int) = nullptr;
};

class AutoSaveFailingWrite : public AutoSaveTest {
 protected:
  // Writes the auto-save file, then edits and ticks while `Failure` makes writing fail:
  // the failure is reported once and the file stays as it was.
  template <class Failure, class... Args>
  void expectFailuresReportedOnceAndTheOldFileKept(const Args &...args) {
    const double t0 = edit();
    ASSERT_TRUE(save(t0 + seconds(3.0)));
    const QByteArray old = readBytes(autosaveFileName(editor));
    editAt(t0 + seconds(10.0));
    ui.statusTexts.clear();
    {
      const Failure failure(args...);
      if (!failure.binds()) GTEST_SKIP() << "the write cannot be made to fail this way here";
      for (double at : {13.0, 14.0, 15.0}) {
        EXPECT_TRUE(autoSaveTick(editor, t0 + seconds(at)));
        EXPECT_FALSE(waitForAutoSave(editor));
      }
    }
    ASSERT_EQ(ui.statusTexts.size(), 1);
    EXPECT_TRUE(ui.statusTexts[0].startsWith(kAutosaveFailedText)) << ui.statusTexts[0].toStdString();
    EXPECT_EQ(readBytes(autosaveFileName(editor)), old);
    EXPECT_EQ(autosaveFilesOfAnyKind(), QStringList{QFileInfo(autosaveFileName(editor)).fileName()});
    EXPECT_EQ(doc().LastSavedTime, t0 + seconds(3.0));
    // Writing works again: the next tick saves the edit.
    EXPECT_TRUE(save(t0 + seconds(16.0)));
    EXPECT_EQ(shapesInFile(editor, autosaveFileName(editor)), 2);
  }
};

TEST_F(AutoSaveFailingWrite, InAReadOnlyFolder) {
  expectFailuresReportedOnceAndTheOldFileKept<TFolderReadOnly>(editor.appDataPath());
}

TEST_F(AutoSaveFailingWrite, OnAFullDisk) { expectFailuresReportedOnceAndTheOldFileKept<TDiskFull>(); }

// ---------------------------------------------------------------------------------
// Recovery at start-up

TEST(AutoSaveRecovery, ANewWindowReopensTheFileACrashedOneLeft) {
  QString leftOver;
  int shapes = 0;
  {
    TScriptedUi ui;
    TEditor crashed(ui, {QStringLiteral("--instance-id"), QStringLiteral("1")});
    for (int i = 0; i < 3; ++i) {
      auto s =
          std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, crashed.doc().PathList().getNextID());
      s->drawLinePath({0.0f, 5.0f * i}, {20.0f, 5.0f * i});
      crashed.doc().add(std::move(s), 0);
    }
    crashed.doc().PathList().Memo = QStringLiteral("unsaved work");
    commandFinished(crashed);
    ASSERT_TRUE(autoSaveTick(crashed, crashed.doc().PathList().LastOperatedTime + seconds(3.0)));
    ASSERT_TRUE(waitForAutoSave(crashed));
    leftOver = autosaveFileName(crashed);
    shapes = crashed.doc().PathList().Count();
    // The window goes away without the save question, as in a crash.
  }
  ASSERT_TRUE(QFile::exists(leftOver));

  TScriptedUi ui;
  TEditor editor(ui, {});
  EXPECT_EQ(editor.doc().PathList().Count(), shapes);
  EXPECT_EQ(editor.doc().PathList().Memo, "unsaved work");
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_EQ(ui.caption, "Quillon ver3.7.9");
  EXPECT_TRUE(editor.doc().PathList().IsChanged);
  EXPECT_EQ(editor.FUndoStore.FUndoList.size(), 1u);
  // The file was read and became the new window's own auto-save file.
  EXPECT_EQ(dataFolderEntries(), QStringList{QFileInfo(autosaveFileName(editor)).fileName()});
}

// A second crash right after a recovery, before the next auto-save: the recovered work is
// still on disk and the next start reopens it (it used to be deleted once read).
TEST(AutoSaveRecovery, ASecondCrashRightAfterARecoveryLosesNothing) {
  copyFixture(QStringLiteral("repairs.qnd"), dataFile("autosave_5.tmp"));
  QByteArray recoveredBytes;
  {
    TScriptedUi ui;
    TEditor first(ui, {});
    ASSERT_EQ(first.doc().PathList().Count(), 12);
    ASSERT_NE(first.autoSave().number(), "5");
    recoveredBytes = readBytes(autosaveFileName(first));
    // It goes away at once, without an auto-save or the save question.
  }
  EXPECT_EQ(recoveredBytes, readBytes(test::fixturePath(QStringLiteral("documents/repairs.qnd"))));
  TScriptedUi ui;
  TEditor second(ui, {});
  EXPECT_EQ(second.doc().PathList().Count(), 12);
  EXPECT_TRUE(second.doc().PathList().IsChanged);
  EXPECT_EQ(dataFolderEntries(), QStringList{QFileInfo(autosaveFileName(second)).fileName()});

  // A save lets the copy go.
  ui.fileAnswers = {QDir(test::testDocumentsDir()).filePath(QStringLiteral("recovered.qnd"))};
  actSaveProjectExecute(second);
  EXPECT_TRUE(dataFolderEntries().isEmpty());
}

// A new window takes a number whose auto-save file is not there yet, so its auto-saves
// never write over a file that a crashed window left.
TEST(AutoSaveRecovery, ANewWindowsNumberIsOneNoLeftOverFileHas) {
  for (int n = 0; n < 10000; ++n)
    if (n != 4711) writeBytes(dataFile(QStringLiteral("autosave_%1.tmp").arg(n)), "left over");
  TScriptedUi ui;
  TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  EXPECT_EQ(editor.autoSave().number(), "4711");
}

TEST(AutoSaveRecovery, AnUnreadableFileKeepsItsDeleteAnytimeNameAndTheNextIsTried) {
  writeBytes(dataFile("autosave_1.tmp"), "crashed while writing {");
  writeBytes(dataFile("delete_anytime_1.tmp"), "an older one");
  writeBytes(dataFile("delete_anytime_1a.tmp"), "and another");
  copyFixture(QStringLiteral("repairs.qnd"), dataFile("autosave_2.tmp"));
  copyFixture(QStringLiteral("repairs.qnd"), dataFile("autosave_3.tmp"));

  TScriptedUi ui;
  TEditor editor(ui, {});
  // autosave_1 could not be read: an error box, and it stays as delete_anytime_1aa.
  EXPECT_EQ(ui.boxKeys.count(kAutosaveErrorText), 1);
  EXPECT_FALSE(ui.boxKeys.contains("NotQNDFile"));
  EXPECT_EQ(readBytes(dataFile("delete_anytime_1aa.tmp")), "crashed while writing {");
  EXPECT_EQ(readBytes(dataFile("delete_anytime_1.tmp")), "an older one");
  // autosave_2 was reopened and became the window's own file; autosave_3 is left alone.
  QStringList expected{"autosave_3.tmp", QFileInfo(autosaveFileName(editor)).fileName(), "delete_anytime_1.tmp",
                       "delete_anytime_1a.tmp", "delete_anytime_1aa.tmp"};
  expected.sort();
  EXPECT_EQ(dataFolderEntries(), expected);
  EXPECT_EQ(readBytes(autosaveFileName(editor)), readBytes(dataFile("autosave_3.tmp")));
  EXPECT_EQ(editor.doc().PathList().Count(), 12);
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_TRUE(editor.doc().PathList().IsChanged);
}

// The auto-save files of the data folder as they stand: name and bytes of each.
using TFolderState = std::map<QString, QByteArray>;

TFolderState folderState() {
  TFolderState state;
  for (const QString &name : dataFolderEntries()) state[name] = readBytes(dataFile(name));
  return state;
}

void restoreFolderState(const TFolderState &state) {
  for (const QString &name : dataFolderEntries()) QFile::remove(dataFile(name));
  for (const auto &[name, bytes] : state) writeBytes(dataFile(name), bytes);
}

QString describe(const TFolderState &state) {
  QStringList names;
  for (const auto &entry : state) names << entry.first;
  return names.join(QStringLiteral(", "));
}

// Notes the data folder whenever the editor shows something (the caption while a file
// is read and after it was taken over, the canvas): the files a kill -9 at that moment
// leaves behind.
class TFolderWatchingUi : public TScriptedUi {
 public:
  std::vector<TFolderState> states;

  void setCaption(const QString &text) override {
    TScriptedUi::setCaption(text);
    note();
  }
  void refreshCanvas() override {
    TScriptedUi::refreshCanvas();
    note();
  }

 private:
  void note() {
    TFolderState now = folderState();
    if (states.empty() || states.back() != now) states.push_back(std::move(now));
  }
};

// A start killed at any moment of a recovery (before it moves the file, while it reads
// it, before it takes it over, after) leaves the work where the next start reopens it.
TEST(AutoSaveRecovery, AStartKilledAtAnyMomentOfARecoveryLeavesTheWorkToTheNext) {
  const QByteArray work = readBytes(test::fixturePath(QStringLiteral("documents/repairs.qnd")));
  writeBytes(dataFile("autosave_5.tmp"), work);
  std::vector<TFolderState> moments;
  {
    TFolderWatchingUi ui;
    TEditor first(ui, {});
    ASSERT_EQ(first.doc().PathList().Count(), 12);
    moments = ui.states;
  }
  // The moments include the one while the file is read: neither its first name nor the
  // window's own one holds it then.
  ASSERT_GE(moments.size(), 3u);
  EXPECT_EQ(moments.front(), (TFolderState{{"autosave_5.tmp", work}}));
  bool whileReading = false;
  for (const TFolderState &moment : moments)
    whileReading = whileReading || (moment.size() == 1 && !moment.count("autosave_5.tmp") &&
                                    !moment.begin()->first.contains(QRegularExpression("^autosave_\\d+\\.tmp$")));
  EXPECT_TRUE(whileReading);

  for (const TFolderState &moment : moments) {
    SCOPED_TRACE(describe(moment).toStdString());
    restoreFolderState(moment);
    TScriptedUi ui;
    TEditor next(ui, {});
    EXPECT_EQ(next.doc().PathList().Count(), 12);
    EXPECT_TRUE(next.doc().PathList().IsChanged);
    // Only the note that the work's repeated and missing shape IDs were renumbered.
    EXPECT_EQ(ui.boxKeys, QStringList{QStringLiteral("idsRenumbered")});
    EXPECT_EQ(folderState(), (TFolderState{{QFileInfo(autosaveFileName(next)).fileName(), work}}));
  }
}

// A file whose reading kills the program: each start dies while reading it, leaving the
// folder as it stood then. It is read by two starts, then left as safe to delete.
TEST(AutoSaveRecovery, AFileWhoseReadingKillsTheProgramIsNotReopenedForever) {
  const QByteArray work = readBytes(test::fixturePath(QStringLiteral("documents/repairs.qnd")));
  writeBytes(dataFile("autosave_5.tmp"), work);
  int reads = 0;
  for (int start = 0; start < 4; ++start) {
    TFolderWatchingUi ui;
    TFolderState killedAt;
    {
      TEditor editor(ui, {});
      const QString own = QFileInfo(autosaveFileName(editor)).fileName();
      if (editor.doc().PathList().Count() == 12) ++reads;
      // The last moment before the window took the file over.
      for (const TFolderState &moment : ui.states)
        if (!moment.count(own)) killedAt = moment;
    }
    restoreFolderState(killedAt);
  }
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(folderState(), (TFolderState{{"delete_anytime_5.tmp", work}}));
}

TEST(AutoSaveRecovery, AWindowWithAnInstanceIdLeavesEveryFileInPlace) {
  copyFixture(QStringLiteral("repairs.qnd"), dataFile("autosave_7.tmp"));
  TScriptedUi ui;
  TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("7")});
  EXPECT_TRUE(QFile::exists(dataFile("autosave_7.tmp")));
  EXPECT_EQ(editor.doc().PathList().Count(), 0);
  EXPECT_FALSE(editor.doc().PathList().IsChanged);
}

TEST(AutoSaveRecovery, OnlyTheFileNameIsRenamedNotAFolderOfThePath) {
  const QString folder = dataFile(QStringLiteral("autosave_stuff/quillon"));
  qputenv("QUILLON_DATA_DIR", folder.toUtf8());
  ASSERT_TRUE(QDir().mkpath(folder));
  copyFixture(QStringLiteral("repairs.qnd"), QDir(folder).filePath("autosave_5.tmp"));
  TScriptedUi ui;
  TEditor editor(ui, {});
  EXPECT_EQ(editor.doc().PathList().Count(), 12);
  EXPECT_TRUE(editor.doc().PathList().IsChanged);
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files),
            QStringList{QFileInfo(autosaveFileName(editor)).fileName()});
  EXPECT_FALSE(ui.boxKeys.contains(kAutosaveErrorText));
}

}  // namespace
}  // namespace quillon
