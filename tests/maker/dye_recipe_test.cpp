// The dye recipe's editing rules without a window: shares in percent, rows added and
// deleted, the unit switch and its remembered millilitres, the diluent texts, another dye
// line, a loaded search result, and the hexadecimal colour reader.
#include "maker/dye_recipe.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

std::vector<double> recipeWeights(const TDyeRecipeState &state) {
  std::vector<double> out;
  for (const TDyeRecipeEntry &e : state.Recipe()) out.push_back(e.Weight);
  return out;
}

// The size check is an ASSERT, so on a mismatch it leaves this helper before the loop can index
// past the shorter list. It doesn't end the calling test. The tolerance is there because shares
// such as 100/3 have no exact binary form.
void expectRecipeWeights(const TDyeRecipeState &state, const std::vector<double> &expected) {
  const std::vector<double> actual = recipeWeights(state);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "row " << i;
}

TEST(DyeRecipe, StartsWithTheFirstTwoDyesOfTheFirstLineAtItsChartDilution) {
  const TDyeRecipeState state;
  EXPECT_EQ(state.System(), TDyeSystem::dsREN);
  EXPECT_FALSE(state.UnitIsML());
  EXPECT_EQ(state.Dilution(), 2.0);
  ASSERT_EQ(state.Recipe().size(), 2u);
  EXPECT_EQ(state.Recipe()[0].PigmentId, QStringLiteral("navy_blue"));
  EXPECT_EQ(state.Recipe()[1].PigmentId, QStringLiteral("lemon_yellow"));
  expectRecipeWeights(state, {60, 40});
  // The diluent joins as a dye of the total amount times (dilution - 1).
  const std::vector<TDyeRecipeEntry> mix = state.RecipeWithDiluent();
  // The size has to be settled before mix[2] is read. With 60 + 40 = 100 of dye and dilution 2.0,
  // the diluent weighs 100 * (2 - 1) = 100.
  ASSERT_EQ(mix.size(), 3u);
  EXPECT_EQ(mix[2].PigmentId, DiluentId(TDyeSystem::dsREN));
  EXPECT_DOUBLE_EQ(mix[2].Weight, 100.0);
  // Predict() must count the diluent as well, so its colour is compared with that of the three-row
  // mix and not of the two dyes alone.
  EXPECT_EQ(state.Predict().RGB, PredictMix(mix, TDyeSystem::dsREN).RGB);
}

TEST(DyeRecipe, APercentShareSpreadsTheRestOverTheOtherRows) {
  struct Step {
    int Row;
    double Value;
    std::vector<double> Expected;
  };
  TDyeRecipeState state;
  ASSERT_TRUE(state.AddDye());  // 33.3 each
  // The steps share one state, so each expected row follows from the one before and their order
  // matters. Setting row 1 to 40 on {50, 25, 25} leaves 60 to split 50:25, giving 40 and 20. In
  // the last step the whole 100 is split 30:40, giving 300/7 and 400/7.
  const Step steps[] = {
      {0, 50, {50, 25, 25}},   // the others in proportion to theirs
      {1, 40, {40, 40, 20}},
      {2, 120, {0, 0, 100}},   // above 100: 100, the others 0
      {2, 40, {30, 30, 40}},   // the others all 0: the rest shared equally
      {0, -5, {0, 300.0 / 7, 400.0 / 7}},  // negative as 0
  };
  for (const Step &s : steps) {
    ASSERT_TRUE(state.SetWeight(s.Row, s.Value));
    expectRecipeWeights(state, s.Expected);
  }
  // There are three rows, so 3 is the first index past the end. A row outside the recipe is
  // refused with false.
  EXPECT_FALSE(state.SetWeight(3, 10));
  EXPECT_FALSE(state.SetWeight(-1, 10));
  // In millilitres each amount stands alone.
  ASSERT_TRUE(state.ToggleUnit(true));
  // 250 is more than the percent mode would let stand, which shows that the cap at 100 does not
  // apply to millilitres.
  ASSERT_TRUE(state.SetWeight(0, 250));
  EXPECT_DOUBLE_EQ(state.Recipe()[0].Weight, 250);
}

TEST(DyeRecipe, AddingAndDeletingKeepEqualOrProportionalShares) {
  TDyeRecipeState state;
  EXPECT_FALSE(state.DeleteRow(0));  // two rows stay
  ASSERT_TRUE(state.AddDye());
  expectRecipeWeights(state, {100.0 / 3, 100.0 / 3, 100.0 / 3});
  EXPECT_EQ(state.Recipe()[2].PigmentId, QStringLiteral("cherry_red"));
  // From three equal shares this gives {40, 40, 20}. Setting row 0 to 40 then changes nothing,
  // since the remaining 60 is split 40:20 again.
  state.SetWeight(2, 20);
  state.SetWeight(0, 40);
  expectRecipeWeights(state, {40, 40, 20});
  // The two rows left hold 40 each and are scaled up to a total of 100, so each becomes 50.
  ASSERT_TRUE(state.DeleteRow(2));
  expectRecipeWeights(state, {50, 50});
  ASSERT_TRUE(state.AddDye());
  ASSERT_TRUE(state.AddDye());
  EXPECT_EQ(state.Recipe().size(), 4u);
  // Four rows are the upper limit, and CanAddDye() has to agree with what AddDye() then does.
  EXPECT_FALSE(state.CanAddDye());
  EXPECT_FALSE(state.AddDye());
  // In millilitres a new dye comes with 1 mL and a deleted row's amount simply goes.
  TDyeRecipeState ml;
  // The switch turns 60 and 40 percent into 6 and 4 mL. Row 0 is then set to 3 while row 1 keeps
  // its 4, which is why {3, 4, 1} is expected after the new dye.
  ml.ToggleUnit(true);
  ml.SetWeight(0, 3);
  ASSERT_TRUE(ml.AddDye());
  expectRecipeWeights(ml, {3, 4, 1});
  ASSERT_TRUE(ml.DeleteRow(1));
  expectRecipeWeights(ml, {3, 1});
}

TEST(DyeRecipe, UnitSwitchConvertsAndRemembersMillilitres) {
  TDyeRecipeState state;
  EXPECT_FALSE(state.ToggleUnit(false));  // already percent
  ASSERT_TRUE(state.ToggleUnit(true));
  expectRecipeWeights(state, {6, 4});  // nothing remembered: shares / 10
  ASSERT_TRUE(state.ToggleUnit(false));
  expectRecipeWeights(state, {60, 40});
  state.ToggleUnit(true);
  state.SetWeight(0, 3);
  state.SetWeight(1, 1);
  // 3 mL and 1 mL make 4 mL in all, so the shares are 75 and 25 percent.
  state.ToggleUnit(false);
  expectRecipeWeights(state, {75, 25});
  // The remembered amounts come back here. Dividing the shares by ten would give 7.5 and 2.5
  // instead of 3 and 1.
  state.ToggleUnit(true);
  expectRecipeWeights(state, {3, 1});
  EXPECT_FALSE(state.ToggleUnit(true));
  expectRecipeWeights(state, {3, 1});
  // All amounts 0: equal shares.
  state.SetWeight(0, 0);
  state.SetWeight(1, 0);
  state.ToggleUnit(false);
  expectRecipeWeights(state, {50, 50});
  // Reset forgets the millilitres: back in mL every share is divided by ten.
  state.Reset();
  // The last amounts in millilitres were both 0. Had Reset() kept them, this switch would bring
  // back zeros and not 6 and 4.
  state.ToggleUnit(true);
  expectRecipeWeights(state, {6, 4});
}

TEST(DyeRecipe, DiluentTextFollowsUnitAndDilution) {
  TDyeRecipeState state;
  EXPECT_EQ(state.DiluentInfoText(), QStringLiteral("→ 希釈液 100%  (染料の1.0倍量)"));
  state.ToggleUnit(true);
  state.SetWeight(0, 6);
  state.SetWeight(1, 4);
  // The dyes make 10 mL and dilution 2.0 adds as much diluent again, so the total is 20 mL.
  EXPECT_EQ(state.DiluentInfoText(), QStringLiteral("→ 希釈液 10.0 mL  (合計 20.0 mL)"));
  state.SetDilution(0.5);  // at least 1
  EXPECT_EQ(state.Dilution(), 1.0);
  EXPECT_EQ(state.DiluentInfoText(), QStringLiteral("希釈なし"));
  // At dilution 1 the diluent amount is 10 * (1 - 1) = 0, and no row is added for it.
  EXPECT_EQ(state.RecipeWithDiluent().size(), 2u);
  // Reset: the default recipe (1 mL each in mL mode) and the chart dilution.
  state.Reset();
  expectRecipeWeights(state, {1, 1});
  EXPECT_EQ(state.Dilution(), 2.0);
}

TEST(DyeRecipe, PigmentChangeKeepsTheAmountAndAnotherLineResets) {
  TDyeRecipeState state;
  // The second argument is a position in the dye line's own list, not an id. Both it and the row
  // are range-checked: 99 is past the list and row 2 is past the two rows.
  ASSERT_TRUE(state.SetPigment(1, 9));
  EXPECT_EQ(state.Recipe()[1].PigmentId, QStringLiteral("deep_black"));
  expectRecipeWeights(state, {60, 40});
  EXPECT_FALSE(state.SetPigment(1, 99));
  EXPECT_FALSE(state.SetPigment(2, 0));
  state.SetWeight(0, 10);
  state.SetDilution(5);
  // Choosing the line already in use reports no change and must leave the dilution of 5 alone.
  // Only a different line brings back the chart dilution, the first two dyes and the 60/40 shares.
  EXPECT_FALSE(state.SelectSystem(TDyeSystem::dsREN));
  EXPECT_EQ(state.Dilution(), 5.0);
  ASSERT_TRUE(state.SelectSystem(TDyeSystem::dsCrafters));
  EXPECT_EQ(state.Dilution(), 2.0);
  ASSERT_EQ(state.Recipe().size(), 2u);
  EXPECT_EQ(state.Recipe()[0].PigmentId, QStringLiteral("yellow"));
  EXPECT_EQ(state.Recipe()[1].PigmentId, QStringLiteral("orange"));
  expectRecipeWeights(state, {60, 40});
}

TEST(DyeRecipe, ASearchResultLoadsInPercentAndTheBestIsTheSmallestDifference) {
  TDyeRecipeState state;
  // Starting in millilitres makes the later unit check meaningful, because loading a result has to
  // switch back to percent.
  state.ToggleUnit(true);
  const TInverseResults results = InverseSearch({0x1F, 0x3F, 0x7D}, TDyeSystem::dsREN, true);
  const int best = BestInverseK(results);
  // The value is a number of dyes, not an index. Results begin at two dyes, so the slot is best -
  // 2, and the 0 returned when nothing was found would index before the start.
  ASSERT_GE(best, 2);
  for (const TInverseResult &r : results) {
    if (r.HasResult) {
      EXPECT_LE(results[std::size_t(best - 2)].DeltaE, r.DeltaE);
    }
  }
  const TInverseResult &r = results[std::size_t(best - 2)];
  state.ApplyInverseResult(r);
  EXPECT_FALSE(state.UnitIsML());
  ASSERT_EQ(state.Recipe().size(), r.Recipe.size());
  for (std::size_t i = 0; i < r.Recipe.size(); ++i) {
    EXPECT_EQ(state.Recipe()[i].PigmentId, r.Recipe[i].PigmentId);
    // A search result holds fractions of 1 while the recipe holds percent, so 0.35 becomes 35.
    EXPECT_DOUBLE_EQ(state.Recipe()[i].Weight, r.Recipe[i].Fraction * 100.0);
  }
  EXPECT_EQ(state.Dilution(), std::max(1.0, r.Dilution));
  // Equal differences: the fewer dyes; none found: 0.
  TInverseResults tie{};
  // Slots 0, 1 and 2 stand for two, three and four dyes, all with the same difference of 4.0.
  for (int k = 0; k < 3; ++k) tie[std::size_t(k)] = {true, k + 2, 4.0, {}, 1.0, false, {}};
  EXPECT_EQ(BestInverseK(tie), 2);
  tie[0].HasResult = false;
  // With slot 0 out, 3.0 for four dyes beats 4.0 for three, so the smaller difference outranks the
  // smaller number of dyes.
  tie[2].DeltaE = 3.0;
  EXPECT_EQ(BestInverseK(tie), 4);
  EXPECT_EQ(BestInverseK(TInverseResults{}), 0);
}

TEST(DyeRecipeHex, AcceptsSixDigitsWithOrWithoutTheMark) {
  struct Case {
    const char *Text;
    bool Accepted;
    TDyeRGB Colour;
  };
  // Outer blanks are trimmed, but inside the text exactly six hexadecimal digits must follow at
  // most one mark. The sign, the inner blank and the 0x prefix are listed because a general number
  // parser may accept them.
  const Case cases[] = {
      {"  #1f3f7d  ", true, {0x1F, 0x3F, 0x7D}},
      {"1F3F7D", true, {0x1F, 0x3F, 0x7D}},
      {"#000080", true, {0, 0, 128}},
      {"#1F3F7", false, {}},
      {"#GGGGGG", false, {}},
      {"##123456", false, {}},
      {"# 12345", false, {}},
      {"+12345", false, {}},
      {"0x1234", false, {}},
      {"", false, {}},
  };
  for (const Case &c : cases) {
    const std::optional<TDyeRGB> rgb = TryParseHexColor(QString::fromLatin1(c.Text));
    EXPECT_EQ(rgb.has_value(), c.Accepted) << c.Text;
    // The optional is read only when it holds a colour and one was expected, so a wrongly accepted
    // text is reported once, by the check above.
    if (rgb && c.Accepted) {
      EXPECT_EQ(*rgb, c.Colour) << c.Text;
    }
  }
}

}  // namespace
}  // namespace quillon
