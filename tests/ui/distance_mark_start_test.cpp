// The start mark of the distance-marking tool: a measurement begun in the middle of a line
// leaves a mark there until the next mark, and choosing another tool takes it away (from the
// document and from the drawing box).
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace distance_mark_start_test {

class DistanceMarkStart : public test::MainWindowFixture {
 protected:
  // The drawing box 5 to 14 px above a point of the line, where a mark across the line
  // shows and the line and the clicked point's ring do not; the pointer is moved away first.
  QImage aboveLine(TPointF real) {
    moveTo({90.0f, 90.0f});
    const QPointF p = at(real);
    return frame().copy(int(p.x()) - 2, int(p.y()) - 14, 5, 10);
  }
};

TEST_F(DistanceMarkStart, ChoosingAnotherToolTakesTheRedStartMarkAway) {
  struct TCase {
    Qt::Key Key;  // the tool's hot key
    TTool Tool;
  };
  for (const TCase &c : {TCase{Qt::Key_L, TTool::Line}, TCase{Qt::Key_A, TTool::Select}}) {
    SCOPED_TRACE(window->toolButtonName(c.Tool).toStdString());
    editor().doc().clear();
    TQN_Path *line = addLine({10.0f, 50.0f}, {90.0f, 50.0f});
    editor().beginEdit().computeRecords(line);
    QTest::mouseClick(window->toolButton(TTool::DistMarkLine), Qt::LeftButton);
    settle();
    const QImage without = aboveLine({50.0f, 50.0f});
    // A click in the middle of the line, where the grid's node catches the pointer.
    clickAt({50.0f, 50.0f});
    ASSERT_NE(editor().tool().FTempDistMarkLine, nullptr);
    ASSERT_EQ(editor().doc().PathList().Count(), 2);
    EXPECT_NE(aboveLine({50.0f, 50.0f}), without);

    // The tool's hot key, typed where the click left the keyboard focus.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(keyTarget(), c.Key);
    settle();
    EXPECT_EQ(editor().tool().FTool, c.Tool);
    EXPECT_EQ(editor().tool().FTempDistMarkLine, nullptr);
    ASSERT_EQ(editor().doc().PathList().Count(), 1);
    EXPECT_EQ(editor().doc().PathList()[0], line);
    EXPECT_EQ(editor().doc().intersections().Count(), 0);
    EXPECT_EQ(aboveLine({50.0f, 50.0f}), without);
  }
}

}  // namespace distance_mark_start_test
}  // namespace quillon
