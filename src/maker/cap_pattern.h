#pragma once
// The cap pattern: one of the six crown panels of a cap and its brim, each as path text of
// one move, three cubic curves and a close ("M x,y C x,y x,y x,y C ... Z"), and the command
// that adds both outlines to the drawing.
#include <map>
#include <string>

namespace quillon {

class TEditor;

struct TCapParams {
  double SeamAllowance = 7.0;  // added to the panel's width on both sides and to its height
  double CrownRound = 0.35;    // shape of the sides near the apex; used clamped to [0, 0.7]
  double BaseCurve = 0.08;     // sag of the base as a fraction of the width; clamped to [0, 0.25]
  double BrimDepth = 70.0;     // from the brim's inner edge to its front tip
  double BrimWidth = 190.0;    // from end to end
  double BrimInnerRise = 6.0;  // rise of the inner (head-side) edge
};

// At most three decimals, trailing zeros dropped, "." as separator (96.66666 -> "96.667").
std::string FormatCapNumber(double value);
// "x,y" of FormatCapNumber.
std::string FormatCapPoint(double x, double y);
TCapParams DefaultCapParams();
// One crown panel: base from (0, 0) to (g, 0) with g = C / 6 + 2 S, apex at height H + S.
std::string CapPanelPath(double circumference, double height, double seamAllowance, double round, double baseCurve);
// The brim: from (-W/2, 0) round its front tip (0, D) to (W/2, 0) and back along the inner
// edge, which rises to y = -v.
std::string CapBrimPath(double width, double depth, double innerRise);
// "Panel" and "Brim" path texts, with the round and the base curve clamped.
std::map<std::string, std::string> GenerateCapPattern(double circumference, double height, const TCapParams &params);

// "Make Cap Pattern": a panel for a 580 mm head and a 180 mm crown (no seam allowance) and
// its brim, two path objects with the current pen on the active layer, placed about the
// drawing's origin; one undo step.
void actSecret_MakeCapPatternExecute(TEditor &editor);

}  // namespace quillon
