// Every hole a pricking lays lies on the shapes it pricks: a loop click puts every hole
// centre within 0.01 mm of the clicked outline, in each corner mode and with the pitch
// searched or fixed, and a route along an open outline puts every hole on it. The
// distances are measured from the outlines' exact geometry (segments, circular arcs,
// circles and cubics, in doubles), not from the flattened outlines the pricking works on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/pricking_iron.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/stitch_state.h"
#include "stitching/stitch_tool.h"
#include "support/editor_fixture.h"
#include "support/exact_outlines.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

using test::distanceToOutline;
using test::exactArc;
using test::exactCircle;
using test::exactCubic;
using test::exactSegment;
using test::kExactDegree;
using test::reversedOutline;
using test::roundedRectangle;
using test::TExactOutline;
using test::TExactPiece;
using test::TExactPoint;

constexpr double kOnChainInch = 25.4;
constexpr double kOnChainTolerance = 0.01;  // mm

class HolesOnTheChainTest : public test::EditorTest {
 protected:
  HolesOnTheChainTest() {
    editor.view().FScale = 4.0f;
    editor.view().FOffset = {40.0f, 40.0f};
    editor.view().FBoxWidth = 2000.0f;
    editor.view().FBoxHeight = 2000.0f;
    editor.display().FShowGrid = false;
  }

  std::vector<TQN_Path *> draw(const TExactOutline &outline) { return test::drawExactOutline(editor, outline); }
  void usePricking(std::size_t iron, int cornerMode, TPitchMode mode) {
    sbToolsClick(editor, TTool::Stitch);
    ClickedPrickingIron(editor, *irons[iron], 1);
    editor.panel().PitchMode = mode;
    editor.panel().FixedPitchLen = ironPitches[iron];
    editor.panel().CornerModeIndex = cornerMode;
  }
  void clickLoop(TExactPoint real) {
    const TPointF p = realToVirtual(editor.view(), test::toFloat(real));
    placeStitchingHoles(editor, p.X, p.Y);
  }
  // Each hole farther from the outline than the tolerance, as a message; empty when none.
  std::string holesOff(const TExactOutline &outline) const {
    std::string off;
    for (const TQN_Path *h : holes()) {
      const double d = distanceToOutline(outline, h->Center());
      if (!(d <= kOnChainTolerance))
        off += " (" + std::to_string(h->Center().X) + ", " + std::to_string(h->Center().Y) + ") " +
               std::to_string(d) + " mm off;";
    }
    return off;
  }

  void SetUp() override {
    for (const float pitch : ironPitches) {
      auto group = std::make_unique<TPrickingIronGroup>(false);
      group->PrickingIron->BladeType = "D";
      group->PrickingIron->Pitch = pitch;
      irons.push_back(group.get());
      editor.prickingIronFile().addGroup(std::move(group));
    }
  }

  // Irons in mm and in inches (1/8, 5/32 and 3/16 in).
  const std::vector<float> ironPitches{2.7f, 3.0f, 3.85f, 4.0f, 5.0f, float(kOnChainInch / 8.0),
                                       float(kOnChainInch * 5.0 / 32.0), float(kOnChainInch * 3.0 / 16.0)};
  std::vector<TPrickingIronGroup *> irons;
};

const char *const kOnChainCornerModes[] = {"SmartCorner", "AllJunctions", "Uniform"};

// One loop click on each outline in every corner mode (the pitch searched), and once with
// the pitch fixed: every hole lies on the outline. Arcs keep to radii of 34 mm or less:
// the corner modes lay holes on an arc's outline, whose cubic pieces lie within 2.7e-4 of
// the radius of the exact arc (0.0092 mm there).
TEST_F(HolesOnTheChainTest, EveryHoleOfALoopLiesOnTheClickedOutline) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const double in = kOnChainInch;
  int rounds = 0, pricked = 0;
  for (int round = 0; round < 120; ++round) {
    // The outline: whole millimetres, or odd eighths of an inch.
    const bool inches = round % 3 == 2;
    const auto size = [&](int loMm, int hiMm) {
      return inches ? (2 * whole(int(loMm / in * 4.0) + 1, int(hiMm / in * 4.0)) - 1) * in / 8.0
                    : double(whole(loMm, hiMm));
    };
    const TExactPoint origin{double(whole(10, 40)), double(whole(10, 40))};
    const double turn = round % 4 == 3 ? between(-40.0, 40.0) : 0.0;
    std::string name;
    TExactOutline outline;
    switch (round % 8) {
      case 0:
      case 1: {
        const double w = size(12, 240), h = size(12, 100);
        outline = roundedRectangle(origin, w, h, 0.0, turn);
        name = "rectangle " + std::to_string(w) + " x " + std::to_string(h);
        break;
      }
      case 2:
      case 3: {
        const double w = size(20, 200), h = size(16, 90), r = between(1.5, std::min({w, h, 40.0}) / 2.0 - 0.5);
        outline = roundedRectangle(origin, w, h, r, turn);
        name = "rounded rectangle " + std::to_string(w) + " x " + std::to_string(h) + " r " + std::to_string(r);
        break;
      }
      case 4: {  // a stadium: two sides and two half circles
        const double h = size(12, 40), w = h + size(10, 160);
        outline = roundedRectangle(origin, w, h, h / 2.0, turn);
        name = "stadium " + std::to_string(w) + " x " + std::to_string(h);
        break;
      }
      case 5: {  // a circle, or a D: a side and a half circle
        const double r = size(8, 50) / 2.0;
        const TExactPoint c = origin + TExactPoint{r + 5.0, r + 5.0};
        if (round % 16 == 5) {
          outline = {exactCircle(c, r)};
          name = "circle r " + std::to_string(r);
        } else {
          outline = {exactArc(c, r, -90.0 + turn, 180.0)};
          outline.push_back(exactSegment(outline[0].end(), outline[0].start()));
          name = "D r " + std::to_string(r);
        }
        break;
      }
      case 6: {  // a smooth outline of four cubics
        const double a = size(20, 70), b = a * between(0.4, 1.0), k = between(0.45, 0.65);
        const TExactPoint c = origin + TExactPoint{a + 5.0, b + 5.0};
        const TExactPoint e[] = {{a, 0.0}, {0.0, b}, {-a, 0.0}, {0.0, -b}};
        const TExactPoint t[] = {{0.0, b}, {-a, 0.0}, {0.0, -b}, {a, 0.0}};  // tangents
        for (int i = 0; i < 4; ++i) {
          const TExactPoint p0 = c + e[i], p3 = c + e[(i + 1) % 4];
          outline.push_back(exactCubic(p0, p0 + t[i] * k, p3 - t[(i + 1) % 4] * k, p3));
        }
        name = "cubics " + std::to_string(a) + " x " + std::to_string(b) + " k " + std::to_string(k);
        break;
      }
      case 7: {  // a lens: two arcs meeting in points, of radius 34 mm at most
        const double chord = size(16, 60), bulge = between(0.3, 0.45) * chord;
        const double r = (chord * chord / 4.0 + bulge * bulge) / (2.0 * bulge);
        const double half = std::asin(chord / 2.0 / r) / kExactDegree;
        const TExactPoint mid = origin + TExactPoint{chord / 2.0 + 5.0, bulge + 5.0};
        outline = {exactArc(mid + TExactPoint{0.0, r - bulge}, r, -90.0 - half, 2.0 * half),
                   exactArc(mid - TExactPoint{0.0, r - bulge}, r, 90.0 - half, 2.0 * half)};
        name = "lens " + std::to_string(chord) + " bulge " + std::to_string(bulge);
        break;
      }
    }
    if (round % 2 == 1) outline = reversedOutline(outline);
    const std::size_t iron = std::size_t(round) % ironPitches.size();
    ++rounds;
    for (int mode = 0; mode < 4; ++mode) {
      const bool fixed = mode == 3;
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << name << (inches ? " (inches)" : "")
                                      << (round % 2 == 1 ? ", drawn backwards" : "") << ", iron "
                                      << ironPitches[iron] << ", "
                                      << (fixed ? "fixed pitch" : kOnChainCornerModes[mode]));
      editor.doc().clear();
      editor.changeOptions().SetUnitMode(inches ? umIN : umMM);
      draw(outline);
      usePricking(iron, fixed ? 2 : mode, fixed ? TPitchMode::Fixed : TPitchMode::Auto);
      clickLoop(outline.front().at(0.5));
      ASSERT_GE(holes().size(), 3u);
      EXPECT_EQ(holesOff(outline), "");
      ++pricked;
    }
  }
  EXPECT_EQ(pricked, 4 * rounds);
}

// The rectangles the fault showed on (200 x 20 mm with a 3 mm iron, and neighbours of it),
// each corner mode: no hole past a corner.
TEST_F(HolesOnTheChainTest, NoHoleLiesPastACornerOfARectangle) {
  struct Case {
    double w, h;
    std::size_t iron;  // index into the irons
  };
  const Case cases[] = {{200, 20, 1}, {200, 21, 1}, {150, 37, 2}, {99, 13, 3}, {7.5 * kOnChainInch, 0.875 * kOnChainInch, 5}};
  for (const Case &c : cases)
    for (int mode = 0; mode < 3; ++mode)
      for (const bool backwards : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", iron " << ironPitches[c.iron] << ", "
                                        << kOnChainCornerModes[mode] << (backwards ? ", drawn backwards" : ""));
        editor.doc().clear();
        TExactOutline outline = roundedRectangle({20.0, 20.0}, c.w, c.h, 0.0, 0.0);
        if (backwards) outline = reversedOutline(outline);
        draw(outline);
        usePricking(c.iron, mode, TPitchMode::Auto);
        clickLoop(outline.front().at(0.5));
        ASSERT_GE(holes().size(), 3u);
        EXPECT_EQ(holesOff(outline), "");
      }
}

// A route pricked by two clicks along an open outline (three sides of a rectangle, with
// its corners sharp or rounded), both ways, each corner mode: every hole lies on it.
TEST_F(HolesOnTheChainTest, EveryHoleOfARouteLiesOnTheRoute) {
  std::mt19937 random(61217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 24; ++round) {
    const bool inches = round % 3 == 2;
    const double w = inches ? (2 * whole(3, 30) - 1) * kOnChainInch / 8.0 : whole(20, 200);
    const double h = inches ? (2 * whole(3, 12) - 1) * kOnChainInch / 8.0 : whole(15, 80);
    const double r = round % 2 == 0 ? 0.0 : 2.0 + 6.0 * unit(random);
    TExactOutline outline = roundedRectangle({20.0, 20.0}, w, h, r, 0.0);
    // Open: the last side and the corner before it go.
    outline.resize(outline.size() - (r > 0.0 ? 2 : 1));
    const std::size_t iron = std::size_t(round) % ironPitches.size();
    for (int mode = 0; mode < 3; ++mode)
      for (const bool backwards : {false, true}) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << w << " x " << h << " r " << r
                                        << ", iron " << ironPitches[iron] << ", " << kOnChainCornerModes[mode]
                                        << (backwards ? ", backwards" : ""));
        editor.doc().clear();
        editor.changeOptions().SetUnitMode(inches ? umIN : umMM);
        const std::vector<TQN_Path *> shapes = draw(outline);
        usePricking(iron, mode, TPitchMode::Auto);
        const TPointF from = shapes.front()->StartPt(), to = shapes.back()->EndPt();
        stitchBetweenPoints(editor, backwards ? to : from, backwards ? from : to);
        EXPECT_EQ(editor.tool().FStitchingCount, 0);
        ASSERT_GE(holes().size(), 3u);
        EXPECT_EQ(holesOff(outline), "");
      }
  }
}

}  // namespace
}  // namespace quillon
