#include "shell/guarded_call.h"

#include <QObject>
#include <QString>
#include <QDebug>

#include "shell/editor_ui.h"

namespace quillon {

TEditorUi *editorUiOf(const QObject *object) {
  for (; object; object = object->parent())
    if (auto *ui = dynamic_cast<TEditorUi *>(const_cast<QObject *>(object))) return ui;
  return nullptr;
}

void reportEventFailure(TEditorUi *ui, const char *what, const char *message) noexcept {
  try {
    const QString said = message ? QString::fromUtf8(message) : QStringLiteral("unknown exception");
    qWarning().noquote() << QStringLiteral("Quillon: error in %1: %2").arg(QString::fromUtf8(what), said);
    // A failure takes the line even from a held message: it is what the user must see. The
    // handler's name is for the log; the user reads the message alone.
    if (ui) {
      ui->endHeldStatusText();
      ui->setStatusText(said);
    }
  } catch (...) {
    // Reporting must not fail the handler it protects.
  }
}

}  // namespace quillon
