#include "render/hole_batch.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "platform/path_data.h"
#include "render/coverage_raster.h"
#include "render/dasher.h"
#include "render/shape_painters.h"
#include "render/spare_buffers.h"
#include "shell/view_transform.h"
#include "shell/editor.h"
#include "shell/options.h"

namespace quillon {

namespace {

constexpr TAlphaColor kOpaqueBlack = 0xFF000000;
constexpr TAlphaColor kOpaqueWhite = 0xFFFFFFFF;
constexpr TAlphaColor kPreviewYellow = 0xFFFFFF00;
constexpr TAlphaColor kTickBlue = 0xFF0000FF;
constexpr qreal kShadowOpacity = 0.45;

QPointF qp(TPointF p) { return {p.X, p.Y}; }

void clearBatch(THoleBatch &batch) {
  batch.FOutlineElements.clear();
  batch.FHoleOutlines.clear();
  batch.FHoleDots.clear();
  batch.FHoleShadows.clear();
  batch.FHoleBatchValid = false;
}

// The batched shapes whose pixels overlap, in groups. Each shape has a footprint: the
// device pixels it may paint, from its bounding box grown by what its pen and
// antialiasing may paint beyond it. Shapes whose footprints meet, directly or through
// other shapes, form one group; shapes of different groups share no pixel, so painting
// the groups one by one gives the same image as painting all shapes as one path.
class TOverlapGroups {
 public:
  explicit TOverlapGroups(const std::vector<QRect> &footprints)
      : lead_(footprints.size(), 0), next_(footprints.size(), -1) {
    const int n = static_cast<int>(footprints.size());
    std::vector<int> root(footprints.size());
    for (int i = 0; i < n; ++i) root[std::size_t(i)] = i;
    auto find = [&root](int i) {
      while (root[std::size_t(i)] != i) {
        root[std::size_t(i)] = root[std::size_t(root[std::size_t(i)])];
        i = root[std::size_t(i)];
      }
      return i;
    };
    joinOverlapping(footprints, [&](int a, int b) {
      const int ra = find(a), rb = find(b);
      if (ra != rb) root[std::size_t(std::max(ra, rb))] = std::min(ra, rb);
    });
    // Chain each group's shapes in list order, from its first shape.
    std::vector<int> last(footprints.size(), -1);
    for (int i = 0; i < n; ++i) {
      const int r = find(i);
      if (last[std::size_t(r)] < 0)
        lead_[std::size_t(i)] = 1;
      else
        next_[std::size_t(last[std::size_t(r)])] = i;
      last[std::size_t(r)] = i;
    }
  }

  // Whether shape i is the first of its group.
  bool leads(int i) const { return lead_[std::size_t(i)] != 0; }
  // The next shape of shape i's group in list order; -1 after the last.
  int next(int i) const { return next_[std::size_t(i)]; }

 private:
  // Calls join(a, b) for every two shapes whose footprints meet (and, where very many
  // footprints crowd one spot, for some that do not: joining too many only costs speed).
  // Each footprint is listed in the cells of a grid, cells about as large as a footprint,
  // and compared with the footprints listed before it in the same cells.
  // Whether two listed footprints share a pixel. They are never empty and their corners
  // are in order (footprint builds them so), which is all QRect::intersects checks
  // besides; inline, as it runs for every pair listed in one cell.
  static bool meets(const QRect &a, const QRect &b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
  }

  template <class Join>
  static void joinOverlapping(const std::vector<QRect> &footprints, Join join) {
    constexpr int kCrowded = 32;  // footprints in one cell beyond which all are joined
    const int n = static_cast<int>(footprints.size());
    QRect box;
    qint64 extent = 0;
    int listed = 0;
    for (const QRect &f : footprints)
      if (!f.isEmpty()) {
        box |= f;
        extent += std::max(f.width(), f.height());
        ++listed;
      }
    if (listed < 2) return;
    int cell = 4;
    while (cell < extent / listed && cell < (1 << 24)) cell *= 2;
    const qint64 maxCells = std::clamp<qint64>(qint64(n) * 16, 1024, qint64(1) << 20);
    while ((qint64(box.width()) / cell + 1) * (qint64(box.height()) / cell + 1) > maxCells) cell *= 2;
    const int cols = box.width() / cell + 1, rows = box.height() / cell + 1;

    struct TEntry {
      int Shape;
      int Next;  // the entry listed before it in the same cell; -1: none
    };
    struct TCell {
      int Head = -1;
      int Count = 0;
    };
    std::vector<TCell> cells(std::size_t(cols) * std::size_t(rows));
    std::vector<TEntry> entries;
    entries.reserve(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
      const QRect &f = footprints[std::size_t(i)];
      if (f.isEmpty()) continue;
      const int x0 = (f.left() - box.left()) / cell, x1 = (f.right() - box.left()) / cell;
      const int y0 = (f.top() - box.top()) / cell, y1 = (f.bottom() - box.top()) / cell;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          TCell &c = cells[std::size_t(y) * std::size_t(cols) + std::size_t(x)];
          if (c.Count >= kCrowded) {
            join(entries[std::size_t(c.Head)].Shape, i);  // the cell's shapes are one group already
            continue;
          }
          for (int e = c.Head; e >= 0; e = entries[std::size_t(e)].Next) {
            const int other = entries[std::size_t(e)].Shape;
            if (c.Count + 1 >= kCrowded || meets(footprints[std::size_t(other)], f)) join(other, i);
          }
          entries.push_back({i, c.Head});
          c.Head = static_cast<int>(entries.size()) - 1;
          ++c.Count;
        }
    }
  }

  std::vector<char> lead_;
  std::vector<int> next_;
};

// How far the painter's pen may paint beyond a shape's control points: the miter limit
// times the width at a sharp corner, plus the width. In logical units for a scaling pen,
// in device pixels for a cosmetic one.
struct TPenReach {
  qreal Logical = 0.0;
  qreal Device = 0.0;
};

TPenReach penReach(const QPen &pen) {
  if (pen.style() == Qt::NoPen) return {};
  const qreal width = std::max(pen.widthF(), qreal(0));
  const qreal reach = (std::max(pen.miterLimit(), qreal(1)) + 1.0) * width;
  if (pen.isCosmetic() || width == 0.0) return {0.0, std::max(reach, qreal(3))};
  return {reach, 0.0};
}

// The device pixels a shape whose control points lie in `bounds` may paint: its bounds
// grown by the pen's reach and a pixel for antialiasing, as whole pixels. Empty when the
// bounds are not finite.
QRect footprint(const QTransform &toDevice, const QRectF &bounds, TPenReach reach) {
  constexpr qreal kAntialias = 1.0;
  constexpr qreal kFar = qreal(1 << 28);  // beyond any device; keeps the pixels in int range
  const qreal l = reach.Logical, d = reach.Device + kAntialias;
  const QRectF f = toDevice.mapRect(bounds.normalized().adjusted(-l, -l, l, l)).adjusted(-d, -d, d, d);
  if (!std::isfinite(f.left()) || !std::isfinite(f.top()) || !std::isfinite(f.right()) || !std::isfinite(f.bottom()))
    return {};
  auto pixel = [kFar](qreal v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))); };
  return QRect(QPoint(pixel(f.left()), pixel(f.top())), QPoint(pixel(f.right()), pixel(f.bottom())));
}

// How a list can go through a coverage mask: the colour it draws with and, when it
// strokes, the pen's width in device pixels (0 when it fills).
struct TMaskStyle {
  QRgb Color = 0;
  double Width = 0.0;
  double MiterLimit = 2.0;
  TDashPattern Dash;  // the pen's dashes in device pixels; empty when solid
};

// The mask style of the painter's state on a canvas a mask fits: a solid or dashed pen with
// flat caps and mitred joins that only strokes, or a solid brush that only fills; nothing
// otherwise.
std::optional<TMaskStyle> maskStyle(const QPainter &canvas) {
  if (!coverageFits(canvas)) return std::nullopt;
  const QPen &pen = canvas.pen();
  const bool strokes = pen.style() != Qt::NoPen, fills = canvas.brush().style() != Qt::NoBrush;
  if (strokes == fills) return std::nullopt;
  TMaskStyle style;
  if (strokes) {
    const std::optional<double> width = maskPenWidth(canvas);
    if (!width) return std::nullopt;
    std::optional<TDashPattern> dash = dashPatternOf(pen, *width);
    if (!dash) return std::nullopt;
    style.Color = pen.color().rgba();
    style.Width = *width;
    style.MiterLimit = pen.miterLimit();
    style.Dash = std::move(*dash);
  } else {
    if (canvas.brush().style() != Qt::SolidPattern) return std::nullopt;
    style.Color = canvas.brush().color().rgba();
  }
  return style;
}

// Draws a list of batched shapes (outlines or dots) with the painter's current state, so
// that shapes sharing a pixel cover it once, as one path of them all would:
// - where a coverage mask fits the canvas and the state (and `maskFits` the whole list in
//   that style), all of them go into `mask`, which is laid over the canvas once;
// - else shapes that share no pixel with another are drawn one call each (`drawOne`),
//   and one path per group of overlapping shapes (`addOne`), which keeps them vector on a
//   printer.
template <class FootprintOf, class DrawOne, class AddOne, class MaskFits, class MaskOne>
void drawList(QPainter &canvas, TCoverageRaster &mask, int n, FootprintOf footprintOf, DrawOne drawOne,
              AddOne addOne, MaskFits maskFits, MaskOne maskOne) {
  if (const std::optional<TMaskStyle> style = maskStyle(canvas); style && maskFits(*style)) {
    mask.beginOn(canvas);
    const QTransform toDevice = canvas.deviceTransform();
    for (int i = 0; i < n; ++i) maskOne(mask, toDevice, *style, i);
    mask.paint(canvas, style->Color, canvas.opacity());
    return;
  }
  const QTransform toDevice = canvas.deviceTransform();
  const TPenReach reach = penReach(canvas.pen());
  std::vector<QRect> footprints;
  footprints.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) footprints.push_back(footprintOf(toDevice, reach, i));
  const TOverlapGroups groups(footprints);
  for (int i = 0; i < n; ++i) {
    if (!groups.leads(i)) continue;
    if (groups.next(i) < 0) {
      drawOne(canvas, i);
      continue;
    }
    QPainterPath group;
    for (int j = i; j >= 0; j = groups.next(j)) addOne(group, j);
    group.setFillRule(Qt::WindingFill);  // shapes that overlap add up instead of cancelling
    canvas.drawPath(group);
  }
}

// Builds `path` afresh from `count` path elements (as the path they were taken from has
// them).
void rebuildPath(QPainterPath &path, const QPainterPath::Element *elements, int count) {
  path.clear();
  path.setFillRule(Qt::OddEvenFill);
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element &e = elements[i];
    switch (e.type) {
      case QPainterPath::MoveToElement: path.moveTo(e.x, e.y); break;
      case QPainterPath::LineToElement: path.lineTo(e.x, e.y); break;
      case QPainterPath::CurveToElement:
        if (i + 2 < count) path.cubicTo(e.x, e.y, elements[i + 1].x, elements[i + 1].y, elements[i + 2].x, elements[i + 2].y);
        i += 2;
        break;
      case QPainterPath::CurveToDataElement: break;
    }
  }
}

// The outline of batched hole i (its index in FHoleOutlines), rebuilt into
// FPaintedOutline; valid until the next call.
QPainterPath &batchedOutline(THoleBatch &batch, int i) {
  const THoleBatch::TOutline &o = batch.FHoleOutlines[std::size_t(i)];
  rebuildPath(batch.FPaintedOutline, batch.FOutlineElements.data() + o.First, o.Count);
  return batch.FPaintedOutline;
}

// Draws the outlines of the batched holes listed in `holes` (indices in FHoleOutlines),
// stroked or filled as shadows, with the painter's current state. A shadow is filled by
// the winding rule, as the outline is in a group; the mask fills so whatever the path's
// rule.
void drawOutlines(QPainter &canvas, THoleBatch &batch, const std::vector<int> *holes, bool shadows) {
  const int n = holes ? static_cast<int>(holes->size()) : static_cast<int>(batch.FHoleOutlines.size());
  auto outline = [&](int i) -> const QPainterPath & {
    QPainterPath &path = batchedOutline(batch, holes ? (*holes)[std::size_t(i)] : i);
    if (shadows) path.setFillRule(Qt::WindingFill);
    return path;
  };
  drawList(
      canvas, batch.FMask, n,
      [&](const QTransform &toDevice, TPenReach reach, int i) {
        return footprint(toDevice, outline(i).controlPointRect(), reach);
      },
      [&](QPainter &painter, int i) { painter.drawPath(outline(i)); },
      [&](QPainterPath &group, int i) { group.addPath(outline(i)); },
      [&](const TMaskStyle &style) {
        if (style.Dash.solid()) return true;
        const QTransform toDevice = canvas.deviceTransform();
        for (int i = 0; i < n; ++i)
          if (!maskCanDash(outline(i), toDevice, style.Dash)) return false;
        return true;
      },
      [&](TCoverageRaster &m, const QTransform &t, const TMaskStyle &style, int i) {
        const QPainterPath &path = outline(i);
        if (style.Width > 0.0 && !style.Dash.solid())
          m.addDashedPathStroke(path, t, style.Width, style.MiterLimit, style.Dash, batch.FDasher);
        else if (style.Width > 0.0)
          m.addPathStroke(path, t, style.Width, style.MiterLimit);
        else
          m.addPath(path, t);
      });
}

// Fills dots (ellipses) with the painter's current state.
void drawDots(QPainter &canvas, TCoverageRaster &mask, const std::vector<QRectF> &dots) {
  drawList(
      canvas, mask, static_cast<int>(dots.size()),
      [&](const QTransform &toDevice, TPenReach reach, int i) { return footprint(toDevice, dots[std::size_t(i)], reach); },
      [&](QPainter &painter, int i) { painter.drawEllipse(dots[std::size_t(i)]); },
      [&](QPainterPath &group, int i) { group.addEllipse(dots[std::size_t(i)]); }, [](const TMaskStyle &) { return true; },
      [&](TCoverageRaster &m, const QTransform &t, const TMaskStyle &, int i) { m.addEllipse(dots[std::size_t(i)], t); });
}

// Restores the painter's pen, brush and opacity when it goes out of scope, also when
// painting throws.
class CanvasStyleGuard {
 public:
  explicit CanvasStyleGuard(QPainter &canvas)
      : c_(canvas), pen_(canvas.pen()), brush_(canvas.brush()), opacity_(canvas.opacity()) {}
  ~CanvasStyleGuard() {
    c_.setPen(pen_);
    c_.setBrush(brush_);
    c_.setOpacity(opacity_);
  }
  CanvasStyleGuard(const CanvasStyleGuard &) = delete;
  CanvasStyleGuard &operator=(const CanvasStyleGuard &) = delete;

 private:
  QPainter &c_;
  QPen pen_;
  QBrush brush_;
  qreal opacity_;
};

// Strokes a path with the current pen only, at the given opacity.
void strokeOnly(QPainter &canvas, const QPainterPath &path, qreal opacity) {
  CanvasStyleGuard guard(canvas);
  canvas.setBrush(Qt::NoBrush);
  canvas.setOpacity(opacity);
  canvas.drawPath(path);
}

// Fills a path with the current brush colour only, at the given opacity.
void fillOnly(QPainter &canvas, const QPainterPath &path, qreal opacity) {
  CanvasStyleGuard guard(canvas);
  canvas.setPen(Qt::NoPen);
  canvas.setOpacity(opacity);
  canvas.drawPath(path);
}

// The brush as a solid fill of its colour.
void setSolidFill(QPainter &canvas, TAlphaColor color) { canvas.setBrush(QBrush(QColor::fromRgba(color))); }

// The buffers of the lists of a batch that has gone.
struct TSpareLists {
  std::vector<QPainterPath::Element> Elements;
  std::vector<THoleBatch::TOutline> Outlines;
  std::vector<QRectF> Dots;
  std::vector<int> Shadows;
};

// A drawing box has one batch. Made once and never freed, so that a batch that goes while
// the program ends still finds it.
TSpareBuffers<TSpareLists> &spareLists() {
  static auto *spares = new TSpareBuffers<TSpareLists>(1);
  return *spares;
}

}  // namespace

THoleBatch::~THoleBatch() {
  if (FOutlineElements.capacity() == 0) return;
  clearBatch(*this);
  spareLists().keep({std::move(FOutlineElements), std::move(FHoleOutlines), std::move(FHoleDots), std::move(FHoleShadows)});
}

void resetHoleBatch(THoleBatch &batch) {
  clearBatch(batch);
  if (batch.FOutlineElements.capacity() != 0) return;
  if (std::optional<TSpareLists> spare = spareLists().take([](const TSpareLists &) { return true; })) {
    batch.FOutlineElements = std::move(spare->Elements);
    batch.FHoleOutlines = std::move(spare->Outlines);
    batch.FHoleDots = std::move(spare->Dots);
    batch.FHoleShadows = std::move(spare->Shadows);
  }
}

void addHoleToBatch(THoleBatch &batch, QPainter &painter, const QPainterPath &outline, const QRectF &dotRect,
                    float strokeOpacity, float dotOpacity, bool withShadow) {
  const QPen &pen = painter.pen();
  const TAlphaColor fill = painter.brush().color().rgba();

  if (batch.FHoleBatchValid &&
      (batch.FHoleBatchPen != pen || batch.FHoleBatchFill != fill || batch.FHoleBatchStrokeOpacity != strokeOpacity ||
       batch.FHoleBatchDotOpacity != dotOpacity))
    flushHoleBatch(batch, painter);

  if (!batch.FHoleBatchValid) {
    batch.FHoleBatchPen = pen;
    batch.FHoleBatchFill = fill;
    batch.FHoleBatchStrokeOpacity = strokeOpacity;
    batch.FHoleBatchDotOpacity = dotOpacity;
    batch.FHoleBatchValid = true;
  }

  if (!outline.isEmpty()) {
    const int count = outline.elementCount();
    if (withShadow) batch.FHoleShadows.push_back(static_cast<int>(batch.FHoleOutlines.size()));  // the outline's points
    batch.FHoleOutlines.push_back({static_cast<int>(batch.FOutlineElements.size()), count});
    for (int i = 0; i < count; ++i) batch.FOutlineElements.push_back(outline.elementAt(i));
  }
  batch.FHoleDots.push_back(dotRect);
}

void flushHoleBatch(THoleBatch &batch, QPainter &painter) {
  if (!batch.FHoleBatchValid) return;

  // The lists are emptied also when painting fails, so nothing is painted twice.
  struct Emptier {
    THoleBatch &b;
    ~Emptier() { clearBatch(b); }
  } emptier{batch};
  CanvasStyleGuard guard(painter);

  // Each list under one painter state.
  if (!batch.FHoleShadows.empty()) {
    painter.setPen(Qt::NoPen);
    setSolidFill(painter, kOpaqueBlack);
    painter.setOpacity(kShadowOpacity);
    drawOutlines(painter, batch, &batch.FHoleShadows, true);
  }
  if (!batch.FHoleOutlines.empty() && batch.FHoleBatchPen.style() != Qt::NoPen && batch.FHoleBatchPen.widthF() > 0.0) {
    painter.setPen(batch.FHoleBatchPen);
    painter.setBrush(Qt::NoBrush);
    painter.setOpacity(batch.FHoleBatchStrokeOpacity);
    drawOutlines(painter, batch, nullptr, false);
  }
  if (!batch.FHoleDots.empty()) {
    painter.setPen(Qt::NoPen);
    setSolidFill(painter, batch.FHoleBatchFill);
    painter.setOpacity(batch.FHoleBatchDotOpacity);
    drawDots(painter, batch.FMask, batch.FHoleDots);
  }
}

void drawStitchingHole(const TEditor &editor, QPainter &painter, const TViewState &view, const TQN_Path &shape,
                       const THolePaintState &state) {
  const float sx = view.FScale;
  const bool isHole = shape.isKind(TShapeKind::Hole);
  const bool onScreen = !state.IsPrinting && !state.IsPrintPreviewing;
  const bool showPattern = editor.options().ShowStitchPattern;
  const bool simulation = showPattern || shape.FAlwaysShowStitchSimulator;

  // 1. Where the hole is painted: its live start while it is dragged.
  const TPointF p0 = realToVirtual(view, shape.StartPt());
  const TPointF vs = state.LiveStart.value_or(p0);
  const TPointF shift = vs - p0;

  // 2. The dot grows with the logarithm of the zoom; faint in the stitch simulation.
  const bool sim = isHole && simulation && !state.SelectNextStitchingHoleMode;
  const double logScale = std::log10(double(sx));
  const double h = sim ? (logScale - 1.0) / 10.0 + 2.0 : logScale - 1.0 + 3.0;
  const float dotOpacity = sim ? 0.1f : 0.6f;
  const QRectF dotRect(vs.X - h, vs.Y - h, 2.0 * h, 2.0 * h);

  // 3. Holes that keep their own style or stacking bypass the batch; everything batched
  // so far goes under them.
  const bool printAsDot = state.IsPrinting && state.PrintStitchingHoleAsDot;
  const bool batchable = state.Batch && shape.ID() >= 0 && !shape.FSelected && !shape.FTemp_OnPath && !printAsDot;
  if (!batchable && state.Batch) flushHoleBatch(*state.Batch, painter);

  if (printAsDot) {
    // 5. Paper: a 0.5 mm circle and the dot, nothing else.
    const QRectF circle(qp(realToVirtual(view, shape.Center() - TPointF(0.25f, 0.25f))),
                        qp(realToVirtual(view, shape.Center() + TPointF(0.25f, 0.25f))));
    QPainterPath circlePath;
    circlePath.addEllipse(circle);
    strokeOnly(painter, circlePath, 1.0);
    QPainterPath dot;
    dot.addEllipse(dotRect);
    fillOnly(painter, dot, dotOpacity);
    return;
  }

  // 4. The outline in pixels, moved with the drag: the stored outline scaled and moved as
  // pathToVirtual does, on a copy of the outline alone (a copy of the whole shape would
  // cost more than painting the hole), built where the batch keeps its buffer.
  QPainterPath ownOutline;
  QPainterPath &outline = state.Batch ? state.Batch->FOutline : ownOutline;
  toPixelPath(shape.Data(), sx, view.FOffset + shift, outline);

  // 6. Style of the hole.
  const bool shadowed = isHole && simulation && !shape.FSelected && !state.SelectNextStitchingHoleMode;
  float outlineOpacity = state.LayerOpacity;
  if (shadowed) {
    setSolidFill(painter, kOpaqueBlack);
    if (!batchable) fillOnly(painter, outline, kShadowOpacity);
    const float thickness = std::clamp(shape.Width() * sx * 0.15f, 0.3f, 1.0f);
    setCanvasStroke(painter, kOpaqueWhite, thickness, TStrokeDash::Solid);
    outlineOpacity = 0.12f;
  }
  if (shape.ID() < 0) {  // a hole that is not yet part of the document (a preview)
    outlineOpacity = 1.0f;
    setCanvasStroke(painter, kPreviewYellow, 2.0f, TStrokeDash::Solid);
  }

  if (batchable) {
    addHoleToBatch(*state.Batch, painter, outline, dotRect, outlineOpacity, dotOpacity, shadowed);
  } else {
    strokeOnly(painter, outline, outlineOpacity);
    QPainterPath dot;
    dot.addEllipse(dotRect);
    fillOnly(painter, dot, dotOpacity);
  }

  // 7. The selection square.
  if (shape.FSelected && onScreen && shape.FGroupID == 0) {
    setCanvasStroke(painter, editor.display().FIsBlackBackgroundMode ? kOpaqueWhite : kOpaqueBlack, 1.0f,
                    TStrokeDash::Solid);
    QPainterPath square;
    square.addRect(QRectF(vs.X - 3.0, vs.Y - 3.0, 6.0, 6.0));
    strokeOnly(painter, square, 0.7);
  }

  // 8. The tick across the line on which the box-stitch command found the hole.
  if (shape.FTemp_OnPath) {
    const TPointF n = rotateVector(shape.FTemp_vector, 90.0f);
    setCanvasStroke(painter, kTickBlue, 1.0f, TStrokeDash::Solid);
    QPainterPath tick(qp(realToVirtual(view, shape.Center() + n * 5.0f)));
    tick.lineTo(qp(realToVirtual(view, shape.Center() - n * 5.0f)));
    strokeOnly(painter, tick, 0.7);
  }
}

}  // namespace quillon
