// The dot, ellipse, centre-line, dimension and distance-marking tools, driven through the
// pointer handlers where the tool acts on a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/bezier.h"
#include "model/intersection.h"
#include "model/point_helpers.h"
#include "render/tool_previews.h"
#include "shell/deletion.h"
#include "support/editor_fixture.h"
#include "tools/mark_tools.h"
#include "tools/pointer.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"

namespace quillon {
namespace {

// Drives the marking tools on a small document and checks the shapes, selection, undo states and
// intersection records they leave. A click arrives in millimetres, is turned into pixels, and
// reaches the tool through the pointer handlers; some tests call a tool's commit function directly
// to see its result. Tools that need several clicks gather points in Clicked_Points, so the order
// of clicks matters and the list is checked for being emptied, kept or refilled. Panel settings
// must be in place before the click that reads them. New shapes are found by their index in the
// document, which makes the order of creation part of what is tested.
constexpr float kEps = 1e-3f;

// Both coordinates of a point within a tolerance, naming the point that failed.
#define EXPECT_POINT_NEAR(actual, x, y, tol)            \
  do {                                                  \
    const TPointF p_ = (actual);                        \
    EXPECT_NEAR(p_.X, (x), (tol)) << "x of " #actual;  \
    EXPECT_NEAR(p_.Y, (y), (tol)) << "y of " #actual;  \
  } while (0)

// Scale 10, offset 0: a pixel is a tenth of a millimetre.
class MarkToolsTest : public test::EditorTest {
 protected:
  void SetUp() override {
    // At ten pixels to the millimetre this view shows 100 x 80 mm.
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
    editor.display().FShowGrid = false;
  }
  // A click at a point given in millimetres.
  void clickMm(float x, float y, TShiftState shift = 0) {
    // The factor 10 stands in for the whole view transform, so this helper holds only while the
    // scale is 10 and the offset is 0. Press and release fall on the same pixel, with no move
    // between them, so the gesture is a click and not a drag.
    pointerDown(editor, TMouseButton::Left, shift, x * 10.0f, y * 10.0f);
    pointerUp(editor, TMouseButton::Left, shift, x * 10.0f, y * 10.0f);
  }
  TQN_Path *addLineWithIntersections(TPointF a, TPointF b) {
    TQN_Path *line = addLine(a, b);
    // Computes the line's records against what the document holds at this moment, so lines that
    // should know of each other are added one after another through this helper.
    editor.beginEdit().computeRecords(line);
    return line;
  }
  // Returns the list by value, so a loop over it runs on a snapshot of the pointers; the shapes
  // themselves are still the document's.
  std::vector<TQN_Path *> shapes() const { return editor.doc().PathList().Items(); }
};

// ---- Dimension tool ----

TEST_F(MarkToolsTest, LinearDimensionOfThreeClicks) {
  editor.tool().FTool = TTool::DimensionLine;
  editor.panel().DimPrecision = 1;
  editor.panel().DimGapMm = 0.5f;
  const std::size_t before = undoStates();
  clickMm(0.0f, 0.0f);
  clickMm(100.0f, 0.0f);
  // Two clicks only gather the measured points. The third gives the position of the dimension
  // line, here y = -20, and only then is anything added.
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 2u);
  clickMm(50.0f, -20.0f);

  // The order is relied on below: 0 is the text, 1 and 2 are the halves of the dimension line, 3
  // and 4 are the extension lines. All five together add a single undo state.
  ASSERT_EQ(doc().Count(), 5);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());

  TQN_Path *text = doc()[0];
  EXPECT_TRUE(text->isKind(TShapeKind::Text));
  EXPECT_EQ(text->FText, QStringLiteral("100.0 mm"));
  EXPECT_EQ(text->Rotation(), 0.0f);
  // Centred on the middle of the dimension line.
  EXPECT_POINT_NEAR(text->getMinMaxRect().centerPoint(), 50.0f, -20.0f, 0.01f);

  // The two halves end at the dimension line's ends, with arrow heads there.
  EXPECT_POINT_NEAR(doc()[1]->EndPt(), 0.0f, -20.0f, kEps);
  EXPECT_POINT_NEAR(doc()[2]->EndPt(), 100.0f, -20.0f, kEps);
  for (int i : {1, 2}) {
    EXPECT_TRUE(doc()[i]->FShowArrowEd);
    EXPECT_FALSE(doc()[i]->FShowArrowSt);
    EXPECT_NEAR(doc()[i]->StartPt().Y, -20.0f, kEps);
  }
  // The halves stop short of the text: each leaves (100 - text width) / 2 + 0.5 free.
  const float w = text->Width();
  // Each half is drawn from the text outwards, so its start is beside the text and its end carries
  // the arrow. With a text 14 mm wide the first would run from 50 - 7 - 0.5 = 42.5 to 0, the
  // second from 57.5 to 100.
  EXPECT_NEAR(doc()[1]->StartPt().X, 50.0f - w / 2.0f - 0.5f, 0.01f);
  EXPECT_NEAR(doc()[2]->StartPt().X, 50.0f + w / 2.0f + 0.5f, 0.01f);

  // Extension lines from the gap to the dimension line, without arrows.
  EXPECT_POINT_NEAR(doc()[3]->StartPt(), 0.0f, -0.5f, kEps);
  EXPECT_POINT_NEAR(doc()[3]->EndPt(), 0.0f, -20.0f, kEps);
  EXPECT_POINT_NEAR(doc()[4]->StartPt(), 100.0f, -0.5f, kEps);
  EXPECT_POINT_NEAR(doc()[4]->EndPt(), 100.0f, -20.0f, kEps);
  EXPECT_FALSE(doc()[3]->FShowArrowSt || doc()[3]->FShowArrowEd);

  // One group of dimension shapes in the dimension line type.
  const int group = text->FGroupID;
  // Zero is the group of a shape that is in no group, so the shared number has to be above it. The
  // loop also checks that the number differs from the ID of each member.
  EXPECT_GT(group, 0);
  for (TQN_Path *s : shapes()) {
    EXPECT_TRUE(s->FIsDimensionLine);
    EXPECT_EQ(s->FGroupID, group);
    EXPECT_EQ(s->FPalletIndex, editor.panel().DimPaletteIndex);
    EXPECT_NE(s->ID(), group);
  }
  // The extension lines touch the ends of the dimension line, yet no intersection is recorded for
  // dimension shapes.
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
}

TEST_F(MarkToolsTest, DimensionOptionsDecideTheShapes) {
  struct Case {
    bool singleLine, inside, arrowOnly;
    int shapes;
    float textOffset;  // text centre below the dimension line (y grows down), in text heights
  };
  // The counts add up from the parts: the text, one line or two halves, and two extension lines
  // that arrow-only leaves out. So 1 + 2 + 2 = 5, 1 + 2 = 3, 1 + 1 + 2 = 4 and 1 + 1 = 2. A split
  // line leaves the text centred on it, hence the offset 0; a single line pushes the text to one
  // side.
  const Case cases[] = {
      {false, false, false, 5, 0.0f},
      {false, false, true, 3, 0.0f},
      {true, false, false, 4, -1.0f},  // moved on, away from the measured points
      {true, true, false, 4, 1.05f},   // "Inside": moved back towards them
      {true, false, true, 2, -1.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "single " << c.singleLine << " inside " << c.inside << " arrow only "
                                    << c.arrowOnly);
    // Each case starts from an empty document, since the text is looked up at index 0 and the
    // count is compared exactly.
    clearDocumentShapes(editor);
    editor.tool().FTool = TTool::DimensionLine;
    editor.panel().chkDms_SingleLine = c.singleLine;
    editor.panel().chkDms_TextInside = c.inside;
    editor.panel().chkDms_ArrowOnly = c.arrowOnly;
    clickMm(0.0f, 0.0f);
    clickMm(100.0f, 0.0f);
    clickMm(50.0f, -20.0f);
    ASSERT_EQ(doc().Count(), c.shapes);
    TQN_Path *text = doc()[0];
    const float h = measureTextSize(QStringLiteral("Yu Gothic UI"), editor.panel().DimFontSize, text->FText).Height;
    // The measured points lie at y = 0 and the line at y = -20, so a smaller y is farther away
    // from them. For a text height of 4 the centre would be at -24 for the offset -1 and at -15.8
    // for 1.05.
    EXPECT_NEAR(text->getMinMaxRect().centerPoint().Y, -20.0f + c.textOffset * h, 0.01f);
    if (c.singleLine) {
      TQN_Path *line = doc()[1];
      EXPECT_POINT_NEAR(line->StartPt(), 0.0f, -20.0f, kEps);
      EXPECT_POINT_NEAR(line->EndPt(), 100.0f, -20.0f, kEps);
      EXPECT_TRUE(line->FShowArrowSt && line->FShowArrowEd);
    }
  }
}

TEST_F(MarkToolsTest, ReverseTextTurnsItHalfWayRoundOnTheSamePlace) {
  editor.tool().FTool = TTool::DimensionLine;
  editor.panel().chkDms_TextReverse = true;
  clickMm(10.0f, 10.0f);
  clickMm(10.0f, 50.0f);  // vertical, measured from top to bottom
  clickMm(30.0f, 30.0f);
  ASSERT_EQ(doc().Count(), 5);
  TQN_Path *text = doc()[0];
  // The measured direction runs down the screen, which is 90 degrees with y growing downwards;
  // half a turn more gives 270. The centre must stay at (30, 30), so the text has to turn about
  // its own middle.
  EXPECT_NEAR(text->Rotation(), 270.0f, 1e-3);  // bottom to top
  EXPECT_POINT_NEAR(text->getMinMaxRect().centerPoint(), 30.0f, 30.0f, 0.01f);
  EXPECT_POINT_NEAR(doc()[3]->EndPt(), 30.0f, 10.0f, kEps);
  EXPECT_POINT_NEAR(doc()[4]->EndPt(), 30.0f, 50.0f, kEps);
}

class RadiusDimensionTest : public MarkToolsTest {
 protected:
  // Adds a quarter circle around (50, 50) with radius 10, from (60, 50) to (50, 60). It takes
  // index 0, so dimension shapes in these tests begin at index 1.
  void SetUp() override {
    MarkToolsTest::SetUp();
    auto quarter = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    quarter->drawArcPath({50.0f, 50.0f}, {10.0f, 10.0f}, {60.0f, 50.0f}, {50.0f, 60.0f}, 90.0f);
    // The document takes ownership here; arc is only a borrowed pointer for comparing.
    arc = editor.doc().add(std::move(quarter), 0);
    editor.tool().FTool = TTool::DimensionLine;
    editor.panel().DimPrecision = 1;
    editor.panel().DimGapMm = 0.5f;
  }
  TQN_Path *arc = nullptr;
};

TEST_F(RadiusDimensionTest, TwoClicksOnAnArcMakeARadiusDimension) {
  const std::size_t before = undoStates();
  // The middle of the quarter: 50 + 10 / sqrt 2 = 57.071 in both coordinates. It must be away from
  // the arc's ends, because a click on an end starts a linear dimension instead.
  const TPointF onArc{57.071f, 57.071f};
  clickMm(onArc.X, onArc.Y);
  EXPECT_EQ(editor.tool().FDimensionShape, arc);
  clickMm(80.0f, 80.0f);

  ASSERT_EQ(doc().Count(), 3);
  EXPECT_EQ(undoStates(), before + 1);
  // The remembered arc is dropped with the points, so the next dimension does not start out as a
  // radius of this one.
  EXPECT_EQ(editor.tool().FDimensionShape, nullptr);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  TQN_Path *text = doc()[1];
  TQN_Path *arrow = doc()[2];
  EXPECT_EQ(text->FText, QStringLiteral("R=10.0 mm"));
  EXPECT_POINT_NEAR(text->getMinMaxRect().centerPoint(), 80.0f, 80.0f, 0.3f);
  // Unlike the parts of a linear dimension, the label of a radius dimension is left ungrouped.
  EXPECT_EQ(text->FGroupID, 0);
  ASSERT_TRUE(arrow->isKind(TShapeKind::Line));
  EXPECT_TRUE(arrow->FShowArrowSt);
  EXPECT_FALSE(arrow->FShowArrowEd);
  EXPECT_TRUE(arrow->FIsDimensionLine);
  // The tip lies twice the gap from the clicked point, towards the label; the line stops
  // at 85 % of the way on to the label.
  EXPECT_NEAR(calcDistance(arrow->StartPt(), onArc), 1.0f, kEps);
  // The click is 22.929 * sqrt 2 = 32.43 from the label. Less the 1.0 in front of the tip that
  // leaves about 31.43, and 0.85 of it gives a line about 26.71 long.
  const float rest = calcDistance(arrow->StartPt(), {80.0f, 80.0f});
  EXPECT_NEAR(calcDistance(arrow->StartPt(), arrow->EndPt()), 0.85f * rest, kEps);
  EXPECT_NEAR(arrow->EndPt().X, arrow->EndPt().Y, kEps);  // on the diagonal through both clicks
}

TEST_F(RadiusDimensionTest, FirstClickOnAnArcEndMeasuresLinearly) {
  clickMm(60.0f, 50.0f);  // the arc's start point
  EXPECT_EQ(editor.tool().FDimensionShape, nullptr);
  clickMm(90.0f, 50.0f);
  EXPECT_EQ(doc().Count(), 1);  // two clicks are not enough without an arc
  // The third click gives the height of the dimension line. The points (60, 50) and (90, 50) are
  // 30 apart, and the five new shapes follow the arc, so the text is at index 1.
  clickMm(75.0f, 40.0f);
  EXPECT_EQ(doc().Count(), 1 + 5);
  EXPECT_EQ(doc()[1]->FText, QStringLiteral("30.0 mm"));
}

TEST_F(MarkToolsTest, DimensionToolIgnoresClicksWithModifiers) {
  editor.tool().FTool = TTool::DimensionLine;
  // As neither click may leave a point behind, the plain click after the loop can expect exactly
  // one.
  for (TShiftState s : {ssShift, ssCtrl}) {
    clickMm(10.0f, 10.0f, s);
    EXPECT_TRUE(editor.tool().Clicked_Points.empty()) << s;
  }
  clickMm(10.0f, 10.0f, ssLeft);  // the button flag alone is no modifier
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 1u);
}

// ---- Centre-line tool ----

TEST_F(MarkToolsTest, CentreLineTicksAtTheDivisions) {
  struct Case {
    float divisions;
    bool withEnds;
    std::vector<float> ticksAt;  // x of each tick, in order
  };
  // For n divisions the ticks fall at k / n of the length, with k from 1 to n - 1, or from 0 to n
  // when the ends are wanted. So 4 gives 25, 50 and 75, and 1 without ends gives none. In that
  // empty case the points are still used up, but no undo state is added.
  const Case cases[] = {
      {2.0f, false, {50.0f}},
      {2.0f, true, {0.0f, 50.0f, 100.0f}},
      {1.0f, false, {}},
      {4.0f, false, {25.0f, 50.0f, 75.0f}},
      {0.0f, true, {0.0f, 100.0f}},  // below 1 counts as 1
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "divisions " << c.divisions << " ends " << c.withEnds);
    clearDocumentShapes(editor);
    addLineWithIntersections({0.0f, 0.0f}, {100.0f, 0.0f});
    editor.tool().FTool = TTool::CenterLine;
    editor.panel().nbNumDividingCenter = c.divisions;
    editor.panel().nbCenterLineLength1 = 40.0f;
    editor.panel().chkDrawEdges = c.withEnds;
    const std::size_t before = undoStates();
    clickMm(0.0f, 0.0f);
    clickMm(100.0f, 0.0f);
    EXPECT_TRUE(editor.tool().Clicked_Points.empty());
    ASSERT_EQ(doc().Count(), 1 + int(c.ticksAt.size()));
    EXPECT_EQ(undoStates(), before + (c.ticksAt.empty() ? 0 : 1));  // all the ticks are one undo step
    for (std::size_t i = 0; i < c.ticksAt.size(); ++i) {
      TQN_Path *tick = doc()[int(i) + 1];
      ASSERT_TRUE(tick->isKind(TShapeKind::Line));
      EXPECT_NEAR(tick->StartPt().X, c.ticksAt[i], 1e-6);
      EXPECT_EQ(tick->EndPt().X, tick->StartPt().X);  // straightened: exactly vertical
      // A length of 40 reaches 20 to each side. The line's direction (1, 0) turned by 90 degrees
      // is (0, 1), so the tick starts on the positive side.
      EXPECT_NEAR(tick->StartPt().Y, 20.0f, kEps);
      EXPECT_NEAR(tick->EndPt().Y, -20.0f, kEps);
      EXPECT_FALSE(tick->FSelected);
    }
  }
}

TEST_F(MarkToolsTest, CentreLineTickOnASlantedLineIsPerpendicular) {
  addLineWithIntersections({0.0f, 0.0f}, {30.0f, 40.0f});
  editor.tool().FTool = TTool::CenterLine;
  // The number of divisions is not set in this test; the panel's initial value has to give the
  // single tick in the middle.
  editor.panel().nbCenterLineLength1 = 10.0f;
  clickMm(0.0f, 0.0f);
  clickMm(30.0f, 40.0f);
  ASSERT_EQ(doc().Count(), 2);
  TQN_Path *tick = doc()[1];
  // Unit (0.6, 0.8) turned by 90 degrees is (-0.8, 0.6): +-5 of it around (15, 20).
  EXPECT_POINT_NEAR(tick->StartPt(), 11.0f, 23.0f, kEps);
  EXPECT_POINT_NEAR(tick->EndPt(), 19.0f, 17.0f, kEps);
  // The tick crosses the line: its intersection is recorded.
  EXPECT_GE(editor.doc().intersections().Count(), 1);
}

TEST_F(MarkToolsTest, CentreLineIgnoresClicksAwayFromAnchors) {
  TQN_Path *line = addLineWithIntersections({0.0f, 0.0f}, {100.0f, 0.0f});
  editor.tool().FTool = TTool::CenterLine;
  clickMm(30.0f, 0.3f);  // on the line, but at no end, crossing or snap candidate
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  EXPECT_TRUE(line->FSelected);  // nothing created: the click selects instead
  // The result tells whether the tool took the point. False lets the click go on to selection, as
  // seen above; the line's end is an anchor, so it is accepted and kept as the first point.
  EXPECT_FALSE(commitCenterLineTool(editor, {30.0f, 0.3f}, 0, false));
  EXPECT_TRUE(commitCenterLineTool(editor, {100.0f, 0.0f}, 0, false));
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 1u);
}

// ---- Ellipse tool ----

TEST_F(MarkToolsTest, EllipseToolMakesCirclesOrFourBeziers) {
  struct Case {
    TPointF corner;
    TShiftState shift;
    int shapes;
    float circleWidth;  // for a circle
  };
  // The first click is the centre and the second gives the radii as absolute differences. Radii 12
  // and 10 need four curves, while 10.005 and 10 are close enough for one circle of width 2 *
  // 10.005 = 20.01. With Shift the larger difference becomes the radius: (5, 8) gives 16 and (-3,
  // 4) gives 8.
  const Case cases[] = {
      {{12.0f, 10.0f}, 0, 4, 0.0f},
      {{10.005f, 10.0f}, 0, 1, 20.01f},
      {{5.0f, 8.0f}, ssShift, 1, 16.0f},
      {{-3.0f, 4.0f}, ssShift, 1, 8.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner.X << ", " << c.corner.Y);
    clearDocumentShapes(editor);
    editor.tool().FTool = TTool::Circle;
    const std::size_t before = undoStates();
    clickMm(0.0f, 0.0f, c.shift);
    clickMm(c.corner.X, c.corner.Y, c.shift);
    EXPECT_TRUE(editor.tool().Clicked_Points.empty());
    ASSERT_EQ(doc().Count(), c.shapes);
    EXPECT_EQ(undoStates(), before + 1);
    if (c.shapes == 1) {
      TQN_Path *circle = doc()[0];
      EXPECT_TRUE(circle->isKind(TShapeKind::Ellipse));
      EXPECT_NEAR(circle->Width(), c.circleWidth, 1e-4);
      EXPECT_NEAR(circle->Height(), c.circleWidth, 1e-4);
      EXPECT_POINT_NEAR(circle->Center(), 0.0f, 0.0f, 1e-6f);
      EXPECT_TRUE(circle->FSelected);
    }
  }
}

TEST_F(MarkToolsTest, EllipseQuartersJoinOnTheEllipse) {
  editor.tool().FTool = TTool::Circle;
  clickMm(20.0f, 30.0f);
  clickMm(32.0f, 40.0f);  // rx 12, ry 10
  ASSERT_EQ(doc().Count(), 4);
  std::vector<TPointF> ends;
  for (int i = 0; i < 4; ++i) {
    TQN_Path *q = doc()[i];
    ASSERT_TRUE(q->isKind(TShapeKind::Bezier));
    EXPECT_TRUE(q->FSelected);
    // Index (i + 3) % 4 is the quarter before this one, and 3 for the first. The comparison is
    // exact, so neighbouring quarters must share the very same joint and not merely a close one.
    EXPECT_EQ(q->StartPt(), doc()[(i + 3) % 4]->EndPt());  // a closed chain
    ends.push_back(q->StartPt());
    const TCubicBezier curve{q->StartPt(), q->BezierCp1(), q->BezierCp2(), q->EndPt()};
    for (double t : {0.25, 0.5, 0.75}) {
      const TPointF p = bezierPointAt(curve, t);
      // The left side of the ellipse equation, which is 1 on the curve. A cubic can only
      // approximate an ellipse, so the points between the joints get a tolerance.
      const double e = std::pow((p.X - 20.0) / 12.0, 2) + std::pow((p.Y - 30.0) / 10.0, 2);
      EXPECT_NEAR(e, 1.0, 2e-3) << "quarter " << i << " t " << t;
    }
  }
  // The quarters start at the ends of the axes.
  for (TPointF axisEnd : {TPointF{20.0f, 40.0f}, TPointF{32.0f, 30.0f}, TPointF{20.0f, 20.0f}, TPointF{8.0f, 30.0f}})
    EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](TPointF e) { return calcDistance(e, axisEnd) < kEps; }))
        << axisEnd.X << ", " << axisEnd.Y;
}

TEST_F(MarkToolsTest, EllipseToolWithNoAddLeavesTheDocumentAlone) {
  commitEllipseTool(editor, {0.0f, 0.0f}, 0, true, false, true);
  // The last argument keeps the new shapes out of the document and only returns them. The first
  // call merely stored the centre; this one still uses it up.
  std::vector<TQN_Path *> made = commitEllipseTool(editor, {12.0f, 10.0f}, 0, true, false, true);
  EXPECT_EQ(made.size(), 4u);
  EXPECT_EQ(doc().Count(), 0);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  // Shapes that were not added have no owner in the document, so the caller must delete them.
  for (TQN_Path *s : made) delete s;
}

// ---- Dot tool and stamps ----

TEST_F(MarkToolsTest, DotToolDropsASelectedDotWithoutIntersections) {
  addLineWithIntersections({0.0f, 20.0f}, {60.0f, 20.0f});
  editor.tool().FTool = TTool::Dot;
  const std::size_t before = undoStates();
  clickMm(30.0f, 20.0f);
  ASSERT_EQ(doc().Count(), 2);
  TQN_Path *dot = doc()[1];
  EXPECT_TRUE(dot->isKind(TShapeKind::Dot));
  EXPECT_NEAR(dot->Width(), 0.9f, 1e-6);
  EXPECT_NEAR(dot->Height(), 0.9f, 1e-6);
  EXPECT_POINT_NEAR(dot->Center(), 30.0f, 20.0f, 1e-6f);
  EXPECT_TRUE(dot->FSelected);
  // The dot sits right on the line, but the tool used the click up, so the line under it is not
  // selected.
  EXPECT_FALSE(doc()[0]->FSelected);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_EQ(editor.doc().intersections().Count(), 0);
}

class StampTest : public MarkToolsTest {
 protected:
  void SetUp() override {
    MarkToolsTest::SetUp();
    // A 10 x 4 part, not in the document, as the repository window would hold it.
    part = std::make_unique<TQN_Path>(-1, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, 777);
    TPathData d;
    d.MoveTo({0.0f, 0.0f});
    d.LineTo({10.0f, 0.0f});
    d.LineTo({10.0f, 4.0f});
    d.LineTo({0.0f, 4.0f});
    d.ClosePath();
    part->setData(d);
  }
  // The fixture owns the part. The tool gets a plain pointer to it, so it has to outlive the
  // clicks that stamp it.
  std::unique_ptr<TQN_Path> part;
};

TEST_F(StampTest, DotToolStampsTheRepositoryPartCentredOnTheClick) {
  editor.tool().FRepositoryTemplate = part.get();
  editor.tool().FTool = TTool::Dot;
  const std::size_t before = undoStates();
  clickMm(30.0f, 20.0f);
  ASSERT_EQ(doc().Count(), 1);
  TQN_Path *copy = doc()[0];
  EXPECT_NE(copy, part.get());
  EXPECT_TRUE(copy->isKind(TShapeKind::Other));
  EXPECT_NE(copy->ID(), part->ID());
  EXPECT_TRUE(copy->FSelected);
  const TRectF box = copy->getBoundary(false);
  // Half of 10 x 4 on each side of (30, 20) gives 25 to 35 across and 18 to 22 down.
  EXPECT_NEAR(box.Left, 25.0f, kEps);
  EXPECT_NEAR(box.Top, 18.0f, kEps);
  EXPECT_NEAR(box.Right, 35.0f, kEps);
  EXPECT_NEAR(box.Bottom, 22.0f, kEps);
  EXPECT_EQ(undoStates(), before + 1);
  EXPECT_FALSE(part->FSelected);
}

TEST_F(StampTest, StampTurnsToTheDirectionOrGoesToTheCorner) {
  // Direction (0, 1) is a quarter turn, so the 10 x 4 part becomes 4 x 10 around (50, 50), from
  // (48, 45) to (52, 55). Called directly, the function leaves the copy unselected; the Dot tool's
  // click ends with it selected.
  TQN_Path *turned = stampTemplateAt(editor, *part, {50.0f, 50.0f}, {0.0f, 1.0f});
  const TRectF a = turned->getBoundary(false);
  EXPECT_NEAR(a.width(), 4.0f, kEps);
  EXPECT_NEAR(a.height(), 10.0f, kEps);
  EXPECT_POINT_NEAR(a.centerPoint(), 50.0f, 50.0f, kEps);
  EXPECT_FALSE(turned->FSelected);
  EXPECT_POINT_NEAR(turned->StartPt(), 48.0f, 45.0f, kEps);  // boundary corners
  EXPECT_POINT_NEAR(turned->EndPt(), 52.0f, 55.0f, kEps);

  editor.view().FOffset = {100.0f, 200.0f};
  // The position (-1, -1) asks for the corner: the part's top left goes to pixel (50, 50) instead
  // of its centre to a point. The offset is moved first to show that the place follows the view.
  TQN_Path *placed = stampTemplateAt(editor, *part, {-1.0f, -1.0f}, {1.0f, 0.0f});
  const TRectF b = placed->getBoundary(false);
  // Pixel (50, 50) is (50 - 100, 50 - 200) / 10 mm.
  EXPECT_POINT_NEAR(b.topLeft(), -5.0f, -15.0f, kEps);
  EXPECT_NEAR(b.width(), 10.0f, kEps);
  EXPECT_EQ(doc().Count(), 2);
}

// ---- Distance marking ----

class DistanceMarkingTest : public MarkToolsTest {
 protected:
  void SetUp() override {
    MarkToolsTest::SetUp();
    editor.tool().FTool = TTool::DistMarkLine;
    editor.panel().nbMarkingDistance1 = 3.0f;
    // A mark of length 3 reaches 1.5 to each side of the path, which is where the 1.5 in the
    // expected ends comes from.
    editor.panel().nbMarkLen1 = 3.0f;
  }
  // A click as the release handler hands it to the tool: the pointer arrives (the sticky
  // point follows it), then the tool gets the sticky point when nothing is collected yet
  // and one exists, else the raw position.
  TQN_Path *markClick(float x, float y) {
    pointerMove(editor, 0, x * 10.0f, y * 10.0f);
    const TPointF pt = editor.tool().Clicked_Points.empty() && editor.snap().FStickyExists
                           ? editor.snap().FStickyPoint
                           : virtualToRealXY(editor, x * 10.0f, y * 10.0f);
    // Gives the mark that was made, or null when the click only started a measurement or found no
    // crossing.
    return commitDistanceMarkingTool(editor, pt, false, nullptr);
  }
};

TEST_F(DistanceMarkingTest, MarkAtTheDistanceFromALineEnd) {
  TQN_Path *line = addLineWithIntersections({0.0f, 0.0f}, {10.0f, 0.0f});
  EXPECT_EQ(markClick(10.0f, 0.1f), nullptr);  // snaps to the end: the measurement starts
  ASSERT_EQ(editor.tool().Clicked_Points.size(), 1u);
  EXPECT_EQ(editor.tool().Clicked_Points[0], (TPointF{10.0f, 0.0f}));
  const std::size_t before = undoStates();

  // A circle of radius 3 around (10, 0) meets the line at (7, 0). The click itself need not be on
  // the line; it only chooses the crossing.
  TQN_Path *mark = markClick(6.0f, 0.8f);
  ASSERT_NE(mark, nullptr);
  ASSERT_EQ(doc().Count(), 2);
  EXPECT_EQ(doc()[1], mark);
  EXPECT_POINT_NEAR(mark->StartPt(), 7.0f, 1.5f, kEps);
  EXPECT_POINT_NEAR(mark->EndPt(), 7.0f, -1.5f, kEps);
  EXPECT_TRUE(mark->FIsFreeAngle);
  EXPECT_EQ(mark->FColor, editor.pen().FCurrentColor);
  EXPECT_TRUE(editor.tool().Clicked_Points.empty());
  EXPECT_EQ(undoStates(), before + 1);
  // Its crossing with the line is recorded.
  bool crossing = false;
  for (const TIntersection *ict : editor.doc().intersections())
    crossing = crossing ||
               ((ict->FPath1 == mark || ict->FPath2 == mark) && (ict->FPath1 == line || ict->FPath2 == line));
  EXPECT_TRUE(crossing);
}

TEST_F(DistanceMarkingTest, TheSecondClickChoosesAmongConnectedPaths) {
  addLineWithIntersections({0.0f, 0.0f}, {10.0f, 0.0f});
  TQN_Path *up = addLineWithIntersections({10.0f, 0.0f}, {10.0f, 10.0f});
  addLineWithIntersections({30.0f, 0.0f}, {30.0f, 10.0f});  // not connected: never marked
  markClick(10.0f, 0.0f);
  // Around the joint the circle crosses the two lines at (7, 0) and (10, 3). This click is about
  // 1.2 from the second and 4.7 from the first, so the vertical line gets the mark.
  TQN_Path *mark = markClick(9.4f, 4.0f);
  ASSERT_NE(mark, nullptr);
  // Across the vertical line 3 mm up from the joint, horizontal.
  EXPECT_POINT_NEAR(mark->StartPt(), 8.5f, 3.0f, kEps);
  EXPECT_POINT_NEAR(mark->EndPt(), 11.5f, 3.0f, kEps);
  (void)up;

  // The same start, a click nearer the other line's crossing.
  markClick(10.0f, 0.0f);
  TQN_Path *other = markClick(6.0f, 0.8f);
  ASSERT_NE(other, nullptr);
  EXPECT_POINT_NEAR(other->StartPt(), 7.0f, 1.5f, kEps);
}

TEST_F(DistanceMarkingTest, ContinuousMarkingMeasuresOnFromTheLastMark) {
  addLineWithIntersections({0.0f, 0.0f}, {20.0f, 0.0f});
  editor.panel().chkContinuousDistanceMarking = true;
  markClick(0.0f, 0.0f);
  TQN_Path *first = markClick(4.0f, 1.0f);
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->StartPt().X, 3.0f, kEps);
  ASSERT_EQ(editor.tool().Clicked_Points.size(), 1u);
  EXPECT_POINT_NEAR(editor.tool().Clicked_Points[0], 3.0f, 0.0f, kEps);

  // The measurement now starts at (3, 0), and its circle meets the line at 0 and 6; the click at 7
  // is nearer 6. The first mark reaches only 1.5 from the new centre, so the circle does not touch
  // it.
  TQN_Path *second = markClick(7.0f, 1.0f);  // beyond the last mark
  ASSERT_NE(second, nullptr);
  EXPECT_POINT_NEAR(second->StartPt(), 6.0f, 1.5f, kEps);
  EXPECT_POINT_NEAR(second->EndPt(), 6.0f, -1.5f, kEps);
  EXPECT_EQ(doc().Count(), 3);
}

TEST_F(DistanceMarkingTest, StartInTheMiddleOfALineLeavesARedMarkUntilTheNextMark) {
  TQN_Path *line = addLineWithIntersections({0.0f, 0.0f}, {20.0f, 0.0f});
  // Snapped in the middle of the line (by the grid, say).
  editor.snap().FStickyExists = true;
  // The sticky point is set by hand and the tool called directly, because a pointer move would
  // work it out again.
  editor.snap().FStickyPoint = {10.0f, 0.0f};
  TQN_Path *red = commitDistanceMarkingTool(editor, editor.snap().FStickyPoint, false, nullptr);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(editor.tool().FTempDistMarkLine, red);
  EXPECT_EQ(red->FColor, 0xFFFF0000u);
  EXPECT_POINT_NEAR(red->StartPt(), 10.0f, 1.5f, kEps);
  EXPECT_EQ(doc().Count(), 2);

  editor.snap().FStickyExists = false;
  // The circle around (10, 0) meets the line at 7 and 13, and the click at 14 picks 13. The count
  // stays at 2 because the red mark is removed as the real one is added.
  TQN_Path *mark = commitDistanceMarkingTool(editor, {14.0f, 1.0f}, false, nullptr);
  ASSERT_NE(mark, nullptr);
  EXPECT_POINT_NEAR(mark->StartPt(), 13.0f, 1.5f, kEps);
  EXPECT_EQ(editor.tool().FTempDistMarkLine, nullptr);
  ASSERT_EQ(doc().Count(), 2);  // the red mark is gone with its records
  EXPECT_EQ(doc()[0], line);
  EXPECT_EQ(doc()[1], mark);
  // Records refer to paths by pointer, so one left over from the red mark would refer to a shape
  // that is no longer in the document.
  for (const TIntersection *ict : editor.doc().intersections()) {
    EXPECT_TRUE(ict->FPath1 == line || ict->FPath1 == mark);
    EXPECT_TRUE(ict->FPath2 == line || ict->FPath2 == mark);
  }
}

TEST_F(DistanceMarkingTest, MarkOriginsTooAndNoCrossing) {
  addLineWithIntersections({0.0f, 0.0f}, {10.0f, 0.0f});
  editor.panel().chkDrawFirstPos = true;
  const std::size_t before = undoStates();
  TQN_Path *origin = markClick(0.0f, 0.0f);
  ASSERT_NE(origin, nullptr);
  EXPECT_POINT_NEAR(origin->StartPt(), 0.0f, 1.5f, kEps);
  EXPECT_POINT_NEAR(origin->EndPt(), 0.0f, -1.5f, kEps);
  EXPECT_EQ(undoStates(), before + 1);

  // A circle of 30 mm meets nothing connected: no mark, the first point stays.
  editor.panel().nbMarkingDistance1 = 30.0f;
  // The line is only 10 long, so a radius of 30 finds nothing on it. Keeping the first point lets
  // the user change the distance and click again without starting over.
  EXPECT_EQ(markClick(5.0f, 2.0f), nullptr);
  EXPECT_EQ(doc().Count(), 2);
  ASSERT_EQ(editor.tool().Clicked_Points.size(), 1u);
  EXPECT_EQ(editor.tool().Clicked_Points[0], (TPointF{0.0f, 0.0f}));
}

TEST_F(DistanceMarkingTest, PreviewChangesNothing) {
  addLineWithIntersections({0.0f, 0.0f}, {10.0f, 0.0f});
  markClick(10.0f, 0.0f);
  const std::size_t before = undoStates();
  // Without the preview flag this point would give the mark at (7, 0). With it the result is null,
  // and the first point stays for the real click.
  EXPECT_EQ(commitDistanceMarkingTool(editor, {6.0f, 0.8f}, true, nullptr), nullptr);
  EXPECT_EQ(doc().Count(), 1);
  EXPECT_EQ(editor.tool().Clicked_Points.size(), 1u);
  EXPECT_EQ(undoStates(), before);
}

TEST_F(MarkToolsTest, PerpendicularMarkNeedsAStraightPieceAtThePoint) {
  TQN_Path *line = addLineWithIntersections({0.0f, 0.0f}, {10.0f, 10.0f});
  editor.panel().nbMarkLen1 = 2.0f;
  // This point is 0.1 / sqrt 2, about 0.07 mm, off the line, which is already too far for a mark.
  EXPECT_EQ(placePerpendicularMark(editor, line, {5.0f, 5.1f}, false, nullptr), nullptr);
  TQN_Path *mark = placePerpendicularMark(editor, line, {5.0f, 5.0f}, false, nullptr);
  ASSERT_NE(mark, nullptr);
  const float h = std::sqrt(2.0f) / 2.0f;  // half the length along (-1, 1) / sqrt 2
  EXPECT_POINT_NEAR(mark->StartPt(), 5.0f - h, 5.0f + h, kEps);
  EXPECT_POINT_NEAR(mark->EndPt(), 5.0f + h, 5.0f - h, kEps);
  EXPECT_EQ(doc().Count(), 2);
}

TEST_F(MarkToolsTest, TouchingPathsWithAndWithoutCrossings) {
  TQN_Path *a = addLineWithIntersections({0.0f, 0.0f}, {10.0f, 0.0f});
  TQN_Path *joined = addLineWithIntersections({10.0f, 0.0f}, {10.0f, 10.0f});
  TQN_Path *crossing = addLineWithIntersections({5.0f, -5.0f}, {5.0f, 5.0f});
  addLineWithIntersections({50.0f, 50.0f}, {60.0f, 50.0f});
  std::vector<TQN_Path *> list;
  collectTouchingPaths(editor, a, list, false);
  EXPECT_EQ(list, (std::vector<TQN_Path *>{joined}));
  // The list is carried over from the call before and only added to. Without the flag only the
  // path joined at an end counts; with it the one crossing at (5, 0) comes in too. The starting
  // path and the distant line stay out.
  collectTouchingPaths(editor, a, list, true);  // adds only what is missing
  EXPECT_EQ(list, (std::vector<TQN_Path *>{joined, crossing}));
}

}  // namespace
}  // namespace quillon
