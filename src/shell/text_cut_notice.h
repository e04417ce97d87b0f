#pragma once
// The notice that texts longer than kLongestTextMember (platform/text_limit.h) were cut to
// it on their way in (paste, import, open, save).
#include <QString>
#include <QStringList>

namespace quillon {

class TEditor;

// The name of the document's memo in such a notice.
QString memoNameForNotice(const TEditor &editor);

// Says on the status line that the texts `names` (shape names as describeShape gives them,
// or memoNameForNotice) were cut to the longest text a document holds. Nothing when empty.
void showTextsCut(TEditor &editor, const QStringList &names);

}  // namespace quillon
