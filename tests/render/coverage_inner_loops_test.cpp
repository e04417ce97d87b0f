// The coverage mask's stepping and edge walking against the painter's own antialiased
// pens and fills, on the inputs a frame gives them.
#include "render/coverage_raster.h"

#include "platform/clip.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Not a multiple of the mask's 8 x 8 tiles either way.
constexpr int kW = 61, kH = 45;

struct TPolyline {
  std::vector<QPointF> points;
  bool closed = false;
};

// How today's mask is laid over the pixels: blended into them, or drawn as an image.
enum class TLay { Blended, AsImage };

// Lays `raster` over `image` in black at full opacity: over nothing, that leaves each
// pixel's coverage level as its alpha.
void lay(TCoverageRaster &raster, QPainter &p, TLay how) {
  if (how == TLay::Blended)
    raster.paint(p, 0xFF000000, 1.0);
  else
    raster.paintAsImage(p, 0xFF000000, 1.0);
}

QImage nothing() {
  QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
  image.fill(0u);
  return image;
}

// What a mask adds for the strokes of `lines`, one coverage level a pixel.
QImage levels(const std::vector<TPolyline> &lines, double width, TLay how = TLay::Blended) {
  QImage image = nothing();
  QPainter p(&image);
  TCoverageRaster raster;
  raster.beginOn(p);
  for (const TPolyline &l : lines) raster.addStroke(l.points.data(), int(l.points.size()), l.closed, width, 2.0);
  lay(raster, p, how);
  return image;
}

struct TLevelDiff {
  int worst = 0, differing = 0, covered = 0;
  double mean = 0.0;  // over the covered pixels
  std::string firstAt;
};

TLevelDiff compareLevels(const QImage &a, const QImage &b) {
  TLevelDiff d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int p = qAlpha(a.pixel(x, y)), q = qAlpha(b.pixel(x, y));
      if (p || q) ++d.covered;
      if (p == q) continue;
      if (d.differing++ == 0) d.firstAt = std::to_string(x) + "," + std::to_string(y);
      d.worst = std::max(d.worst, std::abs(p - q));
      d.mean += std::abs(p - q);
    }
  if (d.covered) d.mean /= d.covered;
  return d;
}

// What the painter's own antialiased pen of `width` pixels (flat caps, mitred joins)
// draws along `lines`, one coverage level a pixel. A point that is not a finite number
// ends the stroke before it, and the next one starts after it.
QImage painterLevels(const std::vector<TPolyline> &lines, double width) {
  QImage image = nothing();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor::fromRgba(0xFF000000), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  for (const TPolyline &l : lines) {
    const auto finite = [](QPointF q) { return std::isfinite(q.x()) && std::isfinite(q.y()); };
    if (std::all_of(l.points.begin(), l.points.end(), finite)) {
      if (l.closed)
        p.drawPolygon(l.points.data(), int(l.points.size()));
      else
        p.drawPolyline(l.points.data(), int(l.points.size()));
      continue;
    }
    std::vector<QPointF> run;
    std::vector<QPointF> points = l.points;
    if (l.closed) points.push_back(points.front());
    for (const QPointF &q : points) {
      if (finite(q)) {
        run.push_back(q);
        continue;
      }
      if (run.size() > 1) p.drawPolyline(run.data(), int(run.size()));
      run.clear();
    }
    if (run.size() > 1) p.drawPolyline(run.data(), int(run.size()));
  }
  return image;
}

// The painter's own antialiased filling of `polygons`, each turned counter-clockwise so
// that those that overlap cover a shared pixel once, as in the mask.
QImage painterFill(const std::vector<std::vector<QPointF>> &polygons) {
  QImage image = nothing();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFF000000));
  QPainterPath all;
  all.setFillRule(Qt::WindingFill);
  for (std::vector<QPointF> polygon : polygons) {
    if (clip::Area(polygon.data(), polygon.size(), [](QPointF q) { return clip::PointD{q.x(), q.y()}; }) < 0.0)
      std::reverse(polygon.begin(), polygon.end());
    all.addPolygon(QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())));
    all.closeSubpath();
  }
  p.drawPath(all);
  return image;
}

// Short segments from `centre` at every angle in steps of `degrees`, of `length` pixels.
std::vector<TPolyline> star(QPointF centre, double length, double degrees) {
  std::vector<TPolyline> lines;
  for (double a = 0.0; a < 360.0; a += degrees) {
    const double r = a * M_PI / 180.0;
    lines.push_back({{centre, centre + QPointF(std::cos(r), std::sin(r)) * length}});
  }
  return lines;
}

// A flattened curve as a frame gives it: many segments of a few pixels.
TPolyline circle(QPointF centre, double radius, int segments, bool closed) {
  TPolyline l;
  for (int i = 0; i < segments; ++i) {
    const double a = 2.0 * M_PI * i / segments;
    l.points.push_back(centre + QPointF(std::cos(a), std::sin(a)) * radius);
  }
  l.closed = closed;
  return l;
}

// Hairlines (pens of a pixel or less) cover what the painter's pen covers: at every angle,
// with ends inside a pixel and on its sides, along and across the mask's borders, past
// every side, and with coordinates that are not numbers (the painter draws the finite
// runs); laid over the pixels and drawn as an image alike. The painter spreads a thin pen
// its own way across each step, which the mask only approximates: short pieces differ
// most.
TEST(CoverageInnerLoopsTest, HairlinesCoverWhatThePaintersPenCovers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct TCase {
    const char *what;
    std::vector<TPolyline> lines;
    int worst;    // levels, anywhere
    double mean;  // levels, over the covered pixels
  };
  std::vector<TPolyline> stars = star({20.37, 22.81}, 6.3, 7.5);
  for (const TPolyline &l : star({44.5, 20.5}, 2.2, 11.0)) stars.push_back(l);
  std::vector<TPolyline> tiny;
  for (int i = 0; i < 8; ++i) {
    for (const TPolyline &l : star({6.2 + 6.1 * i, 10.7 - 0.04 * i}, 0.4, 30.0)) tiny.push_back(l);  // in one pixel
    for (const TPolyline &l : star({5.0 + 7.0 * i, 30.0}, 1.0, 45.0)) tiny.push_back(l);  // ends on pixel corners
  }
  std::vector<TPolyline> curves;
  for (int i = 0; i < 6; ++i)
    curves.push_back(circle({8.3 + 9.1 * i, 10.6 + 5.3 * i}, 3.0 + 2.7 * i, 12 + 9 * i, i % 2 == 0));
  std::vector<TPolyline> sides;  // into each border, along it and just past it
  for (int i = 0; i < 9; ++i) {
    const double t = 0.5 + 0.23 * i;
    sides.push_back({{{5.3 + 5 * i, 9.1}, {-t * 3, 3.2 + 4 * i}}});         // left
    sides.push_back({{{30.4 + 2 * i, 14.2}, {kW + t * 4, 2.7 + 5 * i}}});   // right
    sides.push_back({{{4.6 + 6 * i, 12.3}, {7.1 + 6.2 * i, -t * 2}}});       // top
    sides.push_back({{{3.3 + 6 * i, 30.2}, {1.4 + 6.3 * i, kH + t * 5}}});   // bottom
  }
  const std::vector<TPolyline> borders = {
      {{{-3.2, 0.2}, {kW + 2.7, 0.4}}},          {{{-1.0, kH - 0.3}, {kW + 1.0, kH - 0.1}}},
      {{{0.3, -2.0}, {0.1, kH + 3.0}}},          {{{kW - 0.2, -1.0}, {kW - 0.4, kH + 1.0}}},
      {{{-5.0, -0.6}, {kW + 5.0, -0.55}}},       {{{-5.0, kH + 0.45}, {kW + 5.0, kH + 0.5}}},
      {{{-0.7, -5.0}, {-0.45, kH + 5.0}}},       {{{kW + 0.4, -5.0}, {kW + 0.6, kH + 5.0}}},
      {{{-9.0, -7.0}, {kW + 8.0, kH + 6.5}}},    {{{kW + 9.0, -7.5}, {-8.0, kH + 6.0}}},
      {{{-30.0, 10.0}, {-10.0, 12.0}}},          {{{10.0, kH + 2.0}, {30.0, kH + 9.0}}},
  };
  const std::vector<TPolyline> straight = {
      {{{2.0, 5.0}, {50.0, 5.0}}},  {{{2.5, 8.5}, {50.5, 8.5}}},     {{{3.0, 12.25}, {40.75, 12.25}}},
      {{{5.0, 2.0}, {5.0, 40.0}}},  {{{8.5, 2.5}, {8.5, 40.5}}},     {{{12.0, 12.0}, {42.0, 42.0}}},
      {{{55.0, 3.0}, {16.0, 42.0}}}, {{{20.3, 30.1}, {50.9, 30.1}, {50.9, 40.6}, {20.3, 40.6}}, true},
  };
  const std::vector<TPolyline> damaged = {
      {{{4.0, 4.0}, {20.0, nan}, {30.0, 14.0}, {44.0, 9.0}, {nan, nan}, {50.0, 30.0}}},
      {{{10.0, 40.0}, {std::numeric_limits<double>::infinity(), 40.0}, {40.0, 38.0}, {52.0, 20.0}}, true},
  };
  const TCase cases[] = {
      {"short segments at every angle", stars, 96, 36.0},
      {"ends inside a pixel and on its corners", tiny, 100, 38.0},
      {"flattened curves, open and closed", curves, 88, 16.0},
      {"segments past every side", sides, 80, 8.0},
      {"along and just past the borders", borders, 68, 4.0},
      {"level, upright and diagonal", straight, 72, 4.0},
      {"coordinates that are not numbers", damaged, 60, 2.5},
  };
  for (const TCase &c : cases)
    for (const double width : {1.0, 0.7, 0.35}) {
      const QImage own = painterLevels(c.lines, width);
      const QImage blended = levels(c.lines, width, TLay::Blended);
      const TLevelDiff d = compareLevels(blended, own);
      EXPECT_GT(d.covered, 20) << c.what << ", width " << width;
      EXPECT_LE(d.worst, c.worst) << c.what << ", width " << width << ": first at " << d.firstAt;
      EXPECT_LT(d.mean, c.mean) << c.what << ", width " << width;
      const TLevelDiff image = compareLevels(levels(c.lines, width, TLay::AsImage), blended);
      EXPECT_EQ(image.differing, 0) << c.what << ", width " << width << ", as an image: first at " << image.firstAt;
    }
}

// Filled outlines cover what the painter's filling covers: edges within one row and across
// many, at every slope, crossing every side of the mask, wider than it; laid over the
// pixels and drawn as an image alike. Shapes held together by a point that is not a finite
// number leave the rest of the mask as it is.
TEST(CoverageInnerLoopsTest, EdgesCoverWhatThePaintersFillingCovers) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  using TPolygons = std::vector<std::vector<QPointF>>;
  auto diamonds = [](double w, double h) {
    TPolygons all;
    for (int i = 0; i < 60; ++i) {
      const QPointF c(3.3 + 5.07 * (i % 11), 4.1 + 7.3 * (i / 11) + 0.013 * i);
      all.push_back({c + QPointF(-w / 2, 0), c + QPointF(0, -h / 2), c + QPointF(w / 2, 0), c + QPointF(0, h / 2)});
    }
    return all;
  };
  TPolygons dots;  // flattened small ellipses: many edges within a row
  for (int i = 0; i < 40; ++i) dots.push_back(circle({4.2 + 6.6 * (i % 9), 5.3 + 9.2 * (i / 9)}, 1.1 + 0.05 * i, 14, true).points);
  TPolygons slopes;  // thin slivers at every slope, long and short
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 24.0, r = 4.0 + (i % 5) * 5.0;
    const QPointF c(30.4, 22.7), d(std::cos(a) * r, std::sin(a) * r), n(-std::sin(a) * 0.6, std::cos(a) * 0.6);
    slopes.push_back({c - d, c + d, c + d + n, c - d + n});
  }
  const TPolygons sides = {
      {{-7.3, 5.2}, {12.1, 3.3}, {9.8, 19.6}},        {{kW + 6.2, 8.8}, {50.1, 12.4}, {kW - 2.0, 30.3}},
      {{20.2, -9.1}, {33.7, 6.6}, {41.3, -2.2}},      {{14.4, kH + 5.5}, {28.2, 36.1}, {36.9, kH + 0.2}},
      {{-20.0, -15.0}, {kW + 20.0, -14.0}, {kW + 19.0, kH + 30.0}, {-22.0, kH + 28.0}},
      {{-30.0, 10.0}, {-5.0, 11.0}, {-6.0, 30.0}},    {{5.0, -30.0}, {40.0, -25.0}, {20.0, -1.0}},
  };
  const TPolygons wide = {{{-500.0, 20.3}, {600.0, 18.7}, {600.0, 24.9}, {-500.0, 26.1}},
                          {{30.1, -400.0}, {33.9, -400.0}, {31.2, 700.0}}};
  const TPolygons cases[] = {diamonds(2.4, 5.3), diamonds(0.7, 1.6), dots, slopes, sides, wide};
  const char *const names[] = {"diamond holes", "small diamonds", "dots", "slivers at every slope", "past the sides",
                               "wider and taller than the mask"};
  auto fill = [](auto &raster, const TPolygons &polygons, TLay how) {
    QImage image = nothing();
    QPainter p(&image);
    raster.beginOn(p);
    for (const std::vector<QPointF> &polygon : polygons) raster.addPolygon(polygon.data(), int(polygon.size()));
    lay(raster, p, how);
    return image;
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    TCoverageRaster blended, asImage;
    const QImage mask = fill(blended, cases[i], TLay::Blended);
    const TLevelDiff d = compareLevels(mask, painterFill(cases[i]));
    EXPECT_GT(d.covered, 60) << names[i];
    EXPECT_LE(d.worst, 8) << names[i] << ": first at " << d.firstAt;
    EXPECT_LT(d.mean, 1.5) << names[i];
    const TLevelDiff image = compareLevels(fill(asImage, cases[i], TLay::AsImage), mask);
    EXPECT_EQ(image.differing, 0) << names[i] << ", as an image: first at " << image.firstAt;
  }

  // A point at infinity or not a number drops the edges through it (an edge to a point
  // at infinity has no row or column to add to); the other shapes are drawn as they were.
  const TPolygons damaged = diamonds(2.4, 5.3);
  const TPolygons broken = {{{10.0, 10.0}, {20.0, -inf}, {30.0, 12.0}},   {{10.0, 30.0}, {20.0, inf}, {25.0, 31.0}},
                            {{40.0, 5.0}, {inf, 6.0}, {45.0, 20.0}},      {{50.0, 40.0}, {nan, 42.0}, {55.0, 30.0}},
                            {{5.0, 40.0}, {-inf, -inf}, {15.0, 44.0}}};
  for (const std::vector<QPointF> &b : broken) {
    TCoverageRaster now;
    TPolygons withBroken = damaged;
    withBroken.push_back(b);
    const QImage drawn = fill(now, withBroken, TLay::Blended);
    TCoverageRaster clean;
    const QImage without = fill(clean, damaged, TLay::Blended);
    // The finite edge left over adds to its own rows only.
    double top = kH, bottom = 0.0;
    for (const QPointF &q : b)
      if (std::isfinite(q.x()) && std::isfinite(q.y())) {
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
      }
    int changed = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (y < std::floor(top) || y >= std::ceil(bottom)) changed += drawn.pixel(x, y) != without.pixel(x, y);
    EXPECT_EQ(changed, 0) << "the rest of the mask is as it was";
  }
}

// One mask used for frames in turn: hairlines with fills, hairlines alone, fills alone.
// Each frame is that of a new mask, whatever the frame before it held, and looks as the
// painter draws it.
TEST(CoverageInnerLoopsTest, MasksOfHairlinesAndFillsInTurnMatchANewMaskAndThePainter) {
  const std::vector<TPolyline> curves = {circle({20.3, 20.8}, 14.2, 40, true), circle({44.1, 25.5}, 9.7, 17, false),
                                         {{{2.2, 43.1}, {58.6, 1.3}}}};
  const std::vector<QPointF> diamond{{30.5, 4.2}, {40.1, 22.6}, {30.5, 41.3}, {21.7, 22.6}};
  struct TFrame {
    bool hairlines, fill;
  };
  const TFrame frames[] = {{true, true}, {true, false}, {false, true}, {true, false}, {true, false}, {false, true}};
  for (const TLay how : {TLay::Blended, TLay::AsImage}) {
    TCoverageRaster kept;
    int frameNumber = 0;
    for (const TFrame &f : frames) {
      QImage a = nothing(), b = nothing();
      auto frame = [&](TCoverageRaster &raster, QImage &image) {
        QPainter p(&image);
        raster.beginOn(p);
        if (f.hairlines)
          for (const TPolyline &l : curves) raster.addStroke(l.points.data(), int(l.points.size()), l.closed, 0.8, 2.0);
        if (f.fill) raster.addPolygon(diamond.data(), int(diamond.size()));
        lay(raster, p, how);
      };
      TCoverageRaster fresh;
      frame(kept, a);
      frame(fresh, b);
      const TLevelDiff d = compareLevels(a, b);
      EXPECT_GT(d.covered, 60) << "frame " << frameNumber;
      EXPECT_EQ(d.differing, 0) << "frame " << frameNumber << (how == TLay::AsImage ? ", as an image" : "")
                                << ": first at " << d.firstAt << ", worst " << d.worst;
      // The painter: the hairlines' pen and the diamond's filling laid one over the other.
      QImage own = f.hairlines ? painterLevels(curves, 0.8) : nothing();
      if (f.fill) {
        QPainter p(&own);
        p.drawImage(0, 0, painterFill({diamond}));
      }
      const TLevelDiff o = compareLevels(a, own);
      EXPECT_LE(o.worst, f.hairlines ? 72 : 8) << "frame " << frameNumber << ": first at " << o.firstAt;
      EXPECT_LT(o.mean, f.hairlines ? 8.0 : 1.5) << "frame " << frameNumber;
      ++frameNumber;
    }
  }
}

// A segment with an end far outside the mask (a damaged or hugely zoomed outline) covers
// what the same line cut a little outside the mask covers, and leaves nothing behind for
// the next mask.
TEST(CoverageInnerLoopsTest, HairlinesReachingFarOutsideCoverOnlyTheirVisiblePart) {
  struct TCase {
    const char *what;
    QPointF from, towards;
    double far;  // how far the end lies, in pixels
  };
  const TCase cases[] = {
      {"far to the right", {12.3, 20.6}, {1.0, 0.21}, 1e12},
      {"far up and to the left", {40.2, 30.7}, {-1.0, -0.93}, 3e9},
      {"far down, steep", {22.8, 4.4}, {0.07, 1.0}, 5e9},
      {"from far up, diagonal", {30.5, 30.5}, {-1.0, -1.0}, 3e9},
      {"beyond any number of pixels", {5.5, 5.5}, {1.0, 0.5}, 1e300},
  };
  for (const TCase &c : cases) {
    const QPointF farEnd = c.from + c.towards * c.far, nearEnd = c.from + c.towards * 200.0;
    const QImage now = levels({{{c.from, farEnd}}}, 1.0);
    const QImage cut = levels({{{c.from, nearEnd}}}, 1.0);
    const TLevelDiff d = compareLevels(now, cut);
    EXPECT_GT(d.covered, 20) << c.what;
    EXPECT_LE(d.worst, 1) << c.what << ": first at " << d.firstAt;

    // The next mask shows a dot and nothing of the far segment.
    const std::vector<TPolyline> dot = {{{{2.2, 40.5}, {4.1, 40.5}}}};
    const QImage dotAlone = levels(dot, 1.0);
    QImage after = nothing();
    QPainter p(&after);
    TCoverageRaster raster;
    raster.beginOn(p);
    raster.addStroke(std::vector<QPointF>{c.from, farEnd}.data(), 2, false, 1.0, 2.0);
    raster.begin(kW, kH);
    raster.addStroke(dot[0].points.data(), 2, false, 1.0, 2.0);
    for (int y = 0; y < kH; ++y) {  // every row touched, so that stale coverage would show
      const std::vector<QPointF> tick{{kW - 1.5, y + 0.5}, {kW - 1.2, y + 0.5}};
      raster.addStroke(tick.data(), 2, false, 1.0, 2.0);
    }
    raster.paint(p, 0xFF000000, 1.0);
    p.end();
    int stray = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW - 3; ++x) stray += qAlpha(after.pixel(x, y)) != qAlpha(dotAlone.pixel(x, y));
    EXPECT_EQ(stray, 0) << c.what << ": coverage of the far segment was left in the mask";
  }
}

}  // namespace
}  // namespace quillon
