#pragma once
// Texts of windows by the names of their widgets: a widget, action, menu or tab page
// whose object name (or "phraseKey" property) is a key of the phrase table shows that
// key's phrase; in inch mode a separate word "mm" in a control's text reads "in".
#include <QList>
#include <QString>

#include <utility>

#include "shell/length_units.h"

class QAction;
class QLabel;
class QObject;
class QWidget;

namespace quillon {

class TMultiLang;

// The dictionary, the language and the unit a translation pass uses.
struct TTranslation {
  const TMultiLang *Dictionary = nullptr;
  QString LangID;
  bool InchMode = false;
  // The phrase of a key; empty when the dictionary has none (or there is no dictionary).
  QString phrase(const QString &key) const;
};

// The property that names a widget's key when it is not its object name (a button that
// runs an action takes the action's name).
inline constexpr const char *kPhraseKeyProperty = "phraseKey";
// A combo box whose items are phrases lists their keys in this property (a QStringList).
inline constexpr const char *kItemKeysProperty = "phraseItemKeys";
// A control whose hint (tool tip) is a phrase names its key in this property.
inline constexpr const char *kHintKeyProperty = "hintKey";
// A control whose text names the unit of a length box that follows the unit ("Search
// distance (mm):", "0(zero)mm"): in inch mode every "mm" of it reads "in" (swapLengthUnit).
inline constexpr const char *kNamesLengthUnitProperty = "namesLengthUnit";
// A control's text as it read in millimetres before inch mode changed it.
inline constexpr const char *kMillimetreTextProperty = "millimetreText";
// A control's cap for fitTextToControl's growth of the font (points; 0 means none).
inline constexpr const char *kFitTagProperty = "fitTag";

// An action whose phrase means "&" itself rather than a mnemonic mark.
inline constexpr const char *kLiteralAmpersandsProperty = "literalAmpersands";

// Sets the action's text to a phrase, doubling every "&" of an action that shows them.
void setActionText(QAction *action, const QString &phrase);

// A label showing `text`, the phrase of `key`, which translation passes show again in
// another language.
QLabel *keyedLabel(const QString &text, const QString &key, QWidget *parent);

// The key of a widget, action or menu: its "phraseKey" property, else its object name.
QString phraseKeyOf(const QObject *object);

// The window's title and the texts of everything it owns (child windows included): a
// non-empty phrase replaces the text, an empty one leaves the text as it is; every label,
// button, check box, radio button and group box then gets the unit swap.
void translateForm(QWidget *window, const TTranslation &t);

// Replaces every "mm" that stands as a word of its own (blank or start before it, blank
// or end after it) by "in"; "(mm)", "5mm" and "mmm" are left alone, and so is a "mm" that
// follows a number ("a strip of 1.8 mm", "the 100 mm scale"): that states a fixed size,
// which reading it in inches would falsify.
QString swapMillimetreWords(const QString &text);

// Fits a text control to its text: a label, button or box of a fixed size gets the
// largest font from its size down to 10 points (up to one point above its "fitTag") that
// fits 80 % of it, and a fixed-width control the width of its text plus its frame. Labels
// and boxes that a layout sizes to their text, word-wrapped labels and group boxes keep
// their size and font; a font of 10 points or less is never changed.
void fitTextToControl(QWidget *control);

// The Language menu's items: (code, name) for every table that has a "LanguageName",
// ordered by code ignoring letter case.
QList<std::pair<QString, QString>> languageMenuItems(const TMultiLang &dictionary);

}  // namespace quillon
