#include "render/grid_cache.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/number_text.h"
#include "render/shape_painters.h"
#include "render/spare_buffers.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"
#include "shell/editor.h"
#include "shell/options.h"

namespace quillon {

namespace {

constexpr float kMargin = 300.0f;  // pixels the cache reaches beyond each edge of the box
// A layer of grid lines is laid from strips this long (logical pixels, a whole number of
// dash patterns), each drawn this much longer so that its last pixels are drawn as the
// middle of a line is.
constexpr double kStrip = 120.0;
constexpr double kStripEdge = 8.0;

constexpr int kStepCount = 12;
constexpr double kMmSteps[kStepCount] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500};
constexpr double kInchSteps[kStepCount] = {1.0 / 128, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4,
                                 1.0 / 2,   1,        2,        4,        8,        24};

QString fixed(double value, int decimals) { return QLocale::c().toString(value, 'f', decimals); }

// The rectangle (x, y, w, h) of a bitmap (logical pixels at `scale` device pixels each),
// widened to whole device pixels and kept within the bitmap's `size` (device pixels).
QRectF boxPart(float x, float y, float w, float h, float scale, QSize size) {
  const QRect device = QRect(QPoint(int(std::floor(x * scale)), int(std::floor(y * scale))),
                             QPoint(int(std::ceil((x + w) * scale)) - 1, int(std::ceil((y + h) * scale)) - 1))
                           .intersected(QRect(QPoint(0, 0), size));
  return QRectF(device.x() / scale, device.y() / scale, device.width() / scale, device.height() / scale);
}

// The bitmap and the layer memory of a grid cache that has gone.
struct TSpareGrid {
  QImage Bitmap;
  std::vector<std::uint32_t> LayerPixels;
};

// The memory of grid caches that have gone, for the next cache of their bitmap's size (a
// drawing box has one). Made once and never freed, so that a cache that goes while the
// program ends still finds them.
TSpareBuffers<TSpareGrid> &spareGrids() {
  static auto *spares = new TSpareBuffers<TSpareGrid>(1);
  return *spares;
}

}  // namespace

QString gridCacheKey(const TEditor &editor, float Width, float Height, float BitmapScale) {
  const TQN_Options &o = editor.options();
  const TLengthFormatSettings &lf = o.LengthFormatSettings;
  return fixed(Width, 1) + QLatin1Char(';') + fixed(Height, 1) + QLatin1Char(';') + fixed(BitmapScale, 3) +
         QLatin1Char(';') + QString::number(int(o.UnitMode)) + QLatin1Char(';') +
         QString::number(lf.SmallTickInterval) + QLatin1Char(';') + QString::number(lf.LargeTickInterval) +
         QLatin1Char(';') + QString::number(editor.display().FIsBlackBackgroundMode ? 1 : 0);
}

TGridCache::TGridCache() = default;

TGridCache::~TGridCache() {
  if (!FGridCache.isNull()) spareGrids().keep({std::move(FGridCache), std::move(FLayerPixels)});
}

void TGridCache::sizeBitmap(QSize size, float scale) {
  if (FGridCache.size() != size) {
    FGridCache = QImage();  // its memory goes before the new bitmap's is taken
    if (std::optional<TSpareGrid> spare =
            spareGrids().take([&](const TSpareGrid &g) { return g.Bitmap.size() == size; })) {
      FGridCache = std::move(spare->Bitmap);
      if (spare->LayerPixels.size() > FLayerPixels.size()) FLayerPixels = std::move(spare->LayerPixels);
    } else {
      FGridCache = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
  }
  FGridCache.setDevicePixelRatio(scale);
}

void TGridCache::drawGrid(const TEditor &editor, QPainter &canvas, const TViewState &view, float W, float H,
                          float BitmapScale) {
  if (!(W > 0.0f) || !(H > 0.0f)) return;
  const float s = BitmapScale > 0.0f ? BitmapScale : 1.0f;
  const float CW = W + 2.0f * kMargin, CH = H + 2.0f * kMargin;
  const QString key = gridCacheKey(editor, CW, CH, s);

  // Where the cached area lies in the present view.
  const bool usable = !FGridCache.isNull() && FGridCacheScale != 0.0f;
  QRectF D;
  float ratio = 1.0f;
  if (usable) {
    auto cachedToPresent = [&](float vx, float vy) {
      const TPointF mm((vx - FGridCacheOffset.X) / FGridCacheScale, (vy - FGridCacheOffset.Y) / FGridCacheScale);
      const TPointF p = realToVirtual(view, mm);
      return QPointF(p.X, p.Y);
    };
    D = QRectF(cachedToPresent(-kMargin, -kMargin), cachedToPresent(W + kMargin, H + kMargin));
    ratio = view.FScale / FGridCacheScale;
  }
  const bool viewChanged =
      !sameCoordinate(FGridCacheScale, view.FScale) || FGridCacheOffset != view.FOffset;
  const bool moved = usable && viewChanged;
  const bool stale = !usable || key != FGridCacheKey;
  const bool uncovered = ratio < 0.5f || ratio > 2.0f || D.left() > 0 || D.top() > 0 || W > D.right() ||
                         H > D.bottom();

  if (stale || (uncovered && !moved)) {
    // The bitmap is left unfilled: each part is cleared as its grid is drawn, so that a
    // frame touches only the memory of what it shows. A bitmap of the size wanted is drawn
    // over in place.
    sizeBitmap(QSize(static_cast<int>(std::lround(CW * s)), static_cast<int>(std::lround(CH * s))), s);
    FGridCacheScale = view.FScale;
    FGridCacheOffset = view.FOffset;
    FCacheWidth = CW;
    FCacheHeight = CH;
    drawCachePart(editor, view, boxPart(kMargin, kMargin, W, H, s, FGridCache.size()));
    FMarginsPending = true;
    FGridCacheKey = key;
    D = QRectF(QPointF(-kMargin, -kMargin), QPointF(W + kMargin, H + kMargin));
    ++RebuildCount;
  }

  canvas.save();
  canvas.setOpacity(1.0);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const bool shifted = !sameCoordinate(FGridCacheScale, view.FScale) || FGridCacheOffset != view.FOffset;
  if (FMarginsPending && shifted) {
    // The view has moved off the area drawn first: the margins around it come now, at the
    // bitmap's own view.
    TViewState cached = view;
    cached.FScale = FGridCacheScale;
    cached.FOffset = FGridCacheOffset;
    const QRectF box = boxPart(kMargin, kMargin, FCacheWidth - 2.0f * kMargin, FCacheHeight - 2.0f * kMargin, s,
                               FGridCache.size());
    const QRectF whole(0.0, 0.0, FGridCache.width() / s, FGridCache.height() / s);
    const QRectF margins[] = {
        QRectF(whole.left(), whole.top(), whole.width(), box.top()),
        QRectF(whole.left(), box.bottom(), whole.width(), whole.bottom() - box.bottom()),
        QRectF(whole.left(), box.top(), box.left(), box.height()),
        QRectF(box.right(), box.top(), whole.right() - box.right(), box.height()),
    };
    for (const QRectF &m : margins)
      if (m.width() > 0.0 && m.height() > 0.0) drawCachePart(editor, cached, m);
    FMarginsPending = false;
  }
  if (FMarginsPending) {
    // Only the box's own area is drawn, and the view is the one it was drawn at.
    const QRectF box = boxPart(kMargin, kMargin, W, H, s, FGridCache.size());
    canvas.drawImage(QRectF(box.topLeft() - QPointF(kMargin, kMargin), box.size()), FGridCache,
                     QRectF(box.topLeft() * s, box.size() * s));
  } else {
    canvas.drawImage(D, FGridCache);
  }
  canvas.restore();

  // A shifted or stretched cache is rendered afresh once the view has settled (settle).
  FStretched = shifted;
}

void TGridCache::drawCachePart(const TEditor &editor, const TViewState &view, const QRectF &part) {
  QPainter p(&FGridCache);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(part, Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing, true);
  drawGridLines(editor, p, view, -kMargin, -kMargin, FCacheWidth, FCacheHeight, part);
}

void TGridCache::settle() { FGridCacheKey.clear(); }

float gridTickForScale(const TEditor &editor, float scale) {
  const bool inch = editor.options().UnitMode == umIN;
  const double *series = inch ? kInchSteps : kMmSteps;
  float tick = 0.0f;
  for (int k = 0; k < kStepCount; ++k) {
    tick = static_cast<float>(inch ? series[k] * 25.4 : series[k]);
    if (tick * scale >= 10.0f) break;
  }
  return tick;
}

int TAxisTicks::indexModulo(int i, int period) const {
  // Without a period the count never wraps.
  if (period <= 0) return static_cast<int>(std::clamp(FirstIndex + i, 0.0, 2147483647.0));
  double m = std::fmod(FirstIndex, double(period));
  if (m < 0.0) m += period;
  return (static_cast<int>(m) + i % period) % period;
}

TAxisTicks axisTicks(double scale, double offset, double origin, double step, double from, double to,
                     int maxCount) {
  TAxisTicks t;
  const double stepPx = step * scale;
  if (!std::isfinite(stepPx) || !(stepPx > 0.0) || !std::isfinite(offset) || !std::isfinite(origin) ||
      !std::isfinite(from) || !std::isfinite(to) || !(to >= from) || maxCount <= 0)
    return t;
  double k = std::floor(((from - offset) / scale - origin) / step);
  double pos = (origin + k * step) * scale + offset;
  if (!std::isfinite(k) || !std::isfinite(pos)) return t;
  // Far from the origin the tick found lies anywhere near `from`: it is moved back to
  // within one step of it, and its index is no longer known.
  bool exact = std::fabs(k) < 1125899906842624.0;  // 2^50
  if (pos > from || pos <= from - stepPx) {
    const double shift = std::ceil((pos - from) / stepPx);
    pos -= shift * stepPx;
    k -= shift;
    if (pos > from) pos -= stepPx;
    if (pos <= from - stepPx) pos = from;
    exact = exact && std::fabs(shift) <= 1.0;
  }
  t.FirstPixel = pos;
  t.StepPixels = stepPx;
  t.FirstIndex = k;
  t.Exact = exact;
  t.Count = static_cast<int>(std::min<double>(std::floor((to - pos) / stepPx) + 1.0, maxCount));
  return t;
}

void TGridCache::drawGridLines(const TEditor &editor, QPainter &canvas, const TViewState &view, float X, float Y, float W,
                               float H, const QRectF &part) {
  const TQN_Options &o = editor.options();
  const TAlphaColor color = editor.display().FIsBlackBackgroundMode ? 0xFFFFFFFF : 0xFF000000;
  setCanvasStroke(canvas, color, 0.5f, TStrokeDash::Solid);

  // The step: the first of the series at least 10 pixels wide, chosen again only when the
  // scale changed.
  if (!sameCoordinate(view.FScale, FPrevScale)) {
    FGridTick = gridTickForScale(editor, view.FScale);
    FPrevScale = view.FScale;
  }
  if (!(FGridTick > 0.0f)) return;
  const double tick = FGridTick;
  const int large = o.LengthFormatSettings.LargeTickInterval;
  const int small = o.LengthFormatSettings.SmallTickInterval;

  auto strokeFor = [&](QPainter &p, int i) {
    if (i == small)
      setCanvasStroke(p, color, 0.75f, TStrokeDash::Solid);
    else if (i == 0)
      setCanvasStroke(p, color, 1.0f, TStrokeDash::Solid);
    else
      setCanvasStroke(p, color, 0.5f, TStrokeDash::Dash);
  };

  // Every line is drawn with opacity 0.4. Lines of one direction never overlap, so each
  // direction is drawn opaque into a layer whose alpha is then scaled by 0.4 in one pass,
  // and the layer is laid over the canvas: the same pixels as line-by-line opacity (the
  // crossings included), without blending every thin line on its own, which the raster
  // engine does very slowly for vertical lines.
  // With a part, the layer covers that part alone: the lines are the whole's, moved by
  // the part's corner (whole pixels, so each keeps its place within its pixel), begun at
  // the part's edge, and those that miss the part are left out. A dash pattern begins
  // afresh where a line begins; begun at an edge a whole number of patterns from the
  // whole's (the box's own area lies 300 pixels in), the dashes fall where the whole's do.
  const qreal dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
  const QRectF area = part.isEmpty() ? QRectF(0, 0, W, H) : part;
  const QSize layerSize(static_cast<int>(std::lround(area.width() * dpr)), static_cast<int>(std::lround(area.height() * dpr)));
  // The lines of one direction, drawn from `begin` (layer pixels along them) on.
  using TLines = std::function<void(QPainter &, double begin)>;
  // Draws the lines from `begin` on into `image` (all of it standing for the layer pixels
  // from `at` on, logical) and scales its alpha by 0.4.
  auto drawLayerPart = [&](QImage &image, QPointF at, double begin, const TLines &lines) {
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(canvas.renderHints());
    p.translate(-at);
    lines(p, begin);
    p.resetTransform();
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / dpr), QColor(0, 0, 0, 102));  // alpha x 0.4
  };
  // Lays `length` pixels of `image` from `from` on (along the lines) over the layer at
  // `to` (layer pixels).
  auto layOver = [&](const QImage &image, bool vertical, double from, double length, double to) {
    const QRectF source = vertical ? QRectF(0, from * dpr, image.width(), length * dpr)
                                   : QRectF(from * dpr, 0, length * dpr, image.height());
    canvas.save();
    canvas.setOpacity(1.0);
    canvas.drawImage(area.topLeft() + (vertical ? QPointF(0, to) : QPointF(to, 0)), image, source);
    canvas.restore();
  };
  // A layer image over FLayerPixels (one is in use at a time): the memory of the layers
  // of earlier frames, not allocated and first touched afresh on every frame that draws
  // the grid.
  auto image = [&](bool vertical, double length) {
    const int device = static_cast<int>(std::lround(length * dpr));
    const QSize size = vertical ? QSize(layerSize.width(), device) : QSize(device, layerSize.height());
    if (size.width() <= 0 || size.height() <= 0) return QImage();
    const std::size_t pixels = std::size_t(size.width()) * std::size_t(size.height());
    if (FLayerPixels.size() < pixels) FLayerPixels.resize(pixels);
    QImage made(reinterpret_cast<uchar *>(FLayerPixels.data()), size.width(), size.height(), size.width() * 4,
                QImage::Format_ARGB32_Premultiplied);
    made.setDevicePixelRatio(dpr);
    return made;
  };
  // The lines of one direction all begin at the layer's edge (0) and run along `vertical`
  // to `end` (layer pixels). From one dash pattern on, a layer repeats along them with the
  // pattern, whose period divides kStrip: the first two strips of kStrip pixels are drawn
  // once, the first laid where it lies and the second again and again after it; what lies
  // within kStripEdge pixels of where the lines end (or of the layer's far edge) is drawn
  // as it is with lines begun a strip before it. Each strip is drawn kStripEdge longer
  // than it is laid, and each line begins on a pixel a whole number of patterns from the
  // edge, so every pixel laid is drawn as drawing the whole layer draws it, for a fraction
  // of the lines' pixels. At a bitmap scale that is not whole the pattern's pixels do not
  // repeat, and the layer is drawn whole.
  auto drawLayer = [&](bool vertical, double end, const TLines &lines) {
    const double along = vertical ? area.height() : area.width();
    const double reach = std::min(along, std::max(end, 0.0)) - kStripEdge;
    const bool fromEdge = (vertical ? area.top() : area.left()) >= 0.0;  // the lines begin at 0
    const int strips =
        FTiledLayers && fromEdge && dpr == std::round(dpr) ? static_cast<int>(std::floor(reach / kStrip)) : 0;
    const double tiled = strips * kStrip;
    if (strips > 0) {
      QImage strip = image(vertical, 2.0 * kStrip + kStripEdge);
      drawLayerPart(strip, QPointF(0, 0), 0.0, lines);
      layOver(strip, vertical, 0.0, kStrip, 0.0);
      for (int i = 1; i < strips; ++i) layOver(strip, vertical, kStrip, kStrip, i * kStrip);
    }
    // The rest of the layer, beyond the strips.
    if (static_cast<int>(std::lround((along - tiled) * dpr)) <= 0) return;
    const double begin = strips > 0 ? tiled - kStrip : 0.0;
    QImage rest = image(vertical, along - begin);
    drawLayerPart(rest, vertical ? QPointF(0, begin) : QPointF(begin, 0), begin, lines);
    layOver(rest, vertical, tiled - begin, along - tiled, tiled);
  };

  // The lines of one direction over the pixels `from` .. `from + length - 1` of the box.
  // The weight cycle starts at the multiple of ten steps nearest to the first pixel, one
  // cycle of ten further back; the lines are counted from there, but only those on the
  // area are drawn, so their number follows the pixels whatever the coordinates.
  const double scale = view.FScale;
  auto linesOf = [&](double offset, float from, float length) {
    const double m = 10.0 * tick;
    const double start = (double(from) - offset) / scale;
    const double first = roundHalfEven(start / m) * 10.0 - 10.0;  // in steps from 0
    const TAxisTicks t = axisTicks(scale, offset, 0.0, tick, from, double(from) + length - 1.0,
                                   static_cast<int>(length) + 2);
    TAxisTicks cycle = t;
    cycle.FirstIndex = t.Exact && std::isfinite(first) ? t.FirstIndex - first : 0.0;
    return std::pair(t, cycle);
  };

  const double ox = area.left(), oy = area.top();
  const auto misses = [](double at, double length) { return at < -2.0 || at > length + 2.0; };
  drawLayer(true, H - 1.0 - oy, [&](QPainter &p, double begin) {  // vertical lines
    const auto [t, cycle] = linesOf(view.FOffset.X, X, W);
    for (int i = 0; i < t.Count; ++i) {
      const double px = t.pixel(i) - X - ox;
      if (misses(px, area.width())) continue;
      strokeFor(p, cycle.indexModulo(i, large));
      p.drawLine(QPointF(px, std::max(-oy, 0.0) + begin), QPointF(px, H - 1.0 - oy));
    }
  });
  drawLayer(false, W - 1.0 - ox, [&](QPainter &p, double begin) {  // horizontal lines
    const auto [t, cycle] = linesOf(view.FOffset.Y, Y, H);
    for (int i = 0; i < t.Count; ++i) {
      const double py = t.pixel(i) - Y - oy;
      if (misses(py, area.height())) continue;
      strokeFor(p, cycle.indexModulo(i, large));
      p.drawLine(QPointF(std::max(-ox, 0.0) + begin, py), QPointF(W - 1.0 - ox, py));
    }
  });
  setCanvasStroke(canvas, color, 1.0f, TStrokeDash::Solid);
}

}  // namespace quillon
