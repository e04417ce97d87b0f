// The pivot handle of the chosen tracing image belongs to the tracing tool: the pointer over
// it shows the move cursor; a tool chosen by its key while the pointer rests there ends the
// hover, and the drawing box gives the pointer its default cursor back at once.
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "model/tracing_image.h"
#include "shell/editor.h"
#include "shell/tracing_image_choice.h"
#include "shell/tracing_image_list.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "support/main_window_fixture.h"
#include "support/tracing_picture.h"

namespace quillon {
namespace tool_change_pivot_test {

class ToolChangePivot : public test::MainWindowFixture {};

TEST_F(ToolChangePivot, AnotherToolEndsTheHoverOfThePivotAndItsCursor) {
  TBackdrop *image = test::addTracingPicture(editor(), {20.0f, 20.0f});
  ASSERT_NE(image, nullptr);
  window->showTracingImages();
  settle();
  QTest::mouseClick(window->toolButton(TTool::TracingImage), Qt::LeftButton);
  settle();
  ASSERT_EQ(editor().tool().FTool, TTool::TracingImage);

  moveTo(getBackdropPivotPoint(*image));
  ASSERT_TRUE(editor().tracingImages().FPivotHover);
  ASSERT_EQ(window->pbox->cursor().shape(), Qt::SizeAllCursor);

  // The line tool's key, the pointer not moved.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(keyTarget(), Qt::Key_L);
  settle();
  ASSERT_EQ(editor().tool().FTool, TTool::Line);
  EXPECT_FALSE(editor().tracingImages().FPivotHover);
  EXPECT_EQ(editor().tracingImages().FDraggingPivot, nullptr);
  EXPECT_EQ(window->pbox->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace tool_change_pivot_test
}  // namespace quillon
