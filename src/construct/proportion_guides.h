#pragma once
// Ready-made construction figures: the golden-ratio guide (a golden rectangle cut into
// squares, with the quarter arcs of the golden spiral), the white-silver-ratio guide (a
// 1 : sqrt 2 rectangle cut into halving rectangles with their diagonals), a golden spiral
// grown from an arc, a boundary rectangle around the selection or the drawing, and a
// five-pointed star outline. Each command adds its shapes on the active layer, refreshes
// the canvas and takes one undo step; a command that ends early changes nothing.
#include <QString>

#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;

// The shapes of the guides before they are joined into one path object: a golden guide
// of short side L (ten squares with their quarter arcs), a white-silver guide of short
// side s (ten rectangles with their diagonals). The shapes carry the current pen and ID
// -1; the caller owns them.
std::vector<TQN_Path *> goldenRatioGuideShapes(TEditor &editor, float L);
std::vector<TQN_Path *> whiteSilverRatioGuideShapes(TEditor &editor, float s);

// "Golden Ratio Guide" and "White Silver Ratio": ask for the short side (default 50)
// and add the guide as one selected path object whose top-left corner lies under
// drawing-box pixel (30, 30). Cancel or a size not above 0 changes nothing.
void actDesignHelper_GoldenRatioExecute(TEditor &editor);
void actDesignHelper_WhiteSilverRatioExecute(TEditor &editor);

// "Draw golden spiral": the ARC `arc` is replaced by ten quarter arcs, each 0.618 times
// the radius of the one before and tangent to it, turning the way the arc turns; they form
// one group (one group per section for a mandala member, whose old mandala goes). Nothing
// for a shape that is not an ARC of the document.
void drawGoldenSpiral(TEditor &editor, TQN_Path *arc);
// The command on the shape under the last right click.
void actDrawGoldenSpiralExecute(TEditor &editor);

// "Draw Boundary": four lines of line type #38 around the selection (one shape per
// mandala), or around the whole drawing with nothing selected, at a margin asked for
// (default 5 mm; negative draws inside). An empty drawing gets the message "Require1Shape".
void btnDrawOuterOffsetEdgeClick(TEditor &editor);

// A five-pointed star outline of ten 50 mm lines standing above the origin, then View All.
void btnDemoStarClick(TEditor &editor);

}  // namespace quillon
