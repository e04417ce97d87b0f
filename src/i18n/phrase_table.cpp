#include "i18n/phrase_table.h"

#include <QStringDecoder>
#include <QStringList>

#include <stdexcept>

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

}  // namespace

qsizetype readPhraseTable(const QString &text, const TPhraseSink &add) {
  qsizetype count = 0;
  QStringList columnLangs;  // language of each phrase column
  for (const QString &line : splitLines(text)) {
    if (line.startsWith(QStringLiteral("//"))) continue;
    const QStringList cells = line.split(u'\t');  // empty cells kept: positions never shift
    if (cells.size() < 4) continue;
    const QString &key = cells.at(1);  // cell 0 is free for the table's own notes
    if (key == kCodesKey) columnLangs.append(cells.mid(2));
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
