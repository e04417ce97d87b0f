#pragma once
// The stitching tool's preview (stitching/stitch_tool.h): while a route is open, the
// drawing box shows where the next press of the iron would put its holes.
class QPainter;

namespace quillon {

class TEditor;

// The preview of the next press while a route is open: the network route to the snap
// point, the reach circle, and the holes a press toward the pointer would make.
void drawPrickingIronPreview(const TEditor &editor, QPainter &canvas);

}  // namespace quillon
