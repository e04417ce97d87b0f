#pragma once
// A notch of the mouse wheel as the window system delivers it: a spontaneous wheel event at
// a point of a shown window, given to the widget under the pointer. The toolkit then does
// what it does with a user's wheel: it moves the focus as the widgets' focus policies ask
// and offers the event to the widget's parents in turn until one accepts it (a scrolling
// column, say).
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include "support/settle.h"

namespace quillon::test {

// One notch (120 away from the user, -120 towards) over `where`, a point of `over`.
inline void userWheel(QWidget *over, QPoint where, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget *window = over->window();
  const QPoint inWindow = over->mapTo(window, where);
  QWidget *target = window->childAt(inWindow);
  if (!target) target = window;
  const QPointF local = target->mapFrom(window, inWindow);
  QWheelEvent event(local, window->mapToGlobal(QPointF(inWindow)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(target, &event);
  settle();
}

// One notch over the middle of a widget.
inline void userWheel(QWidget *over, int delta) { userWheel(over, over->rect().center(), delta); }

}  // namespace quillon::test
