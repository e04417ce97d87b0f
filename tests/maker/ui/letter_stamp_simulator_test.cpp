// The letter-stamp simulator window: opened from the launcher's tile, counting a text and
// putting the frame at the pointer; the font-set file it reads and rewrites, damaged files,
// grid cells that do not read and set names already in use.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "maker/letter_stamp.h"
#include "maker/ui/letter_stamp_simulator.h"
#include "maker/ui/maker_launcher_window.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/pointer_state.h"
#include "shell/ui/main_window.h"
#include "tools/snapping.h"
#include "support/settle.h"

namespace quillon {

// Drives the letter-stamp simulator through real modal windows and checks both the widgets and the
// bytes left on disk. The first fixture goes the whole way through the main window and the
// launcher, while the second calls the dialog's own methods on a file in a temporary folder. Modal
// windows hold up the code that opened them, so a script of steps is set up before the call that
// opens the first one and answers them from a timer. Each dialog test starts from the same one-set
// file, so later counts and byte comparisons refer to that known start.
void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

// Answers the modal windows that come up, in order: each step waits (polling) for a shown
// modal window of its class and hands it to its function.
class TModalScript {
 public:
  using Step = std::pair<QString, std::function<void(QWidget &)>>;
  // The polling works because a modal window runs its own event loop, in which the timer still
  // fires. The callback captures `this`, and steps often capture locals of the test by reference,
  // so the script has to stay in scope until its windows are closed.
  explicit TModalScript(std::deque<Step> steps) : FSteps(std::move(steps)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget *w = QApplication::activeModalWidget();
      // The class name must match exactly, namespace included; a subclass or an unexpected window
      // is left alone and the step keeps waiting. The empty check comes first because front() may
      // not be called on an empty deque.
      if (FSteps.empty() || !w || !w->isVisible() || w->metaObject()->className() != FSteps.front().first) return;
      const Step step = FSteps.front();
      // The step is copied and taken off the queue before it runs, so the running function no
      // longer depends on an element of the deque.
      FSteps.pop_front();
      step.second(*w);
    });
    FTimer.start(5);
  }
  // True as soon as the last step has been taken. It tells that each expected window came up in
  // order, not that the checks inside the steps passed.
  bool done() const { return FSteps.empty(); }

 private:
  std::deque<Step> FSteps;
  QTimer FTimer;
};

// A file that cannot be opened gives the same empty array as an empty file, so comparing with
// non-empty expected bytes also proves that the file exists.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper and the
// caller goes on. The file is closed when `f` goes out of scope, so the content can be read back
// right after the call.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The worked example's set (A: width 5, two stamps; the blank: width 3, five) in a file with
// letter height 7 and gap 2.
const QByteArray kExampleFile =
    "\xEF\xBB\xBF{\"letter_height\":7.0,\"gap\":2.0,\"font_sets\":[{\"name\":\"Example\",\"font_face\":\"Arial\","
    "\"stamps\":[{\"lt\":\"A\",\"w\":5.0,\"q\":2},{\"lt\":\" \",\"w\":3.0,\"q\":5}]}]}\r\n";

// A set without a name after a good one.
const QByteArray kDamagedFile = "{\"font_sets\":[{\"name\":\"Other\"},{\"font_face\":\"Arial\"}]}";

// The launcher's step that picks the letter-stamp tile.
TModalScript::Step pickStampTile() {
  // The static_cast relies on the script's check of the class name: the function is handed a
  // window of exactly this class.
  return {QStringLiteral("quillon::TfrmSecretFeatures"), [](QWidget &w) {
            auto &launcher = static_cast<TfrmSecretFeatures &>(w);
            ASSERT_TRUE(launcher.Pictures[QStringLiteral("stampsimulator")]->isEnabled());
            QTest::mouseClick(launcher.Pictures[QStringLiteral("stampsimulator")], Qt::LeftButton);
          }};
}

// Fixture with a whole main window, for the path from the menu command to shapes in the document.
class LetterStampSimulatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("12")});
    window->show();
    settle();
    // An empty document lets the tests compare absolute shape counts.
    window->editor().doc().clear();
    // Asked of the running editor, so the test writes to the folder that this window uses for its
    // data.
    dataFile = QDir(window->editor().appDataPath()).filePath(QString::fromLatin1(kLetterStampFileName));
  }
  void TearDown() override {
    // The data folder is not a temporary one of this fixture, so the file is removed here to keep
    // one test's sets from reaching the next.
    QFile::remove(dataFile);
    window->hide();
    window.reset();
  }

  std::unique_ptr<TfrmQuil> window;
  QString dataFile;
};

TEST_F(LetterStampSimulatorWindow, TileOpensItCountsTheTextAndCreatesTheFrameAtThePointer) {
  writeBytes(dataFile, kExampleFile);
  TEditor &ed = window->editor();
  ed.pointer().FLastMousePos = TPointF(300.0f, 200.0f);
  // The pointer is held in view coordinates and shapes in real ones. Converting with the editor's
  // own function keeps the expected corner right at whatever zoom and scroll the window starts
  // with.
  const TPointF corner = virtualToReal(ed, ed.pointer().FLastMousePos);
  // The report is copied out while the dialog is up and compared only after the windows have
  // closed.
  QStringList report;
  bool frameWasOff = false;
  TModalScript script({pickStampTile(),
                       {QStringLiteral("quillon::TfrmLetterStampSimulator"), [&](QWidget &w) {
                          auto &s = static_cast<TfrmLetterStampSimulator &>(w);
                          EXPECT_EQ(s.windowTitle(), QStringLiteral("Letter Stamp Simulator"));
                          EXPECT_EQ(s.btnLS_MakePlaceholder->text(), QStringLiteral("Create Frame"));
                          ASSERT_EQ(s.cmbLS_FontSet->count(), 1);
                          EXPECT_EQ(s.cmbLS_FontSet->currentText(), QStringLiteral("Example"));
                          EXPECT_EQ(s.nbLS_LetterHeight->value(), 7.0);
                          EXPECT_EQ(s.nbLS_LineGap->value(), 2.0);
                          // Read before the count is made: the frame needs a size, and the button
                          // is enabled only once Calc has run.
                          frameWasOff = !s.btnLS_MakePlaceholder->isEnabled();
                          // By hand: the first line is 5 + 5 + 3 + 5 = 18 wide and the second 5,
                          // so the frame is 18 wide. Two lines of height 7 with one gap of 2 make
                          // 16. There are four letters without the blank; four A against a stock
                          // of two leaves -2, while one blank of five is covered.
                          s.memoText->setPlainText(QStringLiteral("AA A\nA"));
                          s.btnLS_Calc->click();
                          // Split into lines so that the later contains() compares whole lines; a
                          // total such as 15.00mm could not pass for 5.00mm.
                          report = s.memoUsage->toPlainText().split(QLatin1Char('\n'));
                          ASSERT_TRUE(s.btnLS_MakePlaceholder->isEnabled());
                          s.btnLS_MakePlaceholder->click();
                        }}});
  window->findAction(QStringLiteral("actOpenSecretFeatureList"))->trigger();
  settle();
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(frameWasOff);
  for (const char *line : {"# of letters=4", "Total: 18.00mm", "Total: 5.00mm", "Size: 18.00mm x 16.00mm", "[A]=4 (-2)",
                           "[SPACE]=1"})
    EXPECT_TRUE(report.contains(QString::fromLatin1(line))) << line;

  // Four lines of one group, the top-left corner at the pointer, following the pointer.
  ASSERT_EQ(ed.doc().PathList().Count(), 4);
  // The limits start far outside the drawing and inverted, so the first end point replaces all
  // four. Both ends of each line count, whichever way it was drawn.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const TQN_Path *s : ed.doc().PathList()) {
    EXPECT_TRUE(s->isKind(TShapeKind::Line));
    EXPECT_TRUE(s->FSelected);
    EXPECT_EQ(s->FGroupID, ed.doc().PathList()[0]->FGroupID);
    for (TPointF p : {s->StartPt(), s->EndPt()}) {
      left = std::min(left, p.X), right = std::max(right, p.X);
      top = std::min(top, p.Y), bottom = std::max(bottom, p.Y);
    }
  }
  EXPECT_NEAR(left, corner.X, 1e-3);
  EXPECT_NEAR(top, corner.Y, 1e-3);
  EXPECT_NEAR(right - left, 18.0f, 1e-3);
  EXPECT_NEAR(bottom - top, 16.0f, 1e-3);
  EXPECT_TRUE(ed.pointer().FIsShapeDragging);

  // The next opening starts again without the frame request; closing adds nothing.
  ed.pointer().FIsShapeDragging = false;
  TModalScript again({pickStampTile(), {QStringLiteral("quillon::TfrmLetterStampSimulator"), [](QWidget &w) {
                         auto &s = static_cast<TfrmLetterStampSimulator &>(w);
                         EXPECT_FALSE(s.frameCreate());
                         // Still one entry: reading the file again on the second opening does not
                         // list its set twice.
                         EXPECT_EQ(s.cmbLS_FontSet->count(), 1);
                         s.reject();
                       }}});
  window->findAction(QStringLiteral("actOpenSecretFeatureList"))->trigger();
  settle();
  EXPECT_TRUE(again.done());
  EXPECT_EQ(ed.doc().PathList().Count(), 4);
}

TEST_F(LetterStampSimulatorWindow, DamagedFileIsReportedAndKeptAndTheSimulatorNotShown) {
  writeBytes(dataFile, kDamagedFile);
  QString message;
  bool simulatorShown = false;
  TModalScript script({pickStampTile(), {QStringLiteral("QMessageBox"), [&](QWidget &w) {
                          message = static_cast<QMessageBox &>(w).text();
                          w.close();
                        }}});
  // Without this second timer a simulator that came up by mistake would hold its modal loop open
  // while the script waited for a message box. Rejecting it ends the loop, and the flag makes the
  // test fail instead of hanging.
  auto *watch = new QTimer(window.get());
  QObject::connect(watch, &QTimer::timeout, [&] {
    // The dialog may exist as a hidden child of the main window, so being visible is what counts.
    if (auto *s = window->findChild<TfrmLetterStampSimulator *>(); s && s->isVisible()) {
      simulatorShown = true;
      s->reject();
    }
  });
  watch->start(5);
  window->findAction(QStringLiteral("actOpenSecretFeatureList"))->trigger();
  settle();
  // The callback refers to `simulatorShown` and outlives this test body if left to its parent,
  // which is destroyed only in TearDown.
  delete watch;
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(simulatorShown);
  EXPECT_TRUE(message.contains(QStringLiteral("could not be read"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dataFile))) << message.toStdString();
  // The second set of the damaged file has no name, and the message has to say which key is the
  // trouble.
  EXPECT_TRUE(message.contains(QStringLiteral("\"name\""))) << message.toStdString();
  EXPECT_EQ(fileBytes(dataFile), kDamagedFile);
}

// Fixture for the dialog alone. `dir` is declared before `s`, so the dialog is destroyed first and
// its folder is removed afterwards.
class LetterStampSimulatorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Comes first because the next lines ask the dialog for the file name to write and load.
    s.setAppDataPath(dir.path());
    writeBytes(s.getFilename(), kExampleFile);
    ASSERT_TRUE(s.loadAllFontSets(s.getFilename()));
    ASSERT_EQ(s.fontSets().count(), 1);
  }
  QTemporaryDir dir;
  TfrmLetterStampSimulator s;
};

TEST_F(LetterStampSimulatorDialog, ImportTakesNewNamesAndADamagedFileChangesNothing) {
  const QString damaged = dir.filePath(QStringLiteral("damaged.qnls"));
  writeBytes(damaged, kDamagedFile);
  QString message;
  TModalScript script({{QStringLiteral("QMessageBox"), [&](QWidget &w) {
                          message = static_cast<QMessageBox &>(w).text();
                          w.close();
                        }}});
  // Differs from the loaded 7, so a failed import that reloaded or reset the settings would show.
  // The new value is not saved, which is why the file can still be compared with the original
  // bytes.
  s.nbLS_LetterHeight->setValue(9.0);
  EXPECT_FALSE(s.importFontSets(damaged));
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(message.contains(QStringLiteral("could not be read")));
  EXPECT_EQ(s.fontSets().count(), 1);
  EXPECT_EQ(s.cmbLS_FontSet->count(), 1);
  EXPECT_EQ(s.nbLS_LetterHeight->value(), 9.0);
  EXPECT_EQ(fileBytes(s.getFilename()), kExampleFile);

  // A good file: the set of a new name comes in, the one of a known name is skipped, and
  // the data folder's file is rewritten with both.
  const QString good = dir.filePath(QStringLiteral("good.qnls"));
  // "Example" comes with another font face, so the check for Arial below tells a skipped set from
  // an overwritten one. The height is written as a whole number and has to be read as 6.0.
  writeBytes(good, "{\"letter_height\":6,\"font_sets\":[{\"name\":\"Example\",\"font_face\":\"Other\"},"
                   "{\"name\":\"Small\",\"stamps\":[{\"lt\":\"B\",\"w\":2.5,\"q\":1}]}]}");
  EXPECT_TRUE(s.importFontSets(good));
  ASSERT_EQ(s.fontSets().count(), 2);
  EXPECT_EQ(s.fontSets().at(0)->FFontFace, QStringLiteral("Arial"));
  EXPECT_EQ(s.cmbLS_FontSet->itemText(1), QStringLiteral("Small"));
  EXPECT_EQ(s.nbLS_LetterHeight->value(), 6.0);
  std::optional<TLetterStampFile> saved = readLetterStampFile(s.getFilename());
  // The optional is empty when the file could not be read, so it is checked before it is used.
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->Sets.size(), 2u);
  EXPECT_EQ(saved->Sets[1]->FName, QStringLiteral("Small"));

  // Export writes the same sets under the chosen name.
  const QString exported = dir.filePath(QStringLiteral("letter_stamp_export_from_quillon.qnls"));
  EXPECT_TRUE(s.exportFontSets(exported));
  EXPECT_EQ(fileBytes(exported), fileBytes(s.getFilename()));
}

TEST_F(LetterStampSimulatorDialog, SaveReadsTheWholeGridFirstAndEditShowsTheSpaceStamp) {
  s.btnLS_EditFontClick();
  ASSERT_TRUE(s.isEditPageShown());
  // The columns are letter, quantity and width. The blank is shown as SPACE because an
  // empty-looking cell could not be told from an unused row; row 2, past the two stamps, is such a
  // row with a width already filled in.
  EXPECT_EQ(s.sgrid->item(0, 0)->text(), QStringLiteral("A"));
  EXPECT_EQ(s.sgrid->item(1, 0)->text(), QStringLiteral("SPACE"));
  EXPECT_EQ(s.sgrid->item(1, 2)->text(), QStringLiteral("3"));
  EXPECT_EQ(s.sgrid->item(2, 2)->text(), QStringLiteral("3.0"));
  // Filling the grid from the set must not count as an edit.
  EXPECT_FALSE(s.isModified());

  // A bad cell in the last row: nothing of the set changes and the file stays.
  s.sgrid->item(0, 1)->setText(QStringLiteral("7"));
  s.sgrid->item(2, 0)->setText(QStringLiteral("B"));
  s.sgrid->item(2, 1)->setText(QStringLiteral("two"));
  EXPECT_TRUE(s.isModified());
  QString message;
  TModalScript script({{QStringLiteral("QMessageBox"), [&](QWidget &w) {
                          message = static_cast<QMessageBox &>(w).text();
                          w.close();
                        }}});
  // The valid change in row 0 stands before the bad cell. If rows were stored while being read,
  // the quantity of A would already be 7 when "two" is refused. The message counts rows from 1, so
  // grid row 2 is "Row 3".
  s.btnLS_SaveClick(false);
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(message.contains(QStringLiteral("Row 3"))) << message.toStdString();
  EXPECT_TRUE(s.isEditPageShown());
  // The reference is kept across the second save below, so that save has to change this same set
  // object and not put a new one in its place.
  const TLS_FontSet &set = *s.fontSets().at(0);
  ASSERT_EQ(set.FLetterStamps.size(), 2u);
  EXPECT_EQ(set.FLetterStamps[0].FQuantity, 2);
  EXPECT_EQ(fileBytes(s.getFilename()), kExampleFile);

  // Mended, it saves the three stamps and returns to the main page.
  s.sgrid->item(2, 1)->setText(QStringLiteral("2"));
  // No script waits here: a valid grid saved with false asks nothing. The new row keeps the width
  // it was filled with.
  s.btnLS_SaveClick(false);
  EXPECT_FALSE(s.isEditPageShown());
  EXPECT_FALSE(s.isModified());
  ASSERT_EQ(set.FLetterStamps.size(), 3u);
  EXPECT_EQ(set.FLetterStamps[0].FQuantity, 7);
  EXPECT_EQ(set.FLetterStamps[2].FLetter, QStringLiteral("B"));
  std::optional<TLetterStampFile> saved = readLetterStampFile(s.getFilename());
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->Sets.size(), 1u);
  EXPECT_EQ(saved->Sets[0]->FLetterStamps.size(), 3u);
  // SPACE in the grid goes back to a real blank in the file.
  EXPECT_TRUE(fileBytes(s.getFilename()).contains("{\"lt\":\" \",\"w\":3.0,\"q\":5}"));
}

TEST_F(LetterStampSimulatorDialog, ANameInUseIsRefusedAndAskedAgain) {
  s.btnLS_AddFontClick();
  ASSERT_TRUE(s.isEditPageShown());
  // A new set starts with 94 letters in rows 0 to 93 and the blank in row 94; row 95 is the first
  // free one.
  EXPECT_EQ(s.sgrid->item(94, 0)->text(), QStringLiteral("SPACE"));
  EXPECT_TRUE(s.sgrid->item(95, 0)->text().isEmpty());
  QString warning;
  const auto answer = [](const char *name) {
    // Captures the pointer by value; it points to a string literal, so the returned function may
    // run long after answer() has returned.
    return [name](QWidget &w) {
      auto &input = static_cast<QInputDialog &>(w);
      input.setTextValue(QString::fromLatin1(name));
      input.accept();
    };
  };
  TModalScript script({{QStringLiteral("QInputDialog"), answer("Example")},
                       {QStringLiteral("QMessageBox"),
                        [&](QWidget &w) {
                          warning = static_cast<QMessageBox &>(w).text();
                          w.close();
                        }},
                       {QStringLiteral("QInputDialog"), answer("Defaults")}});
  // With true the save asks for a name, and goes on asking until the name is free. The script's
  // order proves it: input, warning, input again.
  s.btnLS_SaveClick(true);
  EXPECT_TRUE(script.done());
  EXPECT_EQ(warning, QStringLiteral("A font set named \"Example\" already exists. Please choose another name."));
  ASSERT_EQ(s.fontSets().count(), 2);
  // The new set becomes the selected one, which the rename and delete below rely on.
  EXPECT_EQ(s.cmbLS_FontSet->currentText(), QStringLiteral("Defaults"));
  // Saved with the default letters and no edits: 95 stamps of quantity 0 and width 3.
  const TLS_FontSet &set = *s.fontSets().at(1);
  ASSERT_EQ(set.FLetterStamps.size(), 95u);
  EXPECT_EQ(set.FLetterStamps[94].FLetter, QStringLiteral(" "));
  for (const TLetterStamp &st : set.FLetterStamps) {
    EXPECT_EQ(st.FQuantity, 0);
    EXPECT_EQ(st.FWidth, 3.0f);
  }
  std::optional<TLetterStampFile> saved = readLetterStampFile(s.getFilename());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Sets.size(), 2u);

  // Renaming to the other set's name is refused the same way; cancelling keeps the name.
  TModalScript rename({{QStringLiteral("QInputDialog"), answer("Example")},
                       {QStringLiteral("QMessageBox"), [](QWidget &w) { w.close(); }},
                       {QStringLiteral("QInputDialog"), [](QWidget &w) { static_cast<QInputDialog &>(w).reject(); }}});
  // The earlier script still polls but has no steps left, so only `rename` answers these windows.
  s.btnLS_RenameClick();
  EXPECT_TRUE(rename.done());
  EXPECT_EQ(s.fontSets().at(1)->FName, QStringLiteral("Defaults"));

  // Delete asks first; Yes removes the selected set and rewrites the file.
  TModalScript del({{QStringLiteral("QMessageBox"), [](QWidget &w) {
                       auto &box = static_cast<QMessageBox &>(w);
                       EXPECT_EQ(box.text(), QStringLiteral("Do you want to delete this font set?"));
                       box.button(QMessageBox::Yes)->click();
                     }}});
  s.btnLS_DeleteFontClick();
  EXPECT_TRUE(del.done());
  ASSERT_EQ(s.fontSets().count(), 1);
  EXPECT_EQ(s.fontSets().at(0)->FName, QStringLiteral("Example"));
  saved = readLetterStampFile(s.getFilename());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Sets.size(), 1u);
}

}  // namespace
}  // namespace quillon
