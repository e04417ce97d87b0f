#pragma once
// File > Import SVG File worked as a user works it: the dialogs the command opens are
// answered as they open. The file dialog gets the file's name typed into its name box (as
// a user does: selectFile() leaves that box alone once it has the focus), the question
// whether to take the drawing apart into shapes Yes, and each width question is handed to
// the caller, who must close it. Only the window's own dialogs are answered, whatever
// another window left open; any other box (a warning, say) is closed and noted, so that a
// test fails instead of waiting.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quillon::test {

// Runs `run` (which triggers the import) while the dialogs of `window` are answered;
// returns what was closed unanswered.
inline QStringList answerSvgImportDialogs(QWidget *window, const QString &file,
                                          const std::function<void(QInputDialog &)> &answerWidth,
                                          const std::function<void()> &run) {
  QStringList unexpected;
  const auto fromThisWindow = [window](const QWidget *w) {
    while (w != nullptr && w != window) w = w->parentWidget();
    return w != nullptr;
  };
  QTimer answers;
  QObject::connect(&answers, &QTimer::timeout, [&] {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !fromThisWindow(w)) continue;
      if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
          unexpected << QStringLiteral("a file dialog without its name box");
          dialog->reject();
          continue;
        }
        name->setText(file);
        static_cast<QDialog *>(dialog)->accept();  // QFileDialog's own accept, public in QDialog
      } else if (auto *box = qobject_cast<QMessageBox *>(w)) {
        if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
          yes->click();
        } else {
          unexpected << box->text();
          box->reject();
        }
      } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
        answerWidth(*input);
      }
    }
  });
  answers.start(10);
  run();
  answers.stop();
  return unexpected;
}

}  // namespace quillon::test
