#pragma once
// A shown main window on the test's own data folder, its first-run download question
// answered in the settings file so that no modal box opens; and the ways a user reaches it:
// the pointer on the drawing box (in millimetres of the drawing), the window's commands and
// the answers to the modal boxes and dialogs that come up.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/canvas_pointer.h"
#include "support/test_env.h"

namespace quillon::test {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile f(QDir(testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
    f.close();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("5")});
    window->show();
    settle();
  }
  void TearDown() override {
    if (window) window->hide();
    window.reset();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  TEditor &editor() { return window->editor(); }
  // The pointer moves over the middle of the drawing with no button held.
  void movePointerOverDrawing() {
    const QPointF at(window->pbox->width() / 2.0, window->pbox->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, window->pbox->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->pbox, &move);
    settle();
  }
  // The Text tool and a click on the drawing at `at`: a new text entry, the keyboard
  // focus in the text box (a click into it when the entry did not give it the focus).
  void clickNewTextEntry(QPoint at) {
    window->toolButton(TTool::Text)->click();
    settle();
    QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    if (QApplication::focusWidget() != window->edText) QTest::mouseClick(window->edText, Qt::LeftButton);
    settle();
  }
  template <class T>
  T *child(const char *name) {
    return window->findChild<T *>(QString::fromLatin1(name));
  }

  // A white solid LINE of line type #01 on layer 0.
  TQN_Path *addLine(TPointF a, TPointF b) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawLinePath(a, b);
    return editor().doc().add(std::move(s), 0);
  }
  // The pointer on the drawing box at points of the drawing (TCanvasPointer).
  QPointF at(TPointF real) const { return TCanvasPointer(*window).at(real); }
  void mouse(QEvent::Type type, QPointF where, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TCanvasPointer(*window).mouse(type, where, button, held, modifiers);
  }
  void moveTo(TPointF real) { TCanvasPointer(*window).moveTo(real); }
  void clickAt(TPointF real) { TCanvasPointer(*window).clickAt(real); }
  void pressAndMove(TPointF from, TPointF to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    TCanvasPointer(*window).pressAndMove(from, to, keys);
  }
  void dragMm(TPointF from, TPointF to) { TCanvasPointer(*window).dragMm(from, to); }
  // Where a typed key goes now: the control with the keyboard focus, else the window itself
  // (a pointer over the drawing takes the focus from the window's controls, and Qt then
  // hands the keys to the window).
  QWidget *keyTarget() const {
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : window.get();
  }
  // A command of the menus, as its menu item runs it.
  void trigger(const char *action) {
    QAction *a = window->findAction(QString::fromLatin1(action));
    ASSERT_NE(a, nullptr) << action;
    ASSERT_TRUE(a->isEnabled()) << action;
    a->trigger();
    settle();
  }
  // The drawing box as it paints now.
  QImage frame() {
    window->refreshCanvas();
    settle();
    return window->pbox->grab().toImage();
  }

  // Offers every modal dialog that comes up to `answer` until it takes one (returns true).
  void whenModal(std::function<bool(QWidget *)> answer) {
    auto *timer = new QTimer(window.get());
    QObject::connect(timer, &QTimer::timeout, window.get(), [timer, answer] {
      QWidget *modal = QApplication::activeModalWidget();
      if (modal && answer(modal)) {
        timer->stop();
        timer->deleteLater();
      }
    });
    timer->start(20);
  }
  // The next file dialog takes `file`, typed into its name box as a user does.
  void chooseFileInNextDialog(const QString &file) {
    whenModal([file](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      auto *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
      if (!name) return false;
      name->setText(file);
      static_cast<QDialog *>(dialog)->accept();  // QFileDialog's own accept, public in QDialog
      return true;
    });
  }

  std::unique_ptr<TfrmQuil> window;
};

}  // namespace quillon::test
