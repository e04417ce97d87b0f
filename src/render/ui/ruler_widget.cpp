/*
 * Draws a horizontal or vertical ruler by passing the editor's view, the widget's size and its
 * direction to one shared routine, pbRulerXPaint. The label cache lives in the widget and is
 * handed to each paint, whose result is kept for lastPaint().
 */
#include "render/ui/ruler_widget.h"

#include <QPainter>

#include "shell/editor.h"
#include "shell/guarded_call.h"

namespace quillon {

TRulerWidget::TRulerWidget(TEditor &editor, bool horizontal, QWidget *parent)
    : QWidget(parent), FEditor(editor), FHorizontal(horizontal) {
  setObjectName(horizontal ? QStringLiteral("pbRulerX") : QStringLiteral("pbRulerY"));
  setAttribute(Qt::WA_OpaquePaintEvent);  // every paint clears the whole ruler
  // The thickness is fixed, and the length follows the layout.
  if (horizontal) {
    setFixedHeight(kRulerThickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setFixedWidth(kRulerThickness);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
}

void TRulerWidget::paintEvent(QPaintEvent *) {
  guarded(FEditor.ui(), FHorizontal ? "pbRulerXPaint" : "pbRulerYPaint", [this] {
    QPainter painter(this);
    FLastPaint = pbRulerXPaint(FEditor, painter, FEditor.view(), width(), height(), FHorizontal, FLabelCache);
  });
}

}  // namespace quillon
