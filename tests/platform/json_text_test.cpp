#include "platform/json_text.h"

#include "platform/file_io.h"
#include "platform/json_items.h"
#include "platform/number_text.h"
#include "platform/task_pool.h"
#include "support/thread_cpu_time.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {
namespace {

struct TWriterCase {
  const char *name;
  TJson value;
  std::string expected;
};

TJson orderedObject() {
  TJson o = TJson::object();
  o["zeta"] = 1;
  o["alpha"] = TJson::array({true, false, nullptr});
  o["mid"] = TJson::object({{"b", 2.5}, {"a", "x"}});
  return o;
}

std::vector<TWriterCase> writerCases() {
  return {
      {"quote_backslash_slash", "a\"b\\c/d", R"("a\"b\\c\/d")"},
      {"named_controls", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"other_controls", std::string("\x00\x01\x1F", 3), R"("\u0000\u0001\u001F")"},
      {"delete_char", "\x7F", R"("\u007F")"},
      {"printable_ascii_kept", " ~AZaz09{}[]:,", R"(" ~AZaz09{}[]:,")"},
      {"latin", "\xC3\xA9", R"("\u00E9")"},                              // é
      {"cjk", "\xE6\x97\xA5", R"("\u65E5")"},                            // 日
      {"last_bmp", "\xEF\xBF\xBF", R"("\uFFFF")"},                       // U+FFFF
      {"emoji_pair", "\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},           // U+1F600
      {"first_astral", "\xF0\x90\x80\x80", R"("\uD800\uDC00")"},         // U+10000
      {"last_astral", "\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},          // U+10FFFF
      {"mixed", "x\xC3\xA9/y\n", R"("x\u00E9\/y\n")"},
      {"empty_string", "", R"("")"},
      {"zero_float", 0.0, "0.0"},
      {"widened_float", static_cast<double>(12.4f), "12.3999996185303"},
      {"whole_float", 10.0, "10.0"},
      {"negative_float", -0.25, "-0.25"},
      {"negative_zero", -0.0, "0.0"},
      {"double_not_single", 0.1, "0.1"},
      {"double_many_digits", 123456789012.34567, "123456789012.346"},
      {"large_exponent", 1e20, "1E20"},
      {"small_single_exponent", static_cast<double>(1e-5f), "9.99999974737875E-6"},
      {"largest_single", static_cast<double>(std::numeric_limits<float>::max()), "3.40282346638529E38"},
      {"int_one", 1, "1"},
      {"int_negative", -3, "-3"},
      {"int64_min", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
      {"uint64_max", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {"true", true, "true"},
      {"false", false, "false"},
      {"null", nullptr, "null"},
      {"empty_array", TJson::array(), "[]"},
      {"empty_object", TJson::object(), "{}"},
      {"key_order_and_nesting", orderedObject(),
       R"({"zeta":1,"alpha":[true,false,null],"mid":{"b":2.5,"a":"x"}})"},
      {"escaped_key", TJson::object({{"k/\"\xC3\xA9", TJson::array({TJson::array({1.0}), TJson::object()})}}),
       R"({"k\/\"\u00E9":[[1.0],{}]})"},
  };
}

class JsonTextWriterTest : public ::testing::TestWithParam<TWriterCase> {};

TEST_P(JsonTextWriterTest, WritesExactText) {
  EXPECT_EQ(writeJsonText(GetParam().value), GetParam().expected);
}

TEST_P(JsonTextWriterTest, TextParsesBackToTheSameValue) {
  const TWriterCase &c = GetParam();
  const TJson parsed = parseJsonText(c.expected);
  if (c.value.is_number_float()) {
    // ".0" keeps whole numbers floating; 15 digits keep the value to about 1e-15.
    ASSERT_TRUE(parsed.is_number_float()) << c.expected;
    const double v = c.value.get<double>();
    EXPECT_NEAR(parsed.get<double>(), v, 1e-14 * std::max(1.0, std::abs(v)));
  } else {
    EXPECT_EQ(parsed, c.value);
  }
}

// The text appended for a floating number is the text of the value writer.
// An auto-save's worker writes the document's text under its stop flag: a long text (a
// picture's Base64) ends the write once the flag is raised, and writes whole while it is not.
TEST(JsonTextTest, ALongTextEndsTheWriteWhenTheThreadsStopFlagIsRaised) {
  std::string picture(std::size_t(6) << 20, 'A');
  for (std::size_t i = 0; i < picture.size(); i += 61) picture[i] = '/';
  TJson value = TJson::object();
  value["Picture"] = picture;
  const std::string expected = writeJsonText(value);

  std::atomic<bool> stop{false};
  {
    const TStopScope scope(&stop);
    EXPECT_EQ(writeJsonText(value), expected);
    stop = true;
    EXPECT_THROW(writeJsonText(value), TWorkStopped);
  }
  EXPECT_EQ(writeJsonText(value), expected);
}

TEST(JsonTextTest, AppendedNumberIsTheValueWritersText) {
  int compared = 0;
  for (const TWriterCase &c : writerCases()) {
    if (!c.value.is_number_float()) continue;
    std::string out = "[";
    appendJsonNumber(out, c.value.get<double>());
    EXPECT_EQ(out, "[" + c.expected) << c.name;
    ++compared;
  }
  EXPECT_GE(compared, 10);
}

// The text printf gives a number with 15 significant digits ("%.15g"), in the form the
// program writes: "E" and no "+" or leading zeros in the exponent, ".0" on whole numbers.
std::string printfText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text.find('.') == std::string::npos ? text + ".0" : text;
  std::string exponent = text.substr(e + 1);
  const bool negative = exponent.front() == '-';
  exponent.erase(0, 1);
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return text.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

// Random single-precision values (as coordinates are, widened) and doubles of every
// magnitude are written with the digits and in the form printf gives them.
TEST(JsonTextTest, FloatsAreWrittenWithFifteenSignificantDigits) {
  std::mt19937 random(7);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    const double d = std::bit_cast<double>((std::uint64_t(random()) << 32) | random());
    for (const double value : {static_cast<double>(f), d, static_cast<double>(f) * 1e-3}) {
      if (!std::isfinite(value) || value == 0.0) continue;
      ASSERT_EQ(writeJsonText(TJson(value)), printfText(value)) << std::hexfloat << value;
      ++compared;
    }
  }
  EXPECT_GT(compared, 50000);
}

// JSON has no form for infinity or NaN: the writers refuse such a number rather than
// write a text (null) that reads back as something else, wherever the number stands.
TEST(JsonTextTest, NumbersThatAreNotFiniteAreRefused) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const double value : {kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    const TJson placed[] = {value, TJson::array({1.0, value}), TJson::object({{"ep", TJson::array({value, 0.0})}})};
    for (const TJson &json : placed) EXPECT_THROW(writeJsonText(json), std::runtime_error) << json.dump();
    // Appending writes nothing for the refused number.
    std::string out = "[1.0";
    EXPECT_THROW(appendJsonNumber(out, value), std::runtime_error);
    EXPECT_EQ(out, "[1.0");
  }
}

INSTANTIATE_TEST_SUITE_P(JsonText, JsonTextWriterTest, ::testing::ValuesIn(writerCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(JsonTextTest, InvalidUtf8InStringsOrKeysThrows) {
  const char *bad[] = {
      "\x80",              // stray continuation byte
      "a\xC3",             // truncated two-byte sequence
      "\xE6\x97",          // truncated three-byte sequence
      "\xC0\xAF",          // over-long "/"
      "\xE0\x80\xAF",      // over-long "/" in three bytes
      "\xED\xA0\x80",      // UTF-16 surrogate encoded in UTF-8
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xFF",              // never valid
      "\xC3\x28",          // lead byte followed by ASCII
  };
  for (const char *text : bad) {
    EXPECT_THROW(writeJsonText(TJson(text)), std::runtime_error) << "value " << testing::PrintToString(text);
    EXPECT_THROW(writeJsonText(TJson::object({{text, 1}})), std::runtime_error)
        << "key " << testing::PrintToString(text);
  }
}

TEST(JsonTextTest, ParsesEscapesAndSkipsByteOrderMark) {
  const TJson value = parseJsonText("\xEF\xBB\xBF{\"b\":\"\\u00e9\\uD83D\\uDE00\\/\",\"a\":[1,2.5]}");
  ASSERT_TRUE(value.is_object());
  EXPECT_EQ(value["b"], "\xC3\xA9\xF0\x9F\x98\x80/");
  // Parsed objects keep the file's key order.
  EXPECT_EQ(writeJsonText(value), R"({"b":"\u00E9\uD83D\uDE00\/","a":[1,2.5]})");
}

TEST(JsonTextTest, MalformedTextThrowsWithPosition) {
  const char *bad[] = {"", "\xEF\xBB\xBF", "{\"a\":}", "[1,2", "{} x", "{'a':1}", "[1,]", "\"\xC3\""};
  for (const char *text : bad) {
    try {
      parseJsonText(text);
      ADD_FAILURE() << "no exception for " << testing::PrintToString(text);
    } catch (const std::runtime_error &e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("JSON"), std::string::npos) << message;
      EXPECT_NE(message.find("line 1, column"), std::string::npos) << message;
    }
  }
}

// Arrays and objects nested beyond kJsonMaxDepth are refused before a value is built.
// A value that deep followed by another key used to overflow the stack (the object copied
// the deep value when it grew), in a file and in a request body alike.
TEST(JsonTextTest, NestingBeyondTheLimitIsRefusedWithItsPlace) {
  const auto arrays = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  std::string objects;
  for (int i = 0; i < kJsonMaxDepth; ++i) objects += "{\"a\":";
  objects += "1" + std::string(kJsonMaxDepth, '}');
  const std::string deepBody = "{\"d\":" + arrays(100000) + ",\"x1\":1,\"y1\":2}";

  struct Case {
    std::string text;
    const char *place;  // where the refusal points; null: accepted
  };
  const Case cases[] = {
      {arrays(kJsonMaxDepth), nullptr},
      {objects, nullptr},
      {"[" + objects + "]", "line 1, column 1277"},
      {arrays(kJsonMaxDepth + 1), "line 1, column 257"},
      {"{\"a\":\n" + arrays(kJsonMaxDepth + 1) + "}", "line 2, column 256"},
      // Brackets in strings, escaped quotation marks included, are text.
      {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", nullptr},
      {deepBody, "line 1, column 261"},
  };
  for (const Case &c : cases) {
    const std::string head = c.text.substr(0, 40);
    if (!c.place) {
      EXPECT_NO_THROW(parseJsonText(c.text)) << head;
      continue;
    }
    try {
      parseJsonText(c.text);
      ADD_FAILURE() << "no exception for " << head;
    } catch (const std::runtime_error &e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("nested deeper than 256 levels at " + std::string(c.place)), std::string::npos)
          << message;
    }
  }
}

// The reader builds each object once its members are known. The value must be the one the
// library's own builder makes: the same members in the same order (a key given twice
// keeps its first place and its last value), the same number kinds, and the same errors.
TEST(JsonTextTest, ReadsTheSameValueAsTheLibrarysOwnBuilder) {
  // Objects of many members, some keys given two or three times: short keys and keys too
  // long to be held inside the string itself, and an object of them inside one.
  std::string many = "{";
  for (int i = 0; i < 400; ++i) {
    const int k = i % 170;
    many += (i ? ",\"" : "\"") + (k % 2 ? "k" + std::to_string(k) : "a key too long for a small string " + std::to_string(k)) +
            "\":" + (i == 200 ? many + "}" : std::to_string(i));
  }
  many += "}";
  // Keys that differ only after their eighth byte or only in their length, the longer
  // ending in zero bytes.
  std::string alike = "{";
  for (int i = 0; i < 120; ++i) {
    const int k = i % 50;
    std::string key = k % 2 ? "12345678" + std::to_string(k) : "ab";
    for (int zero = 0; k % 2 == 0 && zero < k / 2; ++zero) key += "\\u0000";
    alike += (i ? ",\"" : "\"") + key + "\":" + std::to_string(i);
  }
  alike += "}";
  const TJson manyRead = parseJsonText(many);
  EXPECT_EQ(manyRead.size(), 170u);
  EXPECT_EQ(manyRead.begin().key(), "a key too long for a small string 0");
  EXPECT_EQ(manyRead.at("a key too long for a small string 0"), 340);  // given at 0, 170 and 340
  EXPECT_EQ(manyRead.at("k1"), 341);
  std::string shapes = "[";
  for (int i = 0; i < 300; ++i) {
    if (i > 0) shapes += ',';
    shapes += "{\"id\":" + std::to_string(i) + ",\"st\":{\"x\":" + std::to_string(i * 0.37) +
              ",\"y\":-0.0},\"data\":[[0,1.5e-7],[18446744073709551615,-9223372036854775808]],\"nam\":\"\\u00e9\"}";
  }
  shapes += "]";
  const std::string texts[] = {
      "{\"meta\":{\"a\":1},\"layers\":[],\"shapes\":" + shapes + ",\"backdrops\":[],\"printareas\":[{}]}",
      R"({"a":1,"b":[1,2],"a":{"c":null},"d":true,"b":false})",
      many,
      alike,
      // Read by the library's parser: the reader's own pass declines a number below
      // double's range.
      "[1e-400," + many + "]",
      R"([{"k":{"k":{"k":[[],{}]}}},"",0,-1,1.0,1E400x])",
      R"({"x":[1,{"y":[2,{"z":3},4]},5],"w":"\"\\\/"})",
      "[1e500]",
      "{\"a\":[1,2}",
      "  \n 42 ",
      "true false",
      // Escapes, UTF-8 as it stands, and numbers at the edges of their kinds.
      R"([" \u00e9\ud83d\ude00\/\b\f\n\r\t\"\\ ","Ã©æ¥ð",-0,-0.0,0.5e-3,1E+2])",
      "[-9223372036854775808,-9223372036854775809,18446744073709551615,18446744073709551616,1e-400,4.9e-324]",
      " [ 1 ,\t{ \"k\" :\r\n[ ] } ] ",
      "\"" + std::string(100000, 'x') + "\\n\xC3\xA9" + std::string(100000, 'y') + "\"",
      // Refused, each with the library's message.
      R"(["\ud800"])", R"(["\udc00x"])", R"(["\ud800\u0041"])", R"(["\u12G4"])", R"(["\x"])",
      "[\"a\x01\"]", "[\"\xC3\x28\"]", "[\"open", "[01]", "[1.]", "[-]", "[1e]", "[+1]", "[.5]",
      R"({"a" 1})", R"({"a":1,})", "[tru]", "nul", "{\"a\":1}}", "[1 2]",
  };
  for (const std::string &text : texts) {
    const std::string head = text.substr(0, 60);
    std::string expected, actual;
    try {
      expected = TJson::parse(text).dump();
    } catch (const std::exception &e) {
      expected = std::string("error: ") + e.what();
    }
    try {
      const TJson value = parseJsonText(text);
      actual = value.dump();
      if (!expected.starts_with("error")) {
        EXPECT_EQ(value, TJson::parse(text)) << head;
      }
    } catch (const std::exception &e) {
      actual = std::string("error: ") + e.what();
    }
    if (expected.starts_with("error")) {
      ASSERT_TRUE(actual.starts_with("error")) << head;
      // The reader adds its own words before the library's message.
      EXPECT_NE(actual.find(expected.substr(7)), std::string::npos) << actual;
    } else {
      EXPECT_EQ(actual, expected) << head;
    }
  }
}

// Keys of 16 ASCII characters that libstdc++'s std::hash<std::string_view> maps to one
// value (0) on a 64-bit system, so that a hash table of them holds them all in one bucket,
// whatever its size. That hash (_Hash_bytes with its fixed seed) takes 16 bytes as two
// 8-byte blocks a and b: s = seed ^ 16k, s = (s ^ m(a)) * k, s = (s ^ m(b)) * k, then mixes s,
// a mix that keeps 0 at 0; m(x) = shiftMix(x * k) * k. Every step can be undone, so for
// any a the b with m(b) equal to the state after a brings the state to 0. The first block
// counts in the letters a to p; keys whose second block holds a byte outside 1..127 are
// passed over (the others are ASCII, control characters written as escapes).
std::vector<std::string> keysOfOneStdHash(std::size_t count) {
  constexpr std::uint64_t k = 0xc6a4a7935bd1e995ULL, seed = 0xc70f6907ULL;
  std::uint64_t inverse = k;  // Newton's iteration: each step doubles the bits that are right
  for (int i = 0; i < 6; ++i) inverse *= 2 - k * inverse;
  const auto shiftMix = [](std::uint64_t v) { return v ^ (v >> 47); };  // undoes itself
  const auto mix = [&](std::uint64_t x) { return shiftMix(x * k) * k; };
  std::vector<std::string> keys;
  for (std::uint64_t n = 0; keys.size() < count; ++n) {
    char a[8];
    for (int d = 0; d < 8; ++d) a[d] = char('a' + ((n >> 4 * d) & 15));
    std::uint64_t blockA = 0;
    std::memcpy(&blockA, a, 8);
    const std::uint64_t blockB = shiftMix(((seed ^ (16 * k)) ^ mix(blockA)) * k * inverse) * inverse;
    char b[8];
    std::memcpy(b, &blockB, 8);
    if (std::all_of(b, b + 8, [](char c) { return c > 0; })) keys.push_back(std::string(a, 8) + std::string(b, 8));
  }
  return keys;
}

// An object of 20,000 keys the standard string hash gives one value, some given twice
// (once far apart, once side by side), read by the reader's own pass and by the library's
// parser (after a number below double's range, which the reader's own pass declines):
// read within a generous bound of processor time, as an object of ordinary keys is, and to
// the value the library's own builder makes.
TEST(JsonTextTest, ObjectOfKeysOfOneHashIsReadInTimeAndWhole) {
  const std::vector<std::string> keys = keysOfOneStdHash(20000);
#if defined(__GLIBCXX__)
  if constexpr (sizeof(std::size_t) == 8) {
    for (const std::string &key : keys) ASSERT_EQ(std::hash<std::string_view>()(key), 0u) << key;
  }
#endif
  std::string object = "{";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    object += (i ? "," : "") + writeJsonText(TJson(keys[i])) + ":" + std::to_string(i);
    if (i % 50 == 49) object += "," + writeJsonText(TJson(keys[i / 2])) + ":-" + std::to_string(i);
    if (i % 1000 == 500) object += "," + writeJsonText(TJson(keys[i])) + ":\"again\"";
  }
  object += "}";
  const TJson expected = TJson::parse(object);
  ASSERT_EQ(expected.size(), keys.size());
  EXPECT_EQ(expected.begin().key(), keys[0]);
  EXPECT_EQ(expected.at(keys[500]), "again");
  EXPECT_EQ(expected.at(keys[24]), -49);  // given at 24 and after 49
  const std::string texts[] = {object, "[1e-400," + object + "]"};
  for (const std::string &text : texts) {
    const double start = test::threadCpuSeconds();
    const TJson value = parseJsonText(text);
    EXPECT_LT(test::threadCpuSeconds() - start, 0.5) << "seconds of processor time, " << text.substr(0, 20);
    EXPECT_EQ(value.is_array() ? value.at(1) : value, expected) << text.substr(0, 20);
  }
}

// Keeps the items of the last array handed over, and how many arrays began.
struct THandedItems : TJsonItemReceiver {
  int Starts = 0;
  TJson Items = TJson::array();
  void arrayStarts() override {
    ++Starts;
    Items = TJson::array();
  }
  void item(TJson &&value) override { Items.push_back(std::move(value)); }
};

// The items handed over are the items of the array parseJsonText keeps under the root's
// member (its last value when given twice), and the rest of the value is the same; text
// that parseJsonText refuses is refused with the same message.
TEST(JsonTextTest, HandedItemsAreTheItemsOfTheArrayParseJsonTextKeeps) {
  const std::string deep = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
  struct Case {
    std::string text;
    int starts;  // arrays the receiver saw begin
  };
  const Case cases[] = {
      {R"({"meta":{"a":1},"shapes":[{"id":"1","sp":[0,1.5]},{"id":"2","pr":{"n":"x"}}],"printareas":[]})", 1},
      {R"({"shapes":[]})", 1},
      {R"({"shapes":[1,[2,[3]],{"a":[4,{"shapes":[5]}]},null,"t",-7,1e3]})", 1},
      // Given twice: the last value counts, and keeps the first place.
      {R"({"shapes":[{"a":1}],"b":2,"shapes":[{"a":2},{"a":3}]})", 2},
      {R"({"shapes":[{"a":1}],"shapes":"none"})", 1},
      {R"({"shapes":"none","shapes":[true]})", 1},
      // A member of that name elsewhere than in the root object is kept where it is.
      {R"({"a":{"shapes":[1,2]},"b":[{"shapes":[3]}]})", 0},
      {R"([{"shapes":[1]}])", 0},
      {R"({"shapes":{"0":[1]}})", 0},
      // Items nested as deep as the limit allows, after a byte-order mark.
      {"\xEF\xBB\xBF{\"shapes\":[" + deep.substr(2, deep.size() - 4) + "]}", 1},
      // Refused text, also after items were handed over.
      {R"({"shapes":[{"a":1},{"a":2}],"x":})", 1},
      {R"({"shapes":[{"a":1},{"a":)", 1},
      {"{\"shapes\":[" + deep + "]}", 0},
  };
  for (const Case &c : cases) {
    const std::string head = c.text.substr(0, 60);
    std::string expected;
    TJson whole;
    try {
      whole = parseJsonText(c.text);
    } catch (const std::runtime_error &e) {
      expected = e.what();
    }
    THandedItems handed;
    try {
      const TJson rest = parseJsonTextHandingItems(c.text, "shapes", handed);
      ASSERT_TRUE(expected.empty()) << head << ": accepted, but parseJsonText says " << expected;
      TJson kept = whole;
      if (whole.is_object() && whole.contains("shapes") && whole["shapes"].is_array()) {
        EXPECT_EQ(handed.Items, whole["shapes"]) << head;
        kept["shapes"] = TJson::array();
      }
      EXPECT_EQ(writeJsonText(rest), writeJsonText(kept)) << head;
    } catch (const std::runtime_error &e) {
      EXPECT_EQ(std::string(e.what()), expected) << head;
    }
    EXPECT_EQ(handed.Starts, c.starts) << head;
  }
}

class JsonTextFileTest : public ::testing::Test {
 protected:
  QTemporaryDir FDir;
  QString path(const QString &name) const { return FDir.filePath(name); }
};

TEST_F(JsonTextFileTest, ByteOrderMarkWrittenOnlyWhenAskedAndReadEitherWay) {
  const TJson value = TJson::object({{"name", "\xE6\x97\xA5/1"}, {"size", 2.0}});
  const QByteArray text = R"({"name":"\u65E5\/1","size":2.0})";

  saveJsonFile(path("with.json"), value, TBom::With);
  saveJsonFile(path("without.json"), value, TBom::Without);
  EXPECT_EQ(readWholeFile(path("with.json")), QByteArray("\xEF\xBB\xBF") + text);
  EXPECT_EQ(readWholeFile(path("without.json")), text);

  EXPECT_EQ(loadJsonFile(path("with.json")), value);
  EXPECT_EQ(loadJsonFile(path("without.json")), value);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(JsonTextFileTest, SaveReplacesTheOldFile) {
  saveJsonFile(path("a.json"), TJson::array({1, 2, 3}), TBom::With);
  saveJsonFile(path("a.json"), TJson::array(), TBom::Without);
  EXPECT_EQ(readWholeFile(path("a.json")), QByteArray("[]"));
}

TEST_F(JsonTextFileTest, SaveOfANumberThatIsNotFiniteLeavesTheOldFileAsItWas) {
  saveJsonFile(path("a.json"), TJson::array({1.5}), TBom::With);
  const QByteArray before = readWholeFile(path("a.json"));
  const TJson bad = TJson::array({1.5, std::numeric_limits<double>::infinity()});
  EXPECT_THROW(saveJsonFile(path("a.json"), bad, TBom::With), std::runtime_error);
  EXPECT_EQ(readWholeFile(path("a.json")), before);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(JsonTextFileTest, LoadErrorsNameTheFile) {
  writeFileAtomically(path("bad.json"), "{\"a\":[1,2}");
  for (const QString &file : {path("bad.json"), path("missing.json")}) {
    try {
      loadJsonFile(file);
      ADD_FAILURE() << "no exception for " << file.toStdString();
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(file.toStdString()), std::string::npos) << e.what();
    }
  }
}

TEST_F(JsonTextFileTest, SaveIntoMissingFolderThrows) {
  EXPECT_THROW(saveJsonFile(path("nowhere/a.json"), TJson::object(), TBom::Without), std::runtime_error);
  EXPECT_FALSE(QDir(path("nowhere")).exists());
}

}  // namespace
}  // namespace quillon
