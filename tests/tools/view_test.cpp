// View transform and the commands that change the view.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/deletion.h"
#include "shell/options.h"
#include "shell/throttle.h"
#include "support/editor_fixture.h"
#include "tools/view_commands.h"
#include "shell/view_transform.h"
#include "tools/snapping.h"

namespace quillon {
namespace {

// Checks how scale and offset tie document millimetres to box pixels, and how the view commands,
// wheel, gestures and arrow keys change them. The relation throughout is pixel = millimetre *
// scale + offset, so the offset is in pixels. Tests set or read FScale and FOffset, run one
// command, and often send a point through realToVirtual or virtualToReal to see where it lands.
class ViewTest : public test::EditorTest {
 protected:
  // The fitted scales expected below hold only for this box size; a test that needs another one
  // sets it itself.
  void SetUp() override {
    editor.view().FBoxWidth = 1000.0f;
    editor.view().FBoxHeight = 800.0f;
  }
  // A dot of radius 0: its bounds have no size.
  TQN_Path *addDot(TPointF c) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, doc().getNextID());
    s->drawDotPath(c, 0.0f);
    return editor.doc().add(std::move(s), 0);
  }
};

TEST_F(ViewTest, ViewAllOfEmptyDocumentIsTheStartView) {
  // A view away from the start values, so that a reset that did nothing would be noticed.
  editor.view().FScale = 37.0f;
  editor.view().FOffset = {12.0f, -4.0f};
  actResetViewExecute(editor);
  EXPECT_FLOAT_EQ(editor.view().FScale, 10.0f);
  EXPECT_EQ(editor.view().FOffset, (TPointF{0.0f, 0.0f}));
}

TEST_F(ViewTest, ViewAllFitsASingleDotAsTenMillimetreSquare) {
  // A dot without size would leave nothing to divide by. Grown by 5 mm on each side it covers (15,
  // 25) to (25, 35), and the box height limits the scale.
  addDot({20.0f, 30.0f});
  actResetViewExecute(editor);
  // min(1000/10, 800/10) = 80 -> round(800.5)/10 = 80.0
  EXPECT_FLOAT_EQ(editor.view().FScale, 80.0f);
  // The grown corner (15, 25) lands 5 px outside the box's top-left.
  EXPECT_FLOAT_EQ(editor.view().FOffset.X, -15.0f * 80.0f - 5.0f);
  EXPECT_FLOAT_EQ(editor.view().FOffset.Y, -25.0f * 80.0f - 5.0f);
  // Through the transform: 15 * 80 - 1205 = -5 and 25 * 80 - 2005 = -5.
  const TPointF corner = realToVirtual(editor.view(), {15.0f, 25.0f});
  EXPECT_FLOAT_EQ(corner.X, -5.0f);
  EXPECT_FLOAT_EQ(corner.Y, -5.0f);
}

TEST_F(ViewTest, ViewAllTakesTheLargestTenthThatFitsAndMayExceedTheZoomLimit) {
  // The 1000 x 800 box; lines grown by 5 mm on every side.
  struct Case {
    float length;  // of a horizontal line from (0, 0)
    float scale;
  };
  // The width decides in every row, as the grown line is only 10 mm high. 190 + 10 = 200 mm gives
  // 1000 / 200 = 5, and 178 + 10 = 188 mm gives 5.319, cut to 5.3.
  for (const Case &c : {Case{190.0f, 5.0f},     // fits at exactly 5
                        Case{2990.0f, 0.3f},    // 1/3: a scale of 0.4 would cut off a quarter
                        Case{1990.0f, 0.5f},    // exactly 0.5
                        Case{178.0f, 5.3f}}) {  // 5.319...
    SCOPED_TRACE(c.length);
    // Otherwise the 2990 mm line would still set the bounds when the shorter 1990 mm row runs.
    clearDocumentShapes(editor);
    TQN_Path *line = addLine({0.0f, 0.0f}, {c.length, 0.0f});
    actResetViewExecute(editor);
    EXPECT_FLOAT_EQ(editor.view().FScale, c.scale);
    // Both ends lie inside the box.
    EXPECT_GE(realToVirtual(editor.view(), line->StartPt()).X, 0.0f);
    // At a scale of 0.4 the 2990 mm line would take 1196 px of the 1000, so one of these two
    // checks would fail wherever the line was placed.
    EXPECT_LE(realToVirtual(editor.view(), line->EndPt()).X, editor.view().FBoxWidth);
  }

  clearDocumentShapes(editor);
  addDot({0.0f, 0.0f});
  editor.view().FBoxWidth = 4000.0f;
  editor.view().FBoxHeight = 3000.0f;
  actResetViewExecute(editor);
  EXPECT_FLOAT_EQ(editor.view().FScale, 300.0f);  // not clamped
  // The limit belongs to the wheel, not to the fit: a step inwards from 300 brings the scale down
  // to the limit.
  pboxMouseWheel(editor, 0, 120, {10.0f, 10.0f});
  EXPECT_FLOAT_EQ(editor.view().FScale, kMaxScale);
}

TEST_F(ViewTest, WheelZoomKeepsThePointUnderThePointer) {
  editor.view().FScale = 10.0f;
  editor.view().FOffset = {100.0f, 50.0f};
  const TPointF pointer{400.0f, 300.0f};
  // The point is (30, 25) mm, which the rounding in virtualToReal leaves exact. To keep it under
  // the pointer at scale 11.8099, the offset has to become about (45.70, 4.75).
  const TPointF before = virtualToReal(editor, pointer);
  pboxMouseWheel(editor, 0, 120, pointer);
  EXPECT_NEAR(editor.view().FScale, 10.0f * 1.18099f, 1e-4);
  const TPointF under = realToVirtual(editor.view(), before);
  EXPECT_NEAR(under.X, pointer.X, 1e-3);
  EXPECT_NEAR(under.Y, pointer.Y, 1e-3);
}

TEST_F(ViewTest, WheelZoomClampsAtBothEnds) {
  struct Case {
    float start;
    int delta;
    float expected;
  } cases[] = {{180.0f, 120, 200.0f}, {0.11f, -120, 0.1f}, {199.0f, 500, 200.0f}, {0.2f, -1000, 0.1f}};
  for (const Case &c : cases) {
    editor.view().FScale = c.start;
    pboxMouseWheel(editor, 0, c.delta, {10.0f, 10.0f});
    EXPECT_FLOAT_EQ(editor.view().FScale, c.expected) << "from " << c.start;
  }
}

TEST_F(ViewTest, WheelOutsideTheBoxZoomsAboutTheLastPointer) {
  editor.pointer().FLastMousePos = {200.0f, 100.0f};
  const TPointF before = virtualToReal(editor, editor.pointer().FLastMousePos);
  // This position is outside the box in both directions, so it cannot serve as the fixed point and
  // the stored pointer takes its place.
  pboxMouseWheel(editor, 0, -120, {-5.0f, 900.0f});
  const TPointF under = realToVirtual(editor.view(), before);
  EXPECT_NEAR(under.X, 200.0f, 1e-3);
  EXPECT_NEAR(under.Y, 100.0f, 1e-3);
}

TEST_F(ViewTest, ShiftWheelPansAndTheReverseSettingNegates) {
  pboxMouseWheel(editor, ssShift, 120, {10.0f, 10.0f});
  // Half the wheel delta is taken as pixels. The offsets add up through this test, so the later
  // values are running sums.
  EXPECT_FLOAT_EQ(editor.view().FOffset.X, 60.0f);
  // Alt together with Shift turns the pan vertical, with the opposite sign for the same delta.
  pboxMouseWheel(editor, ssShift | ssAlt, 120, {10.0f, 10.0f});
  EXPECT_FLOAT_EQ(editor.view().FOffset.Y, -60.0f);
  pboxMouseWheel(editor, ssShift, 121, {10.0f, 10.0f});  // 121 div 2 = 60
  EXPECT_FLOAT_EQ(editor.view().FOffset.X, 120.0f);
  editor.changeOptions().ReverseMouseWheelZoomDirection = true;
  pboxMouseWheel(editor, ssShift, 120, {10.0f, 10.0f});
  EXPECT_FLOAT_EQ(editor.view().FOffset.X, 60.0f);
  EXPECT_FLOAT_EQ(editor.view().FScale, 10.0f);  // no zoom happened
}

TEST_F(ViewTest, ZoomGestureStartsByRecordingTheDistance) {
  TGestureEvent e;
  e.Kind = TGestureKind::Zoom;
  e.Distance = 100;
  // Zooming about pixel (0, 0) keeps a zero offset at zero, which the pan check further down
  // relies on.
  e.Location = {0.0f, 0.0f};
  EXPECT_TRUE(pboxGesture(editor, e));  // no begin flag, nothing under way: records only
  EXPECT_FLOAT_EQ(editor.view().FScale, 10.0f);
  // The scale follows the ratio to the distance recorded last: 200 / 100 doubles 10 to 20, then
  // 300 / 200 makes it 30.
  e.Distance = 200;
  pboxGesture(editor, e);
  EXPECT_FLOAT_EQ(editor.view().FScale, 20.0f);
  e.End = true;
  e.Distance = 300;
  // The closing event still zooms and only then clears the distance, so that the next gesture
  // starts by recording again.
  pboxGesture(editor, e);
  EXPECT_FLOAT_EQ(editor.view().FScale, 30.0f);
  EXPECT_FLOAT_EQ(editor.view().FGestureLastZoomDistance, 0.0f);

  TGestureEvent pan;
  pan.Kind = TGestureKind::Pan;
  pan.Begin = true;
  pan.Location = {10.0f, 10.0f};
  // The first event only stores the location; the next one moves the offset by the difference, (25
  // - 10, 5 - 10).
  pboxGesture(editor, pan);
  pan.Begin = false;
  pan.Location = {25.0f, 5.0f};
  pboxGesture(editor, pan);
  EXPECT_EQ(editor.view().FOffset, (TPointF{15.0f, -5.0f}));
  TGestureEvent other;
  EXPECT_FALSE(pboxGesture(editor, other));
}

TEST_F(ViewTest, ArrowKeysMoveOffsetAndPointerTogether) {
  ASSERT_TRUE(editor.options().ReverseCursorKeyGridAreaMove);  // the default
  editor.pointer().FLastMousePos = {5.0f, 5.0f};
  panByArrowKey(editor, 1, 0);
  EXPECT_EQ(editor.view().FOffset, (TPointF{-50.0f, 0.0f}));
  // The pointer moves by the same 50 px as the offset, so it stays over the same document point:
  // (5 - 0) / 10 and (-45 + 50) / 10 are both 0.5 mm.
  EXPECT_EQ(editor.pointer().FLastMousePos, (TPointF{-45.0f, 5.0f}));
  editor.changeOptions().ReverseCursorKeyGridAreaMove = false;
  panByArrowKey(editor, 0, 1);
  EXPECT_EQ(editor.view().FOffset, (TPointF{-50.0f, 50.0f}));
}

TEST_F(ViewTest, VirtualToRealSnapsUnlessCtrlWasHeld) {
  addLine({10.0f, 10.0f}, {20.0f, 10.0f});
  // 3 px from the line's start at scale 10.
  const TPointF pixel{103.0f, 100.0f};
  EXPECT_EQ(virtualToReal(editor, pixel, true), (TPointF{10.0f, 10.0f}));
  // Snapping looks at the stored shift state, so Ctrl overrides the request made by the last
  // argument.
  editor.pointer().FLastShiftState = ssCtrl;
  EXPECT_EQ(virtualToReal(editor, pixel, true), (TPointF{10.3f, 10.0f}));
  // Without snapping the raw position is rounded to three decimals.
  EXPECT_FLOAT_EQ(virtualToReal(editor, {100.0625f, 0.0f}).X, 10.006f);
}

TEST_F(ViewTest, ViewSwitchesAndTheKeyRepeatGuard) {
  const bool grid = editor.display().FShowGrid;
  actShowHideGridExecute(editor);
  EXPECT_NE(editor.display().FShowGrid, grid);

  const bool dims = editor.display().FShowDimensionShapes;
  actShowHideDimensionLinesExecute(editor);
  EXPECT_NE(editor.display().FShowDimensionShapes, dims);
  actShowHideDimensionLinesExecute(editor);  // a repeat within 400 ms is ignored
  // Had the repeat been carried out, the flag would be back at its first value.
  EXPECT_NE(editor.display().FShowDimensionShapes, dims);
  // Asking also records: the first call for a key returns false and starts its interval, so a
  // second call for the same press would already be refused.
  EXPECT_FALSE(isThrottled(editor, QStringLiteral("F7"), 400));
  EXPECT_TRUE(isThrottled(editor, QStringLiteral("F7"), 400));

  // The ruler takes its fixed start from the sticky point, which therefore has to be set before
  // the command runs.
  editor.snap().FStickyExists = true;
  editor.snap().FStickyPoint = {3.0f, 4.0f};
  actShowHideScaleExecute(editor);
  EXPECT_TRUE(editor.display().FShowRuler);
  EXPECT_TRUE(editor.tool().FRulerFixed);
  EXPECT_EQ(editor.tool().FRulerRealSt, (TPointF{3.0f, 4.0f}));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

class WheelThicknessTest : public test::EditorTest {};

TEST_F(WheelThicknessTest, AltWheelStepsTheSelectedThicknessInsideItsRange) {
  // Steps are 0.5 and stop at the ends: 19.8 still goes to 20.3, but from 20.3 or 0.7 a further
  // step outwards changes nothing. A delta of 0 counts as a step down, so 5.0 becomes 4.5.
  struct Case {
    float start;
    int delta;
    float expected;
  } cases[] = {{1.0f, 120, 1.5f}, {19.8f, 120, 20.3f}, {20.3f, 120, 20.3f},
               {1.2f, -120, 0.7f}, {0.7f, -120, 0.7f}, {5.0f, 0, 4.5f}};
  for (const Case &c : cases) {
    TQN_Path *line = addLine({0.0f, 0.0f}, {10.0f, 0.0f});
    line->FThickness = c.start;
    line->SetSelected(true);
    const std::size_t before = undoStates();
    pboxMouseWheel(editor, ssAlt, c.delta, {5.0f, 5.0f});
    EXPECT_FLOAT_EQ(line->FThickness, c.expected) << c.start << " " << c.delta;
    EXPECT_EQ(undoStates(), before + 1);  // a snapshot, changed or not
    // Lines of earlier rows stay in the document; deselecting them leaves each wheel step a single
    // selected line.
    line->SetSelected(false);
  }
}

}  // namespace
}  // namespace quillon
