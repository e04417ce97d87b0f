// The dark and light canvas colour schemes and the switch between them.
#include <gtest/gtest.h>

#include <memory>

#include "model/shape.h"
#include "shell/color_scheme.h"
#include "model/draw_palette.h"
#include "render/shape_stroke.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon {
namespace {

// Runs an editor against a UI that counts canvas refreshes and compares its display colours and
// stroke sizes with one expected table per mode. Googletest builds a new fixture for each test, so
// line types or flags edited in one test don't reach the next. setGridBackground is the full
// switch: the editor's flag, the line types, the display colours and the stroke definitions change
// together, with one refresh. The last test calls the two narrower functions by themselves to show
// which input each one follows.
class CountingUi : public TSilentEditorUi {
 public:
  void refreshCanvas() override { ++refreshes; }
  int refreshes = 0;
};

// Both tables fill this by position, so the field order is part of their meaning: swapping two
// colour fields still compiles but moves the expected values.
struct SchemeValues {
  TAlphaColor mandala, mandala2, handle, drawing, centerline, hole;
  TAlphaColor ruler, rulerText, selection;
  float selectionThickness, dotRadius, rulerThickness;
  TAlphaColor rulerPath, offsetTemp;
};

const SchemeValues kDark = {0xFFFFFFFF, 0xFFFF0000, 0xFFFFFFFF, 0xFF00FFFF, 0xFFFFC0CB, 0xFFFFFFFF, 0xFFFFA500,
                            0xFFFFFFFF, 0xFFFF5500, 2.0f,       0.45f,      1.0f,       0xFF0000FF, 0xFFFF00FF};
// mandala2, selection, the three sizes and rulerPath equal their kDark values, so a switch must
// leave them as they were.
const SchemeValues kLight = {0xFFA9A9A9, 0xFFFF0000, 0xFF666666, 0xFF00BBBB, 0xFFFF4500, 0xFFD2691E, 0xFFFF8C00,
                             0xFF333333, 0xFFFF5500, 2.0f,       0.45f,      1.0f,       0xFF0000FF, 0xFFBB00BB};

// EXPECT rather than ASSERT lets one run list all mismatches. Failures point at lines in here, so
// callers that check several modes add a SCOPED_TRACE.
void expectScheme(const TEditor &e, const SchemeValues &v) {
  EXPECT_EQ(e.display().FMandalaSectionColor, v.mandala);
  EXPECT_EQ(e.display().FMandalaSectionColor2, v.mandala2);
  EXPECT_EQ(e.display().FHandleColor, v.handle);
  EXPECT_EQ(e.display().FColor_Drawing, v.drawing);
  EXPECT_EQ(e.display().FColor_Centerline, v.centerline);
  EXPECT_EQ(e.display().FColor_StitchingHole, v.hole);
  const TStrokeDefs &d = e.display().FStrokeDefs;
  EXPECT_EQ(d.RulerColor, v.ruler);
  EXPECT_EQ(d.RulerTextColor, v.rulerText);
  EXPECT_EQ(d.SelectionColor, v.selection);
  EXPECT_FLOAT_EQ(d.SelectionThickness, v.selectionThickness);
  EXPECT_FLOAT_EQ(d.DotRadius, v.dotRadius);
  EXPECT_FLOAT_EQ(d.RulerThickness, v.rulerThickness);
  EXPECT_EQ(d.RulerPathColor, v.rulerPath);
  EXPECT_EQ(d.OffsetTempColor, v.offsetTemp);
}

class ColorSchemeTest : public ::testing::Test {
 protected:
  // Must stay above editor, which is constructed with it: members are built in declaration order
  // and destroyed in reverse, so ui outlives editor.
  CountingUi ui;
  TEditor editor{ui, {"--instance-id", "1"}};
};

TEST_F(ColorSchemeTest, StartsDarkAndSwitchesBothWays) {
  EXPECT_TRUE(editor.display().FIsBlackBackgroundMode);
  {
    SCOPED_TRACE("start-up");
    expectScheme(editor, kDark);
  }

  // Counting from here keeps any refreshes made during construction out of the totals.
  const int before = ui.refreshes;
  setGridBackground(editor, false);
  EXPECT_FALSE(editor.display().FIsBlackBackgroundMode);
  {
    SCOPED_TRACE("light");
    expectScheme(editor, kLight);
  }
  for (const auto &p : editor.pen().FPalletList) EXPECT_FALSE(p->FIsBlackBackgroundMode);
  EXPECT_EQ(ui.refreshes, before + 1);

  setGridBackground(editor, true);
  EXPECT_TRUE(editor.display().FIsBlackBackgroundMode);
  {
    SCOPED_TRACE("dark again");
    expectScheme(editor, kDark);
  }
  for (const auto &p : editor.pen().FPalletList) EXPECT_TRUE(p->FIsBlackBackgroundMode);
  EXPECT_EQ(ui.refreshes, before + 2);
}

TEST_F(ColorSchemeTest, SwitchingRecoloursShapesThroughTheirLineTypeOnly) {
  TQN_Path first(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 1);
  EXPECT_EQ(shapeStroke(editor, editor.view(), first, nullptr).StrokeColor, 0xFF00FFFFu);

  setGridBackground(editor, false);
  EXPECT_EQ(editor.pen().FPalletList[0]->Color(), 0xFF00008Bu);
  // The shape's own colour equals the dark colour of line type 0, so only light mode shows the
  // source: the stroke becomes 0xFF00008B while FColor stays 0xFF00FFFF.
  EXPECT_EQ(shapeStroke(editor, editor.view(), first, nullptr).StrokeColor, 0xFF00008Bu);
  EXPECT_EQ(first.FColor, 0xFF00FFFFu);
  EXPECT_EQ(first.FPalletIndex, 0);

  setGridBackground(editor, true);
  EXPECT_EQ(shapeStroke(editor, editor.view(), first, nullptr).StrokeColor, 0xFF00FFFFu);
}

TEST_F(ColorSchemeTest, HoleColourComesFromLineTypeThirtySeven) {
  // The list is zero-based, so index 36 is line type 37. The reference matters, as the edits must
  // reach the editor's own entry.
  TDrawPallet &hole = *editor.pen().FPalletList[36];
  hole.FColor_BlackMode = 0xFF112233;
  hole.FColor_WhiteMode = 0xFF445566;
  // Takes effect at the next switch, not before.
  EXPECT_EQ(editor.display().FColor_StitchingHole, 0xFFFFFFFFu);
  setGridBackground(editor, false);
  EXPECT_EQ(editor.display().FColor_StitchingHole, 0xFF445566u);
  setGridBackground(editor, true);
  EXPECT_EQ(editor.display().FColor_StitchingHole, 0xFF112233u);
}

TEST_F(ColorSchemeTest, StrokeDefsFollowTheEditorsBackgroundFlag) {
  // The six colours follow the argument, the stroke definitions the editor's flag.
  applyCanvasColorScheme(editor, false);
  // The argument was false but the editor's flag is still true from start-up, so the handle turns
  // light while the ruler keeps its dark 0xFFFFA500.
  EXPECT_EQ(editor.display().FHandleColor, 0xFF666666u);
  EXPECT_EQ(editor.display().FStrokeDefs.RulerColor, 0xFFFFA500u);
  // Writing the flag directly recolours nothing; resetStrokeDefs takes no mode argument and reads
  // it from the editor, so the flag has to be set first.
  editor.display().FIsBlackBackgroundMode = false;
  resetStrokeDefs(editor);
  EXPECT_EQ(editor.display().FStrokeDefs.RulerColor, 0xFFFF8C00u);
  EXPECT_EQ(editor.display().FStrokeDefs.RulerTextColor, 0xFF333333u);
  EXPECT_EQ(editor.display().FStrokeDefs.OffsetTempColor, 0xFFBB00BBu);
}

}  // namespace
}  // namespace quillon
