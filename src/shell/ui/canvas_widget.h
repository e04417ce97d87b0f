#pragma once
// TCanvasWidget: the drawing box of the main window ("pbox"). Its paint event paints the
// editor state through the core paint routine; its mouse, wheel and gesture events become
// calls of the core pointer handlers with drawing-box pixels, buttons and modifiers.
#include <QTimer>
#include <QWidget>

#include "platform/input.h"
#include "render/paint.h"

class QGestureEvent;
class QMenu;

namespace quillon {

class TEditor;

class TCanvasWidget : public QWidget {
  Q_OBJECT
 public:
  explicit TCanvasWidget(TEditor &editor, QWidget *parent = nullptr);

  TCanvasState &canvasState();

 signals:
  // The pointer moves over the box, before the editor hears of it: the window takes the
  // keyboard focus away from its boxes, so that keys reach the drawing.
  void pointerMoving();

 protected:
  bool event(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

 private:
  bool gestureEvent(QGestureEvent *event);
  // Over the pivot handle of the chosen tracing image (or while it is dragged) the pointer
  // shows that it can be moved; elsewhere the default cursor. Each move and each frame
  // follow the editor's pivot state (a tool change ends the hover).
  void syncPivotCursor();
  // The hand cursor while a legend row with shop sites is highlighted, else the default.
  void syncLegendCursor();
  // The pop-up menu of a thread series' shop sites at the mouse cursor; each item opens
  // its page with the desktop's handler. It replaces the menu of the previous opening.
  void showThreadSiteMenu(const QString &key);

  TEditor &FEditor;
  TCanvasState FCanvas;  // what the drawing box keeps from frame to frame
  QMenu *FThreadSiteMenu = nullptr;  // the last shop-site menu, owned by the window
  // Started by each frame that showed the grid cache stretched: 140 ms without such a
  // frame and the grid is rendered afresh at the view's own scale.
  QTimer FGridSettle;
};

}  // namespace quillon
