// The Home page's Undo and Redo buttons take the drawing back and forth as the Edit menu's
// commands do and are enabled with them; its View All button fits the drawing into the
// drawing box as Ctrl+R does.
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace home_row_undo_view_test {

class HomeRowUndoView : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    editor().display().FShowGrid = false;
  }
  QToolButton *button(const char *name) { return child<QToolButton>(name); }
  void press(const char *name) {
    QToolButton *b = button(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isVisible()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
  }
  // The Home page brought up with a click on its tab.
  void clickHomeTab() {
    QTabBar *bar = window->tabConTop->tabBar();
    const int home = window->tabConTop->indexOf(child<QWidget>("tabTop_Home"));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(home).center());
    settle();
    ASSERT_EQ(window->tabConTop->currentIndex(), home);
  }
  // A line drawn with the line tool by two clicks on the drawing box.
  void drawLine(QPointF from, QPointF to) {
    window->toolButton(TTool::Line)->click();
    settle();
    test::TCanvasInput pointer(*window);
    pointer.click(from);
    pointer.click(to);
    window->toolButton(TTool::Select)->click();
    settle();
  }
  int shapeCount() { return editor().doc().PathList().Count(); }
};

TEST_F(HomeRowUndoView, UndoAndRedoButtonsFollowTheHistory) {
  QWidget *home = child<QWidget>("tabTop_Home");
  for (const auto &[name, text] : {std::pair{"btnUndo", "Undo"}, std::pair{"BtnRedo", "Redo"}}) {
    QToolButton *b = button(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(home->isAncestorOf(b)) << name;
    EXPECT_EQ(b->text(), QString::fromLatin1(text));
    // A fresh document has nothing to undo or redo.
    EXPECT_FALSE(b->isEnabled()) << name;
  }

  drawLine({100, 100}, {300, 160});
  ASSERT_EQ(shapeCount(), 1);
  clickHomeTab();
  EXPECT_TRUE(button("btnUndo")->isEnabled());
  EXPECT_FALSE(button("BtnRedo")->isEnabled());

  press("btnUndo");
  EXPECT_EQ(shapeCount(), 0);
  EXPECT_FALSE(button("btnUndo")->isEnabled());
  EXPECT_TRUE(button("BtnRedo")->isEnabled());

  press("BtnRedo");
  ASSERT_EQ(shapeCount(), 1);
  const TQN_Path *line = editor().doc().PathList()[0];
  EXPECT_TRUE(line->isKind(TShapeKind::Line));
  EXPECT_TRUE(button("btnUndo")->isEnabled());
  EXPECT_FALSE(button("BtnRedo")->isEnabled());
}

TEST_F(HomeRowUndoView, ViewAllButtonFitsTheDrawingAsCtrlRDoes) {
  drawLine({100, 100}, {300, 160});
  ASSERT_EQ(shapeCount(), 1);
  const TQN_Path *line = editor().doc().PathList()[0];
  test::TCanvasInput pointer(*window);
  const auto zoomIn = [&] {
    for (int i = 0; i < 6; ++i) pointer.wheel({40, 40}, 120);
  };
  // Where the line's ends are in the drawing box now.
  const auto endsShown = [&] {
    const QRectF box(0, 0, window->pbox->width(), window->pbox->height());
    return box.contains(pointer.at(line->StartPt())) && box.contains(pointer.at(line->EndPt()));
  };
  zoomIn();
  ASSERT_FALSE(endsShown());

  clickHomeTab();
  QToolButton *viewAll = button("btnResetView");
  ASSERT_NE(viewAll, nullptr);
  EXPECT_TRUE(child<QWidget>("tabTop_Home")->isAncestorOf(viewAll));
  EXPECT_EQ(viewAll->text(), QStringLiteral("View All"));
  press("btnResetView");
  EXPECT_TRUE(endsShown());
  const float scale = editor().view().FScale;
  const TPointF offset = editor().view().FOffset;

  zoomIn();
  ASSERT_FALSE(endsShown());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(keyTarget(), Qt::Key_R, Qt::ControlModifier);
  settle();
  EXPECT_EQ(editor().view().FScale, scale);
  EXPECT_EQ(editor().view().FOffset.X, offset.X);
  EXPECT_EQ(editor().view().FOffset.Y, offset.Y);
}

}  // namespace home_row_undo_view_test
}  // namespace quillon
