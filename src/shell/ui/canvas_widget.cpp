/*
 * Connects the Qt drawing box to the editor: input events are turned into box coordinates, buttons
 * and shift states and passed to the core pointer, wheel and gesture handlers, and paint events
 * hand the editor to paintCanvas. FCanvas carries what one frame leaves for later events, such as
 * the legend rows that presses and moves are tested against. The calls into the core run inside
 * guarded(), which names the handler. Cursor shapes follow editor state and are brought up to date
 * after moves and frames.
 */
#include "shell/ui/canvas_widget.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QGestureEvent>
#include <QMenu>
#include <QUrl>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPanGesture>
#include <QWheelEvent>

#include "shell/editor.h"
#include "shell/guarded_call.h"
#include "render/paint.h"
#include "render/thread_legend.h"
#include "tools/pointer.h"
#include "tools/view_commands.h"

namespace quillon {

namespace {

// On false `out` is left unset, so callers must return before using it, as the press and release
// handlers do.
bool toButton(Qt::MouseButton b, TMouseButton &out) {
  switch (b) {
    case Qt::LeftButton: out = TMouseButton::Left; return true;
    case Qt::RightButton: out = TMouseButton::Right; return true;
    case Qt::MiddleButton: out = TMouseButton::Middle; return true;
    default: return false;
  }
}

TPointF boxPoint(const QPointF &p) { return {float(p.x()), float(p.y())}; }

}  // namespace

TCanvasWidget::TCanvasWidget(TEditor &editor, QWidget *parent) : QWidget(parent), FEditor(editor) {
  setObjectName(QStringLiteral("pbox"));
  // Qt does not clear the background first, so a frame that left a part unpainted would show stale
  // pixels there.
  setAttribute(Qt::WA_OpaquePaintEvent);  // every frame paints the whole box
  // Without tracking, Qt sends moves only while a button is down, and the legend and pivot hovers
  // would not follow a free pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  grabGesture(Qt::PinchGesture);
  grabGesture(Qt::PanGesture);
  // Single shot, because start() on a running timer begins the interval again: a series of
  // stretched frames keeps pushing the fresh grid back until the series pauses.
  FGridSettle.setSingleShot(true);
  FGridSettle.setInterval(140);
  connect(&FGridSettle, &QTimer::timeout, this, [this] {
    FCanvas.Grid.settle();
    update();
  });
}

TCanvasState &TCanvasWidget::canvasState() { return FCanvas; }

void TCanvasWidget::paintEvent(QPaintEvent *) {
  // paintCanvas logs the failures of a shape or of the frame itself; what still comes out
  // of it (an exception of another kind) ends this frame here.
  guarded(FEditor.ui(), "pboxPaint", [this] {
    QPainter painter(this);
    TPaintTarget target;
    target.Width = width();
    target.Height = height();
    // Width and Height are in Qt's logical pixels, and this is the factor to device pixels: a box
    // 800 wide at a ratio of 2 covers 1600 device pixels.
    target.BitmapScale = static_cast<float>(devicePixelRatioF());
    target.View = FEditor.view();
    paintCanvas(FEditor, painter, target, FCanvas);
    // A row highlighted under the pointer that this frame's legend no longer has ends its
    // hover here: the pointer may rest where it is, so no move would end it.
    endThreadListHoverWithoutRow(FEditor, FCanvas.ThreadList);
    syncPivotCursor();
    // Comes after the hover check above, so a hover that ended in this frame also loses its hand
    // cursor now.
    syncLegendCursor();
    if (FCanvas.Grid.stretched()) FGridSettle.start();
  });
}

// The hand is withdrawn only when this widget set a cursor and it is still the hand, so the
// pivot's cursor is left alone. Setting only on a difference avoids needless cursor changes from
// paint events.
void TCanvasWidget::syncLegendCursor() {
  const bool hand = FEditor.display().FThreadListHover >= 0;
  if (hand && cursor().shape() != Qt::PointingHandCursor)
    setCursor(Qt::PointingHandCursor);
  else if (!hand && testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::PointingHandCursor)
    unsetCursor();
}

void TCanvasWidget::showThreadSiteMenu(const QString &key) {
  const std::vector<TThreadSiteEntry> sites = threadSiteEntries(key, FEditor.language().id());
  // Returns before the old menu is touched: a key without sites opens nothing.
  if (sites.empty()) return;
  // deleteLater waits for the event loop, so a menu still busy with its own event is not destroyed
  // under it.
  if (FThreadSiteMenu) FThreadSiteMenu->deleteLater();
  FThreadSiteMenu = new QMenu(window());
  FThreadSiteMenu->setObjectName(QStringLiteral("FThreadSiteMenu"));
  for (const TThreadSiteEntry &site : sites) {
    // The lambda runs long after this loop has ended, so it captures its own copy of the address
    // instead of a reference to `site`.
    const QString url = site.URL;
    QAction *item = FThreadSiteMenu->addAction(site.Label);
    connect(item, &QAction::triggered, this, [url] { QDesktopServices::openUrl(QUrl(url)); });
  }
  // popup() returns at once, unlike exec(), so the menu has to live on in FThreadSiteMenu.
  FThreadSiteMenu->popup(QCursor::pos());
}

void TCanvasWidget::resizeEvent(QResizeEvent *event) {
  // The view takes the box size from here, in the same logical pixels as the pointer positions.
  FEditor.view().FBoxWidth = float(width());
  FEditor.view().FBoxHeight = float(height());
  QWidget::resizeEvent(event);
}

void TCanvasWidget::mousePressEvent(QMouseEvent *event) {
  TMouseButton b;
  if (!toButton(event->button(), b)) return;
  const TPointF p = boxPoint(event->position());
  // A left press on a row of the thread legend opens its shop sites and ends there.
  QString key;
  // The rows tested are those in FCanvas, the state that is handed to paintCanvas.
  if (b == TMouseButton::Left && threadListKeyAt(FCanvas.ThreadList, p.X, p.Y, key)) {
    guarded(FEditor.ui(), "showThreadSiteMenu", [&] { showThreadSiteMenu(key); });
    return;
  }
  guarded(FEditor.ui(), "pboxMouseDown",
          [&] { pointerDown(FEditor, b, shiftStateOf(event->modifiers(), event->buttons()), p.X, p.Y); });
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent *event) {
  emit pointerMoving();
  const TPointF p = boxPoint(event->position());
  guarded(FEditor.ui(), "updateThreadListHover", [&] {
    if (updateThreadListHover(FEditor, FCanvas.ThreadList, p.X, p.Y)) syncLegendCursor();
  });
  guarded(FEditor.ui(), "pboxMouseMove",
          [&] { pointerMove(FEditor, shiftStateOf(event->modifiers(), event->buttons()), p.X, p.Y); });
  // Runs after pointerMove so that it sees the pivot state as that call leaves it.
  syncPivotCursor();
}

void TCanvasWidget::syncPivotCursor() {
  const bool overPivot = FEditor.tracingImages().FPivotHover || FEditor.tracingImages().FDraggingPivot != nullptr;
  // The pivot cursor is set only when the shape disagrees with the state. Leaving the pivot gives
  // the arrow, while a hand cursor off the pivot is not changed here.
  if (overPivot != (cursor().shape() == Qt::SizeAllCursor)) setCursor(overPivot ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TCanvasWidget::mouseReleaseEvent(QMouseEvent *event) {
  TMouseButton b;
  if (!toButton(event->button(), b)) return;
  const TPointF p = boxPoint(event->position());
  guarded(FEditor.ui(), "pboxMouseUp",
          [&] { pointerUp(FEditor, b, shiftStateOf(event->modifiers(), event->buttons()), p.X, p.Y); });
}

void TCanvasWidget::mouseDoubleClickEvent(QMouseEvent *event) {
  // Qt delivers press, release, double click, release: the double click stands in for
  // the second press.
  if (event->button() == Qt::LeftButton) guarded(FEditor.ui(), "pboxDblClick", [this] { pointerDoubleClick(FEditor); });
}

void TCanvasWidget::wheelEvent(QWheelEvent *event) {
  const QPoint delta = event->angleDelta();
  // A purely horizontal scroll is used in place of a vertical one; when both are present the
  // vertical part wins.
  const int d = delta.y() != 0 ? delta.y() : delta.x();
  if (d == 0) return;
  guarded(FEditor.ui(), "pboxMouseWheel", [&] {
    pboxMouseWheel(FEditor, shiftStateOf(event->modifiers(), event->buttons()), d, boxPoint(event->position()));
  });
  event->accept();
}

bool TCanvasWidget::event(QEvent *event) {
  if (event->type() != QEvent::Gesture) return QWidget::event(event);
  // Stays false if gestureEvent fails inside guarded(), so Qt is then told that the event was not
  // handled.
  bool handled = false;
  guarded(FEditor.ui(), "pboxGesture", [&] { handled = gestureEvent(static_cast<QGestureEvent *>(event)); });
  return handled;
}

bool TCanvasWidget::gestureEvent(QGestureEvent *event) {
  bool handled = false;
  auto flags = [](const QGesture *g, TGestureEvent &e) {
    e.Begin = g->state() == Qt::GestureStarted;
    e.End = g->state() == Qt::GestureFinished || g->state() == Qt::GestureCanceled;
  };
  if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
    TGestureEvent e;
    e.Kind = TGestureKind::Zoom;
    flags(pinch, e);
    // The gesture's total scale as a finger distance in thousandths, so that consecutive
    // events give the step factor.
    e.Distance = int(pinch->totalScaleFactor() * 1000.0);
    e.Location = boxPoint(mapFromGlobal(pinch->centerPoint()));
    handled = pboxGesture(FEditor, e) || handled;
    event->accept(pinch);
  }
  if (auto *pan = static_cast<QPanGesture *>(event->gesture(Qt::PanGesture))) {
    TGestureEvent e;
    e.Kind = TGestureKind::Pan;
    flags(pan, e);
    // A null hot spot is replaced by the box's own origin and not mapped, since mapping (0, 0)
    // from the screen would depend on where the window stands.
    e.Location = boxPoint(pan->hotSpot().isNull() ? QPointF() : mapFromGlobal(pan->hotSpot()));
    // The accumulated offset of the pan follows the fingers.
    e.Location = {e.Location.X + float(pan->offset().x()), e.Location.Y + float(pan->offset().y())};
    // pboxGesture stands before `|| handled` on purpose: the other way round, a handled pinch
    // would short-circuit and the pan in the same event would be skipped.
    handled = pboxGesture(FEditor, e) || handled;
    event->accept(pan);
  }
  return handled;
}

}  // namespace quillon
