// Marks painted with finished shapes and at the snap point, in whole frames after the user's
// own clicks and keys: the arrow heads of a committed dimension, the offset support ticks a
// Bezier shows after "j", and the sticky-point mark repeated in every radial-repeat section.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "tools/key_commands.h"
#include "tools/pointer.h"
#include "tools/tool_change.h"

namespace quillon {
namespace shape_marks_paint_test {

constexpr int kWidth = 900, kHeight = 700;
constexpr float kArrowHalfAngle = 30.0f;  // degrees, each stroke of a head to its line

// 20 pixels per millimetre, the drawing origin at pixel (40, 40), no grid, dark scheme.
class ShapeMarksPaintTest : public test::EditorTest {
 protected:
  void SetUp() override {
    editor.view().FScale = 20.0f;
    editor.view().FOffset = {40.0f, 40.0f};
    editor.display().FShowGrid = false;
    editor.display().FIsBlackBackgroundMode = true;
  }

  QImage frame() {
    QImage img(kWidth, kHeight, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    TPaintTarget target;
    target.Width = kWidth;
    target.Height = kHeight;
    target.View = editor.view();
    paintCanvas(editor, p, target, state);
    p.end();
    return img;
  }

  QPointF px(TPointF real) const {
    const TPointF v = realToVirtual(editor.view(), real);
    return {v.X, v.Y};
  }
  void click(TPointF real) {
    const QPointF v = px(real);
    pointerMove(editor, 0, float(v.x()), float(v.y()));
    pointerDown(editor, TMouseButton::Left, 0, float(v.x()), float(v.y()));
    pointerUp(editor, TMouseButton::Left, 0, float(v.x()), float(v.y()));
  }

  TCanvasState state;
};

// Pixels in the square of half-size r about p that `wanted` accepts.
template <class Pred>
int pixelsAround(const QImage &img, QPointF p, int r, Pred wanted) {
  int n = 0;
  for (int y = int(std::lround(p.y())) - r; y <= int(std::lround(p.y())) + r; ++y)
    for (int x = int(std::lround(p.x())) - r; x <= int(std::lround(p.x())) + r; ++x)
      if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && wanted(img.pixel(x, y))) ++n;
  return n;
}
bool lit(QRgb c) { return qRed(c) + qGreen(c) + qBlue(c) > 120; }
// Orange (0xFFFFA500) on black, also where a thin line covers a pixel only in part.
bool orange(QRgb c) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  return r > 70 && b * 4 < r && g * 100 > r * 45 && g * 100 < r * 80;
}

// A linear dimension made with three clicks of the dimension tool has an arrow head at
// each end of its dimension line, opening along the line: two strokes of ArrowLen at 30
// degrees to it, as the preview showed them, for the split line and the single line alike.
TEST_F(ShapeMarksPaintTest, ACommittedDimensionHasItsArrowHeads) {
  struct Case {
    const char *What;
    bool SingleLine;
  };
  for (const Case &c : {Case{"split around the text", false}, Case{"single line", true}}) {
    SCOPED_TRACE(c.What);
    editor.doc().clear();
    editor.panel().chkDms_SingleLine = c.SingleLine;
    sbToolsClick(editor, TTool::DimensionLine);
    click({5.0f, 20.0f});
    click({35.0f, 20.0f});
    click({20.0f, 12.0f});  // the dimension line along y = 12 from x = 5 to 35
    ASSERT_GT(editor.doc().PathList().Count(), 0);
    float arrowLen = 0.0f;
    int withArrows = 0;
    for (const TQN_Path *s : editor.doc().PathList())
      if (s->FShowArrowSt || s->FShowArrowEd) {
        arrowLen = s->FArrowLen;
        ++withArrows;
      }
    ASSERT_GT(withArrows, 0);
    sbToolsClick(editor, TTool::Select);
    editor.pointer().FLastMousePos = {850.0f, 650.0f};  // the pointer far from the dimension
    const QImage img = frame();

    // Each head: the tip at an end, its two strokes toward the other end.
    const TPointF ends[2] = {{5.0f, 12.0f}, {35.0f, 12.0f}};
    for (int e = 0; e < 2; ++e) {
      const TPointF tip = ends[e];
      const TPointF toward = calcUnitVector(tip, ends[1 - e]);
      for (const float side : {kArrowHalfAngle, -kArrowHalfAngle}) {
        const TPointF onStroke = tip + rotateVector(toward, side) * (arrowLen * 0.7f);
        EXPECT_GT(pixelsAround(img, px(onStroke), 1, lit), 0)
            << "end " << e << " side " << side << " at " << px(onStroke).x() << "," << px(onStroke).y();
        // Where a head turned the other way would lie, beyond the end: dark.
        const TPointF behind = tip - rotateVector(toward, side) * (arrowLen * 0.7f);
        EXPECT_EQ(pixelsAround(img, px(behind), 1, lit), 0) << "end " << e << " side " << side;
      }
    }
  }
}

// "j" on a selected Bezier shows its offset support: orange ticks across the curve, the
// offset tool's distance to each side (one at the start, across the curve's direction
// there); a second "j" takes them away.
TEST_F(ShapeMarksPaintTest, OffsetSupportTicksShowOnTheBezierAfterJ) {
  auto curve = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  const TPointF start{5.0f, 20.0f};
  curve->drawBezierPath(start, {15.0f, 10.0f}, {25.0f, 10.0f}, {35.0f, 20.0f});
  TQN_Path *bezier = editor.doc().add(std::move(curve), 0);
  bezier->SetSelected(true);
  editor.panel().nbOffsetDist1 = 4.0f;
  TKeyInput j;
  j.Char = QLatin1Char('j');
  const auto oranges = [](const QImage &img) { return pixelsAround(img, QPointF(kWidth / 2, kHeight / 2), kWidth, orange); };

  EXPECT_EQ(oranges(frame()), 0);

  FormKeyDown(editor, j);
  ASSERT_TRUE(bezier->FShowBezierOffsetSupport);
  const QImage shown = frame();
  EXPECT_GT(oranges(shown), 200);
  // The start's tick runs across the curve's first direction (1, -1): along (1, 1), 4 mm
  // each way.
  const TPointF across = calcUnitVector({0.0f, 0.0f}, {1.0f, 1.0f});
  for (const float d : {3.0f, -3.0f}) EXPECT_GT(pixelsAround(shown, px(start + across * d), 1, orange), 0) << d;
  for (const float d : {5.0f, -5.0f}) EXPECT_EQ(pixelsAround(shown, px(start + across * d), 1, orange), 0) << d;

  FormKeyDown(editor, j);
  EXPECT_FALSE(bezier->FShowBezierOffsetSupport);
  EXPECT_EQ(oranges(frame()), 0);
}

// In radial-repeat mode the mark of the sticky point under the pointer is repeated in every
// section: where the point turns into the first section in the handle colour, its turns into
// the other sections (the pointer's own place among them) in the centre-line colour.
TEST_F(ShapeMarksPaintTest, TheStickyMarkRepeatsInEveryRadialRepeatSection) {
  editor.display().FHandleColor = 0xFF00FF00;
  editor.display().FColor_Centerline = 0xFFFF00FF;
  const TPointF centre{20.0f, 16.0f};
  const auto at = [&](float degrees) {
    const double a = degrees * M_PI / 180.0;
    return TPointF(float(centre.X + 10.0 * std::cos(a)), float(centre.Y + 10.0 * std::sin(a)));
  };
  const TPointF pointed = at(135.0f);  // in the second of four sections
  addLine(pointed, {2.0f, 30.0f});
  editor.display().IsRadialRepeatMode = true;
  editor.display().Mandala.Center = centre;
  editor.display().Mandala.NumSections = 4.0f;
  editor.display().Mandala.Rotation = 0.0f;

  const QPointF v = px(pointed);
  pointerMove(editor, 0, float(v.x()) + 2.0f, float(v.y()) - 1.0f);
  ASSERT_TRUE(editor.snap().FStickyExists);
  ASSERT_EQ(editor.snap().FStickyPoint, pointed);
  const QImage img = frame();

  const auto handle = [](QRgb c) { return qGreen(c) > 150 && qRed(c) < 110 && qBlue(c) < 110; };
  const auto centreLine = [](QRgb c) { return qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < 110; };
  struct Mark {
    float Degrees;
    bool Handle;
  };
  for (const Mark &m : {Mark{45.0f, true}, Mark{135.0f, false}, Mark{225.0f, false}, Mark{315.0f, false}}) {
    const QPointF p = px(at(m.Degrees));
    if (m.Handle) {
      EXPECT_GE(pixelsAround(img, p, 2, handle), 20) << m.Degrees;
    } else {
      EXPECT_GE(pixelsAround(img, p, 2, centreLine), 20) << m.Degrees;
    }
    EXPECT_EQ(pixelsAround(img, p + QPointF(7.0, 0.0), 1, m.Handle ? +handle : +centreLine), 0) << m.Degrees;
  }
}

}  // namespace shape_marks_paint_test
}  // namespace quillon
