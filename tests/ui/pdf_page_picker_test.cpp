// The PDF page picker shows the chosen page whole in its view, at the largest size that
// keeps the page's proportions, from the first time it opens.
#include "library/ui/pdf_page_picker.h"

#include <QApplication>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace quillon {
namespace {

// A PDF of one page of the given size in points, written into `dir`.
QString writePdf(const QTemporaryDir &dir, QSizeF points) {
  const QString path = dir.filePath(QStringLiteral("page.pdf"));
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(points, QPageSize::Point));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  p.fillRect(QRectF(0, 0, 100, 100), Qt::black);
  p.end();
  return path;
}

TEST(PdfPagePicker, ThePageFillsTheViewKeepingItsProportions) {
  struct Case {
    const char *what;
    QSizeF page;
  };
  const Case cases[] = {{"A4 upright", {595, 842}}, {"A4 across", {842, 595}}, {"a small square", {100, 100}}};
  TfrmPDFViewer picker(nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(writePdf(dir, c.page)), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    picker.setPDF(pdf, QStringLiteral("page.pdf"));
    QSize view, room;
    QTimer::singleShot(0, &picker, [&] {
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      auto *box = picker.findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
      if (box) {
        view = box->widget()->size();
        room = box->viewport()->size();
      }
      picker.reject();
    });
    picker.exec();
    picker.releasePDF();
    ASSERT_FALSE(room.isEmpty());
    // Whole inside the view, touching two of its sides, in the page's proportions.
    EXPECT_LE(view.width(), room.width());
    EXPECT_LE(view.height(), room.height());
    EXPECT_TRUE(view.width() >= room.width() - 1 || view.height() >= room.height() - 1)
        << view.width() << " x " << view.height() << " in " << room.width() << " x " << room.height();
    EXPECT_NEAR(double(view.width()) / view.height(), c.page.width() / c.page.height(), 0.02);
  }
}

}  // namespace
}  // namespace quillon
