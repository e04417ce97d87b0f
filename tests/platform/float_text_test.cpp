// The single-precision number writer against the general writer of the widened double
// (std::to_chars underneath): the same characters for special values, every power of two
// and of ten in range with their neighbours, the switch between fixed and exponent form,
// both ends of the integer path, halfway cases and millions of random floats.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/float_text.h"
#include "platform/number_chars.h"

namespace quillon {
namespace {

std::string fastText(float value) {
  char buf[kFloatGeneral15Size];
  return std::string(buf, writeFloatGeneral15(value, buf));
}

std::string generalText(float value) {
  char buf[kGeneral15Size];
  return std::string(buf, writeGeneral15(static_cast<double>(value), buf));
}

// The value, its neighbours on both sides and the same three negated.
std::vector<float> withNeighbours(float value) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float up = std::nextafter(value, kInf), down = std::nextafter(value, -kInf);
  return {value, up, down, -value, -up, -down};
}

// Counts the floats whose texts differ, printing the first few.
int mismatches(const std::vector<float> &values) {
  int bad = 0;
  for (const float v : values) {
    const std::string fast = fastText(v), general = generalText(v);
    if (fast != general && ++bad <= 5)
      ADD_FAILURE() << "bits " << std::hex << std::bit_cast<std::uint32_t>(v) << ": " << fast << " instead of "
                    << general;
  }
  return bad;
}

TEST(FloatTextTest, SpecialValuesPowersAndBoundariesMatchTheGeneralWriter) {
  using L = std::numeric_limits<float>;
  std::vector<float> values = {0.0f, -0.0f, L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(),
                               L::signaling_NaN(), L::denorm_min(), -L::denorm_min(), L::epsilon(),
                               std::bit_cast<float>(0x007FFFFFu)};  // the largest subnormal
  for (const float v : {L::min(), L::max(), 1.0f, 0.1f, 12.4f, 0.0001f, 1e15f, 5e-7f, 1e-5f, 123456789.0f})
    for (const float n : withNeighbours(v)) values.push_back(n);
  // Every power of two, from the smallest subnormal to the largest.
  for (int e = -149; e <= 127; ++e)
    for (const float n : withNeighbours(std::ldexp(1.0f, e))) values.push_back(n);
  // Every power of ten in range, as the nearest float.
  for (int e = -45; e <= 38; ++e)
    for (const float n : withNeighbours(std::strtof(("1e" + std::to_string(e)).c_str(), nullptr)))
      values.push_back(n);
  // Where the integer path ends (m * 5^k past 128 bits): the lowest and highest
  // mantissas of the binary exponents around it, and all-ones and odd mantissas.
  for (std::uint32_t biased = 100; biased <= 110; ++biased)
    for (const std::uint32_t m : {0u, 1u, 0x7FFFFFu, 0x555555u, 0x2AAAABu})
      values.push_back(std::bit_cast<float>(biased << 23 | m));
  // The largest floats below each power of ten that round up to it at 15 digits, and
  // whole numbers around 2^24 and 10^15 where fixed form gives way to the exponent.
  for (float v = 16777200.0f; v < 16777300.0f; v = std::nextafter(v, 1e30f)) values.push_back(v);
  for (float v = 999999000000000.0f; v < 1000001000000000.0f; v = std::nextafter(v, 1e30f)) values.push_back(v);
  for (float v = 0.0000999f; v < 0.0001001f; v = std::nextafter(v, 1.0f)) values.push_back(v);
  EXPECT_EQ(mismatches(values), 0) << values.size() << " values";
}

// Floats whose exact value has 16 significant digits ending in 5 lie halfway between two
// 15-digit texts; they go to the even one, as the general writer does.
TEST(FloatTextTest, HalfwayValuesRoundToTheEvenDigit) {
  const std::uint32_t halfway[] = {0x34800000, 0x35400000, 0x35C00000, 0x36200000, 0x36900000, 0x37080000,
                                   0x37300000, 0x38040000, 0x384C0000, 0x38DC0000, 0x38F40000, 0x39A10000,
                                   0x39B30000, 0x39C50000};
  int roundedUp = 0, roundedDown = 0;
  for (const std::uint32_t bits : halfway) {
    const float f = std::bit_cast<float>(bits);
    // The fixture is a true halfway case: the exact digits end in 5 at the 16th.
    char exact[80];
    const auto r = std::to_chars(exact, exact + sizeof exact, static_cast<double>(f), std::chars_format::scientific, 40);
    const std::string text(exact, r.ptr);
    const std::string digits = text.substr(0, 1) + text.substr(2, text.find('e') - 2);
    ASSERT_EQ(digits[15], '5') << text;
    ASSERT_EQ(digits.find_first_not_of('0', 16), std::string::npos) << text;
    (digits[14] % 2 == 0 ? roundedDown : roundedUp) += 1;
    EXPECT_EQ(fastText(f), generalText(f)) << text;
    EXPECT_EQ(fastText(-f), generalText(-f)) << text;
  }
  // Both directions are met.
  EXPECT_GT(roundedUp, 0);
  EXPECT_GT(roundedDown, 0);
}

TEST(FloatTextTest, RandomFloatsMatchTheGeneralWriter) {
  std::mt19937 random(20261211);
  std::vector<float> values;
  // Any bit pattern at all, and coordinates of a drawing (millimetres, two decimals).
  for (int i = 0; i < 3'000'000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  std::uniform_int_distribution<int> hundredths(-500'000, 500'000);
  for (int i = 0; i < 1'000'000; ++i) values.push_back(static_cast<float>(hundredths(random)) / 100.0f);
  EXPECT_EQ(mismatches(values), 0);
}

}  // namespace
}  // namespace quillon
