// The offset tool through the window: its preview beside the pointer (a chain of a line
// and a curve is shown as its offset pieces only, while a curve offset on its own also
// shows its control handles in blue), and a chain picked with the pointer and offset by a
// click on the side it was clicked.
#include <QImage>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace offset_chain_preview_test {

// 10 pixels per millimetre, the drawing origin at pixel (50, 50), no grid.
class OffsetChainPreviewTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor(), 10.0f, {50.0f, 50.0f});
  }
};

// The pixels of the image that `wanted` accepts.
template <class Fn>
int countPixels(const QImage &img, Fn wanted) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (wanted(img.pixel(x, y))) ++n;
  return n;
}
// The opaque blue of the handles, or its blend with the dark background.
bool blue(QRgb c) { return qBlue(c) > 120 && qRed(c) * 3 < qBlue(c) && qGreen(c) * 3 < qBlue(c); }
// The preview colour of the dark background (magenta).
bool magenta(QRgb c) { return qRed(c) > 120 && qBlue(c) > 120 && qGreen(c) * 3 < qRed(c); }

// A line from (10, 20) to (25, 20) and a curve on from there to (35, 35); the pointer 6 mm
// below the line.
TEST_F(OffsetChainPreviewTest, OnlyACurveOffsetByItselfShowsItsHandles) {
  struct Case {
    const char *What;
    bool WithLine;
    bool Handles;
  };
  const Case cases[] = {{"line and curve as one chain", true, false}, {"the curve alone", false, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.What);
    editor().doc().clear();
    addLine({10.0f, 20.0f}, {25.0f, 20.0f});
    auto curve = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                            editor().doc().PathList().getNextID());
    curve->drawBezierPath({25.0f, 20.0f}, {30.0f, 20.0f}, {35.0f, 25.0f}, {35.0f, 35.0f});
    editor().doc().add(std::move(curve), 0);

    // The offset tool, then the pieces picked with the pointer (Ctrl adds the second).
    window->toolButton(TTool::Offset)->click();
    settle();
    ASSERT_TRUE(editor().tool().FIsOffsetMode);
    if (c.WithLine) {
      clickAt({17.5f, 20.0f});
      moveTo({31.875f, 23.75f});
      mouse(QEvent::MouseButtonPress, at({31.875f, 23.75f}), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
      mouse(QEvent::MouseButtonRelease, at({31.875f, 23.75f}), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
      settle();
    } else {
      clickAt({31.875f, 23.75f});
    }
    int selected = 0;
    for (const TQN_Path *s : editor().doc().PathList()) selected += s->FSelected ? 1 : 0;
    ASSERT_EQ(selected, c.WithLine ? 2 : 1);
    ASSERT_EQ(editor().doc().PathList().Count(), 2);  // the picks made no copy

    moveTo({20.0f, 26.0f});
    const QImage img = frame();
    EXPECT_GT(countPixels(img, magenta), 50);
    const int handles = countPixels(img, blue);
    if (c.Handles)
      EXPECT_GT(handles, 10);
    else
      EXPECT_EQ(handles, 0);
    window->toolButton(TTool::Select)->click();
    settle();
  }
}

// A 95 x 40 piece whose top edge has a thumb cut (a circle of 20 mm about the edge's
// middle, its lower half kept, the edge cut away between). The offset tool at its 3 mm,
// the two edge parts and the half circle picked (Ctrl adds), then a click in the cut: the
// copy lies in the cut, each line 3 mm above the edge running on to exactly where it meets
// the arc of 7 mm.
TEST_F(OffsetChainPreviewTest, ThumbCutCopyMeetsOnTheCrossingsOnTheClickedSide) {
  test::plainView(editor(), 5.0f, {30.0f, 80.0f});
  addLine({0.0f, 0.0f}, {37.5f, 0.0f});
  addLine({57.5f, 0.0f}, {95.0f, 0.0f});
  addLine({95.0f, 0.0f}, {95.0f, 40.0f});
  addLine({95.0f, 40.0f}, {0.0f, 40.0f});
  addLine({0.0f, 40.0f}, {0.0f, 0.0f});
  auto arc = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  arc->drawArcPath({47.5f, 0.0f}, {10.0f, 10.0f}, {37.5f, 0.0f}, {57.5f, 0.0f}, -180.0f);
  editor().doc().add(std::move(arc), 0);
  const int before = editor().doc().PathList().Count();

  window->toolButton(TTool::Offset)->click();
  settle();
  ASSERT_TRUE(editor().tool().FIsOffsetMode);
  ASSERT_FLOAT_EQ(editor().panel().nbOffsetDist1, 3.0f);
  clickAt({18.0f, 0.0f});
  for (const TPointF p : {TPointF(47.5f, 10.0f), TPointF(76.0f, 0.0f)}) {
    moveTo(p);
    mouse(QEvent::MouseButtonPress, at(p), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, at(p), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    settle();
  }
  int selected = 0;
  for (const TQN_Path *s : editor().doc().PathList()) selected += s->FSelected ? 1 : 0;
  ASSERT_EQ(selected, 3);
  clickAt({47.5f, 4.0f});

  const TShapeList &doc = editor().doc().PathList();
  ASSERT_EQ(doc.Count(), before + 3);
  const float reach = std::sqrt(7.0f * 7.0f - 3.0f * 3.0f);
  const TPointF leftCrossing(47.5f - reach, -3.0f), rightCrossing(47.5f + reach, -3.0f);
  const auto near = [](TPointF a, TPointF b) { return std::hypot(a.X - b.X, a.Y - b.Y) <= 1e-4f; };
  for (int i = before; i < doc.Count(); ++i) {
    const TQN_Path &copy = *doc[i];
    const TPointF s = copy.StartPt(), e = copy.EndPt();
    if (copy.isKind(TShapeKind::Arc)) {
      EXPECT_NEAR(copy.Width(), 7.0f, 1e-4f);
      EXPECT_TRUE((near(s, leftCrossing) && near(e, rightCrossing)) ||
                  (near(s, rightCrossing) && near(e, leftCrossing)))
          << "arc from (" << s.X << ", " << s.Y << ") to (" << e.X << ", " << e.Y << ")";
      continue;
    }
    ASSERT_TRUE(copy.isKind(TShapeKind::Line));
    const bool left = s.X + e.X < 95.0f;
    const TPointF outer(left ? 0.0f : 95.0f, -3.0f), inner = left ? leftCrossing : rightCrossing;
    EXPECT_TRUE((near(s, outer) && near(e, inner)) || (near(s, inner) && near(e, outer)))
        << "line from (" << s.X << ", " << s.Y << ") to (" << e.X << ", " << e.Y << ")";
  }
}

}  // namespace offset_chain_preview_test
}  // namespace quillon
