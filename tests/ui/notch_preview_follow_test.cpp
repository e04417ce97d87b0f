// The notch of the trim tool follows the pointer: once its point on an edge is clicked,
// every pointer move paints the drawing box again, so the V is drawn where the pointer is.
// Before that click a move far from every snap point paints only the rulers.
#include <QCheckBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/ui/ribbon_pages.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace notch_preview_follow_test {

class NotchPreviewFollowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawLinePath({0, 20}, {100, 20});
    editor().doc().add(std::move(s), 0);
    // Every frame of the drawing box paints the line once.
    window->pbox->canvasState().OnPaintShape = [this](const TQN_Path &) { ++frames; };
    window->refreshCanvas();
    settle();
  }
  test::TCanvasInput pointer() { return test::TCanvasInput(*window); }
  // The frames painted while the pointer moves along the points, 2 mm apart, below the line.
  int framesAlong(float fromX, int moves) {
    const int before = frames;
    for (int i = 0; i < moves; ++i) pointer().move(pointer().at({fromX + 2.0f * float(i), 28.0f + 0.5f * float(i)}));
    return frames - before;
  }

  int frames = 0;
};

TEST_F(NotchPreviewFollowTest, EveryMoveRepaintsTheNotchOnceItsPointIsClicked) {
  window->toolButton(TTool::Trimming)->click();
  settle();
  TRibbonPages &ribbon = *window->ribbon();
  QTest::mouseClick(ribbon.chkTrim_NotchMode, Qt::LeftButton, {}, QPoint(4, ribbon.chkTrim_NotchMode->height() / 2));
  settle();
  ASSERT_TRUE(editor().tool().FIsNotchMode);

  // No notch point yet: the drawing box stays as it is.
  EXPECT_EQ(framesAlong(30.0f, 4), 0);

  pointer().click(pointer().at({50, 20}));
  ASSERT_EQ(editor().tool().Clicked_Points.size(), 1u);
  // Each move paints the notch at the pointer.
  EXPECT_EQ(framesAlong(40.0f, 5), 5);

  // The second click cuts the notch (its two arms); the moves after it paint nothing more.
  pointer().click(pointer().at({50, 26}));
  EXPECT_TRUE(editor().tool().Clicked_Points.empty());
  EXPECT_EQ(editor().doc().PathList().Count(), 3);
  pointer().move(pointer().at({70, 28}));
  EXPECT_EQ(framesAlong(72.0f, 3), 0);
}

}  // namespace notch_preview_follow_test
}  // namespace quillon
