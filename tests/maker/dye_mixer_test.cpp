/*
 * Checks the dye mixing maths from the bottom up: colour conversions, pigment data, the predicted
 * colour of a recipe, the least-squares fit, and the search for a recipe that gives a wanted
 * colour. A chart swatch becomes a dye's absorption above that of bare leather, and a prediction
 * weighs these absorptions by each dye's share of the mix. Two of the search tests take targets
 * from the prediction, so the two directions are held against each other. The tests share no state
 * and can run in any order. Bare leather, 187, 142, 123, is written out in several of them and
 * must change together with the data.
 */
#include "maker/dye_mixer.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace quillon {
namespace {

// Largest channel difference of two colours.
int channelDistance(const TDyeRGB &p, const TDyeRGB &q) {
  // The largest difference counts, not the sum, so a limit of 1 lets each channel be off by one.
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(p[c]) - int(q[c])));
  return d;
}

TEST(DyeColourSpace, SrgbToLinearToSrgbIsTheIdentityForEveryByte) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<unsigned char>(v);
    const TDyeRGB rgb{b, b, b};
    // The way back has to round to the nearest byte: cutting off decimals could turn a value a
    // hair below v into v - 1.
    EXPECT_EQ(LinearToSrgb(SrgbToLinear(rgb)), rgb) << "byte " << v;
  }
}

TEST(DyeColourSpace, LinearValuesOutsideTheUnitRangeAreClamped) {
  // The clamp must come before the conversion to a byte, which is undefined in C++ for a double
  // out of range. The extra parentheses keep the commas of the braces from splitting the macro's
  // arguments.
  EXPECT_EQ(LinearToSrgb({-0.5, 1.7, 0.0}), (TDyeRGB{0, 255, 0}));
}

TEST(DyeColourSpace, WhiteIsLightness100AndNeutral) {
  double L, a, b;
  RgbToLab({255, 255, 255}, L, a, b);
  EXPECT_NEAR(L, 100.0, 0.01);
  EXPECT_NEAR(a, 0.0, 0.01);
  EXPECT_NEAR(b, 0.0, 0.01);
  // Equal inputs go through the same arithmetic, so the difference cancels to exactly 0 and needs
  // no tolerance.
  EXPECT_EQ(DeltaE76({12, 200, 77}, {12, 200, 77}), 0.0);
  // Black against white spans the whole lightness range.
  EXPECT_NEAR(DeltaE76({0, 0, 0}, {255, 255, 255}), 100.0, 0.01);
}

TEST(DyeColourSpace, HexTextHasTwoLowerCaseDigitsPerChannel) {
  // A channel of 0 must still take two digits, or the text would be too short to read back as a
  // colour.
  EXPECT_EQ(RgbToHex({0, 0, 128}), QStringLiteral("#000080"));
  EXPECT_EQ(RgbToHex({187, 142, 123}), QStringLiteral("#bb8e7b"));
}

TEST(DyePigments, BothLinesListTenDyesWithoutTheirDiluent) {
  for (TDyeSystem system : {TDyeSystem::dsREN, TDyeSystem::dsCrafters}) {
    // A new list for each system, so the count of ten cannot include entries from the pass before.
    std::vector<TDyePigment> list;
    ListPigments(system, list);
    ASSERT_EQ(list.size(), 10u);
    for (const TDyePigment &p : list) {
      EXPECT_NE(p.Id, QStringLiteral("natural"));
      EXPECT_NE(p.Id, DiluentId(system));
    }
  }
  std::vector<TDyePigment> ren;
  ListPigments(TDyeSystem::dsREN, ren);
  EXPECT_EQ(ren[0].Id, QStringLiteral("navy_blue"));
  EXPECT_EQ(ren[1].Id, QStringLiteral("lemon_yellow"));
  // The order list does hold the diluent, in first place, which makes 11 entries against the 10 of
  // ListPigments.
  EXPECT_EQ(GetPigmentOrder(TDyeSystem::dsREN).front(), QStringLiteral("natural"));
  EXPECT_EQ(GetPigmentOrder(TDyeSystem::dsCrafters).front(), QStringLiteral("diluent"));
  EXPECT_EQ(GetPigmentOrder(TDyeSystem::dsCrafters).size(), 11u);
}

TEST(DyePigments, DiluentsAreRelabelledAndAddNothing) {
  struct Case {
    TDyeSystem System;
    const char *Id;
  };
  for (const Case &c : {Case{TDyeSystem::dsREN, "natural"}, Case{TDyeSystem::dsCrafters, "diluent"}}) {
    TDyePigment p;
    ASSERT_TRUE(TryGetPigment(c.System, QString::fromLatin1(c.Id), p));
    EXPECT_EQ(p.LabelJa, QStringLiteral("希釈液"));
    EXPECT_EQ(p.LabelEn, QStringLiteral("Diluent"));
    // Zero absorption in each channel means the diluent only lowers the other dyes' shares. Its
    // colour is therefore that of the bare leather.
    EXPECT_EQ(p.A, (TDyeLin{0, 0, 0}));
    EXPECT_EQ(p.RGB, (TDyeRGB{187, 142, 123}));
  }
  TDyePigment missing;
  // The id is filled in beforehand to show that a failed lookup clears the output rather than
  // leaving the caller with an old pigment.
  missing.Id = QStringLiteral("left over");
  EXPECT_FALSE(TryGetPigment(TDyeSystem::dsREN, QStringLiteral("no such dye"), missing));
  EXPECT_TRUE(missing.Id.isEmpty());
}

TEST(DyePigments, ChartDilutionCountsTheSwatchAsHalfStrength) {
  const TDyePigment p = PigmentFromSwatch(MakeSwatch("x", "x", "x", 39, 39, 53), 2.0);
  const TDyeLin bare = BareLeatherKS();
  const TDyeLin lin = SrgbToLinear({39, 39, 53});
  // The leather's own share is taken off before the doubling, otherwise the leather would be
  // counted twice along with the dye.
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(p.A[c], 2.0 * (DyeKS(lin[c]) - bare[c]));
  EXPECT_EQ(ChartDilutionOf(TDyeSystem::dsREN), 2.0);
  EXPECT_EQ(ChartDilutionOf(TDyeSystem::dsCrafters), 2.0);
  // A value that is neither system falls back to 1, which takes the swatch as full strength.
  EXPECT_EQ(ChartDilutionOf(static_cast<TDyeSystem>(7)), 1.0);
}

TEST(DyePrediction, NoDyeGivesTheBareLeather) {
  const TDyeRGB bare{187, 142, 123};
  // The first two recipes have a total weight of 0, so shares cannot be found by dividing by it.
  // The third has weight but no absorption.
  const std::vector<std::vector<TDyeRecipeEntry>> recipes = {
      {},
      {{QStringLiteral("navy_blue"), 0.0}, {QStringLiteral("lemon_yellow"), 0.0}},
      {{QStringLiteral("natural"), 3.0}},
  };
  for (const auto &recipe : recipes) EXPECT_EQ(PredictMix(recipe, TDyeSystem::dsREN).RGB, bare);
  EXPECT_EQ(PredictMix({}, TDyeSystem::dsCrafters).RGB, bare);
  EXPECT_EQ(PredictMix({{QStringLiteral("diluent"), 1.0}}, TDyeSystem::dsCrafters).RGB, bare);
}

TEST(DyePrediction, OneToOneWithDiluentGivesTheChartSwatch) {
  struct Case {
    TDyeSystem System;
    const char *Diluent;
    const char *Dye;
    TDyeRGB Swatch;
  };
  const Case cases[] = {
      {TDyeSystem::dsREN, "natural", "navy_blue", {39, 39, 53}},
      {TDyeSystem::dsREN, "natural", "cherry_red", {133, 31, 29}},
      {TDyeSystem::dsCrafters, "diluent", "turquoise", {13, 77, 101}},
  };
  for (const Case &c : cases) {
    const TDyeMixResult m =
        PredictMix({{QString::fromLatin1(c.Diluent), 1.0}, {QString::fromLatin1(c.Dye), 1.0}}, c.System);
    // One part in two halves the doubled absorption, which gives the swatch back. The limit of 1
    // leaves room for rounding to bytes.
    EXPECT_LE(channelDistance(m.RGB, c.Swatch), 1) << c.Dye;
  }
}

TEST(DyePrediction, AnUnknownDyeOnlyDilutes) {
  // Half the weight goes to an unknown id: the navy counts at half strength, as with the
  // diluent.
  const TDyeRGB withUnknown =
      PredictMix({{QStringLiteral("navy_blue"), 1.0}, {QStringLiteral("no such dye"), 1.0}}, TDyeSystem::dsREN).RGB;
  // An unknown id must stay in the total weight. If it were skipped, navy would have a share of 1
  // instead of 1 / 2 and come out darker.
  const TDyeRGB withDiluent =
      PredictMix({{QStringLiteral("navy_blue"), 1.0}, {QStringLiteral("natural"), 1.0}}, TDyeSystem::dsREN).RGB;
  EXPECT_EQ(withUnknown, withDiluent);
}

TEST(DyeLeastSquares, SolvesAnExactSystemAndRefusesASingularOne) {
  TDyeMatrix A{};
  A[0] = {1, 0, 0, 0};
  A[1] = {0, 2, 0, 0};
  A[2] = {1, 1, 0, 0};
  std::vector<double> x;
  // The list {0, 1} picks the columns to fit. The rows then read x0 = 3, 2 * x1 = 4 and x0 + x1 =
  // 5, which 3 and 2 solve without any remainder.
  ASSERT_TRUE(SolveLeastSquares(A, {3, 4, 5}, {0, 1}, x));
  EXPECT_NEAR(x[0], 3.0, 1e-12);
  EXPECT_NEAR(x[1], 2.0, 1e-12);
  // Column 2 is all zero: its normal equation has no pivot.
  EXPECT_FALSE(SolveLeastSquares(A, {3, 4, 5}, {0, 2}, x));
}

TEST(DyeLeastSquares, NonNegativeWeightsDropAColumnThatWouldGoNegative) {
  // With both columns the fit to (1, -1, 0) would be 2 and -1, so a subset has to be tried.
  TDyeMatrix A{};
  A[0] = {1, 1, 0, 0};
  A[1] = {0, 1, 0, 0};
  A[2] = {0, 0, 0, 0};
  // The unconstrained fit of (1, -1, 0) takes column 1 negative; the best non-negative
  // fit uses column 0 alone.
  const std::vector<double> w = BestNonNegativeWeights(A, 2, {1, -1, 0});
  // The result keeps one place per column, with 0 for a dropped one, so an index still names the
  // same dye.
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0], 1.0, 1e-12);
  EXPECT_EQ(w[1], 0.0);
  // Every subset needs a negative weight: no result.
  EXPECT_TRUE(BestNonNegativeWeights(A, 2, {-1, -1, 0}).empty());
}

TEST(DyeCombinations, LexicographicAndStoppable) {
  const std::vector<QString> ids = {"a", "b", "c", "d"};
  QStringList seen;
  // The callback's return value steers the walk: true goes on, false stops it.
  ForEachCombination(ids, 2, [&](const std::vector<QString> &c) {
    seen << c[0] + c[1];
    return true;
  });
  EXPECT_EQ(seen, (QStringList{"ab", "ac", "ad", "bc", "bd", "cd"}));
  int calls = 0;
  // Three of four ids give four combinations. The second call returns false, so the count must
  // stay at 2.
  ForEachCombination(ids, 3, [&](const std::vector<QString> &) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
  // Choosing none, or more than the four ids there are, makes no call at all, not even with an
  // empty combination.
  for (int k : {0, 5}) {
    calls = 0;
    ForEachCombination(ids, k, [&](const std::vector<QString> &) { return ++calls > 0; });
    EXPECT_EQ(calls, 0) << "k = " << k;
  }
}

TEST(DyeInverseSearch, FindsTheTwoDyeRecipeOfAPredictedColour) {
  const TDyeRGB target =
      PredictMix({{QStringLiteral("natural"), 1.0}, {QStringLiteral("navy_blue"), 1.0}}, TDyeSystem::dsREN).RGB;
  const TInverseResults r = InverseSearch(target, TDyeSystem::dsREN, true);
  // Results are ordered by number of dyes, from 2 to 4. Navy alone would do here, so the two-dye
  // recipe has to carry a partner with almost no share.
  const TInverseResult &two = r[0];
  ASSERT_TRUE(two.HasResult);
  EXPECT_EQ(two.K, 2);
  EXPECT_LT(two.DeltaE, 1.0);
  ASSERT_EQ(two.Recipe.size(), 2u);
  double sum = 0.0;
  double navy = 0.0;
  for (const TInverseRecipeEntry &e : two.Recipe) {
    sum += e.Fraction;
    if (e.PigmentId == QStringLiteral("navy_blue")) navy = e.Fraction;
  }
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_GT(navy, 0.95);  // the other dye at or near zero
  // Navy was mixed one to one with diluent, so it is at half strength and the factor is 2. The
  // fractions cover the dyes alone and add up to 1 without the diluent.
  EXPECT_NEAR(two.Dilution, 2.0, 0.05);
  EXPECT_FALSE(two.OutOfGamut);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].K, i + 2);
}

TEST(DyeInverseSearch, DilutionNotAllowedReportsWhatIsOutOfReach) {
  // A light target needs less than full-strength dye: scaled up to full strength, in gamut.
  const TDyeRGB pale =
      PredictMix({{QStringLiteral("natural"), 9.0}, {QStringLiteral("maron_brown"), 1.0}}, TDyeSystem::dsREN).RGB;
  const TInverseResult light = InverseSearch(pale, TDyeSystem::dsREN, false)[0];
  ASSERT_TRUE(light.HasResult);
  EXPECT_FALSE(light.OutOfGamut);
  // The target was mixed with one part dye in ten, yet with dilution off the factor must be
  // exactly 1.
  EXPECT_EQ(light.Dilution, 1.0);
  // A near-black target needs more than full strength.
  const TInverseResult dark = InverseSearch({5, 5, 8}, TDyeSystem::dsREN, false)[0];
  // Being out of gamut does not mean having no result: the recipe and the flag come together, so a
  // caller has to look at both.
  ASSERT_TRUE(dark.HasResult);
  EXPECT_TRUE(dark.OutOfGamut);
}

TEST(DyeInverseSearch, LabelsAreTheJapaneseDyeNames) {
  const TInverseResults r = InverseSearch({0, 0, 128}, TDyeSystem::dsCrafters, true);
  for (const TInverseResult &res : r) {
    ASSERT_TRUE(res.HasResult);
    // Dyes with a fraction of 0 stay in the recipe, so its length equals K even when fewer dyes
    // would do.
    ASSERT_EQ(static_cast<int>(res.Recipe.size()), res.K);
    for (const TInverseRecipeEntry &e : res.Recipe) {
      TDyePigment p;
      ASSERT_TRUE(TryGetPigment(TDyeSystem::dsCrafters, e.PigmentId, p));
      EXPECT_EQ(e.LabelJa, p.LabelJa);
      EXPECT_GE(e.Fraction, 0.0);
    }
  }
}

}  // namespace
}  // namespace quillon
