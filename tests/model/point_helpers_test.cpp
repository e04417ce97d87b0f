/*
 * Checks the point, angle, segment, JSON and colour helpers against values worked out by hand, in
 * screen coordinates where y grows downward. The tests share no fixture or state, so their order
 * does not matter. Small tables and direct calls cover edge cases such as zero vectors, exact
 * halves and tolerance limits, while one test compares the closeness checks with calcDistance over
 * scattered points and another walks the whole colour table.
 */
#include "model/point_helpers.h"
#include "model/color_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "model/model_test_util.h"
#include "platform/json_text.h"

namespace quillon {
namespace {

using test::pointNear;

TEST(PointHelpers, Round2RoundsHalvesAwayFromZero) {
  EXPECT_FLOAT_EQ(round2(2.345f), 2.35f);
  EXPECT_FLOAT_EQ(round2(-2.345f), -2.35f);
  EXPECT_EQ(round2(0.004f), 0.0f);
  // Exact binary halves round away from zero; a float just below a half does not.
  EXPECT_FLOAT_EQ(round2(0.125f), 0.13f);
  EXPECT_FLOAT_EQ(round2(-0.125f), -0.13f);
  EXPECT_FLOAT_EQ(round2(-0.005f), 0.0f);  // -0.004999999888...
  // 1.03125 is exact in binary and scales to 10312.5 at four decimals, a true half, so the two
  // signs go outward to 10313 and -10313.
  const TPointF p = roundPoint4({1.03125f, -1.03125f});
  EXPECT_FLOAT_EQ(p.X, 1.0313f);
  EXPECT_FLOAT_EQ(p.Y, -1.0313f);
}

TEST(PointHelpers, ClosenessRulesUseTheirFixedTolerances) {
  struct Case {
    TPointF a, b;
    float tol;
    bool same;
  };
  // Tolerance 0 compares rounded coordinates, not the distance: points 0.008 apart count as the
  // same here while points 0.002 apart do not. A positive tolerance is a strict limit on the
  // distance.
  const Case cases[] = {
      {{1.004f, 0}, {0.996f, 0}, 0.0f, true},   // both round to 1.00
      {{1.004f, 0}, {1.006f, 0}, 0.0f, false},  // 1.00 against 1.01
      {{0, 0}, {0.5f, 0}, 0.5f, false},          // not strictly below
      {{0, 0}, {0.49f, 0}, 0.5f, true},
  };
  for (const auto &c : cases) EXPECT_EQ(isSamePoint(c.a, c.b, c.tol), c.same) << c.b.X << " tol " << c.tol;

  EXPECT_TRUE(isCoincident({0, 0}, {0.0079f, 0}));
  EXPECT_FALSE(isCoincident({0, 0}, {0.0081f, 0}));
  // The float distance 0.05 lies slightly above the double constant 0.05.
  EXPECT_FALSE(isNearPoint({0, 0}, {0.05f, 0}));
  EXPECT_TRUE(isNearPoint({0, 0}, {0.0499f, 0}));
  // This test accepts a band, not a disc: 0.04 is too close for it and 0.21 too far.
  EXPECT_FALSE(isAlmostNearPoint({0, 0}, {0.04f, 0}));
  EXPECT_TRUE(isAlmostNearPoint({0, 0}, {0.1f, 0}));
  EXPECT_TRUE(isAlmostNearPoint({0, 0}, {0.19f, 0}));
  EXPECT_FALSE(isAlmostNearPoint({0, 0}, {0.21f, 0}));
}

// The closeness tests answer as the distance does for points scattered around their
// reach in every direction, at small and large coordinates, and on each axis alone.
TEST(PointHelpers, ClosenessTestsAgreeWithTheDistance) {
  // The fixed seed repeats the same points on each run, but the standard leaves the distribution's
  // mapping to the library, so counts may differ between toolchains.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-0.08f, 0.08f);
  const TPointF origins[] = {{0, 0}, {3.25f, -7.5f}, {1234.5f, 987.25f}, {-40000.0f, 25000.0f}};
  int near = 0, coincident = 0;
  for (const TPointF o : origins)
    for (int i = 0; i < 20000; ++i) {
      // One point in three moves along x alone; for the others dy shrinks by a factor of 1 to 7,
      // which varies the direction.
      const float dx = spread(random), dy = (i % 3 == 0) ? 0.0f : spread(random) / float(1 + i % 7);
      const TPointF p{o.X + dx, o.Y + dy};
      // Measured from the stored point, not from dx and dy: near -40000 floats are about 0.004
      // apart, so the sum lands noticeably off the drawn offset.
      const double d = calcDistance(o, p);
      ASSERT_EQ(isNearPoint(o, p), d <= 0.05) << p.X << "," << p.Y;
      ASSERT_EQ(isNearPoint(p, o), d <= 0.05) << p.X << "," << p.Y;
      ASSERT_EQ(isCoincident(o, p), d <= 0.008) << p.X << "," << p.Y;
      near += d <= 0.05;
      coincident += d <= 0.008;
    }
  EXPECT_GT(near, 10000);  // the scatter reaches both sides of each edge
  EXPECT_GT(coincident, 500);
  // A NaN distance fails each comparison, so a check turned round to "not greater than the limit"
  // would wrongly accept it.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(isNearPoint({0, 0}, {inf, 0}));
  EXPECT_FALSE(isNearPoint({0, 0}, {0, nan}));
  EXPECT_FALSE(isCoincident({nan, 0}, {0, 0}));
}

TEST(PointHelpers, AxisFolding) {
  // The sign is dropped before folding: -100 becomes 100 and then 10, where a floored modulo would
  // give 80.
  EXPECT_FLOAT_EQ(foldAngleToAxis(-100), 10);
  EXPECT_FLOAT_EQ(foldAngleToAxis(135), 45);
  EXPECT_FLOAT_EQ(foldAngleToAxis(270.25f), 0.25f);
  EXPECT_FALSE(isSlightlyOffAxis(0));
  EXPECT_TRUE(isSlightlyOffAxis(0.5f));
  // 89.6 is 0.4 short of the next axis, so nearness counts from either side; an angle exactly on
  // an axis is not "off" it.
  EXPECT_TRUE(isSlightlyOffAxis(89.6f));
  EXPECT_FALSE(isSlightlyOffAxis(0.6f));
  EXPECT_FALSE(isSlightlyOffAxis(90));
}

TEST(PointHelpers, VectorsAndAngles) {
  // Radians from 0 up to a full turn, so straight up is 3π/2 and not -π/2.
  EXPECT_DOUBLE_EQ(calcVectorAngle({0, -1}), 3 * std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(calcVectorAngle({0, 0}), 0.0);
  EXPECT_TRUE(pointNear(rotateVector({1, 0}, 90), {0, 1}, 1e-7));
  EXPECT_TRUE(pointNear(calcUnitVector({1, 1}, {4, 5}), {0.6f, 0.8f}, 1e-7));
  // Equal points have no direction; the zero vector comes back instead of the NaN that 0/0 would
  // give.
  EXPECT_TRUE(pointNear(calcUnitVector({1, 1}, {1, 1}), {0, 0}, 0));
  EXPECT_TRUE(pointNear(calcPerpendicular({1, 0}, true), {0, -1}, 0));
  EXPECT_TRUE(pointNear(calcPerpendicular({1, 0}, false), {0, 1}, 0));
  // A zero vector yields cosine -1 and so 180 degrees, which callers cannot tell from a true
  // reversal.
  EXPECT_FLOAT_EQ(calcCosBetween({0, 0}, {1, 0}), -1);
  EXPECT_FLOAT_EQ(calcAngleBetween({0, 0}, {1, 0}), 180);
  EXPECT_NEAR(calcAngleBetween({1, 0}, {1, 1}), 45, 1e-5);
  // A positive angle turns +x toward +y.
  EXPECT_TRUE(pointNear(rotatePoint({2, 1}, {1, 1}, 90), {1, 2}, 1e-6));
  EXPECT_TRUE(pointNear(rotatePointWithMatrix({2, 1}, 90, {1, 1}), {1, 2}, 1e-6));
  EXPECT_EQ(calcRotationSense({1, 0}, {0, 1}, {0, 0}), 1);
  EXPECT_EQ(calcRotationSense({1, 0}, {0, -1}, {0, 0}), -1);
}

TEST(PointHelpers, AngleAtVertexSignAndReflex) {
  struct Case {
    TPointF p2;
    bool reflex;
    int hint;
    float expected;
  };
  // Reflex takes 360 minus the size and flips the sign, so 90 becomes -270. A hint of 1 or -1 then
  // decides the sign itself, which turns that -270 into 270.
  const Case cases[] = {
      {{0, 1}, false, 0, 90},    {{0, 1}, true, 0, -270}, {{0, -1}, false, 0, -90},
      {{0, -1}, true, 0, 270},   {{0, 1}, false, -1, -90}, {{0, 1}, true, 1, 270},
      {{-1, 1}, false, 0, 135},  {{1, -1}, true, 0, 315},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(calcAngleAtVertex({0, 0}, {1, 0}, c.p2, c.reflex, c.hint), c.expected, 1e-3)
        << c.p2.X << "," << c.p2.Y << " reflex " << c.reflex << " hint " << c.hint;
}

TEST(PointHelpers, ArcPointAngleAndTriangleHeight) {
  // The cosine gives the size and the side of the centre gives the sign: (0, -10) has cosine 0,
  // hence 90, made negative.
  EXPECT_FLOAT_EQ(calcArcPointAngle({0, 0}, {10, 0}, {10, 10}), 0);
  EXPECT_FLOAT_EQ(calcArcPointAngle({0, 0}, {0, -10}, {10, 10}), -90);  // above the centre
  EXPECT_FLOAT_EQ(calcArcPointAngle({0, 0}, {0, 10}, {10, 10}), 90);
  EXPECT_FLOAT_EQ(calcArcPointAngle({0, 0}, {-10, 0}, {10, 10}), 180);
  // Outside the radius the cosine is clamped.
  EXPECT_FLOAT_EQ(calcArcPointAngle({0, 0}, {12, 1}, {10, 10}), 0);
  // The height stands on the third side: area 6 gives 2 * 6 / 5 = 2.4.
  EXPECT_FLOAT_EQ(calcTriangleHeight(3, 4, 5), 2.4f);
  EXPECT_FLOAT_EQ(calcTriangleHeight(1, 1, 5), 0);  // no such triangle
}

TEST(PointHelpers, PointOnSegment) {
  float cross = 0;
  EXPECT_TRUE(isPointOnSegment({0, 0}, {10, 0}, {5, 0.05f}, cross, 0.1f));
  // The output is the raw cross product, 10 * 0.05 = 0.5, while the tolerance applies to the
  // distance 0.05; otherwise this point would fail against 0.1.
  EXPECT_FLOAT_EQ(cross, 0.5f);
  EXPECT_FALSE(isPointOnSegment({0, 0}, {10, 0}, {5, 0.2f}, cross, 0.1f));
  EXPECT_FALSE(isPointOnSegment({0, 0}, {10, 0}, {10.5f, 0}, cross, 0.1f));
  EXPECT_FALSE(isPointOnSegment({3, 3}, {3, 3}, {3, 3}, cross, 0.1f));  // zero-length segment
}

TEST(PointHelpers, PointJsonForms) {
  EXPECT_EQ(writeJsonText(pointToJson({12.4f, 0})), "[12.3999996185303,0.0]");
  EXPECT_EQ(writeJsonText(pointToJson({-3, 0.5f})), "[-3.0,0.5]");
  const TPointF p = jsonToPoint(parseJsonText(R"(["1.5", 2])"));
  EXPECT_TRUE(pointNear(p, {1.5f, 2}, 0));
  EXPECT_TRUE(pointNear(jsonToPoint(pointToJson({12.4f, -7.1f})), {12.4f, -7.1f}, 0));
  // Non-finite coordinates have no JSON form: the writer refuses them, the reader too.
  EXPECT_THROW(writeJsonText(pointToJson({std::nanf(""), 1})), std::runtime_error);
  // 1e39 is a valid double but exceeds the float range, so it is refused like the infinite text.
  for (const char *bad : {"[1]", "[]", R"(["a", 1])", "{}", "[null, 1]", "[1e39, 0]", R"(["INF", 0])"})
    EXPECT_THROW(jsonToPoint(parseJsonText(bad)), std::runtime_error) << bad;
}

TEST(PointHelpers, ColourTexts) {
  EXPECT_EQ(colorToHexARGB(0xFF0080C0), "FF0080C0");
  EXPECT_EQ(colorToText(0xFF000000), "Black");
  EXPECT_EQ(colorToText(0xFF00FFFF), "Aqua");  // first name of a shared value
  EXPECT_EQ(colorToText(0x80FF0000), "#80FF0000");
  EXPECT_EQ(colorToSvgText(0xFF102030), "#102030");
  EXPECT_EQ(colorToSvgText(0x80102030), "#80102030");
  EXPECT_EQ(colorToSvgText(0xFFFF0000), "Red");

  struct Case {
    const char *text;
    TAlphaColor value;
  };
  // Text without a hex mark or a name is read as a decimal number: "-1" wraps to all bits set, and
  // "255" fills only the lowest byte.
  const Case reads[] = {
      {"", 0},
      {"#FF0000", 0x00FF0000},  // taken as written: alpha 0
      {"#FF102030", 0xFF102030},
      {"x80102030", 0x80102030},
      {"white", 0xFFFFFFFF},
      {"claRed", 0xFFFF0000},
      {"CORNFLOWERBLUE", 0xFF6495ED},
      {"-1", 0xFFFFFFFF},
      {"255", 0x000000FF},
      {"$FF00FF00", 0xFF00FF00},
  };
  for (const auto &c : reads) EXPECT_EQ(textToColor(c.text), c.value) << c.text;
  for (const char *bad : {"#12G", "notacolour", "#123456789", "12.5"})
    EXPECT_THROW(textToColor(bad), std::runtime_error) << bad;
  // A bare JSON number is refused, although the same digits as text would be read.
  EXPECT_THROW(jsonToColor(nlohmann::ordered_json(5)), std::runtime_error);
}

TEST(PointHelpers, EveryNamedColourRoundTrips) {
  for (const auto &entry : namedColors()) {
    const TAlphaColor value = textToColor(std::string(entry.Name));
    EXPECT_EQ(value, entry.Value) << entry.Name;
    // Compared by value, because a name that shares its value comes back as the first name with
    // that value.
    EXPECT_EQ(textToColor(colorToText(value)), value) << entry.Name;
  }
  EXPECT_EQ(namedColors().size(), 147u);
}

}  // namespace
}  // namespace quillon
