#pragma once
// Box stitching sews a side panel (gusset) to a face panel hole for hole. Two commands of
// the selection's pop-up menu help with it:
//   - box stitch projects the stitching holes of the selected lines that carry holes
//     across onto the selected lines that carry none;
//   - the gusset strip unrolls the holes along a chain of selected curves onto one
//     straight line below the drawing, optionally stretched, so that the gusset can be
//     cut as a straight strip.
// Both take what the user chose (pointer position, dialog values) as arguments.
#include <functional>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace quillon {

class TEditor;
class TQN_Path;

// Colours that mark where the unrolled run starts and ends, on the strip and on the chain.
inline constexpr unsigned int kGussetFirstHoleColor = 0xFF90EE90u;
inline constexpr unsigned int kGussetLastHoleColor = 0xFFFF0000u;

// What one box stitch did.
struct TBoxStitchResult {
  int Made = 0;     // holes made on the target lines
  int Skipped = 0;  // holes that found no target line to face (none made for them)
};

// Box stitch ("Project stitching holes on the selected line(s)"). Of the selected shapes
// (dots and stitching holes left out) those that carry stitching holes (getHolesOnPaths,
// which also shows the count) are the sources, the others the targets. For each hole on
// a source, in document order:
//   - the nearest straight piece of the sources through its centre (within 0.01 mm) gives
//     the seam's direction d; a hole without one is passed over;
//   - a probe line through the centre at right angles to d, reaching the setting
//     BoxStitchDistance to either side, is crossed with the targets: the crossing nearest
//     to the centre is the projected point; when the probe crosses no target, the target
//     end point nearest to the centre is;
//   - a new hole (the iron in use, the tool's "Reverse", the current pen's thickness and
//     dash) is made there on the active layer, turned along the nearest straight piece of
//     the targets at that point (along d when none is that close). It is linked to nothing.
// With no target line at all a hole has nowhere to go: it is skipped, and the status line
// shows the phrase boxStitchSkipped followed by the number skipped.
// The canvas is refreshed; one undo step when a hole was made.
TBoxStitchResult actBoxStitchExecute(TEditor &editor);

// The stretch compensation of a gusset strip, as the stretch dialog gives it.
enum class TStretchMode { None, Length, Ratio };
struct TStretchChoice {
  TStretchMode Mode = TStretchMode::None;
  double LengthMm = 0.0;     // the actual length, with Length
  double RatePercent = 0.0;  // the stretch ratio in per cent, with Ratio
};

// A chain's holes unrolled onto a straight line, before anything is added.
struct TGussetStrip {
  std::vector<TQN_Path *> Consumed;  // the chain's holes in walking order
  std::vector<float> Offsets;        // for each, its distance along the chain from the walk's start
  float Total = 0.0f;                // the length of the chain walked
  float Rotation = 0.0f;             // the rotation every hole of the strip gets
};

// Walks the chain of the selected shapes (dots and holes left out) and measures where its
// holes lie along it; the document is not changed (getHolesOnPaths shows the hole count).
// When the closed chain through the first selected shape exists, it is walked instead of
// the selection. An open chain is walked from its free end (an end that meets no other
// piece) nearest to `pointer` (drawing mm). Otherwise the walk starts with the piece
// nearest to `pointer` (the sum of the distances of its two ends; backward when its start
// is the farther end) or, on a closed chain that begins with an ELLIPSE, with that
// ellipse forward. Each next piece is the remaining one with an end nearest to where the
// walk stands, walked from that end. The walk runs
// along the pieces' outlines flattened at 0.25 mm. Every hole on the pieces is taken once,
// at the walked length of the point of the walk nearest to it (a hole on a junction or an
// end of the chain too); the holes are listed by rising offset. Empty (no holes, Total 0)
// when nothing is selected.
TGussetStrip unrollGusset(TEditor &editor, TPointF pointer);

// The factor a choice stretches a strip by: the actual length over the strip's total,
// 1 + ratio / 100, or 1. None when that is no positive finite number.
std::optional<double> gussetScale(const TGussetStrip &strip, const TStretchChoice &choice);

// Lays the strip out when it holds a hole: the holes, scaled, centred on a line from the
// drawing's leftmost x, 10 mm below its lowest point, that is the total length (scaled)
// long; the line and the holes are added on the active layer, selected alone. The first
// and last hole of the strip and of the chain are coloured kGussetFirstHoleColor and
// kGussetLastHoleColor. One undo step. False (nothing changed) without holes or when the
// choice gives no usable scale.
bool placeGussetStrip(TEditor &editor, const TGussetStrip &strip, const TStretchChoice &choice);

// Asks the stretch compensation for the measured total (mm); none means Cancel.
using TAskStretch = std::function<std::optional<TStretchChoice>(float totalMm)>;

// The gusset-strip command ("Stretch selected curves to linear shape"): unrollGusset,
// then the question; Cancel leaves the document as it was. With an answer the strip is
// placed (placeGussetStrip), the canvas refreshed and the whole drawing brought into view.
// Nothing is asked when nothing is selected.
void actExtractAsBoxStitchLineExecute(TEditor &editor, TPointF pointer, const TAskStretch &ask);

}  // namespace quillon
