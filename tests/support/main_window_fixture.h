#pragma once
// A shown main window on the test's own data folder, its first-run download question
// answered in the settings file so that no modal box opens.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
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

  std::unique_ptr<TfrmQuil> window;
};

}  // namespace quillon::test
