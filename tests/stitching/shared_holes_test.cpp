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

#include "automation/mcp_test_util.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "platform/number_text.h"
#include "shell/command_end.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/stitch_state.h"
#include "stitching/stitch_tool.h"
#include "support/editor_fixture.h"
#include "support/exact_outlines.h"
#include "support/shared_holes_check.h"
#include "support/stitch_tool_clicks.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

using test::distanceToOutline;
using test::exactArc;
using test::exactSegment;
using test::kExactDegree;
using test::closestPair;
using test::toolClick;
using test::usePricking;
using test::nearestOf;
using test::roundedRectangle;
using test::TExactOutline;
using test::TExactPiece;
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
  float Pitch = 0.0f;  // the pitch box; 0: the scene's
  bool Drawn = true;   // false: it runs over shapes drawn for a row before it
};

struct TScene {
  std::string Name;
  std::vector<TRow> Rows;  // pricked in order; the last is the row judged
  float Pitch = 3.85f;
  bool Inches = false;
};

// The holes after each row was pricked.
using TStages = std::vector<std::vector<TPointF>>;

// The made holes of the last stage: those not there at the stage before.
std::vector<TPointF> madeHoles(const TStages &stages) {
  const std::vector<TPointF> &before = stages.size() > 1 ? stages[stages.size() - 2] : std::vector<TPointF>{};
  std::vector<TPointF> made;
  for (const TPointF p : stages.back())
    if (std::find(before.begin(), before.end(), p) == before.end()) made.push_back(p);
  return made;
}

class SharedHolesTest : public test::EditorTest {
 protected:
  SharedHolesTest() { test::usePrickingView(editor); }

  std::vector<TPointF> centres() const { return test::holeCentres(holes()); }

  // The stitches of the rows before the last, as the last prick left them.
  std::vector<test::TStitch> stitchesBeforeLast;
  // The holes of the last row judged, pricked alone.
  std::vector<TPointF> lastAlone;

  // A loop clicked again, where its holes lie: the point of it within 15 mm of its click
  // point that lies farthest from them (a click on a hole, or where two pieces meet, hits
  // two shapes and pricks nothing), the nearest to the click point of those.
  TPointF awayFromHoles(const TRow &row) const {
    const std::vector<TPointF> there = centres();
    TPointF best = row.Click;
    double farthest = -1.0, nearest = 1e9;
    for (const auto &piece : row.Outline)
      for (int i = 10; i <= 90; ++i) {
        const TPointF p = test::toFloat(piece.at(0.01 * i));
        const double fromClick = calcDistance(p, row.Click);
        if (fromClick > 15.0) continue;
        const double d = std::min(nearestOf(p, there), 1e6);
        if (d > farthest || (d == farthest && fromClick < nearest)) {
          farthest = d;
          nearest = fromClick;
          best = p;
        }
      }
    return best;
  }

  // Pricks the scene's last row alone and then every row in order (at 200 pixels per mm),
  // and checks the last row's holes: on its own line, shared with the holes there as
  // checkSharing has it. `stages` receives the holes after each row.
  // With `shortRows`, a row that makes fewer than three holes alone is not judged: `stages`
  // comes back empty.
  void judgeLastRow(const TScene &scene, TStages &stages, test::TSharing &counts, bool shortRows = false) {
    const TRow &row = scene.Rows.back();
    const std::vector<TPointF> alone = prick(scene, scene.Rows.size() - 1, 200.0f).back();
    lastAlone = alone;
    stages.clear();
    if (shortRows && alone.size() < 3) return;
    ASSERT_GE(alone.size(), 3u);
    stages = prick(scene, 0, 200.0f);
    ASSERT_EQ(stages.size(), scene.Rows.size());
    const std::vector<TPointF> there = stages.size() > 1 ? stages[stages.size() - 2] : std::vector<TPointF>{};
    const std::vector<TPointF> made = madeHoles(stages);
    // The row's spacing: the pitch box, or the steps of its walk.
    double lo = row.Pitch > 0.0f ? row.Pitch : scene.Pitch, hi = lo;
    if (row.Mode == 2) {
      test::stepsOf(alone, lo, hi);
      ASSERT_LT(hi, 1.01 * lo) << "a walk of even steps";
    }
    for (const TPointF m : made)
      EXPECT_LE(distanceToOutline(row.Outline, m), kOnOwnLine) << "a hole off its line at " << m.X << ", " << m.Y;
    counts = test::checkSharing(alone, there, made, lo, hi, 1e-4, {&row.Outline, row.Loop, stitchesBeforeLast});
  }

  // Draws every row of the scene and pricks the rows from `first` on, at the zoom.
  TStages prick(const TScene &scene, std::size_t first, float scale) {
    editor.doc().clear();
    editor.tool().FLastStitch = nullptr;
    editor.view().FScale = scale;
    editor.changeOptions().SetUnitMode(scene.Inches ? umIN : umMM);
    chooseTestIron(scene.Pitch);
    for (const TRow &row : scene.Rows)
      if (row.Drawn) test::drawExactOutline(editor, row.Outline);
    TStages stages;
    for (std::size_t i = first; i < scene.Rows.size(); ++i) {
      const TRow &row = scene.Rows[i];
      if (i + 1 == scene.Rows.size()) stitchesBeforeLast = test::stitchesOf(holes());
      sbToolsClick(editor, TTool::Stitch);
      editor.panel().PitchMode = TPitchMode::Auto;
      editor.panel().FixedPitchLen = row.Pitch > 0.0f ? row.Pitch : scene.Pitch;
      editor.panel().CornerModeIndex = row.Mode;
      if (row.Loop) {
        const TPointF p = realToVirtual(editor.view(), row.Drawn ? row.Click : awayFromHoles(row));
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

// Each loop of the rows clicked where the other rows lie farthest.
void clickLoopsAwayFromOthers(std::vector<TRow> &rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Loop) {
      std::vector<TRow> others = rows;
      others.erase(others.begin() + std::ptrdiff_t(i));
      rows[i].Click = clickPoint(rows[i].Outline, others);
    }
}

// A drawing's own frame, drawn at random: its origin and its turn about it.
struct TFrame {
  explicit TFrame(std::mt19937 &random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    Origin = {between(30.0, 50.0), between(30.0, 50.0)};
    Turn = between(-180.0, 180.0);
  }
  // A point given in the frame: along x, across y, turned about the origin.
  TExactPoint at(double x, double y) const {
    const double c = std::cos(Turn * kExactDegree), s = std::sin(Turn * kExactDegree);
    return {Origin.x + x * c - y * s, Origin.y + x * s + y * c};
  }
  TExactPoint Origin;
  double Turn = 0.0;
};

// A random drawing of the kind, its rows in random corner modes but the judged row's `mode`.
TScene makeScene(int kind, int mode, float pitch, bool inches, std::mt19937 &random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto anyMode = [&] { return std::uniform_int_distribution<int>(0, 2)(random); };
  const TFrame frame(random);
  const double turn = frame.Turn;
  const auto at = [&](double x, double y) { return frame.at(x, y); };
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
  clickLoopsAwayFromOthers(rows);
  return scene;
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

    TStages stages;
    test::TSharing counts;
    judgeLastRow(scene, stages, counts);
    if (HasFatalFailure()) return;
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

// A drawing whose judged row runs along a stretch of line pricked before, at a pitch within
// 10 % of the first row's (the scene's), in the corner mode `mode`:
// 0: a line, a line with a corner or an arc routed twice, each time from either end;
// 1: a loop pricked by a click, then a line drawn on one of its sides (a card slot's side
//    on a wallet's stitch line) routed;
// 2: a loop pricked by a click, then clicked again at a point of its own;
// 3: a loop pricked by a click, then a route over a few of its own pieces.
TScene makeAlongScene(int kind, int mode, float pitch, bool inches, std::mt19937 &random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto anyMode = [&] { return std::uniform_int_distribution<int>(0, 2)(random); };
  const TFrame frame(random);
  const TExactPoint origin = frame.Origin;
  const double turn = frame.Turn;
  const auto at = [&](double x, double y) { return frame.at(x, y); };
  TScene scene;
  scene.Pitch = pitch;
  scene.Inches = inches;
  TRow first;
  first.Mode = anyMode();
  TRow row;
  row.Pitch = float(pitch * between(0.9, 1.1));
  row.Backwards = unit(random) < 0.5;
  if (kind == 0) {
    const double L = between(30.0, 70.0);
    const int shape = std::uniform_int_distribution<int>(0, 2)(random);
    if (shape == 0) {
      first.Outline = {exactSegment(at(0.0, 0.0), at(L, 0.0))};
      scene.Name = "a line routed twice";
    } else if (shape == 1) {
      const double bend = between(30.0, 120.0) * kExactDegree, L2 = between(20.0, 40.0);
      first.Outline = {exactSegment(at(0.0, 0.0), at(L, 0.0)),
                       exactSegment(at(L, 0.0), at(L + L2 * std::cos(bend), L2 * std::sin(bend)))};
      scene.Name = "a line with a corner routed twice";
    } else {
      first.Outline = {exactArc(origin, between(15.0, 30.0), turn, between(60.0, 200.0))};
      scene.Name = "an arc routed twice";
    }
    first.Backwards = unit(random) < 0.5;
    row.Outline = first.Outline;
    row.Drawn = false;
  } else {
    const double w = between(50.0, 100.0), h = between(40.0, 70.0);
    const double r = unit(random) < 0.4 ? 0.0 : between(3.0, 8.0);
    first.Outline = roundedRectangle(origin, w, h, r, turn);
    if (unit(random) < 0.5) first.Outline = test::reversedOutline(first.Outline);
    first.Loop = true;
    const TExactOutline &loop = first.Outline;
    const auto longestSide = [&] {
      std::size_t best = 0;
      for (std::size_t i = 0; i < loop.size(); ++i)
        if (loop[i].Kind == TExactPiece::Segment && loop[i].length() > loop[best].length()) best = i;
      return best;
    };
    if (kind == 1) {
      const TExactPiece &side = loop[longestSide()];
      const double from = between(0.0, 0.4), to = between(0.6, 1.0);
      row.Outline = {exactSegment(side.at(from), side.at(to))};
      scene.Name = "a line on a pricked loop's side";
    } else if (kind == 2) {
      row.Outline = loop;
      row.Loop = true;
      row.Drawn = false;
      const TExactPiece &piece = loop[std::uniform_int_distribution<std::size_t>(0, loop.size() - 1)(random)];
      row.Click = test::toFloat(piece.at(between(0.2, 0.8)));
      scene.Name = "a pricked loop clicked again";
    } else {
      // A few pieces from a corner on, less than half the loop: the route goes their way.
      const std::size_t from = std::uniform_int_distribution<std::size_t>(0, loop.size() - 1)(random);
      double length = 0.0, total = 0.0;
      for (const TExactPiece &piece : loop) total += piece.length();
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const TExactPiece &piece = loop[(from + k) % loop.size()];
        if (!row.Outline.empty() && length + piece.length() > 0.45 * total) break;
        row.Outline.push_back(piece);
        length += piece.length();
        if (row.Outline.size() >= 3) break;
      }
      row.Drawn = false;
      scene.Name = "a route over a pricked loop's pieces";
    }
    // The first click where the judged row lies farthest (any point of a loop clicked again).
    first.Click = clickPoint(loop, kind == 2 ? std::vector<TRow>{} : std::vector<TRow>{row});
  }
  row.Mode = mode;
  scene.Rows = {first, row};
  return scene;
}

// Rows routed or clicked along a stretch of line pricked before (makeAlongScene), with the
// seeds 148, 1148 and 2148: 48 drawings each, every kind in every corner mode in mm and in
// inches. Besides the checks of every row, the row makes no hole on a stitch of the row
// before that runs along its line: where the line is sewn it is left to that stitch; and
// no two holes lie within 0.05 mm of each other.
TEST_F(SharedHolesTest, ARowAlongAPrickedStretchMakesNoHoleBetweenItsHoles) {
  const double in = kSharedInch;
  struct Iron {
    float pitch;
    bool inches;
  };
  const Iron irons[] = {{3.85f, false}, {float(in * 5.0 / 32.0), true}};
  int made = 0;
  for (const unsigned seed : {148u, 1148u, 2148u}) {
    std::mt19937 random(seed);
    int sewn = 0, shared = 0, beside = 0;
    for (int round = 0; round < 48; ++round) {
      const int kind = round % 4, mode = (round / 4) % 3;
      const Iron &iron = irons[(round / 12) % 2];
      const TScene scene = makeAlongScene(kind, mode, iron.pitch, iron.inches, random);
      const TRow &row = scene.Rows.back();
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round << ": " << scene.Name << ", first in "
                                      << kSharedCornerModes[scene.Rows.front().Mode] << " at " << scene.Pitch
                                      << ", judged " << (row.Loop ? "a loop click" : "a route") << " in "
                                      << kSharedCornerModes[row.Mode] << " at " << row.Pitch
                                      << (iron.inches ? " (inches)" : ""));
      TStages stages;
      test::TSharing counts;
      judgeLastRow(scene, stages, counts);
      if (HasFatalFailure()) return;
      sewn += counts.Sewn;
      shared += counts.Shared;
      beside += counts.Made;
      for (const std::vector<TPointF> &stage : stages) EXPECT_GE(closestPair(stage), 0.05);
    }
    // Positions half way between two holes of the line came up, as did the others.
    EXPECT_GT(sewn, 8) << "seed " << seed;
    EXPECT_GT(shared, 500) << "seed " << seed;
    made += beside;
  }
  // Holes a row makes where its line carries none (its ends) came up too.
  EXPECT_GT(made, 5);
}

// The point at a length along an outline (its end past the last piece).
TPointF pointAtPlace(const TExactOutline &outline, double place) {
  for (const TExactPiece &piece : outline) {
    const double length = piece.length();
    if (place <= length) return test::toFloat(piece.at(length > 0.0 ? place / length : 0.0));
    place -= length;
  }
  return test::toFloat(outline.back().end());
}

// A drawing whose judged row meets holes that no stitch along its line joins, or that one
// does, in the corner mode `mode`:
// 0: a U whose arms were routed first, its round bend 0.5 to 3 pitches wide;
// 1: a V whose arms were routed first, their ends 0.5 to 3 pitches apart, its apex 0.3 to 2
//    pitches beyond them;
// 2: a loop pricked in the Uniform mode (its walk cuts the corners), then clicked again or
//    routed over a few of its pieces (makeAlongScene);
// 3: a line that two or three lines routed first start on, 1 to 2 pitches apart;
// 4: a loop pricked by a click, then a route that runs along one of its sides from a point
//    of it and turns inwards (or the other way: ends on the side).
TScene makeSewnScene(int kind, int mode, float pitch, bool inches, std::mt19937 &random) {
  if (kind == 2) {
    TScene scene = makeAlongScene(2 + int(random() % 2), mode, pitch, inches, random);
    scene.Rows.front().Mode = 2;
    scene.Name += ", the first row in Uniform";
    return scene;
  }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  const auto anyMode = [&] { return std::uniform_int_distribution<int>(0, 2)(random); };
  const TFrame frame(random);
  const auto at = [&](double x, double y) { return frame.at(x, y); };
  const auto route = [&](TExactOutline outline, bool drawn) {
    TRow row;
    row.Outline = std::move(outline);
    row.Backwards = unit(random) < 0.5;
    row.Mode = anyMode();
    row.Drawn = drawn;
    return row;
  };
  TScene scene;
  scene.Pitch = pitch;
  scene.Inches = inches;
  std::vector<TRow> &rows = scene.Rows;
  const double p = pitch;
  if (kind == 0 || kind == 1) {
    const double w = between(0.5, 3.0) * p, arm = between(20.0, 30.0);
    const TExactPoint a1 = at(arm, 0.0), b1 = at(0.0, 0.0), b2 = at(0.0, w), a2 = at(arm, w);
    TExactOutline bend;
    if (kind == 0) {
      bend = {exactArc(at(0.0, w / 2.0), w / 2.0, frame.Turn - 90.0, -180.0)};
      scene.Name = "a U " + std::to_string(w / p) + " pitches wide";
    } else {
      const double beyond = between(0.3, 2.0) * p;
      bend = {exactSegment(b1, at(-beyond, w / 2.0)), exactSegment(at(-beyond, w / 2.0), b2)};
      scene.Name = "a V " + std::to_string(w / p) + " pitches wide, its apex " + std::to_string(beyond / p) + " beyond";
    }
    rows.push_back(route({exactSegment(a1, b1)}, false));
    rows.push_back(route({exactSegment(b2, a2)}, false));
    TExactOutline whole{exactSegment(a1, b1)};
    whole.insert(whole.end(), bend.begin(), bend.end());
    whole.push_back(exactSegment(b2, a2));
    rows.push_back(route(whole, true));
  } else if (kind == 3) {
    const double L = between(40.0, 70.0);
    const int count = std::uniform_int_distribution<int>(2, 3)(random);
    double x = between(10.0, 15.0);
    for (int k = 0; k < count; ++k) {
      const double angle = between(30.0, 150.0) * kExactDegree, length = between(10.0, 20.0);
      rows.push_back(route({exactSegment(at(x, 0.0), at(x + length * std::cos(angle), length * std::sin(angle)))}, true));
      rows.back().Backwards = false;
      x += between(1.0, 2.0) * p;
    }
    rows.push_back(route({exactSegment(at(0.0, 0.0), at(L, 0.0))}, true));
    scene.Name = std::to_string(count) + " lines touching a row";
  } else {
    const double w = between(60.0, 100.0), h = between(40.0, 70.0), r = unit(random) < 0.5 ? 0.0 : between(3.0, 8.0);
    TRow loop;
    loop.Outline = roundedRectangle(frame.Origin, w, h, r, frame.Turn);
    loop.Loop = true;
    loop.Mode = anyMode();
    rows.push_back(loop);
    const double from = between(r + 3.0, w / 3.0), to = between(w / 2.0, w - r - 3.0), in = between(8.0, 20.0);
    const double angle = between(40.0, 140.0) * kExactDegree;
    rows.push_back(route({exactSegment(at(from, 0.0), at(to, 0.0)),
                          exactSegment(at(to, 0.0), at(to + in * std::cos(angle), in * std::sin(angle)))},
                         true));
    scene.Name = "a route from a pricked side inwards";
  }
  rows.back().Mode = mode;
  clickLoopsAwayFromOthers(rows);
  return scene;
}

// Bends and V's whose arms were pricked first, corners an earlier Uniform row cut, lines
// touching the row 1 to 2 pitches apart and rows that start or end on a pricked stretch
// (makeSewnScene), with the seeds 156, 1156 and 2156: 30 drawings each, every kind in every
// corner mode in mm and in inches. Besides the checks of every row (no hole on an earlier
// row's stitch along the line; every hole the row makes alone away from the holes there
// and off such stitches is made), no stretch of the row's line longer than 1.5 of its
// spacings lies without a hole unless an earlier row's stitch runs along all of it, or the
// row's positions in it all take holes there (two positions in a row taking holes that
// lie outwards, up to half a spacing each, leave up to two spacings).
TEST_F(SharedHolesTest, ARowIsSewnOnlyWhereAnEarlierStitchRunsAlongIt) {
  const double in = kSharedInch;
  struct Iron {
    float pitch;
    bool inches;
  };
  const Iron irons[] = {{3.85f, false}, {float(in * 5.0 / 32.0), true}};
  const char *const kinds[] = {"bend", "V", "cut corners", "touching lines", "start on a side"};
  int longSewn = 0, longTaken = 0, made = 0, sewn = 0, shortRows = 0;
  for (const unsigned seed : {156u, 1156u, 2156u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 30; ++round) {
      const int kind = round % 5, mode = (round / 5) % 3;
      const Iron &iron = irons[(round / 15) % 2];
      const TScene scene = makeSewnScene(kind, mode, iron.pitch, iron.inches, random);
      const TRow &row = scene.Rows.back();
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round << " (" << kinds[kind]
                                      << "): " << scene.Name << ", judged " << (row.Loop ? "a loop click" : "a route")
                                      << " in " << kSharedCornerModes[row.Mode] << " at "
                                      << (row.Pitch > 0.0f ? row.Pitch : scene.Pitch)
                                      << (iron.inches ? " (inches)" : ""));
      TStages stages;
      test::TSharing counts;
      // A Uniform walk along a line drawn on another may stop after a step or two.
      judgeLastRow(scene, stages, counts, true);
      if (HasFatalFailure()) return;
      if (stages.empty()) {
        ++shortRows;
        continue;
      }
      made += counts.Made;
      sewn += counts.Sewn;
      for (const std::vector<TPointF> &stage : stages) EXPECT_GE(closestPair(stage), 0.05);

      // The stretches of the row's line between its holes (those on it within 0.05 mm).
      const std::vector<TPointF> &alone = lastAlone;
      const std::vector<TPointF> &now = stages.back();
      const std::vector<TPointF> there = stages.size() > 1 ? stages[stages.size() - 2] : std::vector<TPointF>{};
      double lo = row.Pitch > 0.0f ? row.Pitch : scene.Pitch, hi = lo;
      if (row.Mode == 2) test::stepsOf(alone, lo, hi);
      const double length = test::outlineLength(row.Outline);
      const auto placeOf = [&](TPointF h, double &off) { return test::placeOnOutline(row.Outline, h, off); };
      std::vector<double> places;
      for (const TPointF h : now) {
        double off = 0.0;
        const double place = placeOf(h, off);
        if (off <= test::kOnLine) places.push_back(place);
      }
      if (!row.Loop) {
        places.push_back(0.0);
        places.push_back(length);
      }
      std::sort(places.begin(), places.end());
      if (row.Loop && !places.empty()) places.push_back(places.front() + length);
      const auto sewnAt = [&](TPointF q) {
        return test::sewnByStitches(row.Outline, row.Loop, stitchesBeforeLast, q, 1e-3);
      };
      for (std::size_t i = 1; i < places.size(); ++i) {
        const double u = places[i - 1], v = places[i];
        if (v - u <= 1.5 * hi + 1e-3) continue;
        bool allSewn = true;
        for (double t = u + 0.05; t < v - 0.05 && allSewn; t += 0.25)
          allSewn = sewnAt(pointAtPlace(row.Outline, std::fmod(t, length)));
        if (allSewn) {
          ++longSewn;
          continue;
        }
        ++longTaken;
        for (const TPointF a : alone) {
          double off = 0.0;
          double place = placeOf(a, off);
          if (row.Loop && place < u) place += length;
          if (off > test::kOnLine || place <= u + 1e-3 || place >= v - 1e-3) continue;
          EXPECT_TRUE(nearestOf(a, there) < hi / 2.0 + 1e-3 || sewnAt(a))
              << "a stretch of " << v - u << " mm without a hole, from " << u << " to " << v
              << " mm along the row, where the row alone makes a hole at " << a.X << ", " << a.Y;
        }
      }
    }
  }
  // Every kind of place came up: holes made beside holes no stitch joins, positions left
  // to a stitch, long stretches along stitches.
  EXPECT_GT(made, 100);
  EXPECT_GT(sewn, 5);
  EXPECT_GT(longSewn, 5);
  EXPECT_LT(shortRows, 6);
  RecordProperty("LongStretchesAlongStitches", longSewn);
  RecordProperty("LongStretchesBetweenTakenHoles", longTaken);
}

// The stitching tool and the automation server's stitching routes (over HTTP on a loopback
// port) on one drawing, in any order.
class PrickingSequenceTest : public test::McpServerTest {
 protected:
  PrickingSequenceTest() {
    test::usePrickingView(editor);
    editor.view().FScale = 40.0f;
  }
  std::vector<TPointF> centres() const { return test::holeCentres(holes()); }
  // A point of the outline's sides at least 1 mm from the other lines, farthest from the
  // holes: a loop click there hits the loop alone.
  TPointF clickOn(const TExactOutline &loop, const std::vector<TExactOutline> &others) const {
    const std::vector<TPointF> there = centres();
    TPointF best = test::toFloat(loop.front().at(0.5));
    double farthest = -1.0;
    for (const TExactPiece &piece : loop)
      for (int i = 10; i <= 90; ++i) {
        const TPointF p = test::toFloat(piece.at(0.01 * i));
        bool clear = true;
        for (const TExactOutline &o : others) clear = clear && distanceToOutline(o, p) > 1.0;
        const double d = std::min(nearestOf(p, there), 1e6);
        if (clear && d > farthest) {
          farthest = d;
          best = p;
        }
      }
    return best;
  }
  static std::string pointText(TPointF p) {
    return "{\"x\":" + formatGeneral15(p.X) + ",\"y\":" + formatGeneral15(p.Y) + "}";
  }
};

// Seeds 148, 1148, 2148 and 3148, 8 drawings each: a loop (a rectangle, its corners sharp or
// rounded), a line on its top side (a card slot's), one across it and one beside it, 0.3 to
// 3 mm out. On each drawing 8 steps in random order, at pitches within 10 % of the iron's:
// a loop click, a route of the tool along a line, presses of the iron along the line beside
// ended by a click on its end, POST /stitch/along_path along a line or the top side, and
// POST /stitch/loop. After every step no two holes lie within 0.05 mm of each other.
TEST_F(PrickingSequenceTest, NoTwoHolesComeWithin005MmWhateverPricksInWhateverOrder) {
  const double in = kSharedInch;
  const float irons[] = {3.85f, float(in * 5.0 / 32.0)};
  int steps = 0;
  for (const unsigned seed : {148u, 1148u, 2148u, 3148u}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    for (int drawing = 0; drawing < 8; ++drawing) {
      const float iron = irons[drawing % 2];
      editor.doc().clear();
      editor.tool().FLastStitch = nullptr;
      editor.changeOptions().SetUnitMode(drawing % 2 ? umIN : umMM);
      chooseTestIron(iron);
      const TExactPoint o{between(20.0, 40.0), between(20.0, 40.0)};
      const double w = between(60.0, 100.0), h = between(40.0, 70.0), r = unit(random) < 0.5 ? 0.0 : between(3.0, 8.0);
      const TExactOutline loop = roundedRectangle(o, w, h, r, 0.0);
      const TExactPoint slotFrom{o.x + r + between(0.0, 10.0), o.y}, slotTo{o.x + w - r - between(0.0, 10.0), o.y};
      const TExactOutline slot{test::exactSegment(slotFrom, slotTo)};
      const double across = between(15.0, w - 15.0);
      const TExactOutline cut{test::exactSegment({o.x + across, o.y - 10.0}, {o.x + across + between(-10.0, 10.0), o.y + h + 10.0})};
      const double gap = between(0.3, 3.0);
      const TExactOutline beside{test::exactSegment({o.x - gap, o.y + r + 2.0}, {o.x - gap, o.y + h - r - 2.0})};
      for (const TExactOutline *outline : {&loop, &slot, &cut, &beside}) test::drawExactOutline(editor, *outline);
      const TExactOutline *lines[] = {&slot, &cut, &beside};
      const TPointF topFrom = test::toFloat(loop.front().start()), topTo = test::toFloat(loop.front().end());

      for (int step = 0; step < 8; ++step) {
        const float pitch = float(iron * between(0.9, 1.1));
        const int mode = std::uniform_int_distribution<int>(0, 2)(random);
        const int kind = std::uniform_int_distribution<int>(0, 4)(random);
        const TExactOutline &line = *lines[std::uniform_int_distribution<int>(0, 2)(random)];
        const bool backwards = unit(random) < 0.5;
        TPointF from = test::toFloat(line.front().start()), to = test::toFloat(line.back().end());
        if (backwards) std::swap(from, to);
        const char *const kinds[] = {"a loop click", "a route", "presses", "POST /stitch/along_path",
                                     "POST /stitch/loop"};
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", drawing " << drawing << ", step " << step << ": "
                                        << kinds[kind] << " in mode " << mode << " at " << pitch);
        switch (kind) {
          case 0:
            usePricking(editor, pitch, mode);
            toolClick(editor, clickOn(loop, {slot, cut, beside}));
            break;
          case 1:
            usePricking(editor, pitch, mode);
            toolClick(editor, from);
            toolClick(editor, to);
            break;
          case 2: {
            // The iron along the line beside the loop: from its start, up to three presses
            // at the reach circle's crossing farthest on, then a click on its end.
            usePricking(editor, pitch, mode);
            toolClick(editor, from);
            const int presses = std::uniform_int_distribution<int>(1, 3)(random);
            for (int k = 0; k < presses; ++k) {
              TPointF ahead;
              double best = -1e9;
              for (const TIntersection *x : editor.doc().stitchIntersections()) {
                const double progress = calcDistance(from, x->FPoint) - calcDistance(to, x->FPoint);
                if (test::distanceToOutline(line, x->FPoint) < 0.01 && progress > best) {
                  best = progress;
                  ahead = x->FPoint;
                }
              }
              if (best > -1e9 && calcDistance(ahead, to) > 2.0f * pitch) toolClick(editor, ahead);
            }
            toolClick(editor, to);
            break;
          }
          case 3: {
            const bool top = unit(random) < 0.3;
            const std::string corner = mode == 2 && unit(random) < 0.5 ? "" : ",\"cornerMode\":" + std::to_string(mode);
            const test::TMcpResponse reply =
                call("POST", "/stitch/along_path",
                     "{\"startPoint\":" + pointText(top ? topFrom : from) + ",\"endPoint\":" +
                         pointText(top ? topTo : to) + ",\"pitchMm\":" + formatGeneral15(pitch) + corner + "}");
            EXPECT_EQ(reply.status, 200) << reply.body;
            EXPECT_NE(reply.body.find("\"ok\":true"), std::string::npos) << reply.body;
            break;
          }
          default: {
            const test::TMcpResponse reply = call("POST", "/stitch/loop",
                                            "{\"pointOnLoop\":" + pointText(clickOn(loop, {slot, cut, beside})) +
                                                ",\"pitchMm\":" + formatGeneral15(pitch) +
                                                ",\"cornerMode\":" + std::to_string(mode) + "}");
            EXPECT_EQ(reply.status, 200) << reply.body;
            EXPECT_NE(reply.body.find("\"ok\":true"), std::string::npos) << reply.body;
            break;
          }
        }
        EXPECT_EQ(editor.tool().FStitchingCount, 0) << "a route stayed open";
        // Whatever a step left open, the next starts afresh.
        editor.tool().FStitchingCount = 0;
        ASSERT_FALSE(holes().empty());
        EXPECT_GE(closestPair(centres()), 0.05);
        ++steps;
      }
    }
  }
  EXPECT_EQ(steps, 4 * 8 * 8);
}

}  // namespace
}  // namespace quillon
