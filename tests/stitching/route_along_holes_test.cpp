// Holes laid along holes already there: a run of the stitching tool takes a hole of the
// active layer that lay there before it from three quarters of its own spacing, so a route
// sewn through a seam already pricked takes that seam's holes and never punches a new hole
// between two of them.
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
              const std::size_t before = holes().size();
              ASSERT_TRUE(route(side.from, side.to));
              EXPECT_EQ(holes().size(), before);
            }
          EXPECT_EQ(holes().size(), pricked);
        }
}

// Holes already in a row (dots at a spacing along a line), and a route along that line
// whose own positions fall exactly between two of them, or just past half way: each
// position takes a hole there, and the route adds none. The row's holes keep their places.
TEST_F(RouteAlongHolesTest, APositionBetweenTwoHolesTakesOneOfThem) {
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
  };
  // The line lies along the x axis (the distances between round numbers come out as they
  // are) or leans (its points are no round numbers).
  const TPointF origin(12.5f, 20.0f);
  double angle = 0.0;
  const auto at = [&](double s) {
    return TPointF(float(origin.X + s * std::cos(angle)), float(origin.Y + s * std::sin(angle)));
  };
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
          for (int i = 0; i < c.count; ++i) addHole(at(c.first + c.spacing * i));
          const std::vector<TPointF> row = centres();
          usePricking(c.pitch, mode);
          ASSERT_TRUE(reversed ? route(to, from) : route(from, to));
          EXPECT_EQ(holes().size(), row.size());
          EXPECT_TRUE(centres() == row);
        }
}

// Random rows of holes along a leaning line, covering all of a route along it or a part
// of it, and routes at random pitches and ends (seed 123). No hole the route makes lies
// closer to a hole of the row than three quarters of the route's spacing; a row that
// covers the whole route at a spacing below one and a half times the route's gets no hole
// added. The route's spacing is the line's length over the nearest whole number of
// pitches (SmartCorner and AllJunctions on one line); the end hole of SmartCorner is
// judged at the pitch box, and so is the route, at whichever is smaller.
TEST_F(RouteAlongHolesTest, NoNewHoleComesCloserThanThreeQuartersOfTheSpacingToAHoleThere) {
  std::mt19937 random(123);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int added = 0, covered = 0;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    editor.doc().clear();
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
    addLine(at(0.0), at(length));
    commandFinished(editor);
    for (double s = first; s <= rowEnd; s += spacing) addHole(at(s));
    const std::vector<TPointF> row = centres();

    usePricking(pitch, mode);
    ASSERT_TRUE(round % 4 < 2 ? route(at(0.0), at(length)) : route(at(length), at(0.0)));
    const double k = std::max(1.0, std::nearbyint(length / pitch));
    const double routeSpacing = std::min(length / k, double(pitch));
    std::vector<TPointF> made;
    for (const TPointF c : centres())
      if (std::find(row.begin(), row.end(), c) == row.end()) made.push_back(c);
    for (const TPointF c : made)
      for (const TPointF h : row)
        EXPECT_GE(calcDistance(c, h), 0.75 * routeSpacing - 1e-4)
            << "a new hole at (" << c.X << ", " << c.Y << ") near (" << h.X << ", " << h.Y << "), spacing "
            << routeSpacing;
    if (whole && spacing < 1.5 * routeSpacing) {
      ++covered;
      EXPECT_TRUE(made.empty()) << made.size() << " holes added along a row of " << spacing << " mm, route spacing "
                                << routeSpacing;
    }
    added += made.empty() ? 0 : 1;
  }
  // Both kinds of round came up: routes that added holes beside a part of a row, and
  // routes wholly along a row.
  EXPECT_GT(added, 10);
  EXPECT_GT(covered, 30);
}

}  // namespace
}  // namespace quillon
