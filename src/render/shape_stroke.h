#pragma once
// The stroke and fill of one shape on the canvas, on a printed page or in the print
// preview, from its line type, the view it is painted through and the colour scheme.
#include "platform/geometry.h"

class QPainter;
class QPen;

namespace quillon {

class TEditor;
class TQN_Path;
struct TViewState;

// The print job's choices that change how shapes are stroked.
struct TPrintStrokeContext {
  bool PrintInColor = false;          // the preview's print-in-colour box
  bool IsPreviewing = false;          // drawing the preview, not the printer
  bool ShowNotForPrintLines = false;  // the preview's box for showing not-for-print lines
  float ThicknessFactor = 1.0f;       // the preview's line-thickness factor
};

struct TShapeStroke {
  TAlphaColor StrokeColor = 0;
  TAlphaColor FillColor = 0;
  bool FillSet = false;  // false: the fill is left as it was
  float Thickness = 0.0f;  // pixels on screen, the shape's units when printing
  TStrokeDash Dash = TStrokeDash::Solid;
  // On paper: the painter's units a millimetre of the drawing takes, which the dashes are
  // measured in (strokePen). 0 on screen, where the dashes follow the pen's width.
  float PixelsPerMm = 0.0f;
};

// The stroke of a shape painted through `view`. `printing` is nullptr on screen.
//
// A shape with a line-type index in 0..39 shows the colour and dash of that line type (on
// screen), never its own stored colour; any other shape shows its own colour and dash. The
// thickness is always the shape's own. On screen it becomes FThickness - 0.5 +
// log10(scale) / 2 pixels; a selected shape is stroked in the selection colour and a
// symmetry target in the centre-line colour, 2.5 wide and dotted. On a page every shape is
// black (unless printed in colour) with its own dash, and the shapes of a not-for-print
// line type get thickness 0 unless the preview shows them.
TShapeStroke shapeStroke(const TEditor &editor, const TViewState &view, const TQN_Path &path,
                         const TPrintStrokeContext *printing);

// The pen of a stroke `thickness` wide (the painter's units) in `color`, with flat ends
// and mitred joins, dashed in the style `dash`. With `pixelsPerMm` 0 (the screen) the
// dashes are the toolkit's own, so many pen widths long. With more (paper: the preview,
// the printer and PDF) they take the lengths in millimetres of strokeDashLengthsMm at that
// many of the painter's units a millimetre, whatever the pen's width and the device's
// resolution, as `painter` will stroke them.
QPen strokePen(const QPainter &painter, TAlphaColor color, float thickness, TStrokeDash dash, float pixelsPerMm = 0.0f);

// Sets the painter's pen to the stroke (no pen when the thickness is 0 or less, so that
// nothing is drawn) and, when the stroke sets one, the brush to the fill colour. Painters
// that only stroke a shape draw with Qt::NoBrush or QPainter::strokePath.
void applyShapeStroke(QPainter &painter, const TShapeStroke &stroke);

}  // namespace quillon
