#pragma once
// Curves for an offset chain's copies: a curve's control points in doubles, its cubic copy
// at a signed distance, and the curve cut into the parts whose copies keep to the exact
// parallel (first where that parallel turns back).
#include <array>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "tools/offset_elements.h"

namespace quillon {

class TQN_Path;

namespace offset_curves {

// A curve, or a part of one, as its four control points in doubles. A part is cut from the
// drawn curve without going through the floats a shape stores: far from the origin a
// float's step turns the handles of a part a hundredth of a millimetre long by a thousandth
// of a radian, and its copy ten millimetres out by a hundredth of a millimetre.
using TCurve = std::array<TPointD, 4>;

// A Bezier piece's control points.
TCurve curveOf(const TQN_Path &piece);

// A cubic near the curve's parallel at the signed distance: through the parallel's points
// at the times 0, 1/3, 2/3 and 1, each handle keeping its length and turned to the
// direction of the curve's own handle.
TCurve offsetCurve(const TCurve &c, double sd);

// Whether the curve's parallel at the signed distance runs backward all along (at 9 times).
bool turnsBackAllAlong(const TCurve &c, double sd);

// A curve as an element.
offset_elements::TElement cubicElement(const TCurve &q, int source);

// The curve cut in halves, and halves again, until each part's copy at the signed distance
// lies within 0.0025 mm of the exact parallel, or the part's copy is shorter than 0.05 mm,
// or an eighth cut (256 parts): near a point where the curve bends as tight as the
// distance the parallel's copies shrink. It is the copy's length that stops the cutting,
// not the part's: a part a hundredth of the distance long that turns through a wide angle
// has a copy of millimetres. (Where the copy is offset again across a narrow lobe, the
// two sides' copies meet at a small angle, and their crossing moves along the lobe by
// several times what each strays.)
void splitForCopies(const TCurve &c, double sd, int depth, std::vector<TCurve> &parts);

// The chain with each curve cut into the parts its copy needs to stay on the exact
// parallel at the signed distance (`closed`: the chain has no free ends); the parts are
// kept in `owned`, and each piece's
// control points in doubles (a curve's or part's; a line's or arc's left empty) go to
// `curves`. A curve whose parallel turns back within it is cut there first: each
// stretch where the parallel runs backward is one part, marked in `backward` (it has no
// copy), and the stretches between are cut for their copies.
std::vector<const TQN_Path *> splitCurvesForCopies(const std::vector<const TQN_Path *> &pieces, bool closed,
                                                   double sd, std::vector<std::unique_ptr<TQN_Path>> &owned,
                                                   std::vector<TCurve> &curves, std::vector<bool> &backward);

}  // namespace offset_curves
}  // namespace quillon
