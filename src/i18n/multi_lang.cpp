/*
 * Holds one phrase hash per language code and exchanges whole dictionaries by swapping. Lookups
 * take FLock shared, changes take it exclusively. addTranslationTo() does not lock: its callers
 * hold the lock or fill a dictionary that no other thread can reach yet.
 */
#include "i18n/multi_lang.h"

#include "i18n/builtin_phrases.h"
#include "i18n/phrase_table.h"
#include "platform/file_io.h"

#include <QFileInfo>

#include <mutex>
#include <stdexcept>
#include <string>

namespace quillon {

namespace {

const QString kEnglish = QStringLiteral("en");

}  // namespace

TMultiLang::TMultiLang() { registerBuiltInTranslations(FLangDict); }

TMultiLang::~TMultiLang() = default;

void TMultiLang::registerBuiltInTranslations(TLangDict &dict) {
  for (const TBuiltInPhrase &row : builtInPhrases()) addTranslationTo(dict, row.LangID, row.Key, row.Phrase);
}

void TMultiLang::addTranslation(const QString &ALangID, const QString &key, const QString &phrase) {
  std::unique_lock lock(FLock);
  addTranslationTo(FLangDict, ALangID, key, phrase);
}

void TMultiLang::addTranslationTo(TLangDict &dict, const QString &ALangID, const QString &key,
                                  const QString &phrase) {
  auto &table = dict[ALangID];
  if (!table) table = std::make_unique<TIndividualLang>();
  // QHash::insert would silently replace an existing phrase, so the key is checked first.
  if (table->contains(key))
    throw std::runtime_error("Duplicate phrase: language \"" + ALangID.toStdString() + "\" already has the key \"" +
                             key.toStdString() + "\"");
  table->insert(key, phrase);
}

QString TMultiLang::getTranslation(const QString &ALangID, const QString &key) const {
  std::shared_lock lock(FLock);
  const auto lang = FLangDict.find(ALangID);
  if (lang == FLangDict.end()) return {};  // no fallback for a language without a table
  if (const auto it = lang->second->constFind(key); it != lang->second->constEnd()) return it.value();
  // The English table has already been searched in this case; for other languages it is the second
  // and last place to look.
  if (ALangID == kEnglish) return {};
  const auto english = FLangDict.find(kEnglish);
  if (english == FLangDict.end()) return {};
  if (const auto it = english->second->constFind(key); it != english->second->constEnd()) return it.value();
  return {};
}

bool TMultiLang::isSupported(const QString &ALangID) const {
  std::shared_lock lock(FLock);
  return FLangDict.find(ALangID) != FLangDict.end();
}

void TMultiLang::clearLanguages() {
  // Declared before the lock and so destroyed after it: the old tables are freed once other
  // threads can proceed.
  TLangDict freed;
  std::unique_lock lock(FLock);
  FLangDict.swap(freed);
}

QStringList TMultiLang::languageCodes() const {
  std::shared_lock lock(FLock);
  QStringList codes;
  codes.reserve(static_cast<qsizetype>(FLangDict.size()));
  for (const auto &entry : FLangDict) codes.append(entry.first);
  return codes;
}

const TIndividualLang *TMultiLang::languageTable(const QString &ALangID) const {
  std::shared_lock lock(FLock);
  const auto it = FLangDict.find(ALangID);
  // The lock ends with this call, but the pointer stays good while languages are added, because
  // each table is a separate heap object.
  return it == FLangDict.end() ? nullptr : it->second.get();
}

void TMultiLang::importTSV(const QString &filename) {
  // Everything is read into `fresh` first; an error leaves the current tables untouched.
  TLangDict fresh;
  qsizetype imported = 0;
  if (QFileInfo(filename).isFile()) {  // follows links
    const QString text = decodePhraseTable(readWholeFile(filename, kLargestPhraseTableBytes), filename);
    imported = readPhraseTable(text, [&fresh](const QString &lang, const QString &key, const QString &phrase) {
      addTranslationTo(fresh, lang, key, phrase);
    });
  }
  // Reached for a missing file and for one without phrases. `fresh` is still empty then, so the
  // built-in rows cannot collide with imported ones.
  if (imported == 0) registerBuiltInTranslations(fresh);
  // The old tables are freed with `fresh` after the lock is released.
  std::unique_lock lock(FLock);
  FLangDict.swap(fresh);
}

}  // namespace quillon
