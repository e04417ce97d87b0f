#pragma once
// Answers the file dialogs and message boxes a window opens, as a user does, from a timer
// that looks at the modal dialog on top every 10 ms: a file dialog gets the next name
// typed into its focused name box followed by Enter (or Escape when no name is left); a
// message box gets the next answer clicked. A message box with no answer left is closed
// when it has one button and otherwise noted and rejected, so that a test fails instead of
// waiting. Only the dialogs of `owner` (its own and its children's) are answered.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "support/event_deadline.h"

namespace quillon::test {

class TDialogAnswers {
 public:
  // One message box as it was shown: its text, icon, buttons (in the order of their values)
  // and default button.
  struct TBox {
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
  };

  explicit TDialogAnswers(QWidget *owner) : FOwner(owner) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { answer(); });
    FTimer.start(10);
  }

  // Typed into the file dialogs in turn.
  std::deque<QString> names;
  // Clicked in the message boxes in turn.
  std::deque<QMessageBox::StandardButton> answers;
  // Any other dialog of the owner on top: true when it was answered.
  std::function<bool(QWidget *)> other;

  int fileDialogs = 0;
  std::vector<TBox> boxes;
  QStringList unexpected;

 private:
  bool owned(const QWidget *w) const {
    while (w != nullptr && w != FOwner) w = w->parentWidget();
    return w != nullptr;
  }

  // Only the dialog on top of the others takes input, as for a user.
  void answer() {
    QWidget *w = QApplication::activeModalWidget();
    if (w == nullptr || !w->isVisible() || !owned(w)) return;
    if (auto *dialog = qobject_cast<QFileDialog *>(w))
      answerFileDialog(dialog);
    else if (auto *box = qobject_cast<QMessageBox *>(w))
      answerBox(box);
    else if (other)
      other(w);
  }

  void answerFileDialog(QFileDialog *dialog) {
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The user types once the name box has the focus, which it takes as the dialog is
    // activated (given up after the generous deadline of an event).
    if (name != nullptr && QApplication::focusWidget() != name) {
      if (!FFocusWait.isValid()) FFocusWait.start();
      if (!FFocusWait.hasExpired(kEventDeadlineMs)) return;
      unexpected << QStringLiteral("the file dialog's name box has no focus");
    }
    FFocusWait.invalidate();
    ++fileDialogs;
    if (names.empty() || name == nullptr) {
      if (name == nullptr) unexpected << QStringLiteral("a file dialog without its name box");
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, names.front());
    names.pop_front();
    // The completion list that typing opens takes Escape for itself.
    if (QCompleter *completer = name->completer(); completer && completer->popup()->isVisible())
      QTest::keyClick(completer->popup(), Qt::Key_Escape);
    QTest::keyClick(name, Qt::Key_Return);
  }

  void answerBox(QMessageBox *box) {
    TBox shown{box->text(), box->icon(), {}, QMessageBox::NoButton};
    for (QAbstractButton *b : box->buttons()) shown.Buttons.push_back(box->standardButton(b));
    std::sort(shown.Buttons.begin(), shown.Buttons.end());
    if (box->defaultButton()) shown.Default = box->standardButton(box->defaultButton());
    boxes.push_back(shown);
    if (!answers.empty()) {
      if (QAbstractButton *b = box->button(answers.front())) {
        answers.pop_front();
        b->click();
        return;
      }
    }
    if (box->buttons().size() == 1) {
      box->buttons().front()->click();
      return;
    }
    unexpected << box->text();
    box->reject();
  }

  QWidget *FOwner;
  QTimer FTimer;
  QElapsedTimer FFocusWait;  // since the file dialog on top waits for its name box's focus
};

}  // namespace quillon::test
