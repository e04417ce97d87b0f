#pragma once
// The longest texts a document holds, and the one rule that applies them: a longer text is
// cut to that many characters (UTF-16 code units, what QString::size and the text boxes
// count). Every path that lets such a text in (the boxes, paste, import, the automation
// routes, the document reader) applies the limit of its text, so a document never takes in
// a longer one. A real document's texts stay far below them; the limits keep a runaway text
// from making the window, a save or an open slow.
#include <QString>

#include <string_view>

#include "platform/json_fwd.h"

namespace quillon {

// The document's memo. The memo box lays out a paragraph in a time that grows faster than
// its length (one line of 1,000,000 characters kept the window waiting seconds for each
// change); at this length a memo in one line answers within a second. A memo stored longer
// (by an earlier version) is kept whole until the user edits it: only the box shows it cut.
inline constexpr qsizetype kLongestMemo = 200'000;
// A text shape's text. Each character becomes a glyph outline that the shape keeps and
// the document stores (some 1.3 KB of file a character), so this limit keeps the typing,
// the saving and the opening of the longest text within a second or two and a few
// hundred megabytes. A leather label is a few words.
inline constexpr qsizetype kLongestShapeText = 10'000;

// Cuts `text` to `limit` characters (one fewer when the cut would split a surrogate pair).
// Returns whether it was longer.
bool cutToTextLimit(QString &text, qsizetype limit);
// `text` cut so (a shared copy when it is not longer).
QString withinTextLimit(QString text, qsizetype limit);

// The UTF-8 text `utf8` as a QString cut to `limit` characters; `cut` (when given) tells
// whether it was longer. Only the part that can be kept is converted, so a huge text costs
// no more than the limit.
QString utf8WithinTextLimit(std::string_view utf8, qsizetype limit, bool *cut = nullptr);

// Whether the UTF-8 text `utf8` is longer than `limit` characters.
bool textOverLimit(std::string_view utf8, qsizetype limit);
// Whether `object` is a JSON object whose member `key` is a text longer than `limit`
// characters (what a reader that cuts it tells the user about).
bool jsonTextOverLimit(const TJson &object, const char *key, qsizetype limit);

}  // namespace quillon
