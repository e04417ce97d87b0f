/*
 * Checks cutting a shape in two at a point, both through splitAtPoint, which takes pixels as an
 * Alt click gives them, and through splitShapeAtPoint, which is handed the shape. In the line, arc
 * and Bezier splits the original keeps its start and ends at the cut, while a new shape at the end
 * of the list takes the rest; a circle turns into an arc in place. The tests that cut lines call
 * recordAll after the last shape is added, so the crossings are on record before the click.
 */
#include "edit/split.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "model/intersection.h"
#include "model/model_test_util.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "edit/cutting_fixture.h"

namespace quillon {
namespace {

using test::pointNear;

// Drawing coordinates times ten are the pixels.
class SplitTest : public test::CuttingTest {
 protected:
  bool altClick(TPointF mm) { return splitAtPoint(editor, mm.X * 10.0f, mm.Y * 10.0f); }
  TQN_Path *addCircle(TPointF c, float d) {
    return addDrawn([&](TQN_Path &s) { s.drawEllipsePath(c, d, d); });
  }
};

TEST_F(SplitTest, AnAltClickSplitsASelectedLineAtTheNearestCrossingIntoTwoSelectedParts) {
  TQN_Path *line = addLine({0, 0}, {100, 0});
  line->FGroupID = 9;
  addLine({30, -10}, {30, 10});
  recordAll();
  line->SetSelected(true);
  const int lastId = doc().LastID;
  const std::size_t states = undoStates();

  // The click lies 1 mm past the crossing and 0.2 mm off the line, yet the parts must meet at (30,
  // 0): a line is cut at the crossing, not under the pointer.
  ASSERT_TRUE(altClick({31, 0.2f}));

  ASSERT_EQ(doc().Count(), 3);
  TQN_Path *copy = doc()[2];
  EXPECT_TRUE(pointNear(line->StartPt(), {0, 0}));
  EXPECT_TRUE(pointNear(line->EndPt(), {30, 0}));
  EXPECT_TRUE(pointNear(copy->StartPt(), {30, 0}));
  EXPECT_TRUE(pointNear(copy->EndPt(), {100, 0}));
  EXPECT_GT(copy->ID(), lastId);
  EXPECT_EQ(copy->FGroupID, 9);
  EXPECT_EQ(copy->FLayerID, line->FLayerID);
  EXPECT_TRUE(line->FSelected);
  EXPECT_TRUE(copy->FSelected);
  EXPECT_EQ(undoStates(), states + 1);
}

TEST_F(SplitTest, AnUnselectedShapeIsNotSplitAndTheBannerAsksForASelection) {
  TQN_Path *line = addLine({0, 0}, {100, 0});
  addLine({30, -10}, {30, 10});
  recordAll();
  const std::size_t states = undoStates();
  EXPECT_TRUE(altClick({30, 0}));  // the click is taken all the same
  // The return value only tells that the click was used up, so the flag, the shape count and the
  // undo count have to show that nothing was cut.
  EXPECT_TRUE(editor.tool().FSplitNotSelectedWarning);
  EXPECT_EQ(doc().Count(), 2);
  EXPECT_TRUE(pointNear(line->EndPt(), {100, 0}));
  EXPECT_EQ(undoStates(), states);

  // A click far from every crossing of a selected line splits nothing and says nothing.
  line->SetSelected(true);
  // This click is 40 mm from the crossing at x = 30. It must also clear the warning that the click
  // before it left set.
  EXPECT_TRUE(altClick({70, 0}));
  EXPECT_FALSE(editor.tool().FSplitNotSelectedWarning);
  EXPECT_EQ(doc().Count(), 2);
  // Nothing splittable under the point.
  EXPECT_FALSE(altClick({50, 50}));
}

TEST_F(SplitTest, ACircleSplitOnItsRimBecomesOneClosedArcOfTheSameRadius) {
  struct Case {
    const char *what;
    TPointF at;
  };
  // The second point lies off the rim: the arc still has the circle's radius.
  const Case cases[] = {{"on the rim", {10, 0}}, {"outside the rim", {12, 0}}};
  for (const Case &c : cases) {
    editor.doc().clear();
    TQN_Path *circle = addCircle({0, 0}, 20);
    ASSERT_TRUE(splitShapeAtPoint(editor, *circle, c.at)) << c.what;
    EXPECT_EQ(doc().Count(), 1) << c.what;
    EXPECT_TRUE(circle->isKind(TShapeKind::Arc)) << c.what;
    // An ellipse is drawn from its full size, but an arc's Width and Height hold radii, so the
    // circle of 20 has to report 10 now.
    EXPECT_EQ(circle->Width(), 10.0f) << c.what;
    EXPECT_EQ(circle->Height(), 10.0f) << c.what;
    EXPECT_NEAR(std::fabs(circle->SweepAngle()), 360.0f, 1e-3f) << c.what;
    EXPECT_TRUE(pointNear(circle->StartPt(), {10, 0}, 1e-4)) << c.what;
    EXPECT_TRUE(pointNear(circle->EndPt(), {10, 0}, 1e-4)) << c.what;
    EXPECT_TRUE(circle->FSelected) << c.what;
  }
}

TEST_F(SplitTest, AnArcBecomesTwoArcsAndRefusesItsEnds) {
  TQN_Path *arc = addDrawn([](TQN_Path &s) { s.drawArcPath({0, 0}, {20, 20}, {20, 0}, {0, 20}, 90); });
  const TPointF middle{14.1421356f, 14.1421356f};
  // A cut at either end would leave a part of no length, so both ends are refused and the document
  // stays as it was.
  EXPECT_FALSE(splitShapeAtPoint(editor, *arc, {20, 0}));
  EXPECT_FALSE(splitShapeAtPoint(editor, *arc, {0, 20}));
  EXPECT_EQ(doc().Count(), 1);

  ASSERT_TRUE(splitShapeAtPoint(editor, *arc, middle));
  ASSERT_EQ(doc().Count(), 2);
  TQN_Path *second = doc()[1];
  EXPECT_TRUE(pointNear(arc->StartPt(), {20, 0}, 1e-3));
  EXPECT_TRUE(pointNear(arc->EndPt(), middle, 1e-3));
  // The middle is at 45 degrees (20 * cos 45 = 14.142), so the sweep of 90 divides into two of 45.
  EXPECT_NEAR(arc->SweepAngle(), 45.0f, 0.05f);
  EXPECT_TRUE(pointNear(second->StartPt(), middle, 1e-3));
  EXPECT_TRUE(pointNear(second->EndPt(), {0, 20}, 1e-3));
  EXPECT_NEAR(second->SweepAngle(), 45.0f, 0.05f);
  EXPECT_EQ(second->Width(), 20.0f);
  EXPECT_TRUE(arc->FSelected && second->FSelected);
}

TEST_F(SplitTest, ASelectedBezierIsCutWhereTheClickIsAndBothPartsAreSelected) {
  TQN_Path *arch = addDrawn([](TQN_Path &s) { s.drawBezierPath({0, 0}, {0, 30}, {60, 30}, {60, 0}); });
  arch->SetSelected(true);
  const std::size_t states = undoStates();
  // No other shape is needed for a Bezier. The point is the curve at t = 0.5: x = (3 * 60 + 60) /
  // 8 = 30 and y = (3 * 30 + 3 * 30) / 8 = 22.5.
  ASSERT_TRUE(altClick({30, 22.5f}));
  ASSERT_EQ(doc().Count(), 2);
  TQN_Path *piece = doc()[1];
  EXPECT_TRUE(pointNear(arch->EndPt(), {30, 22.5f}, 0.01));
  EXPECT_TRUE(pointNear(piece->StartPt(), {30, 22.5f}, 0.01));
  EXPECT_TRUE(pointNear(piece->EndPt(), {60, 0}));
  EXPECT_TRUE(arch->FSelected && piece->FSelected);
  EXPECT_EQ(undoStates(), states + 1);
}

TEST_F(SplitTest, OnlyTheTopmostOfTwoOverlappingSelectedShapesIsSplit) {
  TQN_Path *lower = addLine({0, 0}, {100, 0});
  TQN_Path *upper = addLine({0, 0}, {100, 0});
  addLine({30, -10}, {30, 10});
  recordAll();
  lower->SetSelected(true);
  upper->SetSelected(true);
  ASSERT_TRUE(altClick({30, 0}));
  // The shape added later lies on top. Only it is shortened, and the single new part brings the
  // count from three to four.
  EXPECT_TRUE(pointNear(upper->EndPt(), {30, 0}));
  EXPECT_TRUE(pointNear(lower->EndPt(), {100, 0}));
  EXPECT_EQ(doc().Count(), 4);
}

}  // namespace
}  // namespace quillon
