// Line types: the built-in 40, the "Default" reset, the current line type, the line type
// of a shape, and the stroke of one shape on screen and on a page.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

#include "model/shape.h"
#include "model/draw_palette.h"
#include "render/shape_stroke.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon {
namespace {

// Short names for the enumerators, so that the table rows below stay readable.
constexpr TStrokeDash Solid = TStrokeDash::Solid;
constexpr TStrokeDash Dash = TStrokeDash::Dash;
constexpr TStrokeDash Dot = TStrokeDash::Dot;
constexpr TStrokeDash DashDot = TStrokeDash::DashDot;
constexpr TStrokeDash DashDotDot = TStrokeDash::DashDotDot;

// One row of the table; its position is the palette index, so "#01" is index 0 and "#40" is index
// 39. The dark colour is the one used on a black background.
struct ExpectedPalette {
  const char *hint;
  float thickness;
  TAlphaColor dark;
  TAlphaColor light;
  TStrokeDash dashAtCreation;
  // Whether a reset with setDefaultPalettes(pen, false) also writes the dash. The dash alone
  // cannot tell: #01 and #39 are both Solid, yet a reset keeps a user's dash on #01 and puts #39
  // back to Solid.
  bool resetSetsDash;
};

// The built-in line types as the user sees them in the palette bar.
const ExpectedPalette kExpected[40] = {
    {"#01", 1.5f, 0xFF00FFFF, 0xFF00008B, Solid, false},
    {"#02", 1.5f, 0xFF00FF00, 0xFF006400, Solid, false},
    {"#03", 1.2f, 0xFFFFFFFF, 0xFF000000, Solid, false},
    {"#04", 1.1f, 0xFFFFFF00, 0xFFBDB76B, Dash, true},
    {"#05", 1.5f, 0xFFEE82EE, 0xFF9400D3, Dot, true},
    {"#06", 1.8f, 0xFF808080, 0xFFA9A9A9, DashDot, true},
    {"#07", 1.8f, 0xFF808080, 0xFFA9A9A9, DashDotDot, true},
    {"#08", 1.5f, 0xFFFFA500, 0xFFFF8C00, Solid, false},
    {"#09", 1.8f, 0xFFA52A2A, 0xFFE9967A, Dash, true},
    {"#10", 1.5f, 0xFFFFC0CB, 0xFF8B008B, Dash, true},
    {"#11", 1.5f, 0xFFFF0000, 0xFFFF0000, Solid, false},
    {"#12", 1.5f, 0xFF000077, 0xFF000077, Solid, false},
    {"#13", 1.5f, 0xFF0000BB, 0xFF0000BB, Solid, false},
    {"#14", 1.5f, 0xFF0000FF, 0xFF0000FF, Solid, false},
    {"#15", 1.5f, 0xFF007700, 0xFF007700, Solid, false},
    {"#16", 1.5f, 0xFF0077BB, 0xFF0077BB, Solid, false},
    {"#17", 1.5f, 0xFF00BB00, 0xFF00BB00, Solid, false},
    {"#18", 1.5f, 0xFF00BB77, 0xFF00BB77, Solid, false},
    {"#19", 1.5f, 0xFF00BBBB, 0xFF00BBBB, Solid, false},
    {"#20", 1.5f, 0xFF770000, 0xFF770000, Solid, false},
    {"#21", 1.5f, 0xFF770077, 0xFF770077, Solid, false},
    {"#22", 1.5f, 0xFF7700BB, 0xFF7700BB, Solid, false},
    {"#23", 1.5f, 0xFF777700, 0xFF777700, Solid, false},
    {"#24", 1.5f, 0xFF777777, 0xFF777777, Solid, false},
    {"#25", 1.5f, 0xFF7777BB, 0xFF7777BB, Solid, false},
    {"#26", 1.5f, 0xFF77BB00, 0xFF77BB00, Solid, false},
    {"#27", 1.5f, 0xFF77BB77, 0xFF77BB77, Solid, false},
    {"#28", 1.5f, 0xFF77BBBB, 0xFF77BBBB, Solid, false},
    {"#29", 1.5f, 0xFFBB0000, 0xFFBB0000, Solid, false},
    {"#30", 1.5f, 0xFFBB0077, 0xFFBB0077, Solid, false},
    {"#31", 1.5f, 0xFFBB00BB, 0xFFBB00BB, Solid, false},
    {"#32", 1.5f, 0xFFBB7700, 0xFFBB7700, Solid, false},
    {"#33", 1.5f, 0xFFBB7777, 0xFFBB7777, Solid, false},
    {"#34", 1.5f, 0xFFBB77BB, 0xFFBB77BB, Solid, false},
    {"#35", 1.5f, 0xFFBBBB77, 0xFFBBBB77, Solid, false},
    {"#36", 1.5f, 0xFFBBBBBB, 0xFFBBBBBB, Solid, false},
    {"#37 Stitching Hole", 1.0f, 0xFFFFFFFF, 0xFFD2691E, Dot, true},
    {"#38 Boundary", 1.5f, 0xFFEE82EE, 0xFFEE82EE, Dash, true},
    {"#39 Scale", 2.0f, 0xFFFFFFFF, 0xFF000000, Solid, true},
    {"#40 Offset Preview", 1.5f, 0xFFFF00FF, 0xFFFF40FF, Solid, true},
};

// An editor whose line types are freshly created from the built-in table (whatever the
// start-up made of them).
class PaletteFixture : public ::testing::Test {
 protected:
  // The list is emptied first so that nothing from the editor's start-up survives; passing true
  // then creates the line types with their dashes.
  PaletteFixture() {
    editor.pen().FPalletList.clear();
    setDefaultPalettes(editor.pen(), true);
  }
  // Gives the editor's own line type, not a copy: writes through it change what the lookups and
  // shapeStroke see, and its address can be compared with the pointers they return.
  TDrawPallet &palette(int index) { return *editor.pen().FPalletList.at(index); }
  // The background is a flag on each line type rather than one setting, so a switch has to visit
  // the whole list.
  void setBackground(bool black) {
    for (auto &p : editor.pen().FPalletList) p->FIsBlackBackgroundMode = black;
  }
  // The shape belongs to the caller and is in no document, so the tests can set its kind and flags
  // directly. They all share ID 1 and have no outline, as only the style matters here.
  std::unique_ptr<TQN_Path> shape(int paletteIndex, TAlphaColor color, float thickness, TStrokeDash dash) {
    return std::make_unique<TQN_Path>(paletteIndex, color, thickness, dash, 1);
  }

  // Declared before the editor, which is constructed with a reference to it: members are built in
  // this order and destroyed in reverse, so the UI outlives the editor.
  TSilentEditorUi ui;
  TEditor editor{ui, {"--instance-id", "1"}};
};

using DrawPaletteTest = PaletteFixture;

// A line type holds two colours, and Color() and setColor() work on the one that
// FIsBlackBackgroundMode picks.
TEST(DrawPalette, CreateColorAndCopy) {
  TDrawPallet p;
  EXPECT_FLOAT_EQ(p.FThickness, 2.0f);
  EXPECT_EQ(p.FDash, Solid);
  EXPECT_FALSE(p.FIsSelected);
  EXPECT_FALSE(p.FIgnoreInPrinting);
  EXPECT_TRUE(p.FIsVisible);
  EXPECT_TRUE(p.FIsBlackBackgroundMode);
  EXPECT_EQ(p.Color(), 0xFFFFFFFFu);

  // Writing Color changes only the colour of the current background.
  p.FIsBlackBackgroundMode = false;
  EXPECT_EQ(p.Color(), 0xFF000000u);
  p.setColor(0xFF123456);
  EXPECT_EQ(p.FColor_WhiteMode, 0xFF123456u);
  EXPECT_EQ(p.FColor_BlackMode, 0xFFFFFFFFu);

  // Each field is given a value other than its default, so a field that copyFrom left out would
  // show up as a default in the copy.
  TDrawPallet src;
  src.FThickness = 0.7f;
  src.FDash = DashDotDot;
  src.FIsSelected = true;
  src.FIgnoreInPrinting = true;
  src.FIsVisible = false;
  src.FIsBlackBackgroundMode = false;
  src.FColor_BlackMode = 0xFF010203;
  src.FColor_WhiteMode = 0xFF040506;
  TDrawPallet copy;
  copy.copyFrom(src);
  EXPECT_FLOAT_EQ(copy.FThickness, 0.7f);
  EXPECT_EQ(copy.FDash, DashDotDot);
  EXPECT_TRUE(copy.FIsSelected);
  EXPECT_TRUE(copy.FIgnoreInPrinting);
  EXPECT_FALSE(copy.FIsVisible);
  EXPECT_FALSE(copy.FIsBlackBackgroundMode);
  EXPECT_EQ(copy.FColor_BlackMode, 0xFF010203u);
  EXPECT_EQ(copy.FColor_WhiteMode, 0xFF040506u);
}

// The hints come from paletteHint by index alone, without the pen, while the other values are read
// from the editor's list.
TEST_F(DrawPaletteTest, DefaultsOfAllFortyLineTypes) {
  // Asserted rather than expected, since the loop below indexes all 40 entries.
  ASSERT_EQ(editor.pen().FPalletList.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(kExpected[i].hint);
    const TDrawPallet &p = palette(i);
    EXPECT_EQ(paletteHint(i), QString::fromLatin1(kExpected[i].hint));
    EXPECT_FLOAT_EQ(p.FThickness, kExpected[i].thickness);
    EXPECT_EQ(p.FColor_BlackMode, kExpected[i].dark);
    EXPECT_EQ(p.FColor_WhiteMode, kExpected[i].light);
    EXPECT_EQ(p.FDash, kExpected[i].dashAtCreation);
    EXPECT_EQ(p.FIsSelected, i == 0);
    EXPECT_TRUE(p.FIsVisible);
    EXPECT_FALSE(p.FIgnoreInPrinting);
    EXPECT_TRUE(p.FIsBlackBackgroundMode);
  }
  // The indexes just outside either end give an empty hint instead of failing.
  EXPECT_TRUE(paletteHint(-1).isEmpty());
  EXPECT_TRUE(paletteHint(40).isEmpty());
}

// Builds its own editor because the fixture recreates the line types, and here the result of the
// start-up itself is wanted: the pen has taken over the colour, thickness and dash of row 0.
TEST(DrawPalette, StartUpPenIsLineTypeOne) {
  TSilentEditorUi ui;
  TEditor fresh(ui, {"--instance-id", "1"});
  ASSERT_EQ(fresh.pen().FPalletList.size(), 40u);
  EXPECT_EQ(getCurrentPaletteIndex(fresh.pen()), 0);
  EXPECT_EQ(fresh.pen().FCurrentColor, 0xFF00FFFFu);
  EXPECT_FLOAT_EQ(fresh.pen().FCurrentThickness, 1.5f);
  EXPECT_EQ(fresh.pen().FCurrentDash, Solid);
}

TEST_F(DrawPaletteTest, DefaultResetKeepsUserDashOnlyWhereTheTableHasNone) {
  // No row has these colours or this thickness, so a value the reset skipped is noticed. DashDot
  // is also the dash of #06, so for that row the dash check cannot tell a reset from a kept dash.
  for (int i = 0; i < 40; ++i) {
    TDrawPallet &p = palette(i);
    p.FColor_BlackMode = 0xFF010101;
    p.FColor_WhiteMode = 0xFF020202;
    p.FThickness = 9.0f;
    p.FDash = DashDot;
  }
  palette(10).FDash = Dot;  // the user made #11 dotted
  // These flags are set to the opposite of their values at creation, so that a reset touching them
  // would be seen at the end of the test.
  palette(0).FIsSelected = false;
  palette(7).FIsSelected = true;
  palette(3).FIgnoreInPrinting = true;
  palette(5).FIsVisible = false;
  palette(8).FIsBlackBackgroundMode = false;

  // With false the existing entries are rewritten in place: the list keeps its 40 entries and
  // their flags.
  setDefaultPalettes(editor.pen(), false);

  ASSERT_EQ(editor.pen().FPalletList.size(), 40u);
  EXPECT_EQ(palette(10).FDash, Dot);
  EXPECT_EQ(palette(3).FDash, Dash);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(kExpected[i].hint);
    const TDrawPallet &p = palette(i);
    EXPECT_FLOAT_EQ(p.FThickness, kExpected[i].thickness);
    EXPECT_EQ(p.FColor_BlackMode, kExpected[i].dark);
    EXPECT_EQ(p.FColor_WhiteMode, kExpected[i].light);
    // Index 10 is left out because it was given Dot, not DashDot, and has been checked above. Of
    // the others, #04 goes back to Dash, while #08, which has no dash of its own to restore, stays
    // DashDot.
    if (i != 10) {
      EXPECT_EQ(p.FDash, kExpected[i].resetSetsDash ? kExpected[i].dashAtCreation : DashDot);
    }
  }
  // The flags are not part of the defaults.
  EXPECT_FALSE(palette(0).FIsSelected);
  EXPECT_TRUE(palette(7).FIsSelected);
  EXPECT_TRUE(palette(3).FIgnoreInPrinting);
  EXPECT_FALSE(palette(5).FIsVisible);
  EXPECT_FALSE(palette(8).FIsBlackBackgroundMode);
}

// Selection is a flag per line type and several can be set at once; the lookup settles this by
// taking the highest selected index.
TEST_F(DrawPaletteTest, CurrentLineTypeIsTheLastSelected) {
  EXPECT_EQ(getCurrentPalette(editor.pen()), &palette(0));
  EXPECT_EQ(getCurrentPaletteIndex(editor.pen()), 0);

  // Index 0 is still selected here, so the answer 5 shows that the later one wins.
  palette(5).FIsSelected = true;
  EXPECT_EQ(getCurrentPaletteIndex(editor.pen()), 5);
  EXPECT_EQ(getCurrentPalette(editor.pen()), &palette(5));

  // With nothing selected there is no fallback to #01: callers get a null pointer and -1.
  for (auto &p : editor.pen().FPalletList) p->FIsSelected = false;
  EXPECT_EQ(getCurrentPalette(editor.pen()), nullptr);
  EXPECT_EQ(getCurrentPaletteIndex(editor.pen()), -1);

  palette(39).FIsSelected = true;
  EXPECT_EQ(getCurrentPaletteIndex(editor.pen()), 39);
}

// The lookup tries in turn: a hole is always index 36; an index within the list is taken as it is;
// then the first line type with equal colour and dash; then the first with equal colour; otherwise
// -1.
TEST_F(DrawPaletteTest, LineTypeOfAShape) {
  palette(0).FColor_BlackMode = 0xFF123456;  // the user recoloured #01
  struct Case {
    const char *what;
    bool hole;
    int paletteIndex;
    TAlphaColor color;
    TStrokeDash dash;
    int expected;
  };
  // Grey 0xFF808080 belongs to indexes 5 and 6: DashDotDot picks 6, while Dot fits neither and
  // falls to the first, 5. The search for colour and dash covers the whole list before colour
  // alone counts: 0xFFEE82EE with Dash gives 37, although index 4 has the same colour earlier.
  const Case cases[] = {
      {"hole with stored index 5", true, 5, 0xFFFFFFFF, Dot, 36},
      {"hole without a line type", true, -1, 0xFF00FFFF, Solid, 36},
      {"index 0 after #01 is recoloured", false, 0, 0xFF00FFFF, Solid, 0},
      {"index wins over colour", false, 12, 0xFFFFFF00, Dash, 12},
      {"last index", false, 39, 0xFF000000, Dot, 39},
      {"no index: colour and dash (#07, not #06)", false, -1, 0xFF808080, DashDotDot, 6},
      {"no index: colour only when no dash matches", false, -1, 0xFF808080, Dot, 5},
      {"no index: first of equal colour and dash", false, -1, 0xFFFFFFFF, Solid, 2},
      {"index beyond the list falls back to colour", false, 40, 0xFFEE82EE, Dash, 37},
      {"no index: old #01 colour now matches nothing", false, -1, 0xFF00FFFF, Solid, -1},
      {"no index: unknown colour", false, -1, 0xFF010203, Solid, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto s = shape(c.paletteIndex, c.color, 1.5f, c.dash);
    // The kind is set after construction and overrules whatever index the shape stores.
    if (c.hole) s->FShapeType = TShapeKind::Hole;
    EXPECT_EQ(getPaletteIndexOfPath(editor.pen(), *s), c.expected);
    // The pointer and the index must name the same line type. The condition also keeps palette()
    // from being called with -1.
    EXPECT_EQ(getPaletteOfPath(editor.pen(), *s), c.expected < 0 ? nullptr : &palette(c.expected));
  }
}

// 0xFF00008B is only a light-background colour and 0xFF00FFFF only a dark-background one, both of
// #01. Switching the background therefore swaps which of the two unchanged shapes is matched.
TEST_F(DrawPaletteTest, ShapeWithoutLineTypeMatchesTheColourShownNow) {
  setBackground(false);
  auto darkBlue = shape(-1, 0xFF00008B, 1.5f, Solid);
  auto cyan = shape(-1, 0xFF00FFFF, 1.5f, Solid);
  EXPECT_EQ(getPaletteIndexOfPath(editor.pen(), *darkBlue), 0);
  EXPECT_EQ(getPaletteIndexOfPath(editor.pen(), *cyan), -1);
  setBackground(true);
  EXPECT_EQ(getPaletteIndexOfPath(editor.pen(), *darkBlue), -1);
  EXPECT_EQ(getPaletteIndexOfPath(editor.pen(), *cyan), 0);
}

// ---- The stroke of one shape ----

using ShapeStrokeTest = PaletteFixture;

TEST_F(ShapeStrokeTest, ScreenThicknessFollowsTheScale) {
  struct Case {
    float scale;
    float expected;
  };
  // Thickness does not grow in proportion to the scale: from 1 to 100 the 1.5 wide shape only goes
  // from 1.0 to 2.0, and at 10 it is drawn at its own thickness.
  const Case cases[] = {{10.0f, 1.5f}, {1.0f, 1.0f}, {100.0f, 2.0f}};
  // #03 is 1.2 wide: the shape's own thickness counts, not the line type's.
  auto s = shape(2, 0xFFFFFFFF, 1.5f, Solid);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scale);
    editor.view().FScale = c.scale;
    // A null print context asks for the screen rules; the page tests below pass a context instead.
    EXPECT_FLOAT_EQ(shapeStroke(editor, editor.view(), *s, nullptr).Thickness, c.expected);
  }
}

TEST_F(ShapeStrokeTest, ScreenColourAndDashComeFromTheLineType) {
  // The shape's own colour and dash differ from those of #04, so the results below can only come
  // from the line type.
  auto s = shape(3, 0xFF112233, 1.5f, Solid);  // #04: yellow, Dash
  TShapeStroke st = shapeStroke(editor, editor.view(), *s, nullptr);
  EXPECT_EQ(st.StrokeColor, 0xFFFFFF00u);
  EXPECT_EQ(st.FillColor, 0xFFFFFF00u);
  EXPECT_TRUE(st.FillSet);
  EXPECT_EQ(st.Dash, Dash);

  // Editing the line type restyles the shape.
  palette(3).FColor_BlackMode = 0xFF445566;
  palette(3).FDash = DashDot;
  // The stroke is a value worked out at the time of the call, so it has to be asked for again
  // after the line type or the shape changes.
  st = shapeStroke(editor, editor.view(), *s, nullptr);
  EXPECT_EQ(st.StrokeColor, 0xFF445566u);
  EXPECT_EQ(st.Dash, DashDot);

  // Selected: the selection colour strokes, the line type still fills.
  s->FSelected = true;
  st = shapeStroke(editor, editor.view(), *s, nullptr);
  // The literal pins the colour itself, and the next line ties it to the display setting it is
  // read from.
  EXPECT_EQ(st.StrokeColor, 0xFFFF5500u);
  EXPECT_EQ(st.StrokeColor, editor.display().FStrokeDefs.SelectionColor);
  EXPECT_EQ(st.FillColor, 0xFF445566u);
}

TEST_F(ShapeStrokeTest, ShapeWithoutLineTypeUsesItsOwnStyle) {
  // No index, the first one past the end, and one far beyond it.
  for (int index : {-1, 40, 99}) {
    SCOPED_TRACE(index);
    // The colour must match no line type: with a matching one, the lookup by colour would find a
    // line type and its style would be used.
    auto s = shape(index, 0xFF112233, 0.8f, DashDotDot);
    const TShapeStroke st = shapeStroke(editor, editor.view(), *s, nullptr);
    EXPECT_EQ(st.StrokeColor, 0xFF112233u);
    EXPECT_EQ(st.FillColor, 0xFF112233u);
    EXPECT_EQ(st.Dash, DashDotDot);
    // No scale is set in this test; at the view's starting scale the thickness comes through
    // unchanged.
    EXPECT_FLOAT_EQ(st.Thickness, 0.8f);
  }
}

TEST_F(ShapeStrokeTest, SymmetryTargetUsesTheCentreLineColour) {
  auto s = shape(0, 0xFF00FFFF, 1.5f, Solid);
  s->FIsSymmetryTarget = true;
  // Selected as well, to show that the centre line colour goes before the selection colour.
  s->FSelected = true;
  editor.view().FScale = 100.0f;
  const TShapeStroke st = shapeStroke(editor, editor.view(), *s, nullptr);
  EXPECT_EQ(st.StrokeColor, editor.display().FColor_Centerline);
  EXPECT_EQ(st.StrokeColor, 0xFFFFC0CBu);
  // Half a unit wider than the 2.0 that an ordinary shape of thickness 1.5 gets at this scale.
  EXPECT_FLOAT_EQ(st.Thickness, 2.5f);
  EXPECT_EQ(st.Dash, Dot);
  // Without a fill, applyShapeStroke leaves the painter's brush as it was.
  EXPECT_FALSE(st.FillSet);
}

TEST_F(ShapeStrokeTest, PrintingInBlackAndWhiteAndInColour) {
  auto s = shape(3, 0xFF112233, 1.5f, DashDot);  // #04 is yellow and dashed
  s->FIsSymmetryTarget = true;                    // no effect on a page
  s->FSelected = true;                            // neither
  // The last value multiplies the shape's own thickness: 1.5 times 2.0 gives the 3.0 expected
  // below.
  TPrintStrokeContext print{false, false, false, 2.0f};
  TShapeStroke st = shapeStroke(editor, editor.view(), *s, &print);
  EXPECT_EQ(st.StrokeColor, 0xFF000000u);
  EXPECT_EQ(st.FillColor, 0xFF000000u);
  EXPECT_TRUE(st.FillSet);
  EXPECT_FLOAT_EQ(st.Thickness, 3.0f);
  // On a page the dash is the shape's own, unlike on screen, where the Dash of #04 would be used.
  EXPECT_EQ(st.Dash, DashDot);

  print.PrintInColor = true;
  st = shapeStroke(editor, editor.view(), *s, &print);
  // Printing in colour takes the line type's colour, not the shape's own 0xFF112233.
  EXPECT_EQ(st.StrokeColor, 0xFFFFFF00u);
  EXPECT_EQ(st.FillColor, 0xFFFFFF00u);
  EXPECT_EQ(st.Dash, DashDot);
}

TEST_F(ShapeStrokeTest, NotForPrintLineTypes) {
  palette(3).FIgnoreInPrinting = true;  // #04: 1.1, yellow, Dash
  struct Case {
    const char *what;
    int paletteIndex;
    TAlphaColor color;
    float thickness;
    TStrokeDash dash;
    bool notForPrint;
  };
  // A shape without a line type counts as not for print only if colour, thickness and dash all
  // equal those of #04. This is stricter than getPaletteIndexOfPath, which would settle for the
  // yellow alone. A valid index decides by itself, so the style of the second case does not
  // matter.
  const Case cases[] = {
      {"own line type, own style differs", 3, 0xFF112233, 1.5f, Solid, true},
      {"other line type with #04's exact style", 4, 0xFFFFFF00, 1.1f, Dash, false},
      {"no line type, #04's exact style", -1, 0xFFFFFF00, 1.1f, Dash, true},
      {"no line type, other thickness", -1, 0xFFFFFF00, 1.5f, Dash, false},
      {"no line type, other dash", -1, 0xFFFFFF00, 1.1f, Dot, false},
  };
  struct Mode {
    bool previewing;
    bool showNotForPrint;
    bool showsHidden;
  };
  // Shapes not for print appear only when previewing and the wish to show them come together; on a
  // real page that wish has no effect.
  const Mode modes[] = {
      {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case &c : cases) {
    for (const Mode &m : modes) {
      SCOPED_TRACE(testing::Message() << c.what << " previewing=" << m.previewing
                                      << " show=" << m.showNotForPrint);
      auto s = shape(c.paletteIndex, c.color, c.thickness, c.dash);
      const TPrintStrokeContext print{false, m.previewing, m.showNotForPrint, 2.0f};
      const bool drawn = !c.notForPrint || m.showsHidden;
      // Leaving a shape out is expressed as thickness 0, which applyShapeStroke turns into no pen
      // at all. Drawn shapes get twice their own thickness, so 1.5 becomes 3.0.
      EXPECT_FLOAT_EQ(shapeStroke(editor, editor.view(), *s, &print).Thickness, drawn ? 2.0f * c.thickness : 0.0f);
    }
  }
}

TEST(ShapeStroke, ApplyToPainter) {
  QImage image(40, 20, QImage::Format_ARGB32);
  // A new QImage has undefined contents, so it needs a known colour before pixels can be compared.
  image.fill(Qt::black);
  QPainter painter(&image);

  applyShapeStroke(painter, TShapeStroke{0xFF00FFFF, 0xFF102030, true, 3.0f, TStrokeDash::DashDot});
  EXPECT_EQ(painter.pen().color().rgba(), 0xFF00FFFFu);
  EXPECT_DOUBLE_EQ(painter.pen().widthF(), 3.0);
  EXPECT_EQ(painter.pen().style(), Qt::DashDotLine);
  EXPECT_EQ(painter.brush().color().rgba(), 0xFF102030u);
  EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);

  // DashDot is covered by the stroke above. Custom has no Qt style of its own here and is drawn
  // solid.
  const struct {
    TStrokeDash dash;
    Qt::PenStyle style;
  } styles[] = {{TStrokeDash::Solid, Qt::SolidLine},       {TStrokeDash::Dash, Qt::DashLine},
                {TStrokeDash::Dot, Qt::DotLine},           {TStrokeDash::DashDotDot, Qt::DashDotDotLine},
                {TStrokeDash::Custom, Qt::SolidLine}};
  for (const auto &s : styles) {
    // The fill colour 0 is there to be ignored; if it were applied, the brush check after the loop
    // would fail.
    applyShapeStroke(painter, TShapeStroke{0xFFFFFFFF, 0, false, 1.0f, s.dash});
    EXPECT_EQ(painter.pen().style(), s.style);
  }
  // A stroke that sets no fill leaves the brush.
  EXPECT_EQ(painter.brush().color().rgba(), 0xFF102030u);

  // A solid 4-pixel red line across the middle.
  painter.setBrush(Qt::NoBrush);
  applyShapeStroke(painter, TShapeStroke{0xFFFF0000, 0, false, 4.0f, TStrokeDash::Solid});
  painter.drawLine(QPointF(0, 10), QPointF(40, 10));
  // Thickness 0 draws nothing at all (not a one-pixel line).
  applyShapeStroke(painter, TShapeStroke{0xFF00FF00, 0, false, 0.0f, TStrokeDash::Solid});
  // Qt draws a pen of width 0 as a one-pixel cosmetic line, so the style has to become NoPen for
  // nothing to appear.
  EXPECT_EQ(painter.pen().style(), Qt::NoPen);
  // This would cross the pixel at (20, 3), which lies well clear of the red line, so any change
  // there could only come from this call.
  painter.drawLine(QPointF(20, 0), QPointF(20, 20));
  // Painting is ended before the image is read, so that all drawing has reached its pixels.
  painter.end();

  // The red line is centred on y = 10 and 4 wide, so it covers about 8 to 12: row 10 is red and
  // row 3 is still background.
  EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(10, 3), 0xFF000000u);
  EXPECT_EQ(image.pixel(20, 3), 0xFF000000u);
}

}  // namespace
}  // namespace quillon
