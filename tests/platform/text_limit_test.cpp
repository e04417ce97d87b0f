#include "platform/text_limit.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace quillon {
namespace {

// A text of `count` copies of `piece` (UTF-8).
std::string repeated(const std::string &piece, qsizetype count) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(count));
  for (qsizetype i = 0; i < count; ++i) text += piece;
  return text;
}

// Texts at the limit are kept whole, one character more is cut to the limit, whatever
// the characters' UTF-8 length; a cut never splits a surrogate pair. Each limit the
// program applies (a text shape's and the memo's).
TEST(TextLimit, KeepsTheLimitAndCutsOneMore) {
  for (const qsizetype kLimit : {kLongestShapeText, kLongestMemo}) {
    SCOPED_TRACE(kLimit);
    struct Case {
      const char *name;
      std::string piece;  // one character
      qsizetype count;
      qsizetype unitsPerPiece;
      qsizetype kept;  // code units kept
      bool over;
    };
    const Case cases[] = {
        {"ascii at the limit", "m", kLimit, 1, kLimit, false},
        {"ascii one more", "m", kLimit + 1, 1, kLimit, true},
        {"two-byte one more", "\xC3\xBC", kLimit + 1, 1, kLimit, true},
        {"three-byte at the limit", "\xE2\x9C\x93", kLimit, 1, kLimit, false},
        {"three-byte one more", "\xE2\x9C\x93", kLimit + 1, 1, kLimit, true},
        {"surrogate pairs at the limit", "\xF0\x9F\x91\x9E", kLimit / 2, 2, kLimit, false},
        {"surrogate pairs one more", "\xF0\x9F\x91\x9E", kLimit / 2 + 1, 2, kLimit, true},
        {"empty", "", 0, 1, 0, false},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.name);
      const std::string utf8 = repeated(c.piece, c.count);
      EXPECT_EQ(textOverLimit(utf8, kLimit), c.over);
      bool cut = !c.over;
      const QString text = utf8WithinTextLimit(utf8, kLimit, &cut);
      EXPECT_EQ(cut, c.over);
      EXPECT_EQ(text.size(), c.kept);
      EXPECT_EQ(text, QString::fromStdString(utf8).left(c.kept));

      QString whole = QString::fromStdString(utf8);
      EXPECT_EQ(cutToTextLimit(whole, kLimit), c.over);
      EXPECT_EQ(whole, text);
      EXPECT_EQ(withinTextLimit(QString::fromStdString(utf8), kLimit), text);

      EXPECT_EQ(jsonTextOverLimit(TJson{{"tx", utf8}}, "tx", kLimit), c.over);
    }
    // An odd limit position inside a pair: the pair goes whole.
    QString pairs = QString(QLatin1Char('m')) + QString::fromStdString(repeated("\xF0\x9F\x91\x9E", kLimit / 2));
    EXPECT_TRUE(cutToTextLimit(pairs, kLimit));
    EXPECT_EQ(pairs.size(), kLimit - 1);
    EXPECT_FALSE(pairs.back().isHighSurrogate());
    // Only a text member counts.
    EXPECT_FALSE(jsonTextOverLimit(TJson{{"tx", 5}}, "tx", kLimit));
    EXPECT_FALSE(jsonTextOverLimit(TJson::array(), "tx", kLimit));
    EXPECT_FALSE(jsonTextOverLimit(TJson{{"other", repeated("m", kLimit + 1)}}, "tx", kLimit));
  }
}

// Memory for a text of `units` code units that starts right after a page no one may read:
// a look at the character before the text faults at once, in every build.
class TGuardedText {
 public:
  explicit TGuardedText(qsizetype units) {
    FPage = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = std::max<std::size_t>(std::size_t(units) * sizeof(QChar), 1);
    FSize = FPage + (bytes + FPage - 1) / FPage * FPage;
    void *block = mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::runtime_error("no memory for the guarded text");
    FBlock = static_cast<char *>(block);
    if (mprotect(FBlock, FPage, PROT_NONE) != 0) throw std::runtime_error("the guard page could not be closed");
  }
  ~TGuardedText() { munmap(FBlock, FSize); }
  TGuardedText(const TGuardedText &) = delete;
  TGuardedText &operator=(const TGuardedText &) = delete;
  QChar *data() { return reinterpret_cast<QChar *>(FBlock + FPage); }

 private:
  std::size_t FPage = 0, FSize = 0;
  char *FBlock = nullptr;
};

// A cut to any limit, none and one among them, reads only the text's own characters: each
// text starts right after a page that faults when read. A pair is never split; a limit
// below 0 keeps nothing.
TEST(TextLimit, ACutToAnyLimitReadsOnlyTheText) {
  const QString pair = QString::fromUtf8("\xF0\x9F\x91\x9E");  // one character, two code units
  const QString m = QStringLiteral("m");
  struct Case {
    const char *name;
    QString text;
    qsizetype limit;
    QString kept;
    bool over;
  };
  const Case cases[] = {
      {"one character, limit 0", m, 0, QString(), true},
      {"two characters, limit 0", m + m, 0, QString(), true},
      {"a pair, limit 0", pair, 0, QString(), true},
      {"a pair, limit 1", pair, 1, QString(), true},
      {"a pair, limit 2", pair, 2, pair, false},
      {"a pair first, limit 1", pair + m, 1, QString(), true},
      {"a pair first, limit 2", pair + m, 2, pair, true},
      {"a pair after one, limit 2", m + pair, 2, m, true},
      {"two characters, limit 1", m + m, 1, m, true},
      {"at the limit", m + m, 2, m + m, false},
      {"below 0", m + m, -1, QString(), true},
      {"empty, limit 0", QString(), 0, QString(), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype n = c.text.size();
    TGuardedText block(n);
    std::copy(c.text.cbegin(), c.text.cend(), block.data());
    QString text = QString::fromRawData(block.data(), n);
    EXPECT_EQ(cutToTextLimit(text, c.limit), c.over);
    EXPECT_EQ(text, c.kept);
    EXPECT_EQ(withinTextLimit(QString::fromRawData(block.data(), n), c.limit), c.kept);
  }
}

}  // namespace
}  // namespace quillon
