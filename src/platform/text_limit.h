#pragma once
// The longest text a document's memo or a text shape's text may hold, and the one rule
// that applies it: a longer text is cut to that many characters (UTF-16 code units, what
// QString::size and the text boxes count). Every path that lets such a text in (the boxes,
// paste, import, the automation routes, the document reader) and the writer apply it, so
// a document never holds, writes or reads a longer one. A real document's texts stay far
// below it; the limit keeps a runaway text from making a document slow to open.
#include <QString>

#include <string_view>

#include "platform/json_fwd.h"

namespace quillon {

inline constexpr qsizetype kLongestTextMember = 1'000'000;

// Cuts `text` to kLongestTextMember characters (one fewer when the cut would split a
// surrogate pair). Returns whether it was longer.
bool cutToTextLimit(QString &text);
// `text` cut so (a shared copy when it is not longer): what a writer writes.
QString withinTextLimit(QString text);

// The UTF-8 text `utf8` as a QString cut to kLongestTextMember characters; `cut` (when
// given) tells whether it was longer. Only the part that can be kept is converted, so a
// huge text costs no more than the limit.
QString utf8WithinTextLimit(std::string_view utf8, bool *cut = nullptr);

// Whether the UTF-8 text `utf8` is longer than kLongestTextMember characters.
bool textOverLimit(std::string_view utf8);
// Whether `object` is a JSON object whose member `key` is a text longer than that (what a
// reader that cuts it tells the user about).
bool jsonTextOverLimit(const TJson &object, const char *key);

}  // namespace quillon
