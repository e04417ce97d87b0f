// The offset tool at notches exactly twice the distance wide: a slot with a round bottom and
// a square notch, in a closed panel's edge and in an open edge, offset toward the notch's
// open side (the copy passes across the notch's mouth: the notch is filled, and nothing of
// the copy runs inside it); and an open U of that width offset inside, whose exact offset
// is the line down its middle (that line is the copy, drawn once), with and without short
// chamfers at its open ends. Users type round numbers, so a 6 mm slot meets a 3 mm stitch
// line exactly. Distances of 1, 2, 3 mm and 3/16 in; each chain drawn forward, reversed
// and mixed. Each copy is held to the exact offset worked out here: every point at the
// distance from the chain, none inside the filled notch (deeper than 0.01 mm past its
// mouth), and its length that of the exact offset within 0.02 mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/shape.h"
#include "tools/offset_chain_checks.h"

namespace quillon {
namespace offset_chain_notch_test {

using namespace offset_chain_checks;

constexpr double kPi = std::numbers::pi;
constexpr double kInch = 25.4;
// How far a copy's point may lie off the distance, and its length off the exact offset's.
constexpr double kOffDistance = 0.01;
constexpr double kOffLength = 0.02;

enum class Notch { RoundSlot, Square };
enum class Edge { ClosedPanel, OpenEdge };

// The walls of a notch 2d wide and `depth` deep (y grows downward, into the piece), its
// mouth from (x0, 0) to (x0 + 2d, 0), drawn left to right: down the left wall, across the
// bottom, up the right wall. A round slot's walls are `depth` long and its bottom is a half
// circle of radius d.
void addNotch(std::vector<Piece> &pieces, Notch notch, double x0, double d, double depth) {
  const double x1 = x0 + 2 * d;
  pieces.push_back(line({x0, 0}, {x0, depth}));
  if (notch == Notch::RoundSlot) {
    // From the left wall's foot round below the centre to the right wall's foot: the sweep
    // runs from 180 down through 90 (y down) to 0 degrees.
    pieces.push_back(arcAbout({x0 + d, depth}, d, 180.0, -180.0));
  } else {
    pieces.push_back(line({x0, depth}, {x1, depth}));
  }
  pieces.push_back(line({x1, depth}, {x1, 0}));
}

// A panel 60 x 40 mm below y = 0 with the notch in its top edge, drawn along the top from
// left to right, down the right side and back along the bottom, or that top edge alone from
// x = 0 to x = 40 with the notch at x = 15.
Chain notchedEdge(Notch notch, Edge edge, double d) {
  const double depth = 14.0, x0 = 15.0;
  Chain chain{"", {}, edge == Edge::ClosedPanel};
  const double right = edge == Edge::ClosedPanel ? 60.0 : 40.0;
  chain.pieces.push_back(line({0, 0}, {x0, 0}));
  addNotch(chain.pieces, notch, x0, d, depth);
  chain.pieces.push_back(line({x0 + 2 * d, 0}, {right, 0}));
  if (edge == Edge::ClosedPanel) {
    chain.pieces.push_back(line({right, 0}, {right, 40}));
    chain.pieces.push_back(line({right, 40}, {0, 40}));
    chain.pieces.push_back(line({0, 40}, {0, 0}));
  }
  return chain;
}

struct NotchCase {
  Notch notch;
  Edge edge;
  double d;
};

std::string nameOf(const NotchCase &c) {
  std::ostringstream out;
  out << (c.notch == Notch::RoundSlot ? "round slot" : "square notch") << " in "
      << (c.edge == Edge::ClosedPanel ? "a closed panel" : "an open edge") << " at " << c.d << " mm";
  return out.str();
}

// The exact offset's length: the copies of the edge's lines beside the notch (the mouth
// takes 2d of them), a quarter circle of radius d about each of the mouth's corners, and a
// closed panel's other three sides, mitred at its four square corners (each side's copy
// runs on by d at both ends).
double exactLength(const NotchCase &c) {
  if (c.edge == Edge::OpenEdge) return 40.0 - 2 * c.d + kPi * c.d;
  return (60.0 + 2 * c.d) - 2 * c.d + kPi * c.d + 2 * (40.0 + 2 * c.d) + (60.0 + 2 * c.d);
}

double totalLength(const std::vector<TQN_Path *> &copies) {
  double total = 0.0;
  for (const TQN_Path *s : copies) total += shapeLength(*s);
  return total;
}

std::string described(const std::vector<TQN_Path *> &copies) {
  return describe(chainOfCopies(copies));
}

class OffsetChainNotchTest : public OffsetChainEditorTest {};

TEST_F(OffsetChainNotchTest, ANotchTwiceTheDistanceWideIsFilledAndTheCopyPassesAcrossItsMouth) {
  std::vector<NotchCase> cases;
  for (const Notch notch : {Notch::RoundSlot, Notch::Square})
    for (const Edge edge : {Edge::ClosedPanel, Edge::OpenEdge})
      for (const double d : {1.0, 2.0, 3.0, 3.0 / 16 * kInch}) cases.push_back({notch, edge, d});
  for (const NotchCase &c : cases)
    for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
      const Chain chain = notchedEdge(c.notch, c.edge, c.d);
      // The pointer above the edge, left of the notch: on the notch's open side.
      const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, drawn, {7.0, -1.0}, c.d);
      SCOPED_TRACE(nameOf(c) + ", drawn " + drawnName(drawn) + "; copy " + described(copies));
      ASSERT_FALSE(copies.empty());
      for (const V q : copyPoints(copies)) {
        // At the distance where the nearest point of the chain lies inside a piece; beyond
        // it round a mitred corner.
        const ChainFoot foot = nearestOnChain(chain, q);
        EXPECT_GT(foot.distance, c.d - kOffDistance) << "at (" << q.x << ", " << q.y << ")";
        if (foot.inside) {
          EXPECT_NEAR(foot.distance, c.d, kOffDistance) << "at (" << q.x << ", " << q.y << ")";
        }
        // Inside the notch: between its walls, below its mouth.
        const bool inNotch =
            q.x > 15.0 + kOffDistance && q.x < 15.0 + 2 * c.d - kOffDistance && q.y > kOffDistance && q.y < 14.0;
        EXPECT_FALSE(inNotch) << "inside the notch at (" << q.x << ", " << q.y << ")";
      }
      EXPECT_NEAR(totalLength(copies), exactLength(c), kOffLength);
    }
}

// An open U 2d wide: down its left wall, across (or round) its bottom, up its right wall,
// each wall 6 mm long, with a chamfer at each open end (`chamfer` long, at 45 degrees
// outward or inward; 0: none).
Chain openU(Notch notch, double d, double chamfer, bool outward) {
  Chain chain{"", {}, false};
  const double depth = 6.0, x0 = 0.0, x1 = 2 * d;
  const double c = chamfer / std::sqrt(2.0), lean = outward ? -c : c;
  if (chamfer > 0) chain.pieces.push_back(line({x0 + lean, -c}, {x0, 0}));
  addNotch(chain.pieces, notch, x0, d, depth);
  if (chamfer > 0) chain.pieces.push_back(line({x1, 0}, {x1 - lean, -c}));
  return chain;
}

// The centre line's exact offset: the longest stretch of points down the U's middle, 0.001
// mm apart, at the distance from the chain (within 1e-9 mm: the chain here is exact), for
// a U whose walls run `depth` mm down from y = 0.
double centreLineLength(const Chain &chain, double d, double depth = 6.0) {
  double longest = 0.0, from = 0.0;
  bool in = false;
  for (int k = -3000; k <= int(std::lround((depth + 2.0) * 1000.0)); ++k) {
    const double y = k / 1000.0;
    const bool at = std::fabs(nearestOnChain(chain, {d, y}).distance - d) <= 1e-9;
    if (at && !in) from = y;
    if (at) longest = std::max(longest, y - from);
    in = at;
  }
  return longest;
}

// An open U 2d wide offset inside. Without chamfers, or with chamfers leaning inward (their
// copies come nearer the other side than the distance), the exact offset is the stretch of
// the centre line at the distance from the chain: the copy is that line, drawn once. With
// chamfers leaning outward, the copy goes round each wall's end from its chamfer's copy to
// the middle of the mouth, where the two meet, and the centre line below lies inside the
// region at the distance: nothing of the copy runs down between the walls.
TEST_F(OffsetChainNotchTest, AnOpenUTwiceTheDistanceWideHasItsCentreLineAsTheCopyDrawnOnce) {
  struct UCase {
    Notch notch;
    double d;
    double chamfer;
    bool outward;
  };
  std::vector<UCase> cases;
  for (const Notch notch : {Notch::RoundSlot, Notch::Square})
    for (const double d : {1.0, 2.0, 3.0 / 32 * kInch, 3.0})
      for (const double chamfer : {0.0, 0.26}) {
        cases.push_back({notch, d, chamfer, false});
        if (chamfer > 0) cases.push_back({notch, d, chamfer, true});
      }
  for (const UCase &c : cases)
    for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
      const Chain chain = openU(c.notch, c.d, c.chamfer, c.outward);
      const bool centreLine = !c.outward;
      // The chamfers' copies and the eighth circles about the walls' ends.
      const double expected = centreLine ? centreLineLength(chain, c.d) : 2 * (c.chamfer + kPi / 4 * c.d);
      const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, drawn, {c.d, 3.0}, c.d);
      std::ostringstream name;
      name << (c.notch == Notch::RoundSlot ? "round" : "square") << " U at " << c.d << " mm, chamfer " << c.chamfer
           << (c.outward ? " outward" : " inward") << ", drawn " << drawnName(drawn) << "; exact offset " << expected
           << " mm; copy " << described(copies);
      SCOPED_TRACE(name.str());
      ASSERT_GT(expected, 1.0);
      ASSERT_FALSE(copies.empty());
      for (const V q : copyPoints(copies)) {
        EXPECT_NEAR(nearestOnChain(chain, q).distance, c.d, kOffDistance) << "at (" << q.x << ", " << q.y << ")";
        if (centreLine) {
          EXPECT_NEAR(q.x, c.d, kOffDistance) << "off the centre line at (" << q.x << ", " << q.y << ")";
        } else {
          EXPECT_LT(q.y, kOffDistance) << "between the walls at (" << q.x << ", " << q.y << ")";
        }
      }
      // Drawn once: as long as the exact offset, not the centre line twice.
      EXPECT_NEAR(totalLength(copies), expected, kOffLength);
    }
}

// ----- the same, turned and moved on the sheet -----

std::string placementName(const Placement &at) {
  std::ostringstream out;
  out << "turned " << at.degrees << " degrees, moved by (" << at.shift.x << ", " << at.shift.y << ")";
  return out.str();
}

// How many parts the copy comes in: its shapes chained end to start within 0.002 mm.
std::size_t partsOf(const std::vector<TQN_Path *> &copies) { return copyRings(copies).size(); }

enum class Feature { SquareNotch, RoundSlot, SquareTab };

// The top edge of the panel (or the open edge) with a notch cut into it (toward +y, into
// the panel) or a tab standing out of it (toward -y), exactly 2d wide and 14 mm deep.
Chain featuredEdge(Feature feature, Edge edge, double d) {
  if (feature != Feature::SquareTab) return notchedEdge(feature == Feature::RoundSlot ? Notch::RoundSlot : Notch::Square, edge, d);
  Chain chain = notchedEdge(Notch::Square, edge, d);
  for (Piece &p : chain.pieces)
    for (V *q : {&p.p0, &p.p1, &p.p2, &p.p3})
      if (q->y > 1e-9 && q->y < 40.0 - 1e-9) q->y = -q->y;
  return chain;
}

// A notch (a tab) exactly twice the distance wide, its edge turned by angles that are not
// square to the axes, offset toward the notch's open side (for a tab: toward the tab's
// inside, into the panel): the copy passes across the mouth in one piece, with nothing
// of it inside the notch or the tab. Distances users type for a 3/8 in tab and a 3/16 in
// stitch line and their like; each chain drawn forward and reversed. The copy is held to
// the exact offset in the chain's own frame: every point at the distance, none inside,
// one part, as long as the exact offset.
TEST_F(OffsetChainNotchTest, ATurnedNotchOrTabTwiceTheDistanceWideGetsOneCopyAcrossItsMouth) {
  for (const Feature feature : {Feature::SquareNotch, Feature::RoundSlot, Feature::SquareTab})
    for (const Edge edge : {Edge::OpenEdge, Edge::ClosedPanel})
      for (const double degrees : {0.0, 5.24, 30.0, -17.0})
        for (const double d : {3.0, 3.0 / 16 * kInch, 1.0 / 4 * kInch})
          for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed}) {
            const Placement at{degrees, {}};
            const bool tab = feature == Feature::SquareTab;
            const Chain local = featuredEdge(feature, edge, d);
            // The pointer left of the notch, on its open side (a tab's: inside the panel).
            const V pointer = at.apply({7.0, tab ? 1.0 : -1.0});
            const std::vector<TQN_Path *> copies = offsetAsUserAt(placed(local, at), drawn, pointer, d);
            std::ostringstream name;
            name << (feature == Feature::SquareNotch ? "square notch" : feature == Feature::RoundSlot ? "round slot" : "square tab")
                 << " in " << (edge == Edge::ClosedPanel ? "a closed panel" : "an open edge") << " at " << d << " mm, "
                 << placementName(at) << ", drawn " << drawnName(drawn) << "; copy " << described(copies);
            SCOPED_TRACE(name.str());
            EXPECT_FALSE(copies.empty());
            EXPECT_EQ(partsOf(copies), 1u);
            for (const V q : copyPoints(copies)) {
              const V p = at.back(q);
              const ChainFoot foot = nearestOnChain(local, p);
              EXPECT_GT(foot.distance, d - kOffDistance) << "at (" << p.x << ", " << p.y << ")";
              if (foot.inside) {
                EXPECT_NEAR(foot.distance, d, kOffDistance) << "at (" << p.x << ", " << p.y << ")";
              }
              const bool between = p.x > 15.0 + kOffDistance && p.x < 15.0 + 2 * d - kOffDistance;
              const bool within = tab ? p.y < -kOffDistance && p.y > -14.0 : p.y > kOffDistance && p.y < 14.0;
              EXPECT_FALSE(between && within) << "inside the " << (tab ? "tab" : "notch") << " at (" << p.x << ", "
                                              << p.y << ")";
            }
            // A tab's panel is offset inside: its three other sides' copies are mitred
            // inward, each 2d shorter than the side.
            const double exact = tab && edge == Edge::ClosedPanel
                                     ? (60.0 - 2 * d) - 2 * d + kPi * d + 2 * (40.0 - 2 * d) + (60.0 - 2 * d)
                                     : exactLength({Notch::Square, edge, d});
            EXPECT_NEAR(totalLength(copies), exact, kOffLength);
          }
}

// An open edge at 120 degrees with a tab 3/8 in wide and 21 mm deep, as a user drew it,
// offset 3/16 in toward the tab's inside: the copy runs along the edge and across the
// tab's mouth by the two quarter circles about its corners, in one part.
TEST_F(OffsetChainNotchTest, AnEdgeAt120DegreesWithATabThreeEighthsWideOffsetThreeSixteenthsIsOnePart) {
  const double d = 3.0 / 16 * kInch;
  const Chain chain{"tab 3/8 in at 120 degrees",
                    {line({0, 0}, {-25, 43.3012702}), line({-25, 43.3012702}, {-6.8134665, 53.8012702}),
                     line({-6.8134665, 53.8012702}, {-11.5759665, 62.0501622}),
                     line({-11.5759665, 62.0501622}, {-29.7625, 51.5501622}),
                     line({-29.7625, 51.5501622}, {-54.7625, 94.8514323})},
                    false};
  // The edge from the origin, 50 mm to the tab, 50 mm on beyond it.
  const Placement at{120.0, {}};
  for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
    const std::vector<TQN_Path *> copies = offsetAsUserAt(chain, drawn, {-13.737334, 20.936260}, d);
    SCOPED_TRACE(std::string("drawn ") + drawnName(drawn) + "; copy " + described(copies));
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(partsOf(copies), 1u);
    for (const V q : copyPoints(copies)) {
      const ChainFoot foot = nearestOnChain(chain, q);
      EXPECT_GT(foot.distance, d - kOffDistance) << "at (" << q.x << ", " << q.y << ")";
      if (foot.inside) {
        EXPECT_NEAR(foot.distance, d, kOffDistance) << "at (" << q.x << ", " << q.y << ")";
      }
      const V p = at.back(q);
      EXPECT_FALSE(p.x > 50.0 + kOffDistance && p.x < 50.0 + 2 * d - kOffDistance && p.y < -kOffDistance)
          << "inside the tab at (" << q.x << ", " << q.y << ")";
    }
    EXPECT_NEAR(totalLength(copies), 100.0 + kPi * d, kOffLength);
  }
}

// An open U exactly twice the distance wide with 20 mm walls, far out on the sheet (a
// belt's far end at 48 in, a long strap at 2.4 m) and turned, offset inside: its float
// corners lie a few float steps off the width, and the copy is still the centre line,
// drawn once. 1/4 in wide at 1/8 in, 3/16 in wide at 3/32 in.
TEST_F(OffsetChainNotchTest, AnOpenUTwiceTheDistanceWideFarFromTheOriginHasItsCentreLineAsTheCopy) {
  std::vector<Placement> placements;
  for (const double degrees : {0.0, 30.0})
    for (const V shift : {V{0, 0}, V{406.4, 203.2}, V{1219.2, 0.0}, V{-863.6, 863.6}, V{2400.0, 0.0}, V{0.0, -2400.0}})
      placements.push_back({degrees, shift});
  for (const Notch notch : {Notch::Square, Notch::RoundSlot})
    for (const double d : {1.0 / 8 * kInch, 3.0 / 32 * kInch})
      for (const Placement &at : placements)
        for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
          Chain local{"", {}, false};
          addNotch(local.pieces, notch, 0.0, d, 20.0);
          const double expected = centreLineLength(local, d, 20.0);
          const std::vector<TQN_Path *> copies = offsetAsUserAt(placed(local, at), drawn, at.apply({d, 3.0}), d);
          std::ostringstream name;
          name << (notch == Notch::RoundSlot ? "round" : "square") << " U at " << d << " mm, " << placementName(at)
               << ", drawn " << drawnName(drawn) << "; exact offset " << expected << " mm; copy " << described(copies);
          SCOPED_TRACE(name.str());
          EXPECT_FALSE(copies.empty());
          EXPECT_EQ(partsOf(copies), 1u);
          for (const V q : copyPoints(copies)) {
            const V p = at.back(q);
            EXPECT_NEAR(nearestOnChain(local, p).distance, d, kOffDistance) << "at (" << p.x << ", " << p.y << ")";
            EXPECT_NEAR(p.x, d, kOffDistance) << "off the centre line at (" << p.x << ", " << p.y << ")";
          }
          EXPECT_NEAR(totalLength(copies), expected, kOffLength);
        }
}

// A copy as the test reads it, taken before the next offset replaces the document's shapes.
struct CopyRead {
  std::vector<std::vector<V>> lines;
  std::vector<V> points;
  std::string text;
};
CopyRead readCopy(const std::vector<TQN_Path *> &copies) { return {copyRings(copies), copyPoints(copies), described(copies)}; }

// How far the farthest point of the copy `a` lies from the copy `b`.
double farthestOff(const CopyRead &a, const CopyRead &b) {
  double worst = 0.0;
  for (const V q : a.points) {
    double least = std::numeric_limits<double>::max();
    for (const std::vector<V> &l : b.lines) least = std::min(least, l.size() > 1 ? distanceToPolyline(q, l) : dist(q, l.front()));
    worst = std::max(worst, least);
  }
  return worst;
}

// A notch or an open U exactly twice the distance wide, one of whose lines starts a hair
// (under 0.01 mm) off the end of the one before, as a start clicked a hair off its
// neighbour's end: wherever it lies on the sheet and at whatever angle, its copy is the
// copy of the same feature drawn without the hair, within 0.01 mm and in as many parts,
// whichever way the chain is drawn (the other way round, the hair lies at a line's end).
TEST_F(OffsetChainNotchTest, AFeatureTwiceTheDistanceWideWithAHairGapGetsTheCopyItGetsWithout) {
  struct HairCase {
    const char *name;
    Chain chain;
    std::size_t parted;  // the piece whose start moves
    V hair;
    V pointer;
    double d;
  };
  const double d1 = 6.0, d2 = 3.0 / 16 * kInch;
  Chain u1{"", {}, false};
  addNotch(u1.pieces, Notch::Square, 0.0, d2 * 2.34, 108.0);
  const std::vector<HairCase> cases{
      {"square notch in an open edge, its bottom parted", notchedEdge(Notch::Square, Edge::OpenEdge, d1), 2,
       {-0.0085, 0.0022}, {7.0, -1.0}, d1},
      {"round slot in an open edge, the edge after it parted", notchedEdge(Notch::RoundSlot, Edge::OpenEdge, d2), 4,
       {0.0009, -0.0006}, {7.0, -1.0}, d2},
      {"square notch in a closed panel, the edge after it parted", notchedEdge(Notch::Square, Edge::ClosedPanel, d2), 4,
       {-0.0056, 0.0011}, {7.0, -1.0}, d2},
      {"square U, its right wall parted", u1, 2, {-0.0006, -0.0007}, {d2 * 2.34, 3.0}, d2 * 2.34},
  };
  const std::vector<Placement> placements{
      {0.0, {0, 0}}, {30.0, {1219.2, 0.0}}, {-60.0, {-863.6, 863.6}}, {160.0, {0.0, -2000.0}}, {-172.3, {1.0, 0.6}}};
  for (const HairCase &c : cases) {
    Chain parted = c.chain;
    Piece &p = parted.pieces[c.parted];
    p.p0 = p.p0 + c.hair;
    p.p1 = p.p1 + c.hair;
    for (const Placement &at : placements)
      for (const Drawn drawn : {Drawn::Forward, Drawn::Reversed, Drawn::Mixed}) {
        const CopyRead with = readCopy(offsetAsUserAt(placed(parted, at), drawn, at.apply(c.pointer), c.d));
        const CopyRead without = readCopy(offsetAsUserAt(placed(c.chain, at), drawn, at.apply(c.pointer), c.d));
        SCOPED_TRACE(std::string(c.name) + ", " + placementName(at) + ", drawn " + drawnName(drawn) + "; with the hair " +
                     with.text + "; without " + without.text);
        ASSERT_FALSE(without.lines.empty());
        ASSERT_FALSE(with.lines.empty());
        EXPECT_EQ(with.lines.size(), without.lines.size());
        EXPECT_LE(farthestOff(with, without), kOffDistance);
        EXPECT_LE(farthestOff(without, with), kOffDistance);
      }
  }
}

}  // namespace offset_chain_notch_test
}  // namespace quillon
