// The raw copy's cut and links: a crossing is one node that both elements' cuts carry, the
// same crossing found twice or an element drawn twice names one node, and stretches are
// linked through these nodes alone, never to a start that merely lies near an end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/offset_elements.h"
#include "tools/offset_raw_copy.h"

namespace quillon {
namespace offset_raw_copy_test {

using namespace offset_elements;
using namespace offset_raw;

TRawCopy cutOf(const std::vector<TElement> &els, bool closed, const std::vector<TElement> &guards = {},
              bool touches = false) {
  const std::vector<int> twin = twinsOf(els);
  const TFlatIndex flats(els, twin, guards, closed);
  return cutAtCrossings(els, twin, flats, guards.size(), closed, touches);
}

// The cut at time u of element e (there must be one).
const TCut &cutAt(const TRawCopy &raw, std::size_t e, double u) {
  for (const TCut &c : raw.Cuts[e])
    if (std::abs(c.U - u) < 1e-9) return c;
  ADD_FAILURE() << "no cut of element " << e << " at " << u;
  return raw.Cuts[e].front();
}

// A bow tie: its first and third lines cross at (5, 5).
std::vector<TElement> bowTie() {
  return {lineElement({0, 0}, {10, 10}, 0), lineElement({10, 10}, {10, 0}, 1), lineElement({10, 0}, {0, 10}, 2),
          lineElement({0, 10}, {0, 0}, 3)};
}

TEST(OffsetRawCopyTest, BothElementsCutsAtACrossingCarryItsOneNode) {
  const TRawCopy raw = cutOf(bowTie(), true);
  ASSERT_EQ(raw.Cuts[0].size(), 3u);
  ASSERT_EQ(raw.Cuts[2].size(), 3u);
  EXPECT_EQ(raw.Nodes.find(cutAt(raw, 0, 0.5).Node), raw.Nodes.find(cutAt(raw, 2, 0.5).Node));
  // Elements that follow each other meet at one joint; the crossing is none of them.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(raw.Nodes.find(raw.Cuts[i].back().Node), raw.Nodes.find(raw.Cuts[(i + 1) % 4].front().Node)) << i;
    EXPECT_NE(raw.Nodes.find(raw.Cuts[i].front().Node), raw.Nodes.find(cutAt(raw, 0, 0.5).Node)) << i;
  }
  EXPECT_EQ(raw.Cuts[1].size(), 2u);
  EXPECT_EQ(raw.Cuts[3].size(), 2u);
}

// An arc through the point where two of its flat pieces meet and a line crossing it there:
// found from both pieces, the crossing is one cut of each element, with one node.
TEST(OffsetRawCopyTest, ACrossingFoundFromTwoFlatPiecesIsOneCut) {
  const TElement arc = arcElement({0, 0}, 10.0, 0.0, kPi, 0);
  std::vector<TFlat> flats;
  flatten(arc, 0, flats);
  ASSERT_GT(flats.size(), 2u);
  const TPointD vertex = flats[flats.size() / 2].P0;  // where two of its pieces meet
  const std::vector<TElement> els{arc, lineElement({-10, 0}, vertex * 0.5, 1),
                                  lineElement(vertex * 0.5, vertex * 1.5, 2), lineElement(vertex * 1.5, {20, 0}, 3)};
  const TRawCopy raw = cutOf(els, false);
  const double u = flats[flats.size() / 2].U0;
  ASSERT_EQ(raw.Cuts[0].size(), 3u) << "the arc is cut once between its ends";
  const TCut &onArc = cutAt(raw, 0, u);
  ASSERT_EQ(raw.Cuts[2].size(), 3u);
  EXPECT_EQ(raw.Nodes.find(onArc.Node), raw.Nodes.find(raw.Cuts[2][1].Node));
}

TEST(OffsetRawCopyTest, AnElementDrawnTwiceStartsAndEndsWhereItsFirstDoes) {
  std::vector<TElement> els = bowTie();
  els.push_back(els[0]);  // the first line again, closing on the bow tie's start
  els.push_back(lineElement({10, 10}, {0, 0}, 4));
  const TRawCopy raw = cutOf(els, true);
  ASSERT_EQ(raw.Twin[4], 0);
  EXPECT_TRUE(raw.Cuts[4].empty());
  EXPECT_EQ(raw.Nodes.find(raw.startNode(4)), raw.Nodes.find(raw.startNode(0)));
  EXPECT_EQ(raw.Nodes.find(raw.endNode(4)), raw.Nodes.find(raw.endNode(0)));
}

// Stretches of the bow tie by hand: each runs between two cuts of its element.
TStretch stretch(const TRawCopy &raw, std::size_t e, std::size_t c) {
  const TCut &a = raw.Cuts[e][c], &b = raw.Cuts[e][c + 1];
  const TElement &el = raw.Elements[e];
  return {int(e), a.U, b.U, el.at(a.U), el.at(b.U), a.Node, b.Node};
}

TEST(OffsetRawCopyTest, AStretchTurnsAtItsCrossingOntoTheOtherElement) {
  const TRawCopy raw = cutOf(bowTie(), true);
  // The bow tie's left triangle: the first line up to the crossing, the third line on from
  // it, the fourth back to the start.
  std::vector<TStretch> kept{stretch(raw, 0, 0), stretch(raw, 2, 1), stretch(raw, 3, 0), stretch(raw, 0, 1)};
  linkStretches(raw, kept);
  EXPECT_EQ(kept[0].Next, 1) << "through the crossing, not on along its own line";
  EXPECT_EQ(kept[1].Next, 2);
  EXPECT_EQ(kept[2].Next, 0);
  EXPECT_EQ(kept[3].Next, -1);
}

TEST(OffsetRawCopyTest, AnEndIsNotLinkedToAStartThatOnlyLiesNearIt) {
  const TRawCopy raw = cutOf(bowTie(), true);
  std::vector<TStretch> kept{stretch(raw, 0, 0), stretch(raw, 2, 1)};
  // The second starts 0.004 mm off the crossing, at a point of no node: ends and starts are
  // linked by their nodes alone.
  kept[1].From = kept[1].From + TPointD{0.004, 0.0};
  kept[1].FromNode = -1;
  linkStretches(raw, kept);
  EXPECT_EQ(kept[0].Next, -1);
  EXPECT_FALSE(kept[1].HasPrevious);
}

// Two lines along one another, the opposite ways or the same way: each is cut where the
// other ends within it; the opposite ways (down the middle of a notch), the stretch both
// leave between the same points is a seam of no width, the winding the same on both its
// sides, and neither is kept.
TEST(OffsetRawCopyTest, LinesAlongOneAnotherAreCutAtEachOthersEndsOrLeaveASeam) {
  for (const bool opposite : {true, false}) {
    SCOPED_TRACE(opposite ? "opposite ways" : "the same way");
    const TElement second = opposite ? lineElement({8, 0}, {2, 0}, 1) : lineElement({2, 0}, {8, 0}, 1);
    const std::vector<TElement> els{lineElement({0, 0}, {10, 0}, 0), lineElement({10, 0}, {10, 5}, 2),
                                    lineElement({10, 5}, second.A, 3), second, lineElement(second.B, {0, 0}, 4)};
    const TRawCopy raw = cutOf(els, true);
    ASSERT_EQ(raw.Along.size(), 1u);
    // The first line is cut where the other ends within it, at that line's own joints.
    ASSERT_EQ(raw.Cuts[0].size(), 4u);
    EXPECT_EQ(raw.Nodes.find(cutAt(raw, 0, 0.2).Node), raw.Nodes.find(opposite ? raw.endNode(3) : raw.startNode(3)));
    if (opposite) {
      const double middle = cutAt(raw, 0, 0.2).U;
      const auto onSeam = [&](const TStretch &s) { return (s.Element == 0 && s.U0 == middle) || s.Element == 3; };
      // The loop winds counterclockwise (y up) round the triangle beyond the seam.
      std::vector<TStretch> seams;
      const std::vector<TStretch> kept =
          keptByWinding(raw, TWinding(els), 1, [](const TElement &, TPointD) { return true; }, &seams);
      EXPECT_EQ(std::count_if(kept.begin(), kept.end(), onSeam), 0);
      EXPECT_EQ(kept.size(), 3u);
      // The region lies on neither side of the seam: no seam an open chain's copy might draw.
      EXPECT_TRUE(seams.empty());
    }
  }
}

// Where a line and an arc, or two arcs, touch without crossing (a tenth of a micrometre
// apart, as copies of float pieces exactly twice the distance apart do), the cut with
// touches asked for carries one node on both elements at the point, and none without
// them; elements that pass a tenth of a micrometre apart at most are cut, further apart
// not.
TEST(OffsetRawCopyTest, ATouchIsOneNodeOfBothElementsWhereAsked) {
  struct Touching {
    const char *name;
    std::vector<TElement> els;
    TPointD at;
    bool touch;
  };
  // A half circle about the origin (from a tenth of a radian on) whose top comes within
  // `gap` of a line above it, the box's top.
  const auto boxOver = [](double gap) {
    const double top = 10.0 + gap;
    return std::vector<TElement>{arcElement({0, 0}, 10.0, 0.1, kPi - 0.1, 0),
                                 lineElement(TPointD{10 * std::cos(kPi), 10 * std::sin(kPi)}, {-10, top}, 1),
                                 lineElement({-10, top}, {10, top}, 2),
                                 lineElement({10, top}, {10 * std::cos(0.1), 10 * std::sin(0.1)}, 3)};
  };
  const std::vector<Touching> cases = {
      {"an arc under a line", boxOver(1e-7), {0, 10}, true},
      {"an arc a hair under a line", boxOver(1e-4), {0, 10}, false},
      {"two arcs outside each other",
       {arcElement({0, 0}, 5.0, -1.0, 2.0, 0), lineElement({}, {}, 1), arcElement({10 + 1e-7, 0}, 5.0, 2.2, 2.0, 2),
        lineElement({}, {}, 3)},
       {5, 0},
       true},
  };
  for (Touching c : cases) {
    SCOPED_TRACE(c.name);
    // Lines from each element's end to the next one's start close the chain.
    for (std::size_t i = 1; i < c.els.size(); i += 2)
      c.els[i] = lineElement(c.els[i - 1].end(), c.els[(i + 1) % c.els.size()].start(), int(i));
    const std::size_t a = 0, b = 2;
    const TRawCopy without = cutOf(c.els, true);
    EXPECT_EQ(without.Cuts[a].size(), 2u);
    EXPECT_EQ(without.Cuts[b].size(), 2u);
    const TRawCopy raw = cutOf(c.els, true, {}, true);
    if (!c.touch) {
      EXPECT_EQ(raw.Cuts[a].size(), 2u);
      EXPECT_EQ(raw.Cuts[b].size(), 2u);
      continue;
    }
    ASSERT_EQ(raw.Cuts[a].size(), 3u);
    ASSERT_EQ(raw.Cuts[b].size(), 3u);
    const TCut &onA = raw.Cuts[a][1], &onB = raw.Cuts[b][1];
    EXPECT_EQ(raw.Nodes.find(onA.Node), raw.Nodes.find(onB.Node));
    EXPECT_LT(dist(raw.Elements[a].at(onA.U), c.at), 1e-6);
    EXPECT_LT(dist(raw.Elements[b].at(onB.U), c.at), 1e-6);
  }
}

// Two arcs that curve opposite ways and pass a hair across each other near where they
// touch (the copies of a corner arc and a scallop whose pieces meet 0.0006 mm apart): their
// circles cross 0.05 mm either side of the point where they pass nearest, where their flat
// pieces, 0.004 mm off their circles, come nearest without crossing. Of the two crossings
// one lies within both arcs (the other beyond the first arc's end): both are cut there, with
// one node, as the circles' crossing worked out here gives it. Drawn as given, mirrored, in
// the other order and each run the other way.
TEST(OffsetRawCopyTest, ArcsThatCrossAHairApartAreCutWhereTheirCirclesCross) {
  // The first arc a quarter turn about the origin, radius 3.175, ending at its point
  // nearest the second's centre, 9.525 mm along y and a hair aside; the second of radius
  // 6.350641, a third of a turn from 30 degrees before its point nearest the first's
  // centre: the circles overlap by 0.00064 mm.
  const TPointD c1{0.0, 0.0}, c2{-0.000641, 9.524994};
  const double r1 = 3.174999, r2 = 6.350641;
  const double a1 = 0.0, s1 = kPi / 2.0, a2 = -kPi / 3.0, s2 = -2.0 * kPi / 3.0;
  // The circles' crossings, on the line between their centres.
  const double apart = dist(c1, c2), along = (r1 * r1 - r2 * r2 + apart * apart) / (2.0 * apart);
  const double half = std::sqrt(r1 * r1 - along * along);
  const TPointD toward = (c2 - c1) * (1.0 / apart), across{-toward.Y, toward.X};
  ASSERT_GT(half, 0.04);
  ASSERT_LT(half, 0.06);
  struct Variant {
    const char *name;
    bool mirrored, swapped, reversed;
  };
  for (const Variant &v : {Variant{"as given", false, false, false}, Variant{"mirrored", true, false, false},
                           Variant{"the other order", false, true, false}, Variant{"run back", false, false, true},
                           Variant{"mirrored, the other order, run back", true, true, true}}) {
    SCOPED_TRACE(v.name);
    const auto place = [&](TPointD p) { return v.mirrored ? TPointD{-p.X, p.Y} : p; };
    // A mirrored arc starts at the mirrored angle and turns the other way.
    const auto arc = [&](TPointD c, double r, double a0, double sweep, int source) {
      TElement el = v.mirrored ? arcElement(place(c), r, kPi - a0, -sweep, source) : arcElement(c, r, a0, sweep, source);
      return v.reversed ? el.part(1.0, 0.0) : el;
    };
    TElement first = arc(c1, r1, a1, s1, 0), second = arc(c2, r2, a2, s2, 1);
    if (v.swapped) std::swap(first, second);
    // The one after the other (the cut reads nothing of where they join).
    const std::vector<TElement> els{first, second};
    // The crossing within both arcs, and the time of it on each (by its angle round the arc).
    const auto timeOn = [](const TElement &el, TPointD p) {
      double turn = std::atan2(p.Y - el.C.Y, p.X - el.C.X) - el.A0;
      if (el.Sweep < 0.0) turn = -turn;
      turn = std::fmod(turn + 4.0 * kPi, 2.0 * kPi);
      return turn / std::fabs(el.Sweep);
    };
    int within = 0;
    TPointD x{};
    for (const double sign : {1.0, -1.0}) {
      const TPointD p = place(c1 + toward * along + across * (sign * half));
      const double u = timeOn(els[0], p), w = timeOn(els[1], p);
      if (u > 0.0 && u < 1.0 && w > 0.0 && w < 1.0) ++within, x = p;
    }
    ASSERT_EQ(within, 1);
    const TRawCopy raw = cutOf(els, false);
    ASSERT_EQ(raw.Cuts[0].size(), 3u) << "the first arc is cut once between its ends";
    ASSERT_EQ(raw.Cuts[1].size(), 3u) << "the second arc is cut once between its ends";
    const TCut &onFirst = raw.Cuts[0][1], &onSecond = raw.Cuts[1][1];
    EXPECT_NEAR(onFirst.U, timeOn(els[0], x), 1e-9);
    EXPECT_NEAR(onSecond.U, timeOn(els[1], x), 1e-9);
    EXPECT_LT(dist(els[0].at(onFirst.U), x), 1e-8);
    EXPECT_LT(dist(els[1].at(onSecond.U), x), 1e-8);
    EXPECT_EQ(raw.Nodes.find(onFirst.Node), raw.Nodes.find(onSecond.Node));
  }
}

// How many times a closed path winds about points all over its box, read against the same
// path cut into 1000 chords to each element and the angle the chords turn through about the
// point (points within 0.01 mm of the path are left out): paths of lines with gaps between
// elements, arcs both ways (a whole circle among them, arcs past several quarters, an arc
// inside another), cubics with loops and turns, a path that winds twice.
TEST(OffsetRawCopyTest, TheWindingOfAPathAboutAPointIsItsTurnsRoundIt) {
  const auto cubic = [](TPointD a, TPointD b, TPointD c, TPointD d) {
    TElement e;
    e.Kind = TKind::Cubic;
    e.Q[0] = a;
    e.Q[1] = b;
    e.Q[2] = c;
    e.Q[3] = d;
    return e;
  };
  const double pi = 3.14159265358979323846;
  const std::vector<std::vector<TElement>> paths{
      // A square with a gap closed by a line between its last and first elements.
      {lineElement({0, 0}, {10, 0}, 0), lineElement({10, 0}, {10, 10}, 1), lineElement({10, 10}, {0, 10}, 2),
       lineElement({0, 10}, {0, 0.5}, 3)},
      // A whole circle clockwise, and an arc past three quarters with a chord back.
      {arcElement({5, 5}, 4, 0.3, -2 * pi, 0)},
      {arcElement({5, 5}, 4, -0.2, 1.6 * pi, 0), lineElement({5 + 4 * std::cos(1.6 * pi - 0.2), 5 + 4 * std::sin(1.6 * pi - 0.2)},
                                                         {5 + 4 * std::cos(-0.2), 5 + 4 * std::sin(-0.2)}, 1)},
      // A ring's two circles joined by a line out and back: the hole winds 0 times.
      {arcElement({0, 0}, 6, 0, 2 * pi, 0), lineElement({6, 0}, {3, 0}, 1), arcElement({0, 0}, 3, 0, -2 * pi, 2),
       lineElement({3, 0}, {6, 0}, 3)},
      // Cubics: a loop that crosses itself, a wave and an S back.
      {cubic({0, 0}, {12, 8}, {-4, 8}, {8, 0}), lineElement({8, 0}, {0, 0}, 1)},
      {cubic({0, 0}, {3, 6}, {6, -6}, {9, 0}), cubic({9, 0}, {9, 4}, {0, 2}, {0, 5}), lineElement({0, 5}, {0, 0}, 2)},
      // Twice round a circle.
      {arcElement({0, 0}, 5, 0, 2 * pi, 0), arcElement({0, 0}, 5, 0, 2 * pi, 1)},
  };
  for (std::size_t k = 0; k < paths.size(); ++k) {
    SCOPED_TRACE("path " + std::to_string(k));
    const std::vector<TElement> &path = paths[k];
    std::vector<TPointD> chords;
    for (std::size_t i = 0; i < path.size(); ++i) {
      for (int j = 0; j < 1000; ++j) chords.push_back(path[i].at(j / 1000.0));
      chords.push_back(path[i].end());
    }
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const TPointD &q : chords) {
      left = std::min(left, q.X);
      right = std::max(right, q.X);
      top = std::min(top, q.Y);
      bottom = std::max(bottom, q.Y);
    }
    const TWinding winding(path);
    int checked = 0;
    for (int i = 0; i <= 30; ++i)
      for (int j = 0; j <= 30; ++j) {
        const TPointD p{left - 1 + (right - left + 2) * i / 30.0 + 1e-3, top - 1 + (bottom - top + 2) * j / 30.0 + 2e-3};
        double turn = 0.0, nearest = 1e9;
        for (std::size_t c = 0; c < chords.size(); ++c) {
          const TPointD u = chords[c] - p, v = chords[(c + 1) % chords.size()] - p;
          turn += std::atan2(cross(u, v), dot(u, v));
          nearest = std::min(nearest, std::hypot(u.X, u.Y));
        }
        if (nearest < 0.01) continue;
        ++checked;
        EXPECT_EQ(winding.about(p), int(std::lround(turn / (2 * pi)))) << "at (" << p.X << ", " << p.Y << ")";
      }
    EXPECT_GT(checked, 800);
  }
}

}  // namespace offset_raw_copy_test
}  // namespace quillon

namespace quillon::offset_raw_copy_test {
namespace {

using namespace offset_elements;
using namespace offset_raw;

// Paths taken together wind about a point as often as each does, summed: squares either
// way round, a circle over one's edge, and a zigzag whose every line spans its height (the
// pieces then lie in few bands).
TEST(OffsetRawCopyTest, SeveralPathsWindAboutAPointAsOftenAsEachDoes) {
  const auto square = [](double x0, double x1, bool ccw) {
    std::vector<TPointD> c{{x0, 0}, {x1, 0}, {x1, 10}, {x0, 10}};
    if (!ccw) std::reverse(c.begin(), c.end());
    std::vector<TElement> out;
    for (std::size_t i = 0; i < 4; ++i) out.push_back(lineElement(c[i], c[(i + 1) % 4], 0));
    return out;
  };
  std::vector<TElement> zigzag;
  for (int i = 0; i < 40; ++i)
    zigzag.push_back(lineElement({40.0 + i, i % 2 == 0 ? 0.0 : 10.0}, {41.0 + i, i % 2 == 0 ? 10.0 : 0.0}, 0));
  zigzag.push_back(lineElement({80, 0}, {80, -1}, 0));
  zigzag.push_back(lineElement({80, -1}, {40, -1}, 0));
  const TWinding winding({square(0, 10, true), {arcElement({10, 5}, 3.0, 0.0, 2.0 * kPi, 0)}, square(20, 30, false),
                          zigzag});
  struct Case {
    TPointD p;
    int turns;
  };
  const Case cases[] = {{{5, 5}, 1},    {{9, 5}, 2},  {{12, 5}, 1},      {{14, 5}, 0},  {{25, 5}, -1},
                        {{35, 5}, 0},   {{5, 11}, 0}, {{40.2, 5}, 0},    {{40.8, 5}, -1}, {{41.5, 9.9}, 0},
                        {{60, -0.5}, -1}, {{79.9, 9}, 0}, {{100, 5}, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.p.X) + ", " + std::to_string(c.p.Y));
    EXPECT_EQ(winding.about(c.p), c.turns);
  }
}

}  // namespace
}  // namespace quillon::offset_raw_copy_test
