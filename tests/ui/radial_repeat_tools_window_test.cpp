// The drawing tools in the radial-repeat mode, worked with the pointer: each tool's last
// click shows the hourglass while the copies are made and the normal cursor after; with
// "Skip Intersection Calculation" ticked, a dragged member gets no intersections.
#include <QCheckBox>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

#include "model/document.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "support/cursor_at_command_end.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace radial_repeat_tools_window_test {

// The radial-repeat tool chosen, then 10 pixels per millimetre with the drawing origin at
// pixel (50, 50) and no grid.
class RadialRepeatToolsWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->toolButton(TTool::Mandala)->click();
    settle();
    ASSERT_TRUE(editor().display().IsRadialRepeatMode);
    test::plainView(editor(), 10.0f, {50.0f, 50.0f});
    window->refreshCanvas();
    settle();
  }
  void choose(TTool tool) {
    window->toolButton(tool)->click();
    settle();
  }
};

TEST_F(RadialRepeatToolsWindowTest, EachToolShowsTheHourglassWhileItMakesTheCopies) {
  struct Case {
    const char *What;
    TTool Tool;
    std::vector<TPointF> Clicks;
  };
  const Case cases[] = {
      {"line", TTool::Line, {{10, 10}, {30, 20}}},
      {"rectangle", TTool::Rect, {{10, 10}, {20, 18}}},
      {"Bezier", TTool::Bezier, {{10, 10}, {15, 5}, {25, 5}, {30, 10}}},
      {"ellipse", TTool::Circle, {{20, 20}, {24, 23}}},
      {"arc", TTool::Arc, {{10, 20}, {20, 20}, {15, 25}}},
  };
  test::TCursorAtCommandEnd probe;
  editor().addCommandListener(&probe);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    editor().doc().clear();
    choose(c.Tool);
    for (std::size_t i = 0; i + 1 < c.Clicks.size(); ++i) clickAt(c.Clicks[i]);
    ASSERT_EQ(editor().doc().PathList().Count(), 0);
    probe.Seen.clear();

    clickAt(c.Clicks.back());
    EXPECT_GE(editor().doc().PathList().Count(), 6);  // a shape in each of the 6 sections
    ASSERT_FALSE(probe.Seen.empty());
    for (Qt::CursorShape shape : probe.Seen) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  choose(TTool::Select);
}

// Two crossing lines drawn with the box ticked have no intersections; one of them dragged
// by 1 mm (still crossing) has none either.
TEST_F(RadialRepeatToolsWindowTest, ADraggedMemberGetsNoIntersectionsWhenTheyAreSkipped) {
  auto *skip = child<QCheckBox>("chkMandala_NoIntersectionCalc");
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(skip->isVisible());
  ASSERT_FALSE(skip->isChecked());
  QTest::mouseClick(skip, Qt::LeftButton);
  settle();
  ASSERT_TRUE(editor().display().Mandala.SkipIntersections);

  choose(TTool::Line);
  clickAt({10, 10});
  clickAt({30, 30});
  clickAt({10, 30});
  clickAt({30, 10});
  ASSERT_GE(editor().doc().PathList().Count(), 12);
  ASSERT_EQ(editor().doc().intersections().Count(), 0);

  choose(TTool::Select);
  clickAt({15, 15});
  TQN_Path *picked = nullptr;
  for (TQN_Path *s : editor().doc().PathList())
    if (s->FSelected && !picked) picked = s;
  ASSERT_NE(picked, nullptr);
  const TPointF start = picked->StartPt();
  dragMm({15, 15}, {15, 16});
  EXPECT_FALSE(editor().pointer().FIsShapeDragging);
  EXPECT_NEAR(picked->StartPt().Y - start.Y, 1.0f, 0.05f);
  EXPECT_EQ(editor().doc().intersections().Count(), 0);
}

}  // namespace radial_repeat_tools_window_test
}  // namespace quillon
