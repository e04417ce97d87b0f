#pragma once
// Painting of stitching holes ("S_HOLE") and dots ("DOT"). Holes of one style are
// collected into three lists (shadows, outlines, dots) and painted when the style changes,
// when a hole must be painted on its own, or when the shape pass ends: the painter's state
// is set once for each list, then the list is drawn one cheap call per hole. (One combined
// path of thousands of holes is far slower to fill or stroke than the holes one by one.)
// Holes whose pixels overlap are drawn so that a translucent dot or shadow covers a shared
// pixel once, as a single path of the whole batch would: on raster canvases each list is
// gathered into one coverage mask laid over the canvas once at the list's opacity (dotted
// and dashed straight outlines wider than a pixel cut into their dashes first); on
// other devices (printers, PDF) overlapping holes are drawn together as one path.
//
// The "canvas style" of the batch is the painter's pen (colour, width, dash) and brush
// colour, as applyShapeStroke left them for the hole's line type.
#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <optional>
#include <vector>

#include "platform/geometry.h"
#include "render/coverage_raster.h"
#include "render/dasher.h"

class QPainter;

namespace quillon {

class TEditor;
class TQN_Path;
struct TViewState;

// The batch of one canvas (kept in its paint state); valid only during one paint.
struct THoleBatch {
  THoleBatch() = default;
  // Hands the buffers of its lists, emptied, to the next batch that starts a frame with
  // none (see resetHoleBatch).
  ~THoleBatch();
  THoleBatch(const THoleBatch &) = delete;
  THoleBatch &operator=(const THoleBatch &) = delete;

  // The outline of each batched hole in pixels: the elements of its path, the holes' one
  // after another in FOutlineElements (kept between frames for its buffer, so that
  // batching a hole allocates nothing), each hole's a range of them.
  struct TOutline {
    int First = 0;
    int Count = 0;
  };
  std::vector<QPainterPath::Element> FOutlineElements;
  std::vector<TOutline> FHoleOutlines;
  std::vector<QRectF> FHoleDots;  // dot rectangle of each batched hole, pixels
  std::vector<int> FHoleShadows;  // the outlines (their index) of the batched holes that cast a shadow
  // Where a hole's outline is built, and where a batched one is rebuilt from its elements
  // to be painted; kept for their buffers.
  QPainterPath FOutline, FPaintedOutline;
  bool FHoleBatchValid = false;
  // The pen the batched outlines are stroked with, as the painter held it (its dashes
  // measured for the target: paper's are in millimetres).
  QPen FHoleBatchPen;
  TAlphaColor FHoleBatchFill = 0;
  float FHoleBatchStrokeOpacity = 1.0f;
  float FHoleBatchDotOpacity = 1.0f;
  TCoverageRaster FMask;  // where a list is gathered on raster canvases; kept between frames for its buffers
  TDasher FDasher;        // cuts dashed outlines for the mask; kept for its buffers
};

// Empties the three lists and marks the batch empty; the pipeline calls it at the start
// of each frame. A batch that has no buffers yet takes those of a batch that has gone, so
// that the first frame of a canvas state made afresh (another document opened) does not
// grow them in fresh memory.
void resetHoleBatch(THoleBatch &batch);

// What the hole painter reads of the paint in progress besides the editor.
struct THolePaintState {
  bool IsPrinting = false;
  bool IsPrintPreviewing = false;
  bool PrintStitchingHoleAsDot = false;      // print preview: "Print stitching holes as dots"
  bool SelectNextStitchingHoleMode = false;  // FSelectNextStitchingHoleMode
  float LayerOpacity = 1.0f;                 // layerOpacity of the shape
  std::optional<TPointF> LiveStart;          // live start in pixels while the hole is dragged
  // The frame's hole batch; none: every hole is painted at once.
  THoleBatch *Batch = nullptr;
};

// Paints one "S_HOLE" or "DOT" shape (the stored shape, in millimetres) through `view`,
// batched where allowed. The painter's pen and brush hold the shape's line-type style on entry.
void drawStitchingHole(const TEditor &editor, QPainter &painter, const TViewState &view, const TQN_Path &shape,
                       const THolePaintState &state = {});
// Adds one hole (outline in pixels, dot rectangle in pixels) to the batch, painting the
// batch first when the painter's style or the opacities differ from the batch's.
void addHoleToBatch(THoleBatch &batch, QPainter &painter, const QPainterPath &outline, const QRectF &dotRect,
                    float strokeOpacity, float dotOpacity, bool withShadow);
// Paints and empties the batch: shadows, then outlines, then dots, each list under one
// painter state; nothing when empty. The painter's pen, brush and opacity are left as
// they were.
void flushHoleBatch(THoleBatch &batch, QPainter &painter);

}  // namespace quillon
