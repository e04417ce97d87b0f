#pragma once
// The two rows of a ribbon page whose controls do not fit one row beside the palette on a
// screen 1366 px wide.
#include <QBoxLayout>
#include <QWidget>

#include <utility>

namespace quillon {

// Lays `page` out as two rows of controls, one under the other, and returns them (top,
// bottom); `side` is the margin left and right.
inline std::pair<QHBoxLayout *, QHBoxLayout *> twoRibbonRows(QWidget *page, int side) {
  auto *rows = new QVBoxLayout(page);
  rows->setContentsMargins(side, 0, side, 0);
  rows->setSpacing(1);
  auto *top = new QHBoxLayout;
  auto *bottom = new QHBoxLayout;
  for (QHBoxLayout *r : {top, bottom}) {
    r->setSpacing(4);
    rows->addLayout(r);
  }
  return {top, bottom};
}

}  // namespace quillon
