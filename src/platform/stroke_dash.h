#pragma once
// The lengths of the dash styles where they are measured in millimetres: the SVG export
// writes them and paper (the print preview, the printer and PDF) shows them.
#include <span>

#include "platform/geometry.h"

namespace quillon {

// The dash lengths of a style in millimetres, on and off in turn, whatever the line's
// thickness: Dash 3 1, Dot 1 (an odd list is read twice over: 1 on, 1 off), DashDot
// 3 1 1 1, DashDotDot 3 1 1 1 1 1; none for Solid and Custom, which are drawn solid.
std::span<const double> strokeDashLengthsMm(TStrokeDash dash);

}  // namespace quillon
