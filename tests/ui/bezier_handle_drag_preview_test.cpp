// While a selected Bezier's control handle (or its end) is dragged with the button down,
// the drawing box shows the curve and its handles where the release will put them: the
// handle under the pointer, kept on its axis with Shift, the joined neighbour's mirrored
// handle with Shift and Ctrl, and an end dragged with Shift leaving the handles in place.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace bezier_handle_drag_preview_test {

// 10 pixels per millimetre, the drawing origin at pixel (50, 50), no grid.
class BezierHandleDragPreviewTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor(), 10.0f, {50.0f, 50.0f});
    ASSERT_GE(window->pbox->width(), 450);
    ASSERT_GE(window->pbox->height(), 500);
  }
  TQN_Path *addBezier(TPointF a, TPointF c1, TPointF c2, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawBezierPath(a, c1, c2, b);
    return editor().doc().add(std::move(s), 0);
  }
  QImage grabBox() {
    settle();
    return window->pbox->grab().toImage();
  }
};

// The pixels within the square of half-size r about the drawing-box pixel p that `wanted`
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
// Anything drawn on the dark background.
bool lit(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 150; }
// The centre-line colour of the dark background (pink).
bool pink(QRgb c) {
  return qRed(c) > 90 && qBlue(c) > 40 && qRed(c) > qGreen(c) * 1.15 && qBlue(c) > qGreen(c) * 0.9;
}

bool near(TPointF a, TPointF b) { return std::fabs(a.X - b.X) < 0.05f && std::fabs(a.Y - b.Y) < 0.05f; }

// The curve A from (10, 30) over (15, 20) and (25, 20) to (30, 30), selected; with a
// neighbour, the curve B from (2, 40) over (2, 34) and (6, 32) ends where A starts.
TEST_F(BezierHandleDragPreviewTest, TheDraggedHandleIsDrawnWhereTheReleaseLeavesIt) {
  struct Case {
    const char *What;
    bool Neighbour;
    TPointF Grab, To;  // where the button goes down and where the pointer takes it
    Qt::KeyboardModifiers Keys;
    std::vector<TPointF> Shown;   // handle squares drawn while the button is down
    std::vector<TPointF> Hidden;  // places left dark while the button is down
    bool PinkNeighbour;           // the neighbour drawn dotted with its mirrored handle
    TPointF Cp1, Cp2, End;        // A after the release
    TPointF NeighbourCp2;         // B's second handle after the release
  };
  const TPointF ignored{0.0f, 0.0f};
  const Case cases[] = {
      // The first handle follows the pointer 6 mm up.
      {"handle", false, {15.0f, 20.0f}, {15.0f, 14.0f}, Qt::NoModifier, {{15.0f, 14.0f}}, {{15.0f, 20.0f}}, false,
       {15.0f, 14.0f}, {25.0f, 20.0f}, {30.0f, 30.0f}, ignored},
      // With Shift the handle keeps its direction from the start point: the pointer at
      // (22, 18) puts it at the foot of the perpendicular, (17.2, 15.6).
      {"handle with Shift", false, {15.0f, 20.0f}, {22.0f, 18.0f}, Qt::ShiftModifier, {{17.2f, 15.6f}},
       {{22.0f, 18.0f}}, false, {17.2f, 15.6f}, {25.0f, 20.0f}, {30.0f, 30.0f}, ignored},
      // With Shift and Ctrl the handle follows the pointer and the neighbour's handle at
      // the joint (10, 30) is mirrored through it to (6, 42).
      {"handle with Shift and Ctrl", true, {15.0f, 20.0f}, {14.0f, 18.0f}, Qt::ShiftModifier | Qt::ControlModifier,
       {{14.0f, 18.0f}, {6.0f, 42.0f}}, {{15.0f, 20.0f}}, true, {14.0f, 18.0f}, {25.0f, 20.0f}, {30.0f, 30.0f},
       {6.0f, 42.0f}},
      // The end taken 10 mm down with Shift: the second handle stays at (25, 20).
      {"end with Shift", false, {30.0f, 30.0f}, {30.0f, 40.0f}, Qt::ShiftModifier, {{25.0f, 20.0f}},
       {{25.0f, 30.0f}}, false, {15.0f, 20.0f}, {25.0f, 20.0f}, {30.0f, 40.0f}, ignored},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    editor().doc().clear();
    TQN_Path *a = addBezier({10.0f, 30.0f}, {15.0f, 20.0f}, {25.0f, 20.0f}, {30.0f, 30.0f});
    TQN_Path *b = c.Neighbour ? addBezier({2.0f, 40.0f}, {2.0f, 34.0f}, {6.0f, 32.0f}, {10.0f, 30.0f}) : nullptr;
    a->SetSelected(true);
    window->refreshCanvas();

    pressAndMove(c.Grab, c.To, c.Keys);
    const QImage dragged = grabBox();
    for (TPointF p : c.Shown) EXPECT_GT(pixelsAround(dragged, at(p), 4, lit), 0) << p.X << "," << p.Y;
    for (TPointF p : c.Hidden) EXPECT_EQ(pixelsAround(dragged, at(p), 4, lit), 0) << p.X << "," << p.Y;
    // The neighbour with its mirrored handle passes (3.66, 37.34) and (4.5, 37.25); as
    // stored it passes 3 to 4 mm higher.
    const int pinkAtMirror =
        pixelsAround(dragged, at({3.66f, 37.34f}), 4, pink) + pixelsAround(dragged, at({4.5f, 37.25f}), 4, pink);
    if (c.PinkNeighbour)
      EXPECT_GT(pinkAtMirror, 0);
    else
      EXPECT_EQ(pinkAtMirror, 0);

    mouse(QEvent::MouseButtonRelease, at(c.To), Qt::LeftButton, Qt::NoButton, c.Keys);
    settle();
    EXPECT_TRUE(near(a->BezierCp1(), c.Cp1)) << a->BezierCp1().X << "," << a->BezierCp1().Y;
    EXPECT_TRUE(near(a->BezierCp2(), c.Cp2)) << a->BezierCp2().X << "," << a->BezierCp2().Y;
    EXPECT_TRUE(near(a->EndPt(), c.End)) << a->EndPt().X << "," << a->EndPt().Y;
    if (b) {
      EXPECT_TRUE(near(b->BezierCp2(), c.NeighbourCp2)) << b->BezierCp2().X << "," << b->BezierCp2().Y;
    }
    // What the drag showed is what stays.
    const QImage after = grabBox();
    for (TPointF p : c.Shown) {
      if (!c.Neighbour || near(p, c.Cp1)) {
        EXPECT_GT(pixelsAround(after, at(p), 4, lit), 0) << p.X << "," << p.Y;
      }
    }
  }
}

}  // namespace bezier_handle_drag_preview_test
}  // namespace quillon
