// A row pricked where other rows' holes lie leaves a stretch of its line to them only where
// an earlier row's stitch runs along it; everywhere else it takes a hole within half its
// spacing or makes its own, as it would beside holes of no seam. Each case clicks the
// stitching tool as a user does: the earlier rows first, then the row judged, in every
// corner mode, in millimetres and in inches. The holes the judged row makes alone (the same
// drawing, no holes on the layer) show where it puts its holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/point_helpers.h"
#include "shell/options.h"
#include "stitching/stitch_state.h"
#include "support/editor_fixture.h"
#include "support/exact_outlines.h"
#include "support/shared_holes_check.h"
#include "support/stitch_tool_clicks.h"

namespace quillon {
namespace {

using test::exactArc;
using test::exactSegment;
using test::nearestOf;
using test::TExactOutline;
using test::TExactPoint;

constexpr double kInch = 25.4;

struct TUnits {
  const char *Name;
  bool Inches;
  float Iron;  // the iron's pitch, mm
};
const TUnits kUnits[] = {{"mm", false, 3.85f}, {"inches", true, float(kInch * 5.0 / 32.0)}};
const char *const kModes[] = {"SmartCorner", "AllJunctions", "Uniform"};

// A row's holes pricked alone and after the rows before it.
struct TJudged {
  std::vector<TPointF> Alone;  // the judged row alone, the same drawing without holes
  std::vector<TPointF> There;  // the holes before the judged row
  std::vector<TPointF> Made;   // the holes the judged row made after them
  std::vector<test::TStitch> Stitches;  // the stitches of the rows before (their sewing links)
};

class SewnStretchesTest : public test::EditorTest, public testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  SewnStretchesTest() {
    test::usePrickingView(editor);
    editor.view().FScale = 40.0f;
    editor.changeOptions().SetUnitMode(units().Inches ? umIN : umMM);
    chooseTestIron(units().Iron);
  }
  static const TUnits &units() { return kUnits[std::get<0>(GetParam())]; }
  static int mode() { return std::get<1>(GetParam()); }
  float iron() const { return units().Iron; }

  std::vector<TPointF> centres() const { return test::holeCentres(holes()); }
  // The judged row's spacing: the pitch box in the corner modes, the longest step of its
  // walk alone in the Uniform mode.
  static double spacing(const TJudged &j, double pitch) {
    if (mode() != 2) return pitch;
    double lo = 0.0, hi = 0.0;
    test::stepsOf(j.Alone, lo, hi);
    return std::max(hi, pitch);
  }

  // A route of the tool: a click on its start, one on its end.
  void route(TExactPoint from, TExactPoint to, float pitch, int cornerMode) {
    test::usePricking(editor, pitch, cornerMode);
    test::toolClick(editor, test::toFloat(from));
    test::toolClick(editor, test::toFloat(to));
    EXPECT_EQ(editor.tool().FStitchingCount, 0) << "the route stayed open";
  }
  // A loop click of the tool.
  void loop(TExactPoint at, float pitch, int cornerMode) {
    test::usePricking(editor, pitch, cornerMode);
    test::toolClick(editor, test::toFloat(at));
    EXPECT_FALSE(editor.tool().FIsStitchTool) << "the loop click pricked nothing";
  }

  // The drawing drawn afresh, the judged row pricked alone; then drawn again, the earlier
  // rows pricked, then the judged row.
  TJudged judge(const std::function<void()> &draw, const std::function<void()> &earlier,
                const std::function<void()> &judged) {
    TJudged j;
    const auto fresh = [&] {
      editor.doc().clear();
      editor.tool().FLastStitch = nullptr;
      draw();
    };
    fresh();
    judged();
    j.Alone = centres();
    fresh();
    earlier();
    j.There = centres();
    j.Stitches = test::stitchesOf(holes());
    judged();
    for (const TPointF c : centres())
      if (std::find(j.There.begin(), j.There.end(), c) == j.There.end()) j.Made.push_back(c);
    return j;
  }
};

// The holes of the row alone in `zone` that lie at least half the spacing `s` from every
// hole there and on no stitch of the rows before that runs along the row's line: each is
// made now, at its place. Returns how many there were.
int expectMadeAwayFromHoles(const TJudged &j, double s, const std::function<bool(TPointF)> &zone,
                            const TExactOutline &line, bool closed) {
  int checked = 0;
  for (const TPointF a : j.Alone) {
    if (!zone(a) || nearestOf(a, j.There) < s / 2.0 + 1e-3) continue;
    if (test::sewnByStitches(line, closed, j.Stitches, a, 1e-3)) continue;
    ++checked;
    EXPECT_LT(nearestOf(a, j.Made), 1e-3) << "no hole at " << a.X << ", " << a.Y << ", "
                                          << nearestOf(a, j.There) << " mm from the nearest hole there";
  }
  return checked;
}

// The longest stretch of an open line without a hole of `holes` on it (within 0.05 mm),
// its ends counted as holes.
double longestHoleless(const TExactOutline &line, const std::vector<TPointF> &holes) {
  std::vector<double> places{0.0, test::outlineLength(line)};
  for (const TPointF h : holes) {
    double off = 0.0;
    const double at = test::placeOnOutline(line, h, off);
    if (off <= test::kOnLine) places.push_back(at);
  }
  std::sort(places.begin(), places.end());
  double longest = 0.0;
  for (std::size_t i = 1; i < places.size(); ++i) longest = std::max(longest, places[i] - places[i - 1]);
  return longest;
}

// A U whose arms (25 mm, `w` apart) were routed first, its round bend w wide; and a V whose
// arms end w apart and whose apex lies a pitch beyond their ends. The arms' end holes face
// each other across the bend, but no row sewed from one to the other: the row routed round
// the bend makes its holes there. In the corner modes the bend's middle (the apex) gets a
// hole, and no stretch of the row is left longer than 1.5 pitches.
TEST_P(SewnStretchesTest, ABendBetweenArmsPrickedFirstGetsItsHoles) {
  const double p = iron();
  int checked = 0;
  struct TBend {
    bool V;
    double Width;  // pitches
  };
  for (const TBend bend : {TBend{false, 0.8}, TBend{false, 1.1}, TBend{false, 1.4}, TBend{true, 1.0}}) {
    const double w = bend.Width * p, x0 = 40.0, y0 = 40.0;
    const TExactPoint a1{x0 + 25.0, y0}, b1{x0, y0}, b2{x0, y0 + w}, a2{x0 + 25.0, y0 + w};
    const TExactPoint apex{x0 - p, y0 + w / 2.0}, middle = bend.V ? apex : TExactPoint{x0 - w / 2.0, y0 + w / 2.0};
    TExactOutline row{exactSegment(a1, b1)};
    if (bend.V) {
      row.push_back(exactSegment(b1, apex));
      row.push_back(exactSegment(apex, b2));
    } else {
      row.push_back(exactArc({x0, y0 + w / 2.0}, w / 2.0, -90.0, -180.0));
    }
    row.push_back(exactSegment(b2, a2));
    SCOPED_TRACE(testing::Message() << (bend.V ? "a V " : "a U ") << bend.Width << " pitches wide");
    const float pitch = float(p);
    const TJudged j = judge([&] { test::drawExactOutline(editor, row); },
                            [&] {
                              route(a1, b1, pitch, mode());
                              route(b2, a2, pitch, mode());
                            },
                            [&] { route(a1, a2, pitch, mode()); });
    if (HasFatalFailure()) return;
    // The bend: the line between the arms' ends.
    const auto inBend = [&](TPointF h) { return h.X < x0 - 1e-3 && test::distanceToOutline(row, h) < test::kOnLine; };
    checked += expectMadeAwayFromHoles(j, spacing(j, p), inBend, row, false);
    if (mode() == 2) continue;
    EXPECT_LT(nearestOf(test::toFloat(middle), j.Made), p / 2.0) << "no hole in the bend";
    std::vector<TPointF> all = j.There;
    all.insert(all.end(), j.Made.begin(), j.Made.end());
    EXPECT_LE(longestHoleless(row, all), 1.5 * p + 1e-3);
  }
  EXPECT_GT(checked, 0);
}

// A rectangle and an L-shaped route pricked in the Uniform mode at 3/16 in, whose walk cuts
// the corners, then pricked again: its stitch runs across each corner, not along the line
// round it, so the corner modes put their corner holes there (or take a hole within half the
// pitch of the corner), and every mode makes the holes it makes alone away from the holes
// there.
TEST_P(SewnStretchesTest, ACornerAnEarlierRowCutGetsItsHole) {
  const float first = float(kInch * 3.0 / 16.0);
  const float pitch = units().Inches ? iron() : 4.17f;
  int checked = 0;
  for (const bool isLoop : {true, false}) {
    SCOPED_TRACE(isLoop ? "a rectangle clicked twice" : "an L routed twice");
    const double x0 = 30.0, y0 = 30.0, w = 60.0, h = 40.0;
    const TExactPoint c[] = {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    TExactOutline line;
    std::vector<TExactPoint> corners;
    if (isLoop) {
      for (int i = 0; i < 4; ++i) line.push_back(exactSegment(c[i], c[(i + 1) % 4]));
      corners.assign(std::begin(c), std::end(c));
    } else {
      line = {exactSegment(c[0], c[1]), exactSegment(c[1], c[2])};
      corners = {c[1]};
    }
    TExactPoint click = c[0] + (c[1] - c[0]) * 0.37;
    const auto prick = [&](float at, int cornerMode) {
      if (isLoop)
        loop(click, at, cornerMode);
      else
        route(c[0], c[2], at, cornerMode);
    };
    const auto draw = [&] {
      editor.doc().clear();
      editor.tool().FLastStitch = nullptr;
      test::drawExactOutline(editor, line);
    };
    // The loop clicked again where its holes lie farthest (a click on a hole pricks nothing),
    // alone too.
    draw();
    prick(first, 2);
    const std::vector<TPointF> firstHoles = centres();
    double farthest = -1.0;
    for (int i = 20; i <= 80; ++i) {
      const TExactPoint q = c[0] + (c[1] - c[0]) * (0.01 * i);
      if (nearestOf(test::toFloat(q), firstHoles) > farthest) {
        farthest = nearestOf(test::toFloat(q), firstHoles);
        click = q;
      }
    }
    const TExactPoint firstClick = c[0] + (c[1] - c[0]) * 0.37;
    const TJudged j = judge([&] { test::drawExactOutline(editor, line); },
                            [&] {
                              const TExactPoint again = click;
                              click = firstClick;
                              prick(first, 2);
                              click = again;
                            },
                            [&] { prick(pitch, mode()); });
    if (HasFatalFailure()) return;
    // Near a corner: within a pitch of it.
    const auto nearCorner = [&](TPointF q) {
      for (const TExactPoint k : corners)
        if (calcDistance(q, test::toFloat(k)) < pitch) return true;
      return false;
    };
    checked += expectMadeAwayFromHoles(j, spacing(j, pitch), nearCorner, line, isLoop);
    if (mode() == 2) continue;
    std::vector<TPointF> all = j.There;
    all.insert(all.end(), j.Made.begin(), j.Made.end());
    for (const TExactPoint k : corners)
      EXPECT_LT(nearestOf(test::toFloat(k), all), pitch / 2.0) << "no hole at the corner " << k.x << ", " << k.y;
  }
  EXPECT_GT(checked, 0);
}

// Two lines that start on the row 1.2 and 1.45 pitches apart (a gusset's seams), routed
// first from the row away: their first holes lie on the row, but no row sewed from one to
// the other, so the row makes its hole between them where it makes one alone.
TEST_P(SewnStretchesTest, HolesOfLinesThatOnlyTouchTheRowDoNotSewIt) {
  const double p = iron();
  const float pitch = float(p);
  const double x0 = 30.0, y0 = 50.0, L = 60.0;
  const TExactPoint from{x0, y0}, to{x0 + L, y0};
  int checked = 0;
  for (const double apart : {1.2, 1.45}) {
    // The pair about a hole the row makes alone in its middle, for its rows shift with them.
    double mid = x0 + L / 2.0;
    TJudged j;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const double t1 = mid - apart * p / 2.0, t2 = mid + apart * p / 2.0;
      const auto draw = [&] {
        test::drawExactOutline(editor, {exactSegment(from, to)});
        for (const double t : {t1, t2}) test::drawExactOutline(editor, {exactSegment({t, y0}, {t, y0 + 20.0})});
      };
      j = judge(draw,
                [&] {
                  for (const double t : {t1, t2}) route({t, y0}, {t, y0 + 20.0}, pitch, mode());
                },
                [&] { route(from, to, pitch, mode()); });
      if (HasFatalFailure()) return;
      double best = 1e9, at = mid;
      for (const TPointF a : j.Alone)
        if (std::fabs(a.X - mid) < best) {
          best = std::fabs(a.X - mid);
          at = a.X;
        }
      if (best < 1e-3) break;
      mid = at;
    }
    SCOPED_TRACE(testing::Message() << "lines " << apart << " pitches apart about x = " << mid);
    const auto between = [&](TPointF q) {
      return std::fabs(q.Y - y0) < 1e-3 && std::fabs(q.X - mid) < apart * p / 2.0 - 1e-3;
    };
    checked += expectMadeAwayFromHoles(j, spacing(j, p), between, {exactSegment(from, to)}, false);
  }
  // All Junctions gives each piece between the lines a whole number of intervals: none lies
  // between lines less than 1.5 pitches apart.
  if (mode() != 1) {
    EXPECT_GT(checked, 0);
  }
}

// The outline of 184 x 89 mm with corners of radius 2 at (13, 13) pricked by a loop click,
// then a line drawn on its right side from half way between two of the outline's holes to
// half way between two others, routed at 95 % of the pitch: its start and its end lie on the
// outline's stitch along its line, and every place between on its stitches or by its holes,
// so the route makes no hole.
TEST_P(SewnStretchesTest, ARouteThatStartsAndEndsOnAPrickedSideMakesNoHole) {
  const double p = iron();
  const TExactOutline outline = test::roundedRectangle({13.0, 13.0}, 184.0, 89.0, 2.0, 0.0);
  const double side = 13.0 + 184.0;
  editor.doc().clear();
  test::drawExactOutline(editor, outline);
  loop({100.0, 13.0}, float(p), 2);
  std::vector<double> ys;
  for (const TPointF c : centres())
    if (std::fabs(c.X - side) < 1e-4 && c.Y > 15.0 && c.Y < 100.0) ys.push_back(c.Y);
  std::sort(ys.begin(), ys.end());
  ASSERT_GE(ys.size(), 20u);
  // The outline's holes along the side follow one another at its pitch: its stitches.
  for (std::size_t i = 1; i < ys.size(); ++i) ASSERT_LT(ys[i] - ys[i - 1], 1.1 * p);
  const std::size_t k = std::size_t(std::lower_bound(ys.begin(), ys.end(), 36.0) - ys.begin());
  const TExactPoint from{side, (ys[k - 1] + ys[k]) / 2.0}, to{side, (ys[ys.size() - 3] + ys[ys.size() - 2]) / 2.0};
  test::drawExactOutline(editor, {exactSegment(from, to)});
  const std::size_t before = holes().size();
  route(from, to, float(0.95 * p), mode());
  EXPECT_EQ(holes().size(), before) << "the route made holes on the outline's stitches";
}

INSTANTIATE_TEST_SUITE_P(UnitsAndModes, SewnStretchesTest, testing::Combine(testing::Values(0, 1), testing::Values(0, 1, 2)),
                         [](const testing::TestParamInfo<std::tuple<int, int>> &info) {
                           return std::string(kUnits[std::get<0>(info.param)].Inches ? "Inches" : "Mm") +
                                  kModes[std::get<1>(info.param)];
                         });

}  // namespace
}  // namespace quillon
