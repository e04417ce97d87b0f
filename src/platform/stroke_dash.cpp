/*
 * Looks the style up in constant tables with static storage, so the returned spans stay valid
 * after the call; a style without dashes gives an empty span.
 */
#include "platform/stroke_dash.h"

namespace quillon {

std::span<const double> strokeDashLengthsMm(TStrokeDash dash) {
  static constexpr double kDash[] = {3, 1}, kDot[] = {1}, kDashDot[] = {3, 1, 1, 1},
                          kDashDotDot[] = {3, 1, 1, 1, 1, 1};
  switch (dash) {
    case TStrokeDash::Dash: return kDash;
    case TStrokeDash::Dot: return kDot;
    case TStrokeDash::DashDot: return kDashDot;
    case TStrokeDash::DashDotDot: return kDashDotDot;
    case TStrokeDash::Solid:
    case TStrokeDash::Custom: break;
  }
  return {};
}

}  // namespace quillon
