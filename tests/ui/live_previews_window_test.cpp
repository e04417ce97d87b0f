// What the drawing box shows while the pointer moves with a tool under way: the ellipse the
// next click of the circle tool would make, a dragged end of a line, arc, Bezier or
// stitching hole following the pointer before the button is released (with the arc's sweep
// beside the pointer), and a lone circle dragged near a line showing its guides.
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
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace live_previews_window_test {

// 10 pixels per millimetre, the drawing origin at pixel (50, 50), no grid.
class LivePreviewsWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor(), 10.0f, {50.0f, 50.0f});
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

// A selected shape's end dragged with the button still down: the shape is drawn to the
// pointer's place at once, and its old course is dark; an arc shows its sweep beside the
// pointer while it is reshaped. The release keeps the shape where the drag showed it.
TEST_F(LivePreviewsWindowTest, ADraggedEndFollowsThePointerBeforeTheRelease) {
  struct Case {
    const char *What;
    std::function<void(TQN_Path &)> Build;
    TPointF From, To;   // the dragged end and where the pointer takes it
    TPointF NewCourse;  // a point the shape passes through only after the drag
    TPointF OldCourse;  // a point it passes through only before
    bool SweepLabel;
  };
  const Case cases[] = {
      {"line", [](TQN_Path &s) { s.drawLinePath({10.0f, 10.0f}, {30.0f, 10.0f}); }, {30.0f, 10.0f}, {30.0f, 24.0f},
       {20.0f, 17.0f}, {20.0f, 10.0f}, false},
      // The arc about (30, 30) of radius 10 from 0 to 90 degrees, its end taken round to
      // 150 degrees: through 120 degrees now.
      {"arc",
       [](TQN_Path &s) { s.drawArcPath({30.0f, 30.0f}, {10.0f, 10.0f}, {40.0f, 30.0f}, {30.0f, 40.0f}, 90.0f); },
       {30.0f, 40.0f}, {21.34f, 35.0f}, {25.0f, 38.66f}, {0.0f, 0.0f}, true},
      // The Bezier's second handle travels with its end: the middle of the curve moves
      // from (20, 26.25) to (20, 32.25).
      {"Bezier",
       [](TQN_Path &s) { s.drawBezierPath({10.0f, 30.0f}, {15.0f, 25.0f}, {25.0f, 25.0f}, {30.0f, 30.0f}); },
       {30.0f, 30.0f}, {30.0f, 42.0f}, {20.0f, 32.25f}, {20.0f, 26.25f}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    editor().doc().clear();
    TQN_Path *shape = add(c.Build);
    shape->SetSelected(true);
    window->refreshCanvas();
    const QImage before = frame();
    EXPECT_EQ(pixelsAround(before, at(c.NewCourse), 2, lit), 0);

    canvasPointer().pressAndMove(c.From, c.To);
    ASSERT_TRUE(editor().pointer().FIsEdgeDragging);
    const QImage dragged = frame();
    EXPECT_GT(pixelsAround(dragged, at(c.NewCourse), 2, lit), 0);
    if (c.OldCourse != TPointF{0.0f, 0.0f}) {
      EXPECT_GT(pixelsAround(before, at(c.OldCourse), 2, lit), 0);
      EXPECT_EQ(pixelsAround(dragged, at(c.OldCourse), 2, lit), 0);
    }
    // The sweep label: centred in the square of its width whose corner lies 3 px left of and
    // two thirds of that width above the pointer, so its text runs right of the pointer,
    // a little above it.
    const QPointF p = at(c.To);
    const QPointF inLabel = p + QPointF(60.0, -12.0);
    const int label = pixelsAround(dragged, inLabel, 7, lit);
    if (c.SweepLabel)
      EXPECT_GT(label, 10);
    else
      EXPECT_EQ(label, 0);

    canvasPointer().release(c.To);
    EXPECT_FALSE(editor().pointer().FIsEdgeDragging);
    const QImage after = frame();
    EXPECT_GT(pixelsAround(after, at(c.NewCourse), 2, lit), 0);
    EXPECT_EQ(pixelsAround(after, inLabel, 7, lit), 0);  // no label once released
  }
}

// The one selected stitching hole dragged by its centre is drawn under the pointer while the
// button is down.
TEST_F(LivePreviewsWindowTest, ADraggedHoleFollowsThePointer) {
  const TPointF from{40.0f, 15.0f}, to{48.0f, 20.0f};
  TQN_Path *hole = add([&](TQN_Path &s) {
    s.drawDotPath(from, 0.6f);
    s.FShapeType = TShapeKind::Hole;
    s.setStartPt(from);
    s.setCenter(from);
  });
  hole->SetSelected(true);
  window->refreshCanvas();
  EXPECT_GT(pixelsAround(frame(), at(from), 2, lit), 0);

  canvasPointer().pressAndMove(from, to);
  ASSERT_TRUE(editor().pointer().FIsEdgeDragging);
  const QImage dragged = frame();
  EXPECT_EQ(pixelsAround(dragged, at(from), 4, lit), 0);
  EXPECT_GT(pixelsAround(dragged, at(to) + QPointF(5.0, 0.0), 1, lit), 0);  // the hole's rim, 0.6 mm out
  canvasPointer().release(to);
}

// A lone selected circle dragged near an unselected line and along it: while the button is
// down the circle is drawn touching the line, a dotted red guide runs from its centre to the
// line, and a violet dot marks where it touches.
TEST_F(LivePreviewsWindowTest, ACircleDraggedNearALineShowsItsSnapGuide) {
  add([](TQN_Path &s) { s.drawLinePath({10.0f, 40.0f}, {60.0f, 40.0f}); });
  TQN_Path *circle = add([](TQN_Path &s) { s.drawEllipsePath({30.0f, 30.0f}, 8.0f, 8.0f); });
  circle->SetSelected(true);
  window->refreshCanvas();
  const auto red = [](QRgb c) { return qRed(c) > 100 && qGreen(c) * 4 < qRed(c) && qBlue(c) * 4 < qRed(c); };
  const auto violet = [](QRgb c) { return qRed(c) > 200 && qBlue(c) > 200 && qGreen(c) > 90 && qGreen(c) < 170; };
  EXPECT_EQ(pixelsAround(frame(), at({30.0f, 38.0f}), 3, red), 0);

  // Taken by its right rim 5.5 mm down, its rim would stop 0.5 mm (5 px) short of the line;
  // then 4 mm along the line.
  canvasPointer().pressAndMove({34.0f, 30.0f}, {34.0f, 35.5f});
  ASSERT_TRUE(editor().pointer().FIsShapeDragging);
  for (const float x : {35.0f, 36.0f, 37.0f, 38.0f}) canvasPointer().moveTo({x, 35.5f}, Qt::LeftButton);
  const QImage dragged = frame();
  EXPECT_GT(pixelsAround(dragged, at({34.0f, 38.0f}), 2, red), 0);
  EXPECT_GT(pixelsAround(dragged, at({34.0f, 40.0f}), 2, violet), 5);
  // The circle drawn touching the line: its top 8 mm above it.
  EXPECT_GT(pixelsAround(dragged, at({34.0f, 32.0f}), 1, lit), 0);
  canvasPointer().release({38.0f, 35.5f});
  EXPECT_EQ(pixelsAround(frame(), at({34.0f, 38.0f}), 3, red), 0);
  EXPECT_TRUE(std::fabs(circle->Center().X - 34.0f) < 0.01f && std::fabs(circle->Center().Y - 36.0f) < 0.01f)
      << circle->Center().X << "," << circle->Center().Y;
}

}  // namespace live_previews_window_test
}  // namespace quillon
