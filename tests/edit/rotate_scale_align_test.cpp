// Turning, scaling and aligning the selection, and the kept pivot that makes a run of
// steps turn about one point.
#include <gtest/gtest.h>

#include <cmath>

#include "edit/rotate_scale_align.h"
#include "model/point_helpers.h"
#include "shell/selection.h"
#include "shell/undo.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"

namespace quillon {
namespace {

using test::EditorTest;
using test::pointNear;

// The expected points are the original ends turned once by 10 degrees, so the two calls have to
// add up about a single centre. Sharing the pivot doesn't merge the steps: each call still leaves
// its own undo state.
TEST_F(EditorTest, TwoFiveDegreeStepsTurnTenDegreesAboutOnePivot) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({0, 10}, {10, 10});
  for (TQN_Path *s : {a, b}) s->SetSelected(true);
  const std::size_t before = undoStates();
  rotateSelection(editor, 5.0f, true);
  rotateSelection(editor, 5.0f, true);
  // About the middle of the first bounding box (5, 5); the second step did not take the
  // middle of the turned box.
  const TPointF c(5, 5);
  EXPECT_TRUE(pointNear(a->StartPt(), rotatePoint({0, 0}, c, 10.0f), 1e-3));
  EXPECT_TRUE(pointNear(b->EndPt(), rotatePoint({10, 10}, c, 10.0f), 1e-3));
  EXPECT_EQ(undoStates(), before + 2);
  // Positive angles turn clockwise on the screen (y down): +x turns toward +y.
  EXPECT_GT(a->EndPt().Y, a->StartPt().Y);
}

TEST_F(EditorTest, ClearingTheSelectionDropsThePivotEvenOneSetByHand) {
  TQN_Path *a = addLine({0, 0}, {10, 0});
  TQN_Path *b = addLine({100, 0}, {110, 0});
  a->SetSelected(true);
  rotateSelection(editor, 90.0f, false);  // about (5, 0), kept
  // Guards the checks below: without a pivot held at this point, finding the flag cleared after
  // the deselection would prove nothing.
  ASSERT_TRUE(editor.pointer().FIsRotationCenterSpecified);
  editor.pointer().FIsSnapPointManuallySet = true;
  deselectAll(editor);
  EXPECT_FALSE(editor.pointer().FIsRotationCenterSpecified);
  EXPECT_FALSE(editor.pointer().FIsSnapPointManuallySet);
  // The next selection turns about its own middle, not the old pivot.
  b->SetSelected(true);
  rotateSelection(editor, 90.0f, true);
  // The middle of b is (105, 0). Its start lies 5 to the left, and a clockwise quarter turn takes
  // the offset (-5, 0) to (0, -5). Had the old pivot (5, 0) survived, the start would land at (5,
  // 95) instead.
  EXPECT_TRUE(pointNear(b->StartPt(), {105, -5}, 1e-3));
  EXPECT_TRUE(pointNear(b->EndPt(), {105, 5}, 1e-3));
}

// A hole's size is fixed, so scaling can only move its centre. With nothing but holes selected the
// command is refused: positions stay, no undo state is added and the status line gives the reason.
TEST_F(EditorTest, ScalingKeepsHolesTheirSizeAndRefusesHolesAlone) {
  TQN_Path *h1 = addHole({0, 0});
  TQN_Path *h2 = addHole({10, 0});
  for (TQN_Path *s : {h1, h2}) s->SetSelected(true);
  const std::size_t before = undoStates();
  scaleSelection(editor, 2.0f, 2.0f, true);
  EXPECT_TRUE(pointNear(h2->Center(), {10, 0}, 1e-3));
  EXPECT_EQ(undoStates(), before);
  ASSERT_FALSE(ui.statusTexts.isEmpty());
  EXPECT_EQ(ui.statusTexts.back(), editor.tr(QStringLiteral("RotationLimitation")));

  // Clearing the flag makes the next scaling work out its pivot from the present selection, which
  // still includes both holes.
  editor.pointer().FIsRotationCenterSpecified = false;
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  const float width = h2->getBoundary(false).Right - h2->getBoundary(false).Left;
  scaleSelection(editor, 2.0f, 2.0f, true);  // pivot (5, 0)
  // Distances from x = 5 double: the hole's centre goes from 10 to 15 and the line's start from 0
  // to -5, while the hole's width stays as measured before the call.
  EXPECT_TRUE(pointNear(h2->Center(), {15, 0}, 1e-3));
  EXPECT_TRUE(pointNear(line->StartPt(), {-5, 0}, 1e-3));
  EXPECT_NEAR(h2->getBoundary(false).Right - h2->getBoundary(false).Left, width, 1e-4f);
  EXPECT_EQ(undoStates(), before + 1);
}

TEST_F(EditorTest, ScaledEllipseAndArcTakeTheFactorsPerAxis) {
  auto e = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
  e->drawEllipsePath({0, 0}, 20, 10);
  e->SetSelected(true);
  // Ownership passes to the document here and e is left empty, so the checks go through the
  // pointer that add returns.
  TQN_Path *ellipse = editor.doc().add(std::move(e), 0);
  scaleSelection(editor, 1.5f, 2.0f, true);
  // 20 x 1.5 = 30 across and 10 x 2 = 20 down; swapped factors would give 40 and 15. The centre is
  // the pivot and stays put.
  EXPECT_FLOAT_EQ(ellipse->Width(), 30.0f);
  EXPECT_FLOAT_EQ(ellipse->Height(), 20.0f);
  EXPECT_TRUE(pointNear(ellipse->Center(), {0, 0}, 1e-3));
}

// The undo count shows whether typed text was accepted. Zero, full turns either way and text that
// is no number add no state.
TEST_F(EditorTest, TypedAnglesAndRatiosWithinTheirRanges) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  line->SetSelected(true);
  struct Case {
    const char *Typed;
    bool Turns;
  };
  const Case angles[] = {{"360", false}, {"-360", false}, {"0", false}, {"abc", false}, {"359.5", true}, {"-90", true}};
  for (const Case &c : angles) {
    const std::size_t before = undoStates();
    ui.inputAnswers.push_back(QString::fromLatin1(c.Typed));
    actSpecifyRotationAngleExecute(editor);
    EXPECT_EQ(undoStates(), before + (c.Turns ? 1 : 0)) << c.Typed;
  }
  // Both limits belong to the accepted range: 0.1 and 10 pass, 0.09 and 10.5 do not. Turns here
  // just means that an undo state is expected.
  const Case ratios[] = {{"0.1", true}, {"10", true}, {"0.09", false}, {"10.5", false}, {"x", false}};
  for (const Case &c : ratios) {
    const std::size_t before = undoStates();
    ui.inputAnswers.push_back(QString::fromLatin1(c.Typed));
    actSpecifyScaleRatioExecute(editor, TScaleAxes::Horizontal);
    EXPECT_EQ(undoStates(), before + (c.Turns ? 1 : 0)) << c.Typed;
  }
  // A cancelled box changes nothing.
  const std::size_t before = undoStates();
  // An empty optional stands for the cancelled box, as distinct from text that fails to parse.
  ui.inputAnswers.push_back(std::nullopt);
  actSpecifyRotationAngleExecute(editor);
  EXPECT_EQ(undoStates(), before);
}

TEST_F(EditorTest, HorizontalRatioLeavesHeightsAlone) {
  TQN_Path *line = addLine({0, 0}, {10, 10});
  line->SetSelected(true);
  ui.inputAnswers.push_back(QStringLiteral("2"));
  actSpecifyScaleRatioExecute(editor, TScaleAxes::Horizontal);  // pivot (5, 5)
  // Only x is stretched about 5: 0 goes to -5 and 10 to 15. Scaling y as well would have moved the
  // heights 0 and 10 to -5 and 15.
  EXPECT_TRUE(pointNear(line->StartPt(), {-5, 0}, 1e-3));
  EXPECT_TRUE(pointNear(line->EndPt(), {15, 10}, 1e-3));
}

TEST_F(EditorTest, AlignmentMovesAGroupAsOneBlock) {
  TQN_Path *g1 = addLine({10, 0}, {20, 0});
  TQN_Path *g2 = addLine({15, 5}, {30, 5});
  TQN_Path *single = addLine({0, 20}, {5, 20});
  // The shared group ID makes the two lines one block for alignment; single stays a block of its
  // own.
  for (TQN_Path *s : {g1, g2}) s->FGroupID = 7;
  for (TQN_Path *s : {g1, g2, single}) s->SetSelected(true);
  const std::size_t before = undoStates();
  alignSelection(editor, TAlignment::Left);
  // The group's leftmost point meets the selection's left edge; both members moved by 10.
  EXPECT_TRUE(pointNear(g1->StartPt(), {0, 0}, 1e-3));
  // Aligned by itself, g2 would start at x = 0. Moving with its group it goes from 15 to 5 and
  // keeps its offset from g1.
  EXPECT_TRUE(pointNear(g2->StartPt(), {5, 5}, 1e-3));
  EXPECT_TRUE(pointNear(single->StartPt(), {0, 20}, 1e-3));
  EXPECT_EQ(undoStates(), before + 1);

  alignSelection(editor, TAlignment::Bottom);
  // Y grows downwards, so the bottom edge is the largest Y, here 20 from single. The group moves
  // down by 15, which takes g1 from 0 to 15.
  EXPECT_NEAR(g2->StartPt().Y, 20.0f, 1e-4f);  // the group's bottom (y 5) went to 20
  EXPECT_NEAR(g1->StartPt().Y, 15.0f, 1e-4f);

  // Fewer than two shapes: nothing.
  for (TQN_Path *s : {g1, g2}) s->SetSelected(false);
  // Only single is still selected, so there is nothing to align it with and no undo state may
  // appear.
  const std::size_t after = undoStates();
  alignSelection(editor, TAlignment::Right);
  EXPECT_EQ(undoStates(), after);
}

}  // namespace
}  // namespace quillon
