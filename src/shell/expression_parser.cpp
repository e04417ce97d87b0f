/*
 * Turns typed arithmetic into a number in two passes: Evaluate sorts the characters into a postfix
 * list with the help of an operator stack, then runs that list over a stack of values. Function
 * arguments go back through Evaluate one level deeper and enter the list as finished numbers. With
 * mixed numbers on, the text is first checked for stray blanks and then rewritten as bracketed
 * sums, both while its white space is still there. The two public entry points check the length
 * and start at depth 0; they differ in how they take a leading minus and in the form of the
 * result.
 */
#include "shell/expression_parser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include <QRegularExpression>

#include "platform/number_text.h"

namespace quillon {

namespace {

// Function calls nest through recursion; the length limit already bounds the depth, this
// keeps the bound explicit.
constexpr int kMaxFunctionDepth = 64;
// The largest whole number whose square still fits in a signed 32-bit integer.
constexpr double kMaxSquareArgument = 46340.0;

// A higher precedence binds tighter: in 2+3*4 the "+" (2) stays on the stack when "*" (3) arrives,
// so the product is taken first and the result is 14.
const TOperatorRec kOperators[] = {
    {'^', 4, asRight}, {'*', 3, asLeft}, {'/', 3, asLeft}, {'+', 2, asLeft},
    {'-', 2, asLeft},  {'(', 1, asNone}, {')', 1, asNone},
};

[[noreturn]] void fail(const QString &message) { throw EExpressionError(message.toStdString()); }

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString numberText(double value) { return QString::fromStdString(formatGeneral15(value)); }

// One entry of the postfix form: a number as typed, a number already computed (the value
// of a function call), or an operator.
struct TToken {
  enum Kind { TypedNumber, ComputedNumber, Operator } kind;
  // Stays text until the postfix pass, because whether a leading "." is allowed depends on the
  // token's place in the list.
  QString text;      // TypedNumber
  double value = 0;  // ComputedNumber
  char op = 0;       // Operator
};

// The index of the ")" that closes the "(" at open, or -1.
int matchingParenthesis(const QString &s, int open) {
  // The "(" at open raises the depth to 1 itself, so its partner is the ")" that brings it back to
  // 0: in "((1+2)*3)" from index 0 that is index 8, not 5.
  int depth = 0;
  for (int i = open; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('(')) {
      ++depth;
    } else if (s[i] == QLatin1Char(')')) {
      if (--depth == 0) return i;
    }
  }
  return -1;
}

double readNumber(const QString &token) {
  if (const auto value = parseDouble(token.toStdString())) return *value;
  // Picks the message once parseDouble has given no value: "1.2.3" is reported as not a number, a
  // plain run of digits as too large.
  const bool wellFormed = token.count(QLatin1Char('.')) <= 1 && token != QLatin1String(".");
  if (wellFormed) fail(QStringLiteral("The number %1 is too large.").arg(quoted(token)));
  fail(QStringLiteral("%1 is not a number.").arg(quoted(token)));
}

double applyOperator(char op, double a, double b) {
  double result = 0;
  switch (op) {
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    case '*': result = a * b; break;
    case '/':
      // Tested before dividing, so that 1/0 and 0/0 both get this message instead of reaching the
      // finite check below.
      if (b == 0) fail(QStringLiteral("Division by zero."));
      result = a / b;
      break;
    case '^':
      result = std::pow(a, b);
      // A negative base with a fractional exponent, as in (0-8)^0.5, gives NaN; caught here, it is
      // not reported as a result that is too large.
      if (std::isnan(result))
        fail(QStringLiteral("%1^%2 has no real value.").arg(numberText(a), numberText(b)));
      break;
    default:
      TExpressionParser::FindOperator(QLatin1Char(op));  // throws for anything else
      fail(QStringLiteral("Invalid operator!"));
  }
  // Checked after every single operation, so an infinity never becomes the operand of a later one.
  if (!std::isfinite(result)) fail(QStringLiteral("The result is too large."));
  return result;
}

// A mixed number ("1 1/2"): a whole number, blanks, a fraction of two whole numbers; no
// digit, point, comma or "/" glued to either end.
const QRegularExpression &mixedNumberPattern() {
  // The digits in the two lookarounds keep the match from settling for part of a number: in "1
  // 1/22/3" it cannot back up and take "1 1/2".
  static const QRegularExpression mixed(QStringLiteral(R"((?<![0-9.,/])([0-9]+)\s+([0-9]+)/([0-9]+)(?![0-9.,/]))"));
  return mixed;
}

// Every mixed number of the text written as a bracketed sum.
QString mixedNumbersAsSums(const QString &text) {
  QString out = text;
  // The brackets keep the sum together beside other operators: "2*1 1/2" becomes 2*(1+1/2), which
  // is 3, where 2*1+1/2 would be 2.5.
  out.replace(mixedNumberPattern(), QStringLiteral("(\\1+\\2/\\3)"));
  return out;
}

// Where mixed numbers are read, a blank between two numbers that are not one mixed number
// ("1/2 1", "0.5 1/2", "1 1/2/2") would join them into another number once the blanks are
// dropped: such a text is refused. A "-" glued to the number after it and apart from the
// number before it ("1 -1/2") makes that number negative, so it counts as a number; a "+"
// gives the same value either way. Characters the reading skips (letters of a unit, a
// comma) do not part two numbers.
void refuseBlankBetweenNumbers(const QString &text, QChar decimalSeparator) {
  std::vector<std::pair<qsizetype, qsizetype>> mixed;
  for (auto it = mixedNumberPattern().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    mixed.emplace_back(m.capturedStart(), m.capturedEnd());
  }
  const auto inMixed = [&](qsizetype i) {
    return std::any_of(mixed.begin(), mixed.end(), [i](const auto &span) { return i > span.first && i < span.second; });
  };
  const auto isNumberChar = [&](QChar c) { return isAsciiDigit(c) || c == QLatin1Char('.') || c == decimalSeparator; };
  // Must agree with what Evaluate skips without ending a number: "5mm 3" would be read there as
  // 53, so the search for neighbours looks past the letters too.
  const auto isPassedOver = [&](QChar c) {
    return c.isSpace() || (!isNumberChar(c) && !QStringLiteral("^+-*/()").contains(c));
  };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (!text[i].isSpace() || inMixed(i)) continue;
    qsizetype before = i - 1;
    while (before >= 0 && isPassedOver(text[before])) --before;
    qsizetype after = i + 1;
    while (after < n && isPassedOver(text[after])) ++after;
    if (before < 0 || after >= n || !isNumberChar(text[before])) continue;
    // "3 -1" is refused, while "3 - 1" and "3-1" pass: the first has a blank after the minus, the
    // second has no blank at all.
    const bool numberAfter = isNumberChar(text[after]) ||
                             (text[after] == QLatin1Char('-') && after + 1 < n && isNumberChar(text[after + 1]));
    if (numberAfter)
      fail(QStringLiteral("A blank stands between two numbers that do not form a mixed number such as "
                          "\"1 1/2\": write an operator between them."));
  }
}

}  // namespace

TExpressionParser::TExpressionParser(QChar ADecimalSeperator, int AMaxDecimals)
    : FDecimalSeperator(ADecimalSeperator), FMaxDec(AMaxDecimals) {}

// The reference points into the constant table, so callers may keep it.
const TOperatorRec &TExpressionParser::FindOperator(QChar c) {
  for (const TOperatorRec &rec : kOperators)
    if (c == QLatin1Char(rec.iOperator)) return rec;
  fail(QStringLiteral("Invalid operator!"));
}

double TExpressionParser::ParseExpressionToFloat(const QString &Expression) const {
  if (Expression.size() > MaxExpressionLength) fail(QStringLiteral("The expression is too long."));
  // The 0 is an ordinary operand, so "-2^2" is read as 0-2^2 and gives -4. With a blank before the
  // minus no 0 is added, and Evaluate reports a missing number.
  if (Expression.startsWith(QLatin1Char('-'))) return Evaluate(QLatin1Char('0') + Expression, 0);
  return Evaluate(Expression, 0);
}

QString TExpressionParser::ParseExpressionToString(const QString &Expression) const {
  if (Expression.size() > MaxExpressionLength) fail(QStringLiteral("The expression is too long."));
  const double value = Evaluate(Expression, 0);
  const int decimals = std::clamp(FMaxDec, 0, 15);
  const double rounded = roundHalfAwayFromZero(value, decimals);

  // The largest double has 309 digits before the point; with a sign, the point and 15 decimals
  // that makes 326 characters, so the buffer always suffices.
  char buf[512];
  const auto res = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
  std::string text(buf, res.ptr);
  // Zeros are stripped only behind a point; otherwise 100 written with no decimals would shrink to
  // 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // The sign is set aside so that -0.5 becomes "-.5" and a small negative value that rounds to
  // "-0" still gives the empty text.
  const bool negative = !text.empty() && text.front() == '-';
  std::string body = negative ? text.substr(1) : text;
  if (body == "0") return QString();
  if (body.rfind("0.", 0) == 0) body.erase(0, 1);
  return QString::fromStdString((negative ? "-" : "") + body);
}

double TExpressionParser::Evaluate(const QString &expression, int depth) const {
  // Needs the text with its blanks. A function argument comes from text already checked, rewritten
  // and stripped, so this step and the next change nothing in it.
  if (FMixedNumbers) refuseBlankBetweenNumbers(expression, FDecimalSeperator);
  QString text = FMixedNumbers ? mixedNumbersAsSums(expression) : expression;
  // Runs before the blanks go, so only minus signs that touch are merged: "5--3" is 8, but "5- -3"
  // keeps two operators and is refused.
  text.replace(QLatin1String("--"), QLatin1String("+"));
  QString s;
  s.reserve(text.size());
  for (QChar c : text)
    if (!c.isSpace()) s += c;
  if (s.isEmpty()) fail(QStringLiteral("The expression is empty."));

  // Infix to postfix with an operator stack.
  std::vector<TToken> output;
  std::vector<char> stack;
  QString number;
  // Ends the number being collected. It has to run before an operator or a function value is
  // handled, or the operands would enter the list in the wrong order.
  const auto flushNumber = [&] {
    if (number.isEmpty()) return;
    output.push_back({TToken::TypedNumber, number, 0, 0});
    number.clear();
  };
  const auto moveOperator = [&] {
    output.push_back({TToken::Operator, QString(), 0, stack.back()});
    stack.pop_back();
  };

  const int n = static_cast<int>(s.size());
  for (int i = 0; i < n;) {
    const QChar c = s[i];
    if (isAsciiDigit(c)) {
      number += c;
      ++i;
      continue;
    }
    if (c == QLatin1Char('.') || c == FDecimalSeperator) {
      number += QLatin1Char('.');
      ++i;
      continue;
    }
    // A comma never groups thousands: "1,234" is 1.234, and "1,234,5" becomes "1.234.5", which
    // readNumber refuses.
    if (c == QLatin1Char(',') && i > 0 && i + 1 < n && isAsciiDigit(s[i - 1]) && isAsciiDigit(s[i + 1])) {
      number += QLatin1Char('.');
      ++i;
      continue;
    }
    if (c.isLetter()) {
      int end = i;
      while (end < n && s[end].isLetter()) ++end;
      const QString word = s.mid(i, end - i).toUpper();
      const bool known = word == QLatin1String("SQRT") || word == QLatin1String("SQR");
      if (end < n && s[end] == QLatin1Char('(')) {
        if (!known) fail(QStringLiteral("Unknown function %1.").arg(quoted(word)));
        const int close = matchingParenthesis(s, end);
        if (close < 0) fail(QStringLiteral("The argument of %1 has no closing \")\".").arg(word));
        if (depth >= kMaxFunctionDepth) fail(QStringLiteral("Functions are nested too deeply."));
        const QString argument = s.mid(end + 1, close - end - 1);
        if (argument.isEmpty()) fail(QStringLiteral("%1 needs an argument.").arg(word));
        // Evaluate has no unary minus and would report a missing number; this gives the clearer
        // message.
        if (argument.startsWith(QLatin1Char('-')))
          fail(QStringLiteral("The argument of %1 must not be negative.").arg(word));
        const double a = Evaluate(argument, depth + 1);
        const double whole = std::nearbyint(a);
        // Lets small floating-point errors of a computed argument pass. The tolerance is 1e-9 up
        // to 1 and grows with the value, to 0.001 at a million; the rounded value is used from
        // here on.
        if (std::fabs(a - whole) > 1e-9 * std::max(1.0, std::fabs(whole)))
          fail(QStringLiteral("The argument of %1 must be a whole number, not %2.").arg(word, numberText(a)));
        if (whole < 0) fail(QStringLiteral("The argument of %1 must not be negative.").arg(word));
        const bool isSqrt = word == QLatin1String("SQRT");
        if (whole > (isSqrt ? static_cast<double>(INT_MAX) : kMaxSquareArgument))
          fail(QStringLiteral("The argument of %1 is too large.").arg(word));
        // A number directly in front stays an operand of its own, so "2sqrt(9)" ends with two
        // values and is refused rather than multiplied.
        flushNumber();
        output.push_back({TToken::ComputedNumber, QString(), isSqrt ? std::sqrt(whole) : whole * whole, 0});
        i = close + 1;
        continue;
      }
      if (known) fail(QStringLiteral("%1 needs its argument in parentheses.").arg(word));
      i = end;  // other words (units and the like) are skipped
      continue;
    }
    const char op = c.toLatin1();
    if (c.unicode() < 128 && op != 0 && std::string_view("^+-*/()").find(op) != std::string_view::npos) {
      flushNumber();
      if (op == '(') {
        stack.push_back(op);
      } else if (op == ')') {
        while (!stack.empty() && stack.back() != '(') moveOperator();
        if (stack.empty()) fail(QStringLiteral("A \")\" has no matching \"(\"."));
        stack.pop_back();
      } else if (op == '^') {
        // Pushed without moving an earlier "^" out, which makes it right-associative: 2^3^2 is
        // 2^9, or 512.
        stack.push_back(op);
      } else {
        const int precedence = FindOperator(c).Precedence;
        // Operators of equal precedence are moved out first, which makes them left-associative:
        // 10-4-3 is 6-3, or 3, and not 10-1.
        while (!stack.empty() && stack.back() != '(' &&
               FindOperator(QLatin1Char(stack.back())).Precedence >= precedence)
          moveOperator();
        stack.push_back(op);
      }
      ++i;
      continue;
    }
    ++i;  // any other character is skipped
  }
  flushNumber();
  while (!stack.empty()) {
    if (stack.back() == '(') fail(QStringLiteral("A \"(\" has no matching \")\"."));
    moveOperator();
  }

  // Evaluation of the postfix form.
  std::vector<double> values;
  for (std::size_t k = 0; k < output.size(); ++k) {
    const TToken &t = output[k];
    switch (t.kind) {
      case TToken::ComputedNumber:
        values.push_back(t.value);
        break;
      case TToken::TypedNumber:
        // The place counts in the postfix list, which holds no parentheses, so "(.5*2)" is
        // accepted. A function argument has its own list and may start this way too.
        if (k > 0 && t.text.startsWith(QLatin1Char('.')))
          fail(QStringLiteral("A number starting with \".\" can only come first: write 0%1.").arg(t.text));
        values.push_back(readNumber(t.text));
        break;
      case TToken::Operator: {
        if (values.size() < 2)
          fail(QStringLiteral("The operator %1 is missing a number.").arg(quoted(QString(QLatin1Char(t.op)))));
        // The right operand was pushed last and comes off first: for 7-2, b is 2 and a is 7. The
        // result then takes a's place.
        const double b = values.back();
        values.pop_back();
        const double a = values.back();
        values.back() = applyOperator(t.op, a, b);
        break;
      }
    }
  }
  // A complete expression leaves exactly one value: "mm" leaves none, "2(3)" leaves two.
  if (values.empty()) fail(QStringLiteral("The expression holds no number."));
  if (values.size() > 1) fail(QStringLiteral("An operator is missing between two numbers."));
  return values.back();
}

}  // namespace quillon
