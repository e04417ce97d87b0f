// Proportion guides and figures: the golden and white-silver guides, the golden spiral,
// the boundary rectangle and the star outline.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "construct/radial_repeat.h"
#include "construct/proportion_guides.h"
#include "model/document.h"
#include "model/point_helpers.h"
#include "model/shape.h"
#include "shell/selection.h"
#include "shell/view_transform.h"
#include "support/editor_fixture.h"
#include "support/near_points.h"

namespace quillon::test {
namespace {

// Runs the commands that draw proportion guides, a golden spiral, a boundary rectangle and a star,
// and checks the shapes they leave in the document. Sizes and margins come from answers queued in
// the test's ui, which also records the keys of the boxes shown. Comparing the undo state count
// before and after a command tells whether it made one step or none. The shape list is a copy, so
// it has to be fetched again after a command.
class ProportionTest : public EditorTest {
 protected:
  std::vector<TQN_Path *> shapes() { return editor.doc().PathList().Items(); }
};

TEST_F(ProportionTest, GuidesAreOnePathObjectOfTheRightSize) {
  // The widths follow from the height of 50 typed in: 50 * 1.618 = 80.90 for the golden guide, 50
  // * 1.4142 = 70.71 for the white-silver one.
  struct Case {
    void (*command)(TEditor &);
    const char *key;
    float width, height;
  } cases[] = {
      {actDesignHelper_GoldenRatioExecute, "CaptionGuideSize_GLD", 80.90f, 50.0f},
      {actDesignHelper_WhiteSilverRatioExecute, "CaptionGuideSize_WS", 70.71f, 50.0f},
  };
  // With this scale and offset, pixel (30, 30) is far from (30, 30) mm: it becomes (-17.5, -7.5),
  // so the corner check below notices a missing conversion.
  editor.view().FScale = 4.0f;
  editor.view().FOffset = {100.0f, 60.0f};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    editor.doc().clear();
    ui.inputAnswers = {QStringLiteral("50")};
    ui.boxKeys.clear();
    // Counted after the document is cleared, so the one added state belongs to the command.
    const std::size_t states = undoStates();
    c.command(editor);
    EXPECT_EQ(ui.boxKeys, QStringList{QString::fromLatin1(c.key)});
    ASSERT_EQ(shapes().size(), 1u);
    TQN_Path &guide = *shapes()[0];
    EXPECT_TRUE(guide.isKind(TShapeKind::Other));
    EXPECT_TRUE(guide.FSelected);
    const TRectF box = guide.Data().GetBounds();
    EXPECT_NEAR(box.Right - box.Left, c.width, 0.01);
    EXPECT_NEAR(box.Bottom - box.Top, c.height, 0.01);
    // The top-left corner lies under drawing-box pixel (30, 30).
    EXPECT_TRUE(pointNear({box.Left, box.Top}, {(30.0f - 100.0f) / 4.0f, (30.0f - 60.0f) / 4.0f}, 1e-3));
    EXPECT_EQ(undoStates(), states + 1);
  }
}

TEST_F(ProportionTest, GoldenGuideSquaresShrinkByTheGoldenRatio) {
  // The parts come in ten runs of five, one run for each square: the arc at 5 * i, then a shape as
  // long as the square's side.
  const std::vector<TQN_Path *> parts = goldenRatioGuideShapes(editor, 50.0f);
  ASSERT_EQ(parts.size(), 50u);
  const float sides[] = {50.0f, 30.90f, 19.10f, 11.80f, 7.29f, 4.51f, 2.79f, 1.72f, 1.06f, 0.66f};
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(parts[std::size_t(5 * i)]->isKind(TShapeKind::Arc));
    EXPECT_NEAR(parts[std::size_t(5 * i)]->Width(), sides[i], 0.01) << i;
    EXPECT_NEAR(parts[std::size_t(5 * i + 1)]->calcTotalLength(), sides[i], 0.01) << i;
  }
  // The parts were never put in the document, so the caller has to free them.
  for (TQN_Path *p : parts) delete p;
}

TEST_F(ProportionTest, GuideSizesThatAreNotAboveZeroChangeNothing) {
  for (std::optional<QString> answer : {std::optional<QString>(QStringLiteral("0")),
                                        std::optional<QString>(QStringLiteral("-5")),
                                        std::optional<QString>(QStringLiteral("abc")), std::optional<QString>()}) {
    for (void (*command)(TEditor &) : {actDesignHelper_GoldenRatioExecute, actDesignHelper_WhiteSilverRatioExecute}) {
      // Queued again for each command, so the second does not depend on what the first took.
      ui.inputAnswers = {answer};
      const std::size_t states = undoStates();
      command(editor);
      EXPECT_TRUE(shapes().empty());
      EXPECT_EQ(undoStates(), states);
    }
  }
}

TEST_F(ProportionTest, SpiralReplacesAQuarterArcByTenShrinkingArcsInOneGroup) {
  // A quarter circle about the origin from (40, 0) to (0, 40); the Width of such an arc equals its
  // radius.
  TQN_Path *arc = addArc({0.0f, 0.0f}, 40.0f, 0.0f, 90.0f);
  const int sourceId = arc->ID();
  const std::size_t states = undoStates();
  drawGoldenSpiral(editor, arc);
  const std::vector<TQN_Path *> arcs = shapes();
  ASSERT_EQ(arcs.size(), 10u);
  EXPECT_EQ(undoStates(), states + 1);
  float r = 40.0f;
  const float expected[] = {40.0f, 24.72f, 15.28f, 9.44f};
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(arcs[i]->isKind(TShapeKind::Arc));
    EXPECT_NE(arcs[i]->ID(), sourceId);
    EXPECT_NEAR(arcs[i]->Width(), r, 1e-3);
    if (i < 4) {
      EXPECT_NEAR(arcs[i]->Width(), expected[i], 0.01);
    }
    EXPECT_EQ(arcs[i]->SweepAngle(), 90.0f);
    // Ungrouped shapes carry group 0, so the equality below would also hold for arcs left without
    // a group.
    EXPECT_GT(arcs[i]->FGroupID, 0);
    EXPECT_EQ(arcs[i]->FGroupID, arcs[0]->FGroupID);
    // Each arc starts where the one before ends.
    if (i > 0) {
      EXPECT_TRUE(pointNear(arcs[i]->StartPt(), arcs[i - 1]->EndPt(), 1e-3));
    }
    // One step of the golden ratio: sqrt(1.25) - 0.5 = 0.618, so 40 gives 24.72 and then 15.28.
    r = std::sqrt(r * r * 1.25f) - r / 2.0f;
  }
  EXPECT_TRUE(pointNear(arcs[0]->StartPt(), {40.0f, 0.0f}, 1e-3));
  EXPECT_TRUE(pointNear(arcs[0]->EndPt(), {0.0f, 40.0f}, 1e-3));
}

TEST_F(ProportionTest, SpiralOnARadialRepeatMemberMakesTenRadialRepeats) {
  // Must be set before the copies are made, as it decides that one arc becomes six.
  editor.display().Mandala.NumSections = 6.0f;
  editor.display().IsRadialRepeatMode = true;
  TQN_Path template_(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
  template_.drawArcPath({30.0f, 5.0f}, {10.0f, 10.0f}, {40.0f, 5.0f}, {30.0f, 15.0f}, 90.0f);
  createMandalaArcCopies(editor, template_, true, false);
  ASSERT_EQ(shapes().size(), 6u);
  drawGoldenSpiral(editor, shapes()[0]);
  ASSERT_EQ(shapes().size(), 60u);
  std::set<int> mandalas, groups;
  for (TQN_Path *s : shapes()) {
    mandalas.insert(s->FMandalaID);
    groups.insert(s->FGroupID);
  }
  EXPECT_EQ(mandalas.size(), 10u);
  EXPECT_EQ(groups.size(), 6u);
  // The counts alone would allow groups that mix sections. Comparing the pairs shows that arcs of
  // one section share a group, so each of the six groups is a whole spiral.
  for (TQN_Path *s : shapes())
    for (TQN_Path *o : shapes())
      if (s->FMandalaSectionID == o->FMandalaSectionID) {
        EXPECT_EQ(s->FGroupID, o->FGroupID);
      }
}

TEST_F(ProportionTest, NotAnArcDrawsNoSpiral) {
  TQN_Path *line = addLine({0, 0}, {10, 0});
  const std::size_t states = undoStates();
  drawGoldenSpiral(editor, line);
  drawGoldenSpiral(editor, nullptr);
  EXPECT_EQ(shapes().size(), 1u);
  EXPECT_EQ(undoStates(), states);
}

TEST_F(ProportionTest, BoundaryLinesSurroundTheSelectionAtTheMargin) {
  // The selected line's own box is (10, 10) to (60, 40). Margin 5 moves each side out by 5, -5
  // moves it in, and 0 is valid here although the guides refuse it as a size.
  struct Case {
    const char *margin;
    TRectF box;
  } cases[] = {{"5", {5, 5, 65, 45}}, {"-5", {15, 15, 55, 35}}, {"0", {10, 10, 60, 40}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.margin);
    editor.doc().clear();
    addLine({10, 10}, {60, 40})->SetSelected(true);
    // Left unselected: if it counted, the box would reach to 120.
    addLine({100, 100}, {120, 120});
    ui.inputAnswers = {QString::fromLatin1(c.margin)};
    btnDrawOuterOffsetEdgeClick(editor);
    const std::vector<TQN_Path *> all = shapes();
    ASSERT_EQ(all.size(), 6u);
    const TPointF A(c.box.Left, c.box.Top), B(c.box.Right, c.box.Bottom);
    const TPointF corners[4] = {A, {B.X, A.Y}, B, {A.X, B.Y}};
    for (int side = 0; side < 4; ++side) {
      // The two lines added above hold places 0 and 1, so the sides start at 2. They run from the
      // top-left corner through the top-right one, and % 4 leads the last side back to the start.
      const TQN_Path &l = *all[std::size_t(2 + side)];
      EXPECT_EQ(l.FPalletIndex, 37);
      EXPECT_FALSE(l.FSelected);
      EXPECT_TRUE(pointNear(l.StartPt(), corners[side]));
      EXPECT_TRUE(pointNear(l.EndPt(), corners[(side + 1) % 4]));
    }
  }
}

TEST_F(ProportionTest, BoundaryOfAnEmptyDrawingIsRefused) {
  const std::size_t states = undoStates();
  // A valid margin is ready, so the refusal can come only from the empty drawing.
  ui.inputAnswers = {QStringLiteral("5")};
  btnDrawOuterOffsetEdgeClick(editor);
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(undoStates(), states);
  EXPECT_TRUE(ui.boxKeys.contains(QStringLiteral("Require1Shape")));
}

TEST_F(ProportionTest, StarOutlineIsTenClosingLines) {
  btnDemoStarClick(editor);
  const std::vector<TQN_Path *> lines = shapes();
  ASSERT_EQ(lines.size(), 10u);
  for (TQN_Path *l : lines) EXPECT_NEAR(calcDistance(l->StartPt(), l->EndPt()), 50.0f, 1e-3);
  // Equal lengths alone would fit many figures, so some corners are pinned as well.
  EXPECT_TRUE(pointNear(lines[3]->StartPt(), {105.90f, -76.94f}, 0.01));
  EXPECT_TRUE(pointNear(lines[5]->StartPt(), {40.45f, -124.49f}, 0.01));
  EXPECT_TRUE(pointNear(lines[8]->EndPt(), {15.45f, -47.55f}, 0.01));
  // The outline closes end to end: the last line finishes where the ninth does instead of starting
  // there.
  EXPECT_TRUE(pointNear(lines[9]->EndPt(), lines[8]->EndPt(), 1e-3));
}

}  // namespace
}  // namespace quillon::test
