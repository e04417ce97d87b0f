// The chain walk of the stitch simulation: which hole-to-hole steps are drawn, in which
// order, odd or even, with which running length; rings, branches, one-way links, broken
// links, hidden layers, the per-hole switch, and that the walk always ends.
#include "render/stitch_chains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/shape.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// One recorded step: the holes by their index in the fixture's list.
struct Step {
  int From, To;
  bool Odd;
  double R;
};

class StitchChains : public test::EditorTest {
 protected:
  // `n` holes 4 mm apart on a row; the thread enters 0.3 mm left of each centre and
  // leaves 0.3 mm right of it, so the nearest pair of two neighbours is 3.4 mm apart.
  void makeRow(int n) {
    for (int i = 0; i < n; ++i) {
      TQN_Path *h = addHole({4.0f * float(i), 0.0f});
      h->FStitchIn = {4.0f * float(i) - 0.3f, 0.0f};
      h->FStitchOut = {4.0f * float(i) + 0.3f, 0.0f};
      row.push_back(h);
    }
  }
  // A reciprocal link a -> b.
  void link(int a, int b) {
    row[a]->FNextStitchID = row[b]->ID();
    row[b]->FPrevStitchID = row[a]->ID();
  }
  int indexOf(const TQN_Path *h) const {
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i] == h) return int(i);
    return -1;
  }
  std::vector<Step> walk(TStitchWalkOptions o) {
    std::vector<Step> out;
    walkStitchChains(doc(), o, [&](const TStitchStep &s) {
      out.push_back({indexOf(s.From), indexOf(s.To), s.Odd, s.RunLength});
    });
    return out;
  }
  static TStitchWalkOptions all() {
    TStitchWalkOptions o;
    o.ShowAll = true;
    return o;
  }

  std::vector<TQN_Path *> row;
};

constexpr double kGap = 3.4;      // the thread points of neighbours, mm
constexpr double kLeather = 2.0;  // the default leather thickness, mm

void expectSteps(const std::vector<Step> &got, const std::vector<Step> &want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(got[i].From, want[i].From);
    EXPECT_EQ(got[i].To, want[i].To);
    EXPECT_EQ(got[i].Odd, want[i].Odd);
    EXPECT_NEAR(got[i].R, want[i].R, 1e-4);
  }
}

// A chain A -> B -> C with the Even and Odd boxes in each state: the first step is odd,
// and a step left out adds nothing to the running length.
TEST_F(StitchChains, OddAndEvenStepsOfAThreeHoleChain) {
  struct Case {
    const char *name;
    bool odd, even;
    std::vector<Step> want;
  };
  const Case cases[] = {
      {"both", true, true, {{0, 1, true, 0.0}, {1, 2, false, kGap + kLeather}}},
      {"even only", false, true, {{1, 2, false, 0.0}}},
      {"odd only", true, false, {{0, 1, true, 0.0}}},
      {"neither", false, false, {}},
  };
  makeRow(3);
  link(0, 1);
  link(1, 2);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TStitchWalkOptions o = all();
    o.ShowOdd = c.odd;
    o.ShowEven = c.even;
    expectSteps(walk(o), c.want);
  }
}

// The running length adds the leather thickness of the settings per drawn step.
TEST_F(StitchChains, RunningLengthAddsTheLeatherThickness) {
  makeRow(4);
  link(0, 1);
  link(1, 2);
  link(2, 3);
  TStitchWalkOptions o = all();
  o.LeatherThicknessMm = 3.5f;
  const std::vector<Step> got = walk(o);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[2].R, 2 * (kGap + 3.5), 1e-4);
}

// The walk starts at the head of the chain whatever the document order of the holes.
TEST_F(StitchChains, WalkStartsAtTheHeadOfTheChain) {
  makeRow(3);
  link(2, 1);
  link(1, 0);
  expectSteps(walk(all()), {{2, 1, true, 0.0}, {1, 0, false, kGap + kLeather}});
}

// A closed ring draws each of its segments exactly once and ends.
TEST_F(StitchChains, ClosedRingDrawsEachSegmentOnce) {
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(n);
    row.clear();
    editor.doc().clear();
    makeRow(n);
    for (int i = 0; i < n; ++i) link(i, (i + 1) % n);
    const std::vector<Step> got = walk(all());
    ASSERT_EQ(got.size(), std::size_t(n));
    std::set<std::pair<int, int>> segments;
    for (const Step &s : got) segments.insert({s.From, s.To});
    EXPECT_EQ(segments.size(), std::size_t(n));
    for (int i = 0; i < n; ++i) EXPECT_TRUE(segments.count({i, (i + 1) % n})) << i;
  }
}

// A hole whose previous hole links elsewhere: the chain is drawn, then one extra segment
// from the branching hole, and the walk ends.
TEST_F(StitchChains, BranchGetsOneExtraSegment) {
  makeRow(4);
  link(0, 1);
  link(1, 2);
  row[3]->FNextStitchID = row[1]->ID();  // one way into B
  expectSteps(walk(all()), {{0, 1, true, 0.0}, {1, 2, false, kGap + kLeather}, {3, 1, true, 0.0}});
}

// A head whose previous hole links forward to another hole starts from that entry hole:
// entry -> head is the first (odd) step.
TEST_F(StitchChains, EntryHoleLeadsIntoTheHead) {
  makeRow(4);
  link(0, 1);                            // X -> Y
  row[2]->FPrevStitchID = row[0]->ID();  // H claims X as previous
  link(2, 3);                            // H -> K
  const std::vector<Step> got = walk(all());
  ASSERT_EQ(got.size(), 3u);
  expectSteps({got[0]}, {{0, 1, true, 0.0}});
  const double entryGap = std::hypot(8.0 - 0.3 - (0.0 + 0.3), 0.0);
  expectSteps({got[1], got[2]}, {{0, 2, true, 0.0}, {2, 3, false, entryGap + kLeather}});
}

// With the simulation off, a hole with its own switch draws its step to the next hole,
// but the chain does not go on from a next hole without the switch.
TEST_F(StitchChains, AlwaysShowHoleDrawsOnlyItsOwnStep) {
  makeRow(3);
  link(0, 1);
  link(1, 2);
  row[0]->FAlwaysShowStitchSimulator = true;
  TStitchWalkOptions o;
  o.ShowAll = false;
  expectSteps(walk(o), {{0, 1, true, 0.0}});
  row[1]->FAlwaysShowStitchSimulator = true;
  expectSteps(walk(o), {{0, 1, true, 0.0}, {1, 2, false, kGap + kLeather}});
  row[0]->FAlwaysShowStitchSimulator = row[1]->FAlwaysShowStitchSimulator = false;
  EXPECT_TRUE(walk(o).empty());
}

// A step from a hole on a hidden layer is not drawn and adds no length.
TEST_F(StitchChains, HiddenLayerStepsAreLeftOut) {
  doc().addLayer(7, QStringLiteral("hidden"), false);
  makeRow(4);
  row[1]->FLayerID = 7;
  link(0, 1);
  link(1, 2);
  link(2, 3);
  expectSteps(walk(all()), {{0, 1, true, 0.0}, {2, 3, true, kGap + kLeather}});
}

// Links to an ID that is not there, or to a shape that is no hole, end the chain there.
TEST_F(StitchChains, BrokenLinksEndTheChain) {
  makeRow(2);
  TQN_Path *line = addLine({0, 5}, {10, 5});
  link(0, 1);
  row[1]->FNextStitchID = 99999;
  expectSteps(walk(all()), {{0, 1, true, 0.0}});
  row[1]->FNextStitchID = line->ID();
  expectSteps(walk(all()), {{0, 1, true, 0.0}});
  row[0]->FPrevStitchID = line->ID();
  expectSteps(walk(all()), {{0, 1, true, 0.0}});
}

// The nearest of the four pairs of thread points is the segment; a tie goes to the
// earlier pair (out -> in first).
TEST_F(StitchChains, SegmentJoinsTheNearestThreadPoints) {
  makeRow(2);
  link(0, 1);
  struct Case {
    const char *name;
    TPointF in0, out0, in1, out1;
    TPointF p1, p2;
  };
  const Case cases[] = {
      {"out to in", {0, 0}, {1, 0}, {3, 0}, {4, 0}, {1, 0}, {3, 0}},
      {"in to out", {1, 0}, {0, 0}, {4, 0}, {3, 0}, {1, 0}, {3, 0}},
      {"in to in", {1, 0}, {0, 0}, {3, 0}, {4, 0}, {1, 0}, {3, 0}},
      {"out to out", {0, 0}, {1, 0}, {4, 0}, {3, 0}, {1, 0}, {3, 0}},
      {"tie of in to in and out to out", {0, 1}, {0, -1}, {2, 1}, {2, -1}, {0, 1}, {2, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    row[0]->FStitchIn = c.in0;
    row[0]->FStitchOut = c.out0;
    row[1]->FStitchIn = c.in1;
    row[1]->FStitchOut = c.out1;
    std::vector<TStitchStep> got;
    walkStitchChains(doc(), all(), [&](const TStitchStep &s) { got.push_back(s); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].P1, c.p1);
    EXPECT_EQ(got[0].P2, c.p2);
  }
}

// Random links (self links, rings, branches, one-way links both ways): the walk ends,
// each hole leaves at most once from the inside of a chain, so the steps stay few.
TEST_F(StitchChains, RandomLinksAlwaysEnd) {
  constexpr int n = 40;
  makeRow(n);
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pick(-1, n - 1);
  for (int round = 0; round < 50; ++round) {
    for (TQN_Path *h : row) {
      const int p = pick(rng), q = pick(rng);
      h->FPrevStitchID = p < 0 ? -1 : row[p]->ID();
      h->FNextStitchID = q < 0 ? -1 : row[q]->ID();
    }
    EXPECT_LE(walk(all()).size(), std::size_t(3 * n));
  }
}

}  // namespace
}  // namespace quillon
