#pragma once
// The tracing images as the pointer and the switches reach them: choosing one (the row of
// the image box), showing or hiding all, the image and the pivot handle under the
// pointer, and moving the pivot. The other commands of the tracing images (adding,
// deleting, fading, the number boxes) are in library/tracing_image_commands.h.
#include "model/tracing_image.h"
#include "platform/geometry.h"

namespace quillon {

class TEditor;
struct TTracingImageList;

// The number boxes' last successful reading: the placement they show.
void storeTracingImageBoxReading(TTracingImageList &list, TPointF leftTop, float angle, float dpi);

// cmbBackdropChange: row `row` of the image box is chosen (-1 for none); a pending
// number-box change of the previous image is recorded first.
void cmbBackdropChange(TEditor &editor, int row);
// chkOpacity: show or hide every image; actShowHideTracingsExecute flips it (H key).
void setTracingImagesShown(TEditor &editor, bool shown);
void actShowHideTracingsExecute(TEditor &editor);

// Queries of the tracing tool: the chosen image while the tracing tool is active, the
// first image whose unrotated rectangle holds the drawing point p, the pivot, the
// picture's rotated top-left corner, and whether a drawing-box pixel is within the grab
// reach of the chosen image's pivot.
TBackdrop *getSelectedBackdrop(const TEditor &editor);
TBackdrop *getBackdropAtPoint(const TEditor &editor, TPointF p);
TPointF getBackdropPivotPoint(const TBackdrop &image);
TPointF getBackdropRotatedOrigin(const TBackdrop &image);
bool isOverBackdropPivot(const TEditor &editor, TPointF screen);
// The pivot dragged to the raw real point m: the pivot moves, the rotated picture stays
// where it is on screen.
void moveTracingImagePivot(TBackdrop &image, TPointF m);

}  // namespace quillon
