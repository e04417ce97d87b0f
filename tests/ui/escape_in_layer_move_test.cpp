// Escape while "Move selected shapes to another layer" waits for a layer row: the mode ends
// and the rest of Escape's work is done in the same press (the measuring ruler hides, the
// selection is cleared), so one press leaves the drawing as Escape always does.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "support/main_window_fixture.h"
#include "tools/tool_change.h"

namespace quillon {
namespace escape_in_layer_move_test {

class EscapeInLayerMove : public test::MainWindowFixture {};

TEST_F(EscapeInLayerMove, OnePressEndsTheModeHidesTheRulerAndDeselects) {
  TQN_Path *line = addLine({0, 0}, {40, 0});
  QTest::mouseClick(window->toolButton(TTool::Select), Qt::LeftButton);
  settle();
  clickAt({20, 0});
  ASSERT_TRUE(line->FSelected);
  moveTo({20, 30});

  // "s" shows the measuring ruler; Ctrl+Alt+Q starts the layer-move mode (its banner).
  QTest::keyClick(keyTarget(), Qt::Key_S);
  settle();
  ASSERT_TRUE(editor().display().FShowRuler);
  QTest::keyClick(keyTarget(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
  settle();
  ASSERT_TRUE(editor().layers().FIsLayerMoveMode);
  const QImage inMode = frame();

  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(editor().layers().FIsLayerMoveMode);
  EXPECT_FALSE(editor().display().FShowRuler);
  EXPECT_FALSE(line->FSelected);
  EXPECT_EQ(window->lblID->text(), QString());
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  EXPECT_EQ(line->FLayerID, 0);  // nothing moved
  EXPECT_NE(frame(), inMode);

  // A second Escape now finds nothing selected and goes on as Escape does at the select
  // tool: no tool was used before, so the select tool stays.
  QTest::keyClick(keyTarget(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(editor().tool().FTool, TTool::Select);
  EXPECT_FALSE(line->FSelected);
}

}  // namespace escape_in_layer_move_test
}  // namespace quillon
