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

// One pass over the text: its lines and its longest cell against the limits.
void refuseOversizedTable(const QString &text) {
  qsizetype rows = 1, cell = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      if (++rows > kLargestPhraseTableRows)
        refuseTable("it has more than " + std::to_string(kLargestPhraseTableRows) + " rows");
      cell = 0;
    } else if (c == u'\t') {
      cell = 0;
    } else if (++cell > kLargestPhraseLength) {
      refuseTable("a phrase is longer than " + std::to_string(kLargestPhraseLength) + " characters");
    }
  }
}

}  // namespace

qsizetype readPhraseTable(const QString &text, const TPhraseSink &add) {
  refuseOversizedTable(text);
  qsizetype count = 0;
  QStringList columnLangs;  // language of each phrase column
  for (const QString &line : splitLines(text)) {
    if (line.startsWith(QStringLiteral("//"))) continue;
    const QStringList cells = line.split(u'\t');  // empty cells kept: positions never shift
    if (cells.size() < 4) continue;
    const QString &key = cells.at(1);  // cell 0 is free for the table's own notes
    if (key == kCodesKey) {
      columnLangs.append(cells.mid(2));
      if (columnLangs.size() > kLargestPhraseTableLanguages)
        refuseTable("it names more than " + std::to_string(kLargestPhraseTableLanguages) + " languages");
    }
    for (qsizetype j = 0; j + 2 < cells.size(); ++j) {
      const QString &cell = cells.at(j + 2);
      if (cell.isEmpty() || j >= columnLangs.size()) continue;
      add(columnLangs.at(j), key, cell);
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
