#pragma once
// Painting of free outlines ("OTHER" shapes): a closed outline is filled in its line
// type's colour at the shape's own opacity, an open one (or a selected one) is stroked.
#include <optional>

#include "platform/geometry.h"

class QPainter;
class QPainterPath;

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

// Fills and strokes one "OTHER" shape. `pixelCopy` is a copy of the shape whose outline
// is already in drawing-box pixels; its StartPt and EndPt are still in millimetres and
// are placed through `view`. The
// painter's pen and brush hold the shape's line-type style on entry.
void drawFilledShape(TEditor &editor, QPainter &painter, const TViewState &view, TQN_Path &pixelCopy,
                     const TFillPaintState &state = {});
// The same for the shape itself (millimetres) with its outline already in pixels.
void drawFilledShape(TEditor &editor, QPainter &painter, const TViewState &view, const TQN_Path &shape,
                     const QPainterPath &pixelOutline, const TFillPaintState &state = {});

}  // namespace quillon
