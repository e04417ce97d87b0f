// The line, rectangle, Bezier, arc and text tools, driven through the pointer handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "model/point_helpers.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"
#include "tools/draw_tools.h"
#include "tools/pointer.h"

namespace quillon {
namespace {

using test::pointNear;

// In millimetres, so at scale 10 this is a hundredth of a pixel.
constexpr float kTol = 1e-3f;

// Scale 10, offset 0: pixel = 10 x millimetres; clicks are given in millimetres.
class DrawToolsTest : public test::EditorTest {
 protected:
  // At scale 10 the 1000 x 800 pixel box covers 100 x 80 mm, which bounds the coordinates that
  // stay inside the view.
  void SetUp() override {
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
  }
  // Press and release land on the same pixel, so no drag is involved, and both get the same shift
  // state. 12.5 mm goes in as pixel 125.
  void clickMm(float x, float y, TShiftState shift = 0) {
    pointerDown(editor, TMouseButton::Left, shift, x * 10.0f, y * 10.0f);
    pointerUp(editor, TMouseButton::Left, shift, x * 10.0f, y * 10.0f);
  }
  // Sets the field and nothing more: points already in Clicked_Points stay there, so a test that
  // switches tools halfway through a shape carries them along.
  void use(TTool tool) { editor.tool().FTool = tool; }
  // Keeps document order, so index 0 is the earliest shape of that kind. The pointers are borrowed
  // and stay usable only while the shapes exist.
  std::vector<TQN_Path *> shapesOfKind(TShapeKind kind) {
    std::vector<TQN_Path *> out;
    for (TQN_Path *s : doc())
      if (s->isKind(kind)) out.push_back(s);
    return out;
  }
  // Uses EXPECT because the ASSERT macros need a function returning void. With no match it returns
  // null, so callers check the result before using it; with several it records a failure and hands
  // back the first.
  TQN_Path *onlyShape(TShapeKind kind) {
    const std::vector<TQN_Path *> all = shapesOfKind(kind);
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? nullptr : all.front();
  }
  // Goes straight into the document, past the pointer handlers. The size is a diameter: 20 gives a
  // circle of radius 10. The document takes ownership and the returned pointer is borrowed.
  TQN_Path *addCircle(TPointF c, float diameter) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawEllipsePath(c, diameter, diameter);
    return editor.doc().add(std::move(s), 0);
  }
};


// ---- Line tool ----

struct ShiftCase {
  TPointF second;  // released point, first click at (10, 10)
  TShiftState shift;
  bool horizontalMode;  // rbLineHorizontal instead of Shift
  TPointF end;
};

// The larger offset from the first point picks the axis and the other coordinate falls back to the
// first point's. For (13, 30) the offsets are 3 and 20, so the line is vertical and x returns to
// 10.
TEST_F(DrawToolsTest, LineShiftConstraintIsHorizontalOrVertical) {
  const ShiftCase cases[] = {
      {{20.0f, 20.0f}, ssShift, false, {20.0f, 10.0f}},  // diagonal tie: horizontal
      {{13.0f, 30.0f}, ssShift, false, {10.0f, 30.0f}},  // steeper: vertical
      {{40.0f, 5.0f}, ssShift, false, {40.0f, 10.0f}},   // flatter: horizontal
      {{13.0f, 30.0f}, 0, true, {10.0f, 30.0f}},         // the axis mode without Shift
      {{13.0f, 30.0f}, 0, false, {13.0f, 30.0f}},        // free
  };
  for (const ShiftCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.second.X << "," << c.second.Y << " shift " << c.shift);
    // The pointers are copied into a separate vector first, because remove() changes the list they
    // come from. Without the clear-out, onlyShape() would also find the previous case's line.
    editor.doc().remove(std::vector<TQN_Path *>(doc().begin(), doc().end()));  // with their records
    editor.panel().rbLineHorizontal = c.horizontalMode;
    use(TTool::Line);
    // Read after the clear-out, so that whatever remove() does to the undo history is not counted
    // against the line.
    const std::size_t before = undoStates();
    clickMm(10.0f, 10.0f);
    // The first click is only remembered; nothing reaches the document until the second.
    EXPECT_EQ(editor.tool().Clicked_Points.size(), 1u);
    EXPECT_EQ(doc().Count(), 0);
    clickMm(c.second.X, c.second.Y, c.shift);
    TQN_Path *line = onlyShape(TShapeKind::Line);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(pointNear(line->StartPt(), {10.0f, 10.0f}, kTol));
    EXPECT_TRUE(pointNear(line->EndPt(), c.end, kTol));
    EXPECT_TRUE(line->FSelected);
    EXPECT_EQ(line->FColor, editor.pen().FCurrentColor);
    EXPECT_TRUE(editor.tool().Clicked_Points.empty());
    EXPECT_EQ(undoStates(), before + 1);
  }
}

// (30, 40) is 50 mm from the origin, so its direction (0.6, 0.8) times 10 gives (6, 8). The second
// line shows the order of steps: (80, 55) is levelled to (80, 50) and then cut to (60, 50).
// Cutting first and levelling afterwards would end near x = 59.86, well outside the tolerance.
TEST_F(DrawToolsTest, LineFixedLengthKeepsTheDirection) {
  use(TTool::Line);
  editor.panel().chkLineLength = true;
  editor.panel().nbLineLength1 = 10.0f;
  clickMm(0.0f, 0.0f);
  clickMm(30.0f, 40.0f);
  clickMm(50.0f, 50.0f);
  clickMm(80.0f, 55.0f, ssShift);  // constrained horizontal first, then 10 mm long
  const std::vector<TQN_Path *> lines = shapesOfKind(TShapeKind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(pointNear(lines[0]->EndPt(), {6.0f, 8.0f}, kTol));
  EXPECT_TRUE(pointNear(lines[1]->EndPt(), {60.0f, 50.0f}, kTol));
  EXPECT_NE(lines[0]->ID(), lines[1]->ID());
}

// A second click on the same spot would make a line of zero length. The tool keeps its one point
// and goes on waiting for a different end.
TEST_F(DrawToolsTest, LineClickOnTheLastPointIsIgnored) {
  use(TTool::Line);
  clickMm(10.0f, 10.0f);
  clickMm(10.0f, 10.0f);
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 1u);
  EXPECT_EQ(doc().Count(), 0);
}

// The start is 40 mm from the centre and the radius is 10, so the tangent points lie at y = 50 -
// 100 / 40 = 47.5 and x = 50 ± 9.68.
TEST_F(DrawToolsTest, LineOffersTangentPointsUntilTheLineIsMade) {
  addCircle({50.0f, 50.0f}, 20.0f);
  use(TTool::Line);
  clickMm(50.0f, 10.0f);
  // Must stop the test on failure: the loop below would pass without checking anything if the list
  // were empty.
  ASSERT_EQ(editor.snap().FSnapPoints.size(), 2u);
  // Tangent points from (50, 10) to the circle of radius 10 about (50, 50).
  for (TPointF t : editor.snap().FSnapPoints) {
    EXPECT_NEAR(calcDistance(t, {50.0f, 50.0f}), 10.0f, 1e-3f);
    // A tangent meets the radius at a right angle, so the dot product of these two vectors has to
    // vanish.
    const TPointF radial = t - TPointF(50.0f, 50.0f), toStart = t - TPointF(50.0f, 10.0f);
    // The product scales with both lengths, about 10 and 38.7, so rounding errors grow with them
    // and the tolerance is wider than for a distance.
    EXPECT_NEAR(radial.X * toStart.X + radial.Y * toStart.Y, 0.0f, 1e-2f);
  }
  clickMm(70.0f, 10.0f);
  EXPECT_TRUE(editor.snap().FSnapPoints.empty());
}

// Two lines leaving P = (10, 10): A along +x, B along +y.
class RelativeAngleTest : public DrawToolsTest {
 protected:
  // The order matters: A is added before B, and the case where both give the same direction
  // expects A to win.
  void SetUp() override {
    DrawToolsTest::SetUp();
    addLine({10.0f, 10.0f}, {50.0f, 10.0f});
    addLine({10.0f, 10.0f}, {10.0f, 50.0f});
    editor.panel().rbLineAngleNone = false;
    editor.panel().rbLineRelativeAngle = true;
  }
};

// In the relative cases, edge turned by signedAngle gives direction. A positive angle turns +x
// towards +y, which is downwards on screen: (1, 0) by +45 becomes (h, h), and (0, 1) by +45
// becomes (-h, h).
struct RelativeCase {
  float angle;
  TPointF pointer;
  TPointF direction;  // expected unit direction of the new line
  TPointF edge;       // expected edge measured from
  float signedAngle;
  bool relative;
};

// Each line offers its direction turned by plus and minus the angle, and the one closest to the
// pointer's direction is taken. Pointer (5, 40) lies along (-0.16, 0.99) from P; its dot product
// with (-h, h) is 0.81, against 0.58 with (h, h).
TEST_F(RelativeAngleTest, NearestCandidateOverBothLinesAndSigns) {
  const float h = std::sqrt(0.5f);
  const RelativeCase cases[] = {
      // Below-left: B turned by +45 lies nearest.
      {45.0f, {5.0f, 40.0f}, {-h, h}, {0.0f, 1.0f}, 45.0f, true},
      // Up-right: A turned by -45.
      {45.0f, {40.0f, 5.0f}, {h, -h}, {1.0f, 0.0f}, -45.0f, true},
      // Down-right: A+45 and B-45 coincide; the first record wins.
      {45.0f, {30.0f, 30.0f}, {h, h}, {1.0f, 0.0f}, 45.0f, true},
      // Angle 0: the pointer's own direction.
      {0.0f, {5.0f, 40.0f}, calcUnitVector({10.0f, 10.0f}, {5.0f, 40.0f}), {0.0f, 0.0f}, 0.0f, false},
  };
  for (const RelativeCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.pointer.X << "," << c.pointer.Y << " angle " << c.angle);
    editor.panel().nbLineAngle = c.angle;
    const TLineToolInput in = applyLineToolInput(editor, {10.0f, 10.0f}, c.pointer);
    EXPECT_EQ(in.Relative, c.relative);
    EXPECT_TRUE(pointNear(in.Direction, c.direction, kTol));
    EXPECT_NEAR(in.Angle, c.signedAngle, kTol);
    // Without a reference line there is no edge to compare, so the last case's zero edge is only a
    // filler.
    if (c.relative) {
      EXPECT_TRUE(pointNear(in.EdgeDirection, c.edge, kTol));
    }

    // The committed line: the same direction, as long as the distance to the pointer.
    use(TTool::Line);
    // The document is not cleared between cases, so lines committed earlier also leave P. Their
    // own turns by 45 degrees, such as (-1, 0) and (0, 1) for the first, lie farther from the
    // later pointers than the expected directions. A new case has to keep that true.
    clickMm(10.0f, 10.0f);
    clickMm(c.pointer.X, c.pointer.Y);
    // New shapes go to the end of the document. onlyShape() cannot serve here, since A, B and the
    // earlier results are lines too.
    TQN_Path *line = doc()[doc().Count() - 1];
    const float length = calcDistance({10.0f, 10.0f}, c.pointer);
    // Any error in the direction is multiplied by the length, about 30 mm, hence the looser
    // tolerance.
    EXPECT_TRUE(pointNear(line->EndPt(), TPointF(10.0f, 10.0f) + c.direction * length, 2e-3f));
  }
}

// Neither A nor B touches (80, 80). The angle is set to 30 so that the fallback comes from the
// missing line and not from a zero angle, which also turns the relative mode off.
TEST_F(RelativeAngleTest, NoLineAtTheStartFollowsThePointer) {
  editor.panel().nbLineAngle = 30.0f;
  const TLineToolInput in = applyLineToolInput(editor, {80.0f, 80.0f}, {90.0f, 85.0f});
  EXPECT_FALSE(in.Relative);
  EXPECT_TRUE(pointNear(in.End, {90.0f, 85.0f}, kTol));
}

// The larger offset sets the side of the square and the other axis keeps its sign. From (10, 10)
// to (14, 1) the offsets are 4 and -9, so x becomes 10 + 9 = 19. The rule depends on the current
// tool: with the line tool the same points give a vertical line.
TEST_F(DrawToolsTest, ShiftConstraintOfOtherToolsIsASquare) {
  use(TTool::Bezier);
  EXPECT_TRUE(pointNear(constrainWithShift(editor, {10.0f, 10.0f}, {14.0f, 1.0f}), {19.0f, 1.0f}, kTol));
  // Level on x: the negative way.
  EXPECT_TRUE(pointNear(constrainWithShift(editor, {10.0f, 10.0f}, {10.0f, 16.0f}), {4.0f, 16.0f}, kTol));
  use(TTool::Line);
  EXPECT_TRUE(pointNear(constrainWithShift(editor, {10.0f, 10.0f}, {14.0f, 1.0f}), {10.0f, 1.0f}, kTol));
}

// ---- Rectangle tool ----

TEST_F(DrawToolsTest, RectangleIsFourLinesAndOneSnapshot) {
  use(TTool::Rect);
  const std::size_t before = undoStates();
  // The comparison below is strict, so the sides may not reuse the id handed out here.
  const int idBefore = doc().getNextID();
  clickMm(10.0f, 10.0f);
  EXPECT_EQ(doc().Count(), 0);
  clickMm(40.0f, 30.0f);
  const std::vector<TQN_Path *> lines = shapesOfKind(TShapeKind::Line);
  ASSERT_EQ(lines.size(), 4u);
  // Listed from the first click, along x and then along y. Side i runs from corner i to the next
  // one, and the last side wraps round to the start.
  const TPointF corners[] = {{10.0f, 10.0f}, {40.0f, 10.0f}, {40.0f, 30.0f}, {10.0f, 30.0f}};
  std::set<int> ids;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(pointNear(lines[i]->StartPt(), corners[i], kTol));
    EXPECT_TRUE(pointNear(lines[i]->EndPt(), corners[(i + 1) % 4], kTol));
    EXPECT_TRUE(lines[i]->FSelected);
    EXPECT_GT(lines[i]->ID(), idBefore);
    ids.insert(lines[i]->ID());
  }
  // The set drops duplicates, so four entries prove four different ids.
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  // The sides meet: the upkeep recorded their corners.
  EXPECT_GE(editor.doc().intersections().Count(), 4);
}

struct RectCase {
  const char *name;
  TPointF first, second;
  TShiftState shift;
  bool fixedWidth, fixedHeight;
  std::size_t lines;
  TPointF corner;  // the corner opposite the first click
};

// Shift does not square a rectangle; squaring the first case would give (40, 40). Fixed sizes grow
// towards +x and +y even when the release is on the other side: from (50, 10) a release at (20, 5)
// still ends at (80, 40). The sizes are not set here, so those cases rest on the panel's initial
// 30 mm for both.
TEST_F(DrawToolsTest, RectangleCornerRules) {
  const RectCase cases[] = {
      {"Shift keeps the released point", {10, 10}, {40, 20}, ssShift, false, false, 4, {40, 20}},
      {"fixed width extends to +x", {50, 10}, {20, 30}, 0, true, false, 4, {80, 30}},
      {"fixed both", {50, 10}, {20, 5}, 0, true, true, 4, {80, 40}},
      {"zero height is one line", {10, 10}, {40, 10}, 0, false, false, 1, {40, 10}},
  };
  for (const RectCase &c : cases) {
    SCOPED_TRACE(c.name);
    editor.doc().remove(std::vector<TQN_Path *>(doc().begin(), doc().end()));  // with their records
    editor.panel().chkRectWidth = c.fixedWidth;
    editor.panel().chkRectHeight = c.fixedHeight;
    use(TTool::Rect);
    clickMm(c.first.X, c.first.Y);
    clickMm(c.second.X, c.second.Y, c.shift);
    const std::vector<TQN_Path *> lines = shapesOfKind(TShapeKind::Line);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_TRUE(pointNear(lines[0]->StartPt(), c.first, kTol));
    // Sides start at the first click, so the second one ends at the opposite corner. A lone line
    // ends there directly.
    if (c.lines == 4)
      EXPECT_TRUE(pointNear(lines[1]->EndPt(), c.corner, kTol));
    else
      EXPECT_TRUE(pointNear(lines[0]->EndPt(), c.corner, kTol));
  }
}

// ---- Bezier tool ----

TEST_F(DrawToolsTest, BezierNeedsFourClicksInOrder) {
  // The clicks are taken as start, first control point, second control point, end, so the curve's
  // end comes last and not second. Until the fourth click there is nothing to undo.
  use(TTool::Bezier);
  const std::size_t before = undoStates();
  clickMm(10.0f, 10.0f);
  clickMm(20.0f, 0.0f);
  clickMm(30.0f, 20.0f);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 3u);
  EXPECT_EQ(undoStates(), before);
  clickMm(40.0f, 10.0f);
  TQN_Path *curve = onlyShape(TShapeKind::Bezier);
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(pointNear(curve->StartPt(), {10.0f, 10.0f}, kTol));
  EXPECT_TRUE(pointNear(curve->BezierCp1(), {20.0f, 0.0f}, kTol));
  EXPECT_TRUE(pointNear(curve->BezierCp2(), {30.0f, 20.0f}, kTol));
  EXPECT_TRUE(pointNear(curve->EndPt(), {40.0f, 10.0f}, kTol));
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  EXPECT_EQ(undoStates(), before + 1);
}

// ---- Arc tool ----

class ArcToolTest : public DrawToolsTest {
 protected:
  void SetUp() override {
    DrawToolsTest::SetUp();
    use(TTool::Arc);
  }
  // Sets all three flags together, so that no mode from an earlier call stays on beside the new
  // one.
  void mode(bool radius, bool halfMoon, bool three) {
    editor.panel().rbArc_R = radius;
    editor.panel().rbArc_HalfMoonRatio = halfMoon;
    editor.panel().rbArc_3_points = three;
  }
  // The vertical extent of the arc's outline.
  std::pair<float, float> yRange(TQN_Path &arc) {
    // Y grows downwards, so Top is the smaller value and Bottom the larger.
    const TRectF b = arc.Data().GetBounds();
    return {b.Top, b.Bottom};
  }
};

// The start stays and the end moves along the chord from (60, 10) to (50, 10), leaving a half
// circle about (30, 10). A third click at y = 30 makes it reach down to 30, one at y = -10 makes
// it reach up to -10.
TEST_F(ArcToolTest, RadiusModeCutsTheChordToADiameterAndTheThirdClickPicksTheSide) {
  mode(true, false, false);
  editor.panel().nbRforArc1 = 20.0f;
  struct {
    float thirdY, top, bottom;
  } sides[] = {{30.0f, 10.0f, 30.0f}, {-10.0f, -10.0f, 10.0f}};
  for (const auto &side : sides) {
    SCOPED_TRACE(side.thirdY);
    const std::size_t before = undoStates();
    // Arcs from earlier rounds stay in the document, so the old count is also the index of the new
    // arc.
    const int count = doc().Count();
    clickMm(10.0f, 10.0f);
    clickMm(60.0f, 10.0f);  // 50 mm: longer than the 40 mm diameter
    EXPECT_EQ(doc().Count(), count);
    EXPECT_EQ(editor.tool().Clicked_Points.size(), 2u);
    clickMm(30.0f, side.thirdY);
    ASSERT_EQ(doc().Count(), count + 1);
    TQN_Path *arc = doc()[count];
    ASSERT_TRUE(arc->isKind(TShapeKind::Arc));
    EXPECT_TRUE(pointNear(arc->StartPt(), {10.0f, 10.0f}, kTol));
    EXPECT_TRUE(pointNear(arc->EndPt(), {50.0f, 10.0f}, kTol));
    // For an arc, Width() reads as the radius: 20 here, not the 40 mm across.
    EXPECT_NEAR(arc->Width(), 20.0f, kTol);
    // The sign of the sweep is left open; the vertical extent below shows which side the arc took.
    EXPECT_NEAR(std::fabs(arc->SweepAngle()), 180.0f, 0.01f);
    const auto [top, bottom] = yRange(*arc);
    EXPECT_NEAR(top, side.top, 0.01f);
    EXPECT_NEAR(bottom, side.bottom, 0.01f);
    EXPECT_TRUE(editor.tool().Clicked_Points.empty());
    EXPECT_EQ(undoStates(), before + 1);
  }
}

// Both cases fit half the chord divided by ratio / 100. At 50 that is 20 / 0.5 = 40, equal to the
// chord, so the centre and the two ends form an equilateral triangle: the sweep is 60 degrees and
// the arc dips 40 - 34.64 = 5.36 mm below the chord.
TEST_F(ArcToolTest, HalfMoonRatioSetsHowFullTheArcIs) {
  mode(false, true, false);
  struct {
    float ratio, radius, sweep, bottom;
  } cases[] = {
      {100.0f, 20.0f, 180.0f, 30.0f},  // a half circle on the 40 mm chord
      {50.0f, 40.0f, 60.0f, 10.0f + 40.0f - std::sqrt(1200.0f)},  // radius = chord
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.ratio);
    editor.panel().nbArc_HalfMoonRatio = c.ratio;
    const int count = doc().Count();
    clickMm(10.0f, 10.0f);
    clickMm(50.0f, 10.0f);
    clickMm(30.0f, 20.0f);  // below the chord
    ASSERT_EQ(doc().Count(), count + 1);
    TQN_Path *arc = doc()[count];
    EXPECT_NEAR(arc->Width(), c.radius, kTol);
    EXPECT_NEAR(std::fabs(arc->SweepAngle()), c.sweep, 0.01f);
    EXPECT_TRUE(pointNear(arc->EndPt(), {50.0f, 10.0f}, kTol));
    EXPECT_NEAR(yRange(*arc).second, c.bottom, 0.01f);
    // The top stays on the chord, so the arc bulges only towards the third click.
    EXPECT_NEAR(yRange(*arc).first, 10.0f, 0.01f);
  }
}

// No circle passes through three points on one line. Only the third click is discarded, so the
// user can place it again without restarting the arc.
TEST_F(ArcToolTest, ThreePointCollinearClicksDropTheThirdPoint) {
  mode(false, false, true);
  const std::size_t before = undoStates();
  clickMm(10.0f, 10.0f);
  clickMm(20.0f, 10.0f);
  clickMm(40.0f, 10.0f);
  EXPECT_EQ(doc().Count(), 0);
  ASSERT_EQ(editor.tool().Clicked_Points.size(), 2u);
  EXPECT_TRUE(pointNear(editor.tool().Clicked_Points[1], {20.0f, 10.0f}, kTol));
  EXPECT_EQ(undoStates(), before);
  // Another third click completes the arc.
  clickMm(15.0f, 15.0f);
  EXPECT_NE(onlyShape(TShapeKind::Arc), nullptr);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
}

struct ThreePointCase {
  const char *name;
  TPointF second, third;
  TPointF end;  // where the arc ends
  TPointF centre;
  float sweep;  // magnitude
  float bottom;
};

// Of the second and third click, the one farther from the start becomes the end. In the reflex
// case (50, 10) is 40 mm away and (30, 40) only 36.06, so the arc ends at the second click and
// runs through the third.
TEST_F(ArcToolTest, ThreePointArcs) {
  mode(false, false, true);
  const ThreePointCase cases[] = {
      // The third click is farther from the start than the second: the arc ends there and
      // passes through the second. Centre (30, 0), radius sqrt(500).
      {"ends at the farther click", {20, 20}, {50, 10}, {50, 10}, {30, 0}, 126.8699f, std::sqrt(500.0f)},
      // Centre (30, 55/3): the third click below the centre makes the long way round.
      {"reflex", {50, 10}, {30, 40}, {50, 10}, {30, 55.0f / 3.0f}, 360.0f - 134.7603f, 40.0f},
  };
  for (const ThreePointCase &c : cases) {
    SCOPED_TRACE(c.name);
    const int count = doc().Count();
    clickMm(10.0f, 10.0f);
    clickMm(c.second.X, c.second.Y);
    clickMm(c.third.X, c.third.Y);
    ASSERT_EQ(doc().Count(), count + 1);
    TQN_Path *arc = doc()[count];
    EXPECT_TRUE(pointNear(arc->StartPt(), {10.0f, 10.0f}, kTol));
    EXPECT_TRUE(pointNear(arc->EndPt(), c.end, kTol));
    EXPECT_TRUE(pointNear(arc->Center(), c.centre, 2e-3f));
    EXPECT_NEAR(arc->Width(), calcDistance({10.0f, 10.0f}, c.centre), 2e-3f);
    EXPECT_NEAR(std::fabs(arc->SweepAngle()), c.sweep, 0.01f);
    // Tells the two arcs over the same ends apart: in the reflex case the short way round would go
    // no lower than y = 10, not 40.
    EXPECT_NEAR(yRange(*arc).second, c.bottom, 0.02f);
  }
  EXPECT_FALSE(ui.statusTexts.isEmpty());
  // Either sign is accepted; only the form of the last status text is fixed.
  EXPECT_TRUE(ui.statusTexts.back() == QStringLiteral("Angle=1") ||
              ui.statusTexts.back() == QStringLiteral("Angle=-1"));
}

// The centre falls on the middle of the chord, (30, 10), so the direction from the chord to the
// centre is undefined and a division by that distance would not give a finite result.
TEST_F(ArcToolTest, ThreePointHalfCircleStillGivesAFiniteArc) {
  mode(false, false, true);
  clickMm(10.0f, 10.0f);
  clickMm(50.0f, 10.0f);
  clickMm(30.0f, 30.0f);  // exactly on the circle whose diameter is the chord
  TQN_Path *arc = onlyShape(TShapeKind::Arc);
  ASSERT_NE(arc, nullptr);
  EXPECT_TRUE(std::isfinite(arc->SweepAngle()));
  EXPECT_NEAR(std::fabs(arc->SweepAngle()), 180.0f, 0.1f);
  EXPECT_NEAR(arc->Width(), 20.0f, kTol);
  EXPECT_TRUE(pointNear(arc->EndPt(), {50.0f, 10.0f}, kTol));
  // A half circle on one side of the chord or the other.
  const auto [top, bottom] = yRange(*arc);
  // Only the height is checked, because either half circle is 20 mm tall.
  EXPECT_NEAR(bottom - top, 20.0f, 0.01f);
}

TEST_F(ArcToolTest, PreviewOnlyBuildsWithoutAdding) {
  const std::size_t before = undoStates();
  commitArcTool(editor, {10.0f, 10.0f}, true, true, true, false, false);
  commitArcTool(editor, {50.0f, 10.0f}, true, true, true, false, false);
  // In preview the document does not take the arc, so the caller owns it and the unique_ptr frees
  // it.
  std::unique_ptr<TQN_Path> arc(commitArcTool(editor, {30.0f, 30.0f}, true, true, true, false, false));
  ASSERT_NE(arc, nullptr);
  EXPECT_TRUE(arc->isKind(TShapeKind::Arc));
  EXPECT_EQ(doc().Count(), 0);
  // A real commit empties the list; a preview leaves all three points in place.
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 3u);
  EXPECT_EQ(undoStates(), before);
}

// ---- Size inputs ----

TEST_F(DrawToolsTest, EllipseSizeInput) {
  const TPointF centre(20.0f, 20.0f), corner(31.0f, 27.0f);
  EXPECT_TRUE(pointNear(applyEllipseSizeInput(editor, centre, corner), corner, kTol));
  editor.panel().chkEllipseXlen = true;
  editor.panel().nbEllipseXlen1 = 10.0f;
  EXPECT_TRUE(pointNear(applyEllipseSizeInput(editor, centre, corner), {25.0f, 25.0f}, kTol));
  editor.panel().chkEllipseYlen = true;
  editor.panel().nbEllipseYlen1 = 4.0f;
  EXPECT_TRUE(pointNear(applyEllipseSizeInput(editor, centre, corner), {25.0f, 22.0f}, kTol));
}

// ---- Text tool ----

TEST_F(DrawToolsTest, TextEntryStartsAtTheStickyPointOrThePointer) {
  // The fields start away from their reset values, so the checks below can see that beginning a
  // text resets them. The fill flag is different: it is passed on to the new shape.
  editor.panel().nbTextTracking = 2.0f;
  editor.panel().nbTextRadius1 = 7.0f;
  editor.panel().chkTextCCW = true;
  editor.panel().chkTextFill = false;
  editor.panel().edText = QStringLiteral("old");
  // In pixels, unlike the sticky point further down, which is already in millimetres and comes
  // back unscaled.
  editor.pointer().FLastMousePos = {123.0f, 456.0f};
  beginTextEntry(editor);
  TQN_Path *text = editor.tool().FEditingText.get();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(pointNear(text->StartPt(), {12.3f, 45.6f}, kTol));
  EXPECT_FALSE(text->FTextFill);
  EXPECT_FALSE(text->isKind(TShapeKind::Text));
  // Until something is typed the shape belongs to the tool alone and is not yet of the Text kind.
  EXPECT_EQ(doc().IndexOf(text), -1);
  EXPECT_TRUE(editor.panel().edText.isEmpty());
  EXPECT_TRUE(editor.panel().TextEditingEnabled);
  EXPECT_EQ(editor.panel().nbTextTracking, 1.0f);
  EXPECT_EQ(editor.panel().nbTextRadius1, 0.0f);
  EXPECT_FALSE(editor.panel().chkTextCCW);

  // Starting again drops the untyped text and anchors at the sticky point.
  editor.snap().FStickyExists = true;
  editor.snap().FStickyPoint = {3.0f, 4.0f};
  beginTextEntry(editor);
  ASSERT_NE(editor.tool().FEditingText, nullptr);
  EXPECT_TRUE(pointNear(editor.tool().FEditingText.get()->StartPt(), {3.0f, 4.0f}, kTol));
  EXPECT_EQ(doc().Count(), 0);
}

// One shape is followed through its whole life: held by the tool, added on the first real text,
// edited in place, then removed. Each change that has an effect adds one undo state, and blanks on
// a text not yet added count as no change.
TEST_F(DrawToolsTest, TypedTextJoinsTheDocumentAndBlanksRemoveIt) {
  editor.pointer().FLastMousePos = {100.0f, 100.0f};
  beginTextEntry(editor);
  TQN_Path *text = editor.tool().FEditingText.get();
  const std::size_t before = undoStates();

  editor.panel().edText = QStringLiteral("   ");  // blanks on a new text add nothing
  edTextChange(editor);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(undoStates(), before);
  EXPECT_EQ(editor.tool().FEditingText, text);

  editor.panel().edText = QStringLiteral("  Ab ");
  edTextChange(editor);
  ASSERT_EQ(doc().Count(), 1);
  // The same object moves into the document, not a copy, and the blanks around the typed text are
  // trimmed.
  EXPECT_EQ(doc()[0], text);
  EXPECT_TRUE(text->isKind(TShapeKind::Text));
  EXPECT_EQ(text->FText, QStringLiteral("Ab"));
  EXPECT_TRUE(text->FSelected);
  EXPECT_FALSE(text->Data().IsEmpty());
  EXPECT_EQ(undoStates(), before + 1);

  editor.panel().edText = QStringLiteral("Abc");
  edTextChange(editor);
  EXPECT_EQ(doc().Count(), 1);
  EXPECT_EQ(text->FText, QStringLiteral("Abc"));
  EXPECT_EQ(undoStates(), before + 2);

  // The shape leaves the document and the tool lets go of it, so the text pointer must not be used
  // after this call.
  editor.panel().edText = QStringLiteral(" ");
  edTextChange(editor);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(editor.tool().FEditingText, nullptr);
  EXPECT_EQ(undoStates(), before + 3);
}

// The sign carries the direction, so a counter-clockwise text has a negative radius. Exact
// comparison works because 12.5 has an exact float value and is at most negated.
TEST_F(DrawToolsTest, SignedTextRadius) {
  editor.panel().nbTextRadius1 = 12.5f;
  EXPECT_EQ(getSignedTextRadius(editor), 12.5f);
  editor.panel().chkTextCCW = true;
  EXPECT_EQ(getSignedTextRadius(editor), -12.5f);
}

}  // namespace
}  // namespace quillon
