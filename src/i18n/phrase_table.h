#pragma once
// Reading a phrase table text (the layout of the built-in table and of the translation
// files a user imports): one row per line, cells separated by TAB; cell 0 is free, cell 1
// the key, cells 2... the phrases of the languages named by the "two-letter-codes" row.
#include <QString>

#include <functional>

namespace quillon {

// Limits no real table reaches (the built-in one has under 1,000 rows of 15 languages and
// no phrase of 500 characters); a text beyond one is refused before any phrase is read.
// A row is a line with its break; the empty text after the last break is no row.
inline constexpr qsizetype kLargestPhraseTableRows = 20000;     // lines, comments included
inline constexpr qsizetype kLargestPhraseLength = 10000;        // characters of one cell
inline constexpr qsizetype kLargestPhraseTableLanguages = 500;  // cells of the "two-letter-codes" rows together
// The phrases a table can hold: its rows other than comments and "two-letter-codes" rows
// times its languages. Fifteen
// languages of the program's keys need about 12,000; this leaves room for many more of
// both while keeping an import well under a second.
inline constexpr qsizetype kLargestPhraseTablePhrases = 100000;
// A translation file larger than this is not read at all (the built-in table is 0.4 MB).
inline constexpr qint64 kLargestPhraseTableBytes = qint64(16) << 20;

using TPhraseSink = std::function<void(const QString &langID, const QString &key, const QString &phrase)>;

// A line of a table cannot hold a line break, so a phrase's line break is written in its
// cell as the two characters "\n" (backslash, n), in every table alike: the built-in one,
// the copy of it a user saves to translate, and the tables users import. The phrase of a
// cell: each "\n" turned back into a line break, everything else as it stands.
QString cellToPhrase(const QString &cell);

// Splits the text at CR LF, LF or CR and hands every non-empty phrase cell whose column
// has a language to `add` as a phrase (cellToPhrase), in file order. Lines starting with
// "//" are comments; lines of fewer than 4 cells are skipped; quotes mean nothing.
// Returns the number of phrases handed over. Throws std::runtime_error when the text is
// beyond one of the limits above, before handing anything over.
qsizetype readPhraseTable(const QString &text, const TPhraseSink &add);

// Decodes UTF-8 bytes (a leading byte-order mark is dropped); throws std::runtime_error
// naming `source` when the bytes are not valid UTF-8.
QString decodePhraseTable(const QByteArray &bytes, const QString &source);

}  // namespace quillon
