#pragma once
// The watch band: strap lengths of a two-piece leather watch strap from the wearer's wrist
// and the watch, and the pattern of the long, holed strap: its outline narrowing from the
// lug width to the buckle width and ending in a point, five hole marks 7 mm apart around
// the middle hole, a 10 mm tab beyond the lug end and the cross and centre lines.
// Millimetres, y down.
#include <vector>

namespace quillon {

class TEditor;
class TQN_Path;

// The wizard's inputs in millimetres.
struct TWatchBandInputs {
  float WatchLen = 44.0f;     // watch body length
  float LugWidth = 24.0f;     // Lw, watch lug inner width
  float BuckleWidth = 18.0f;  // Bw, buckle inner width
  float BuckleLen = 10.0f;    // buckle inner length
  float Wrist = 185.0f;       // W, wrist circumference
};

// The calculated lengths (single precision, as the wizard keeps them).
struct TWatchBandResult {
  float A_plus_B = 0.0f;        // both pieces together
  float B_Len_center = 0.0f;    // lug end of the holed strap to its middle hole
  float A_Len = 0.0f;           // buckle-side strap
  float B_Len_end = 0.0f;       // lug end of the holed strap to its tip
  float Y_Center = 0.0f;        // half the lug width
  float EndTaperLen = 23.0f;    // the pointed tip
  float CenterToEndLen = 55.0f; // middle hole to the tip
  float TotalLen = 0.0f;        // watch + 4 + 4 + A + B
};

TWatchBandResult calcWatchBand(const TWatchBandInputs &in);

// Draws the holed strap into the document (see the file comment) with the current pen,
// the cross and centre lines with line type 4, then makes line type 0 current, updates
// the intersections, fits the view and takes one undo step. Returns the shapes added.
std::vector<TQN_Path *> makeWatchBandPattern(TEditor &editor, const TWatchBandInputs &in);

}  // namespace quillon
