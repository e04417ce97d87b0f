// Undo and redo by their keys show the wait cursor while the drawing is rebuilt, and the
// normal cursor again once it stands.
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/document.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace undo_restore_cursor_test {

// The cursor the application shows at the moment the document lets its shapes go.
class TCursorAtRestore : public TDocumentListener {
 public:
  void shapeGoing(const TQN_Path &) override {}
  void allShapesGoing() override {
    const QCursor *cursor = QGuiApplication::overrideCursor();
    Shapes.push_back(cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt);
  }
  std::vector<std::optional<Qt::CursorShape>> Shapes;
};

class UndoRestoreCursorTest : public test::MainWindowFixture {
 protected:
  void TearDown() override {
    if (window) editor().doc().removeListener(&restore);
    MainWindowFixture::TearDown();
  }
  void key(Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window.get(), Qt::Key_Z, modifiers);
    settle();
  }
  TCursorAtRestore restore;
};

TEST_F(UndoRestoreCursorTest, UndoAndRedoShowTheWaitCursorWhileTheDrawingIsRebuilt) {
  editor().display().FShowGrid = false;
  window->toolButton(TTool::Line)->click();
  settle();
  test::TCanvasInput pointer(*window);
  pointer.click({100, 100});
  pointer.click({300, 150});
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  editor().doc().addListener(&restore);

  key(Qt::ControlModifier);
  EXPECT_EQ(editor().doc().PathList().Count(), 0);
  key(Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor().doc().PathList().Count(), 1);

  ASSERT_EQ(restore.Shapes.size(), 2u);
  for (const std::optional<Qt::CursorShape> &shape : restore.Shapes) EXPECT_EQ(shape, Qt::WaitCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace undo_restore_cursor_test
}  // namespace quillon
