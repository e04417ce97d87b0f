// The offset tool where pieces meet nearly on one tangent (0 to 3 degrees off it: a line
// run into an arc or a curve, an arc or a curve into another), and near large arcs. The
// copy must be the exact offset and nothing more: no shape shorter than 0.01 mm (the
// chains here have none), every point at the distance, pieces that meet on a tangent joined
// at one point; offset again on the same side, the copy must give the chain's offset by
// the summed distance. Near a large arc the pointer a fraction of a millimetre inside must
// give the inside copy.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/bezier.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "tools/offset_chain_checks.h"
#include "tools/offset_tool.h"

namespace quillon {
namespace offset_chain_tangent_test {

using namespace offset_chain_checks;

// A corner of two pieces at O: the first arrives heading east, the second leaves `off`
// degrees off that heading (positive: turning clockwise on the screen). An arc or a curve
// bends `bend` (+1 clockwise, -1 counter-clockwise).
enum class P { Line, Arc, Curve };
const char *name(P p) { return p == P::Line ? "line" : p == P::Arc ? "arc" : "curve"; }

constexpr V kO{100, 100};

Piece arriving(P kind, double bend) {
  switch (kind) {
    case P::Line: return line(kO - V{40, 0}, kO);
    case P::Arc: return arcArriving(kO, 0.0, 25.0, 70.0 * bend);
    case P::Curve: {
      // Leaves heading 50 degrees against the bend, arrives heading east.
      const V a = kO - V{12, 0};
      const V s = kO - V{36, 0} + V{0, -18.0 * bend};
      return curve(s, s + heading(50.0 * bend) * 10.0, a, kO);
    }
  }
  return line(kO, kO);
}

Piece leaving(P kind, double h, double bend) {
  if (kind == P::Arc) return arcLeaving(kO, h, 25.0, 70.0 * bend);
  const V a = kO + heading(h) * 12.0, e = kO + heading(h + 25.0 * bend) * 36.0;
  return curve(kO, a, e - heading(h + 50.0 * bend) * 10.0, e);
}

struct Corner {
  P in, out;
  double off, bendIn, bendOut;
  std::string text() const {
    std::ostringstream s;
    s << name(in) << (bendIn > 0 ? "(cw)" : "(ccw)") << " into " << name(out) << (bendOut > 0 ? "(cw)" : "(ccw)")
      << ", " << off << " degrees off tangent";
    return s.str();
  }
};

std::vector<Corner> nearTangentCorners() {
  std::vector<Corner> out;
  for (const P in : {P::Line, P::Arc, P::Curve})
    for (const P o : {P::Arc, P::Curve})
      for (const double off : {0.0, 0.1, -0.1, 0.3, -0.3, 0.7, -0.7, 1.5, -1.5, 3.0, -3.0})
        for (const double bend : {1.0, -1.0}) out.push_back({in, o, off, in == P::Line ? 1.0 : bend, bend});
  return out;
}

class OffsetChainTangentTest : public OffsetChainEditorTest {
 protected:
  static double totalLength(const std::vector<TQN_Path *> &copies) {
    double total = 0.0;
    for (const TQN_Path *s : copies) total += shapeLength(*s);
    return total;
  }
};

// Two pieces meeting 0 to 3 degrees off one tangent, at 2 and 3 mm on both sides: the copy
// is as long as its pieces (no shape under 0.01 mm), every point at the distance.
TEST_F(OffsetChainTangentTest, NearlyTangentCornersLeaveNoSlivers) {
  int specked = 0, cases = 0;
  for (const Corner &k : nearTangentCorners())
    for (const double d : {2.0, 3.0})
      for (const double side : {1.0, -1.0}) {
        const Chain chain{k.text(), {arriving(k.in, k.bendIn), leaving(k.out, k.off, k.bendOut)}, false};
        const V pointer = pointerBeside(chain, 0, side);
        const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, Drawn::Forward, pointer, d);
        ++cases;
        SCOPED_TRACE(k.text() + ", d " + std::to_string(d) + (side > 0 ? ", left" : ", right"));
        ASSERT_FALSE(copies.empty());
        const std::string found = slivers(copies);
        if (!found.empty()) ++specked;
        EXPECT_EQ(found, "");
        const CopyErrors e = copyErrors(chain, copies, d, side);
        EXPECT_LE(e.worst, 0.01) << "at " << e.at.x << ", " << e.at.y;
      }
  std::printf("near-tangent corners: %d of %d with shapes under 0.01 mm\n", specked, cases);
}

// The copy offset again on the same side (a second stitch row, a crease line from a stitch
// line) lies where the chain's offset by the summed distance does: every point at 6 mm
// within 0.01 mm, as long as that offset within 0.01 mm, and no shape under 0.01 mm.
TEST_F(OffsetChainTangentTest, ACopyOfTheCopyIsTheOffsetBySummedDistance) {
  for (const Corner &k : nearTangentCorners()) {
    if (k.in != P::Line) continue;
    for (const double side : {1.0, -1.0}) {
      const Chain chain{k.text(), {arriving(k.in, k.bendIn), leaving(k.out, k.off, k.bendOut)}, false};
      SCOPED_TRACE(k.text() + (side > 0 ? ", left" : ", right"));
      const V pointer = pointerBeside(chain, 0, side);
      const std::vector<TQN_Path *> direct = offsetAsUserAt(chain, Drawn::Forward, pointer, 6.0);
      const double directLength = totalLength(direct);
      const std::vector<TQN_Path *> first = offsetAsUserAt(chain, Drawn::Forward, pointer, 3.0);
      ASSERT_FALSE(first.empty());
      const Chain copy = chainOfCopies(first);
      // Beyond the copy, on the side away from the chain.
      const V beyond = pointer + (pointer - pointerBeside(chain, 0, -side)) * 2.0;
      const std::vector<TQN_Path *> again = offsetAsUserAt(copy, Drawn::Forward, beyond, 3.0);
      ASSERT_FALSE(again.empty());
      EXPECT_EQ(slivers(again), "");
      const CopyErrors e = copyErrors(chain, again, 6.0, side);
      EXPECT_LE(e.worst, 0.01) << "at " << e.at.x << ", " << e.at.y;
      EXPECT_NEAR(totalLength(again), directLength, 0.01);
    }
  }
}

// A belt's end: its straight edges run into a tip of two curves on their tangents. Offset
// 1/8 in (and 3 mm, 3/16 in) inside and outside, drawn either way round, its copy is one
// ring with no shape under 0.01 mm, every point at the distance.
TEST_F(OffsetChainTangentTest, ABeltsEdgesRunIntoItsCurvedTipWithoutSlivers) {
  for (const double width : {25.4, 38.1})
    for (const double reach : {0.6, 1.2}) {
      const double length = 150.0;
      const V point{length + width * reach, width / 2};
      const Chain belt{"belt tip",
                       {line({0, 0}, {length, 0}),
                        curve({length, 0}, {length + width * 0.4, 0}, point + V{0, -width * 0.3}, point),
                        curve(point, point + V{0, width * 0.3}, {length + width * 0.4, width}, {length, width}),
                        line({length, width}, {0, width}), line({0, width}, {0, 0})},
                       true};
      for (const double d : {3.175, 3.0, 4.7625})
        for (const double side : {1.0, -1.0})
          for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
            SCOPED_TRACE("width " + std::to_string(width) + ", tip " + std::to_string(reach) + ", d " +
                         std::to_string(d) + (side > 0 ? ", left" : ", right") + ", drawn " + drawnName(drawn));
            const V pointer = pointerBeside(belt, 0, side);
            const std::vector<TQN_Path *> copies = offsetAsUserAt(belt, drawn, pointer, d);
            ASSERT_FALSE(copies.empty());
            EXPECT_EQ(slivers(copies), "");
            EXPECT_EQ(copyRings(copies).size(), 1u);
            EXPECT_LE(copyErrors(belt, copies, d, side).worst, 0.01);
          }
    }
}

// Two arcs that bend opposite ways meeting on one tangent, the second starting a hair
// across it from the first's end, toward the first's centre (a scallop's copy and a corner
// arc's, drawn 0.0006 mm apart where the scallop's end snapped short): on either side their
// copies pass a hair apart side by side, the one's end beside the other's start, and their
// circles cross a few hundredths of a millimetre off the ends. The copy is one run without
// a shape under 0.01 mm, every point at the distance: the two copies join at one point.
// Drawn either way, a hair and three times as much across.
TEST_F(OffsetChainTangentTest, ArcsMeetingAHairApartAcrossTheirTangentJoinAtOnePoint) {
  struct Radii {
    double in, out;
  };
  for (const Radii r : {Radii{3.175641, 6.35}, Radii{6.35, 3.175641}, Radii{8.0, 5.0}})
    for (const double bend : {1.0, -1.0})
      for (const double hair : {0.00064, 0.002})
        for (const double d : {3.175, 2.0})
          for (const double side : {1.0, -1.0})
            for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
              const auto chainOf = [&](double across) {
                return Chain{"S of arcs",
                             {arcArriving(kO, 0.0, r.in, 90.0 * bend),
                              arcLeaving(kO + V{0.0, across}, 0.0, r.out, -90.0 * bend)},
                             false};
              };
              // Toward the first arc's centre: the copies' circles, tangent where the arcs
              // meet on one point, then overlap by the hair.
              const double across = chainOf(0.0).pieces[0].c.y > kO.y ? hair : -hair;
              const Chain chain = chainOf(across);
              const V pointer = pointerBeside(chain, 0, side);
              std::ostringstream text;
              text << "radius " << r.in << " into " << r.out << (bend > 0 ? ", cw into ccw" : ", ccw into cw") << ", "
                   << across << " mm across, d " << d << (side > 0 ? ", left" : ", right") << ", drawn "
                   << drawnName(drawn);
              SCOPED_TRACE(text.str());
              const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, drawn, pointer, d);
              ASSERT_FALSE(copies.empty());
              EXPECT_EQ(slivers(copies), "");
              EXPECT_EQ(copyRings(copies).size(), 1u);
              const CopyErrors e = copyErrors(chain, copies, d, side);
              EXPECT_LE(e.worst, 0.01) << "at " << e.at.x << ", " << e.at.y;
            }
}

// A closed outline of two half circles (radius 100 and 250 mm), the pointer a fraction of a
// millimetre inside anywhere round it: the inside copy, one circle at the distance.
TEST_F(OffsetChainTangentTest, ThePointerJustInsideALargeArcGivesTheInsideCopy) {
  struct Row {
    double r, d, in;
  };
  for (const Row &row : {Row{100, 3, 0.1}, Row{100, 3, 0.3}, Row{250, 3, 0.5}, Row{250, 3, 1.0}}) {
    const V c{400, 400};
    const Chain chain{"two half circles", {arcAbout(c, row.r, 0, 180), arcAbout(c, row.r, 180, 180)}, true};
    for (double a = 1.5; a < 360; a += 7.0) {
      SCOPED_TRACE("radius " + std::to_string(row.r) + ", " + std::to_string(row.in) + " mm inside at " +
                   std::to_string(a) + " degrees");
      const V pointer = c + heading(a) * (row.r - row.in);
      const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, Drawn::Forward, pointer, row.d);
      ASSERT_FALSE(copies.empty());
      for (const V p : copyPoints(copies)) EXPECT_NEAR(dist(p, c), row.r - row.d, 0.01);
    }
  }
}

}  // namespace offset_chain_tangent_test
}  // namespace quillon
