#pragma once
// Painting of free outlines ("OTHER" shapes): a closed outline is filled in its line
// type's colour at the shape's own opacity, an open one (or a selected one) is stroked.
// With the leather simulation on, a closed outline that wears a leather of the catalog is
// filled with the leather's picture instead, at true size, turned and scaled per shape.
#include <QBrush>

#include <optional>

#include "platform/geometry.h"

class QPainter;
class QPainterPath;
class QRectF;

namespace quillon {

class TEditor;
class TQN_Path;
class TStrokeBatch;
struct TViewState;

// What the fill painter reads of the paint in progress besides the editor.
struct TFillPaintState {
  bool IsPrinting = false;
  bool IsPrintPreviewing = false;
  bool FillOn = true;                // "Show filled shapes"
  float LayerOpacity = 1.0f;         // layerOpacity of the shape
  std::optional<TPointF> LiveStart;  // live start and end in pixels while an end is dragged
  std::optional<TPointF> LiveEnd;
  // Where the fill and the stroke go when the canvas allows it (drawn before anything the
  // painter draws itself); none: the painter draws them.
  TStrokeBatch *Strokes = nullptr;
};

// The smallest scale a tile is drawn at, whatever the shape holds.
inline constexpr float kSmallestLeatherTileScale = 0.01f;

// The brush that fills the shape with its leather's picture over its outline's pixel box
// `box`: with the leather's resolution, copies of the picture at true size (times the
// shape's scale, turned by its rotation when that is 90, 180 or 270) from the box's
// top-left corner; without one (ImageDPI <= 0), the picture cut to the box's proportion
// and stretched over it. None when the shape wears no leather, the catalog does not know
// it or it has no picture.
std::optional<QBrush> leatherBrush(const TEditor &editor, const TViewState &view, const TQN_Path &shape,
                                   const QRectF &box);

// Fills and strokes one "OTHER" shape. `pixelCopy` is a copy of the shape whose outline
// is already in drawing-box pixels; its StartPt and EndPt are still in millimetres and
// are placed through `view`. The
// painter's pen and brush hold the shape's line-type style on entry.
void drawFilledShape(const TEditor &editor, QPainter &painter, const TViewState &view, TQN_Path &pixelCopy,
                     const TFillPaintState &state = {});
// The same for the shape itself (millimetres) with its outline already in pixels.
void drawFilledShape(const TEditor &editor, QPainter &painter, const TViewState &view, const TQN_Path &shape,
                     const QPainterPath &pixelOutline, const TFillPaintState &state = {});

}  // namespace quillon
