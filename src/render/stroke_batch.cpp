#include "render/stroke_batch.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace quillon {

namespace {

// Segments of a filled outline checked against each other; a longer outline is filled by
// the painter.
constexpr int kMaxFillSegments = 128;

double cross(QPointF o, QPointF a, QPointF b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Whether segments ab and cd share a point (touching counts).
bool segmentsMeet(QPointF a, QPointF b, QPointF c, QPointF d) {
  if (std::max(a.x(), b.x()) < std::min(c.x(), d.x()) || std::max(c.x(), d.x()) < std::min(a.x(), b.x()) ||
      std::max(a.y(), b.y()) < std::min(c.y(), d.y()) || std::max(c.y(), d.y()) < std::min(a.y(), b.y()))
    return false;
  const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0;  // collinear or touching: taken as meeting
}

// Whether the closed polygon `p` (the last point joins the first) never meets itself but
// at the shared ends of neighbouring sides: its inside is then the same under either fill
// rule.
bool isSimplePolygon(const std::vector<QPointF> &p) {
  const int n = static_cast<int>(p.size());
  if (n < 3) return false;
  for (int i = 0; i < n; ++i) {
    const QPointF a = p[std::size_t(i)], b = p[std::size_t((i + 1) % n)];
    if (a == b) return false;
    // The next side must not turn straight back along this one.
    const QPointF c = p[std::size_t((i + 2) % n)];
    if (cross(a, b, c) == 0 && (c.x() - b.x()) * (a.x() - b.x()) + (c.y() - b.y()) * (a.y() - b.y()) > 0) return false;
    for (int j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the closing point
      if (segmentsMeet(a, b, p[std::size_t(j)], p[std::size_t((j + 1) % n)])) return false;
    }
  }
  return true;
}

}  // namespace

TStrokeBatch::TStrokeBatch(int openBatches)
    : FLimit(std::clamp(openBatches, 1, int(std::numeric_limits<std::uint16_t>::max()) - 1)) {}

bool TStrokeBatch::strokeKey(const QPainter &canvas, qreal opacity, TKey &key) {
  if (!coverageFits(canvas)) return false;
  const std::optional<double> width = maskPenWidth(canvas);
  if (!width) return false;
  const QPen &pen = canvas.pen();
  const std::optional<int> dash = dashIndex(pen, *width);
  if (!dash) return false;
  key = {pen.color().rgba(), *width, pen.miterLimit(), opacity, *dash};
  return true;
}

std::optional<int> TStrokeBatch::dashIndex(const QPen &pen, double width) {
  if (pen.style() == Qt::SolidLine) return -1;
  if (width == FLastWidth && pen == FLastPen) return FLastDash;
  // Patterns are few; a canvas that keeps bringing new ones is left to the painter.
  constexpr std::size_t kMaxPatterns = 64;
  std::optional<int> index;
  if (const std::optional<TDashPattern> pattern = dashPatternOf(pen, width)) {
    const auto found = std::find(FPatterns.begin(), FPatterns.end(), *pattern);
    if (found != FPatterns.end()) {
      index = static_cast<int>(found - FPatterns.begin());
    } else if (FPatterns.size() < kMaxPatterns) {
      FPatterns.push_back(*pattern);
      index = static_cast<int>(FPatterns.size()) - 1;
    }
  }
  FLastPen = pen;
  FLastWidth = width;
  FLastDash = index;
  return index;
}

double TStrokeBatch::marginOf(const TKey &key) {
  // A mitred corner reaches at most miterLimit * width from the path; antialiasing and the
  // hairline's spread one pixel more.
  return std::max(key.Width / 2.0, key.Width * key.MiterLimit) + 1.5;
}

void TStrokeBatch::reachSegment(QPointF a, QPointF b, double margin) {
  // Long segments in pieces of about a tile, so that a slanting line does not claim the
  // whole rectangle it spans.
  const double length = std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()));
  if (!std::isfinite(length)) return;
  const int pieces = std::clamp(static_cast<int>(length / kTile) + 1, 1, 4096);
  QPointF from = a;
  for (int i = 1; i <= pieces; ++i) {
    const QPointF to = i == pieces ? b : a + (b - a) * (double(i) / pieces);
    FReach.push_back({std::min(from.x(), to.x()) - margin, std::min(from.y(), to.y()) - margin,
                      std::max(from.x(), to.x()) + margin, std::max(from.y(), to.y()) + margin});
    from = to;
  }
}

void TStrokeBatch::reachPath(const QPainterPath &path, const QTransform &toDevice, double margin) {
  const int n = path.elementCount();
  QPointF last;
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = toDevice.map(QPointF(e.x, e.y));
    if (e.type == QPainterPath::MoveToElement) {
      reachSegment(p, p, margin);
    } else if (e.type == QPainterPath::LineToElement) {
      reachSegment(last, p, margin);
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
      // A cubic lies inside the hull of its control points; halved until each piece's
      // control polygon is short, the hulls follow the curve closely.
      const QPointF c2 = toDevice.map(QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y));
      const QPointF p3 = toDevice.map(QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y));
      const double hull = std::hypot(p.x() - last.x(), p.y() - last.y()) + std::hypot(c2.x() - p.x(), c2.y() - p.y()) +
                          std::hypot(p3.x() - c2.x(), p3.y() - c2.y());
      const int pieces = std::isfinite(hull) ? std::clamp(static_cast<int>(hull / (4 * kTile)) + 1, 1, 16) : 1;
      const std::array<QPointF, 4> q{last, p, c2, p3};
      auto at = [&](double t) {
        const double u = 1 - t;
        return u * u * u * q[0] + 3 * u * u * t * q[1] + 3 * u * t * t * q[2] + t * t * t * q[3];
      };
      auto tangent = [&](double t) {
        const double u = 1 - t;
        return 3 * u * u * (q[1] - q[0]) + 6 * u * t * (q[2] - q[1]) + 3 * t * t * (q[3] - q[2]);
      };
      for (int k = 0; k < pieces; ++k) {
        // The piece from t0 to t1 has the control points s, s + d0 dt / 3, f - d1 dt / 3, f.
        const double t0 = double(k) / pieces, t1 = double(k + 1) / pieces, third = (t1 - t0) / 3.0;
        const QPointF s = at(t0), f = at(t1), a = s + tangent(t0) * third, b = f - tangent(t1) * third;
        FReach.push_back({std::min({s.x(), a.x(), b.x(), f.x()}) - margin, std::min({s.y(), a.y(), b.y(), f.y()}) - margin,
                          std::max({s.x(), a.x(), b.x(), f.x()}) + margin, std::max({s.y(), a.y(), b.y(), f.y()}) + margin});
      }
      last = p3;
      i += 2;
      continue;
    }
    last = p;
  }
}

TStrokeBatch::TBatch *TStrokeBatch::place(QPainter &canvas, const TKey &key, bool sealed) {
  const QSize device = maskDeviceSize(canvas);
  const int width = device.width(), height = device.height();
  const int across = (width + kTile - 1) / kTile, down = (height + kTile - 1) / kTile;
  if (across != FTilesAcross || down != FTilesDown) {
    flush(canvas);
    FTilesAcross = across;
    FTilesDown = down;
    FDirtyTop = 0;
    FDirtyBottom = -1;
    FLatest.assign(std::size_t(across) * std::size_t(down), 0);
  }
  // The tiles the shape touches, clipped to the device; a shape wholly outside touches none.
  struct TSpan {
    int X0, Y0, X1, Y1;
  };
  auto span = [&](const TReach &r) -> std::optional<TSpan> {
    if (!(r.Right >= 0.0 && r.Bottom >= 0.0 && r.Left < width && r.Top < height)) return std::nullopt;
    return TSpan{std::max(0, static_cast<int>(r.Left) / kTile), std::max(0, static_cast<int>(r.Top) / kTile),
                 std::min(across - 1, static_cast<int>(r.Right) / kTile), std::min(down - 1, static_cast<int>(r.Bottom) / kTile)};
  };
  // The last batch opened takes any shape of its pen: nothing opened after it can lie
  // under the shape. Otherwise the tiles tell which earlier batch may take it.
  auto joinable = [&](int i) {
    const TBatch &batch = FBatches[std::size_t(i)];
    return !sealed && !batch.Sealed && batch.Key == key && batch.ToDevice == canvas.deviceTransform();
  };
  const bool last = FOpen > 0 && joinable(FOpen - 1);
  int latest = 0;  // one more than the latest batch that touched any of the tiles
  TTileBox box{across, down, -1, -1};  // the tiles the shape touches
  for (const TReach &r : FReach)
    if (const std::optional<TSpan> s = span(r)) {
      box = {std::min(box.X0, s->X0), std::min(box.Y0, s->Y0), std::max(box.X1, s->X1), std::max(box.Y1, s->Y1)};
      if (!last)
        for (int y = s->Y0; y <= s->Y1; ++y)
          for (int x = s->X0; x <= s->X1; ++x)
            latest = std::max<int>(latest, FLatest[std::size_t(y) * std::size_t(across) + std::size_t(x)]);
    }
  const long long own = box.area();

  // A batch is laid over the canvas as one image of its bounding box: a shape far from the
  // rest of an earlier batch would make that image mostly empty, so it joins one only
  // where the box grows by little more than the shape's own. The last batch opened takes
  // any shape of its pen (the painter would draw it next in any case).
  auto fitsBox = [&](int i) {
    const TBatch &batch = FBatches[std::size_t(i)];
    const TTileBox joined{std::min(batch.Box.X0, box.X0), std::min(batch.Box.Y0, box.Y0),
                          std::max(batch.Box.X1, box.X1), std::max(batch.Box.Y1, box.Y1)};
    return joined.area() <= batch.Box.area() + own + kSpreadFree;
  };
  int chosen = last ? FOpen - 1 : -1;
  for (int i = FOpen - 2; chosen < 0 && i >= 0 && i + 1 >= latest; --i) {
    if (joinable(i) && fitsBox(i)) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) {
    if (FOpen >= FLimit) {
      flush(canvas);  // clears the map: nothing waits that the shape could cover
    }
    if (std::size_t(FOpen) == FBatches.size()) FBatches.emplace_back();
    chosen = FOpen++;
    TBatch &batch = FBatches[std::size_t(chosen)];
    batch.Key = key;
    batch.ToDevice = canvas.deviceTransform();
    batch.Items.clear();
    batch.Box = box;
    batch.Sealed = sealed;
  }
  TBatch &batch = FBatches[std::size_t(chosen)];
  batch.Box = {std::min(batch.Box.X0, box.X0), std::min(batch.Box.Y0, box.Y0), std::max(batch.Box.X1, box.X1),
               std::max(batch.Box.Y1, box.Y1)};
  if (FLimit == 1) return &batch;  // one batch: its box alone tells what it covers
  const std::uint16_t mark = static_cast<std::uint16_t>(chosen + 1);
  for (const TReach &r : FReach)
    if (const std::optional<TSpan> s = span(r)) {
      FDirtyTop = std::min(FDirtyTop > FDirtyBottom ? s->Y0 : FDirtyTop, s->Y0);
      FDirtyBottom = std::max(FDirtyBottom, s->Y1);
      for (int y = s->Y0; y <= s->Y1; ++y)
        for (int x = s->X0; x <= s->X1; ++x) {
          std::uint16_t &tile = FLatest[std::size_t(y) * std::size_t(across) + std::size_t(x)];
          tile = std::max(tile, mark);
        }
    }
  return &FBatches[std::size_t(chosen)];
}

bool TStrokeBatch::takesDashed(const QPainter &canvas, const TKey &key, const QRectF &deviceBox) const {
  if (FOpen > 0 && FBatches[std::size_t(FOpen - 1)].Key == key &&
      FBatches[std::size_t(FOpen - 1)].ToDevice == canvas.deviceTransform())
    return true;
  return deviceBox.width() * deviceBox.height() <= kLoneDashedArea;
}

bool TStrokeBatch::add(QPainter &canvas, const QPainterPath &pixelPath, qreal opacity) {
  TKey key;
  FReach.clear();
  if (!strokeKey(canvas, opacity, key) ||
      (key.Dash >= 0 && (!maskCanDash(pixelPath, canvas.deviceTransform(), *patternOf(key)) ||
                         !takesDashed(canvas, key, canvas.deviceTransform().mapRect(pixelPath.controlPointRect()))))) {
    reachPath(pixelPath, canvas.deviceTransform(), painterMargin(canvas));
    makeWay(canvas);
    return false;
  }
  // One batch needs only the box of the path; several need the tiles along it.
  if (FLimit == 1)
    reachBox(canvas, pixelPath.controlPointRect(), marginOf(key));
  else
    reachPath(pixelPath, canvas.deviceTransform(), marginOf(key));
  TBatch *batch = place(canvas, key);
  FPaths.push_back(pixelPath);
  batch->Items.push_back({{}, {}, static_cast<int>(FPaths.size()) - 1});
  return true;
}

bool TStrokeBatch::addLine(QPainter &canvas, QPointF a, QPointF b, qreal opacity) {
  TKey key;
  const QTransform toDevice = canvas.deviceTransform();
  const QPointF da = toDevice.map(a), db = toDevice.map(b);
  FReach.clear();
  if (!strokeKey(canvas, opacity, key) ||
      (key.Dash >= 0 && (!maskCanDash(std::hypot(db.x() - da.x(), db.y() - da.y()), *patternOf(key)) ||
                         !takesDashed(canvas, key, QRectF(da, db).normalized())))) {
    reachSegment(da, db, painterMargin(canvas));
    makeWay(canvas);
    return false;
  }
  reachSegment(da, db, marginOf(key));
  place(canvas, key)->Items.push_back({da, db, -1});
  return true;
}

bool TStrokeBatch::addFill(QPainter &canvas, const QPainterPath &pixelPath, qreal opacity) {
  const QBrush &brush = canvas.brush();
  bool fits = coverageFits(canvas) && brush.style() == Qt::SolidPattern;
  // One closed loop of straight sides that does not meet itself.
  const int n = pixelPath.elementCount();
  fits = fits && n >= 4 && n <= kMaxFillSegments + 1;
  if (fits) {
    FScratch.clear();
    for (int i = 0; i < n && fits; ++i) {
      const QPainterPath::Element e = pixelPath.elementAt(i);
      fits = (i == 0) == e.isMoveTo() && (i == 0 || e.isLineTo()) && std::isfinite(e.x) && std::isfinite(e.y);
      FScratch.emplace_back(e.x, e.y);
    }
    fits = fits && FScratch.front() == FScratch.back();
    if (fits) {
      FScratch.pop_back();
      fits = isSimplePolygon(FScratch);
    }
  }
  const TKey key{brush.color().rgba(), 0.0, 2.0, opacity};
  // A lone fill is drawn faster by the painter than laid over the canvas as a mask of its
  // own, unless the mask is blended straight into the canvas's pixels (and, translucent,
  // it is small: the painter's filler is quicker over a large one). Fills of one brush
  // that follow each other share a batch from the second on. A lone opaque fill opens a
  // batch the next fill of its brush may join (one cover or two look the same); a lone
  // translucent one is sealed, so that the next covers their shared pixels again.
  const bool run = FLastFill && *FLastFill == key;
  const TBatch *lastOpen = FOpen > 0 ? &FBatches[std::size_t(FOpen - 1)] : nullptr;
  const bool joins = lastOpen && lastOpen->Key == key && !lastOpen->Sealed;
  const bool opaque = qAlpha(key.Color) == 255 && opacity >= 1.0;
  FLastFill = key;
  const bool sealed = !run && !joins && !opaque;
  const QRectF deviceBox = canvas.deviceTransform().mapRect(pixelPath.controlPointRect());
  const bool lone =
      masksBlendDirectly(canvas) && (opaque || deviceBox.width() * deviceBox.height() <= kLoneFillArea);
  fits = fits && (run || joins || lone);
  // The inside as well as the edge: the whole box of the outline.
  FReach.clear();
  reachBox(canvas, pixelPath.controlPointRect(), fits ? marginOf(key) : painterMargin(canvas));
  if (!fits) {
    makeWay(canvas);
    return false;
  }
  TBatch *batch = place(canvas, key, sealed);
  FPaths.push_back(pixelPath);
  batch->Items.push_back({{}, {}, static_cast<int>(FPaths.size()) - 1});
  return true;
}

void TStrokeBatch::makeWay(QPainter &canvas, const QRectF &pixelBox) {
  FReach.clear();
  reachBox(canvas, pixelBox, painterMargin(canvas));
  makeWay(canvas);
}

void TStrokeBatch::reachBox(const QPainter &canvas, const QRectF &pixelBox, double margin) {
  const QRectF box = canvas.deviceTransform().mapRect(pixelBox);
  FReach.push_back({box.left() - margin, box.top() - margin, box.right() + margin, box.bottom() + margin});
}

double TStrokeBatch::painterMargin(const QPainter &canvas) {
  const QPen &pen = canvas.pen();
  if (pen.style() == Qt::NoPen) return 1.5;
  double width = pen.widthF() > 0.0 ? pen.widthF() : 1.0;
  if (!pen.isCosmetic()) {
    const QTransform t = canvas.deviceTransform();
    width *= std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
  }
  // Joins reach at most the miter limit in pen widths, caps less than a width.
  return width * std::max(pen.miterLimit(), 1.0) + 1.5;
}

void TStrokeBatch::makeWay(QPainter &canvas) {
  if (FOpen == 0) return;
  const int width = FTilesAcross * kTile, height = FTilesDown * kTile;
  bool clear = coverageFits(canvas) && canvas.deviceTransform() == FBatches[0].ToDevice;
  for (std::size_t i = 0; clear && i < FReach.size(); ++i) {
    const TReach &r = FReach[i];
    if (!(r.Left <= r.Right && r.Top <= r.Bottom)) {
      clear = false;  // not a number: no telling where it lies
      break;
    }
    if (!(r.Right >= 0.0 && r.Bottom >= 0.0 && r.Left < width && r.Top < height)) continue;
    const int x0 = std::max(0, static_cast<int>(r.Left) / kTile), y0 = std::max(0, static_cast<int>(r.Top) / kTile);
    const int x1 = std::min(FTilesAcross - 1, static_cast<int>(r.Right) / kTile);
    const int y1 = std::min(FTilesDown - 1, static_cast<int>(r.Bottom) / kTile);
    if (FLimit == 1) {
      const TTileBox &b = FBatches[0].Box;
      clear = x1 < b.X0 || x0 > b.X1 || y1 < b.Y0 || y0 > b.Y1;
      continue;
    }
    for (int y = y0; clear && y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (FLatest[std::size_t(y) * std::size_t(FTilesAcross) + std::size_t(x)] != 0) {
          clear = false;
          break;
        }
  }
  if (!clear) flush(canvas);
}

void TStrokeBatch::paintBatch(QPainter &canvas, const TBatch &batch) {
  FMask.beginOn(canvas);
  const TKey &key = batch.Key;
  const TDashPattern *dash = patternOf(key);
  for (const TItem &item : batch.Items) {
    if (item.Path < 0) {
      const std::array<QPointF, 2> ends{item.A, item.B};
      if (!dash) {
        FMask.addStroke(ends.data(), 2, false, key.Width, key.MiterLimit);
        continue;
      }
      FDasher.cut(*dash, ends.data(), 2, false);
      for (int i = 0; i < FDasher.pieces(); ++i) {
        int count = 0;
        const QPointF *piece = FDasher.piece(i, count);
        FMask.addStroke(piece, count, false, key.Width, key.MiterLimit);
      }
    } else if (dash) {
      FMask.addDashedPathStroke(FPaths[std::size_t(item.Path)], batch.ToDevice, key.Width, key.MiterLimit, *dash,
                                FDasher);
    } else if (key.Width > 0.0) {
      FMask.addPathStroke(FPaths[std::size_t(item.Path)], batch.ToDevice, key.Width, key.MiterLimit);
    } else {
      FMask.addPath(FPaths[std::size_t(item.Path)], batch.ToDevice);
    }
  }
  FMask.paint(canvas, key.Color, key.Opacity);
}

void TStrokeBatch::flush(QPainter &canvas) {
  if (FOpen == 0) return;
  const int open = FOpen;
  FOpen = 0;  // a throw while painting leaves the batches closed, not drawn twice
  clearTiles();
  for (int i = 0; i < open; ++i) paintBatch(canvas, FBatches[std::size_t(i)]);
  FPaths.clear();
}

void TStrokeBatch::discard() {
  FOpen = 0;
  FLastFill.reset();
  FPaths.clear();
  clearTiles();
}

void TStrokeBatch::clearTiles() {
  if (FDirtyTop > FDirtyBottom) return;
  std::fill(FLatest.begin() + std::ptrdiff_t(std::size_t(FDirtyTop) * std::size_t(FTilesAcross)),
            FLatest.begin() + std::ptrdiff_t(std::size_t(FDirtyBottom + 1) * std::size_t(FTilesAcross)), std::uint16_t(0));
  FDirtyTop = 0;
  FDirtyBottom = -1;
}

}  // namespace quillon
