// Alt and the wheel over the drawing box in the arc tool step the box of the checked arc
// mode by its increment: the radius box in the radius mode, the half-moon box in the
// half-moon mode, nothing in the three-point mode. The view and the shapes stay.
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace arc_wheel_step_test {

class ArcWheelStepTest : public test::MainWindowFixture {
 protected:
  TRibbonPages &ribbon() { return *window->ribbon(); }
  void check(QRadioButton *mode) {
    QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(4, mode->height() / 2));
    settle();
  }
};

// One run of wheel notches with Alt in one arc mode, and the boxes' values after it.
struct TWheelCase {
  const char *Mode;
  int Notches[3];
  double Radius;
  double HalfMoon;
};

TEST_F(ArcWheelStepTest, AltAndTheWheelStepTheBoxOfTheArcMode) {
  // The selected line shows that no other Alt-wheel command (the line thickness) runs.
  auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  s->drawLinePath({0, 0}, {50, 0});
  TQN_Path *line = editor().doc().add(std::move(s), 0);

  test::plainView(editor());
  window->toolButton(TTool::Arc)->click();
  settle();
  ASSERT_EQ(editor().tool().FTool, TTool::Arc);
  line->SetSelected(true);
  ribbon().nbRforArc1->setExactValue(20);
  ribbon().nbArc_HalfMoonRatio->setExactValue(100);
  const float scale = editor().view().FScale;
  const TPointF offset = editor().view().FOffset;

  const TWheelCase cases[] = {
      {"rbArc_R", {120, 120, 120}, 23, 100},
      {"rbArc_R", {-120, -120, 120}, 22, 100},
      {"rbArc_HalfMoonRatio", {-120, -120, -120}, 22, 97},
      {"rbArc_HalfMoonRatio", {120, 0, 120}, 22, 99},  // a wheel event without a turn does nothing
      {"rbArc_3_points", {120, 120, -120}, 22, 99},
      {"rbArc_R", {-120, -120, -120}, 19, 99},
  };
  test::TCanvasInput pointer(*window);
  for (const TWheelCase &c : cases) {
    SCOPED_TRACE(c.Mode);
    check(window->findChild<QRadioButton *>(QString::fromLatin1(c.Mode)));
    for (int notch : c.Notches) pointer.wheel({200, 200}, notch, Qt::AltModifier);
    EXPECT_NEAR(ribbon().nbRforArc1->value(), c.Radius, 1e-9);
    EXPECT_NEAR(ribbon().nbArc_HalfMoonRatio->value(), c.HalfMoon, 1e-9);
    EXPECT_NEAR(editor().panel().nbRforArc1, c.Radius, 1e-5);
    EXPECT_NEAR(editor().panel().nbArc_HalfMoonRatio, c.HalfMoon, 1e-5);
  }
  EXPECT_EQ(editor().view().FScale, scale);
  EXPECT_EQ(editor().view().FOffset, offset);
  EXPECT_EQ(line->FThickness, 1.0f);

  // The stepped radius is the radius of the arc the tool draws: two ends 20 mm apart and
  // a click for the side give an arc of radius 19.
  check(ribbon().rbArc_R);
  pointer.click(pointer.at({10, 40}));
  pointer.click(pointer.at({30, 40}));
  pointer.click(pointer.at({20, 50}));
  ASSERT_EQ(editor().doc().PathList().Count(), 2);
  EXPECT_NEAR(editor().doc().PathList()[1]->Width(), 19.0f, 1e-3f);
}

}  // namespace arc_wheel_step_test
}  // namespace quillon
