#pragma once
// Waiting for the keyboard focus before typing, as a user waits to see the caret: a window
// system hands a new dialog (or a box a click opened) the keyboard a moment after it shows,
// later still on a busy machine. The wait ends as soon as the focus is there; only a focus
// that never comes waits the whole generous deadline, and the test then fails.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "support/event_deadline.h"

namespace quillon::test {

// Whether `widget` got the keyboard focus within the deadline.
inline bool waitForFocus(const QWidget *widget) {
  return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, kEventDeadlineMs);
}

// The widget with the keyboard focus once it lies inside `window` (a dialog); nullptr when
// the focus never went there within the deadline.
inline QWidget *waitForFocusInside(const QWidget &window) {
  const auto inside = [&window] {
    const QWidget *focus = QApplication::focusWidget();
    return focus != nullptr && window.isAncestorOf(focus);
  };
  return QTest::qWaitFor(inside, kEventDeadlineMs) ? QApplication::focusWidget() : nullptr;
}

}  // namespace quillon::test
