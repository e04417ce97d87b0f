#pragma once
// The font families the text tool offers: the installed families, the list the user edits
// one name a line, and the sample text of the font list window.
#include <QString>
#include <QStringList>

namespace quillon {

// The installed font families, sorted alphabetically without regard to letter case, each
// once (names that differ only in letter case count as one), without the names that begin
// with "@" (vertical variants). A family that several foundries install is named once, by
// its family name: the font database tags each foundry's copy ("Nimbus Sans [URW ]").
QStringList GetSystemFonts();
// The same rule for any list of family names.
QStringList sortedFontFamilies(const QStringList &families);

// A family name without the font database's foundry tag: "Nimbus Sans [URW ]" gives
// "Nimbus Sans"; a name without a tag is returned as it is.
QString familyWithoutFoundry(const QString &name);
// Where a family stands in a font list: the item of exactly that name, else the item of
// its name without the foundry tag (letter case ignored), so that a text saved with a
// tagged name finds its family in a list that names it once; -1 when neither is there.
qsizetype indexOfFontFamily(const QStringList &list, const QString &family);

// The families of an edited list: its lines trimmed, empty lines left out, in the order
// typed (a name typed twice stays twice).
QStringList fontListFromText(const QString &text);

// The preview text of the font list window: the upper- and lower-case alphabet, the
// digits with two decimal numbers, 28 punctuation characters, and a Japanese line when
// the user-interface language is "ja".
QString fontPreviewText(const QString &langID);

}  // namespace quillon
