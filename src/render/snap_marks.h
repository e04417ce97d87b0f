#pragma once
// The snap marks of a frame: the extra snap points, the sticky point the tool previews
// use, the pointer mark and the highlight of the snap targets near the pointer, painted
// through the view they are given.
#include "platform/geometry.h"

class QPainter;

namespace quillon {

class TEditor;
struct TViewState;

// The extra snap points: blue dots of 3 px ringed in red.
void drawSnapPoints(const TEditor &editor, QPainter &canvas, const TViewState &view);

// The point the tool previews use: the sticky point (marked with a handle-coloured dot)
// unless there is none or Ctrl is held, else the raw pointer in millimetres.
TPointF drawCurrentPoint(const TEditor &editor, QPainter &canvas, const TViewState &view);
// The same point without painting.
TPointF currentToolPoint(const TEditor &editor);

// The pointer in millimetres as the pointer handler settled it: the sticky point it found
// (unless Ctrl was held at the last pointer event), else the plain conversion of the last
// pointer position. What the snap at the last pointer position gives while the document
// and the view are as they were at that event, read without a search.
TPointF settledPointer(const TEditor &editor);

// The pointer mark while a drag, a tool or the ruler needs it, and the rings around the
// snap targets near the marked point.
void drawPointerMark(const TEditor &editor, QPainter &canvas, const TViewState &view);

// After a pointer event: where the mark highlights one snap target and the pointer sits on
// that target's pixel while the snap there finds another target (an intersection at a
// shape's end), the sticky point moves to that other target and the last pointer position
// moves with it, so the tools take the point the highlight shows.
void settleStickyPoint(TEditor &editor);

}  // namespace quillon
