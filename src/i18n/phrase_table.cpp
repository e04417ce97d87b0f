#include "i18n/phrase_table.h"

#include <QStringDecoder>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace quillon {

namespace {

const QString kCodesKey = QStringLiteral("two-letter-codes");

// Splits at CR LF, LF or CR.
QStringList splitLines(const QString &text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  lines.append(text.mid(start));
  return lines;
}

[[noreturn]] void refuseTable(const std::string &what) {
  throw std::runtime_error("The translation table is refused: " + what + ", which no translation table needs");
}

bool isComment(QStringView line) { return line.startsWith(u"//"); }

// One pass over the text: its rows and its longest cell against the limits. Returns the
// number of rows that are not comments.
qsizetype refuseOversizedTable(const QString &text) {
  qsizetype rows = 0, comments = 0, cell = 0;
  const qsizetype n = text.size();
  qsizetype start = 0;  // of the line being read
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      if (++rows > kLargestPhraseTableRows)
        refuseTable("it has more than " + std::to_string(kLargestPhraseTableRows) + " rows");
      if (isComment(QStringView(text).mid(start, 2))) ++comments;
      start = i + 1;
      cell = 0;
    } else if (c == u'\t') {
      cell = 0;
    } else if (++cell > kLargestPhraseLength) {
      refuseTable("a phrase is longer than " + std::to_string(kLargestPhraseLength) + " characters");
    }
  }
  if (start < n) {  // a last line without a break
    if (++rows > kLargestPhraseTableRows)
      refuseTable("it has more than " + std::to_string(kLargestPhraseTableRows) + " rows");
    if (isComment(QStringView(text).mid(start, 2))) ++comments;
  }
  return rows - comments;
}

// The number of language cells when the line is a "two-letter-codes" row (cell 1 is the
// key, and the row has the 4 cells every row that is read needs); 0 for any other line.
qsizetype languagesOfCodesRow(QStringView line) {
  if (isComment(line)) return 0;
  const qsizetype tab = line.indexOf(u'\t');
  if (tab < 0) return 0;
  const QStringView rest = line.mid(tab + 1);
  if (!rest.startsWith(kCodesKey) || rest.size() == kCodesKey.size() || rest.at(kCodesKey.size()) != u'\t') return 0;
  const qsizetype cells = line.count(u'\t') + 1;
  return cells < 4 ? 0 : cells - 2;
}

// The languages of all "two-letter-codes" rows together, and the phrases the other rows
// (`rows` counts every row but comments) can hold with them, against the limits.
void refuseTooManyPhrases(const QStringList &lines, qsizetype rows) {
  qsizetype languages = 0, codesRows = 0;
  for (const QString &line : lines) {
    const qsizetype named = languagesOfCodesRow(line);
    languages += named;
    if (named > 0) ++codesRows;
  }
  const qsizetype phraseRows = rows - codesRows;
  if (languages > kLargestPhraseTableLanguages)
    refuseTable("it names more than " + std::to_string(kLargestPhraseTableLanguages) + " languages");
  if (phraseRows * languages > kLargestPhraseTablePhrases)
    refuseTable("its " + std::to_string(phraseRows) + " rows of " + std::to_string(languages) +
                " languages make room for more than " + std::to_string(kLargestPhraseTablePhrases) + " phrases");
}

}  // namespace

QString cellToPhrase(const QString &cell) {
  QString phrase = cell;
  phrase.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return phrase;
}

qsizetype readPhraseTable(const QString &text, const TPhraseSink &add) {
  const qsizetype rows = refuseOversizedTable(text);
  const QStringList lines = splitLines(text);
  refuseTooManyPhrases(lines, rows);
  qsizetype count = 0;
  QStringList columnLangs;  // language of each phrase column
  for (const QString &line : lines) {
    if (isComment(line)) continue;
    const QStringList cells = line.split(u'\t');  // empty cells kept: positions never shift
    if (cells.size() < 4) continue;
    const QString &key = cells.at(1);  // cell 0 is free for the table's own notes
    if (key == kCodesKey) columnLangs.append(cells.mid(2));
    for (qsizetype j = 0; j + 2 < cells.size(); ++j) {
      const QString &cell = cells.at(j + 2);
      if (cell.isEmpty() || j >= columnLangs.size()) continue;
      add(columnLangs.at(j), key, cellToPhrase(cell));
      ++count;
    }
  }
  return count;
}

QString decodePhraseTable(const QByteArray &bytes, const QString &source) {
  // Stateless, so a sequence cut off at the end counts as invalid too; the decoder drops a
  // leading byte-order mark.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError())
    throw std::runtime_error("The translation file \"" + source.toStdString() + "\" is not valid UTF-8 text");
  return text;
}

}  // namespace quillon
