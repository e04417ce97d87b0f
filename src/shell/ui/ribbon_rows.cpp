#include "shell/ui/ribbon_rows.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace quillon {

namespace {

constexpr int kControlGap = 4;  // between the controls of a group
constexpr int kGroupGap = 12;   // between the groups of a row

}  // namespace

TRibbonFlow::TRibbonFlow(QWidget *page, int side) : QObject(page), FPage(page), FSide(side) {
  FRows = new QVBoxLayout(page);
  FRows->setContentsMargins(side, 0, side, 0);
  FRows->setSpacing(1);
  page->installEventFilter(this);
}

void TRibbonFlow::newSection() { FNewSection = true; }

void TRibbonFlow::addGroup(std::initializer_list<QWidget *> controls) {
  auto *group = new QWidget(FPage);
  auto *line = new QHBoxLayout(group);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(kControlGap);
  for (QWidget *w : controls) {
    w->setParent(group);
    line->addWidget(w);
  }
  group->installEventFilter(this);
  FGroups.push_back({group, FNewSection || FGroups.empty()});
  FNewSection = false;
  // Until the page has its width, each section is one row.
  std::vector<int> rows;
  int row = -1;
  for (const TGroup &g : FGroups) rows.push_back(g.StartsSection ? ++row : row);
  place(rows);
}

std::vector<int> TRibbonFlow::rowsFor(int width) const {
  std::vector<int> rows;
  int row = -1, used = 0;
  for (const TGroup &g : FGroups) {
    const int need = g.Widget->sizeHint().width();
    if (g.StartsSection || used + kGroupGap + need > width) {
      ++row;
      used = need;
    } else {
      used += kGroupGap + need;
    }
    rows.push_back(row);
  }
  return rows;
}

int TRibbonFlow::heightFor(int width) const {
  const std::vector<int> rows = rowsFor(width - 2 * FSide);
  const QMargins margins = FRows->contentsMargins();
  int height = margins.top() + margins.bottom(), rowHeight = 0;
  for (std::size_t i = 0; i < FGroups.size(); ++i) {
    if (i > 0 && rows[i] != rows[i - 1]) {
      height += rowHeight + FRows->spacing();
      rowHeight = 0;
    }
    const QWidget *group = FGroups[i].Widget;
    rowHeight = std::max(rowHeight, group->sizeHint().expandedTo(group->minimumSizeHint()).height());
  }
  return height + rowHeight;
}

void TRibbonFlow::place(const std::vector<int> &rows) {
  if (rows == FPlaced) return;
  FPlaced = rows;
  // The groups leave their rows (the widgets stay), the rows go, and new rows take them.
  while (QLayoutItem *item = FRows->takeAt(0)) {
    if (QLayout *line = item->layout())
      while (QLayoutItem *inner = line->takeAt(0)) delete inner;
    delete item;
  }
  QHBoxLayout *line = nullptr;
  for (std::size_t i = 0; i < FGroups.size(); ++i) {
    if (i == 0 || rows[i] != rows[i - 1]) {
      if (line) line->addStretch(1);
      line = new QHBoxLayout;
      line->setSpacing(kGroupGap);
      FRows->addLayout(line);
    }
    line->addWidget(FGroups[i].Widget);
  }
  if (line) line->addStretch(1);
}

void TRibbonFlow::reflow() {
  FQueued = false;
  const int width = FPage->width() - 2 * FSide;
  if (width > 0) place(rowsFor(width));
}

bool TRibbonFlow::eventFilter(QObject *watched, QEvent *event) {
  // A new width of the page, or a group whose texts changed (a language), lays the rows
  // out again once the events of the moment are through.
  const bool page = watched == FPage && event->type() == QEvent::Resize;
  const bool group = watched != FPage && event->type() == QEvent::LayoutRequest;
  if ((page || group) && !FQueued) {
    FQueued = true;
    QTimer::singleShot(0, this, &TRibbonFlow::reflow);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace quillon
