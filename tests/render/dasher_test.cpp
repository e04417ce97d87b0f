// Dashed and dotted strokes through the coverage mask against the raster engine's own
// dasher: every dash kind, custom patterns and offsets, closed outlines, translucent pens,
// pens under a scale, rows of tiny holes, long curves, ellipses both ways round, round
// holes. Faults a dasher could have (dashes half a period off, the pattern running on from
// one subpath into the next, lengths not in pen widths; on curves the pattern restarting
// at each flattened piece, a lost last dash, a flattening other than the engine's) must
// fail the same comparison, and what the mask does not dash is left to the painter.
#include "render/dasher.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "image_diff.h"
#include "render/coverage_raster.h"
#include "render/stroke_batch.h"

namespace quillon {
namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr int kSize = 160;

QImage paper(QSize size = {kSize, kSize}) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(kPaper);
  return image;
}

// The shapes of a case: several subpaths of lengths that are no whole number of periods,
// so that a pattern running on from one subpath into the next shows.
QPainterPath zigzags() {
  QPainterPath p;
  for (int i = 0; i < 5; ++i) {
    const double y = 12.3 + 28.0 * i;
    p.moveTo(8.2, y);
    p.lineTo(50.7 + 3 * i, y);
    p.lineTo(80.4, y + 14.6);
    p.lineTo(150.1 - 5 * i, y + 3.2);
  }
  return p;
}

QPainterPath slopes() {
  QPainterPath p;
  for (int i = 0; i < 8; ++i) {
    const double a = 0.2 * i;
    p.moveTo(20.3 + 16.5 * i, 10.6);
    p.lineTo(20.3 + 16.5 * i + 60 * std::sin(a) * 0.4, 10.6 + 140 * std::cos(a) * 0.95);
  }
  return p;
}

QPainterPath curves() {
  QPainterPath p;
  for (int i = 0; i < 4; ++i) {
    const double y = 10.4 + 37.0 * i;
    p.moveTo(6.5, y + 20);
    p.cubicTo(40.2, y - 8, 90.7, y + 40, 150.3, y + 3 + 2 * i);
  }
  p.addEllipse(QRectF(60.5, 60.5, 47.3 + 4, 33.1));
  return p;
}

QPainterPath outlines() {
  QPainterPath p;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const QRectF r(8.6 + 50 * i, 8.3 + 50 * j, 33.7 + 2 * i, 27.2 + 3 * j);
      p.moveTo(r.topLeft());
      p.lineTo(r.topRight());
      p.lineTo(r.bottomRight());
      p.lineTo(r.bottomLeft());
      p.closeSubpath();
    }
  return p;
}

// Stitching holes at "view all": diamonds of about 1 x 2.2 pixels, 5 pixels apart.
std::vector<QPainterPath> tinyHoles() {
  std::vector<QPainterPath> holes;
  for (int row = 0; row < 28; ++row)
    for (int col = 0; col < 30; ++col) {
      const double x = 5.0 + 5.0 * col + 0.13 * row, y = 5.0 + 5.6 * row + 0.07 * col;
      QPainterPath d(QPointF(x - 0.5, y));
      d.lineTo(x, y - 1.12);
      d.lineTo(x + 0.5, y);
      d.lineTo(x, y + 1.12);
      d.closeSubpath();
      holes.push_back(d);
    }
  return holes;
}

struct TCase {
  std::string Name;
  std::vector<QPainterPath> Paths;  // each drawn on its own; none overlaps another
  Qt::PenStyle Style;
  double Width;
  QRgb Color = 0xFF202080;
  qreal Opacity = 1.0;
  QList<qreal> Custom = {};
  double Offset = 0.0;
  double Scale = 1.0;  // the painter's scale: the pen's width is in its units
  QSize Size = {kSize, kSize};
};

QPen penOf(const TCase &c) {
  QPen pen(QBrush(QColor::fromRgba(c.Color)), c.Width, c.Style, Qt::FlatCap, Qt::MiterJoin);
  if (c.Style == Qt::CustomDashLine) pen.setDashPattern(c.Custom);
  pen.setDashOffset(c.Offset);
  return pen;
}

void begin(QPainter &p, const TCase &c) {
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(c.Scale, c.Scale);
  p.setPen(penOf(c));
  p.setBrush(Qt::NoBrush);
  p.setOpacity(c.Opacity);
}

// The painter's own dashing, one call per path.
QImage byPainter(const TCase &c) {
  QImage image = paper(c.Size);
  QPainter p(&image);
  begin(p, c);
  for (const QPainterPath &path : c.Paths) p.drawPath(QTransform::fromScale(1 / c.Scale, 1 / c.Scale).map(path));
  return image;
}

// A path as its first subpath and the rest.
std::pair<QPainterPath, QPainterPath> splitFirst(const QPainterPath &path) {
  std::pair<QPainterPath, QPainterPath> parts;
  int moves = 0;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    QPainterPath &part = (moves += e.isMoveTo()) <= 1 ? parts.first : parts.second;
    if (e.isCurveTo() && i + 2 < path.elementCount()) {
      part.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
      i += 2;
    } else {
      e.isMoveTo() ? part.moveTo(e) : part.lineTo(e);
    }
  }
  return parts;
}

// As the shape pass draws: every path through the stroke batch, laid over the canvas once.
// A path's first subpath goes in alone, small enough to open a batch of its own; the rest
// joins it as one path, whose subpaths each start the pattern afresh.
QImage byBatch(const TCase &c) {
  QImage image = paper(c.Size);
  QPainter p(&image);
  begin(p, c);
  TStrokeBatch batch;
  const QTransform toPen = QTransform::fromScale(1 / c.Scale, 1 / c.Scale);
  for (const QPainterPath &path : c.Paths) {
    const auto [first, rest] = splitFirst(toPen.map(path));
    EXPECT_TRUE(batch.add(p, first, c.Opacity)) << c.Name;
    if (!rest.isEmpty()) {
      EXPECT_TRUE(batch.add(p, rest, c.Opacity)) << c.Name;
    }
  }
  batch.flush(p);
  return image;
}

// The mask fed directly with a pattern changed by `fault` for each subpath (given the
// pattern and the length of the subpaths before it).
using TFault = std::function<void(TDashPattern &, double before)>;
QImage byFaultyMask(const TCase &c, const TFault &fault) {
  QImage image = paper();
  QPainter p(&image);
  begin(p, c);
  const double width = c.Width * c.Scale;
  const std::optional<TDashPattern> pattern = dashPatternOf(penOf(c), width);
  EXPECT_TRUE(pattern.has_value());
  TCoverageRaster mask;
  TDasher dasher;
  mask.beginOn(p);
  double before = 0.0;
  for (const QPainterPath &path : c.Paths) {
    for (const QPolygonF &sub : path.toSubpathPolygons()) {
      TDashPattern changed = *pattern;
      fault(changed, before);
      QPainterPath one;
      one.addPolygon(sub);
      mask.addDashedPathStroke(one, QTransform(), width, 2.0, changed, dasher);
      for (qsizetype i = 1; i < sub.size(); ++i) {
        const QPointF d = sub[i] - sub[i - 1];
        before += std::hypot(d.x(), d.y());
      }
    }
  }
  mask.paint(p, QColor::fromRgba(c.Color).rgba(), c.Opacity);
  return image;
}

std::vector<TCase> cases() {
  std::vector<TCase> all;
  const std::vector<std::pair<const char *, Qt::PenStyle>> kinds{
      {"dash", Qt::DashLine}, {"dot", Qt::DotLine}, {"dash-dot", Qt::DashDotLine}, {"dash-dot-dot", Qt::DashDotDotLine}};
  for (const auto &[name, style] : kinds) {
    all.push_back({std::string(name) + " thick", {zigzags()}, style, 2.6});
    all.push_back({std::string(name) + " just over a pixel", {slopes()}, style, 1.05});
    all.push_back({std::string(name) + " closed", {outlines()}, style, 1.6});
  }
  all.push_back({"custom with offset", {zigzags()}, Qt::CustomDashLine, 2.2, 0xFF802020, 1.0, {3.0, 1.5, 0.0, 1.0}, 0.7});
  all.push_back({"custom, negative offset", {slopes()}, Qt::CustomDashLine, 1.3, 0xFF802020, 1.0, {5, 2, 1, 3}, -2.5});
  all.push_back({"dash-dot under a scale", {outlines()}, Qt::DashDotLine, 0.9, 0xFF208020, 1.0, {}, 0.0, 2.0});
  all.push_back({"dash translucent pen", {zigzags()}, Qt::DashLine, 2.4, 0x80C02040});
  all.push_back({"dot translucent opacity", {outlines()}, Qt::DotLine, 1.8, 0xFFC02040, 0.45});
  all.push_back({"tiny holes dotted", tinyHoles(), Qt::DotLine, 1.15, 0xFF0000C0, 0.6});
  all.push_back({"tiny holes dashed", tinyHoles(), Qt::DashLine, 1.05, 0xFF000000});
  return all;
}

// What the batch may differ by from the painter: the mask's antialiasing against the
// engine's, per channel at the worst pixel and as a mean over the pixels either painted
// (measured: at most 6 and 0.9 over the table).
constexpr int kWorst = 16;
constexpr double kMean = 1.5;

// Every case through the batch against the painter, each painting at least `painted` pixels.
void expectAsThePainterDraws(const std::vector<TCase> &table, int painted) {
  for (const TCase &c : table) {
    const test::TImageDiff d = test::compareImages(byBatch(c), byPainter(c), kPaper);
    EXPECT_GT(d.Painted, painted) << c.Name;
    EXPECT_LE(d.Worst, kWorst) << c.Name << " mean " << d.Mean;
    EXPECT_LE(d.Mean, kMean) << c.Name << " worst " << d.Worst;
  }
}

TEST(DasherTest, MaskedDashesLookAsThePainterDrawsThem) { expectAsThePainterDraws(cases(), 200); }

TEST(DasherTest, AFaultInTheDashesShows) {
  for (const TCase &c : cases()) {
    if (c.Name != "dash thick" && c.Name != "dot closed" && c.Name != "tiny holes dotted") continue;
    const double wrongScale = 1.0 / (c.Width * c.Scale);
    const std::vector<std::pair<const char *, TFault>> faults{
        {"half a period off", [](TDashPattern &p, double) { p.Offset = std::fmod(p.Offset + p.period() / 2, p.period()); }},
        {"pattern runs on", [](TDashPattern &p, double before) { p.Offset = std::fmod(p.Offset + before, p.period()); }},
        {"lengths not in pen widths",
         [wrongScale](TDashPattern &p, double) {
           for (double &l : p.Lengths) l *= wrongScale;
           p.Offset *= wrongScale;
         }},
    };
    const QImage painter = byPainter(c);
    // The unchanged pattern fed the same way passes, so what fails below is the fault.
    const test::TImageDiff right = test::compareImages(byFaultyMask(c, [](TDashPattern &, double) {}), painter, kPaper);
    EXPECT_LE(right.Worst, kWorst) << c.Name;
    EXPECT_LE(right.Mean, kMean) << c.Name;
    for (const auto &[what, fault] : faults) {
      const test::TImageDiff d = test::compareImages(byFaultyMask(c, fault), painter, kPaper);
      EXPECT_TRUE(d.Worst > kWorst || d.Mean > kMean) << c.Name << ": " << what << " worst " << d.Worst << " mean " << d.Mean;
    }
  }
}

// Curved strokes, drawn larger than the straight cases: a long curve is where dashes
// measured along a different flattening drift away from the engine's.
constexpr QSize kCurveSize{480, 360};

// Each path starts with a small subpath (it opens a batch of its own), then long S-curves
// that turn back on themselves, arcs, and a subpath that runs from lines into curves and
// out again, so that the pattern is carried across both.
QPainterPath longCurves() {
  QPainterPath p(QPointF(6.3, 8.2));
  p.cubicTo(16.4, 1.5, 30.2, 20.7, 40.6, 9.1);
  for (int i = 0; i < 3; ++i) {
    const double y = 40.5 + 100.0 * i;
    p.moveTo(10.2, y + 20.3);
    p.cubicTo(140.6, y - 40.2, 300.3, y + 90.7, 468.4, y + 3.3 + 4 * i);
    p.cubicTo(330.1, y + 60.2, 120.8, y + 70.9, 20.7, y + 52.6);
  }
  p.moveTo(30.4, 338.2);
  p.lineTo(120.7, 344.1);
  p.cubicTo(160.2, 300.6, 220.9, 360.3, 260.1, 320.4);
  p.lineTo(300.6, 330.8);
  p.arcTo(QRectF(300.3, 290.6, 80.2, 60.4), 200.0, -230.0);
  p.lineTo(460.2, 300.5);
  return p;
}

// Ellipses and circles, closed, going round one way or (reversed) the other.
QPainterPath ellipses(bool reversed) {
  QPainterPath p;
  p.addEllipse(QRectF(4.4, 4.6, 40.3, 30.2));
  p.addEllipse(QRectF(60.6, 40.2, 380.3, 280.7));
  p.addEllipse(QRectF(150.2, 120.4, 160.6, 90.3));
  for (int i = 0; i < 6; ++i) p.addEllipse(QRectF(20.3 + 72.5 * i, 325.7, 24.6 + 6 * i, 20.2));
  return reversed ? p.toReversed() : p;
}

// Round holes close up: circles of a few pixels in rows.
std::vector<QPainterPath> roundHoles() {
  std::vector<QPainterPath> holes;
  for (int row = 0; row < 14; ++row)
    for (int col = 0; col < 24; ++col) {
      QPainterPath c;
      const double r = 3.1 + 0.13 * (col % 5);
      c.addEllipse(QPointF(12.3 + 19.4 * col + 0.3 * row, 14.1 + 24.7 * row), r, r);
      holes.push_back(c);
    }
  return holes;
}

std::vector<TCase> curveCases() {
  std::vector<TCase> all{
      {"dash", {longCurves()}, Qt::DashLine, 2.3},
      {"dot", {longCurves()}, Qt::DotLine, 2.3},
      {"dash-dot-dot", {longCurves()}, Qt::DashDotDotLine, 1.6},
      {"dash-dot just over a pixel", {longCurves()}, Qt::DashDotLine, 1.05},
      {"ellipses dash", {ellipses(false)}, Qt::DashLine, 1.8},
      {"ellipses reversed dot", {ellipses(true)}, Qt::DotLine, 1.8},
      {"custom with offset", {longCurves()}, Qt::CustomDashLine, 2.2, 0xFF802020, 1.0, {4.0, 1.5, 0.5, 1.5}, 1.3},
      {"under a scale", {ellipses(false)}, Qt::DashLine, 0.9, 0xFF208020, 1.0, {}, 0.0, 2.0},
      {"under a shrinking scale", {longCurves()}, Qt::DotLine, 3.0, 0xFF208020, 1.0, {}, 0.0, 0.5},
      {"translucent pen", {longCurves()}, Qt::DashLine, 2.4, 0x80C02040},
      {"round holes dotted", roundHoles(), Qt::DotLine, 1.15, 0xFF0000C0, 0.6},
  };
  for (TCase &c : all) c.Size = kCurveSize;
  return all;
}

// The same tolerance as straight dashes (measured here: worst 2 to 13, mean 0.46 to 0.85).
TEST(DasherTest, CurvedDashesLookAsThePainterDrawsThem) { expectAsThePainterDraws(curveCases(), 2000); }

// The ways curved dashes go wrong: the pattern restarting at every flattened piece, a
// subpath's last dash lost, and dashes measured along a finer flattening than the
// engine's (they drift along a long curve). The mask is fed by hand, the right way first.
enum class TCurveFault { None, RestartsPerPiece, LastDashLost, FinerFlattening };

QImage byCurveMask(const TCase &c, TCurveFault fault) {
  QImage image = paper(c.Size);
  QPainter p(&image);
  begin(p, c);
  const double width = c.Width * c.Scale;
  const TDashPattern pattern = dashPatternOf(penOf(c), width).value();
  const QTransform toDevice = QTransform::fromScale(c.Scale, c.Scale);
  TCoverageRaster mask;
  TDasher flat, cutter;
  mask.beginOn(p);
  auto strokePieces = [&](const QPointF *points, int count, bool closed, bool dropLast) {
    cutter.cut(pattern, points, count, closed);
    for (int i = 0; i < cutter.pieces() - (dropLast ? 1 : 0); ++i) {
      int n = 0;
      const QPointF *piece = cutter.piece(i, n);
      mask.addStroke(piece, n, false, width, 2.0);
    }
  };
  for (const QPainterPath &devicePath : c.Paths) {
    QPainterPath path = toDevice.inverted().map(devicePath);
    if (fault == TCurveFault::FinerFlattening) {
      // Each curve in 64 even steps: far closer to the curve than the engine's pieces.
      QPainterPath even;
      QPointF last;
      for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo()) {
          const QPointF c1 = e, c2 = path.elementAt(i + 1), e3 = path.elementAt(i + 2);
          for (int k = 1; k <= 64; ++k) {
            const double t = k / 64.0, u = 1 - t;
            even.lineTo(u * u * u * last + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * e3);
          }
          last = e3;
          i += 2;
          continue;
        }
        e.isMoveTo() ? even.moveTo(e) : even.lineTo(e);
        last = e;
      }
      path = even;
    }
    flat.flatten(path, toDevice);
    for (int s = 0; s < flat.subpaths(); ++s) {
      const TDasher::TSubpath sub = flat.subpath(s);
      if (fault != TCurveFault::RestartsPerPiece) {
        strokePieces(sub.Points, sub.Count, sub.Closed, fault == TCurveFault::LastDashLost);
        continue;
      }
      const int segments = sub.Closed ? sub.Count : sub.Count - 1;
      for (int i = 0; i < segments; ++i) {
        const std::array<QPointF, 2> segment{sub.Points[i], sub.Points[(i + 1) % sub.Count]};
        strokePieces(segment.data(), 2, false, false);
      }
    }
  }
  mask.paint(p, QColor::fromRgba(c.Color).rgba(), c.Opacity);
  return image;
}

TEST(DasherTest, AFaultInCurvedDashesShows) {
  for (const TCase &c : curveCases()) {
    if (c.Name != "dash" && c.Name != "ellipses reversed dot" && c.Name != "round holes dotted") continue;
    const QImage painter = byPainter(c);
    const test::TImageDiff right = test::compareImages(byCurveMask(c, TCurveFault::None), painter, kPaper);
    EXPECT_LE(right.Worst, kWorst) << c.Name;
    EXPECT_LE(right.Mean, kMean) << c.Name;
    const std::vector<std::pair<const char *, TCurveFault>> faults{
        {"pattern restarts at every piece", TCurveFault::RestartsPerPiece},
        {"last dash lost", TCurveFault::LastDashLost},
        {"measured along a finer flattening", TCurveFault::FinerFlattening},
    };
    for (const auto &[what, fault] : faults) {
      const test::TImageDiff d = test::compareImages(byCurveMask(c, fault), painter, kPaper);
      EXPECT_TRUE(d.Worst > kWorst || d.Mean > kMean)
          << c.Name << ": " << what << " worst " << d.Worst << " mean " << d.Mean;
    }
  }
}

// What the mask would not dash as the engine does goes to the painter: the batch refuses
// it, and the painter's drawing is the frame.
TEST(DasherTest, WhatTheMaskCannotDashIsLeftToThePainter) {
  QPainterPath longLine(QPointF(0, 5));
  longLine.lineTo(150000, 5);
  const std::vector<TCase> refused{
      {"a pen of a pixel", {zigzags()}, Qt::DotLine, 1.0},
      {"a thin pen", {outlines()}, Qt::DashLine, 0.55},
      {"a thick pen under a scale that makes it thin", {outlines()}, Qt::DashLine, 1.8, 0xFF000000, 1.0, {}, 0.0, 0.5},
      {"curves", {curves()}, Qt::DashLine, 2.3},
      {"a pattern of no length", {zigzags()}, Qt::CustomDashLine, 2.0, 0xFF000000, 1.0, {0.0, 0.0}},
      {"far more dashes than a path should have", {longLine}, Qt::DotLine, 2.0},
  };
  for (const TCase &c : refused) {
    QImage image = paper();
    QPainter p(&image);
    begin(p, c);
    TStrokeBatch batch;
    EXPECT_FALSE(batch.add(p, c.Paths.front(), c.Opacity)) << c.Name;
  }
  // A line of the batch's own kind is taken, and one with far too many dashes is not.
  QImage image = paper();
  QPainter p(&image);
  TStrokeBatch batch;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 2.0, Qt::DotLine, Qt::FlatCap, Qt::MiterJoin));
  EXPECT_TRUE(batch.addLine(p, {0, 5}, {150, 5}, 1.0));
  EXPECT_FALSE(batch.addLine(p, {0, 5}, {150000, 5}, 1.0));
  // A large dashed stroke does not open a batch of its own (the engine dashes it for less
  // than a mask of its box costs), but joins the batch of its pen opened last.
  batch.flush(p);
  const QPainterPath large = outlines(), small = splitFirst(outlines()).first;
  EXPECT_FALSE(batch.add(p, large, 1.0));
  EXPECT_TRUE(batch.add(p, small, 1.0));
  EXPECT_TRUE(batch.add(p, large, 1.0));
}

// The pattern of each pen style in device pixels: pen widths times Qt's own pattern, the
// offset in pen widths and wrapped into the period.
TEST(DasherTest, PatternsAreInPenWidths) {
  QPen pen(Qt::black, 2.0, Qt::DashDotLine, Qt::FlatCap, Qt::MiterJoin);
  pen.setDashOffset(-1.0);
  const std::optional<TDashPattern> p = dashPatternOf(pen, 3.0);
  ASSERT_TRUE(p.has_value());
  std::vector<double> expected;
  for (qreal v : pen.dashPattern()) expected.push_back(v * 3.0);
  EXPECT_EQ(p->Lengths, expected);
  EXPECT_DOUBLE_EQ(p->Offset, p->period() - 3.0);
  EXPECT_TRUE(dashPatternOf(QPen(Qt::black, 2.0), 3.0)->solid());
}

}  // namespace
}  // namespace quillon
