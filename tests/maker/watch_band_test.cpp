// The watch band: strap lengths from the wrist and the drawn strap pattern.
#include <gtest/gtest.h>

#include "maker/watch_band.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Checks the strap's computed lengths and the shapes drawn from them against worked numbers. The
// pattern test uses the same default inputs as the second half of the length test, so its
// coordinates follow from those lengths: the point lies at 116.2, the middle hole at 61.2 and the
// centre line at height 12. Shapes are found by their index, so the order in which they are made
// is part of what is tested.
TEST(WatchBand, LengthsFromTheWrist) {
  struct Case {
    float wrist, aPlusB;
  };
  for (const Case &c : {Case{185, 153.0f}, Case{150, 130.29f}, Case{200, 161.84f}}) {
    TWatchBandInputs in;
    in.Wrist = c.wrist;
    EXPECT_NEAR(calcWatchBand(in).A_plus_B, c.aPlusB, 0.005) << c.wrist;
  }
  const TWatchBandResult r = calcWatchBand(TWatchBandInputs{});
  EXPECT_NEAR(r.A_Len, 81.8f, 0.005);
  EXPECT_NEAR(r.B_Len_center, 61.2f, 0.005);
  EXPECT_NEAR(r.B_Len_end, 116.2f, 0.005);
  EXPECT_FLOAT_EQ(r.Y_Center, 12.0f);
  EXPECT_NEAR(r.TotalLen, 205.0f, 0.005);
}

class WatchBandPattern : public test::EditorTest {};

TEST_F(WatchBandPattern, OutlineHolesTabAndCentreLine) {
  const std::size_t before = undoStates();
  const std::vector<TQN_Path *> made = makeWatchBandPattern(editor, TWatchBandInputs{});
  ASSERT_EQ(made.size(), 16u);
  EXPECT_EQ(doc().Count(), 16);
  // The whole pattern is a single undo step, not one for each shape.
  EXPECT_EQ(undoStates(), before + 1);
  // Outline: lug width 24 narrowing to 18 (d = 3), the point at 116.2.
  const TPointF outline[6][2] = {{{0, 0}, {20, 3}},        {{20, 3}, {93.2f, 3}},   {{93.2f, 3}, {116.2f, 12}},
                                 {{116.2f, 12}, {93.2f, 21}}, {{93.2f, 21}, {20, 21}}, {{20, 21}, {0, 24}}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(made[i]->isKind(TShapeKind::Line));
    EXPECT_NEAR(made[i]->StartPt().X, outline[i][0].X, 1e-3) << i;
    EXPECT_NEAR(made[i]->StartPt().Y, outline[i][0].Y, 1e-3) << i;
    EXPECT_NEAR(made[i]->EndPt().X, outline[i][1].X, 1e-3) << i;
    EXPECT_NEAR(made[i]->EndPt().Y, outline[i][1].Y, 1e-3) << i;
  }
  // Five holes 7 apart, the third at the strap's centre length: 61.2 - 14 = 47.2 up to 61.2 + 14 =
  // 75.2. They follow the six outline lines, at indexes 6 to 10.
  const float holes[5] = {47.2f, 54.2f, 61.2f, 68.2f, 75.2f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(made[6 + i]->isKind(TShapeKind::Dot));
    EXPECT_NEAR(made[6 + i]->Center().X, holes[i], 1e-3);
    EXPECT_NEAR(made[6 + i]->Center().Y, 12.0f, 1e-3);
  }
  // The cross and centre lines take line type 4; the rest the pen that was current.
  for (int i = 13; i < 16; ++i) EXPECT_EQ(made[i]->FPalletIndex, 4) << i;
  EXPECT_EQ(made[0]->FPalletIndex, 0);
  // The centre line runs 5 past the point: 116.2 + 5.
  EXPECT_NEAR(made[15]->EndPt().X, 121.2f, 1e-3);
}

}  // namespace
}  // namespace quillon
