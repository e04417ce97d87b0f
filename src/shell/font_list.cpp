/*
 * Builds lists of font names and looks names up in them. sortedFontFamilies strips foundry tags
 * before it drops repeats and sorts, and indexOfFontFamily strips the tag of the name it seeks, so
 * both sides compare alike. Names from fontListFromText keep their order and repeats.
 */
#include "shell/font_list.h"

#include <QFontDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

QStringList GetSystemFonts() { return sortedFontFamilies(QFontDatabase::families()); }

QString familyWithoutFoundry(const QString &name) {
  // The database's form is the family, a blank and the foundry in square brackets.
  static const QRegularExpression tagged(QStringLiteral("^(.+) \\[[^\\[\\]]*\\]$"));
  const QRegularExpressionMatch match = tagged.match(name);
  return match.hasMatch() ? match.captured(1) : name;
}

qsizetype indexOfFontFamily(const QStringList &list, const QString &family) {
  // An exact match wins over an earlier entry that differs only in letter case.
  if (const qsizetype exact = list.indexOf(family); exact >= 0) return exact;
  const QString untagged = familyWithoutFoundry(family);
  for (qsizetype i = 0; i < list.size(); ++i)
    if (QString::compare(list.at(i), untagged, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList sortedFontFamilies(const QStringList &families) {
  QStringList result;
  for (const QString &tagged : families) {
    // On Windows a leading "@" marks the vertical-writing variant of a font.
    if (tagged.startsWith(QLatin1Char('@'))) continue;
    // Stripped before the check for repeats, so one family from two foundries gives one entry.
    const QString name = familyWithoutFoundry(tagged);
    if (!result.contains(name, Qt::CaseInsensitive)) result << name;
  }
  std::sort(result.begin(), result.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  return result;
}

QStringList fontListFromText(const QString &text) {
  QStringList names;
  for (const QString &line : text.split(QLatin1Char('\n'))) {
    // Trimming also removes the carriage return of a Windows line ending.
    const QString name = line.trimmed();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

QString fontPreviewText(const QString &langID) {
  QStringList lines{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
                    QStringLiteral("0123456789 3.14 3,14"),
                    QStringLiteral("-+*/;@!\"#$%&'(){}[]<>?_\\=~|^")};
  if (langID == QLatin1String("ja")) lines << QStringLiteral("これは日本語です。あいうえおかきくけこ。");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quillon
