#pragma once
// The wait (hourglass) cursor for the lifetime of an object, where a GUI application runs;
// put back on every way out of the scope, exceptions included. Work that leaves the window
// answering (a task on the pool) shows the busy cursor, the arrow with the hourglass.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace quillon {

class TWaitCursor {
 public:
  explicit TWaitCursor(Qt::CursorShape shape = Qt::WaitCursor)
      : FOn(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
    if (FOn) QGuiApplication::setOverrideCursor(QCursor(shape));
  }
  ~TWaitCursor() {
    if (FOn) QGuiApplication::restoreOverrideCursor();
  }
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;

 private:
  bool FOn;
};

}  // namespace quillon
