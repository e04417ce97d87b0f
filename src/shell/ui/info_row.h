#pragma once
// The information row under the drawing: the ID, range, length, stitch-count and total
// labels side by side. Their texts are lists of items ("ID=12; ", "Range=(0, 0)-(5, 5); ",
// "R=10 mm, 90.0deg, "); a row too narrow for everything shows the kept labels (the hole
// count and the total length, from which the thread is worked out) whole and, of the
// others, the items from the start that fit whole, so no value is ever cut in the middle.
// What is left out stays readable in the row's tool tip.
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

class QFontMetrics;

namespace quillon {

// A text's items: it breaks after "; ", ", " (outside parentheses) and after two blanks;
// the items joined give the text back.
QStringList infoItems(const QString &text);

// The longest run of whole items from the text's start whose width is at most `width`.
QString wholeItemsThatFit(const QString &text, const QFontMetrics &metrics, int width);

// A label of the row: text() is the whole text; it shows the part the row gives it.
class TInfoLabel : public QLabel {
 public:
  using QLabel::QLabel;
  const QString &shownText() const { return FShown; }
  void setShownText(const QString &shown);
  // The width the label needs to show `text`.
  int widthFor(const QString &text) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString FShown;
};

// The row: the kept labels show their whole texts; the others get, in order, the whole
// items that fit in what the kept ones leave of its width, and after the first item left
// out the later ones show nothing. While anything is left out, the row and its labels
// have every label's whole text as their tool tip.
class TInfoRow : public QWidget {
 public:
  explicit TInfoRow(QWidget *parent);
  TInfoLabel *addLabel(const char *name, bool kept = false);
  // Shows the labels' texts again as far as they fit (after a text or the width changed).
  void fit();

 protected:
  bool event(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  QList<TInfoLabel *> FLabels;
  QList<TInfoLabel *> FKept;
  bool FFitting = false;
};

}  // namespace quillon
