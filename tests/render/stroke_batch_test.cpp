// Batches of the shape pass against the painter drawing the same shapes one by one in
// document order: pens that alternate, shapes of a later batch crossing earlier ones,
// fills among strokes.
#include "render/stroke_batch.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillon {
namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;

QImage paper(int w, int h, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
  QImage image(w, h, format);
  image.fill(kPaper);
  return image;
}

struct TShape {
  QPainterPath Path;
  QRgb Color;
  double Width;  // 0: filled
  qreal Opacity = 1.0;
};

void setStyle(QPainter &p, const TShape &s) {
  if (s.Width > 0.0) {
    p.setPen(QPen(QColor::fromRgba(s.Color), s.Width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(s.Color));
  }
}

// The painter's own drawing, one shape after the other in the given order.
QImage byPainter(const std::vector<TShape> &shapes, const std::vector<int> &order, int w, int h) {
  QImage image = paper(w, h);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int i : order) {
    const TShape &s = shapes[std::size_t(i)];
    setStyle(p, s);
    p.setOpacity(s.Opacity);
    p.drawPath(s.Path);
  }
  return image;
}

// As the shape pass draws: through the batch, and by the painter what the batch leaves.
// Strokes are all taken; fills too where the mask is blended into the pixels (all are
// small here) in premultiplied pixels, elsewhere from the second of a run of one brush on.
QImage byBatch(const std::vector<TShape> &shapes, int w, int h, int openBatches, QImage::Format format) {
  QImage image = paper(w, h, format);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  TStrokeBatch batch(openBatches);
  const TShape *previous = nullptr;
  for (const TShape &s : shapes) {
    setStyle(p, s);
    const bool stroke = s.Width > 0.0;
    const bool taken = stroke ? batch.add(p, s.Path, s.Opacity) : batch.addFill(p, s.Path, s.Opacity);
    const bool inRun = previous && previous->Width == 0.0 && previous->Color == s.Color;
    EXPECT_EQ(taken, stroke || inRun || masksBlendDirectly(p));
    if (!taken) {
      p.setOpacity(s.Opacity);
      p.drawPath(s.Path);
    }
    previous = &s;
  }
  batch.flush(p);
  return image;
}

// Largest difference of a channel, and the mean over the pixels either image painted.
std::pair<int, double> difference(const QImage &a, const QImage &b) {
  int worst = 0, painted = 0;
  long long total = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (p == kPaper && q == kPaper) continue;
      ++painted;
      const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      worst = std::max(worst, d);
      total += d;
    }
  return {worst, painted ? double(total) / painted : 0.0};
}

QPainterPath line(QPointF a, QPointF b) {
  QPainterPath p(a);
  p.lineTo(b);
  return p;
}

QPainterPath rect(QRectF r) {
  QPainterPath p(r.topLeft());
  p.lineTo(r.topRight());
  p.lineTo(r.bottomRight());
  p.lineTo(r.bottomLeft());
  p.closeSubpath();
  return p;
}

constexpr QRgb kRed = 0xFFD02020, kGreen = 0xFF20A040, kBlue = 0xFF2040D0;

// Shapes of alternating pens keep their document order wherever they cross: the batched
// frame matches the painter's one by one within the mask's stated tolerances, while the
// same shapes grouped by pen (the order a single batch per pen would give) do not.
TEST(StrokeBatchTest, AlternatingPensKeepTheDocumentOrderWhereShapesCross) {
  struct TCase {
    const char *what;
    std::vector<TShape> shapes;
    int worst;    // per channel
    double mean;  // over the painted pixels
  };
  const QRgb pens[] = {kRed, kGreen, kBlue};
  std::vector<TShape> grid;  // horizontal lines, then vertical ones over them, pens in turn
  for (int i = 0; i < 6; ++i) grid.push_back({line({3, 6.5 + 10.0 * i}, {61, 8.5 + 10.0 * i}), pens[i % 3], 2.0});
  for (int i = 0; i < 6; ++i) grid.push_back({line({5.5 + 10.0 * i, 2}, {7.5 + 10.0 * i, 62}), pens[(i + 1) % 3], 2.0});
  std::vector<TShape> curves;  // curves over lines, and lines again over the curves
  for (int i = 0; i < 4; ++i) curves.push_back({line({2, 8.5 + 14.0 * i}, {62, 10 + 14.0 * i}), pens[i % 3], 1.5});
  for (int i = 0; i < 4; ++i) {
    QPainterPath c(QPointF(6 + 14.0 * i, 2));
    c.cubicTo(QPointF(30 + 14.0 * i, 20), QPointF(-10 + 14.0 * i, 40), QPointF(10 + 14.0 * i, 62));
    curves.push_back({c, pens[(i + 2) % 3], 1.5});
  }
  for (int i = 0; i < 3; ++i) curves.push_back({line({4.0 + 20.0 * i, 60}, {24.0 + 20.0 * i, 4}), pens[i % 3], 1.5});
  std::vector<TShape> translucent;  // order shows in the blend of two translucent pens
  for (int i = 0; i < 5; ++i) translucent.push_back({line({2, 8 + 12.0 * i}, {62, 12 + 12.0 * i}), pens[i % 2], 3.0, 0.5});
  for (int i = 0; i < 5; ++i) translucent.push_back({line({8.0 + 12.0 * i, 2}, {12.0 + 12.0 * i, 62}), pens[(i + 1) % 2], 3.0, 0.5});
  std::vector<TShape> fills;  // filled outlines among strokes, each over what came before
  for (int i = 0; i < 4; ++i) fills.push_back({line({2, 10.5 + 14.0 * i}, {62, 10.5 + 14.0 * i}), pens[i % 2], 2.0});
  for (int i = 0; i < 3; ++i) fills.push_back({rect({6.25 + 19.0 * i, 6.5, 13, 48}), kBlue, 0.0, 0.6});
  for (int i = 0; i < 3; ++i) fills.push_back({line({4.0 + 19.0 * i, 60}, {22.0 + 19.0 * i, 3}), pens[i % 3], 2.0});
  fills.push_back({rect({2.5, 40.5, 59, 6}), kGreen, 0.0, 0.5});
  fills.push_back({rect({20.5, 30.5, 6, 30}), kGreen, 0.0, 0.5});
  std::vector<TShape> opaqueFills;  // lone opaque fills between the strokes that cross them
  for (int i = 0; i < 4; ++i) {
    opaqueFills.push_back({line({2, 8.5 + 14.0 * i}, {62, 12.5 + 14.0 * i}), pens[i % 3], 2.0});
    opaqueFills.push_back({rect({4.25 + 14.0 * i, 4.5, 9, 54}), pens[(i + 1) % 3], 0.0});
  }
  std::vector<TShape> hairlines;  // pens of one pixel
  for (int i = 0; i < 8; ++i) hairlines.push_back({line({2, 4.5 + 7.0 * i}, {62, 7 + 7.0 * i}), pens[i % 3], 1.0});
  for (int i = 0; i < 8; ++i) hairlines.push_back({line({4.0 + 7.0 * i, 2}, {6.5 + 7.0 * i, 62}), pens[(i + 2) % 3], 1.0});

  // Pens over a pixel stay within the mask's own bounds against the painter (8 per channel
  // on lines, 32 on curves); one-pixel pens within its wider hairline bounds.
  const TCase cases[] = {
      {"grid of lines in three pens", grid, 8, 2.5},
      {"curves and lines in three pens", curves, 32, 5.0},
      {"translucent pens in turn", translucent, 8, 2.5},
      {"translucent fills among strokes", fills, 8, 2.5},
      {"opaque fills between strokes", opaqueFills, 8, 2.5},
      {"one-pixel pens in turn", hairlines, 64, 8.0},
  };
  for (const TCase &c : cases)
    for (int openBatches : {1, 64})
      for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
    std::vector<int> inOrder(c.shapes.size()), byPen;
    for (std::size_t i = 0; i < c.shapes.size(); ++i) inOrder[i] = int(i);
    byPen = inOrder;
    std::stable_sort(byPen.begin(), byPen.end(), [&](int a, int b) {
      return c.shapes[std::size_t(a)].Color < c.shapes[std::size_t(b)].Color;
    });
    const QImage own = byPainter(c.shapes, inOrder, 64, 64);
    const QImage batched = byBatch(c.shapes, 64, 64, openBatches, format);
    const auto [worst, mean] = difference(own, batched);
    EXPECT_LE(worst, c.worst) << c.what << ", " << openBatches << " batches, format " << format;
    EXPECT_LT(mean, c.mean) << c.what << ", " << openBatches << " batches, format " << format;
    const auto [grouped, groupedMean] = difference(own, byPainter(c.shapes, byPen, 64, 64));
    EXPECT_GT(grouped, 2 * c.worst) << c.what << ": the case must show a wrong order";
  }
}

// A later shape of the first pen that crosses a shape of the second is drawn over it; one
// that crosses nothing of the second joins the first pen's batch, so with room for two
// batches nothing is drawn before the end.
TEST(StrokeBatchTest, ALaterShapeOfTheFirstPenOverAShapeOfTheSecond) {
  QImage image = paper(64, 64);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  TStrokeBatch batch(2);
  auto pen = [&](QRgb color) { p.setPen(QPen(QColor::fromRgba(color), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)); };
  pen(kRed);
  ASSERT_TRUE(batch.addLine(p, {2, 5}, {62, 5}, 1.0));
  pen(kBlue);
  ASSERT_TRUE(batch.addLine(p, {32, 30}, {32, 62}, 1.0));
  pen(kRed);
  ASSERT_TRUE(batch.addLine(p, {2, 12}, {62, 12}, 1.0));  // clear of the blue line: joins the first batch
  pen(kBlue);
  ASSERT_TRUE(batch.addLine(p, {48, 30}, {48, 62}, 1.0));
  for (int x = 0; x < 64; ++x) ASSERT_EQ(image.pixel(x, 5), kPaper) << "two batches wait";

  pen(kRed);
  ASSERT_TRUE(batch.addLine(p, {2, 40}, {62, 40}, 1.0));  // crosses the blue lines: a third batch
  EXPECT_EQ(image.pixel(10, 5), QColor::fromRgba(kRed).rgba()) << "past the bound the waiting batches are drawn";
  EXPECT_EQ(image.pixel(32, 34), QColor::fromRgba(kBlue).rgba());
  EXPECT_EQ(image.pixel(10, 40), kPaper);
  batch.flush(p);
  EXPECT_EQ(image.pixel(32, 40), QColor::fromRgba(kRed).rgba()) << "the later red line lies over the blue one";
  EXPECT_EQ(image.pixel(48, 40), QColor::fromRgba(kRed).rgba());
  EXPECT_EQ(image.pixel(32, 34), QColor::fromRgba(kBlue).rgba());

  // With more room the crossing red line opens a batch of its own and still ends on top.
  QImage wide = paper(64, 64);
  QPainter q(&wide);
  q.setRenderHint(QPainter::Antialiasing);
  TStrokeBatch many(8);
  q.setPen(QPen(QColor::fromRgba(kRed), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  ASSERT_TRUE(many.addLine(q, {2, 5}, {62, 5}, 1.0));
  q.setPen(QPen(QColor::fromRgba(kBlue), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  ASSERT_TRUE(many.addLine(q, {32, 0}, {32, 62}, 1.0));
  q.setPen(QPen(QColor::fromRgba(kRed), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  ASSERT_TRUE(many.addLine(q, {2, 40}, {62, 40}, 1.0));
  EXPECT_EQ(wide.pixel(10, 5), kPaper);
  many.flush(q);
  EXPECT_EQ(wide.pixel(32, 5), QColor::fromRgba(kBlue).rgba()) << "blue over the first red line";
  EXPECT_EQ(wide.pixel(32, 40), QColor::fromRgba(kRed).rgba()) << "the second red line over blue";
}

// Only fills that look the same under either fill rule go into the batch; any other is
// left to the painter, after what the batch held is drawn.
TEST(StrokeBatchTest, FillsTheMaskCannotMatchAreLeftToThePainter) {
  QPainterPath star;  // a pentagram: its middle is outside under the painter's odd-even rule
  for (int i = 0; i < 5; ++i) {
    const double a = (i * 144.0 - 90.0) * M_PI / 180.0;
    const QPointF p(32 + 25 * std::cos(a), 32 + 25 * std::sin(a));
    i == 0 ? star.moveTo(p) : star.lineTo(p);
  }
  star.closeSubpath();
  QPainterPath curved(QPointF(10, 10));
  curved.cubicTo(QPointF(50, 0), QPointF(60, 50), QPointF(10, 50));
  curved.closeSubpath();
  QPainterPath twoLoops = rect({4, 4, 20, 20});
  twoLoops.addPath(rect({30, 30, 20, 20}));
  QPainterPath folded(QPointF(10, 10));  // a side that turns straight back on the one before
  folded.lineTo(50, 10);
  folded.lineTo(30, 10);
  folded.lineTo(30, 40);
  folded.closeSubpath();
  const struct {
    const char *what;
    QPainterPath path;
    bool drawsSomething;
  } refused[] = {{"crosses itself", star, true},  {"has curves", curved, true},
                 {"has two loops", twoLoops, true}, {"folds back", folded, true},
                 {"is open", line({2, 2}, {40, 40}), true}, {"is empty", QPainterPath(), false}};
  // Where the mask is drawn as an image (unpremultiplied pixels), a lone fill is the
  // painter's; where it is blended into the pixels, the batch takes it.
  for (const auto &c : refused)
    for (int openBatches : {1, 8})
      for (const bool blended : {false, true}) {
      QImage image = paper(64, 64, blended ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      ASSERT_EQ(masksBlendDirectly(p), blended);
      TStrokeBatch batch(openBatches);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(kRed));
      ASSERT_EQ(batch.addFill(p, rect({60, 60, 2, 2}), 1.0), blended) << "the first of a run";
      ASSERT_TRUE(batch.addFill(p, rect({54, 54, 4, 4}), 1.0)) << "the second is taken";
      p.setPen(QPen(QColor::fromRgba(kBlue), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
      ASSERT_TRUE(batch.addLine(p, {0, 32}, {64, 32}, 1.0));
      p.setPen(Qt::NoPen);
      EXPECT_FALSE(batch.addFill(p, c.path, 1.0)) << c.what;
      const QRgb drawn = c.drawsSomething ? QColor::fromRgba(kBlue).rgba() : kPaper;
      EXPECT_EQ(image.pixel(5, 32), drawn) << c.what << ": the batch is drawn first where the fill goes";
    }
  // A plain outline is taken, on a raster canvas with antialiasing only, in a solid brush.
  QImage image = paper(64, 64);
  QPainter p(&image);
  TStrokeBatch batch(8);
  p.setBrush(QColor::fromRgba(kRed));
  EXPECT_FALSE(batch.addFill(p, rect({4, 4, 20, 20}), 1.0)) << "no antialiasing";
  p.setRenderHint(QPainter::Antialiasing);
  EXPECT_TRUE(batch.addFill(p, rect({4, 4, 20, 20}), 1.0));
  p.setBrush(QBrush(QColor::fromRgba(kRed), Qt::Dense4Pattern));
  EXPECT_FALSE(batch.addFill(p, rect({30, 30, 20, 20}), 1.0)) << "a patterned brush";
  EXPECT_EQ(image.pixel(10, 10), QColor::fromRgba(kRed).rgba());
}

// The painter's own strokes (round-capped dashed pens here) draw what waits in the batch first only
// where they meet it; elsewhere the batch keeps waiting, and the frame still matches the
// painter drawing every shape in order.
TEST(StrokeBatchTest, PainterStrokesMakeWayOnlyWhereTheyMeetTheBatch) {
  for (int openBatches : {1, 8}) {
    QImage image = paper(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    TStrokeBatch batch(openBatches);
    p.setPen(QPen(QColor::fromRgba(kRed), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    ASSERT_TRUE(batch.addLine(p, {2, 10}, {30, 10}, 1.0));
    p.setPen(QPen(QColor::fromRgba(kBlue), 2.0, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin));
    EXPECT_FALSE(batch.addLine(p, {2, 50}, {62, 50}, 1.0));
    p.drawLine(QPointF(2, 50), QPointF(62, 50));
    EXPECT_EQ(image.pixel(10, 10), kPaper) << "far from the dashed line the red one waits";
    EXPECT_FALSE(batch.addLine(p, {20, 6}, {20, 40}, 1.0));
    EXPECT_EQ(image.pixel(10, 10), QColor::fromRgba(kRed).rgba()) << "drawn before the crossing dashed line";
    p.drawLine(QPointF(20, 6), QPointF(20, 40));  // its first dash covers y 6..14
    EXPECT_NE(image.pixel(20, 10), QColor::fromRgba(kRed).rgba()) << "the dashed line lies over it";
    p.setPen(QPen(QColor::fromRgba(kRed), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    ASSERT_TRUE(batch.addLine(p, {2, 20}, {62, 20}, 1.0));
    batch.makeWay(p, QRectF(40, 40, 10, 10));
    EXPECT_EQ(image.pixel(50, 20), kPaper) << "an ellipse's box away from the batch";
    batch.makeWay(p, QRectF(40, 15, 10, 10));
    EXPECT_EQ(image.pixel(50, 20), QColor::fromRgba(kRed).rgba()) << "a box over it draws the batch";
  }
}

}  // namespace
}  // namespace quillon
