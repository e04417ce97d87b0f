// Arcs and ellipses stroked through the frame's stroke batch against the painter's own
// stroke of the same shapes: radii from under a millimetre to a quarter of the frame,
// thin and thick pens, translucent colours, full circles and short sweeps, both ways
// round.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "model/shape.h"
#include "render/image_diff.h"
#include "render/shape_painters.h"
#include "render/stroke_batch.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr int kSize = 300;

class CurveStrokesTest : public test::EditorTest {
 protected:
  CurveStrokesTest() {
    editor.view().FScale = 10.0f;  // a shape's thickness T is then drawn T pixels wide
    editor.view().FOffset = {0.0f, 0.0f};
  }

  // A shape in its own colour (no line type), solid, `thickness` wide.
  std::unique_ptr<TQN_Path> shape(TAlphaColor color, float thickness) {
    return std::make_unique<TQN_Path>(-1, color, thickness, TStrokeDash::Solid, doc().getNextID());
  }

  // The shapes painted one after another, through a stroke batch or by the painter alone.
  QImage paint(const std::vector<std::unique_ptr<TQN_Path>> &shapes, bool batched) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPaper);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    TStrokeBatch batch;
    TShapePaintState state;
    state.Strokes = batched ? &batch : nullptr;
    for (const auto &s : shapes) paintShape(editor, canvas, editor.view(), *s, state);
    if (batched) {
      QImage blank(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
      blank.fill(kPaper);
      EXPECT_EQ(image, blank) << "the batch holds every curve until it is flushed";
    }
    batch.flush(canvas);
    return image;
  }
};

using TBuild = std::function<void(TQN_Path &)>;

TBuild arc(TPointF c, float r, float startDegrees, float sweep) {
  return [=](TQN_Path &s) {
    const auto at = [&](float degrees) {
      const float a = degrees * float(M_PI) / 180.0f;
      return TPointF(c.X + r * std::cos(a), c.Y + r * std::sin(a));
    };
    s.drawArcPath(c, {r, r}, at(startDegrees), at(startDegrees + sweep), sweep);
  };
}

TBuild ellipse(TPointF c, float w, float h) {
  return [=](TQN_Path &s) { s.drawEllipsePath(c, w, h); };
}

// Each case is drawn as the same curve in a few places at fractional offsets; `faults`
// are drawings that are plainly wrong (the sweep the other way round, the last piece
// missing, a flatter ellipse) and must not pass the same comparison.
//
// Bounds: an arc is the same polyline for both (the outline of the shape), and the
// mask's stroke of it stays within 8 per channel, mean 1.5. An ellipse is stroked by the
// painter along its curves and by the mask along them flattened to a tenth of a pixel:
// the mask's line is a few per cent heavier, up to 56 per channel, mean 8, as for the
// Bezier curves the batch already draws. Pens of one pixel follow the mask's hairline
// rule (a pixel's width across each step), up to 64 per channel, mean 22 on small circles.
TEST_F(CurveStrokesTest, ArcsAndEllipsesThroughTheBatchLookAsThePainterStrokesThem) {
  struct TCase {
    const char *what;
    std::function<TBuild(TPointF)> curve;
    std::vector<std::function<TBuild(TPointF)>> faults;
    TAlphaColor color;
    float thickness;
    int worst;    // per channel
    double mean;  // over the pixels either image painted
  };
  const TAlphaColor blue = 0xFF2040C0, red = 0xFFC02020, glass = 0x8020A040;
  const TCase cases[] = {
      {"large quarter arc, thick pen",
       [](TPointF o) { return arc(o + TPointF(2, 2), 10.5f, 0.0f, 90.0f); },
       {[](TPointF o) { return arc(o + TPointF(2, 2), 10.5f, 0.0f, -270.0f); },
        [](TPointF o) { return arc(o + TPointF(2, 2), 10.5f, 0.0f, 80.0f); }},
       blue, 4.0f, 8, 1.0},
      {"large arc the other way round, thin pen",
       [](TPointF o) { return arc(o + TPointF(12, 12), 10.0f, 200.0f, -130.0f); },
       {[](TPointF o) { return arc(o + TPointF(12, 12), 10.0f, 200.0f, 230.0f); },
        [](TPointF o) { return arc(o + TPointF(12, 12), 10.0f, 200.0f, -120.0f); }},
       red, 1.3f, 8, 1.5},
      {"small arcs, short sweep",
       [](TPointF o) { return arc(o + TPointF(5, 5), 0.8f, 30.0f, 25.0f); },
       {[](TPointF o) { return arc(o + TPointF(5, 5), 0.8f, 30.0f, -335.0f); },
        [](TPointF o) { return arc(o + TPointF(5, 5), 0.8f, 30.0f, 15.0f); }},
       blue, 2.0f, 8, 1.5},
      {"full circles, translucent",
       [](TPointF o) { return arc(o + TPointF(6, 6), 3.3f, 45.0f, 360.0f); },
       {[](TPointF o) { return arc(o + TPointF(6, 6), 3.3f, 45.0f, 340.0f); }},
       glass, 2.5f, 8, 1.0},
      {"small full circles, one-pixel pen (hairline)",
       [](TPointF o) { return arc(o + TPointF(3, 3), 1.2f, 0.0f, -360.0f); },
       {[](TPointF o) { return arc(o + TPointF(3, 3), 1.2f, 0.0f, -300.0f); }},
       red, 1.0f, 64, 22.0},
      {"ellipses, thin pen",
       [](TPointF o) { return ellipse(o + TPointF(6, 5), 9.0f, 5.5f); },
       {[](TPointF o) { return ellipse(o + TPointF(6, 5), 9.0f, 4.5f); }},
       blue, 1.5f, 56, 8.0},
      {"small circles (ellipse), thick translucent pen",
       [](TPointF o) { return ellipse(o + TPointF(3, 3), 1.6f, 1.6f); },
       {[](TPointF o) { return arc(o + TPointF(3, 3), 0.8f, 0.0f, 330.0f); }},
       glass, 3.0f, 56, 8.0},
  };
  // Four places per case, at different fractions of a pixel, the later ones crossing the
  // earlier ones where the curves are large.
  const TPointF places[] = {{0.0f, 0.0f}, {13.37f, 2.21f}, {3.06f, 14.73f}, {15.52f, 15.95f}};
  auto build = [&](const std::function<TBuild(TPointF)> &curve, const TCase &c) {
    std::vector<std::unique_ptr<TQN_Path>> shapes;
    for (const TPointF &o : places) {
      shapes.push_back(shape(c.color, c.thickness));
      curve(o)(*shapes.back());
    }
    return shapes;
  };
  for (const TCase &c : cases) {
    const QImage own = paint(build(c.curve, c), false);
    const QImage batched = paint(build(c.curve, c), true);
    const test::TImageDiff d = test::compareImages(own, batched, kPaper);
    EXPECT_GT(d.Painted, 40) << c.what;
    EXPECT_LE(d.Worst, c.worst) << c.what;
    EXPECT_LT(d.Mean, c.mean) << c.what;
    for (std::size_t f = 0; f < c.faults.size(); ++f) {
      const test::TImageDiff wrong = test::compareImages(own, paint(build(c.faults[f], c), true), kPaper);
      EXPECT_TRUE(wrong.Worst > c.worst || wrong.Mean > c.mean) << c.what << ": fault " << f << " must show";
    }
  }
}

}  // namespace
}  // namespace quillon
