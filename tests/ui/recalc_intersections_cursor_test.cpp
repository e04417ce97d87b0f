// Edit > Recalc Intersections, chosen with the pointer, shows the wait cursor while every
// pair of shapes is compared and the normal cursor once it has ended; the crossings are
// found again.
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "model/document.h"
#include "model/intersection.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/cursor_at_command_end.h"
#include "support/main_window_fixture.h"
#include "support/menu_clicks.h"

namespace quillon {
namespace recalc_intersections_cursor_test {

class RecalcIntersectionsCursorTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  test::TCursorAtCommandEnd probe;
};

TEST_F(RecalcIntersectionsCursorTest, TheWaitCursorShowsWhileTheIntersectionsAreRecomputed) {
  // A grid of crossing lines, 5 across and 5 down: 25 crossings.
  for (int i = 0; i < 5; ++i) {
    addLine({0.0f, 10.0f * float(i)}, {50.0f, 10.0f * float(i)});
    addLine({5.0f + 10.0f * float(i), -5.0f}, {5.0f + 10.0f * float(i), 45.0f});
  }
  editor().addCommandListener(&probe);

  QAction *recalc = window->findAction(QStringLiteral("miRecalcIntersections"));
  ASSERT_NE(recalc, nullptr);
  ASSERT_TRUE(test::openMenuBarMenu(*window, window->miEdit));
  test::clickMenuEntry(window->miEdit, recalc);
  settle();

  ASSERT_EQ(probe.Seen.size(), 1u);
  EXPECT_EQ(probe.Seen[0], Qt::WaitCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_GE(editor().doc().intersections().Count(), 25);
}

}  // namespace recalc_intersections_cursor_test
}  // namespace quillon
