// What the drawing box shows while the pointer moves with a tool under way: the ellipse the
// next click of the circle tool would make.
#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_pointer.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace live_previews_window_test {

// 10 pixels per millimetre, the drawing origin at pixel (50, 50), no grid.
class LivePreviewsWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    editor().view().FScale = 10.0f;
    editor().view().FOffset = {50.0f, 50.0f};
    editor().display().FShowGrid = false;
    // Room for every drawing position below (up to 50 mm right, 40 mm down).
    ASSERT_GE(window->pbox->width(), 620);
    ASSERT_GE(window->pbox->height(), 470);
  }

  QPointF at(TPointF real) const { return test::TCanvasPointer(*window).at(real); }
  test::TCanvasPointer canvasPointer() { return test::TCanvasPointer(*window); }
  QImage frame() {
    settle();
    return window->pbox->grab().toImage();
  }
  TQN_Path *add(std::function<void(TQN_Path &)> build) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    build(*s);
    return editor().doc().add(std::move(s), 0);
  }
};

// The pixels of the square of half-size r about the drawing-box pixel p that `wanted`
// accepts.
int pixelsAround(const QImage &img, QPointF p, int r, const std::function<bool(QRgb)> &wanted) {
  const qreal dpr = img.devicePixelRatio();
  int n = 0;
  for (int y = int(std::lround(p.y())) - r; y <= int(std::lround(p.y())) + r; ++y)
    for (int x = int(std::lround(p.x())) - r; x <= int(std::lround(p.x())) + r; ++x) {
      const int dx = int(x * dpr), dy = int(y * dpr);
      if (dx >= 0 && dy >= 0 && dx < img.width() && dy < img.height() && wanted(img.pixel(dx, dy))) ++n;
    }
  return n;
}
// Close to a colour in every channel.
std::function<bool(QRgb)> near(TAlphaColor color, int tolerance = 60) {
  return [color, tolerance](QRgb c) {
    return std::abs(qRed(c) - int(qRed(color))) <= tolerance && std::abs(qGreen(c) - int(qGreen(color))) <= tolerance &&
           std::abs(qBlue(c) - int(qBlue(color))) <= tolerance;
  };
}
// Anything drawn on the dark background.
bool lit(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 150; }

// The circle tool after its first click: the ellipse centred on the click with the pointer
// at a corner of its box, dotted in the drawing colour; "Width=" with the full width 30 px
// above the centre, "Height=" with the full height at the centre, and a dot on the centre.
TEST_F(LivePreviewsWindowTest, TheCircleToolPreviewsTheEllipseAroundItsFirstClick) {
  ASSERT_TRUE(editor().display().FIsBlackBackgroundMode);
  window->toolButton(TTool::Circle)->click();
  settle();
  const TPointF centre{30.0f, 25.0f};
  canvasPointer().clickAt(centre);
  ASSERT_EQ(editor().tool().Clicked_Points.size(), 1u);
  canvasPointer().moveTo({42.0f, 33.0f});  // the box from (18, 17) to (42, 33): 24 by 16 mm
  const QImage img = frame();
  const TAlphaColor band = editor().display().FColor_Drawing;
  const TAlphaColor label = editor().display().FStrokeDefs.RulerTextColor;
  ASSERT_NE(band, label);

  // The ellipse through the middles of the box's sides; nothing at the box's far corner.
  for (const TPointF rim : {TPointF{18.0f, 25.0f}, TPointF{42.0f, 25.0f}, TPointF{30.0f, 17.0f}, TPointF{30.0f, 33.0f}})
    EXPECT_GT(pixelsAround(img, at(rim), 3, near(band)), 0) << rim.X << "," << rim.Y;
  EXPECT_EQ(pixelsAround(img, at({18.0f, 17.0f}), 3, lit), 0);
  // The labels: above the centre, and below it (from the centre down); their texts are
  // the phrases with the lengths.
  const QPointF c = at(centre);
  EXPECT_GT(pixelsAround(img, c + QPointF(0.0, -30.0 + 10.0), 8, near(label)), 5);
  EXPECT_GT(pixelsAround(img, c + QPointF(0.0, 12.0), 8, near(label)), 5);
  EXPECT_EQ(pixelsAround(img, c + QPointF(0.0, -45.0), 4, lit), 0);
  // The centre dot, 3 px in radius.
  EXPECT_EQ(pixelsAround(img, c, 1, near(label)), 9);

  window->toolButton(TTool::Select)->click();
  settle();
  EXPECT_EQ(pixelsAround(frame(), at({18.0f, 25.0f}), 3, lit), 0);
}

}  // namespace live_previews_window_test
}  // namespace quillon
