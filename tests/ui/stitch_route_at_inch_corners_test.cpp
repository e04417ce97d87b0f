// The stitching tool's clicks through the window on a stitch line just offset inside a
// rectangle drawn at inch coordinates: a click on one corner of the stitch line and then
// on the next pricks that side only.
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace stitch_route_at_inch_corners_test {

// 4 pixels per millimetre, the drawing origin at pixel (20, 20), no grid.
class StitchRouteAtInchCornersTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor(), 4.0f, {20.0f, 20.0f});
    editor().changeOptions().SetUnitMode(umIN);
  }
};

// A 4 x 2 in rectangle with its top-left corner at (1 1/4, 1) in, offset 1/8 in inside;
// then the stitching tool, a click on the copy's top-right corner and one on its
// bottom-right corner: holes on the right side only, from end to end.
TEST_F(StitchRouteAtInchCornersTest, TopRightThenBottomRightPricksTheRightSide) {
  constexpr float in = 25.4f;
  window->toolButton(TTool::Rect)->click();
  settle();
  clickAt({1.25f * in, 1.0f * in});
  clickAt({5.25f * in, 3.0f * in});
  ASSERT_EQ(editor().doc().PathList().Count(), 4);

  window->toolButton(TTool::Offset)->click();
  settle();
  editor().panel().nbOffsetDist1 = 0.125f * in;
  // The four sides picked with the pointer (Ctrl adds), then a click inside.
  const TPointF sides[] = {{3.25f * in, 1.0f * in}, {5.25f * in, 2.0f * in}, {3.25f * in, 3.0f * in}, {1.25f * in, 2.0f * in}};
  clickAt(sides[0]);
  for (int i = 1; i < 4; ++i) {
    moveTo(sides[i]);
    mouse(QEvent::MouseButtonPress, at(sides[i]), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, at(sides[i]), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    settle();
  }
  clickAt({3.25f * in, 2.0f * in});
  ASSERT_EQ(editor().doc().PathList().Count(), 8);

  window->toolButton(TTool::Stitch)->click();
  settle();
  const double right = 5.25 * 25.4 - 3.175, top = 25.4 + 3.175, bottom = 3.0 * 25.4 - 3.175;
  clickAt({static_cast<float>(right), static_cast<float>(top)});
  clickAt({static_cast<float>(right), static_cast<float>(bottom)});

  std::vector<TPointF> holes;
  for (const TQN_Path *s : editor().doc().PathList())
    if (s->isKind(TShapeKind::Hole)) holes.push_back(s->Center());
  ASSERT_GE(holes.size(), 2u);
  double lowest = 1e9, highest = -1e9;
  for (const TPointF h : holes) {
    EXPECT_NEAR(h.X, right, 0.01) << "hole at (" << h.X << ", " << h.Y << ")";
    EXPECT_GE(h.Y, top - 0.01);
    EXPECT_LE(h.Y, bottom + 0.01);
    lowest = std::min(lowest, double(h.Y));
    highest = std::max(highest, double(h.Y));
  }
  EXPECT_NEAR(lowest, top, 0.01);
  EXPECT_NEAR(highest, bottom, 0.01);
  // The side divided evenly near the pitch: a whole number of gaps and a hole at each end.
  const double pitch = editor().panel().FixedPitchLen;
  EXPECT_EQ(holes.size(), static_cast<std::size_t>(std::lround((bottom - top) / pitch)) + 1);
}

}  // namespace stitch_route_at_inch_corners_test
}  // namespace quillon
