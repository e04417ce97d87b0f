#include "platform/regex.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/error_message.h"

namespace quillon::test {

TEST(Regex, SearchGivesTheWholeMatchThenEveryGroup) {
  const TRegex re("(\\d+)-(x)?(\\d+)");
  const auto g = re.search("ab 12-34 56-78");
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, (std::vector<std::string>{"12-34", "12", "", "34"})) << "a group that took no part is empty";
  const auto next = re.search("ab 12-34 56-78", 8);
  ASSERT_TRUE(next);
  EXPECT_EQ((*next)[0], "56-78");
  EXPECT_FALSE(re.search("no digits"));
  EXPECT_FALSE(re.search("12-34", 6)) << "a start beyond the text finds nothing";
}

TEST(Regex, AnchorsEmptyMatchesAndBytes) {
  // A pattern that could match nothing must find some text.
  const TRegex optionalDigits("\\d*");
  const auto g = optionalDigits.search("ab7");
  ASSERT_TRUE(g);
  EXPECT_EQ((*g)[0], "7");
  EXPECT_FALSE(optionalDigits.search("abc"));

  const TRegex whole("^a\\d$");
  EXPECT_TRUE(whole.contains("a1"));
  EXPECT_FALSE(whole.contains(" a1"));
  EXPECT_FALSE(whole.contains("a12"));

  // Bytes that are not UTF-8 are matched, not refused; \d is ASCII only.
  const std::string bytes = std::string("x\xff\xfe") + "9";
  EXPECT_TRUE(TRegex("\\d").contains(bytes));
  EXPECT_FALSE(TRegex("\\d").contains("\xd9\xa3"));  // ARABIC-INDIC DIGIT THREE
  // Text with a NUL byte inside is searched to its end.
  EXPECT_TRUE(TRegex("b$").contains(std::string("a\0b", 3)));
}

TEST(Regex, APatternThatDoesNotCompileNamesItsFault) {
  const std::string message = errorOf([] { TRegex broken("(unclosed"); });
  EXPECT_NE(message.find("offset 9"), std::string::npos) << message;
  EXPECT_NE(message.find("missing closing parenthesis"), std::string::npos) << message;
}

}  // namespace quillon::test
