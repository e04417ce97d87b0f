#pragma once
// The paint routine: one whole frame of the editor state onto any QPainter. The canvas
// widget, the print preview, the print job and the tests all paint through paintCanvas;
// every difference between screen, preview and paper is decided here and in the painters.
//
// A frame paints, in order: background, grid, print-page frames, every shape of the
// document in list order with the stitching holes after all other shapes (batched),
// group rectangles and radial-repeat guides, intersection dots, the clicked points of the
// tool in progress and the warning banners.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "render/grid_cache.h"
#include "render/hole_batch.h"
#include "render/overlays.h"
#include "render/rulers.h"
#include "render/shape_stroke.h"
#include "render/stroke_batch.h"
#include "render/thread_legend.h"
#include "shell/view_transform.h"

class QPainter;

namespace quillon {

class TEditor;
class TQN_Path;

// What is painted on: its size, whether it is the screen, the print preview or paper, and
// the view transform the frame is painted through. The window gives the editor's view;
// the preview and the print job give the page's, so printing never touches the editor's.
struct TPaintTarget {
  int Width = 0;  // logical pixels
  int Height = 0;
  // Millimetres to the target's logical pixels; the painters read its FScale and FOffset.
  TViewState View;
  float BitmapScale = 1.0f;        // device pixels per logical pixel
  bool IsPrinting = false;         // FIsPrinting: paper
  bool IsPrintPreviewing = false;  // FIsPrintPreviewing: the print preview
  // The print job's choices (preview switches and line-thickness factor); used while
  // printing or previewing.
  TPrintStrokeContext PrintStroke;
  // Thickness factor of a shape of a kind no painter knows (stroked in its own colour):
  // the print job's factor on paper, else 1.
  float PrintLineFactor = 1.0f;
  bool PrintSelectedShapesOnly = false;  // "Print selected shapes only"
  bool PrintStitchingHoleAsDot = false;  // "Print stitching holes as dots"
  // Paper: the part of the drawing the sheet shows, in millimetres. When set, the shapes
  // that cannot paint a pixel on it are left out (the sheet would clip them away); unset,
  // every shape is painted.
  std::optional<TRectF> SheetArea;

  bool onScreen() const { return !IsPrinting && !IsPrintPreviewing; }
};

// What the drawing box keeps from frame to frame: the grid bitmap, the batches and the
// measuring ruler's route that spare work on the next frame, and what the window hands the
// painters for the print pages. The canvas widget owns
// one; a test or the print job may make its own. Painting changes only this, never the
// editor.
struct TCanvasState {
  TGridCache Grid;
  TPrintAreaState PrintAreas;  // print pages (its printing flags come from the target)
  // Strokes and fills of the shape pass, kept between frames for their buffers. One batch
  // waits at a time: more (8 or 64) cost more instructions on every measured frame, the
  // close-ups most.
  TStrokeBatch Strokes{1};
  // The stitching holes of the shape pass, painted together after it.
  THoleBatch Holes;
  // The measuring ruler's way along the shapes, kept while its ends and the document stay.
  TRulerRoute Ruler;
  // The thread legend's rows of the last paint, for the pointer's hover and click.
  TThreadLegendRows ThreadList;
  // Where the window shows its thread button (drawing-box pixels; empty while hidden): the
  // legend keeps clear of it.
  QRectF ThreadButton;

  // The last line the frames wrote to the paint-error log (a line equal to it is not
  // written again).
  QString LastPaintError;

  // Test hook, called with each shape handed to its painter (after culling and the
  // visibility decision); it may count or throw.
  std::function<void(const TQN_Path &)> OnPaintShape;
};

// Paints one frame, reading the editor and changing only `state`. Does nothing without
// settings. A failure while one shape is painted is logged with that shape and the frame
// goes on; any other failure is logged without a shape and ends the frame.
void paintCanvas(const TEditor &editor, QPainter &canvas, const TPaintTarget &target, TCanvasState &state);

// Gives the document's shapes that have no ID yet the next IDs, in painting order (every
// shape but the stitching holes, then the holes). The window calls it when an edit asks
// for the canvas to be refreshed, so that painting itself only reads.
void numberUnnumberedShapes(TEditor &editor);

// The warning banners of the frame, in table order: row of the banner table, translated
// text and colour.
struct TBanner {
  int Row = 0;
  QString Text;
  TAlphaColor Color = 0;
};
std::vector<TBanner> collectBanners(const TEditor &editor);

}  // namespace quillon
