// What the drawing box shows through paste, drags and pricking undone and redone: the
// frame after undo and redo is the frame before, pasted shapes drop where the pointer
// took them, no crossing is drawn where none is, and Paste is always offered, saying when
// there is nothing to paste.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/clipboard.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "shell/command_end.h"

namespace quillon {
namespace {

class UndoWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    editor().view().FScale = 8.0f;
    editor().view().FOffset = {60.0f, 60.0f};
    editor().display().FShowGrid = false;
  }
  // The shapes added so far become the first state of the history.
  void storeFirstState() {
    editor().doc().recalcAllIntersections();
    commandFinished(editor());
    settle();
  }
};

// The lead-in pricked as a route and the rectangle pricked on from its last hole, with the
// stitch simulation on: undo and redo bring back the same frame, the stitch from the
// lead-in into the rectangle included.
TEST_F(UndoWindowTest, ALoopPrickedOnFromARouteKeepsItsStitchThroughUndoAndRedo) {
  addLine({0, 20}, {20, 20});
  addLine({20, 20}, {60, 20});
  addLine({60, 20}, {60, 44});
  addLine({60, 44}, {20, 44});
  addLine({20, 44}, {20, 20});
  storeFirstState();
  trigger("actShowHideStitchingSimulator");
  ASSERT_TRUE(editor().options().ShowStitchPattern);
  window->toolButton(TTool::Stitch)->click();
  settle();
  editor().panel().PitchMode = TPitchMode::Fixed;
  clickAt({0, 20});
  clickAt({20, 20});
  clickAt({40, 20});
  moveTo({80, 50});
  const QImage pricked = frame();

  for (int round = 0; round < 2; ++round) {
    trigger("actUndo");
    EXPECT_NE(frame(), pricked);
    trigger("actRedo");
    EXPECT_EQ(frame(), pricked) << "round " << round;
  }
}

// Copy, Paste, a move and a click: the shapes stay where they were dropped, with their
// crossings drawn.
TEST_F(UndoWindowTest, PastedShapesDropWhereThePointerTookThem) {
  addLine({0, 0}, {20, 20});
  addLine({0, 20}, {20, 0});
  storeFirstState();
  trigger("actSelectAll");
  trigger("actCopyToClipboard");
  moveTo({10, 10});
  trigger("actPasteFromClipboard");
  ASSERT_EQ(editor().doc().PathList().Count(), 4);
  moveTo({25, 10});
  moveTo({40, 10});
  clickAt({40, 10});
  moveTo({80, 50});
  const QImage dropped = frame();
  EXPECT_EQ(editor().doc().PathList()[2]->StartPt(), TPointF(30.0f, 0.0f));
  EXPECT_EQ(editor().doc().intersections().Count(), 2);

  // The drop is a step of its own: undo takes the shapes back to where they were pasted
  // (over the originals), redo to where they were dropped, with the same frame.
  trigger("actUndo");
  ASSERT_EQ(editor().doc().PathList().Count(), 4);
  EXPECT_EQ(editor().doc().PathList()[2]->StartPt(), editor().doc().PathList()[0]->StartPt());
  trigger("actRedo");
  ASSERT_EQ(editor().doc().PathList().Count(), 4);
  EXPECT_EQ(editor().doc().PathList()[2]->StartPt(), TPointF(30.0f, 0.0f));
  moveTo({80, 50});
  EXPECT_EQ(frame(), dropped);

  // The crossings drawn are those the Recalc Intersections command finds.
  editor().btnRecalcIntersectionsClick();
  EXPECT_EQ(frame(), dropped);
}

// Dragging the corner two selected lines share draws no crossing where the first line met
// the second before it moved: the frame is the one after Recalc Intersections.
TEST_F(UndoWindowTest, DraggingASharedCornerDrawsNoPhantomCrossing) {
  addLine({0, 0}, {40, 0});
  addLine({40, 0}, {40, 30});
  storeFirstState();
  trigger("actSelectAll");
  dragMm({40, 0}, {50, 10});
  ASSERT_EQ(editor().doc().PathList()[0]->EndPt(), TPointF(50.0f, 10.0f));
  moveTo({80, 50});
  const QImage dragged = frame();
  editor().btnRecalcIntersectionsClick();
  EXPECT_EQ(frame(), dragged);
}

// A line's end dragged onto its other end: the line stays as it was.
TEST_F(UndoWindowTest, ALineEndDroppedOnItsOtherEndIsRefused) {
  addLine({0, 0}, {20, 0});
  storeFirstState();
  trigger("actSelectAll");
  dragMm({20, 0}, {0, 0});
  EXPECT_EQ(editor().doc().PathList()[0]->EndPt(), TPointF(20.0f, 0.0f));
  EXPECT_EQ(editor().doc().PathList()[0]->StartPt(), TPointF(0.0f, 0.0f));
}

// Paste is offered from the first start on. With nothing to paste (no clipboard file yet,
// an empty one, one that is no clipboard file) Ctrl+V changes nothing, takes no undo step
// and says so on the status line.
TEST(UndoWindowStart, PasteIsAlwaysOfferedAndSaysWhenThereIsNothingToPaste) {
  {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
  }
  struct Case {
    const char *name;
    const char *bytes;  // none: no file
  };
  const Case cases[] = {
      {"no clipboard file (a first start)", nullptr},
      {"an empty clipboard", "\xEF\xBB\xBF{\"meta\":{},\"shapes\":[]}\r\n"},
      {"a file that is no clipboard file", "not JSON"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = QDir(test::testDataDir()).filePath(QStringLiteral("copied_shapes.json"));
    QFile::remove(path);
    if (c.bytes) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("31")});
    window.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QAction *paste = window.findAction(QStringLiteral("actPasteFromClipboard"));
    ASSERT_NE(paste, nullptr);
    EXPECT_TRUE(paste->isEnabled());
    const std::size_t states = window.editor().FUndoStore.FUndoList.size();
    QTest::keyClick(window.pbox, Qt::Key_V, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(window.editor().doc().PathList().Count(), 0);
    EXPECT_EQ(window.editor().FUndoStore.FUndoList.size(), states);
    EXPECT_FALSE(window.editor().pointer().FIsShapeDragging);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
              QStringLiteral("Nothing to paste: the clipboard holds no shapes. Copy or cut shapes first."));
    window.hide();
  }
}

}  // namespace
}  // namespace quillon
