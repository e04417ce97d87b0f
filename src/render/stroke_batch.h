#pragma once
// Strokes and fills of the shape pass gathered by pen (or brush) and opacity, and laid over
// the canvas through one coverage mask per batch. On a raster canvas this replaces one
// stroker or filler run and one blend per shape; shapes of one batch that cross cover a
// shared pixel once, as one path of them all would. Strokes of dashed and dotted pens
// wider than a pixel, straight or curved, are cut into their dashes first
// (render/dasher.h). Elsewhere (printers, PDF, round or square caps and joins, thin
// dashed strokes) the shapes are drawn by the painter as before.
//
// Several batches may wait at once, one after the other in the order they were opened,
// so that shapes of pens that alternate in the document do not each draw what came
// before. A shape joins the latest batch of its pen only where no batch opened after that
// one has touched any of the shape's tiles (squares of kTile device pixels); otherwise it
// opens a new batch. The batches are drawn in the order they were opened, so shapes keep
// their document order wherever their pixels meet.
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRgb>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

#include "render/coverage_raster.h"
#include "render/dasher.h"

class QPainter;

namespace quillon {

class TStrokeBatch {
 public:
  // At most `openBatches` batches wait at once; opening one more draws them all first.
  // With one, each change of pen draws what came before.
  explicit TStrokeBatch(int openBatches = 1);

  // Adds the stroke of `pixelPath` (drawing-box pixels) with the painter's pen at
  // `opacity`; false when the batch cannot draw it and the painter must (what the batches
  // held is drawn first then, where it shares tiles with the path).
  bool add(QPainter &canvas, const QPainterPath &pixelPath, qreal opacity);
  bool addLine(QPainter &canvas, QPointF a, QPointF b, qreal opacity);
  // Adds the inside of `pixelPath` filled with the painter's solid brush at `opacity`.
  // Only an outline whose fill does not depend on the fill rule is taken (one closed
  // loop that does not cross itself), and only from the second of a run of fills of one
  // brush and opacity on, where the last batch opened has that brush, or where masks are
  // blended into the canvas's pixels (a translucent fill then only up to kLoneFillArea);
  // false otherwise, as for add. A translucent fill taken on the last ground alone is laid
  // over the canvas in a batch nothing joins, so a fill after it covers the pixels they
  // share a second time, as the painter would.
  bool addFill(QPainter &canvas, const QPainterPath &pixelPath, qreal opacity);
  // Before the painter draws something of its own within `pixelBox` (drawing-box pixels)
  // with its pen: draws what the batches hold first, unless none of it lies there. What
  // waits is then drawn later, but it shares no pixel with what the painter draws now.
  void makeWay(QPainter &canvas, const QRectF &pixelBox);
  // Draws what the batches hold, in the order they were opened, and empties them.
  void flush(QPainter &canvas);
  // Forgets what it holds (a frame that ended early), without drawing.
  void discard();

  // Side of a tile of the overlap map, device pixels.
  static constexpr int kTile = 8;
  // Tiles by which a shape may grow the box of an earlier batch beyond its own box: about
  // what laying one more batch over the canvas costs.
  static constexpr long long kSpreadFree = 64;
  // Device pixels of the box of a dashed stroke that opens a batch of its own: the raster
  // engine dashes a larger lone stroke for less than a mask of its box costs to lay over.
  static constexpr double kLoneDashedArea = 64.0 * 64.0;
  // Device pixels of the box of a lone translucent fill the mask takes; the painter fills
  // a larger one.
  static constexpr double kLoneFillArea = 128.0 * 128.0;

 private:
  struct TKey {
    QRgb Color = 0;
    double Width = 0.0;  // device pixels; 0: a fill
    double MiterLimit = 2.0;
    qreal Opacity = 1.0;
    int Dash = -1;  // index into FPatterns; -1: a solid pen or a fill
    bool operator==(const TKey &) const = default;
  };
  // One shape of a batch: a line between two device points, or a path (with the batch's
  // transform) stroked or filled.
  struct TItem {
    QPointF A, B;
    int Path = -1;  // index into FPaths, -1 for a line
  };
  struct TTileBox {
    int X0, Y0, X1, Y1;  // inclusive; empty when X1 < X0
    long long area() const { return X1 < X0 || Y1 < Y0 ? 0 : (long long)(X1 - X0 + 1) * (Y1 - Y0 + 1); }
  };
  struct TBatch {
    TKey Key;
    QTransform ToDevice;
    std::vector<TItem> Items;
    TTileBox Box{0, 0, -1, -1};  // the tiles its shapes touch, as one box
    bool Sealed = false;  // takes no shape after its first
  };
  // The device-pixel rectangles a shape touches, before it is placed.
  struct TReach {
    double Left, Top, Right, Bottom;
  };

  // The key of the painter's pen at `opacity`; false when the mask cannot stroke with it.
  bool strokeKey(const QPainter &canvas, qreal opacity, TKey &key);
  // The batch the shape of `key` (touching FReach) goes into: the latest of its key where
  // nothing later touched its tiles, else a new one; the tiles are marked. Null when the
  // canvas changed size under a frame. A `sealed` batch is always a new one, and no
  // shape joins it later.
  TBatch *place(QPainter &canvas, const TKey &key, bool sealed = false);
  // The painter draws what FReach covers now: what waits there is drawn first.
  void makeWay(QPainter &canvas);
  void reachSegment(QPointF a, QPointF b, double margin);
  void reachBox(const QPainter &canvas, const QRectF &pixelBox, double margin);
  // How far the painter's own pen reaches beyond a path, device pixels.
  static double painterMargin(const QPainter &canvas);
  void reachPath(const QPainterPath &path, const QTransform &toDevice, double margin);
  // The margin in device pixels a stroke of `key` or its antialiasing reaches beyond its path.
  static double marginOf(const TKey &key);
  void paintBatch(QPainter &canvas, const TBatch &batch);
  void clearTiles();

  // Whether a dashed stroke of `key` whose box is `deviceBox` goes into the mask: where it
  // joins the batch opened last, or where its box is small.
  bool takesDashed(const QPainter &canvas, const TKey &key, const QRectF &deviceBox) const;
  // The index of the dash pattern of `pen` at `width` device pixels in FPatterns: -1 for a
  // solid pen; nothing when the mask cannot dash it.
  std::optional<int> dashIndex(const QPen &pen, double width);
  const TDashPattern *patternOf(const TKey &key) const {
    return key.Dash < 0 ? nullptr : &FPatterns[std::size_t(key.Dash)];
  }

  int FLimit = 1;
  // The dash patterns of the pens seen, kept for the life of the batch (a canvas uses a
  // handful of line types); the last pen asked about and its answer.
  std::vector<TDashPattern> FPatterns;
  QPen FLastPen;
  double FLastWidth = -1.0;
  std::optional<int> FLastDash;
  TDasher FDasher;
  std::optional<TKey> FLastFill;  // the brush of the last fill offered
  std::vector<TBatch> FBatches;  // open ones first FOpen of them; kept for their buffers
  int FOpen = 0;
  std::vector<QPainterPath> FPaths;
  // Per tile: one more than the latest open batch that touched it (0: none).
  std::vector<std::uint16_t> FLatest;
  int FTilesAcross = 0, FTilesDown = 0;
  int FDirtyTop = 0, FDirtyBottom = -1;  // rows of tiles marked since the map was cleared
  std::vector<TReach> FReach;
  std::vector<QPointF> FScratch;
  TCoverageRaster FMask;
};

}  // namespace quillon
