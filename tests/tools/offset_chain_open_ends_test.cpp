// The offset tool at the ends of an open chain's copy: where the copy ends on the circle
// of the distance about the chain's free end, and where the first or last pieces bend
// tighter than the distance and have no copy of their own, and the others' copies come
// nearer the chain than it, so that the copy is the round join about the convex corners.
// Each chain is offset with the tool as a user would (the copies added to the drawing and
// their curve ends welded), and judged against the exact offset worked out here: the
// pieces' exact parallels on the pointer's side and the circles of the distance about the
// corners that turn away from that side, where they keep the distance from the whole
// chain. Every such point must have the copy within 0.012 mm, but for gaps of at most
// 0.02 mm, and every point of the copy must keep the distance within 0.01 mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/bezier.h"
#include "model/shape.h"
#include "tools/offset_chain_checks.h"

namespace quillon {
namespace offset_chain_open_ends_test {

using namespace offset_chain_checks;

// How near the copy must pass a point of the exact offset, how long a stretch of it may go
// without, and how far off the distance a point of the copy may lie.
constexpr double kReach = 0.012;
constexpr double kGap = 0.02;
constexpr double kOff = 0.01;

// The exact offset on the side (+1 left, -1 right) as polylines of points: each piece's
// parallel at the signed distance, and about each corner whose outer side is the side the
// circle of the distance from the one piece's offset end to the next one's offset start;
// of these, only the points that keep the distance from the whole chain (within 1e-6 mm).
// A free end's round cap belongs to neither side.
std::vector<std::vector<V>> exactOffset(const Chain &chain, double d, double side) {
  std::vector<std::vector<V>> out;
  const double sd = d * side;
  const auto keep = [&](std::vector<V> &run, V q) {
    if (nearestOnChain(chain, q).distance >= d - 1e-6) {
      run.push_back(q);
    } else if (!run.empty()) {
      out.push_back(run);
      run.clear();
    }
  };
  for (const Piece &p : chain.pieces) {
    double length = 0.0;
    for (int i = 0; i < 64; ++i) length += dist(p.offsetAt(i / 64.0, sd), p.offsetAt((i + 1) / 64.0, sd));
    const int n = std::clamp(int(length / 0.002), 256, 20000);
    std::vector<V> run;
    for (int i = 0; i <= n; ++i) keep(run, p.offsetAt(double(i) / n, sd));
    if (!run.empty()) out.push_back(run);
  }
  for (std::size_t j = 1; j < chain.pieces.size(); ++j) {
    const Piece &before = chain.pieces[j - 1], &after = chain.pieces[j];
    const double turn = cross(before.tangent(1), after.tangent(0));
    if ((turn > 0 ? 1.0 : -1.0) != side) continue;
    const V corner = before.at(1);
    const double a0 = angleOf(before.normal(1) * side), sweep = wrap180(angleOf(after.normal(0) * side) - a0);
    const int n = std::max(16, int(std::fabs(sweep) * d * 50));
    std::vector<V> run;
    for (int i = 0; i <= n; ++i) keep(run, corner + heading(a0 + sweep * i / n) * d);
    if (!run.empty()) out.push_back(run);
  }
  return out;
}

// The longest stretch of the exact offset that no copy passes within kReach of, and
// where it starts.
struct Uncovered {
  double length = 0.0;
  V at{};
};
Uncovered longestUncovered(const std::vector<std::vector<V>> &offset, const std::vector<std::vector<V>> &copy) {
  Uncovered worst;
  const auto covered = [&](V q) {
    return std::any_of(copy.begin(), copy.end(),
                       [&](const std::vector<V> &pts) { return distanceToPolyline(q, pts) <= kReach; });
  };
  for (const std::vector<V> &run : offset) {
    double length = 0.0;
    V from{};
    bool open = false;
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (covered(run[i])) {
        open = false;
        continue;
      }
      if (!open) {
        open = true;
        from = run[i];
        length = 0.0;
      } else {
        length += dist(run[i - 1], run[i]);
      }
      if (length > worst.length || worst.length == 0.0) worst = {length, from};
    }
  }
  return worst;
}

struct OpenEnd {
  std::string name;
  std::string chain;  // as the offset property test writes it
  double d;
  V pointer;
  double side;  // of the pointer: +1 left, -1 right
};

class OffsetChainOpenEndsTest : public OffsetChainEditorTest {
 protected:
  // Each chain offset with the tool, drawn forward and reversed, against its exact offset.
  void check(const std::vector<OpenEnd> &cases) {
    for (const OpenEnd &c : cases) {
      const Chain chain = chainFromDescription(c.name, c.chain, false);
      // The pointer lies on the side asked for, beside the chain.
      ASSERT_EQ(nearestOnChain(chain, c.pointer).side, c.side) << c.name;
      const std::vector<std::vector<V>> offset = exactOffset(chain, c.d, c.side);
      ASSERT_FALSE(offset.empty()) << c.name;
      for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
        SCOPED_TRACE(c.name + ", drawn " + drawnName(drawn));
        const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, drawn, c.pointer, c.d);
        if (copies.empty()) {
          ADD_FAILURE() << "no copy, where the exact offset has points";
          continue;
        }
        std::vector<std::vector<V>> lines;
        for (const TQN_Path *s : copies) lines.push_back(polylineOf(*s));
        const Uncovered gap = longestUncovered(offset, lines);
        EXPECT_LE(gap.length, kGap) << "the exact offset without a copy for " << gap.length << " mm from ("
                                    << gap.at.x << ", " << gap.at.y << ")";
        double worst = 0.0;
        for (const std::vector<V> &pts : lines)
          for (const V q : pts) worst = std::max(worst, c.d - nearestOnChain(chain, q).distance);
        EXPECT_LE(worst, kOff) << "a point of the copy nearer the chain than the distance";
      }
    }
  }
};

// A curve turning tighter than the distance at the chain's free end: its copy ends where
// it leaves the circle of the distance about that end, with a part under 0.1 mm long
// there (the curve is cut into parts for its copy), whose free end lies within 0.1 mm of
// the next part's far end.
TEST_F(OffsetChainOpenEndsTest, TheCopyRunsToTheCircleAboutTheFreeEnd) {
  check({
      {"belt tip", "B(215.4478606,31.75 215.4478606,35.2 209.6,37.5 205,37.5) L(205,37.5 112,37.5) L(112,37.5 112,26)",
       5.0, {158.5, 36}, -1},
      {"sheath, curve after a line",
       "L(11,63 12.5,63) B(12.5,63 13.07623764,65.81854236 12.12835557,67.37072858 11.91721894,69)", 5.0,
       {11.75, 63.75}, -1},
      {"belt tip at 3 mm", "L(24,48 29,48) B(29,48 30.2,48 32.01077335,48.6 32.01077335,49.5)", 3.0, {26.5, 49.5},
       -1},
      {"sheath at 10 mm",
       "L(66.675,22.225 73.025,22.225) B(73.025,22.225 75.54878682,25.14049905 70.35539356,32.67379904 "
       "70.2398128,34.925)",
       10.0, {71.2267, 28.2739}, -1},
  });
}

// The first two pieces, or the last five, bend tighter than the distance and have no copy,
// and the copy of the line beside them comes nearer the chain than the distance all along:
// the copy is the round join about the convex corners.
TEST_F(OffsetChainOpenEndsTest, CornersOfEndPiecesWithoutCopiesAreRounded) {
  check({
      {"rounded rectangle, curve and arc first",
       "B(110.8,124 109.8087313,130.5262282 101.2445588,130.5262282 98.2,124) A(98.2,116.8 r7.2 90 90) "
       "L(91,116.8 91,115.2)",
       12.7, {105.27, 127.395}, -1},
      {"rounded rectangle, five small curves last",
       "L(22.225,117.475 22.225,119.0625) B(22.225,119.0625 21.9075,119.6243176 20.955,119.6243176 20.6375,119.0625) "
       "B(20.6375,119.0625 20.32,120.1043207 19.3675,120.1043207 19.05,119.0625) "
       "B(19.05,119.0625 18.7325,119.7677973 17.78,119.7677973 17.4625,119.0625) "
       "B(17.4625,119.0625 17.145,119.4426211 16.1925,119.4426211 15.875,119.0625) "
       "B(15.875,119.0625 15.59408611,118.90375 15.59408611,118.4275 15.875,118.26875)",
       4.0, {21.4313, 118.734}, -1},
  });
}

}  // namespace offset_chain_open_ends_test
}  // namespace quillon
