#pragma once
// An antialiased coverage mask for many small, thin shapes painted in one colour.
//
// Shapes are added as closed polygons in device pixels; each adds the signed area it
// covers to a per-pixel accumulation row, and the coverage of a pixel is the running sum
// along its row, clamped to one. Every polygon is taken counter-clockwise (its area
// positive), so shapes that overlap cover a shared pixel once, as one path of them all
// would. The mask is then laid over the painter: one blend per pixel however many shapes
// were added, instead of one rasterisation and blend per shape.
//
// The mask's pixels are those of the painter's paint engine, where deviceTransform() maps
// (for a widget, the window's backing store, the widget's offset included). Where the
// engine draws on an image of 32-bit pixels the mask is blended into those pixels
// directly, inside the engine's clip; elsewhere it is drawn as an image.
//
// A pixel is the unit square [x, x+1) x [y, y+1); its coverage is the exact area of the
// shapes within it (up to the clamp where shapes overlap), as the raster engine's own
// antialiasing computes it.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;
class QRectF;
class QTransform;

namespace quillon {

class TDasher;
struct TDashPattern;

class TCoverageRaster {
 public:
  TCoverageRaster() = default;
  TCoverageRaster(const TCoverageRaster &) = delete;
  TCoverageRaster &operator=(const TCoverageRaster &) = delete;
  // Hands its buffers, emptied, to the next mask sized as it was (see begin).
  ~TCoverageRaster();

  // Empties the mask and sizes it to a device of `width` x `height` pixels. Buffers of a
  // new size come from a mask of that size that has gone (the frames of a drawing box
  // made afresh for another document or preview take its predecessor's), else they are
  // made.
  void begin(int width, int height);
  // The same, sized to the pixels `painter`'s engine draws on (maskDeviceSize).
  void beginOn(const QPainter &painter);
  bool empty() const { return FTop > FBottom; }

  // A closed polygon (the last point joins the first).
  void addPolygon(const QPointF *points, int count);
  // Every subpath of `path`, mapped by `toDevice` and flattened, as polygons of one
  // outline (an inner loop drawn the other way is a hole).
  void addPath(const QPainterPath &path, const QTransform &toDevice);
  // The ellipse filling `rect`, mapped by `toDevice`, as addPath adds it. Ellipses of one
  // size under one scale are flattened once and moved into place.
  void addEllipse(const QRectF &rect, const QTransform &toDevice);
  // The outline a pen of `width` device pixels draws along every subpath of `path`
  // (mapped by `toDevice`): flat caps, mitred joins; a subpath that ends at its start is
  // closed.
  void addPathStroke(const QPainterPath &path, const QTransform &toDevice, double width, double miterLimit);
  // The same with a dashed pen: each subpath is cut by `dasher` with `pattern` (device
  // pixels) and only the pieces left on are stroked.
  void addDashedPathStroke(const QPainterPath &path, const QTransform &toDevice, double width, double miterLimit,
                           const TDashPattern &pattern, TDasher &dasher);
  // The area a pen of `width` pixels with flat caps and mitred joins covers along the
  // polyline (closed: the last point joins the first). A pen of one pixel or less is
  // drawn as the raster engine draws it: its width across each step along a segment's
  // longer axis, the corners unjoined.
  void addStroke(const QPointF *points, int count, bool closed, double width, double miterLimit);

  // Lays the mask over `painter` in `color` (unpremultiplied ARGB) at `opacity`, in
  // device pixels, then empties it. The painter's own opacity is not applied.
  void paint(QPainter &painter, QRgb color, qreal opacity);
  // As paint, always through an image drawn by the painter: what paint's direct blending
  // must look like.
  void paintAsImage(QPainter &painter, QRgb color, qreal opacity);
  // Cells of touched rows above which paint draws the mask as an image even where it
  // could blend it into the pixels.
  static constexpr long long kMostCellsBlended = 1 << 18;
  // Whether paint blends straight into the pixels `painter`'s engine draws on: a raster
  // engine on an image of premultiplied or opaque 32-bit pixels the mask's size, plain
  // source-over, no clip of the painter's own but a rectangle on whole pixels, and the
  // rows touched so far span at most kMostCellsBlended cells.
  bool laysDirectly(const QPainter &painter);

 private:
  void addEdge(double x0, double y0, double x1, double y1);
  void addRowPiece(int row, double xa, double xb, double d);
  void addOriented(const QPointF *points, int count, double sign);
  void addHairline(const QPointF *points, int count, bool closed, double width);
  // The subpaths of `path` in device pixels, flattened into FScratch and FLoops.
  void flatten(const QPainterPath &path, const QTransform &toDevice);
  // The columns the rows FTop..FBottom touched, within the mask, and the number of cells
  // they span together; false when none.
  bool touchedColumns(int &left, int &right, long long &cells) const;
  // The image `painter`'s engine draws on where the mask can be blended into it as the
  // engine would, with FClips set to where the engine may draw; null otherwise.
  const QImage *directTarget(const QPainter &painter);
  void blendRow(int y, QRgb *out, const QRgb *levels, const QRect *clips, int clipCount);
  void paintImage(QPainter &painter, const QRgb *levels, int left, int right);
  // paint's work; without mayBlendDirectly the mask always goes through the image.
  void layOver(QPainter &painter, QRgb color, qreal opacity, bool mayBlendDirectly);
  // Empties what paint leaves: the hairline tiles and the rows touched.
  void finishPaint(int left, int right);

  struct TLoop {
    int Start = 0, Count = 0;
    bool Closed = false;
  };

  int FWidth = 0, FHeight = 0;
  std::vector<float> FCells;       // (FWidth + 2) per row: signed area carried to the right
  // Coverage of hairlines in 1/255, added as is, in tiles of 8 x 8 pixels (one cache line):
  // a thin curve touches few of them whichever way it runs.
  std::vector<std::uint8_t> FDirect;
  int FTilesAcross = 0;
  std::size_t directIndex(int x, int y) const {
    return (std::size_t(y >> 3) * std::size_t(FTilesAcross) + std::size_t(x >> 3)) * 64 + std::size_t((y & 7) * 8 + (x & 7));
  }
  // The parts of directIndex: the offset of a pixel's row and of its column in FDirect.
  std::vector<std::size_t> FDirectRowAt, FDirectColumnAt;
  void clearDirect(int left, int right);
  std::vector<int> FRowLeft, FRowRight;  // the cells each row touched (empty: left > right)
  int FTop = 0, FBottom = -1;      // rows touched
  QImage FImage;                   // the mask in colour, premultiplied
  bool FDirectUsed = false;        // whether FDirect holds anything to clear
  bool FEdgesUsed = false;         // whether FCells may hold anything (else every cell is zero)
  // The colour of each coverage level for the colours and opacities painted lately: the
  // shape pass paints a handful of pens in turn.
  struct TLevels {
    QRgb Color = 0;
    double Alpha = -1.0;
    std::array<QRgb, 256> Table{};
  };
  std::array<TLevels, 16> FLevels;
  std::size_t FNextLevels = 0;
  const QRgb *levelsFor(QRgb color, double alpha);
  std::vector<QPointF> FScratch;
  std::vector<TLoop> FLoops;
  // The last ellipse flattened, its points relative to the mapped top left of its rectangle.
  QSizeF FEllipseSize;
  double FEllipseScaleX = 0.0, FEllipseScaleY = 0.0;
  double FEllipseSign = 1.0;
  std::vector<QPointF> FEllipse, FEllipsePlaced;
  std::vector<QRect> FClips;  // the device rectangles the engine may draw in
  std::vector<QRgb> FSpan;     // the colours of a span of a row being blended
};

// Whether `painter` draws on a raster device with antialiasing, plain source-over
// blending and a transform of scale and translation only: where a coverage mask looks
// as the painter's own filling would.
bool coverageFits(const QPainter &painter);
// The width in device pixels of the painter's pen where a mask strokes as the pen does (a
// solid or dashed, non-cosmetic pen with flat caps and mitred joins, under an even scale;
// a dashed pen is cut into its dashes by the caller); nothing otherwise.
std::optional<double> maskPenWidth(const QPainter &painter);
// The size in pixels of what `painter`'s engine draws on: the pixels deviceTransform()
// maps to (for a widget, its window's backing store). Masks and overlap maps that follow
// deviceTransform() are sized by it.
QSize maskDeviceSize(const QPainter &painter);
// Whether a mask sized by maskDeviceSize is blended straight into the pixels `painter`'s
// engine draws on (TCoverageRaster::laysDirectly), which makes laying a small mask cheap.
bool masksBlendDirectly(const QPainter &painter);

}  // namespace quillon
