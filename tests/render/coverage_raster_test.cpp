// The coverage mask against the raster engine's own antialiased filling and stroking.
#include "render/coverage_raster.h"
#include "render/stroke_batch.h"
#include "render/image_diff.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPicture>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace quillon {
namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;

using TDiff = test::TImageDiff;

TDiff compare(const QImage &a, const QImage &b) { return test::compareImages(a, b, kPaper); }

QImage paper(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(kPaper);
  return image;
}

// The same shapes filled by the painter one by one and through the mask.
struct FillCase {
  const char *what;
  std::vector<QPainterPath> paths;
  QRgb color;
};

QPainterPath diamond(QPointF c, double w, double h) {
  QPainterPath p(c + QPointF(-w / 2, 0));
  p.lineTo(c + QPointF(0, -h / 2));
  p.lineTo(c + QPointF(w / 2, 0));
  p.lineTo(c + QPointF(0, h / 2));
  p.closeSubpath();
  return p;
}

QPainterPath ellipse(QRectF r) {
  QPainterPath p;
  p.addEllipse(r);
  return p;
}

TEST(CoverageRasterTest, FilledShapesMatchThePaintersOwnFilling) {
  std::vector<QPainterPath> holes;
  for (int i = 0; i < 40; ++i)
    holes.push_back(diamond(QPointF(5.3 + 4.7 * (i % 10), 6.1 + 9.3 * (i / 10)), 2.8 + 0.1 * i, 6.3));
  QPainterPath reversed;  // drawn clockwise: it still covers its inside
  reversed.moveTo(20, 5);
  reversed.lineTo(20, 30);
  reversed.lineTo(45, 30);
  reversed.lineTo(45, 5);
  reversed.closeSubpath();
  QPainterPath ring;  // an outline with an inner loop the other way: a hole in it
  ring.addRect(QRectF(5.5, 5.5, 40, 30));
  ring.addRect(QRectF(45.5, 15.5, -20, 10));
  const FillCase cases[] = {
      {"small diamonds at fractional positions", holes, 0xFF202080},
      {"translucent diamonds", holes, 0x80FF0000},
      {"dots", {ellipse({3.2, 4.7, 3.1, 3.1}), ellipse({10.5, 20.25, 7.0, 4.5}), ellipse({30, 12, 20, 20})}, 0xFF000000},
      {"clockwise rectangle", {reversed}, 0xFF008000},
      {"outline with a hole", {ring}, 0xFF000000},
      {"partly outside every edge", {ellipse({-10, -10, 30, 30}), ellipse({50, 40, 30, 30}), QPainterPath()},
       0xFF000000},
      {"wider than the device", {diamond(QPointF(30, 30), 400, 20)}, 0xFF000000},
  };
  for (const FillCase &c : cases) {
    QImage own = paper(64, 56), mask = paper(64, 56);
    {
      QPainter p(&own);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(c.color));
      // All in one path: shapes that overlap cover a shared pixel once.
      QPainterPath all;
      all.setFillRule(Qt::WindingFill);
      for (const QPainterPath &path : c.paths) all.addPath(path);
      p.drawPath(all);
    }
    {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing);
      ASSERT_TRUE(coverageFits(p));
      TCoverageRaster raster;
      raster.begin(64, 56);
      for (const QPainterPath &path : c.paths) raster.addPath(path, p.deviceTransform());
      raster.paint(p, c.color, 1.0);
      EXPECT_TRUE(raster.empty());
    }
    const TDiff d = compare(own, mask);
    EXPECT_GT(d.Painted, 20) << c.what;
    // Curves are flattened a little differently.
    EXPECT_LE(d.Worst, 16) << c.what;
    EXPECT_LT(d.Mean, 2.0) << c.what;
  }
}

// Thin pens along lines, curves and closed outlines, as the shapes of a drawing are
// stroked.
TEST(CoverageRasterTest, ThinStrokesMatchThePaintersOwnStroking) {
  struct StrokeCase {
    const char *what;
    QPainterPath path;
    double width;
    int worst;    // per channel, anywhere
    double mean;  // over the painted pixels
  };
  QPainterPath lines;
  for (int i = 0; i < 12; ++i) {
    lines.moveTo(4.0 + 0.37 * i, 4.0 + 5.1 * i);
    lines.lineTo(60.0 - 2.3 * i, 8.0 + 4.2 * i);
  }
  QPainterPath steep;
  for (int i = 0; i < 8; ++i) {
    steep.moveTo(5.5 + 7.25 * i, 3.0);
    steep.lineTo(3.0 + 7.6 * i, 60.0);
  }
  QPainterPath curves;
  for (int i = 0; i < 6; ++i) {
    curves.moveTo(3.0, 6.0 + 9.0 * i);
    curves.cubicTo(20.0, -4.0 + 9.0 * i, 40.0, 20.0 + 9.0 * i, 61.0, 5.0 + 9.0 * i);
  }
  QPainterPath outlines;
  for (int i = 0; i < 20; ++i) outlines.addPath(diamond(QPointF(6.5 + 12.2 * (i % 5), 8.0 + 14.1 * (i / 5)), 5.0, 10.0));
  // Pens wider than a pixel are outlined and filled by the painter as by the mask, up to
  // the flattening of curves. Thinner ones it draws along each segment with a spread of
  // its own (lighter across a slanted step, corners unjoined, curves flattened coarser),
  // which the mask only approximates.
  const StrokeCase cases[] = {
      {"1.5 px lines", lines, 1.5, 8, 2.5},
      {"2 px steep lines", steep, 2.0, 8, 2.5},
      {"2 px curves", curves, 2.0, 32, 5.0},
      {"2 px closed diamonds", outlines, 2.0, 8, 1.5},
      {"1 px lines", lines, 1.0, 24, 3.0},
      {"half-pixel lines", lines, 0.5, 40, 20.0},
      {"1 px curves", curves, 1.0, 64, 12.0},
      {"1 px closed diamonds", outlines, 1.0, 96, 12.0},
  };
  for (const StrokeCase &c : cases) {
    const QRgb color = 0xFF000000;
    QImage own = paper(64, 64), mask = paper(64, 64);
    {
      QPainter p(&own);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(QColor::fromRgba(color), c.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(c.path);
    }
    {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing);
      TCoverageRaster raster;
      raster.begin(64, 64);
      raster.addPathStroke(c.path, p.deviceTransform(), c.width, 2.0);
      raster.paint(p, color, 1.0);
    }
    const TDiff d = compare(own, mask);
    EXPECT_GT(d.Painted, 100) << c.what;
    EXPECT_LE(d.Worst, c.worst) << c.what;
    EXPECT_LT(d.Mean, c.mean) << c.what;
  }
}

// Translucent shapes that overlap cover a shared pixel once, and an opacity scales the
// colour's alpha; the mask is empty after painting and the next mask starts clean.
TEST(CoverageRasterTest, OverlapsCoverOnceAndPaintingEmptiesTheMask) {
  QImage image = paper(40, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  TCoverageRaster raster;
  raster.begin(40, 20);
  EXPECT_TRUE(raster.empty());
  raster.addPath(diamond(QPointF(10, 10), 12, 12), QTransform());
  QPainterPath square;
  square.addRect(QRectF(8, 8, 4, 4));
  raster.addPath(square, QTransform());
  EXPECT_FALSE(raster.empty());
  raster.paint(p, 0xFF0000FF, 0.5);
  const QRgb once = image.pixel(10, 10), edge = image.pixel(4, 10);
  EXPECT_NEAR(qRed(once), 127, 1);
  EXPECT_NEAR(qBlue(once), 255, 1);
  EXPECT_EQ(image.pixel(7, 10), once) << "the square adds nothing where the diamond covers";
  EXPECT_GT(qRed(edge), qRed(once));

  // Painting again without adding draws nothing; a new mask forgets the old one.
  raster.paint(p, 0xFF000000, 1.0);
  EXPECT_EQ(image.pixel(10, 10), once);
  raster.addPath(square, QTransform());
  raster.begin(40, 20);
  raster.paint(p, 0xFF000000, 1.0);
  EXPECT_EQ(image.pixel(10, 10), once);
  // Nothing at all for shapes wholly outside, or a mask of no pixels.
  raster.addPath(diamond(QPointF(-30, 10), 6, 6), QTransform());
  raster.addPath(diamond(QPointF(90, 10), 6, 6), QTransform());
  raster.paint(p, 0xFF000000, 1.0);
  raster.begin(0, 0);
  raster.addPath(square, QTransform());
  raster.paint(p, 0xFF000000, 1.0);
  p.end();
  for (int x = 0; x < 40; ++x) EXPECT_EQ(image.pixel(x, 0), kPaper) << x;
}

// The mask against the painter on what a frame of a large drawing gives it: dots (flattened
// once and moved into place) and diamond holes of one size at fractional places, pens of
// 1.9 and 2.5 px along lines, arcs and curves, hairlines, shapes past the edges, in lists
// of several colours and opacities laid one after another on a painter that is scaled and
// moved. The painter fills each list as one path of its dots, holes and pen outlines, so
// that shapes of a list that overlap cover a shared pixel once, as in the mask; the mask
// leaves the painter's own opacity out.
TEST(CoverageRasterTest, TheMaskMatchesThePainterOnAWholeDrawing) {
  std::mt19937 rng(2021);
  std::uniform_real_distribution<double> x(-8.0, 328.0), y(-8.0, 188.0), bend(-9.0, 9.0);
  struct TList {
    std::vector<QRectF> dots;
    std::vector<QPainterPath> fills, strokes;
    double width;
    QRgb color;
    qreal opacity;
  };
  // Three colours at four opacities: a colour comes back at another opacity.
  const QRgb colors[] = {0xFF2040A0, 0xC8E08020, 0xFF000000};
  const qreal opacities[] = {1.0, 0.6, 0.45, 0.12};
  std::vector<TList> lists;
  for (int l = 0; l < 12; ++l) {
    TList list{{}, {}, {}, l % 4 == 0 ? 1.9 : l % 4 == 1 ? 2.5 : l % 4 == 2 ? 1.0 : 0.7, colors[l % 3], opacities[l % 4]};
    for (int i = 0; i < 150; ++i) {
      const QPointF a(x(rng), y(rng)), b = a + QPointF(bend(rng), bend(rng));
      list.dots.push_back(QRectF(a, QSizeF(4.2, 4.2)));
      list.fills.push_back(diamond(b, 1.0, 2.25));
      QPainterPath curve(a);
      if (i % 3 == 0)
        curve.lineTo(b);
      else if (i % 3 == 1)
        curve.arcTo(QRectF(a, QSizeF(7.5, 7.5)), 30.0 * (i % 12), 90.0);
      else
        curve.cubicTo(a + QPointF(bend(rng), bend(rng)), b + QPointF(bend(rng), bend(rng)), b);
      list.strokes.push_back(curve);
      if (i % 10 == 0) list.strokes.push_back(diamond(a, 12.0, 9.0));
    }
    lists.push_back(std::move(list));
  }
  QImage mask = paper(320, 180), own = paper(320, 180);
  const double scale = 1.25;
  const QTransform moved = QTransform::fromTranslate(0.25, -0.5).scale(scale, scale);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setWorldTransform(moved);
    p.setOpacity(0.8);
    TCoverageRaster raster;
    for (const TList &l : lists) {
      raster.beginOn(p);
      for (const QRectF &r : l.dots) raster.addEllipse(r, p.deviceTransform());
      for (const QPainterPath &f : l.fills) raster.addPath(f, p.deviceTransform());
      for (const QPainterPath &s : l.strokes) raster.addPathStroke(s, p.deviceTransform(), l.width, 2.0);
      raster.paint(p, l.color, l.opacity);
      EXPECT_EQ(p.worldTransform(), moved) << "the painter's transform is put back";
      EXPECT_EQ(p.opacity(), 0.8) << "the painter's opacity is put back";
    }
  }
  {
    QPainter p(&own);
    p.setRenderHint(QPainter::Antialiasing);
    p.setWorldTransform(moved);
    p.setPen(Qt::NoPen);
    for (const TList &l : lists) {
      QPainterPathStroker pen;
      pen.setWidth(l.width / scale);  // the mask's widths are in device pixels
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      pen.setMiterLimit(2.0);
      QPainterPath all;
      all.setFillRule(Qt::WindingFill);
      for (const QRectF &r : l.dots) all.addEllipse(r);
      for (const QPainterPath &f : l.fills) all.addPath(f);
      for (const QPainterPath &s : l.strokes) all.addPath(pen.createStroke(s));
      p.setOpacity(l.opacity);
      p.setBrush(QColor::fromRgba(l.color));
      p.drawPath(all);
    }
  }
  // The painter's thin pens differ from the mask's a pixel here and there (a pixel where a
  // short dash turns may be full in one, empty in the other); on the whole they agree.
  const TDiff d = compare(mask, own);
  EXPECT_GT(d.Painted, 320 * 180 / 2);
  EXPECT_LT(d.Mean, 4.5);
}

// A stroke is added as one outline of both its sides. Corners of every kind cover what
// the painter's pen covers: mitred, cut at the limit, bevelled, unjoined (nearly
// straight, folding back), at the closing point of a loop, after repeated points, and the
// ends of open strokes. Where a stroke folds straight back the painter joins the two
// sides its own way, and at a sharp bevel it cuts the corner a little differently.
TEST(CoverageRasterTest, StrokeCornersCoverWhatThePaintersPenCovers) {
  struct TCase {
    const char *what;
    std::vector<QPointF> points;
    bool closed;
    double width, miterLimit;
    int worst;    // per channel, anywhere
    double mean;  // over the painted pixels
  };
  const std::vector<QPointF> zigzag{{4, 30}, {14, 6}, {22, 34}, {27, 8}, {30, 36}, {44, 12}, {58, 30}};
  const std::vector<QPointF> square{{8.5, 8.25}, {52.3, 9.1}, {51.6, 50.2}, {9.2, 49.7}};
  std::vector<QPointF> arc;  // a flattened arc: turns too small for a wedge of any size
  for (int i = 0; i <= 40; ++i) arc.emplace_back(32 + 24 * std::cos(i * 0.0785), 32 + 24 * std::sin(i * 0.0785));
  std::vector<QPointF> circle(arc);
  for (int i = 41; i < 80; ++i) circle.emplace_back(32 + 24 * std::cos(i * 0.0785), 32 + 24 * std::sin(i * 0.0785));
  const TCase cases[] = {
      {"sharp zigzag, mitres cut at the limit", zigzag, false, 3.0, 2.0, 40, 1.0},
      {"sharp zigzag, long mitres", zigzag, false, 2.2, 10.0, 8, 1.0},
      {"sharp zigzag, bevelled", zigzag, false, 4.0, 0.4, 128, 3.5},
      {"closed square", square, true, 3.5, 2.0, 8, 1.0},
      {"closed acute triangle", {{6, 10}, {58, 20}, {8, 26}}, true, 2.5, 4.0, 8, 1.2},
      {"closed loop through its first point again", {{10, 10}, {50, 12}, {30, 50}, {10, 10}}, true, 2.0, 2.0, 8, 1.2},
      {"folds straight back", {{6, 20.5}, {50, 20.5}, {20, 20.5}, {20, 55}}, false, 3.0, 2.0, 255, 20.0},
      {"repeated points", {{6, 6}, {6, 6}, {30, 40}, {30, 40}, {30, 40}, {58, 12}, {58, 12}}, false, 2.6, 2.0, 8, 1.2},
      {"closed, repeated first point", {{12, 12}, {12, 12}, {52, 14}, {40, 54}, {12, 12}}, true, 2.6, 2.0, 8, 1.0},
      {"flattened arc", arc, false, 1.6, 2.0, 8, 1.2},
      {"flattened circle", circle, true, 5.0, 2.0, 8, 0.8},
      {"one segment", {{3.3, 60.2}, {61.7, 2.9}}, false, 1.05, 2.0, 8, 1.2},
      {"closed, there and back", {{5.5, 50.2}, {58.1, 12.7}}, true, 2.4, 2.0, 255, 30.0},
      {"past the edges", {{-20, 30}, {32, -15}, {90, 40}, {30, 90}}, true, 6.0, 2.0, 8, 0.5},
  };
  for (const TCase &c : cases) {
    QImage mask = paper(64, 64), own = paper(64, 64);
    {
      QPainter p(&mask);
      TCoverageRaster raster;
      raster.beginOn(p);
      raster.addStroke(c.points.data(), int(c.points.size()), c.closed, c.width, c.miterLimit);
      raster.paint(p, 0xFF000000, 1.0);
    }
    {
      QPainter p(&own);
      p.setRenderHint(QPainter::Antialiasing);
      QPen pen(QColor::fromRgba(0xFF000000), c.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      pen.setMiterLimit(c.miterLimit);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      if (c.closed)
        p.drawPolygon(c.points.data(), int(c.points.size()));
      else
        p.drawPolyline(c.points.data(), int(c.points.size()));
    }
    const TDiff d = compare(mask, own);
    EXPECT_GT(d.Painted, 40) << c.what;
    EXPECT_LE(d.Worst, c.worst) << c.what;
    EXPECT_LT(d.Mean, c.mean) << c.what;
  }
}

// A damaged outline (a coordinate that is not a number) adds nothing of its broken edges
// and leaves the rest of the mask as it is.
TEST(CoverageRasterTest, EdgesWithoutANumberAddNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QImage clean = paper(40, 20), damaged = paper(40, 20);
  const std::vector<QPointF> square{{4, 4}, {14, 4}, {14, 14}, {4, 14}};
  const std::vector<QPointF> broken{{20, 2}, {30, nan}, {36, 18}, {nan, nan}};
  for (QImage *image : {&clean, &damaged}) {
    QPainter p(image);
    TCoverageRaster raster;
    raster.beginOn(p);
    raster.addPolygon(square.data(), int(square.size()));
    if (image == &damaged) {
      raster.addPolygon(broken.data(), int(broken.size()));
      raster.addStroke(broken.data(), int(broken.size()), false, 3.0, 2.0);
      raster.addStroke(broken.data(), int(broken.size()), true, 0.8, 2.0);
    }
    raster.paint(p, 0xFF000000, 1.0);
  }
  EXPECT_EQ(clean.pixel(9, 9), 0xFF000000u);
  EXPECT_EQ(damaged.pixel(9, 9), 0xFF000000u) << "the square is still drawn";
}

TEST(CoverageRasterTest, FitsOnlyAntialiasedRasterPaintingWithoutRotation) {
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  EXPECT_FALSE(coverageFits(p)) << "no antialiasing";
  p.setRenderHint(QPainter::Antialiasing);
  EXPECT_TRUE(coverageFits(p));
  p.scale(2, 3);
  EXPECT_TRUE(coverageFits(p));
  p.rotate(10);
  EXPECT_FALSE(coverageFits(p));
  p.resetTransform();
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  EXPECT_FALSE(coverageFits(p));
  p.end();
  QPicture picture;
  QPainter recorder(&picture);
  recorder.setRenderHint(QPainter::Antialiasing);
  EXPECT_FALSE(coverageFits(recorder)) << "a device that keeps vectors";
}

// The mask blended straight into the canvas's pixels against the same mask drawn as an
// image by the painter, on a background of varied colours (translucent ones where the
// pixels have alpha), under the painter states the canvas meets.
TEST(CoverageRasterTest, BlendedIntoThePixelsItLooksAsTheImageDrawnByThePainter) {
  struct TLayCase {
    const char *what;
    QImage::Format format;
    QRgb color;
    qreal opacity;         // the mask's
    qreal painterOpacity;  // the painter's own: neither lay-over applies it
    QTransform world;
    std::optional<QRectF> clip;  // the painter's, in device pixels
    bool direct;                 // whether paint blends into the pixels
  };
  const QTransform moved = QTransform::fromTranslate(13.0, -5.0).scale(1.7, 1.7);
  const std::vector<TLayCase> cases = {
      {"opaque colour", QImage::Format_ARGB32_Premultiplied, 0xFF2060C0, 1.0, 1.0, {}, {}, true},
      {"translucent colour", QImage::Format_ARGB32_Premultiplied, 0x80FF4010, 1.0, 1.0, {}, {}, true},
      {"mask opacity", QImage::Format_ARGB32_Premultiplied, 0xFF10A040, 0.35, 1.0, {}, {}, true},
      {"painter opacity left out", QImage::Format_ARGB32_Premultiplied, 0xC0A020F0, 0.6, 0.4, {}, {}, true},
      {"scaled and moved painter", QImage::Format_ARGB32_Premultiplied, 0xB0303030, 0.8, 1.0, moved, {}, true},
      {"clip rectangle", QImage::Format_ARGB32_Premultiplied, 0xE0C03060, 0.9, 1.0, {}, QRectF(23, 17, 101, 64), true},
      {"clip on half pixels", QImage::Format_ARGB32_Premultiplied, 0xA0406080, 1.0, 1.0, {}, QRectF(10.5, 8, 80, 60.5),
       true},
      {"clip under a painter moved by whole pixels", QImage::Format_ARGB32_Premultiplied, 0xFF000000, 0.5, 1.0,
       QTransform::fromTranslate(-7, 12), QRectF(40, 30, 90, 70), true},
      {"clip under a scaled painter", QImage::Format_ARGB32_Premultiplied, 0xFF000000, 0.5, 1.0, moved,
       QRectF(40, 30, 90, 70), false},
      {"opaque pixels", QImage::Format_RGB32, 0x90208020, 1.0, 1.0, {}, {}, true},
      {"opaque pixels, clip", QImage::Format_RGB32, 0xFFFFFFFF, 0.45, 1.0, {}, QRectF(5, 40, 120, 60), true},
      {"unpremultiplied pixels", QImage::Format_ARGB32, 0xA0406080, 1.0, 1.0, {}, {}, false},
  };
  const int w = 173, h = 121;
  auto background = [&](QImage::Format format) {
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = format == QImage::Format_RGB32 ? 255 : (x * 7 + y * 3) % 256;
        const QRgb c = qRgba((x * 5) % 256, (y * 11) % 256, (x + y) % 256, a);
        image.setPixel(x, y, format == QImage::Format_ARGB32 ? c : qPremultiply(c));
      }
    return image;
  };
  // Diamonds and dots on fractional places (partly off the image), wide strokes and
  // hairlines, overlapping.
  auto fill = [&](TCoverageRaster &mask, const QTransform &toDevice) {
    for (int i = 0; i < 40; ++i) {
      const QPointF c(-6.3 + i * 4.71, 3.2 + (i * 37 % 70) * 0.93);
      mask.addPath(diamond(c, 6.4, 9.1), toDevice);
      mask.addEllipse(QRectF(c + QPointF(2.2, 5.6), QSizeF(4.3, 4.3)), toDevice);
    }
    const std::vector<QPointF> zigzag{toDevice.map(QPointF(3.3, 90.2)), toDevice.map(QPointF(60.7, 100.1)),
                                      toDevice.map(QPointF(120.2, 88.4))};
    mask.addStroke(zigzag.data(), int(zigzag.size()), false, 2.4, 2.0);
    QPainterPath wave(QPointF(-10.0, 60.0));
    wave.cubicTo(40.0, 10.0, 90.0, 120.0, 190.0, 40.0);
    mask.addPathStroke(wave, toDevice, 2.6, 2.0);
    QPainterPath thin(QPointF(0.0, 20.0));
    thin.cubicTo(60.0, 100.0, 120.0, -20.0, 180.0, 70.0);
    mask.addPathStroke(thin, toDevice, 0.8, 2.0);
  };
  for (const TLayCase &c : cases) {
    SCOPED_TRACE(c.what);
    const QImage before = background(c.format);
    QImage direct = before, drawn = before;
    direct.detach();
    TCoverageRaster laid, asImage;
    auto layOver = [&](QImage &image, TCoverageRaster &mask, bool throughImage) {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      if (c.clip) p.setClipRect(*c.clip);
      p.setWorldTransform(c.world);
      p.setOpacity(c.painterOpacity);
      mask.beginOn(p);
      fill(mask, p.deviceTransform());
      if (throughImage) {
        mask.paintAsImage(p, c.color, c.opacity);
      } else {
        EXPECT_EQ(mask.laysDirectly(p), c.direct);
        mask.paint(p, c.color, c.opacity);
      }
      EXPECT_EQ(p.worldTransform(), c.world);
      EXPECT_EQ(p.opacity(), c.painterOpacity);
    };
    layOver(direct, laid, false);
    layOver(drawn, asImage, true);
    EXPECT_TRUE(laid.empty());

    int worst = 0, changed = 0, outside = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb a = direct.pixel(x, y), b = drawn.pixel(x, y), o = before.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        if (a != o) {
          ++changed;
          if (c.clip && !c.clip->toAlignedRect().contains(x, y)) ++outside;
        }
      }
    EXPECT_LE(worst, 1);
    EXPECT_GT(changed, 700) << "the shapes were laid over the pixels";
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the clip";
  }
}

// A mask over much of a large frame is left to the painter's own blend, which shares a
// large image among several threads.
TEST(CoverageRasterTest, AMaskOverMuchOfALargeFrameIsDrawnAsAnImage) {
  const int w = 800, h = 400;
  ASSERT_GT(static_cast<long long>(w) * h, TCoverageRaster::kMostCellsBlended);
  QImage direct(w, h, QImage::Format_ARGB32_Premultiplied), drawn(w, h, QImage::Format_ARGB32_Premultiplied);
  direct.fill(0xFF808080);
  drawn.fill(0xFF808080);
  for (QImage *image : {&direct, &drawn}) {
    QPainter p(image);
    TCoverageRaster mask;
    mask.beginOn(p);
    mask.addPath(diamond(QPointF(w / 2.0, h / 2.0), 30.0, 20.0), QTransform());
    EXPECT_TRUE(mask.laysDirectly(p)) << "a small mask is blended";
    for (int i = 0; i < 40; ++i) mask.addPath(diamond(QPointF(10.5 + i * 19.7, 7.3 + i * 9.6), 24.0, 30.0), QTransform());
    const std::array<QPointF, 2> across{QPointF(-5, 0.5), QPointF(w + 5, h - 0.5)};
    mask.addStroke(across.data(), 2, false, 0.9, 2.0);
    mask.addPath(diamond(QPointF(w / 2.0, h / 2.0), w + 20.0, h + 20.0), QTransform());
    EXPECT_FALSE(mask.laysDirectly(p));
    image == &direct ? mask.paint(p, 0xA0204080, 0.8) : mask.paintAsImage(p, 0xA0204080, 0.8);
  }
  EXPECT_EQ(direct, drawn);
  EXPECT_NE(direct.pixel(w / 2, h / 2), 0xFF808080u);
}

// The same mask through a recording device: there are no pixels to blend into, and the
// replayed picture shows the image the painter drew.
TEST(CoverageRasterTest, ADeviceWithoutPixelsGetsTheImage) {
  const int w = 90, h = 70;
  auto shapes = [](TCoverageRaster &mask) {
    mask.begin(90, 70);
    for (int i = 0; i < 12; ++i) mask.addPath(diamond(QPointF(5.5 + i * 6.8, 8.3 + i * 4.6), 9.0, 7.0), QTransform());
  };
  QPicture picture;
  TCoverageRaster recorded;
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    shapes(recorded);
    EXPECT_FALSE(recorded.laysDirectly(p));
    recorded.paint(p, 0xC0104080, 0.7);
  }
  QImage replayed = paper(w, h), direct = paper(w, h);
  {
    QPainter p(&replayed);
    p.drawPicture(0, 0, picture);
  }
  {
    QPainter p(&direct);
    TCoverageRaster mask;
    shapes(mask);
    EXPECT_TRUE(mask.laysDirectly(p));
    mask.paint(p, 0xC0104080, 0.7);
  }
  const TDiff d = compare(replayed, direct);
  EXPECT_GT(d.Painted, 300);
  EXPECT_LE(d.Worst, 1);
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Strokes of one pen wait in the batch; a change of pen or opacity, a pen the batch cannot
// draw, or a flush draws them first, so shapes keep their document order where they cross.
TEST(StrokeBatchTest, StrokesKeepTheirOrderAcrossPenChanges) {
  QImage image = paper(40, 40);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  TStrokeBatch batch;
  auto pen = [&](QColor color, Qt::PenStyle style = Qt::SolidLine) {
    p.setPen(QPen(color, 2.0, style, Qt::FlatCap, Qt::MiterJoin));
  };
  pen(Qt::red);
  ASSERT_TRUE(batch.addLine(p, {0, 10}, {40, 10}, 1.0));
  EXPECT_EQ(image.pixel(20, 10), kPaper) << "still waiting in the batch";
  pen(Qt::blue);
  ASSERT_TRUE(batch.addLine(p, {20, 0}, {20, 40}, 1.0));
  EXPECT_EQ(image.pixel(5, 10), QColor(Qt::red).rgba()) << "the red line was drawn when the pen changed";
  pen(Qt::red);
  QPainterPath across;
  across.moveTo(0, 30);
  across.lineTo(40, 30);
  ASSERT_TRUE(batch.add(p, across, 1.0));
  EXPECT_EQ(image.pixel(20, 10), QColor(Qt::blue).rgba()) << "blue over the first red line";

  // A round-capped dashed pen is drawn by the painter, after what the batch held.
  p.setPen(QPen(Qt::green, 2.0, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin));
  EXPECT_FALSE(batch.add(p, across, 1.0));
  EXPECT_EQ(image.pixel(20, 30), QColor(Qt::red).rgba()) << "the batch was drawn before the painter's own stroke";
  p.drawPath(across);
  EXPECT_EQ(image.pixel(1, 30), QColor(Qt::green).rgba());

  // The same pen at another opacity starts a new batch; a discarded batch draws nothing.
  pen(Qt::black);
  ASSERT_TRUE(batch.addLine(p, {0, 20}, {40, 20}, 0.5));
  ASSERT_TRUE(batch.addLine(p, {0, 20}, {40, 20}, 1.0));
  EXPECT_NEAR(qRed(image.pixel(5, 20)), 127, 2);
  batch.discard();
  batch.flush(p);
  EXPECT_NEAR(qRed(image.pixel(5, 20)), 127, 2);
}

}  // namespace
}  // namespace quillon
