#pragma once
// Dimension drawing and the previews of the centre-line, distance-marking and dimension
// tools. One layout per dimension kind serves both the live preview (it draws and only
// reads the editor) and the commit (it adds the dimension shapes to the document), so
// what the user sees is what gets stored.
#include <QString>

#include "platform/geometry.h"
#include "platform/text_layout.h"

class QPainter;

namespace quillon {

class TEditor;
struct TViewState;

// The half-angle of every arrow head, in degrees: the dimension previews' and the heads of
// lines with arrows.
inline constexpr float kArrowHeadAngle = 30.0f;

// Two strokes in the canvas' current pen from the tip `point` to point + rotateVector
// (direction, +-angle) x length (millimetres and degrees; the ends converted to pixels
// through `view`).
// The head opens towards `direction`.
void drawArrowHead(QPainter &canvas, const TViewState &view, TPointF point, TPointF direction, float angle,
                   float length);

// Width and height of the bounding box of `text` laid out as a straight, unrotated
// outline at (0, 0).
TTextSize measureTextSize(const QString &fontFamily, float fontSize, const QString &text);

// A length in the dimension text format: the settings' length format in the hybrid inch
// mode with the precision box's decimals, with the unit and without the bracketed
// decimals of the hybrid form.
QString dimensionLengthText(const TEditor &editor, double mm);

// The linear dimension from the first two clicked points, its dimension line placed
// through the pointer. With one clicked point `point` is the second end and no offset
// is applied; with two or more the routine reads the pointer itself. drawLinearDimension
// draws the preview through `view`; addLinearDimension adds the text, the dimension line
// (one LINE or two halves) and, unless "Arrow Only", the two extension lines to the
// document, grouped.
void drawLinearDimension(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF point);
void addLinearDimension(TEditor &editor, TPointF point);

// The radius dimension of FDimensionShape: an arrow from the first clicked point (on the
// arc) towards the label at the second clicked point (or at `point` while only one is
// clicked), labelled "R=" and the radius. The preview through `view`, or the text and the
// arrow LINE added to the document.
void drawRadiusDimension(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF point);
void addRadiusDimension(TEditor &editor, TPointF point);

// The previews of the centre-line and distance-marking tools while one point is clicked,
// and the dimension preview while the dimension tool has points; `cur` is the tools'
// current point in millimetres. Drawn through `view`.
void drawMarkToolPreviews(const TEditor &editor, QPainter &canvas, const TViewState &view, TPointF cur);

}  // namespace quillon

namespace quillon {

// The notch a second click of the notch tool would make, toward the snapped pointer: the
// line from the notch point to the apex in blue, the arms in yellow, in the canvas' pen
// width. Nothing unless the notch mode is on and a notch point is fixed.
void drawNotchPreview(const TEditor &editor, QPainter &canvas, const TViewState &view);

}  // namespace quillon
