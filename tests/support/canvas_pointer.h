#pragma once
// Pointer events sent to the main window's drawing box at drawing positions (millimetres)
// as a real pointer sends them: moves, clicks and drags in steps of about 2 pixels, each
// followed by what the window does with them.
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "platform/geometry.h"
#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/settle.h"

namespace quillon::test {

class TCanvasPointer {
 public:
  explicit TCanvasPointer(TfrmQuil &window) : FWindow(window) {}

  // The drawing-box pixel of a drawing position.
  QPointF at(TPointF real) const {
    const TPointF p = realToVirtual(FWindow.editor().view(), real);
    return {p.X, p.Y};
  }
  // A mouse event on the drawing box at a pixel, with the buttons held after it.
  void mouse(QEvent::Type type, QPointF where, Qt::MouseButton button, Qt::MouseButtons held,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, where, FWindow.pbox->mapToGlobal(where), button, held, modifiers);
    QApplication::sendEvent(FWindow.pbox, &e);
  }
  void moveTo(TPointF real, Qt::MouseButtons held = Qt::NoButton) {
    mouse(QEvent::MouseMove, at(real), Qt::NoButton, held);
    settle();
  }
  void clickAt(TPointF real) {
    moveTo(real);
    mouse(QEvent::MouseButtonPress, at(real), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at(real), Qt::LeftButton, Qt::NoButton);
    settle();
  }
  // Presses at `from` with no key held and moves with the button (and `keys`) held to `to`;
  // the button stays down.
  void pressAndMove(TPointF from, TPointF to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    moveTo(from);
    mouse(QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
    const QPointF d = at(to) - at(from);
    const int steps = std::max(1, int(std::hypot(d.x(), d.y()) / 2.0));
    for (int i = 1; i <= steps; ++i) {
      const float f = float(i) / float(steps);
      mouse(QEvent::MouseMove, at({from.X + (to.X - from.X) * f, from.Y + (to.Y - from.Y) * f}), Qt::NoButton,
            Qt::LeftButton, keys);
    }
    settle();
  }
  void release(TPointF real) {
    mouse(QEvent::MouseButtonRelease, at(real), Qt::LeftButton, Qt::NoButton);
    settle();
  }
  void dragMm(TPointF from, TPointF to) {
    pressAndMove(from, to);
    release(to);
  }

 private:
  TfrmQuil &FWindow;
};

}  // namespace quillon::test
