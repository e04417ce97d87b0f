// The cap panel and brim path texts, the cone development and its annular sector text.
#include "maker/cap_pattern.h"
#include "maker/cone_development.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/shape.h"
#include "support/editor_fixture.h"

namespace quillon {
namespace {

// Values are rounded to three decimals, then trailing zeros and a bare point go: 96.66666 gives
// 96.667 and 90.0 gives 90. A tiny negative must not leave "-0", and a large value such as
// 1234567.25 must not turn into exponent notation.
TEST(CapPattern, NumbersHaveAtMostThreeDecimals) {
  const std::pair<double, const char *> cases[] = {
      {96.66666, "96.667"}, {90.0, "90"}, {0.5, "0.5"}, {-165.6, "-165.6"}, {-0.0001, "0"}, {1234567.25, "1234567.25"}};
  for (const auto &[value, text] : cases) EXPECT_EQ(FormatCapNumber(value), text) << value;
  EXPECT_EQ(FormatCapPoint(48.33333, -180), "48.333,-180");
}

// The panel is a sixth of the first value wide, 580 / 6 = 96.667, with its apex at half of that,
// 48.333, and 180 up. Its sides mirror each other: the control point at 43.5 has its partner at
// 96.667 - 43.5 = 53.167.
TEST(CapPattern, PanelAndBrimOfTheCommandsValues) {
  TCapParams params = DefaultCapParams();
  // Without this the allowance would widen the base and lift the apex, and the plain sixths in the
  // expected texts would not come out.
  params.SeamAllowance = 0.0;
  const auto list = GenerateCapPattern(580, 180, params);
  EXPECT_EQ(list.at("Panel"),
            "M 0,0 C 0,-99 43.5,-165.6 48.333,-180 C 53.167,-165.6 96.667,-99 96.667,0 C 63.8,7.733 31.9,7.733 0,0 Z");
  EXPECT_EQ(list.at("Brim"),
            "M -95,0 C -95,24.5 -42.75,66.5 0,70 C 42.75,66.5 95,24.5 95,0 C 71.25,-6 -71.25,-6 -95,0 Z");
}

// A CrownRound of 2.0 must act like 0.7 and a BaseCurve of -1.0 like 0. The whole lists are
// compared, so neither the panel nor the brim may differ.
TEST(CapPattern, RoundAndBaseCurveAreClamped) {
  TCapParams wild = DefaultCapParams();
  wild.CrownRound = 2.0;
  wild.BaseCurve = -1.0;
  TCapParams tame = DefaultCapParams();
  tame.CrownRound = 0.7;
  tame.BaseCurve = 0.0;
  EXPECT_EQ(GenerateCapPattern(560, 170, wild), GenerateCapPattern(560, 170, tame));
  // The seam allowance widens the base by 2 S and raises the apex by S.
  const std::string seam = CapPanelPath(600, 100, 7, 0.45, 0);
  // The base is 600 / 6 + 2 * 7 = 114, so the apex stands at x = 57, and its height is 100 + 7 =
  // 107. A find at position 0 makes this a test of the text's beginning only.
  EXPECT_EQ(seam.rfind("M 0,0 C 0,-58.85 57,-98.44 57,-107 C ", 0), 0u) << seam;
}

class CapCommand : public test::EditorTest {};

TEST_F(CapCommand, AddsPanelAndBrimAsOneStep) {
  const std::size_t before = undoStates();
  // The bounds below are those of the texts for 580 and 180 without seam allowance, so the command
  // has to use these values too.
  actSecret_MakeCapPatternExecute(editor);
  EXPECT_EQ(undoStates(), before + 1);
  ASSERT_EQ(doc().Count(), 2);
  for (TQN_Path *s : doc()) EXPECT_TRUE(s->isKind(TShapeKind::Other));
  // The panel's outline: its apex at (48.333, -180), its base from (0, 0) to (96.667, 0).
  const TRectF panel = doc()[0]->Data().GetBounds();
  // Each side checked here passes through an end point of the outline and can be read off the path
  // text. The panel's sagging base and the brim's inner edge are shaped by control points and are
  // left out.
  EXPECT_NEAR(panel.Left, 0.0f, 1e-4);
  EXPECT_NEAR(panel.Right, 96.667f, 1e-3);
  EXPECT_NEAR(panel.Top, -180.0f, 1e-3);
  const TRectF brim = doc()[1]->Data().GetBounds();
  EXPECT_NEAR(brim.Left, -95.0f, 1e-3);
  EXPECT_NEAR(brim.Bottom, 70.0f, 1e-3);
}

TEST(ConeDevelopment, DiceCupDefaults) {
  // Dt' = 60 + 2 * 0.58 * 2, Db' = 50 + 2 * 0.58 * 2.
  for (bool swapped : {false, true}) {
    // The order of the diameters must not matter: the larger one gives BigRadius and OuterR either
    // way.
    const TFrustumDevelopment d =
        swapped ? FrustumDevelopment(52.32, 62.32, 90) : FrustumDevelopment(62.32, 52.32, 90);
    EXPECT_NEAR(d.BigRadius, 31.16, 1e-9);
    EXPECT_NEAR(d.SmallRadius, 26.16, 1e-9);
    EXPECT_NEAR(d.SlantHeight, 90.139, 1e-3);
    // The slant is sqrt(90² + 5²) = 90.139, where 5 is the difference of the radii. OuterR is
    // 31.16 * 90.139 / 5, InnerR is 26.16 * 90.139 / 5, and the angle is 360 * 5 / 90.139 = 19.97
    // degrees.
    EXPECT_NEAR(d.OuterR, 561.7, 0.05);
    EXPECT_NEAR(d.InnerR, 471.6, 0.05);
    EXPECT_NEAR(d.AngleDeg, 19.97, 0.005);
    // Each arc must be as long as the rim it is rolled into, or the wall would not close on its
    // circle.
    EXPECT_NEAR(d.BigCircumference, d.AngleRad * d.OuterR, 1e-9);
    EXPECT_NEAR(d.SmallCircumference, d.AngleRad * d.InnerR, 1e-9);
  }
}

// Equal diameters have a message of their own, since the sector's radius is found by dividing by
// the difference of the radii, which is 0 there.
TEST(ConeDevelopment, RefusesValuesWithoutASector) {
  const struct {
    double top, bottom, height;
    const char *message;
  } cases[] = {{0, 50, 90, "TopDiameter, BottomDiameter, Height は正の値を指定してください。"},
               {60, -1, 90, "TopDiameter, BottomDiameter, Height は正の値を指定してください。"},
               {60, 50, 0, "TopDiameter, BottomDiameter, Height は正の値を指定してください。"},
               {50, 50, 90, "上径=下径（円筒）です。扇形ではなく長方形展開になります。"}};
  for (const auto &c : cases) {
    try {
      FrustumDevelopment(c.top, c.bottom, c.height);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.top << " " << c.bottom << " " << c.height;
    } catch (const std::invalid_argument &e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// The outline runs out along the larger arc with sweep flag 1, straight in to the smaller radius,
// and back with sweep flag 0.
TEST(AnnularSector, TextAndLargeArcFlags) {
  EXPECT_EQ(AnnularSectorPath(100, 50, 90, 0),
            "M 100.000000 0.000000 A 100.000000 100.000000 0 0 1 0.000000 100.000000 "
            "L 0.000000 50.000000 A 50.000000 50.000000 0 0 0 50.000000 0.000000 Z");
  // Beyond 180 degrees both arcs need the large-arc flag, or each would take the short way round.
  // The sweep flags stay as they were.
  const std::string wide = AnnularSectorPath(100, 50, 200, 0);
  EXPECT_NE(wide.find("A 100.000000 100.000000 0 1 1 "), std::string::npos) << wide;
  EXPECT_NE(wide.find("A 50.000000 50.000000 0 1 0 "), std::string::npos) << wide;
  // A margin widens the outer radius and narrows the inner one, not below 0.
  const std::string margin = AnnularSectorPath(100, 5, 90, 10);
  // The radii are 100 + 10 = 110 and 5 - 10 = -5, held at 0, so the inner arc shrinks to the
  // centre.
  EXPECT_EQ(margin.rfind("M 110.000000 0.000000 A 110.000000 110.000000 0 0 1 ", 0), 0u) << margin;
  EXPECT_NE(margin.find("A 0.000000 0.000000 0 0 0 0.000000 0.000000 Z"), std::string::npos) << margin;
  // The parsed sector: the outer arc ends on the ray at the angle.
  const TPathData d = TPathData::fromText(AnnularSectorPath(100, 50, 200, 0));
  // Searching all points keeps the test independent of how many segments the arc is parsed into.
  // The point looked for is about (-93.97, -34.20).
  bool reached = false;
  const double t = 200.0 * 3.14159265358979 / 180.0;
  for (const TPathPoint &p : d.Points())
    if (std::abs(p.Point.X - 100 * std::cos(t)) < 1e-3 && std::abs(p.Point.Y - 100 * std::sin(t)) < 1e-3) reached = true;
  EXPECT_TRUE(reached);
}

// Both ends of the angle range are refused, and so are equal radii. The row 0, 0 breaks two rules
// and expects the first message, so the radii's signs are checked before they are compared with
// each other.
TEST(AnnularSector, RefusesRadiiAndAnglesOutOfRange) {
  const struct {
    double outer, inner, angle;
    const char *message;
  } cases[] = {{0, 0, 90, "OuterR>0, InnerR>=0 を指定してください。"},
               {10, -1, 90, "OuterR>0, InnerR>=0 を指定してください。"},
               {10, 5, 0, "AngleDeg は (0, 360) の範囲で指定してください。"},
               {10, 5, 360, "AngleDeg は (0, 360) の範囲で指定してください。"},
               {10, 10, 90, "InnerR は OuterR より小さくしてください。"}};
  for (const auto &c : cases) {
    try {
      AnnularSectorPath(c.outer, c.inner, c.angle, 0);
      ADD_FAILURE() << "no error for " << c.outer << " " << c.inner << " " << c.angle;
    } catch (const std::invalid_argument &e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace quillon
