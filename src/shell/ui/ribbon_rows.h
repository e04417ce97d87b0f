#pragma once
// The rows of a ribbon page whose controls do not fit one row beside the palette on a
// screen 1366 px wide: two fixed rows, or rows that follow the page's width.
#include <QBoxLayout>
#include <QObject>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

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

// The controls of a ribbon page in as many rows as the page's width needs: groups of
// controls (a label with its box, a button with its unit) stay together on one row and
// fill each row from the left; a section (controls of one subject) starts a new row. The
// rows are laid out again when the page's width or a group's texts change.
class TRibbonFlow : public QObject {
 public:
  // Lays `page` out; `side` is the margin left and right.
  TRibbonFlow(QWidget *page, int side);

  // The next group starts a new section.
  void newSection();
  // Adds the controls, in this order, as one group.
  void addGroup(std::initializer_list<QWidget *> controls);
  // The height the rows take on a page `width` px wide (margins included).
  int heightFor(int width) const;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct TGroup {
    QWidget *Widget;
    bool StartsSection;
  };
  // The row of each group for a page `width` px wide (margins left out).
  std::vector<int> rowsFor(int width) const;
  // Puts each group into its row.
  void place(const std::vector<int> &rows);
  void reflow();

  QWidget *FPage;
  int FSide;
  QVBoxLayout *FRows;
  std::vector<TGroup> FGroups;
  std::vector<int> FPlaced;  // the row of each group as laid out
  bool FNewSection = false;
  bool FQueued = false;
};

}  // namespace quillon
