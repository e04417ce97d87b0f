/*
 * Runs TExpressionParser over tables of texts and compares the value, the refusal or the message
 * with what is expected. Most tests go through evaluate(), which builds a new parser for each
 * text, so no setting carries over between rows. The tests that change the separator or
 * MixedNumbers hold their own parser, because those settings belong to the object. A final random
 * run checks that a text yields either a finite number or EExpressionError.
 */
#include "shell/expression_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <random>

namespace quillon {
namespace {

// The two decimals limit only the string output: ParseExpressionToFloat keeps full precision, as
// the SQRT(2) row shows.
double evaluate(const QString &text) { return TExpressionParser(QLatin1Char('.'), 2).ParseExpressionToFloat(text); }

struct ValueCase {
  const char *text;
  double expected;
};

// Rows worth knowing before changing the grammar: 2^3^2 groups from the right, 2^9 = 512; -2^2 is
// -(2^2) = -4; letters after a number are skipped, so 12mm is 12. SQR(46340) = 2147395600 is the
// largest whole square that fits a signed 32-bit integer, and the next argument, 46341, is among
// the refused texts.
TEST(ExpressionParser, EvaluatesExpressions) {
  const ValueCase cases[] = {
      // precedence, associativity and parentheses
      {"1-2*3+4", -1},
      {"(1+2*3)", 7},
      {"2*(3+4)", 14},
      {"(5)", 5},
      {"((2+3)*(4-1))/5", 3},
      {"7-2-1", 4},
      {"16/4/2", 2},
      {"10/4", 2.5},
      {"2^3^2", 512},
      {"(2^3)^2", 64},
      {"2^3*2", 16},
      {"8/2^2", 2},
      {"2^0.5*2^0.5", 2},
      // a leading "-", "--" and numbers
      {"-5+2", -3},
      {"-(2+3)*2", -10},
      {"-2^2", -4},
      {"5--3", 8},
      {".5*2", 1},
      {"0.1+0.2", 0.3},
      {"1.5", 1.5},
      {"007", 7},
      // white space, skipped characters and the decimal comma
      {" 1 + 2 * 3 ", 7},
      {"\t4 /\t2\n", 2},
      {"12mm", 12},
      {"12 mm + 3 mm", 15},
      {"1,5", 1.5},
      {"1,5+2,25", 3.75},
      {"2,5*2", 5},
      {"3,", 3},
      // the functions, in any letter case, nested and without rounding
      {"sqrt(16)+1", 5},
      {"SQRT(2)", 1.4142135623730951},
      {"SQRT(2)*100", 141.42135623730951},
      {"SQRT(1+3)", 2},
      {"SQRT(0)+1", 1},
      {"SqRt(SQRT(16))", 2},
      {"2*SQRT(9)-1", 5},
      {"SQRT(0.1*30)", std::sqrt(3.0)},
      {"SQR(3)", 9},
      {"SQR(1+2)", 9},
      {"sqr(3)+SQRT(9)", 12},
      {"SQR(SQRT(4))", 4},
      {"SQR(46340)", 2147395600},
      {"SQR(0)", 0},
  };
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0;
    // A throw here ends the whole test, so rows after the first refused one are not tried.
    ASSERT_NO_THROW(value = evaluate(QString::fromUtf8(c.text)));
    // The tolerance is relative above 1 and absolute below it: about 0.002 for 2147395600, and
    // 1e-12 for an expected 0, where a purely relative one would shrink to nothing.
    EXPECT_NEAR(value, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
  }
}

TEST(ExpressionParser, RefusesBadInput) {
  // Each SQRT(1) is valid by itself and the text has only 601 characters, so it is the depth of
  // the nested calls that gets refused.
  const QString deepFunctions = QStringLiteral("SQRT(").repeated(100) + QLatin1Char('1') + QString(100, QLatin1Char(')'));
  // 1001 characters of an otherwise valid sum, so only the length can be the reason for refusal.
  const QString tooLong = QStringLiteral("1+").repeated(500) + QLatin1Char('1');
  // 400 digits stay within the length limit but exceed the largest double, about 1.8e308.
  const QString hugeNumber(400, QLatin1Char('9'));
  const QString refused[] = {
      QString(),
      QStringLiteral("   "),
      QStringLiteral("mm"),
      QStringLiteral("()"),
      // no unary minus inside, a leading "." only first
      QStringLiteral("2*-3"),
      QStringLiteral("2^-1"),
      QStringLiteral("5- -3"),
      QStringLiteral("2*.5"),
      QStringLiteral("1+.5"),
      // malformed
      QStringLiteral("1.2.3"),
      QStringLiteral("."),
      QStringLiteral("1,5,3"),
      QStringLiteral("3+"),
      QStringLiteral("*3"),
      QStringLiteral("+"),
      QStringLiteral("2(3)"),
      QStringLiteral("(1)(2)"),
      QStringLiteral("(1+2"),
      QStringLiteral("1+2)"),
      QStringLiteral(")1("),
      // arithmetic without a finite result
      QStringLiteral("1/0"),
      QStringLiteral("0/0"),
      QStringLiteral("1/(2-2)"),
      QStringLiteral("10^400"),
      QStringLiteral("10^308*10"),
      QStringLiteral("(0-2)^0.5"),
      hugeNumber,
      // functions
      QStringLiteral("SQRT(2.5)"),
      QStringLiteral("SQRT(1/3)"),
      QStringLiteral("SQRT(-4)"),
      QStringLiteral("SQRT(1-5)"),
      QStringLiteral("SQR(-3)"),
      QStringLiteral("SQR(1.5)"),
      QStringLiteral("SQR(46341)"),
      QStringLiteral("SQRT(4294967296)"),
      QStringLiteral("SQRT()"),
      QStringLiteral("SQRT(4"),
      QStringLiteral("SQRT 4"),
      QStringLiteral("SQRT"),
      QStringLiteral("COS(0)"),
      QStringLiteral("foo(1)+1"),
      QStringLiteral("2SQRT(4)"),
      QStringLiteral("SQRT(4)5"),
      deepFunctions,
      tooLong,
  };
  for (const QString &text : refused) {
    // Cut to 40 characters so that the very long rows do not flood the failure output.
    SCOPED_TRACE(text.left(40).toStdString());
    EXPECT_THROW(evaluate(text), EExpressionError);
  }
}

TEST(ExpressionParser, LengthLimitAndDeepParentheses) {
  const QString longest = QStringLiteral("1+").repeated(499) + QLatin1Char('1');  // 999 characters
  ASSERT_LE(longest.size(), TExpressionParser::MaxExpressionLength);
  // 499 additions join 500 ones.
  EXPECT_EQ(evaluate(longest), 500);
  // Plain parentheses may nest 450 deep, although 100 nested function calls are refused.
  EXPECT_EQ(evaluate(QString(450, QLatin1Char('(')) + QStringLiteral("4") + QString(450, QLatin1Char(')'))), 4);
}

TEST(ExpressionParser, MessagesSayWhatIsWrong) {
  const auto messageOf = [](const QString &text) -> std::string {
    try {
      evaluate(text);
    } catch (const EExpressionError &e) {
      return e.what();
    }
    // Returned when nothing is thrown, so a missing error shows up as a text mismatch.
    return "(no error)";
  };
  EXPECT_EQ(messageOf(QStringLiteral("1/0")), "Division by zero.");
  EXPECT_EQ(messageOf(QString()), "The expression is empty.");
  EXPECT_EQ(messageOf(QStringLiteral("COS(0)")), "Unknown function \"COS\".");
  EXPECT_EQ(messageOf(QStringLiteral("(1+2")), "A \"(\" has no matching \")\".");
  EXPECT_EQ(messageOf(QStringLiteral("1.2.3")), "\"1.2.3\" is not a number.");
  // The message quotes the argument's value, so a user sees which number was not whole.
  EXPECT_EQ(messageOf(QStringLiteral("SQRT(2.5)")), "The argument of SQRT must be a whole number, not 2.5.");
}

TEST(ExpressionParser, OperatorTable) {
  struct Row {
    char op;
    int precedence;
    TAssociativity associativity;
  };
  // A higher number binds tighter. Parentheses carry the lowest value and no associativity, and
  // "^" is the only operator that groups from the right.
  const Row rows[] = {{'^', 4, asRight}, {'*', 3, asLeft}, {'/', 3, asLeft}, {'+', 2, asLeft},
                      {'-', 2, asLeft},  {'(', 1, asNone}, {')', 1, asNone}};
  for (const Row &r : rows) {
    const TOperatorRec &rec = TExpressionParser::FindOperator(QLatin1Char(r.op));
    EXPECT_EQ(rec.iOperator, r.op);
    EXPECT_EQ(rec.Precedence, r.precedence) << r.op;
    EXPECT_EQ(rec.associativity, r.associativity) << r.op;
  }
  try {
    TExpressionParser::FindOperator(QLatin1Char('%'));
    ADD_FAILURE() << "no error";
  } catch (const EExpressionError &e) {
    EXPECT_STREQ(e.what(), "Invalid operator!");
  }
}

TEST(ExpressionParser, ParseExpressionToStringWritesShortDecimals) {
  const TExpressionParser parser(QLatin1Char('.'), 2);
  EXPECT_EQ(parser.DecimalSeperator(), QLatin1Char('.'));
  EXPECT_EQ(parser.MaxDecimals(), 2);
  // Values are rounded to two decimals and then lose their leading zero: 2/3 gives .67 and 0.125
  // gives .13. A result that rounds to zero becomes an empty string, so 1/1000 gives the same text
  // as 0.
  const std::pair<const char *, const char *> cases[] = {
      {"1/2", ".5"}, {"0", ""},      {"1-1", ""},         {"10/4", "2.5"},  {"5*2", "10"},
      {"2/3", ".67"}, {"0.125+0", ".13"}, {"0-1/2", "-.5"}, {"SQRT(2)", "1.41"}, {"1/1000", ""},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(parser.ParseExpressionToString(QString::fromLatin1(text)).toStdString(), expected) << text;
  // No "0" is put before a leading "-" here.
  EXPECT_THROW(parser.ParseExpressionToString(QStringLiteral("-5+2")), EExpressionError);
  EXPECT_EQ(TExpressionParser(QLatin1Char('.'), 3).ParseExpressionToString(QStringLiteral("2/3")).toStdString(), ".667");
}

TEST(ExpressionParser, OtherDecimalSeparator) {
  TExpressionParser parser(QLatin1Char('.'), 2);
  parser.SetDecimalSeperator(QLatin1Char(';'));
  EXPECT_DOUBLE_EQ(parser.ParseExpressionToFloat(QStringLiteral("1;5*2")), 3);
  // The full stop still reads as a decimal mark after the separator has been changed.
  EXPECT_DOUBLE_EQ(parser.ParseExpressionToFloat(QStringLiteral("1.5*2")), 3);
}

// An inch user's mixed number is its sum with MixedNumbers on, and a blank between two
// numbers that are no mixed number is refused there rather than dropped; with it off every
// text reads with its blanks removed.
TEST(ExpressionParser, MixedNumbersAreSumsWhenAsked) {
  // NaN can mark refusal because the parser never returns it as a result. It is unequal even to
  // itself, hence the std::isnan test below.
  constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *text;
    double mixed;  // with MixedNumbers on (kRefused: EExpressionError)
    double plain;  // with it off
  };
  // With blanks removed, "1 1/2" is 11/2 = 5.5; as a mixed number it is 1 + 1/2. The sum is formed
  // before its neighbours apply: "1 1/2*2" is 1.5*2 = 3, and "-1 1/2" is -(1 + 1/2) = -1.5. "1 -
  // 1/2" is an ordinary subtraction, but "1 -1/2", with a blank only before the minus, is refused.
  const Case cases[] = {
      {"1 1/2", 1.5, 5.5},
      {"3 3/4", 3.75, 8.25},
      {"2 3/8+1", 3.375, 3.875},
      {"2 3/8 + 1", 3.375, 3.875},
      {"1  1/2", 1.5, 5.5},
      {"1 1/2*2", 3, 11},
      {"-1 1/2", -1.5, -5.5},
      {"10 1/4 + 2 1/2", 12.75, 101.0 / 4 + 21.0 / 2},
      {"(1 1/2)", 1.5, 5.5},
      {"(1 1/2+1/8)*2", 3.25, 11.25},
      {"-(1 1/2)", -1.5, -5.5},
      {"((2 1/4-(1/8+1/8))/2)", 1, 2.5},
      {"-1 1/2+(2)", 0.5, -3.5},
      {"1 1/2 in", 1.5, 5.5},
      {"1 - 1/2", 0.5, 0.5},
      {"1 +1/2", 1.5, 1.5},
      {"44", 44, 44},
      {"1/2", 0.5, 0.5},
      {" 1/2 ", 0.5, 0.5},
      // A blank between numbers that form no mixed number.
      {"1/2 1", kRefused, 1.0 / 21},
      {"3/4 1/2", kRefused, 3.0 / 41 / 2},
      {"1 1/2/2", kRefused, 2.75},
      {"1 -1/2", kRefused, 0.5},
      {"1 1/2.5", kRefused, 4.4},
      {"0.5 1/2", kRefused, 0.255},
      {"1.5 1/2", kRefused, 0.755},
      {"1 000", kRefused, 1000},
      {"1 1", kRefused, 11},
      {"1 1 1/2", kRefused, 111.0 / 2},
      {"1 1/2 3", kRefused, 11.0 / 23},
      {"1in 1/2", kRefused, 5.5},
      {"1, 5", kRefused, 1.5},
      {"2 .5", kRefused, 2.5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // A new parser for each row, so the plain reading is taken with the default setting before
    // MixedNumbers is switched on.
    TExpressionParser parser(QLatin1Char('.'), 2);
    EXPECT_FALSE(parser.MixedNumbers());
    EXPECT_NEAR(parser.ParseExpressionToFloat(QString::fromUtf8(c.text)), c.plain, 1e-12);
    parser.SetMixedNumbers(true);
    if (std::isnan(c.mixed)) {
      try {
        const double v = parser.ParseExpressionToFloat(QString::fromUtf8(c.text));
        ADD_FAILURE() << "read as " << v;
      } catch (const EExpressionError &e) {
        // The message has to mention the blank; a refusal for some other reason does not count.
        EXPECT_NE(std::string(e.what()).find("blank"), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NEAR(parser.ParseExpressionToFloat(QString::fromUtf8(c.text)), c.mixed, 1e-12);
    }
  }
}

// Whatever is typed, the parser answers with a finite number or EExpressionError.
TEST(ExpressionParser, RandomTextNeverCrashes) {
  const char alphabet[] = "0123456789.,+-*/^()  SQRTsqrmx";
  // The fixed seed repeats the same texts from run to run, so a failure can be reproduced.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> length(0, 40);
  // sizeof also counts the terminating null, so the last usable index is sizeof - 2.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
  int evaluated = 0;
  for (int round = 0; round < 5000; ++round) {
    QString text;
    // The length is drawn once, in the loop's initializer; a length of 0 leaves the text empty,
    // which is refused.
    for (int i = length(random); i > 0; --i) text += QLatin1Char(alphabet[pick(random)]);
    try {
      const double value = evaluate(text);
      EXPECT_TRUE(std::isfinite(value)) << text.toStdString();
      ++evaluated;
    } catch (const EExpressionError &) {
    }
  }
  // Guards against a run in which every text was refused and no value was ever checked.
  EXPECT_GT(evaluated, 0);
}

}  // namespace
}  // namespace quillon
