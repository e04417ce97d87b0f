#include "shell/ui/scroll_panel.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

// The scroll area of a panel: its size hints are those of the controls it holds, with
// the room of its scroll bar, except along the scrolling direction, where it asks for
// the width (or height) of a short scroll bar only.
class TPanelScroller : public QScrollArea {
 public:
  TPanelScroller(Qt::Orientation direction, QWidget *parent) : QScrollArea(parent), FDirection(direction) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // A click on the panel's background or on a control that takes no focus leaves the
    // keys where they were (with the drawing), instead of giving them to the scroll area.
    setFocusPolicy(Qt::NoFocus);
    const bool sideways = direction == Qt::Horizontal;
    setHorizontalScrollBarPolicy(sideways ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(sideways ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }

  QSize sizeHint() const override { return hinted(widget() ? widget()->sizeHint() : QSize()); }
  QSize minimumSizeHint() const override {
    QSize controls = widget() ? widget()->minimumSizeHint() : QSize();
    // Along the scrolling direction a short bar is enough.
    if (FDirection == Qt::Horizontal)
      controls.setWidth(shortBar());
    else
      controls.setHeight(shortBar());
    return hinted(controls);
  }

 protected:
  bool event(QEvent *e) override {
    // The controls changed their size (a longer text, a unit label): the panel asks the
    // window for room again.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::event(e);
  }

 private:
  // A size of the controls with the room the scroll bar takes across it.
  QSize hinted(QSize controls) const {
    controls = controls.expandedTo(QSize(0, 0));
    if (FDirection == Qt::Horizontal)
      controls.rheight() += horizontalScrollBar()->sizeHint().height();
    else
      controls.rwidth() += verticalScrollBar()->sizeHint().width();
    return controls;
  }
  int shortBar() const {
    const QScrollBar *bar = FDirection == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const QSize hint = bar->sizeHint();
    return 3 * std::max(hint.width(), hint.height());
  }

  Qt::Orientation FDirection;
};

}  // namespace

QScrollArea *scrollPanelContents(QWidget *panel, Qt::Orientation direction) {
  auto *controls = new QWidget;
  controls->setObjectName(panel->objectName() + QStringLiteral("Controls"));
  // Setting a layout that another widget holds takes it over, with the widgets in it.
  if (QLayout *layout = panel->layout()) controls->setLayout(layout);
  // Widgets placed on the panel outside its layout go along; hidden ones stay hidden.
  for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (w->isWindow()) continue;  // pop-up menus and dialogs stay with the panel
    const bool hidden = w->isHidden();
    w->setParent(controls);
    if (!hidden) w->show();
  }

  auto *scroller = new TPanelScroller(direction, panel);
  scroller->setObjectName(panel->objectName() + QStringLiteral("Scroll"));
  scroller->setWidget(controls);
  // The controls keep the panel's own background.
  scroller->viewport()->setAutoFillBackground(false);
  controls->setAutoFillBackground(false);
  auto *fill = new QVBoxLayout(panel);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->setSpacing(0);
  fill->addWidget(scroller);
  return scroller;
}

}  // namespace quillon
