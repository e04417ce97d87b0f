#include "shell/ui/save_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/file_names.h"
#include "shell/ui/dialog_texts.h"

namespace quillon {

QString askSaveFileName(QWidget *parent, const QString &title, const QString &filter, const QString &suggested) {
  const QString extension = filterExtension(filter);
  QString proposed = suggested;
  for (;;) {
    // The dialog's own question would see the name without the extension added below, so
    // the one question is asked here, about the file that is written.
    const QString chosen =
        QFileDialog::getSaveFileName(parent, title, proposed, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty()) return {};
    const QString file = withDefaultExtension(chosen, extension);
    if (!QFileInfo::exists(file)) return file;
    const QString question = phrase(parent, "ReplaceFile?") + QLatin1Char('\n') + QDir::toNativeSeparators(file);
    const QString caption = parent ? parent->window()->windowTitle() : title;
    if (QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
        QMessageBox::Yes)
      return file;
    proposed = file;
  }
}

}  // namespace quillon
