// An open chain's copy is cut where it runs into the reach of the chain's far side (the
// copies of its pieces on the other side, the circles about its ends): there the stretch
// beyond the cut is left out. A curve's copy on the far side strays from its exact
// parallel by up to a few thousandths of a millimetre, so that where the copy crosses it
// at a glancing angle the cut lies a little off the point where the copy enters that
// reach. The copy must still stop where it enters the reach: measured against GEOS, no
// point of it nearer the chain than the distance by more than 0.01 mm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/shape.h"
#include "tools/offset_chain_checks.h"

namespace quillon {
namespace offset_chain_guard_cut_test {

using namespace offset_chain_checks;

class OffsetChainGuardCutTest : public OffsetChainEditorTest {};

// A hook: a curve turning back on itself through some 200 degrees and a line leaving its
// end back across its mouth, offset into the hook at 3 mm, 1/8 in and 2.948 mm, drawn
// either way. The copy of the line enters the far side's reach of the curve a hundredth of
// a millimetre from where that side's copy crosses it; had the copy been judged 0.04 mm
// from the cut, or only halfway along the stretch, it would run on into that reach, some
// 0.023 mm nearer the chain than the distance.
TEST_F(OffsetChainGuardCutTest, TheCopyStopsWhereItEntersTheFarSidesReach) {
  const Chain hook = chainFromDescription(
      "hook",
      "B(100,100 97.24821369,96.87782535 88.29563435,102.2059954 92.32918467,103.2310682) "
      "L(92.32918467,103.2310682 87.69278482,94.43066411)",
      false);
  const V pointer{94.306752, 101.393920};
  for (const double d : {3.0, 3.175, 2.948})
    for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
      SCOPED_TRACE("d " + std::to_string(d) + ", drawn " + drawnName(drawn));
      const std::vector<TQN_Path *> copies = offsetAsUserAt(hook, drawn, pointer, d);
      ASSERT_FALSE(copies.empty());
      GeosCheck geos;
      std::vector<std::vector<V>> lines;
      for (const TQN_Path *s : copies) {
        lines.emplace_back();
        appendCopyPoints(*s, lines.back());
      }
      EXPECT_GE(geos.distanceBetween(geos.lines(lines), geos.lineString(chainPolyline(hook))), d - 0.01)
          << "the copy runs on nearer the chain than the distance";
      const CopyErrors e = copyErrors(hook, copies, d, 1.0);
      EXPECT_LE(e.worst, 0.01) << "at (" << e.at.x << ", " << e.at.y << ")";
      EXPECT_GT(e.onSide, 0);
    }
}

}  // namespace offset_chain_guard_cut_test
}  // namespace quillon
