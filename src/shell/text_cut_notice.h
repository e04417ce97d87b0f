#pragma once
// The notices that texts longer than their limit (platform/text_limit.h) were cut to it on
// their way in (paste, import, open, save), that an open memo is longer than its box, and
// that the memo box is full.
#include <QString>
#include <QStringList>

namespace quillon {

class TEditor;

// Says on the status line that the texts of the text shapes `names` (as describeShape
// gives them) were cut to kLongestShapeText characters. Nothing when empty.
void showTextsCut(TEditor &editor, const QStringList &names);
// Says on the status line that the memo was cut to kLongestMemo characters.
void showMemoCut(TEditor &editor);
// Says on the status line that the memo box is full (kLongestMemo characters) and took no
// more of what was typed.
void showMemoFull(TEditor &editor);
// Says on the status line that the document's memo is longer than kLongestMemo: the memo
// box shows its beginning read-only, and the document keeps it whole.
void showMemoLongerThanBox(TEditor &editor);

}  // namespace quillon
