/*
 * Splits one line into fields with a single cursor that only moves forward. Each turn of the loop
 * takes one quoted or bare field, then the blanks after it and at most one comma.
 */
#include "platform/delimited_text.h"

namespace quillon {

QStringList splitDelimitedText(const QString &line) {
  QStringList fields;
  const qsizetype n = line.size();
  qsizetype pos = 0;
  const auto skipBlanks = [&] {
    while (pos < n && line[pos] <= QLatin1Char(' ')) ++pos;
  };
  skipBlanks();
  while (pos < n) {
    QString field;
    if (line[pos] == QLatin1Char('"')) {
      ++pos;
      // A quote that is never closed takes the rest of the line.
      while (pos < n) {
        if (line[pos] == QLatin1Char('"')) {
          if (pos + 1 < n && line[pos + 1] == QLatin1Char('"')) {
            field += QLatin1Char('"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += line[pos++];
      }
    } else {
      while (pos < n && line[pos] != QLatin1Char(',') && line[pos] > QLatin1Char(' ')) field += line[pos++];
    }
    fields << field;
    skipBlanks();
    // The comma is optional, so `a b` gives two fields; in `a,,b` the second comma ends a bare
    // field at once, leaving it empty.
    if (pos < n && line[pos] == QLatin1Char(',')) {
      ++pos;
      skipBlanks();
      if (pos == n) fields << QString();
    }
  }
  return fields;
}

}  // namespace quillon
