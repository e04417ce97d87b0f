#pragma once
// A shown, active main window with a known view (10 pixels per millimetre, the origin at
// the drawing box's corner), driven as a user drives it: real clicks on the drawing and on
// buttons, keys typed into whichever widget has the keyboard focus (the window itself when
// none has it), so that a box that did not get the focus shows in what the keys did; the
// unit of lengths chosen in the Options dialog, and a length box typed into through the
// overlay editor a click lays over it.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/number_box.h"
#include "shell/ui/options_dialog_window.h"
#include "shell/view_transform.h"
#include "support/main_window_fixture.h"

namespace quillon::test {

class TypingWindowFixture : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    editor().view().FScale = 10.0f;
    editor().view().FOffset = {0.0f, 0.0f};
  }

  // A click on the drawing at a point in millimetres.
  void clickDrawing(TPointF mm) {
    const TPointF px = realToVirtual(editor().view(), mm);
    QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, QPoint(int(px.X), int(px.Y)));
    settle();
  }
  void clickButton(QAbstractButton *button) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  void chooseTool(TTool tool) { clickButton(window->toolButton(tool)); }
  // A click into a widget (the text box, say), which gives it the focus as a user's does.
  void clickInto(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    settle();
  }

  // Where the keys go: the focused widget, else the window.
  QWidget *keyTarget() {
    QWidget *focused = QApplication::focusWidget();
    return focused != nullptr ? focused : window.get();
  }
  void typeKeys(const QString &text) {
    QTest::keyClicks(keyTarget(), text);
    settle();
  }
  void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keyTarget(), key, modifiers);
    settle();
  }

  // Edit > Options, the unit's radio button clicked, OK clicked; the window is active again.
  void chooseUnit(bool inches) {
    QTimer::singleShot(0, window.get(), [inches] {
      auto *form = qobject_cast<TfrmOptions *>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      // On the radio button's circle: a click beyond its text does not take.
      QRadioButton *unit = inches ? form->rbUnitModeImperial : form->rbUnitModeMetrics;
      QTest::mouseClick(unit, Qt::LeftButton, Qt::NoModifier, QPoint(8, unit->height() / 2));
      auto *buttons = form->findChild<QDialogButtonBox *>();
      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    window->findAction(QStringLiteral("actOpenOptions"))->trigger();
    settle();
    ASSERT_EQ(editor().options().UnitMode, inches ? umIN : umMM);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // Each key typed into the focused widget, the window catching up in between as it does
  // while a user types.
  static void typeKeyByKey(const QString &text) {
    for (const QChar c : text) {
      QTest::keyClicks(QApplication::focusWidget(), QString(c));
      settle();
    }
  }

  // A click on the box lays the overlay editor over it; `text` is typed key by key into
  // that field, which has the focus, and Return (or `finish`) is pressed there.
  void typeIntoOverlay(TNumberBox *box, const QString &text, Qt::Key finish = Qt::Key_Return) {
    QTest::mouseClick(box->editor(), Qt::LeftButton);
    settle();
    ASSERT_NE(GlobalEdit().Edit(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), GlobalEdit().Edit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeKeyByKey(text);
    EXPECT_EQ(GlobalEdit().Edit()->text(), text);
    QTest::keyClick(QApplication::focusWidget(), finish);
    settle();
  }

  // Every shape of the drawing in order, joined by " | ": a text as its text, any other
  // shape as "(other)".
  std::string shapesMade() {
    QStringList made;
    for (const TQN_Path *s : editor().doc().PathList())
      made << (s->isKind(TShapeKind::Text) ? s->FText : QStringLiteral("(other)"));
    return made.join(QStringLiteral(" | ")).toStdString();
  }
  // The first TEXT of the drawing, if any (undo and redo rebuild the shapes).
  TQN_Path *firstText() {
    for (TQN_Path *s : editor().doc().PathList())
      if (s->isKind(TShapeKind::Text)) return s;
    return nullptr;
  }
  std::size_t undoSteps() { return editor().FUndoStore.FUndoList.size(); }
  QString ribbonTab() { return window->tabConTop->currentWidget()->objectName(); }
};

}  // namespace quillon::test
