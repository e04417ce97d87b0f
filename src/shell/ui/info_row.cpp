#include "shell/ui/info_row.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>

#include <utility>

namespace quillon {

namespace {

constexpr int kSpacing = 8;
constexpr int kMargin = 4;

}  // namespace

QStringList infoItems(const QString &text) {
  QStringList items;
  int depth = 0;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c == u'(') ++depth;
    if (c == u')' && depth > 0) --depth;
    const bool blankNext = i + 1 < n && text.at(i + 1) == u' ';
    const bool separator = depth == 0 && blankNext && (c == u';' || c == u',' || c == u' ');
    if (!separator) continue;
    // The item takes its separator and every blank after it.
    qsizetype end = i + 1;
    while (end < n && text.at(end) == u' ') ++end;
    items << text.mid(start, end - start);
    start = end;
    i = end - 1;
  }
  if (start < n) items << text.mid(start);
  return items;
}

QString wholeItemsThatFit(const QString &text, const QFontMetrics &metrics, int width) {
  QString shown;
  for (const QString &item : infoItems(text)) {
    const QString longer = shown + item;
    // Blanks at the end take no room that matters: the next label or the edge follows.
    if (metrics.horizontalAdvance(longer.trimmed()) > width) break;
    shown = longer;
  }
  return shown;
}

void TInfoLabel::setShownText(const QString &shown) {
  if (shown == FShown) return;
  FShown = shown;
  updateGeometry();
  update();
}

int TInfoLabel::widthFor(const QString &text) const {
  const QMargins m = contentsMargins();
  return text.trimmed().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text.trimmed()) + m.left() + m.right() + 2;
}

QSize TInfoLabel::sizeHint() const { return {widthFor(FShown), QLabel::sizeHint().height()}; }

QSize TInfoLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void TInfoLabel::paintEvent(QPaintEvent *event) {
  // A label showing its whole text paints as any label (and its selection); a shortened
  // one paints only its whole items.
  if (FShown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), FShown.trimmed(),
                        foregroundRole());
}

TInfoRow::TInfoRow(QWidget *parent) : QWidget(parent) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(kMargin, 2, kMargin, 2);
  layout->setSpacing(kSpacing);
  layout->addStretch(1);
}

TInfoLabel *TInfoRow::addLabel(const char *name, bool kept) {
  auto *l = new TInfoLabel(this);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *row = static_cast<QHBoxLayout *>(layout());
  row->insertWidget(row->count() - 1, l);
  FLabels << l;
  if (kept) FKept << l;
  return l;
}

void TInfoRow::fit() {
  if (FFitting) return;
  FFitting = true;
  int left = contentsRect().width() - 2 * kMargin;
  for (TInfoLabel *l : std::as_const(FKept))
    if (!l->text().isEmpty()) left -= l->widthFor(l->text()) + kSpacing;
  bool full = false;
  QStringList whole;
  for (TInfoLabel *l : std::as_const(FLabels)) {
    if (!l->text().trimmed().isEmpty()) whole << l->text().trimmed();
    if (FKept.contains(l)) {
      l->setShownText(l->text());
      continue;
    }
    QString shown;
    if (!full && !l->text().isEmpty()) {
      const int frame = l->widthFor(QStringLiteral("x")) - l->fontMetrics().horizontalAdvance(QStringLiteral("x"));
      shown = wholeItemsThatFit(l->text(), l->fontMetrics(), left - frame);
      full = shown != l->text();
      if (!shown.isEmpty()) left -= l->widthFor(shown) + kSpacing;
    }
    l->setShownText(shown);
  }
  // The whole row's text as the tool tip of the row and of every label, while the row
  // leaves something out.
  const QString tip = full ? whole.join(QLatin1Char('\n')) : QString();
  setToolTip(tip);
  for (TInfoLabel *l : std::as_const(FLabels)) l->setToolTip(tip);
  FFitting = false;
}

bool TInfoRow::event(QEvent *event) {
  // A label's new text asks its row to lay out again: the row fits the texts first.
  if (event->type() == QEvent::LayoutRequest) fit();
  return QWidget::event(event);
}

void TInfoRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  fit();
}

}  // namespace quillon
