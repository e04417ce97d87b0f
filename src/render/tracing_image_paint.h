#pragma once
// Painting the tracing images under the drawing and the pivot handle of the chosen one.
#include "platform/geometry.h"

class QPainter;

namespace quillon {

class TBackdrop;
class TEditor;
struct TViewState;

// drawBackdrop: one image at its place, size and turn in the view, with the common
// opacity; outlined with a dashed selection frame while it is chosen under the tracing
// tool.
void drawBackdrop(const TEditor &editor, QPainter &canvas, const TViewState &view, const TBackdrop &image);
// Every image in list order, when they are shown.
void drawTracingImages(const TEditor &editor, QPainter &canvas, const TViewState &view);
// drawBackdropPivot: the cross and ring at the chosen image's pivot (tracing tool only).
void drawBackdropPivot(const TEditor &editor, QPainter &canvas, const TViewState &view);

}  // namespace quillon
