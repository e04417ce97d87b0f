// The cached background grid: its step, its line weights, and when the cache is reused,
// shifted or drawn afresh.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "render/grid_cache.h"
#include "render/paint.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

class GridCacheTest : public test::EditorTest {
 protected:
  GridCacheTest() { editor.display().FShowGrid = true; }

  void view(float scale, TPointF offset) {
    editor.view().FScale = scale;
    editor.view().FOffset = offset;
  }

  QImage render(int w = 300, int h = 120) { return renderWith(state, w, h); }

  QImage renderWith(TCanvasState &canvas, int w = 300, int h = 120) {
    TPaintTarget target;
    target.Width = w;
    target.Height = h;
    target.View = editor.view();
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    paintCanvas(editor, p, target, canvas);
    p.end();
    return img;
  }

  // The strongest red value of a column over rows 4..12, which lie between the
  // horizontal lines of rows 3 and 13 in these views.
  static int columnPeak(const QImage &img, int x) {
    int peak = 0;
    for (int y = 4; y <= 12; ++y) peak = std::max(peak, qRed(img.pixel(x, y)));
    return peak;
  }

  TCanvasState state;
  TGridCache &grid() { return state.Grid; }
};

TEST_F(GridCacheTest, StepIsTheFirstOfTheSeriesAtLeastTenPixelsWide) {
  const struct {
    float scale;
    TUnitMode unit;
    float step;
  } cases[] = {
      {10.0f, umMM, 1.0f}, {1.0f, umMM, 10.0f},  {0.1f, umMM, 100.0f}, {200.0f, umMM, 0.1f},
      {3.0f, umMM, 5.0f},  {0.01f, umMM, 500.0f},  // beyond the series: its last step
      {10.0f, umIN, 1.5875f},                      // 1/16 inch
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " unit " << int(c.unit));
    TCanvasState fresh;
    editor.changeOptions().SetUnitMode(c.unit);
    view(c.scale, {0.0f, 0.0f});
    QImage img(100, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    TPaintTarget target;
    target.Width = target.Height = 100;
    target.View = editor.view();
    paintCanvas(editor, p, target, fresh);
    EXPECT_FLOAT_EQ(fresh.Grid.FGridTick, c.step);
  }
}

TEST_F(GridCacheTest, MajorMiddleAndMinorLinesFallOnTheStepsOfTheSeries) {
  // At 10, 1 and 0.1 pixels per millimetre the steps of 1, 10 and 100 mm are all 10 px
  // apart; with the real origin at pixel 37.5 every tenth line (a multiple of 10 steps)
  // lies on column 37, 137, 237 and the fifth of each cycle on 87, 187.
  for (float scale : {10.0f, 1.0f, 0.1f}) {
    SCOPED_TRACE(scale);
    view(scale, {37.5f, 3.5f});
    grid().settle();  // the view has settled: no stretched cache of the previous scale
    const QImage img = render(400);  // wide enough that the scale bar stays right of x = 237
    for (int x : {37, 137, 237}) EXPECT_NEAR(columnPeak(img, x), 0.4 * 255, 4) << x;          // 1 px solid
    for (int x : {87, 187}) EXPECT_NEAR(columnPeak(img, x), 0.75 * 0.4 * 255, 4) << x;       // 0.75 px solid
    for (int x : {47, 57, 127, 177}) EXPECT_NEAR(columnPeak(img, x), 0.5 * 0.4 * 255, 4) << x;  // 0.5 px dashed
    for (int x : {42, 90, 133}) EXPECT_EQ(columnPeak(img, x), 0) << x;
    // Each line is laid over the others at opacity 0.4: where two major lines cross,
    // 1 - 0.6 x 0.6 of the white shows.
    EXPECT_NEAR(qRed(img.pixel(37, 3)), 0.64 * 255, 4);
    // The dashes leave gaps in a minor line.
    int gaps = 0;
    for (int y = 4; y <= 12; ++y) gaps += qRed(img.pixel(47, y)) == 0;
    EXPECT_GT(gaps, 0);
  }
}

// Far from the origin the lines keep their spacing (worked in double precision, they do
// not collapse onto the few positions a single-precision millimetre value can take), and
// at any distance the lines drawn are bounded by the pixels.
TEST_F(GridCacheTest, FarFromTheOriginTheLinesKeepTheirSpacing) {
  // Runs of lit columns between the horizontal lines, left of the scale bar.
  const auto verticalLines = [&](const QImage &img) {
    int runs = 0;
    for (int x = 0, previous = 0; x < 280; ++x) {
      const int lit = columnPeak(img, x) > 0;
      runs += lit && !previous;
      previous = lit;
    }
    return runs;
  };
  view(0.1f, {1e11f, 3.5f});  // the left edge at -1e12 mm, a line every 100 mm = 10 px
  grid().settle();
  EXPECT_GE(verticalLines(render(400)), 27);

  view(0.1f, {1e29f, 3.5f});  // the left edge at -1e30 mm
  grid().settle();
  EXPECT_LE(verticalLines(render(400)), 29);
}

TEST_F(GridCacheTest, LinesAreBlackOnTheLightBackground) {
  editor.display().FIsBlackBackgroundMode = false;
  editor.changeOptions().WhiteBGColor = 0xFFFFFFFF;
  view(10.0f, {37.5f, 3.5f});
  const QImage img = render();
  EXPECT_NEAR(qRed(img.pixel(37, 8)), 0.6 * 255, 4);  // black at opacity 0.4 over white
  EXPECT_EQ(img.pixel(42, 8), 0xFFFFFFFFu);
}

TEST_F(GridCacheTest, KeyListsSizeScaleUnitTicksAndBackground) {
  editor.changeOptions().LengthFormatSettings.SmallTickInterval = 5;
  editor.changeOptions().LengthFormatSettings.LargeTickInterval = 10;
  EXPECT_EQ(gridCacheKey(editor, 1600.0f, 1200.0f, 1.0f), QStringLiteral("1600.0;1200.0;1.000;0;5;10;1"));
  editor.changeOptions().SetUnitMode(umIN);
  editor.changeOptions().LengthFormatSettings.SmallTickInterval = 8;
  editor.changeOptions().LengthFormatSettings.LargeTickInterval = 16;
  editor.display().FIsBlackBackgroundMode = false;
  EXPECT_EQ(gridCacheKey(editor, 900.5f, 700.0f, 1.25f), QStringLiteral("900.5;700.0;1.250;1;8;16;0"));
}

TEST_F(GridCacheTest, PanAndZoomShiftTheCacheUntilTheSettleTick) {
  view(10.0f, {37.5f, 3.5f});
  render();
  render();
  EXPECT_EQ(grid().RebuildCount, 1);
  EXPECT_FALSE(grid().stretched());

  // A pan shows the same bitmap shifted, and says so.
  view(10.0f, {77.5f, 3.5f});
  QImage img = render();
  EXPECT_EQ(grid().RebuildCount, 1);
  EXPECT_NEAR(columnPeak(img, 77), 0.4 * 255, 4);
  EXPECT_TRUE(grid().stretched());

  const int refreshes = ui.canvasRefreshes;
  grid().settle();
  EXPECT_TRUE(grid().FGridCacheKey.isEmpty());
  EXPECT_EQ(ui.canvasRefreshes, refreshes);  // painting and settling ask for no frame
  render();
  EXPECT_EQ(grid().RebuildCount, 2);
  EXPECT_FALSE(grid().stretched());  // the view matches the fresh cache

  // Zooming in threefold shows the stretched cache until it settles.
  view(30.0f, {37.5f, 3.5f});
  render();
  EXPECT_EQ(grid().RebuildCount, 2);
  EXPECT_TRUE(grid().stretched());
  grid().settle();
  render();
  EXPECT_EQ(grid().RebuildCount, 3);
  EXPECT_FLOAT_EQ(grid().FGridTick, 0.5f);
}

// A fresh bitmap gets the grid of the box's own area; its margins come with the first
// frame whose view has moved. Each frame shows the pixels of the bitmap drawn whole at the
// view it was made at, shifted as the view moved.
TEST_F(GridCacheTest, TheMarginsAreDrawnWhenTheViewFirstMoves) {
  struct Case {
    const char *what;
    TPointF offset;  // the view after the first frame
    float scale;
  };
  const Case cases[] = {
      {"unmoved", {37.3f, 3.7f}, 10.0f},
      {"panned into the left and top margins", {137.3f, 53.7f}, 10.0f},
      {"panned into the right and bottom margins", {-162.7f, -96.3f}, 10.0f},
      {"zoomed out", {37.3f, 3.7f}, 6.0f},
  };
  const int w = 300, h = 120;
  for (const Case &c : cases) {
    TCanvasState fresh;
    TGridCache &g = fresh.Grid;
    view(10.0f, {37.3f, 3.7f});
    const TViewState first = editor.view();
    QImage shown(w, h, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::black);
    {
      QPainter p(&shown);
      g.drawGrid(editor, p, editor.view(), w, h);
    }
    EXPECT_TRUE(g.FMarginsPending) << c.what;
    EXPECT_EQ(g.RebuildCount, 1) << c.what;

    view(c.scale, c.offset);
    shown.fill(Qt::black);
    {
      QPainter p(&shown);
      g.drawGrid(editor, p, editor.view(), w, h);
    }
    EXPECT_EQ(g.FMarginsPending, c.offset == first.FOffset && c.scale == first.FScale) << c.what;
    EXPECT_EQ(g.RebuildCount, 1) << c.what;

    // The bitmap drawn whole at the first view, placed as the cache places it.
    TGridCache whole;
    QImage bitmap(w + 600, h + 600, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
      QPainter p(&bitmap);
      p.setRenderHint(QPainter::Antialiasing, true);
      whole.drawGridLines(editor, p, first, -300.0f, -300.0f, float(w + 600), float(h + 600));
    }
    QImage expected(w, h, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    {
      const auto present = [&](float vx, float vy) {
        const TPointF mm((vx - first.FOffset.X) / first.FScale, (vy - first.FOffset.Y) / first.FScale);
        const TPointF q = realToVirtual(editor.view(), mm);
        return QPointF(q.X, q.Y);
      };
      QPainter p(&expected);
      p.drawImage(QRectF(present(-300.0f, -300.0f), present(w + 300.0f, h + 300.0f)), bitmap);
    }
    int differing = 0, largest = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
        differing += a != b;
        largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    EXPECT_EQ(differing, 0) << c.what << ", by at most " << largest;
  }
}

// Lines laid from repeated strips give the pixels of every line drawn over the whole
// bitmap: the drawing box's own area on the first frame, and the margins drawn when the
// view then moves, at whole bitmap scales, zooms, pans and both units.
TEST_F(GridCacheTest, StripsGiveThePixelsOfTheWholeLayers) {
  struct Case {
    const char *what;
    float scale;
    TPointF offset;
    float bitmapScale;
    TUnitMode unit;
    int w, h;
  };
  const Case cases[] = {
      {"close up", 20.0f, {13.3f, -7.6f}, 1.0f, umMM, 730, 410},
      {"view all", 1.37f, {402.9f, 211.4f}, 1.0f, umMM, 730, 410},
      {"far from the origin", 3.3f, {-1.2e6f, 8.3e5f}, 1.0f, umMM, 500, 530},
      {"inches", 4.71f, {55.5f, 21.25f}, 1.0f, umIN, 640, 380},
      {"double bitmap scale", 7.9f, {-31.7f, 12.2f}, 2.0f, umMM, 420, 290},
      {"smaller than a strip", 10.0f, {1.5f, 2.5f}, 1.0f, umMM, 110, 90},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    editor.changeOptions().UnitMode = c.unit;
    TCanvasState strips, whole;
    whole.Grid.FTiledLayers = false;
    const auto frame = [&](TCanvasState &state) {
      QImage img(int(c.w * c.bitmapScale), int(c.h * c.bitmapScale), QImage::Format_ARGB32_Premultiplied);
      img.setDevicePixelRatio(c.bitmapScale);
      img.fill(Qt::black);
      QPainter p(&img);
      state.Grid.drawGrid(editor, p, editor.view(), float(c.w), float(c.h), c.bitmapScale);
      return img;
    };
    view(c.scale, c.offset);
    EXPECT_EQ(frame(strips), frame(whole));
    // A pan draws the margins.
    view(c.scale, {c.offset.X + 37.0f, c.offset.Y - 23.0f});
    EXPECT_EQ(frame(strips), frame(whole));
    ASSERT_FALSE(strips.Grid.FMarginsPending);
    EXPECT_EQ(strips.Grid.FGridCache, whole.Grid.FGridCache);
    // There are lines to compare, in the box's area and in the margins.
    const QImage &cache = whole.Grid.FGridCache;
    const auto lines = [&](int x0, int y0, int x1, int y1) {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += qAlpha(cache.pixel(x, y)) > 0;
      return n;
    };
    const int margin = int(300 * c.bitmapScale);
    EXPECT_GT(lines(margin, margin, cache.width() - margin, cache.height() - margin), 0);
    EXPECT_GT(lines(0, 0, cache.width(), margin), 0);
  }
}

TEST_F(GridCacheTest, SettingsThatShapeTheGridRebuildItAtOnce) {
  view(10.0f, {0.0f, 0.0f});
  render();
  ASSERT_EQ(grid().RebuildCount, 1);
  struct Change {
    const char *name;
    std::function<void()> apply;
    int w, h;
  };
  const Change changes[] = {
      {"background", [&] { editor.display().FIsBlackBackgroundMode = false; }, 300, 120},
      {"size", [] {}, 310, 120},
      {"small tick", [&] { editor.changeOptions().LengthFormatSettings.SmallTickInterval = 4; }, 310, 120},
      {"large tick", [&] { editor.changeOptions().LengthFormatSettings.LargeTickInterval = 8; }, 310, 120},
      {"unit", [&] { editor.changeOptions().UnitMode = umIN; }, 310, 120},
  };
  int expected = 1;
  for (const Change &c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    render(c.w, c.h);
    EXPECT_EQ(grid().RebuildCount, ++expected);
    EXPECT_FALSE(grid().stretched());
  }
}

TEST_F(GridCacheTest, CacheCoversThreeHundredPixelsBeyondEachEdgeAtTheBitmapScale) {
  view(10.0f, {0.0f, 0.0f});
  QImage img(200, 100, QImage::Format_ARGB32);
  img.setDevicePixelRatio(2.0);
  QPainter p(&img);
  grid().drawGrid(editor, p, editor.view(), 100.0f, 50.0f, 2.0f);
  p.end();
  EXPECT_EQ(grid().FGridCache.width(), 1400);
  EXPECT_EQ(grid().FGridCache.height(), 1300);
  EXPECT_DOUBLE_EQ(grid().FGridCache.devicePixelRatio(), 2.0);
  EXPECT_TRUE(grid().FGridCacheKey.startsWith(QStringLiteral("700.0;650.0;2.000;")));
}

// The grid bitmap is drawn afresh over the memory it has: a rebuild at the same size keeps
// it, and a cache made after one of the same size went takes that one's bitmap, with the
// frames of a bitmap made new.
TEST_F(GridCacheTest, ARebuildAndANewCacheDrawOverTheBitmapThatWasThere) {
  auto first = std::make_unique<TCanvasState>();
  view(10.0f, {3.0f, 4.0f});
  renderWith(*first);
  const uchar *bits = first->Grid.FGridCache.constBits();
  view(7.0f, {-5.0f, 9.0f});
  first->Grid.settle();
  const QImage rebuilt = renderWith(*first);
  EXPECT_EQ(first->Grid.FGridCache.constBits(), bits);

  // A cache alive beside it draws the same view into a bitmap of its own.
  TCanvasState beside;
  const QImage reference = renderWith(beside);
  EXPECT_NE(beside.Grid.FGridCache.constBits(), bits);
  EXPECT_EQ(rebuilt, reference);

  first.reset();
  TCanvasState next;
  const QImage after = renderWith(next);
  EXPECT_EQ(next.Grid.FGridCache.constBits(), bits);
  EXPECT_EQ(after, reference);
}

}  // namespace
}  // namespace quillon
