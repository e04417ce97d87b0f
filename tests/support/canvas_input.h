#pragma once
// The pointer as a user works it over a window's drawing box: mouse and wheel events sent
// to the box at drawing-box pixels or at drawing points (millimetres), with the modifiers
// held, each followed by the events they start.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "shell/editor.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/settle.h"

namespace quillon::test {

// The drawing box at a known scale and offset, without the grid (so no grid snap moves
// a click).
inline void plainView(TEditor &editor, float scale = 4.0f, TPointF offset = {40.0f, 40.0f}) {
  editor.view().FScale = scale;
  editor.view().FOffset = offset;
  editor.display().FShowGrid = false;
}

class TCanvasInput {
 public:
  explicit TCanvasInput(TfrmQuil &window) : FWindow(window) {}

  // The drawing-box pixel of a drawing point.
  QPointF at(TPointF real) const {
    const TPointF p = realToVirtual(FWindow.editor().view(), real);
    return {p.X, p.Y};
  }

  void move(QPointF where, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    send(QEvent::MouseMove, where, Qt::NoButton, Qt::NoButton, modifiers);
    settle();
  }
  void click(QPointF where, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    move(where, modifiers);
    send(QEvent::MouseButtonPress, where, button, button, modifiers);
    send(QEvent::MouseButtonRelease, where, button, Qt::NoButton, modifiers);
    settle();
  }
  // A double click as the toolkit delivers it: press, release, double click, release.
  void doubleClick(QPointF where) {
    move(where);
    send(QEvent::MouseButtonPress, where, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, where, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    send(QEvent::MouseButtonDblClick, where, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    send(QEvent::MouseButtonRelease, where, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    settle();
  }
  // One notch of the wheel (120 up, -120 down) over the box.
  void wheel(QPointF where, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent e(where, FWindow.pbox->mapToGlobal(where), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(FWindow.pbox, &e);
    settle();
  }

 private:
  void send(QEvent::Type type, QPointF where, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers modifiers) {
    QMouseEvent e(type, where, FWindow.pbox->mapToGlobal(where), button, held, modifiers);
    QApplication::sendEvent(FWindow.pbox, &e);
  }

  TfrmQuil &FWindow;
};

}  // namespace quillon::test
