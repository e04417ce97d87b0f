#pragma once
// TfrmPDFViewer: the PDF page picker ("Import PDF"). The buttons Import and Cancel on
// top, the page list with a check box per page on the left, and the chosen page, fitted
// whole, on the right. Import is enabled while at least one page is checked.
#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPdfDocument;
class QPushButton;
class QScrollArea;

namespace quillon {

class TfrmPDFViewer : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPDFViewer(QWidget *parent);

  // setPDF: shows the pages of the opened document; one- and two-page documents come
  // with every page checked, longer ones with none.
  void setPDF(QPdfDocument &pdf, const QString &fileName);
  // Lets the document go (it is closed after the import).
  void releasePDF();
  // The check of every page.
  std::vector<bool> checkedPages() const;

 protected:
  // ScrollBoxResize: the page is fitted again whenever the scroll box's view changes size
  // (also when the dialog is first laid out on showing).
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ListBox1Change();
  void ListBox1ChangeCheck();
  void showPage();

  QPdfDocument *FPdf = nullptr;
  QPushButton *btnLS_Import = nullptr;
  QPushButton *btnPDFViewer_cancel = nullptr;
  QListWidget *ListBox1 = nullptr;
  QScrollArea *ScrollBox = nullptr;
  QLabel *FPdfView = nullptr;
};

}  // namespace quillon
