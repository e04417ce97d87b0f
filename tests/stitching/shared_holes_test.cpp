// Rows pricked where holes of other seams lie already: a row that crosses another seam,
// starts on it, stops short of it, runs beside it, lies on it (card slots stacked on a
// wallet's stitch line), shares a corner with it or follows it as a gusset does. Whatever
// the way of pricking (a loop click, a route), the corner mode and the zoom:
// - no hole the row makes lies nearer than half the row's spacing to a hole already there;
// - each hole the row makes alone (the same drawing, no holes on the layer) that lies at
//   least half the spacing from every hole there is made, at the same place;
// - each hole the row makes alone and does not make now has a hole within half the
//   spacing of it (the one taken instead);
// - every hole made lies on the row's own line within 0.01 mm (measured from the exact
//   geometry);
// - the same holes come at 40 and at 200 pixels per millimetre.
// The row's spacing is the pitch box in the corner modes, and in the Uniform mode the
// distance between the centres of its walk, measured from the holes it makes alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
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

using test::distanceToOutline;
using test::exactArc;
using test::exactSegment;
using test::kExactDegree;
using test::nearestOf;
using test::roundedRectangle;
using test::TExactOutline;
using test::TExactPoint;

constexpr double kSharedInch = 25.4;
constexpr double kOnOwnLine = 0.01;  // mm
const char *const kSharedCornerModes[] = {"SmartCorner", "AllJunctions", "Uniform"};

// One row of a drawing: its outline, pricked by a loop click at `Click` or by a route from
// its start to its end (or back), in a corner mode.
struct TRow {
  TExactOutline Outline;
  bool Loop = false;
  bool Backwards = false;
  TPointF Click;
  int Mode = 0;
};

struct TScene {
  std::string Name;
  std::vector<TRow> Rows;  // pricked in order; the last is the row judged
  float Pitch = 3.85f;
  bool Inches = false;
};

// The holes after each row was pricked.
using TStages = std::vector<std::vector<TPointF>>;

class SharedHolesTest : public test::EditorTest {
 protected:
  SharedHolesTest() {
    editor.view().FOffset = {40.0f, 40.0f};
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
  }

  std::vector<TPointF> centres() const {
    std::vector<TPointF> c;
    for (const TQN_Path *h : holes()) c.push_back(h->Center());
    return c;
  }

  // Draws every row of the scene and pricks the rows from `first` on, at the zoom.
  TStages prick(const TScene &scene, std::size_t first, float scale) {
    editor.doc().clear();
    editor.tool().FLastStitch = nullptr;
    editor.view().FScale = scale;
    editor.changeOptions().SetUnitMode(scene.Inches ? umIN : umMM);
    chooseTestIron(scene.Pitch);
    for (const TRow &row : scene.Rows) test::drawExactOutline(editor, row.Outline);
    TStages stages;
    for (std::size_t i = first; i < scene.Rows.size(); ++i) {
      const TRow &row = scene.Rows[i];
      sbToolsClick(editor, TTool::Stitch);
      editor.panel().PitchMode = TPitchMode::Auto;
      editor.panel().FixedPitchLen = scene.Pitch;
      editor.panel().CornerModeIndex = row.Mode;
      if (row.Loop) {
        const TPointF p = realToVirtual(editor.view(), row.Click);
        placeStitchingHoles(editor, p.X, p.Y);
        EXPECT_FALSE(editor.tool().FIsStitchTool) << "row " << i << ": the loop click pricked nothing";
      } else {
        const TPointF a = test::toFloat(row.Outline.front().start()), b = test::toFloat(row.Outline.back().end());
        stitchBetweenPoints(editor, row.Backwards ? b : a, row.Backwards ? a : b);
        EXPECT_EQ(editor.tool().FStitchingCount, 0) << "row " << i << ": the route stayed open";
      }
      stages.push_back(centres());
    }
    return stages;
  }
};

// A loop click point on the row where every other row lies farthest.
TPointF clickPoint(const TExactOutline &row, const std::vector<TRow> &others) {
  TPointF best = test::toFloat(row.front().at(0.5));
  double farthest = -1.0;
  for (const auto &piece : row)
    for (int i = 2; i <= 8; ++i) {
      const TPointF p = test::toFloat(piece.at(0.1 * i));
      double nearest = 1e9;
      for (const TRow &o : others) nearest = std::min(nearest, distanceToOutline(o.Outline, p));
      if (nearest > farthest) {
        farthest = nearest;
        best = p;
      }
    }
  return best;
}

// A random drawing of the kind, its rows in random corner modes but the judged row's `mode`.
TScene makeScene(int kind, int mode, float pitch, bool inches, std::mt19937 &random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto anyMode = [&] { return std::uniform_int_distribution<int>(0, 2)(random); };
  const TExactPoint origin{between(30.0, 50.0), between(30.0, 50.0)};
  const double turn = between(-180.0, 180.0);
  const double c = std::cos(turn * kExactDegree), s = std::sin(turn * kExactDegree);
  // A point given in the drawing's own frame: along x, across y, turned about the origin.
  const auto at = [&](double x, double y) { return TExactPoint{origin.x + x * c - y * s, origin.y + x * s + y * c}; };
  const auto line = [&](double x0, double y0, double x1, double y1) {
    return TExactOutline{exactSegment(at(x0, y0), at(x1, y1))};
  };
  const auto rectangle = [&](double x, double y, double w, double h, double r) {
    return roundedRectangle(at(x, y), w, h, r, turn);
  };
  const auto route = [&](TExactOutline outline) {
    TRow row;
    row.Outline = std::move(outline);
    row.Backwards = unit(random) < 0.5;
    row.Mode = anyMode();
    return row;
  };
  const auto loop = [&](TExactOutline outline) {
    TRow row;
    row.Outline = unit(random) < 0.5 ? std::move(outline) : test::reversedOutline(outline);
    row.Loop = true;
    row.Mode = anyMode();
    return row;
  };
  const double corner = unit(random) < 0.4 ? 0.0 : between(3.0, 8.0);

  TScene scene;
  scene.Pitch = pitch;
  scene.Inches = inches;
  std::vector<TRow> &rows = scene.Rows;
  switch (kind) {
    case 0: {  // a row across a pricked line or loop, at any angle; or a loop across a loop
      const double w = between(60.0, 100.0), h = between(40.0, 70.0);
      const bool aLoop = unit(random) < 0.6;
      rows.push_back(aLoop ? loop(rectangle(0.0, 0.0, w, h, corner)) : route(line(0.0, 0.0, w, 0.0)));
      const double x = between(15.0, w - 15.0), angle = between(25.0, 155.0) * kExactDegree;
      const double back = between(8.0, 30.0), on = between(8.0, aLoop ? h - 5.0 : 30.0);
      if (aLoop && unit(random) < 0.4) {
        rows.push_back(loop(rectangle(x, -between(8.0, 20.0), between(20.0, 40.0), between(25.0, 40.0),
                                      unit(random) < 0.5 ? 0.0 : 3.0)));
        scene.Name = "a loop across a loop";
      } else {
        rows.push_back(route(line(x - back * std::cos(angle), -back * std::sin(angle), x + on * std::cos(angle),
                                  on * std::sin(angle))));
        scene.Name = aLoop ? "a row across a loop" : "a row across a row";
      }
      break;
    }
    case 1: {  // a row that starts on a pricked loop and runs inside it, beside it
      const double w = between(80.0, 110.0), h = between(40.0, 70.0), r = std::min(corner, 5.0);
      rows.push_back(loop(rectangle(0.0, 0.0, w, h, r)));
      const double x = between(r + 4.0, 20.0), gap = between(0.8, 3.0), slope = between(0.5, 3.0);
      const double length = between(30.0, w - x - gap * slope - 8.0);
      rows.push_back(route({exactSegment(at(x, 0.0), at(x + gap * slope, gap)),
                            exactSegment(at(x + gap * slope, gap), at(x + gap * slope + length, gap))}));
      scene.Name = "a row starting on a loop, " + std::to_string(gap) + " mm inside it";
      break;
    }
    case 2: {  // a row that stops short of a pricked row, or carries it on after a gap
      const double L = between(40.0, 80.0), gap = between(1.5, 3.0), L2 = between(25.0, 50.0);
      if (unit(random) < 0.5) {
        rows.push_back(route(line(0.0, 0.0, L, 0.0)));
        rows.push_back(route(line(L + gap, 0.0, L + gap + L2, 0.0)));
        scene.Name = "a row carrying a row on after " + std::to_string(gap) + " mm";
      } else {
        const double h = between(40.0, 70.0);
        rows.push_back(loop(rectangle(0.0, 0.0, L + 20.0, h, corner)));
        const double x = between(12.0, L);
        rows.push_back(route(line(x, gap, x + between(-10.0, 10.0), gap + std::min(L2, h - gap - 8.0))));
        scene.Name = "a row stopping " + std::to_string(gap) + " mm short of a loop";
      }
      break;
    }
    case 3: {  // a row beside a pricked row, 0.3 to 10 mm from it
      const double gap = unit(random) < 0.5 ? between(0.3, 2.5) : between(2.5, 10.0);
      const int shape = std::uniform_int_distribution<int>(0, 2)(random);
      if (shape == 0) {
        const double L = between(40.0, 80.0), shift = between(-6.0, 6.0);
        rows.push_back(route(line(0.0, 0.0, L, 0.0)));
        rows.push_back(route(line(shift, gap, shift + L + between(-6.0, 6.0), gap)));
        scene.Name = "two lines " + std::to_string(gap) + " mm apart";
      } else if (shape == 1) {
        const double R = between(15.0, 30.0), from = between(-180.0, 180.0), sweep = between(60.0, 200.0);
        rows.push_back(route({exactArc(at(50.0, 50.0), R, from, sweep)}));
        rows.push_back(route({exactArc(at(50.0, 50.0), R + gap, from + between(-10.0, 10.0), sweep)}));
        scene.Name = "two arcs " + std::to_string(gap) + " mm apart";
      } else {
        const double w = between(40.0, 90.0), h = between(30.0, 60.0);
        rows.push_back(loop(rectangle(0.0, 0.0, w, h, corner)));
        rows.push_back(loop(rectangle(-gap, -gap, w + 2.0 * gap, h + 2.0 * gap, corner > 0.0 ? corner + gap : 0.0)));
        if (unit(random) < 0.5) std::swap(rows[0], rows[1]);
        scene.Name = "two loops " + std::to_string(gap) + " mm apart";
      }
      break;
    }
    case 4: {  // card slots stacked on a wallet's stitch line
      const double W = between(90.0, 190.0), H = between(70.0, 95.0);
      rows.push_back(loop(rectangle(0.0, 0.0, W, H, 0.0)));
      const int slotCount = std::uniform_int_distribution<int>(2, 3)(random);
      std::vector<double> tops;
      for (int k = 0; k < slotCount; ++k) tops.push_back(H * (0.3 + 0.15 * k) + between(-2.0, 2.0));
      for (int k = 0; k < slotCount; ++k) rows.push_back(route(line(0.0, tops[k], W, tops[k])));
      // The slots' sides run on the wallet's: a side, between the top slot and the bottom.
      const double x = unit(random) < 0.5 ? 0.0 : W;
      rows.push_back(route(line(x, tops.front(), x, unit(random) < 0.5 ? tops.back() : H)));
      scene.Name = std::to_string(slotCount) + " card slots on a wallet";
      break;
    }
    case 5: {  // two pockets whose stitch lines share a corner
      const double w = between(40.0, 80.0), h = between(30.0, 60.0);
      rows.push_back(loop(rectangle(0.0, 0.0, w, h, 0.0)));
      rows.push_back(loop(rectangle(w, h, between(30.0, 60.0), between(25.0, 50.0), 0.0)));
      if (unit(random) < 0.5) std::swap(rows[0], rows[1]);
      scene.Name = "two pockets sharing a corner";
      break;
    }
    default: {  // a gusset's stitch line along three sides of a panel's
      const double w = between(50.0, 100.0), h = between(40.0, 80.0), r = between(4.0, 10.0);
      const double gap = unit(random) < 0.5 ? between(0.3, 1.5) : between(1.5, 4.0);
      rows.push_back(loop(rectangle(0.0, 0.0, w, h, r)));
      const TExactOutline around = rectangle(-gap, -gap, w + 2.0 * gap, h + 2.0 * gap, r + gap);
      // Its left side, the top left corner, the top, the top right corner and the right side.
      rows.push_back(route({around[6], around[7], around[0], around[1], around[2]}));
      scene.Name = "a gusset " + std::to_string(gap) + " mm beside a panel";
      break;
    }
  }
  rows.back().Mode = mode;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Loop) {
      std::vector<TRow> others = rows;
      others.erase(others.begin() + std::ptrdiff_t(i));
      rows[i].Click = clickPoint(rows[i].Outline, others);
    }
  return scene;
}

// The made holes of the last stage: those not there at the stage before.
std::vector<TPointF> madeHoles(const TStages &stages) {
  const std::vector<TPointF> &before = stages.size() > 1 ? stages[stages.size() - 2] : std::vector<TPointF>{};
  std::vector<TPointF> made;
  for (const TPointF p : stages.back())
    if (std::find(before.begin(), before.end(), p) == before.end()) made.push_back(p);
  return made;
}

// Seed 141: 84 drawings, each kind in each corner mode with each iron.
TEST_F(SharedHolesTest, ARowSharesOnlyTheHolesWithinHalfItsSpacingAndMakesEveryOther) {
  std::mt19937 random(141);
  const double in = kSharedInch;
  struct Iron {
    float pitch;
    bool inches;
  };
  const Iron irons[] = {{3.85f, false}, {float(in / 8.0), true}, {float(in * 5.0 / 32.0), true},
                        {float(in * 3.0 / 16.0), true}};
  int shared = 0, beside = 0;
  for (int round = 0; round < 84; ++round) {
    const int kind = round % 7, mode = (round / 7) % 3;
    const Iron &iron = irons[(round / 21) % 4];
    const TScene scene = makeScene(kind, mode, iron.pitch, iron.inches, random);
    const TRow &row = scene.Rows.back();
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << scene.Name << ", judged row "
                                    << (row.Loop ? "a loop click" : "a route") << " in "
                                    << kSharedCornerModes[row.Mode] << ", iron " << iron.pitch
                                    << (iron.inches ? " (inches)" : ""));

    const std::vector<TPointF> alone = prick(scene, scene.Rows.size() - 1, 200.0f).back();
    ASSERT_GE(alone.size(), 3u);
    const TStages stages = prick(scene, 0, 200.0f);
    ASSERT_EQ(stages.size(), scene.Rows.size());
    const std::vector<TPointF> there = stages.size() > 1 ? stages[stages.size() - 2] : std::vector<TPointF>{};
    const std::vector<TPointF> made = madeHoles(stages);

    // The row's spacing: the pitch box, or the steps of its walk.
    double lo = scene.Pitch, hi = scene.Pitch;
    if (row.Mode == 2) {
      test::stepsOf(alone, lo, hi);
      ASSERT_LT(hi, 1.01 * lo) << "a walk of even steps";
    }
    for (const TPointF m : made)
      EXPECT_LE(distanceToOutline(row.Outline, m), kOnOwnLine) << "a hole off its line at " << m.X << ", " << m.Y;
    const test::TSharing counts = test::checkSharing(alone, there, made, lo, hi, 1e-4, {&row.Outline, row.Loop});
    beside += counts.Made;
    shared += counts.Shared;

    // The same holes at another zoom.
    const TStages zoomed = prick(scene, 0, 40.0f);
    ASSERT_EQ(zoomed.size(), stages.size());
    for (std::size_t k = 0; k < stages.size(); ++k) {
      ASSERT_EQ(zoomed[k].size(), stages[k].size()) << "after row " << k;
      for (const TPointF p : stages[k]) EXPECT_LT(nearestOf(p, zoomed[k]), 1e-4) << "after row " << k;
    }
  }
  // Both kinds of position came up often: those that take a hole there and those that make one.
  EXPECT_GT(shared, 200);
  EXPECT_GT(beside, 1000);
}

}  // namespace
}  // namespace quillon
