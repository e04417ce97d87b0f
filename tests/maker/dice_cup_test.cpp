// The dice cup command: the wall's development and placement, the bottom piece, the
// holes of the bottom seam and what the command leaves as it found it.
#include "maker/dice_cup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "model/draw_palette.h"
#include "model/shape.h"
#include "render/palette_commands.h"
#include "shell/tool_panel.h"
#include "stitching/hole_queries.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

class DiceCup : public test::EditorTest {
 protected:
  DiceCup() {
    test::dropIronGroups(editor);
    chooseTestIron(4.0f);
  }
  int holesOn(const std::vector<TQN_Path *> &paths) { return int(holesOnPaths(doc(), paths).size()); }
};

TEST_F(DiceCup, DefaultsDevelopTheConeBesideAnEmptyDrawing) {
  const TDiceCupResult r = makeDiceCup(editor, TDiceCupParams{});
  ASSERT_TRUE(r.IsSector);
  EXPECT_NEAR(r.OuterR, 561.7, 0.05);
  EXPECT_NEAR(r.InnerR, 471.6, 0.05);
  EXPECT_NEAR(r.AngleDeg, 19.97, 0.005);
  // The wall's left edge at 1.5 Db, its top at 0.
  EXPECT_NEAR(r.WallBounds.Left, 75.0f, 1e-3);
  EXPECT_NEAR(r.WallBounds.Top, 0.0f, 1e-3);
  // The bottom piece ends 4 mm left of the wall's bottom corner, its top level with it.
  ASSERT_TRUE(r.BottomCircle && r.BottomStitchCircle);
  EXPECT_FLOAT_EQ(r.BottomCircle->Width(), 50.0f);
  EXPECT_FLOAT_EQ(r.BottomStitchCircle->Width(), 44.0f);
  EXPECT_EQ(r.BottomStitchCircle->FPalletIndex, 3);
  EXPECT_NEAR(r.BottomCircle->Center().Y, 25.0f, 1e-3);
  // The wall's bottom corner is the inner arc's end on the sector's first ray; the
  // outline's left edge is the inner arc's other end.
  const double cosA = std::cos(r.AngleDeg * std::numbers::pi / 180.0);
  const double cornerX = 75.0 + r.InnerR - r.InnerR * cosA;
  EXPECT_NEAR(r.BottomCircle->Center().X, cornerX - 25.0 - 4.0, 1e-2);
  // The wall's stitching lines run inside the wall at sd and st from its rims.
  ASSERT_EQ(r.BottomLine.size(), 1u);
  ASSERT_EQ(r.TopLine.size(), 1u);
  const TPointF apex{float(75.0 - r.InnerR * cosA), 0.0f};
  const auto radius = [&](TPointF p) { return std::hypot(double(p.X - apex.X), double(p.Y - apex.Y)); };
  EXPECT_NEAR(radius(r.BottomLine[0]->StartPt()), r.InnerR + 3.0, 0.02);
  EXPECT_NEAR(radius(r.TopLine[0]->EndPt()), r.OuterR - 3.0, 0.02);
  // The corner points lie ss = 2.5 from the ends of the stitching lines.
  EXPECT_NEAR(std::hypot(r.Bs.X - r.BottomLine[0]->StartPt().X, r.Bs.Y - r.BottomLine[0]->StartPt().Y), 2.5, 0.01);
  EXPECT_NEAR(std::hypot(r.Te.X - r.TopLine[0]->EndPt().X, r.Te.Y - r.TopLine[0]->EndPt().Y), 2.5, 0.01);
}

TEST_F(DiceCup, BottomSeamGetsTheHolesOfTheBottomCircleAndOptionsComeBack) {
  struct Case {
    TPitchMode mode;
    int count;
    bool top;
    float bottom;  // the top is 10 mm wider
  } cases[] = {{TPitchMode::Fixed, 17, true, 50},
               {TPitchMode::Auto, 10, false, 50},
               {TPitchMode::NumOfHoles, 5, true, 50},
               {TPitchMode::Auto, 10, true, 20},
               {TPitchMode::Fixed, 10, true, 12},
               {TPitchMode::Auto, 10, true, 120}};
  for (const Case &c : cases) {
    editor.doc().clear();
    editor.panel().PitchMode = c.mode;
    editor.panel().NumOfStitchingHoles = c.count;
    const float marking = editor.panel().nbMarkingDistance1;
    selectPalette(editor, 5, false);
    TDiceCupParams params;
    params.StitchTopRim = c.top;
    params.BottomDiameter = c.bottom;
    params.TopDiameter = c.bottom + 10.0f;
    SCOPED_TRACE(c.bottom);
    const std::size_t before = undoStates();
    const TDiceCupResult r = makeDiceCup(editor, params);
    ASSERT_TRUE(r.Pricked);
    // A whole number of holes round the circle at about the iron's pitch.
    const double circumference = std::numbers::pi * (c.bottom - 6.0);
    EXPECT_NEAR(r.BottomHoles, circumference / 4.0, 1.0);
    EXPECT_EQ(holesOn({r.BottomStitchCircle}), r.BottomHoles);
    EXPECT_EQ(holesOn(r.BottomLine), r.BottomHoles);
    // The top seam gets holes only when asked (the side seams end on it with one hole
    // each); the side seams always do.
    if (c.top)
      EXPECT_GT(holesOn(r.TopLine), r.BottomHoles);
    else
      EXPECT_EQ(holesOn(r.TopLine), 2);
    EXPECT_GT(holesOn({r.SideLine1}), 2);
    EXPECT_GT(holesOn({r.SideLine2}), 2);
    // Everything as it was, one undo step.
    EXPECT_EQ(editor.panel().PitchMode, c.mode);
    EXPECT_EQ(editor.panel().NumOfStitchingHoles, c.count);
    EXPECT_EQ(editor.panel().nbMarkingDistance1, marking);
    EXPECT_EQ(getCurrentPaletteIndex(editor.pen()), 5);
    EXPECT_FALSE(editor.snap().FStickyExists);
    EXPECT_EQ(undoStates(), before + 1);
    EXPECT_EQ(editor.tool().FStitchingCount, 0);
  }
}

TEST_F(DiceCup, EqualDiametersGiveARectangle) {
  TDiceCupParams params;
  params.TopDiameter = 50.0f;
  const TDiceCupResult r = makeDiceCup(editor, params);
  EXPECT_FALSE(r.IsSector);
  EXPECT_NEAR(r.WallBounds.Left, 75.0f, 1e-3);
  EXPECT_NEAR(r.WallBounds.width(), 90.0f, 1e-3);
  EXPECT_NEAR(r.WallBounds.height(), std::numbers::pi * (50.0 + 2 * 0.58 * 2), 1e-3);
  EXPECT_EQ(holesOn(r.BottomLine), r.BottomHoles);
}

TEST_F(DiceCup, ABottomWiderThanTheTopStillDevelops) {
  TDiceCupParams params;
  params.TopDiameter = 50.0f;
  params.BottomDiameter = 60.0f;
  const TDiceCupResult r = makeDiceCup(editor, params);
  ASSERT_TRUE(r.IsSector);
  EXPECT_NEAR(r.AngleDeg, 19.97, 0.005);
  EXPECT_TRUE(r.Pricked);
}

TEST_F(DiceCup, VeryFlaredCupsHaveRimsOfSeveralPieces) {
  const struct {
    float top, bottom, height;
    double angle;
  } cases[] = {{100, 40, 30, 254.6}, {60, 40, 26.8, 125.85}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.angle);
    editor.doc().clear();
    TDiceCupParams params;
    params.TopDiameter = c.top;
    params.BottomDiameter = c.bottom;
    params.CupHeight = c.height;
    const TDiceCupResult r = makeDiceCup(editor, params);
    ASSERT_TRUE(r.IsSector);
    EXPECT_NEAR(r.AngleDeg, c.angle, 0.1);
    ASSERT_GT(r.BottomLine.size(), 1u);
    // Every piece of each stitching line lies inside the wall, sd and st from its rim. The
    // top rim starts on the sector's first ray at Ro from the apex, so its line starts at
    // Ro - st.
    const TPointF first = r.TopLine.front()->StartPt();
    const TPointF apex{float(first.X - (r.OuterR - 3.0)), first.Y};
    for (TQN_Path *s : r.BottomLine)
      for (TPointF pt : {s->StartPt(), s->EndPt()})
        EXPECT_NEAR(std::hypot(pt.X - apex.X, pt.Y - apex.Y), r.InnerR + 3.0, 0.05);
    for (TQN_Path *s : r.TopLine)
      for (TPointF pt : {s->StartPt(), s->EndPt()})
        EXPECT_NEAR(std::hypot(pt.X - apex.X, pt.Y - apex.Y), r.OuterR - 3.0, 0.05);
    // The bottom piece keeps clear of the wall that curls round the apex.
    EXPECT_LE(r.BottomCircle->Center().X + c.bottom / 2.0f, r.WallBounds.Left - 4.0f + 1e-3f);
    EXPECT_TRUE(r.Pricked);
    EXPECT_EQ(holesOn(r.BottomLine), r.BottomHoles);
    // The top seam is pricked along the top line all the way round.
    const std::vector<TQN_Path *> top = holesOnPaths(doc(), r.TopLine);
    double topLength = 0.0;
    for (TQN_Path *piece : r.TopLine) topLength += piece->calcTotalLength();
    EXPECT_NEAR(double(top.size()), (topLength - 5.0) / 4.0 + 1.0, 2.0);
  }
}

TEST_F(DiceCup, PlacedRightOfTheDrawing) {
  addLine({-40, 10}, {200, 60});
  const TDiceCupResult r = makeDiceCup(editor, TDiceCupParams{});
  EXPECT_NEAR(r.WallBounds.Left, 200.0f + 75.0f, 1e-3);
  EXPECT_NEAR(r.WallBounds.Top, 0.0f, 1e-3);
}

TEST_F(DiceCup, WithoutAnIronTheOutlinesStillComeAndNothingIsPricked) {
  test::dropIronGroups(editor);
  editor.tool().FSelectedPrickingIron = nullptr;
  const TDiceCupResult r = makeDiceCup(editor, TDiceCupParams{});
  EXPECT_FALSE(r.Pricked);
  EXPECT_EQ(holes().size(), 0u);
  EXPECT_TRUE(r.SideLine1 && r.SideLine2);
}

}  // namespace
}  // namespace quillon
