#pragma once
// The background grid of the drawing box, drawn into an off-screen bitmap 300 pixels
// larger than the box on every side and reused while nothing that shapes the grid
// changes. A fresh bitmap gets the grid of the box's own area at once and that of the
// margins around it when the view first moves (a frame that is not panned or zoomed
// never shows them). While the view pans or zooms the cached bitmap is shifted and
// stretched to the new view; once the view has stopped changing (the drawing box waits
// 140 ms after a frame that showed a stretched cache) settle() has the next frame render
// it afresh at the new scale.
//
// The grid step follows the zoom: the first entry of a fixed series (millimetres or
// inches) that is at least 10 pixels wide. Every LargeTickInterval-th line is a 1 px solid
// major line, line SmallTickInterval of each cycle a 0.75 px solid middle line, the others
// 0.5 px dashed.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

class QPainter;

namespace quillon {

class TEditor;
struct TViewState;

// The grid cache key: "%.1f;%.1f;%.3f;%d;%d;%d;%d" of width, height, bitmap scale, unit
// mode, SmallTickInterval, LargeTickInterval and 1 or 0 for the dark background; empty
// without settings.
QString gridCacheKey(const TEditor &editor, float Width, float Height, float BitmapScale);

// The grid step in millimetres at `scale` pixels per millimetre: the first entry of the
// series (of the unit mode) that is at least 10 pixels wide.
float gridTickForScale(const TEditor &editor, float scale);

// The ticks of one axis of the view that fall on the pixels from `from` to `to`: the
// positions origin + k x step (millimetres, k whole) through pixel = mm x scale + offset.
// Worked in double precision and bounded by the pixels covered, whatever the coordinates:
// there are never more ticks than `maxCount`, and far from the origin, where a double can
// no longer tell one step from the next, the ticks keep their spacing on the screen but
// lose their index (Exact false).
struct TAxisTicks {
  double FirstPixel = 0.0;  // position of the first tick: at `from` or less than a step before
  double StepPixels = 0.0;
  double FirstIndex = 0.0;  // k of the first tick, a whole number
  bool Exact = false;       // FirstIndex counts the steps from the origin exactly
  int Count = 0;            // ticks up to `to`; 0 when the view or the step is unusable
  double pixel(int i) const { return FirstPixel + double(i) * StepPixels; }
  // The index of tick i modulo `period` (0 .. period - 1); without a period (0 or less),
  // the index itself (at least 0).
  int indexModulo(int i, int period) const;
};
TAxisTicks axisTicks(double scale, double offset, double origin, double step, double from, double to,
                     int maxCount);

class TGridCache {
 public:
  TGridCache();
  ~TGridCache();
  TGridCache(const TGridCache &) = delete;
  TGridCache &operator=(const TGridCache &) = delete;

  // Draws the grid of `view` over a canvas of W x H logical pixels whose bitmap scale
  // (device pixels per logical pixel) is BitmapScale.
  void drawGrid(const TEditor &editor, QPainter &canvas, const TViewState &view, float W, float H,
                float BitmapScale = 1.0f);

  // Draws grid lines of `view` for the drawing-box rectangle (X, Y, W, H) onto a canvas
  // whose origin stands for the box point (X, Y). Chooses the step when the scale changed.
  // With `part` (canvas pixels, whole device pixels) only that part of the canvas is drawn,
  // with the same pixels there as a drawing of the whole.
  void drawGridLines(const TEditor &editor, QPainter &canvas, const TViewState &view, float X, float Y, float W, float H,
                     const QRectF &part = {});

  // Empties the key, so that the next frame renders the grid afresh.
  void settle();

  // The last frame showed the cache shifted or stretched to a view it was not drawn at.
  bool stretched() const { return FStretched; }

  QImage FGridCache;          // the cached grid
  QString FGridCacheKey;      // key of the settings it was drawn with; empty forces a rebuild
  float FGridCacheScale = 0;  // FScale when it was drawn
  TPointF FGridCacheOffset;   // FOffset when it was drawn
  float FGridTick = 0;        // current grid step in millimetres
  float FPrevScale = 0;       // the scale FGridTick was chosen for
  int RebuildCount = 0;       // number of times the bitmap was drawn afresh
  // Lines of one direction are laid from a repeated strip (see drawGridLines); false
  // draws every line over the whole bitmap, as the tests' reference for the same pixels.
  bool FTiledLayers = true;
  // The margins of the bitmap are not drawn yet (only the box's own area is).
  bool FMarginsPending = false;

 private:
  // Gives FGridCache `size` device pixels at `scale` device pixels per logical pixel: the
  // bitmap it has when that is its size, else a spare bitmap of that size a cache that
  // went left, else a new one. Its pixels are left as they were.
  void sizeBitmap(QSize size, float scale);
  // Clears the part of the bitmap (its logical pixels) and draws its grid lines.
  void drawCachePart(const TEditor &editor, const TViewState &view, const QRectF &part);

  // The memory the layers of drawGridLines are drawn in, kept for the next frame that
  // draws the grid (and for the next cache when this one goes).
  std::vector<std::uint32_t> FLayerPixels;
  float FCacheWidth = 0;   // the bitmap's logical size
  float FCacheHeight = 0;
  bool FStretched = false;
};

}  // namespace quillon
