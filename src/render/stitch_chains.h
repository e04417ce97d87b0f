#pragma once
// The chains of stitching holes the stitch simulation draws: each chain is walked in
// sewing order from its head, one step from each hole to the next, the steps counted
// alternately odd and even with the thread length used so far.
#include <functional>

#include "platform/geometry.h"

namespace quillon {

class TQN_Path;
class TShapeList;

// One step of a chain walk that is drawn: from hole From to hole To, between the two
// thread points of the pair closest together (millimetres).
struct TStitchStep {
  const TQN_Path *From = nullptr;  // C
  const TQN_Path *To = nullptr;    // N
  TPointF P1, P2;                  // the segment's ends, millimetres
  bool Odd = true;                 // the step's place in its chain: the first step is odd
  double RunLength = 0.0;          // R before this step: drawn lengths plus the leather, mm
};

// What the walk reads besides the document.
struct TStitchWalkOptions {
  bool ShowAll = false;        // FShowStitchPattern; else only holes with their own flag
  bool ShowOdd = true;         // chkShowOddStitches
  bool ShowEven = true;        // chkShowEvenStitches
  float LeatherThicknessMm = 2.0f;
};

// Walks every shown chain of the document (drawStitchSimulation without the painting) and
// hands each step to be drawn to `onStep`, in drawing order. A ring is walked once, a link
// to an ID that is no stitching hole ends its chain, and the walk always ends.
void walkStitchChains(const TShapeList &doc, const TStitchWalkOptions &options,
                      const std::function<void(const TStitchStep &)> &onStep);

}  // namespace quillon
