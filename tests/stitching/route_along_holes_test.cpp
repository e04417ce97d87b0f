// Holes laid along holes already there: a run of the stitching tool takes a hole of the
// active layer that lies closer than half its spacing to one of its own positions, wherever
// that hole was pricked, and makes every other hole where it makes it on an empty layer:
// a route sewn through a seam already pricked takes that seam's holes, and a row beside
// another keeps the holes that lie half its spacing or more from the other's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/point_helpers.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/stitch_state.h"
#include "stitching/stitch_tool.h"
#include "support/editor_fixture.h"
#include "support/exact_outlines.h"
#include "support/shared_holes_check.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

constexpr double kAlongHolesInch = 25.4;

class RouteAlongHolesTest : public test::EditorTest {
 protected:
  RouteAlongHolesTest() {
    editor.view().FScale = 4.0f;
    editor.view().FOffset = {40.0f, 40.0f};
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
    chooseTestIron(3.85f);  // a diamond iron
  }

  // Four lines round the rectangle, each ending where the next begins, as a command leaves
  // them (ends rounded to 0.0001 mm).
  void rectangle(double left, double top, double right, double bottom) {
    const TPointF c[] = {{float(left), float(top)}, {float(right), float(top)}, {float(right), float(bottom)},
                         {float(left), float(bottom)}};
    for (int i = 0; i < 4; ++i) addLine(c[i], c[(i + 1) % 4]);
    commandFinished(editor);
  }
  // The stitching tool with automatic pitch, the pitch box and a corner mode.
  void usePricking(float pitch, int cornerMode) {
    sbToolsClick(editor, TTool::Stitch);
    editor.panel().PitchMode = TPitchMode::Auto;
    editor.panel().FixedPitchLen = pitch;
    editor.panel().CornerModeIndex = cornerMode;
  }
  // A click of the tool with no route open on a line: the loop it closes is pricked.
  void clickLoop(TPointF real) {
    const TPointF p = realToVirtual(editor.view(), real);
    placeStitchingHoles(editor, p.X, p.Y);
  }
  // The route between two vertices pricked by two clicks; false when it stays open.
  bool route(TPointF from, TPointF to) {
    stitchBetweenPoints(editor, from, to);
    return editor.tool().FStitchingCount == 0;
  }
  // A pricked row's holes at the points, each sewn to the next as a pricking links them.
  void addSewnRow(const std::vector<TPointF> &points) {
    TQN_Path *previous = nullptr;
    for (const TPointF p : points) {
      TQN_Path *hole = addHole(p);
      if (previous) {
        previous->FNextStitchID = hole->ID();
        hole->FPrevStitchID = previous->ID();
      }
      previous = hole;
    }
  }
  std::vector<TPointF> centres() const {
    std::vector<TPointF> c;
    for (const TQN_Path *h : holes()) c.push_back(h->Center());
    return c;
  }
};

const char *const kCornerModes[] = {"SmartCorner", "AllJunctions", "Uniform"};

// A bifold wallet: an outer of 190 x 95 mm (and one of 7 1/2 x 3 3/4 in) with its stitch
// line 3 mm (1/8 in) in, pricked by a click on that line; then card slots lying on one half
// of it, as wide as the half and of three heights, each with its own stitch line as far in.
// The slot's stitch line runs along the outer's on the outer side and along the bottom:
// each of those two sides routed, either way, takes the outer's holes and adds none. Every
// corner mode for the loop and for the routes.
TEST_F(RouteAlongHolesTest, AWalletsCardSlotsSewnThroughTheOuterTakeItsHoles) {
  struct Wallet {
    const char *name;
    bool inches;
    double width, height, inset;  // mm
    double slotHeights[3];        // mm
  };
  const double in = kAlongHolesInch;
  const Wallet wallets[] = {
      {"190 x 95 mm", false, 190.0, 95.0, 3.0, {75.0, 65.0, 55.0}},
      {"7 1/2 x 3 3/4 in", true, 7.5 * in, 3.75 * in, 0.125 * in, {3.0 * in, 2.625 * in, 2.125 * in}},
  };
  int addedByRoutes = 0;
  for (const Wallet &w : wallets)
    for (int loopMode = 0; loopMode < 3; ++loopMode)
      for (const double slot : w.slotHeights)
        for (const bool rightHalf : {false, true}) {
          SCOPED_TRACE(testing::Message() << w.name << ", loop " << kCornerModes[loopMode] << ", slot "
                                          << (rightHalf ? "right " : "left ") << slot << " mm high");
          editor.doc().clear();
          editor.changeOptions().SetUnitMode(w.inches ? umIN : umMM);
          const double d = w.inset, half = w.width / 2.0;
          rectangle(0.0, 0.0, w.width, w.height);
          rectangle(d, d, w.width - d, w.height - d);
          usePricking(3.85f, loopMode);
          clickLoop({float(w.width / 4.0), float(d)});
          const std::size_t pricked = holes().size();
          ASSERT_GT(pricked, 100u);

          const double left = rightHalf ? half : 0.0, top = w.height - slot;
          rectangle(left, top, left + half, w.height);
          rectangle(left + d, top + d, left + half - d, w.height - d);
          // The slot's stitch corners: at the top and the bottom of the outer side, and the
          // bottom's other end.
          const float outerX = float(rightHalf ? w.width - d : d), innerX = float(rightHalf ? half + d : half - d);
          const TPointF sideTop(outerX, float(top + d)), sideBottom(outerX, float(w.height - d));
          const TPointF bottomEnd(innerX, float(w.height - d));
          struct Side {
            const char *name;
            TPointF from, to;
          };
          const Side sides[] = {{"outer side down", sideTop, sideBottom},
                                {"outer side up", sideBottom, sideTop},
                                {"bottom inwards", sideBottom, bottomEnd},
                                {"bottom outwards", bottomEnd, sideBottom}};
          for (int routeMode = 0; routeMode < 3; ++routeMode)
            for (const Side &side : sides) {
              SCOPED_TRACE(testing::Message() << side.name << ", route " << kCornerModes[routeMode]);
              usePricking(3.85f, routeMode);
              const std::vector<TPointF> there = centres();
              const std::vector<test::TStitch> stitches = test::stitchesOf(holes());
              ASSERT_TRUE(route(side.from, side.to));
              const std::vector<TPointF> now = centres();
              ASSERT_TRUE(std::equal(there.begin(), there.end(), now.begin()));
              // The outer pricked in a corner mode has a hole near every position; pricked
              // by the Uniform walk, its holes may fall half a pitch from a position at
              // an end of the side, which then gets its hole, on the slot's line. Between
              // the ends the outer's stitches run along the side's line: that stretch is
              // sewn, and no position there gets a hole of its own, even one half way
              // between two of them.
              if (loopMode < 2) {
                EXPECT_EQ(now.size(), there.size());
              }
              const test::TExactOutline sideLine{test::exactSegment({side.from.X, side.from.Y}, {side.to.X, side.to.Y})};
              for (std::size_t i = there.size(); i < now.size(); ++i) {
                EXPECT_GE(test::nearestOf(now[i], there), routeMode == 2 ? 1.8 : 3.85 / 2.0 - 1e-4);
                EXPECT_FALSE(test::sewnByStitches(sideLine, false, stitches, now[i]))
                    << "a hole at " << now[i].X << ", " << now[i].Y << " on a stitch of the outer's";
                const bool upright = side.from.X == side.to.X;
                EXPECT_NEAR(upright ? now[i].X : now[i].Y, upright ? side.from.X : side.from.Y, 0.01);
              }
              addedByRoutes += int(now.size() - there.size());
            }
          if (loopMode < 2) {
            EXPECT_EQ(holes().size(), pricked);
          }
        }
  // Few positions lie that far from the outer's holes.
  EXPECT_LT(addedByRoutes, 40);
}

// Holes already in a row (a pricked row at a spacing along a line, each sewn to the next),
// and a route along that line whose own positions fall exactly between two of them, or
// just past half way: a position nearer than half the route's spacing to a hole of the row
// takes it; one at least that far lies on the row's stitch between two of them and gets no
// hole: the line is sewn there already. A position past the row's ends gets its
// hole where the route alone puts it; the row's holes keep their places.
TEST_F(RouteAlongHolesTest, APositionBetweenTwoHolesTakesOneWithinHalfTheSpacing) {
  struct Case {
    const char *name;
    double spacing;           // of the holes in the row, mm
    double first;             // the first hole, mm along the line
    int count;                // holes in the row
    double from, to;          // the route, mm along the line
    float pitch;              // the pitch box
    bool inches;
  };
  const double in = kAlongHolesInch;
  const Case cases[] = {
      {"4 mm row, route at 4 mm from half way", 4.0, 0.0, 11, 2.0, 38.0, 4.0f, false},
      {"3.85 mm row, route at 3.85 mm from half way", 3.85, 0.0, 13, 1.925, 44.275, 3.85f, false},
      {"3.83 mm row, route at 3.796 mm from just past half way", 3.83, 0.0, 22, 1.92, 77.84, 3.85f, false},
      {"5/32 in row, route from half way", 5.0 / 32.0 * in, 0.0, 13, 5.0 / 64.0 * in, 1.796875 * in, 3.96875f,
       true},
      {"1/8 in row at 1/16 in, route from 1/8 in", 0.125 * in, 0.0625 * in, 17, 0.125 * in, 1.875 * in, 3.175f,
       true},
      // Positions that start on a hole and drift to half way between two further on.
      {"3.85 mm row, route at 3.75 mm from a hole", 3.85, 0.0, 21, 0.0, 75.0, 3.75f, false},
      {"5/32 in row, route over 3 1/8 in from a hole", 5.0 / 32.0 * in, 0.0, 21, 0.0, 3.125 * in, 3.85f, true},
  };
  // The line lies along the x axis (the distances between round numbers come out as they
  // are) or leans (its points are no round numbers).
  const TPointF origin(12.5f, 20.0f);
  double angle = 0.0;
  const auto at = [&](double s) {
    return TPointF(float(origin.X + s * std::cos(angle)), float(origin.Y + s * std::sin(angle)));
  };
  int shared = 0, sewn = 0;
  for (const Case &c : cases)
    for (const double leaning : {0.0, 0.3})
      for (int mode = 0; mode < 3; ++mode)
        for (const bool reversed : {false, true}) {
          SCOPED_TRACE(testing::Message() << c.name << (leaning > 0.0 ? ", leaning" : ", level") << ", "
                                          << kCornerModes[mode] << (reversed ? ", backwards" : ""));
          angle = leaning;
          editor.doc().clear();
          editor.changeOptions().SetUnitMode(c.inches ? umIN : umMM);
          addLine(at(c.from), at(c.to));
          commandFinished(editor);
          const TPointF from = at(c.from), to = at(c.to);
          usePricking(c.pitch, mode);
          ASSERT_TRUE(reversed ? route(to, from) : route(from, to));
          const std::vector<TPointF> alone = centres();
          editor.doc().clear();
          addLine(at(c.from), at(c.to));
          commandFinished(editor);
          std::vector<TPointF> dots;
          for (int i = 0; i < c.count; ++i) dots.push_back(at(c.first + c.spacing * i));
          addSewnRow(dots);
          const std::vector<TPointF> row = centres();
          usePricking(c.pitch, mode);
          ASSERT_TRUE(reversed ? route(to, from) : route(from, to));
          const std::vector<TPointF> now = centres();
          ASSERT_TRUE(std::equal(row.begin(), row.end(), now.begin()));
          const std::vector<TPointF> made(now.begin() + std::ptrdiff_t(row.size()), now.end());
          double lo = c.pitch, hi = c.pitch;
          if (mode == 2) test::stepsOf(alone, lo, hi);
          // A position exactly half way may go either way. The row's stitches run along the
          // route's line: no hole is made between two of its holes.
          const test::TExactOutline line{test::exactSegment({from.X, from.Y}, {to.X, to.Y})};
          const test::TSharing counts =
              test::checkSharing(alone, row, made, lo, hi, 1e-3, {&line, false, test::stitchesOf(holes())});
          shared += counts.Shared;
          sewn += counts.Sewn;
        }
  EXPECT_GT(shared, 100);
  // Positions just past half way between two holes of the row come up, and get no hole.
  EXPECT_GT(sewn, 4);
}

// Random rows of holes along a leaning line (each sewn to the next), covering all of a
// route along it or a part of it, and routes at random pitches and ends (seed 123), in
// SmartCorner and AllJunctions. No hole the route makes lies closer to a hole of the row
// than half the pitch, nor on the stretch of the route's line the row's stitches run
// along (from its first hole, or the route's start when the row begins before it, to its
// last, or the route's end when the row runs past it); every hole the route
// makes on the line alone that lies at least half the pitch from the row's holes and
// outside that stretch is made, at the same place; a row that covers the whole route at a
// spacing below the pitch gets no hole added.
TEST_F(RouteAlongHolesTest, ARouteAlongARowMakesTheHolesAtLeastHalfItsPitchFromTheRow) {
  std::mt19937 random(123);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int added = 0, covered = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const double angle = unit(random) * 6.283, spacing = 3.0 + 2.0 * unit(random);
    const TPointF origin(float(10.0 + 20.0 * unit(random)), float(10.0 + 20.0 * unit(random)));
    const auto at = [&](double s) {
      return TPointF(float(origin.X + s * std::cos(angle)), float(origin.Y + s * std::sin(angle)));
    };
    const double length = 20.0 + 40.0 * unit(random);
    const float pitch = float(spacing * (0.85 + 0.35 * unit(random)));
    const int mode = round % 2;
    const bool whole = round % 3 != 0;
    // The row: from before the route's start to past its end, or over its first part only.
    const double first = -spacing * unit(random);
    const double rowEnd = whole ? length + spacing : length * (0.3 + 0.4 * unit(random));
    const auto prick = [&] {
      usePricking(pitch, mode);
      ASSERT_TRUE(round % 4 < 2 ? route(at(0.0), at(length)) : route(at(length), at(0.0)));
    };
    editor.doc().clear();
    addLine(at(0.0), at(length));
    commandFinished(editor);
    prick();
    const std::vector<TPointF> alone = centres();

    editor.doc().clear();
    addLine(at(0.0), at(length));
    commandFinished(editor);
    std::vector<TPointF> dots;
    for (double s = first; s <= rowEnd; s += spacing) dots.push_back(at(s));
    addSewnRow(dots);
    const std::vector<TPointF> row = centres();
    prick();
    std::vector<TPointF> made;
    for (const TPointF c : centres())
      if (std::find(row.begin(), row.end(), c) == row.end()) made.push_back(c);
    const auto nearestInRow = [&](TPointF p) {
      double nearest = 1e9;
      for (const TPointF h : row) nearest = std::min(nearest, double(calcDistance(p, h)));
      return nearest;
    };
    // The row's stitches run along this stretch of the route's line: from the row's first
    // hole to its last, within the line's ends.
    double last = first;
    for (double s = first; s <= rowEnd; s += spacing) last = s;
    const double sewnFrom = std::max(first, 0.0), sewnTo = std::min(last, length);
    const auto placeOf = [&](TPointF p) {
      return (double(p.X) - origin.X) * std::cos(angle) + (double(p.Y) - origin.Y) * std::sin(angle);
    };
    const auto sewn = [&](TPointF p, double slack) {
      return placeOf(p) > sewnFrom + slack && placeOf(p) < sewnTo - slack;
    };
    for (const TPointF c : made) {
      EXPECT_GE(nearestInRow(c), 0.5 * pitch - 1e-4)
          << "a new hole at (" << c.X << ", " << c.Y << "), pitch " << pitch;
      EXPECT_FALSE(sewn(c, 1e-3)) << "a new hole at (" << c.X << ", " << c.Y << ") between two holes of the row";
    }
    for (const TPointF a : alone) {
      if (nearestInRow(a) >= 0.5 * pitch + 1e-4 && !sewn(a, -1e-3)) {
        EXPECT_TRUE(std::find(made.begin(), made.end(), a) != made.end())
            << "no hole at (" << a.X << ", " << a.Y << "), " << nearestInRow(a) << " mm from the row";
      }
    }
    if (whole && spacing < 0.98 * pitch) {
      ++covered;
      EXPECT_TRUE(made.empty()) << made.size() << " holes added along a row of " << spacing << " mm, pitch "
                                << pitch;
    }
    added += made.empty() ? 0 : 1;
  }
  // Both kinds of round came up: routes that added holes beside a part of a row, and
  // routes wholly along a row.
  EXPECT_GT(added, 10);
  EXPECT_GT(covered, 15);
}

// Two rows side by side (seed 4417): two lines or two arcs pricked by routes, or two
// outlines (rectangles, rounded rectangles, circles) each pricked by a loop click, at a
// gap of 1 to 10 mm, or lying on each other (no gap, or 0.1 to 0.3 mm); drawn and routed
// either way, in every corner mode, with irons in mm and in inches (lengths in odd eighths
// of an inch then). The first row keeps its holes; the row pricked second takes those
// within half its spacing of its own positions and makes every other hole it makes on an
// empty layer, at the same place, on its own line (measured from the exact geometry):
// rows half the spacing apart or more get all their own holes.
TEST_F(RouteAlongHolesTest, ARowBesideARowGetsItsOwnHolesAndARowOnARowSharesThem) {
  using test::TExactOutline;
  using test::TExactPoint;
  // A view close enough that a loop click hits the one row clicked, not the other.
  editor.view().FScale = 200.0f;
  std::mt19937 random(4417);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const double in = kAlongHolesInch;
  struct Iron {
    float pitch;
    bool inches;
  };
  const Iron irons[] = {{2.7f, false}, {3.0f, false}, {3.85f, false}, {4.0f, false}, {5.0f, false},
                        {float(in / 8.0), true}, {float(in * 5.0 / 32.0), true}, {float(in * 3.0 / 16.0), true}};
  const char *const kinds[] = {"two lines", "two arcs", "two rectangles", "two rounded outlines"};

  // Pricks a row: its route from end to end, or a loop click on its first piece where it
  // lies farthest from the holes already there.
  const auto prick = [&](const TExactOutline &row, const std::vector<TQN_Path *> &shapes, bool loop, bool reversed) {
    if (!loop) {
      const TPointF from = shapes.front()->StartPt(), to = shapes.back()->EndPt();
      ASSERT_TRUE(reversed ? route(to, from) : route(from, to));
      return;
    }
    const std::vector<TPointF> there = centres();
    TPointF best = test::toFloat(row.front().at(0.5));
    double farthest = -1.0;
    for (int i = 0; i <= 20; ++i) {
      const TPointF p = test::toFloat(row.front().at(0.25 + 0.025 * i));
      double nearest = 1e9;
      for (const TPointF h : there) nearest = std::min(nearest, double(calcDistance(h, p)));
      if (nearest > farthest) {
        farthest = nearest;
        best = p;
      }
    }
    clickLoop(best);
    // The click pricked the loop: the tool went back to selecting.
    ASSERT_FALSE(editor.tool().FIsStitchTool);
  };

  int apart = 0, stacked = 0;
  for (int round = 0; round < 96; ++round) {
    const int kind = round % 4;
    const bool loop = kind >= 2;
    const bool onEachOther = (round / 4) % 4 == 0;
    const double gap = !onEachOther ? between(1.0, 10.0) : !loop && (round / 4) % 8 == 0 ? 0.0 : between(0.1, 0.3);
    const Iron &iron = irons[std::uniform_int_distribution<int>(0, 7)(random)];
    const auto length = [&](double loMm, double hiMm) {
      if (!iron.inches) return std::nearbyint(between(loMm, hiMm));
      return (2.0 * std::floor(between(loMm, hiMm) / in * 4.0) + 1.0) * in / 8.0;
    };
    const int cornerMode = std::uniform_int_distribution<int>(0, 2)(random);
    const bool drawnBackwards = unit(random) < 0.5, routedBackwards = unit(random) < 0.5;
    const bool secondFirst = unit(random) < 0.5;
    const TExactPoint origin{between(20.0, 40.0), between(20.0, 40.0)};
    const double turn = between(-180.0, 180.0);
    TExactOutline rows[2];
    switch (kind) {
      case 0: {
        const double L = length(30.0, 80.0), c = std::cos(turn * test::kExactDegree),
                     s = std::sin(turn * test::kExactDegree);
        const TExactPoint along{c, s}, across{-s, c};
        rows[0] = {test::exactSegment(origin, origin + along * L)};
        rows[1] = {test::exactSegment(origin + across * gap, origin + along * L + across * gap)};
        break;
      }
      case 1: {
        const double R = between(15.0, 40.0), sweep = between(60.0, 200.0) * (unit(random) < 0.5 ? 1.0 : -1.0);
        const TExactPoint centre = origin + TExactPoint{50.0, 50.0};
        rows[0] = {test::exactArc(centre, R, turn, sweep)};
        rows[1] = {test::exactArc(centre, R + gap, turn, sweep)};
        break;
      }
      case 2:
      case 3: {
        const double w = length(30.0, 120.0), h = length(20.0, 60.0);
        const double r = kind == 2 ? 0.0 : between(3.0, 10.0);
        const double c = std::cos(turn * test::kExactDegree), s = std::sin(turn * test::kExactDegree);
        const TExactPoint outward{-gap * c + gap * s, -gap * s - gap * c};  // (-gap, -gap) turned
        if (kind == 3 && round % 8 == 7) {
          const TExactPoint centre = origin + TExactPoint{w / 2.0, w / 2.0};
          rows[0] = {test::exactCircle(centre, w / 2.0)};
          rows[1] = {test::exactCircle(centre, w / 2.0 + gap)};
        } else {
          rows[0] = test::roundedRectangle(origin, w, h, r, turn);
          rows[1] = test::roundedRectangle(origin + outward, w + 2.0 * gap, h + 2.0 * gap, r > 0.0 ? r + gap : 0.0,
                                           turn);
        }
        break;
      }
    }
    if (drawnBackwards)
      for (TExactOutline &row : rows) row = test::reversedOutline(row);
    const int first = secondFirst ? 1 : 0, second = 1 - first;
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << kinds[kind] << " " << gap << " mm apart, iron "
                                    << iron.pitch << (iron.inches ? " (inches)" : "") << ", "
                                    << kCornerModes[cornerMode] << (drawnBackwards ? ", drawn backwards" : "")
                                    << (!loop && routedBackwards ? ", routed backwards" : "")
                                    << (secondFirst ? ", outer row first" : ""));
    editor.changeOptions().SetUnitMode(iron.inches ? umIN : umMM);
    chooseTestIron(iron.pitch);

    // The second row alone.
    editor.doc().clear();
    const std::vector<TQN_Path *> alone = test::drawExactOutline(editor, rows[second]);
    usePricking(iron.pitch, cornerMode);
    prick(rows[second], alone, loop, routedBackwards);
    const std::vector<TPointF> own = centres();

    // Both rows, one pricked after the other.
    editor.doc().clear();
    const std::vector<TQN_Path *> shapes[2] = {test::drawExactOutline(editor, rows[0]),
                                               test::drawExactOutline(editor, rows[1])};
    usePricking(iron.pitch, cornerMode);
    prick(rows[first], shapes[first], loop, routedBackwards);
    const std::vector<TPointF> firstRow = centres();
    const std::vector<test::TStitch> firstStitches = test::stitchesOf(holes());
    usePricking(iron.pitch, cornerMode);
    prick(rows[second], shapes[second], loop, routedBackwards);
    std::vector<TPointF> made;
    for (const TPointF c : centres())
      if (std::find(firstRow.begin(), firstRow.end(), c) == firstRow.end()) made.push_back(c);
    EXPECT_EQ(centres().size(), firstRow.size() + made.size()) << "the first row's holes stay";

    // The row's spacing: the pitch, or the steps of its walk.
    double lo = iron.pitch, hi = iron.pitch;
    if (cornerMode == 2) test::stepsOf(own, lo, hi);
    const test::TSharing counts = test::checkSharing(own, firstRow, made, lo, hi, 1e-3, {&rows[second], loop, firstStitches});
    if (onEachOther) {
      ++stacked;
      EXPECT_GT(counts.Shared, 0);
      continue;
    }
    ++apart;
    // Rows at least half the spacing apart: the second gets every hole it gets alone.
    if (gap >= hi / 2.0 + 1e-3) {
      EXPECT_EQ(made.size(), own.size());
    }
    for (const TPointF c : made) EXPECT_LE(test::distanceToOutline(rows[second], c), 0.05) << c.X << ", " << c.Y;
    for (const TPointF c : firstRow) EXPECT_LE(test::distanceToOutline(rows[first], c), 0.05) << c.X << ", " << c.Y;
  }
  EXPECT_EQ(apart, 72);
  EXPECT_EQ(stacked, 24);
}

}  // namespace
}  // namespace quillon
