/*
 * Looks up each notice by its key with the editor's tr and sets it as the status text, appending
 * what was cut where the notice names it: the listed shapes, or the text of "Expander1" for the
 * memo.
 */
#include "shell/text_cut_notice.h"

#include "model/shape.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon {

void showTextsCut(TEditor &editor, const QStringList &names) {
  if (names.isEmpty()) return;
  editor.ui().setStatusText(editor.tr(QStringLiteral("shapeTextsCutToLimit")) + listShapeNames(names));
}

void showMemoCut(TEditor &editor) {
  editor.ui().setStatusText(editor.tr(QStringLiteral("textsCutToLimit")) + editor.tr(QStringLiteral("Expander1")));
}

void showMemoFull(TEditor &editor) { editor.ui().setStatusText(editor.tr(QStringLiteral("memoFull"))); }

void showMemoLongerThanBox(TEditor &editor) {
  editor.ui().setStatusText(editor.tr(QStringLiteral("memoReadOnlyTooLong")));
}

}  // namespace quillon
