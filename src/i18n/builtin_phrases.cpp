/*
 * Reads the compiled-in phrase table on first use and answers from memory afterwards. Rows holds
 * the entries of all languages, and English indexes the "en" ones by key for the single lookups. A
 * resource that cannot be opened or parsed ends the program through qFatal, so callers never meet
 * a partly read table.
 */
#include "i18n/builtin_phrases.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <stdexcept>
#include <vector>

#include "i18n/phrase_table.h"

namespace quillon {

namespace {

const QString kResource = QStringLiteral(":/i18n/phrases.tsv");

struct TBuiltInTable {
  std::vector<TBuiltInPhrase> Rows;
  QHash<QString, QString> English;
};

TBuiltInTable readBuiltInTable() {
  QFile file(kResource);
  if (!file.open(QIODevice::ReadOnly)) qFatal("Quillon: the built-in phrase table %s is missing", qPrintable(kResource));
  TBuiltInTable table;
  try {
    readPhraseTable(decodePhraseTable(file.readAll(), kResource),
                    [&table](const QString &lang, const QString &key, const QString &phrase) {
                      if (lang == QLatin1String("en")) table.English.insert(key, phrase);
                      table.Rows.push_back({key, lang, phrase});
                    });
  } catch (const std::exception &e) {
    qFatal("Quillon: the built-in phrase table cannot be read: %s", e.what());
  }
  return table;
}

const TBuiltInTable &builtInTable() {
  // C++ initialises a local static once even when several threads arrive together, and the table
  // is const afterwards, so lookups take no lock.
  static const TBuiltInTable table = readBuiltInTable();
  return table;
}

}  // namespace

std::span<const TBuiltInPhrase> builtInPhrases() { return builtInTable().Rows; }

QString builtInEnglishPhrase(const QString &key) { return builtInTable().English.value(key); }

bool hasBuiltInEnglishPhrase(const QString &key) { return builtInTable().English.contains(key); }

void reportKeyWithoutEnglishPhrase(const QString &key) {
  static QMutex lock;
  static QSet<QString> reported;
  if (hasBuiltInEnglishPhrase(key)) return;
  {
    // Test and insert share one lock, so two threads with the same key log it once; the message is
    // written after the lock is released.
    QMutexLocker locked(&lock);
    if (reported.contains(key)) return;
    reported.insert(key);
  }
  qWarning().noquote() << QString::fromLatin1(kKeyWithoutPhraseLog) + QLatin1Char('"') + key + QLatin1Char('"');
}

}  // namespace quillon
