// The thread legend of the leather simulator under the pointer: a row whose series has shop
// sites shows the hand cursor; when the rows go away under the pointer (the holes undone),
// the next frame ends the hover and gives the drawing box its own cursor back.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "render/paint.h"
#include "render/thread_legend.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace thread_legend_hover_test {

class ThreadLegendHover : public test::MainWindowFixture {
 protected:
  void pressTool(TTool tool) {
    QTest::mouseClick(window->toolButton(tool), Qt::LeftButton);
    settle();
  }
  TThreadLegendRows &legend() { return window->pbox->canvasState().ThreadList; }
  bool handCursor() { return window->pbox->cursor().shape() == Qt::PointingHandCursor; }
};

TEST_F(ThreadLegendHover, RowsGoneUnderThePointerEndTheHoverAtTheNextFrame) {
  // The holes of one seam, in the thread the settings name (a series with shop sites).
  const QString code = editor().options().LastThreadCode;
  ASSERT_GT(threadSiteCount(code.section(QLatin1Char(':'), 0, 0)), 0) << code.toStdString();
  addLine({0, 20}, {40, 20});
  pressTool(TTool::Stitch);
  clickAt({0, 20});
  clickAt({40, 20});
  moveTo({60, 60});
  pressTool(TTool::LeatherSimulator);
  frame();
  ASSERT_EQ(legend().Rows.size(), 1u);

  // The pointer over the row: highlighted, with the hand.
  const TRectF row = legend().Rows[0];
  const QPointF onRow((row.Left + row.Right) / 2.0, (row.Top + row.Bottom) / 2.0);
  mouse(QEvent::MouseMove, onRow, Qt::NoButton, Qt::NoButton);
  settle();
  ASSERT_EQ(editor().display().FThreadListHover, 0);
  ASSERT_TRUE(handCursor());

  // Undo takes the holes back while the pointer rests on the row: the next frame has no
  // legend, no highlighted row and no hand.
  QTest::keyClick(keyTarget(), Qt::Key_Z, Qt::ControlModifier);
  settle();
  ASSERT_EQ(editor().tool().FTool, TTool::LeatherSimulator);
  frame();
  EXPECT_TRUE(legend().Rows.empty());
  EXPECT_EQ(editor().display().FThreadListHover, -1);
  EXPECT_FALSE(handCursor());
}

}  // namespace thread_legend_hover_test
}  // namespace quillon
