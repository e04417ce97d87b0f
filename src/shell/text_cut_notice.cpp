#include "shell/text_cut_notice.h"

#include "model/shape.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace quillon {

QString memoNameForNotice(const TEditor &editor) { return editor.tr(QStringLiteral("Expander1")); }

void showTextsCut(TEditor &editor, const QStringList &names) {
  if (names.isEmpty()) return;
  editor.ui().setStatusText(editor.tr(QStringLiteral("textsCutToLimit")) + listShapeNames(names));
}

}  // namespace quillon
