/*
 * Lets the user tick pages of a PDF and look at one page at a time. setPDF fills the list from the
 * document; after that a new current row redraws the preview through showPage, and a changed tick
 * goes through ListBox1ChangeCheck to the import button. The dialog holds only a pointer to the
 * document, so the document must stay alive until releasePDF or the next setPDF.
 */
#include "library/ui/pdf_page_picker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPdfDocument>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "library/tracing_image_commands.h"
#include "shell/ui/dialog_texts.h"
#include "shell/ui/widget_names.h"

namespace quillon {

TfrmPDFViewer::TfrmPDFViewer(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPDFViewer"));
  setWindowTitle(phrase(parent, "frmPDFViewer"));
  resize(720, 600);
  auto *column = new QVBoxLayout(this);
  auto *top = named(new QWidget(this), "Panel1");
  auto *buttons = new QHBoxLayout(top);
  buttons->setContentsMargins(0, 0, 0, 0);
  btnLS_Import = named(new QPushButton(phrase(parent, "btnLS_Import"), top), "btnLS_Import");
  btnPDFViewer_cancel = named(new QPushButton(phrase(parent, "btnPDFViewer_cancel"), top), "btnPDFViewer_cancel");
  buttons->addWidget(btnLS_Import);
  buttons->addStretch(1);
  buttons->addWidget(btnPDFViewer_cancel);
  column->addWidget(top);

  auto *body = new QHBoxLayout;
  ListBox1 = named(new QListWidget(this), "ListBox1");
  ListBox1->setFixedWidth(140);
  ScrollBox = named(new QScrollArea(this), "ScrollBox");
  ScrollBox->setAlignment(Qt::AlignCenter);
  FPdfView = new QLabel(ScrollBox);
  FPdfView->setAlignment(Qt::AlignCenter);
  // The scroll area does not resize its widget by default, so showPage has to size the label
  // itself.
  ScrollBox->setWidget(FPdfView);
  // The filter sits on the viewport because its size, without frame and scroll bars, is the room
  // showPage fits the page into.
  ScrollBox->viewport()->installEventFilter(this);
  body->addWidget(ListBox1);
  body->addWidget(ScrollBox, 1);
  column->addLayout(body, 1);

  connect(btnLS_Import, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnPDFViewer_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Change(); });
  connect(ListBox1, &QListWidget::itemChanged, this, [this] { ListBox1ChangeCheck(); });
}

void TfrmPDFViewer::setPDF(QPdfDocument &pdf, const QString &fileName) {
  FPdf = &pdf;
  setToolTip(fileName);
  const int pages = pdf.pageCount();
  const std::vector<bool> checks = defaultPdfPageChecks(pages);
  {
    // Filling the list would emit a row or item change for nearly every step. The signals are held
    // back here, so showPage and ListBox1ChangeCheck must be called by hand once the list is
    // complete.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (int i = 0; i < pages; ++i) {
      auto *item = new QListWidgetItem(QStringLiteral("Page %1").arg(i + 1), ListBox1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(checks[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    // Row -1 means no current page; showPage then clears the preview.
    ListBox1->setCurrentRow(pages > 0 ? 0 : -1);
  }
  showPage();
  ListBox1ChangeCheck();
}

void TfrmPDFViewer::releasePDF() {
  FPdf = nullptr;
  const QSignalBlocker block(ListBox1);
  ListBox1->clear();
  FPdfView->clear();
}

std::vector<bool> TfrmPDFViewer::checkedPages() const {
  std::vector<bool> checks;
  for (int i = 0; i < ListBox1->count(); ++i) checks.push_back(ListBox1->item(i)->checkState() == Qt::Checked);
  return checks;
}

bool TfrmPDFViewer::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ScrollBox->viewport() && event->type() == QEvent::Resize) showPage();
  return QDialog::eventFilter(watched, event);
}

void TfrmPDFViewer::ListBox1Change() { showPage(); }

void TfrmPDFViewer::ListBox1ChangeCheck() {
  const std::vector<bool> checks = checkedPages();
  // An empty list finds no tick either, so the button is off for a document without pages.
  btnLS_Import->setEnabled(std::find(checks.begin(), checks.end(), true) != checks.end());
}

void TfrmPDFViewer::showPage() {
  const int row = ListBox1->currentRow();
  if (FPdf == nullptr || row < 0 || row >= FPdf->pageCount()) {
    FPdfView->clear();
    return;
  }
  // The whole page fits the view, keeping its proportions.
  const QSizeF page = FPdf->pagePointSize(row);
  const QSize room = ScrollBox->viewport()->size();
  // Before the first layout the view may have no room; the resize event calls showPage again
  // later.
  if (page.width() <= 0 || page.height() <= 0 || room.isEmpty()) return;
  // The smaller ratio wins: a 600 x 800 page in a 560 x 400 view gives min(0.93, 0.5) = 0.5, so
  // 300 x 400.
  const double s = std::min(room.width() / page.width(), room.height() / page.height());
  // At least one pixel each way, as a very narrow page could otherwise truncate to an empty size.
  const QSize size(std::max(1, int(page.width() * s)), std::max(1, int(page.height() * s)));
  QImage image = FPdf->render(row, size);
  FPdfView->setPixmap(QPixmap::fromImage(image));
  FPdfView->resize(size);
}

}  // namespace quillon
