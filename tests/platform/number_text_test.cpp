/*
 * Checks writing numbers as text, reading them back and rounding halves, using tables of inputs
 * with literal results. Writing and parsing meet in a round trip, where the text of a float must
 * parse to a double that narrows to the same float. The rounding checks move from small decimals
 * to the limits of double precision and end in a bit-for-bit comparison with std::round. The tests
 * share no state, and the random inputs come from a fixed seed, so a failure repeats.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace quillon {
namespace {

TEST(NumberText, FloatsAreWidenedAndWrittenWith15Digits) {
  struct Case {
    float value;
    const char *withDotZero;
    const char *withoutDotZero;
  };
  // Widening exposes the float's real value: 12.4f is 12.39999961853027..., which 15 significant
  // digits turn into 12.3999996185303. Negative zero loses its sign, and the exponent form gets no
  // ".0" even from floatToText.
  const Case cases[] = {
      {10.0f, "10.0", "10"},
      {0.5f, "0.5", "0.5"},
      {12.4f, "12.3999996185303", "12.3999996185303"},
      {3.85f, "3.84999990463257", "3.84999990463257"},
      {3.38f, "3.38000011444092", "3.38000011444092"},
      {0.0f, "0.0", "0"},
      {-0.0f, "0.0", "0"},
      {-3.0f, "-3.0", "-3"},
      {2147483648.0f, "2147483648.0", "2147483648"},
      {0.0001f, "9.99999974737875E-5", "9.99999974737875E-5"},
      {0.25f, "0.25", "0.25"},
      {1e20f, "1.00000002004088E20", "1.00000002004088E20"},
      {1e15f, "999999986991104.0", "999999986991104"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(floatToText(c.value), c.withDotZero) << c.value;
    EXPECT_EQ(floatToTextNoDotZero(c.value), c.withoutDotZero) << c.value;
  }
  // These sit at the switch to exponent form. The double 0.0001 stays plain, but 0.0001f widens to
  // slightly less and gets an exponent; 1e15 gets one, but 1e15f widens to 999999986991104 and
  // stays plain.
  EXPECT_EQ(doubleToText(1e-5), "1E-5");
  EXPECT_EQ(doubleToText(0.0001), "0.0001");
  EXPECT_EQ(doubleToText(1e15), "1E15");
  EXPECT_EQ(doubleToText(-2.5e-7), "-2.5E-7");
  EXPECT_EQ(doubleToText(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(doubleToText(std::nan("")), "NAN");
}

TEST(NumberText, WrittenFloatsReadBackToTheSameFloat) {
  for (float v : {12.4f, -7.1f, 3.38f, 1e-6f, 123456.789f, 0.3f, 1e30f, -0.0001234f}) {
    const auto back = parseDouble(floatToText(v));
    // ASSERT leaves the test here, so an empty optional is never dereferenced below.
    ASSERT_TRUE(back.has_value()) << v;
    EXPECT_EQ(static_cast<float>(*back), v);
  }
}

TEST(NumberText, ParsingIsStrictAndLocaleFree) {
  struct Case {
    const char *text;
    std::optional<double> value;
  };
  // Blanks around the number are accepted, but not between sign and digits. Underflow gives 0
  // (1e-400), whereas overflow (1e400) gives no value.
  const Case cases[] = {
      {"1.5", 1.5},   {" -2.25 ", -2.25}, {"+3", 3.0},      {"1E-5", 1e-5}, {"1.5e3", 1500.0},
      {".5", 0.5},    {"1e-400", 0.0},    {"1,5", std::nullopt}, {"", std::nullopt},
      {"abc", std::nullopt}, {"1.5x", std::nullopt}, {"1e400", std::nullopt}, {"inf", std::nullopt},
      {"- 1", std::nullopt},
  };
  for (const auto &c : cases) EXPECT_EQ(parseDouble(c.text), c.value) << c.text;
  EXPECT_EQ(parseDoubleAcceptComma("3,5"), 3.5);
  EXPECT_EQ(parseDoubleAcceptComma("3.5"), 3.5);
  EXPECT_TRUE(std::isinf(*parseDouble("-INF")));
  // NaN compares unequal even to itself, so it needs isnan instead of a table row.
  EXPECT_TRUE(std::isnan(*parseDouble("NAN")));

  EXPECT_EQ(parseInt32("-12"), -12);
  EXPECT_EQ(parseInt32("+7"), 7);
  // One above the largest int32: refused, not wrapped or clamped.
  EXPECT_EQ(parseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(parseInt32("1.0"), std::nullopt);
  EXPECT_EQ(parseInt32(""), std::nullopt);
}

TEST(NumberText, RoundingHelpers) {
  struct Case {
    double value;
    int decimals;
    double even, away;
  };
  // The ties are exact in binary. 0.125 lies midway between 0.12 and 0.13, so the two rules
  // differ; -0.375 gives -0.38 under both, as 8 is even and also farther from zero.
  const Case cases[] = {
      {2.5, 0, 2.0, 3.0},     {3.5, 0, 4.0, 4.0},     {-2.5, 0, -2.0, -3.0},
      {0.125, 2, 0.12, 0.13}, {-0.375, 2, -0.38, -0.38}, {1.2, 0, 1.0, 1.0},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(roundHalfEven(c.value, c.decimals), c.even) << c.value;
    EXPECT_DOUBLE_EQ(roundHalfAwayFromZero(c.value, c.decimals), c.away) << c.value;
  }
}

// Values where adding a half before truncating goes wrong: the largest double below 0.5,
// and whole numbers above 2^52 whose neighbours are 1 or 2 apart. Compared exactly.
TEST(NumberText, RoundingIsExactAtTheEdgesOfDoublePrecision) {
  // Adding 0.5 to this value gives exactly 1.0 in double arithmetic, so truncating the sum would
  // return 1 instead of 0.
  const double belowHalf = std::nextafter(0.5, 0.0);  // 0.49999999999999994
  const double two52 = 4503599627370496.0;
  const struct {
    double value, expected;
  } cases[] = {
      {belowHalf, 0.0},        {-belowHalf, -0.0},          {two52 + 1.0, two52 + 1.0},
      {two52 + 3.0, two52 + 3.0}, {-(two52 + 1.0), -(two52 + 1.0)}, {2.0 * two52 + 2.0, 2.0 * two52 + 2.0},
      {0.5, 1.0},              {1.5, 2.0},                  {-0.5, -1.0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(roundHalfAwayFromZero(c.value), c.expected) << std::setprecision(17) << c.value;
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is compared separately.
    EXPECT_EQ(std::signbit(roundHalfAwayFromZero(c.value)), std::signbit(c.expected)) << c.value;
  }
  EXPECT_EQ(roundHalfEven(two52 + 1.0), two52 + 1.0);
  EXPECT_EQ(roundHalfEven(belowHalf), 0.0);
}

// The inline rounding is std::round, bit for bit (the sign of a zero included): halves and
// their neighbours at every magnitude, random values of every exponent, the ends of the
// range where doubles stop having fractions, and values that are no numbers.
TEST(NumberText, InlineRoundingIsTheLibrarysRound) {
  // 9.3e18 lies just beyond 2^63 (about 9.22e18), outside the range of a signed 64-bit integer.
  std::vector<double> values = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::denorm_min(), 9.3e18, -9.3e18, 1e300, -1e300};
  for (double whole = 0.0; whole < 1e17; whole = whole * 3.0 + 1.0)
    for (const double sign : {1.0, -1.0})
      for (const double at : {whole + 0.5, whole, whole + 1.0 - 1e-9}) {
        values.push_back(sign * at);
        values.push_back(std::nextafter(sign * at, 0.0));
        values.push_back(std::nextafter(sign * at, sign * 1e300));
      }
  std::mt19937_64 random(7);
  for (int k = 0; k < 20000; ++k) {
    // Random bits, unlike a uniform range of values, spread over all exponents and can also
    // produce infinities and NaNs.
    const std::uint64_t bits = random();
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  const auto bitsOf = [](double d) {
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  for (const double v : values) {
    const double expected = std::round(v), got = roundToWholeHalfAwayFromZero(v);
    // A NaN result only has to be a NaN; its bits are not compared.
    if (std::isnan(v))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(bitsOf(got), bitsOf(expected)) << std::setprecision(17) << v;
  }
}

}  // namespace
}  // namespace quillon
