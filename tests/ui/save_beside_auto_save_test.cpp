// A save started while the auto-save writes a document with a large picture waits for it
// with the window answering: the UI thread goes on turning its event loop (a 10 ms timer
// fires while the save waits on its worker), the busy
// indicator shows, and both files are whole, each holding the document as it stood when
// its write began.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "model/shape.h"
#include "model/shape_list.h"
#include "model/tracing_image.h"
#include "platform/busy_work.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/main_window.h"
#include "support/dialog_answers.h"
#include "support/main_window_fixture.h"
#include "support/sample_pictures.h"

namespace quillon {
namespace save_beside_auto_save_test {

// The UI thread's turns of its event loop, seen by a 10 ms timer from start() to stop(): how
// many came while `waiting` held, and the longest time between two (recorded only: it
// depends on the machine's load); and what the busy indicator showed.
class TAnswerWatch {
 public:
  explicit TAnswerWatch(std::function<bool()> waiting) : FWaiting(std::move(waiting)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { turn(); });
  }
  void start() {
    FClock.start();
    FLast = 0;
    FTimer.start(10);
  }
  void stop() {
    turn();
    FTimer.stop();
  }
  qint64 longestGapMs() const { return FLongest; }
  int turnsWhileWaiting() const { return FTurnsWhileWaiting; }
  const QStringList &busyTexts() const { return FBusyTexts; }

 private:
  void turn() {
    const qint64 now = FClock.elapsed();
    FLongest = std::max(FLongest, now - FLast);
    FLast = now;
    if (FWaiting()) ++FTurnsWhileWaiting;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *busy = qobject_cast<QProgressDialog *>(w); busy && busy->isVisible() && !FBusyTexts.contains(busy->labelText()))
        FBusyTexts << busy->labelText();
  }

  std::function<bool()> FWaiting;
  QTimer FTimer;
  QElapsedTimer FClock;
  int FTurnsWhileWaiting = 0;
  qint64 FLast = 0;
  qint64 FLongest = 0;
  QStringList FBusyTexts;
};

struct TSaveCase {
  const char *Name;
  bool SaveAs;       // Ctrl+Shift+S to another file, else Ctrl+S
  bool UseAutoSave;  // the auto-save writes the document's own file
};

class SaveBesideAutoSave : public test::MainWindowFixture, public ::testing::WithParamInterface<TSaveCase> {
 protected:
  void addLine(TPointF a, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawLinePath(a, b);
    editor().doc().add(std::move(s), 0);
    commandFinished(editor());
  }
  std::unique_ptr<TProjectContent> read(const QString &file) {
    QString error;
    std::unique_ptr<TProjectContent> content = readProjectFile(editor(), file, &error);
    EXPECT_NE(content, nullptr) << file.toStdString() << ": " << error.toStdString();
    return content;
  }
};

TEST_P(SaveBesideAutoSave, WaitsForTheAutoSaveWithTheWindowAnswering) {
  const TSaveCase &c = GetParam();
  // A photo-sized picture of noise, whose encoding takes seconds.
  const QImage photo = test::sampleNoise(6000, 4000, 4242);
  auto image = std::make_unique<TBackdrop>();
  image->setBitmap(photo);
  image->addCurrentStateToUndo();
  editor().tracingImages().FBackdrops.push_back(std::move(image));
  addLine({2, 3}, {12, 3});
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString own = QDir(folder.path()).filePath(QStringLiteral("photo.qnd"));
  const QString copy = QDir(folder.path()).filePath(QStringLiteral("copy.qnd"));
  editor().setFileName(own);
  editor().changeOptions().UseAutoSave = c.UseAutoSave;
  const QString autoSaved = c.UseAutoSave ? own : autosaveFileName(editor());

  // The auto-save starts as its tick would, 3 s after the last edit; the user draws one
  // more line and saves while it writes.
  TShapeList &doc = editor().doc().PathList();
  ASSERT_TRUE(autoSaveTick(editor(), doc.LastOperatedTime + 4.0 / 86400.0));
  addLine({2, 8}, {12, 8});
  ASSERT_TRUE(editor().autoSave().writing());

  test::TDialogAnswers answers(window.get());
  if (c.SaveAs) answers.names.push_back(copy);
  TAnswerWatch watch([] { return busyWorkRunning(); });
  watch.start();
  QTest::keyClick(window.get(), Qt::Key_S, c.SaveAs ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
  watch.stop();
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(answers.fileDialogs, c.SaveAs ? 1 : 0);

  RecordProperty("LongestGapMs", int(watch.longestGapMs()));
  EXPECT_GT(watch.turnsWhileWaiting(), 0) << "the window did not answer while the save waited";
  const QString saved = c.SaveAs ? copy : own;
  EXPECT_TRUE(watch.busyTexts().contains(editor().tr(QStringLiteral("SavingDocument")) + QFileInfo(saved).fileName()))
      << watch.busyTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(busyWorkRunning());
  EXPECT_FALSE(editor().autoSave().writing());

  // The saved file holds both lines and the picture; the document is saved.
  EXPECT_EQ(editor().fileName(), saved);
  EXPECT_FALSE(doc.IsChanged);
  std::unique_ptr<TProjectContent> content = read(saved);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->Document->PathList().Count(), 2);
  ASSERT_EQ(content->TracingImages.size(), 1u);
  EXPECT_EQ(content->TracingImages[0]->Bitmap().size(), photo.size());
  // The auto-save's file, where it outlives the save, holds the document of its tick.
  if (autoSaved != saved && QFileInfo::exists(autoSaved)) {
    std::unique_ptr<TProjectContent> safety = read(autoSaved);
    ASSERT_NE(safety, nullptr);
    EXPECT_EQ(safety->Document->PathList().Count(), 1);
    ASSERT_EQ(safety->TracingImages.size(), 1u);
    EXPECT_EQ(safety->TracingImages[0]->Bitmap().size(), photo.size());
  }
  // Save removes the window's safety copy; the document's own file stays.
  EXPECT_EQ(QFileInfo::exists(autoSaved), c.UseAutoSave);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveBesideAutoSave,
                         ::testing::Values(TSaveCase{"CtrlSOverTheSafetyCopy", false, false},
                                           TSaveCase{"SaveAsWhileTheOwnFileIsAutoSaved", true, true}),
                         [](const ::testing::TestParamInfo<TSaveCase> &info) { return std::string(info.param.Name); });

}  // namespace save_beside_auto_save_test
}  // namespace quillon
