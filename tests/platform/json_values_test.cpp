/*
 * Checks the readers that turn a JSON value into an integer, a double, a float, a boolean, a text
 * view or a point. Most tests are tables: a row pairs a JSON value with the fault the reader must
 * report and, where it is taken, the result, and checkTable runs the reader over the rows. Readers
 * that take a mode are wrapped in lambdas that fix it, so one table can serve two modes. Texts and
 * points have loops of their own, as they compare an address or two coordinates.
 */
#include "platform/json_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quillon {
namespace {

constexpr float kMaxFloat = std::numeric_limits<float>::max();
constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
constexpr auto kNone = TJsonFault::None;
constexpr auto kWrongType = TJsonFault::WrongType;
constexpr auto kBadValue = TJsonFault::BadValue;
constexpr auto kOutOfRange = TJsonFault::OutOfRange;

// One row of a reader's table: the value, what the reader must say about it, and the
// value it must give when it takes it.
template <typename T>
struct TCase {
  TJson value;
  TJsonFault fault;
  // Rows that expect a fault leave this out; checkTable compares it only when the fault is kNone.
  T expected{};
};

// T cannot be deduced from a braced list, so calls that write their rows in place name it, as in
// checkTable<int>. The checks are EXPECT, not ASSERT, so one failing row does not stop those after
// it.
template <typename T, typename Read>
void checkTable(const std::vector<TCase<T>> &cases, Read read) {
  for (const TCase<T> &c : cases) {
    // The rows share the same check lines, so the dumped value is what tells which row failed.
    SCOPED_TRACE(c.value.dump());
    const TJsonRead<T> got = read(c.value);
    EXPECT_EQ(got.Fault, c.fault);
    // Callers may test the result itself instead of its fault, so the two must agree.
    EXPECT_EQ(static_cast<bool>(got), c.fault == kNone);
    if (c.fault == kNone) {
      EXPECT_EQ(got.Value, c.expected);
    }
  }
}

// The same number can fail in two ways: 2147483648 is a bad value as a text but out of range as a
// JSON number. 4294967296 is 2^32, which cut to 32 bits would pass for 0, so the range must be
// checked before narrowing.
TEST(JsonValues, Integers) {
  checkTable<int>(
      {
          {"42", kNone, 42},
          {" -7\t", kNone, -7},  // blanks around a text are allowed
          {"+5", kNone, 5},
          {"2147483647", kNone, 2147483647},
          {42, kNone, 42},
          {42.0, kNone, 42},  // a whole JSON float
          {-2147483648LL, kNone, std::numeric_limits<int>::min()},
          {2147483647ULL, kNone, std::numeric_limits<int>::max()},
          {-2147483648.0, kNone, std::numeric_limits<int>::min()},
          {"1.0", kBadValue},  // not an integer text
          {"abc", kBadValue},
          {"", kBadValue},
          {"2147483648", kBadValue},
          {"0x10", kBadValue},
          {2147483648LL, kOutOfRange},
          {-2147483649LL, kOutOfRange},
          {4294967296ULL, kOutOfRange},
          {1.5, kOutOfRange},
          {2147483648.0, kOutOfRange},
          {nullptr, kWrongType},
          {true, kWrongType},
          {TJson::array({1}), kWrongType},
          {TJson::object(), kWrongType},
      },
      readJsonInt);
}

// Results are compared exactly, with no tolerance. "1,5" must be refused as a whole, not read as 1
// up to the comma.
TEST(JsonValues, Numbers) {
  checkTable<double>(
      {
          {"12.5", kNone, 12.5},
          {" 3 ", kNone, 3.0},
          {"1E-5", kNone, 1e-5},
          {"-2.5e-7", kNone, -2.5e-7},
          {"1e300", kNone, 1e300},  // a double: no float range here
          {7, kNone, 7.0},
          {-0.25, kNone, -0.25},
          {"1,5", kBadValue},  // the C locale's "." only
          {"ten", kBadValue},
          {"", kBadValue},
          {"1.0.0", kBadValue},
          {nullptr, kWrongType},
          {false, kWrongType},
          {TJson::array(), kWrongType},
      },
      readJsonNumber);
}

TEST(JsonValues, Floats) {
  const auto finite = [](const TJson &v) { return readJsonFloat(v, TNonFinite::Refuse); };
  const auto any = [](const TJson &v) { return readJsonFloat(v, TNonFinite::Accept); };
  // These rows hold in both modes, so accepting non-finite values does not turn a too large number
  // such as 1e39 into infinity. Near the top, floats lie 2^104 apart, about 2.03e31; half of that
  // above the largest gives about 3.402823567797337E38, which falls between the rows ending in 733
  // and 734.
  const std::vector<TCase<float>> both = {
      {"12.3999996185303", kNone, 12.4f},
      {12.5, kNone, 12.5f},
      {"-7", kNone, -7.0f},
      // The largest float written with 15 digits reads back as the largest float, and so
      // does anything up to half a step above it; from there on no float holds it.
      {"3.40282346638529E38", kNone, kMaxFloat},
      {-3.40282346638529E38, kNone, -kMaxFloat},
      {"3.40282356779733E38", kNone, kMaxFloat},
      {"3.40282356779734E38", kOutOfRange},
      {"1e39", kOutOfRange},
      {-1e300, kOutOfRange},
      {"1,5", kBadValue},
      {"x", kBadValue},
      {nullptr, kWrongType},
      {true, kWrongType},
  };
  checkTable(both, finite);
  checkTable(both, any);

  // Refused, these are out of range and not bad values: the text is understood, unlike "x".
  checkTable<float>({{"INF", kOutOfRange}, {"-INF", kOutOfRange}, {"NAN", kOutOfRange}}, finite);
  checkTable<float>({{"INF", kNone, kFloatInfinity}, {"-INF", kNone, -kFloatInfinity}}, any);
  // NaN is not equal to itself, so a table row comparing with EXPECT_EQ would fail even on a right
  // result.
  const TJsonRead<float> nan = any("NAN");
  EXPECT_TRUE(nan);
  EXPECT_TRUE(std::isnan(nan.Value));
}

// The text must match exactly here: the blank in "-1 " is enough to refuse it, and the JSON
// numbers 1 and 0 are the wrong type.
TEST(JsonValues, BooleansAsFlags) {
  checkTable<bool>(
      {
          {"-1", kNone, true},
          {"1", kNone, true},
          {"0", kNone, false},
          {true, kNone, true},
          {false, kNone, false},
          {"true", kBadValue},
          {"false", kBadValue},
          {"2", kBadValue},
          {"-1 ", kBadValue},
          {"", kBadValue},
          {1, kWrongType},
          {0, kWrongType},
          {nullptr, kWrongType},
      },
      [](const TJson &v) { return readJsonBool(v, TBoolForms::Flags); });
}

// A JSON integer may use all 64 bits, as 18446744073709551615 does, while a text must fit 32. The
// float 1.0 is the wrong type here, though readJsonInt takes 42.0.
TEST(JsonValues, BooleansLenient) {
  checkTable<bool>(
      {
          {"-1", kNone, true},
          {"0", kNone, false},
          {"true", kNone, true},
          {"FALSE", kNone, false},
          {" True\r\n", kNone, true},
          {"2", kNone, true},  // any whole number: not 0 is true
          {"+0", kNone, false},
          {" -0 ", kNone, false},
          {1, kNone, true},
          {0, kNone, false},
          {-5, kNone, true},
          {18446744073709551615ULL, kNone, true},
          {true, kNone, true},
          {false, kNone, false},
          {"yes", kBadValue},
          {"1.0", kBadValue},
          {"", kBadValue},
          {"99999999999", kBadValue},  // beyond 32 bits as a text
          {1.0, kWrongType},
          {nullptr, kWrongType},
          {TJson::array(), kWrongType},
      },
      [](const TJson &v) { return readJsonBool(v, TBoolForms::Lenient); });
}

TEST(JsonValues, TextsAreViewedInPlace) {
  // The view points into this value's own string, so the value has to outlive it and stay
  // unchanged.
  const TJson text = "Gürtel \"A\"";
  const TJsonRead<std::string_view> read = readJsonText(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.Value, "Gürtel \"A\"");
  // Equal addresses show that nothing was copied; equal contents alone would not.
  EXPECT_EQ(read.Value.data(), text.get_ref<const std::string &>().data());
  EXPECT_TRUE(readJsonText(""));

  for (const TJson &other : {TJson(5), TJson(nullptr), TJson(true), TJson::array({"a"}), TJson::object()}) {
    SCOPED_TRACE(other.dump());
    EXPECT_EQ(readJsonText(other).Fault, kWrongType);
  }
}

// An element of the wrong type, such as null, makes the point a bad value; the wrong type is kept
// for a value that is not an array. An element out of range keeps its fault, and infinity and NaN
// count as that.
TEST(JsonValues, Points) {
  struct PointCase {
    TJson value;
    TJsonFault fault;
    float x = 0, y = 0;
  };
  const std::vector<PointCase> cases = {
      {TJson::array({1.5, -2}), kNone, 1.5f, -2.0f},
      {TJson::array({"1.5", "2"}), kNone, 1.5f, 2.0f},
      {TJson::array({1, 2, 99}), kNone, 1.0f, 2.0f},  // further elements are ignored
      {TJson::array({3.40282346638529E38, -3.40282346638529E38}), kNone, kMaxFloat, -kMaxFloat},
      {TJson::array({1}), kBadValue},
      {TJson::array(), kBadValue},
      {TJson::array({1, "a"}), kBadValue},
      {TJson::array({nullptr, 1}), kBadValue},
      {TJson::array({TJson::array({1, 2}), 1}), kBadValue},
      {TJson::array({1e39, 0}), kOutOfRange},
      {TJson::array({0, "INF"}), kOutOfRange},
      {TJson::array({"NAN", 0}), kOutOfRange},
      {"1,2", kWrongType},
      {TJson::object({{"x", 1}, {"y", 2}}), kWrongType},
      {nullptr, kWrongType},
  };
  for (const PointCase &c : cases) {
    SCOPED_TRACE(c.value.dump());
    const TJsonRead<TPointF> got = readJsonPoint(c.value);
    EXPECT_EQ(got.Fault, c.fault);
    // A refused row gives no coordinates, so there is nothing more to compare.
    if (c.fault != kNone) continue;
    EXPECT_EQ(got.Value.X, c.x);
    EXPECT_EQ(got.Value.Y, c.y);
  }
}

}  // namespace
}  // namespace quillon
