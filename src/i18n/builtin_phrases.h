#pragma once
// The built-in phrase table: the program's own texts in fifteen languages, so it is
// complete without any translation file. The table is the data file
// data/i18n/phrases.tsv, compiled in as ":/i18n/phrases.tsv" and read by the same reader
// as an imported translation file; TMultiLang registers every row at creation and again
// when an imported file yields no phrase.
#include <QString>

#include <span>

namespace quillon {

// One row: a key, a language code and its phrase in that language (never empty).
// No (key, language) pair occurs twice; the order of the rows does not matter.
struct TBuiltInPhrase {
  QString Key;
  QString LangID;
  QString Phrase;
};

// Every row, read once on first use.
std::span<const TBuiltInPhrase> builtInPhrases();

// The English phrase of the key in the built-in table; empty when it has none.
QString builtInEnglishPhrase(const QString &key);

// Whether the table gives the key an English phrase.
bool hasBuiltInEnglishPhrase(const QString &key);

// The text logged for a key that the code asks for and the table has no English phrase
// for (a fault of the program: the user would see nothing, or the key itself).
inline constexpr const char *kKeyWithoutPhraseLog = "Quillon: no English phrase for the key ";

// Logs that text once per key and run when the table has no English phrase for the key.
void reportKeyWithoutEnglishPhrase(const QString &key);

}  // namespace quillon
