// A changed drawing, File > Open answered No, and then no document opened after all: the
// file dialog cancelled with Escape, or a file chosen that is not a document. The drawing
// stays open and changed, and so does its auto-save file. When the process then ends
// without a word (killed, crashed), the next plain start offers the drawing again.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/autosave.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/dialog_answers.h"
#include "support/event_deadline.h"
#include "support/main_window_fixture.h"
#include "support/menu_clicks.h"

namespace quillon {
namespace cancelled_open_auto_save_test {

// The two ends of every line of a document, in document order (0.01 mm).
std::vector<QLineF> cancelledOpenLines(const TEditor &editor) {
  std::vector<QLineF> lines;
  for (const TQN_Path *s : editor.doc().PathList()) {
    if (!s->isKind(TShapeKind::Line)) continue;
    const auto mm = [](TPointF p) { return QPointF(std::round(p.X * 100.0) / 100.0, std::round(p.Y * 100.0) / 100.0); };
    lines.emplace_back(mm(s->StartPt()), mm(s->EndPt()));
  }
  return lines;
}

struct TCancelledOpenCase {
  const char *Name;
  bool ByMenu;            // File > Open... clicked, else Ctrl+O
  bool NotADocument;      // a file that does not read is chosen, else Escape in the dialog
  bool AutoSaveWriting;   // the auto-save still writes when Ctrl+O comes
};

class CancelledOpenAutoSave : public test::MainWindowFixture,
                              public ::testing::WithParamInterface<TCancelledOpenCase> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    if (next) next->hide();
    next.reset();
    MainWindowFixture::TearDown();
  }
  // Two lines drawn with the Line tool, as the user clicks them.
  void drawTwoLines() {
    window->toolButton(TTool::Line)->click();
    settle();
    test::TCanvasInput pointer(*window);
    pointer.click(pointer.at({10.0f, 10.0f}));
    pointer.click(pointer.at({60.0f, 25.0f}));
    pointer.click(pointer.at({15.0f, 40.0f}));
    pointer.click(pointer.at({15.0f, 95.375f}));
    pointer.move(pointer.at({80.0f, 80.0f}));
  }

  std::unique_ptr<TfrmQuil> next;
};

TEST_P(CancelledOpenAutoSave, TheNextStartAfterAHardEndOffersTheDrawing) {
  const TCancelledOpenCase &c = GetParam();
  drawTwoLines();
  TShapeList &doc = editor().doc().PathList();
  ASSERT_EQ(doc.Count(), 2);
  const std::vector<QLineF> drawn = cancelledOpenLines(editor());

  // The auto-save, as its tick does 3 s after the last edit.
  ASSERT_TRUE(autoSaveTick(editor(), doc.LastOperatedTime + 4.0 / 86400.0));
  if (!c.AutoSaveWriting) {
    ASSERT_TRUE(waitForAutoSave(editor()));
  }
  const QString autoSaved = autosaveFileName(editor());

  const QString notADocument = QDir(test::testDocumentsDir()).filePath(QStringLiteral("cut list.qnd"));
  {
    QFile f(notADocument);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2 straps, 1 flap");
  }
  test::TDialogAnswers answers(window.get());
  answers.answers.push_back(QMessageBox::No);  // do not save the changes
  if (c.NotADocument) answers.names.push_back(notADocument);
  if (c.ByMenu) {
    QAction *open = window->findAction(QStringLiteral("actLoadProject"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(test::openMenuBarMenu(*window, window->miFile));
    test::clickMenuEntry(window->miFile, open);
  } else {
    QTest::keyClick(keyTarget(), Qt::Key_O, Qt::ControlModifier);
  }
  settle();
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QStringLiteral(" | ")).toStdString();
  ASSERT_GE(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].Text, editor().tr(QStringLiteral("SaveProject?")));
  EXPECT_EQ(answers.fileDialogs, 1);
  if (c.NotADocument) {
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[1].Text, editor().tr(QStringLiteral("NotQNDFile")));
  } else {
    EXPECT_EQ(answers.boxes.size(), 1u);
  }
  // A write running at the question comes to its end, as the event loop brings it.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !editor().autoSave().writing(); }, test::kEventDeadlineMs));

  // The drawing stays, changed and untitled, and so does its auto-save file.
  EXPECT_EQ(cancelledOpenLines(editor()), drawn);
  EXPECT_TRUE(doc.IsChanged);
  EXPECT_TRUE(editor().fileName().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(autoSaved));

  // The process ends hard: nothing of a close runs (the window is left as it stands). The
  // next plain start offers the drawing again, untitled and changed.
  next = std::make_unique<TfrmQuil>(QStringList{});
  next->show();
  settle();
  EXPECT_EQ(cancelledOpenLines(next->editor()), drawn);
  EXPECT_TRUE(next->editor().doc().PathList().IsChanged);
  EXPECT_TRUE(next->editor().fileName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledOpenAutoSave,
    ::testing::Values(TCancelledOpenCase{"CtrlONoEscape", false, false, false},
                      TCancelledOpenCase{"MenuOpenNoEscape", true, false, false},
                      TCancelledOpenCase{"CtrlONoEscapeWhileTheAutoSaveWrites", false, false, true},
                      TCancelledOpenCase{"CtrlONoAFileThatIsNotADocument", false, true, false}),
    [](const ::testing::TestParamInfo<TCancelledOpenCase> &info) { return std::string(info.param.Name); });

}  // namespace cancelled_open_auto_save_test
}  // namespace quillon
