#pragma once
// The phrase dictionary and the language the program shows. The editor makes the
// dictionary at start-up and frees it at shutdown (where the dictionary's type is
// complete); TEditor::switchLanguage is the only change of the language.
#include <QString>

#include <memory>

namespace quillon {

class TEditor;
class TMultiLang;

class TLanguage {
 public:
  // The dictionary; null before start-up made it and after shutdown freed it.
  const TMultiLang *dictionary() const { return FMultiLang.get(); }
  // The dictionary for adding phrases (it guards its own changes).
  TMultiLang *dictionary() { return FMultiLang.get(); }
  // The code of the language shown ("en", "ja", ...).
  const QString &id() const { return FLangID; }

 private:
  friend class TEditor;
  std::unique_ptr<TMultiLang> FMultiLang;
  QString FLangID = QStringLiteral("en");
};

}  // namespace quillon
