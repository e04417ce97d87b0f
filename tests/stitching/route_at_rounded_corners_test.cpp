// Route pricking and the measuring ruler's route along a stitch line offset inside a
// rectangle, right after both were drawn with the tools (no file read in between). At inch
// coordinates the offset corners lie where float sums fall beside the 0.01 mm grid
// (25.4f + 3.175f is 28.5749989 before the command end rounds the line ends to 28.5750008):
// a corner is still one point, so the route from corner to corner is the clicked side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/intersection.h"
#include "model/point_helpers.h"
#include "render/ruler_route.h"
#include "shell/options.h"
#include "shell/view_transform.h"
#include "stitching/stitch_state.h"
#include "support/editor_fixture.h"
#include "tools/pointer.h"
#include "tools/snapping.h"
#include "tools/tool_change.h"

namespace quillon {
namespace {

constexpr double kRoundedCornerInch = 25.4;

struct RoundedCornerRect {
  const char *name;
  bool inches;          // drawn with the unit set to inches
  double left, top;     // mm
  double width, height; // mm
};

struct RoundedCornerPoint {
  double X, Y;
};

class RouteAtRoundedCornersTest : public test::EditorTest {
 protected:
  static constexpr float kScale = 5.0f;

  RouteAtRoundedCornersTest() {
    editor.view().FScale = kScale;
    editor.view().FOffset = {0.0f, 0.0f};
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
    chooseTestIron(4.0f);
  }

  TPointF screen(RoundedCornerPoint p) const {
    return realToVirtual(editor.view(), {static_cast<float>(p.X), static_cast<float>(p.Y)});
  }
  void clickAt(TPointF px) {
    pointerMove(editor, 0, px.X, px.Y);
    pointerDown(editor, TMouseButton::Left, 0, px.X, px.Y);
    pointerUp(editor, TMouseButton::Left, 0, px.X, px.Y);
  }

  // The rectangle drawn with the rectangle tool from one corner to the other (top-left
  // first, or bottom-right first), then its copy `d` inside made with the offset tool.
  void drawAndOffset(const RoundedCornerRect &r, bool fromTopLeft, double d) {
    editor.doc().clear();
    editor.changeOptions().SetUnitMode(r.inches ? umIN : umMM);
    sbToolsClick(editor, TTool::Rect);
    const RoundedCornerPoint tl{r.left, r.top}, br{r.left + r.width, r.top + r.height};
    clickAt(screen(fromTopLeft ? tl : br));
    clickAt(screen(fromTopLeft ? br : tl));
    ASSERT_EQ(doc().Count(), 4);
    sbToolsClick(editor, TTool::Offset);  // the switch clears the selection
    for (TQN_Path *s : doc()) s->SetSelected(true);
    editor.panel().nbOffsetDist1 = static_cast<float>(d);
    clickAt(screen({r.left + r.width / 2.0, r.top + r.height / 2.0}));
    ASSERT_EQ(doc().Count(), 8);
  }

  // For each rectangle of the table, drawn both ways, and each offset: the drawing made
  // afresh, then check(rectangle, offset).
  template <class Fn>
  void forEachDrawing(const Fn &check);

  // The corners of the copy, worked out here: TL, TR, BR, BL.
  static std::vector<RoundedCornerPoint> innerCorners(const RoundedCornerRect &r, double d) {
    const double l = r.left + d, t = r.top + d, rt = r.left + r.width - d, b = r.top + r.height - d;
    return {{l, t}, {rt, t}, {rt, b}, {l, b}};
  }

  // Distance of the hole centre c from the segment a-b and where along it c lies (0..1).
  static double fromSegment(TPointF c, RoundedCornerPoint a, RoundedCornerPoint b, double &along) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    along = ((c.X - a.X) * dx + (c.Y - a.Y) * dy) / len2;
    const double t = std::clamp(along, 0.0, 1.0);
    return std::hypot(c.X - (a.X + t * dx), c.Y - (a.Y + t * dy));
  }

  void usePricking() {
    sbToolsClick(editor, TTool::Stitch);
    editor.panel().PitchMode = TPitchMode::Auto;
    editor.panel().FixedPitchLen = 4.0f;
    editor.panel().CornerModeIndex = 0;  // SmartCorner
  }
};

const RoundedCornerRect kRoundedCornerRects[] = {
    {"4 x 2 in at (1 1/4, 1) in", true, 1.25 * kRoundedCornerInch, 1.0 * kRoundedCornerInch, 4.0 * kRoundedCornerInch, 2.0 * kRoundedCornerInch},
    {"2 7/8 x 1 3/8 in at (3/8, 5/8) in", true, 0.375 * kRoundedCornerInch, 0.625 * kRoundedCornerInch, 2.875 * kRoundedCornerInch, 1.375 * kRoundedCornerInch},
    {"100 x 50 mm at (20, 15) mm", false, 20.0, 15.0, 100.0, 50.0},
};
const double kRoundedCornerOffsets[] = {0.125 * kRoundedCornerInch, 0.1875 * kRoundedCornerInch, 3.0};

template <class Fn>
void RouteAtRoundedCornersTest::forEachDrawing(const Fn &check) {
  for (const RoundedCornerRect &r : kRoundedCornerRects)
    for (const bool fromTopLeft : {true, false})
      for (const double d : kRoundedCornerOffsets) {
        SCOPED_TRACE(testing::Message() << r.name << (fromTopLeft ? ", drawn from top-left" : ", drawn from bottom-right")
                                        << ", offset " << d << " mm");
        drawAndOffset(r, fromTopLeft, d);
        if (HasFatalFailure()) return;
        check(r, d);
      }
}

// Corner to corner on each side of the copy, both ways: the measuring ruler's route is as
// long as the side, and the route pricking puts every hole on the side, one on each end.
TEST_F(RouteAtRoundedCornersTest, CornerToCornerIsTheClickedSide) {
  for (int side = 0; side < 4; ++side)
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "side " << side << (reversed ? " backwards" : " forwards"));
      forEachDrawing([&](const RoundedCornerRect &r, double d) {
        const std::vector<RoundedCornerPoint> corners = innerCorners(r, d);
        RoundedCornerPoint a = corners[static_cast<std::size_t>(side)];
        RoundedCornerPoint b = corners[static_cast<std::size_t>((side + 1) % 4)];
        if (reversed) std::swap(a, b);
        const double sideLength = std::hypot(b.X - a.X, b.Y - a.Y);

        // The measuring ruler between the two corners, each end snapped as a click takes it.
        const TPointF rulerStart = virtualToReal(editor, screen(a), true);
        const TPointF rulerEnd = virtualToReal(editor, screen(b), true);
        TRulerRoute ruler;
        ruler.follow(editor.doc(), rulerStart, rulerEnd);
        EXPECT_TRUE(ruler.Found);
        EXPECT_NEAR(ruler.Length, sideLength, 0.01);

        usePricking();
        clickAt(screen(a));
        clickAt(screen(b));
        EXPECT_EQ(editor.tool().FStitchingCount, 0);
        const std::vector<TQN_Path *> made = holes();
        ASSERT_GE(made.size(), 2u);
        int offSide = 0;
        bool atA = false, atB = false;
        for (const TQN_Path *h : made) {
          double along = 0.0;
          const double off = fromSegment(h->Center(), a, b, along);
          if (off > 0.01 || along < -1e-4 || along > 1.0 + 1e-4) ++offSide;
          atA = atA || std::hypot(h->Center().X - a.X, h->Center().Y - a.Y) < 0.01;
          atB = atB || std::hypot(h->Center().X - b.X, h->Center().Y - b.Y) < 0.01;
        }
        EXPECT_EQ(offSide, 0) << "of " << made.size() << " holes";
        EXPECT_TRUE(atA && atB);
        // Holes about a pitch apart along the side: its length / 4 gaps, give or take one.
        EXPECT_NEAR(double(made.size()), sideLength / 4.0 + 1.0, 1.0);
      });
    }
}

// After each command the records at the lines' ends sit exactly on the ends as the command
// end left them (rounded to 0.0001 mm), as a file read back would have them.
TEST_F(RouteAtRoundedCornersTest, RecordsSitOnTheRoundedEnds) {
  forEachDrawing([&](const RoundedCornerRect &, double) {
    int atEnds = 0;
    for (const TIntersection *record : editor.doc().intersections())
      for (const TQN_Path *s : {record->FPath1, record->FPath2})
        for (const TPointF end : {s->StartPt(), s->EndPt()})
          if (calcDistance(record->FPoint, end) < 0.05f) {
            ++atEnds;
            EXPECT_TRUE(record->FPoint.exactlyEquals(end))
                << "record (" << record->FPoint.X << ", " << record->FPoint.Y << "), end (" << end.X << ", "
                << end.Y << ")";
          }
    EXPECT_GE(atEnds, 16);  // both shapes at each of the eight corners
  });
}

// A click on a side of the copy with no route open pricks the copy all round: every hole
// lies on the copy, every side has holes, none lies on the rectangle outside it.
TEST_F(RouteAtRoundedCornersTest, ALoopClickPricksTheCopyOnly) {
  forEachDrawing([&](const RoundedCornerRect &r, double d) {
    const std::vector<RoundedCornerPoint> corners = innerCorners(r, d);
    usePricking();
    clickAt(screen({(corners[1].X + corners[2].X) / 2.0, (corners[1].Y + corners[2].Y) / 2.0}));
    const std::vector<TQN_Path *> made = holes();
    ASSERT_GE(made.size(), 4u);
    int perSide[4] = {0, 0, 0, 0};
    int offLoop = 0;
    for (const TQN_Path *h : made) {
      bool on = false;
      for (int s = 0; s < 4; ++s) {
        double along = 0.0;
        if (fromSegment(h->Center(), corners[static_cast<std::size_t>(s)],
                        corners[static_cast<std::size_t>((s + 1) % 4)], along) <= 0.01) {
          ++perSide[s];
          on = true;
        }
      }
      if (!on) ++offLoop;
    }
    EXPECT_EQ(offLoop, 0);
    for (int s = 0; s < 4; ++s) EXPECT_GE(perSide[s], 2) << "side " << s;
    const double loop = 2.0 * (r.width - 2.0 * d) + 2.0 * (r.height - 2.0 * d);
    EXPECT_NEAR(double(made.size()), loop / 4.0, 2.0);
  });
}

}  // namespace
}  // namespace quillon
