// A coverage mask painted by a widget inside a window: the widget's offset in the window
// and the part of it being repainted.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "render/coverage_raster.h"

namespace quillon {
namespace {

constexpr QRgb kUntouched = 0xFFFF00FF;

// Diamonds over the whole widget, up to its right and bottom edges, laid through a mask
// that follows the painter's device transform as the canvas's batches do.
// Whether the mask was blended into the pixels.
bool paintDiamonds(QPainter &p, TCoverageRaster &mask, int width, int height) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(0, 0, width, height), QColor(250, 250, 240));
  QPainterPath diamonds;
  for (double y = 3.5; y < height + 6; y += 13.3)
    for (double x = 2.25; x < width + 6; x += 11.7) {
      diamonds.moveTo(x - 4.5, y);
      diamonds.lineTo(x, y - 5.25);
      diamonds.lineTo(x + 4.5, y);
      diamonds.lineTo(x, y + 5.25);
      diamonds.closeSubpath();
    }
  mask.beginOn(p);
  mask.addPath(diamonds, p.deviceTransform());
  const bool direct = mask.laysDirectly(p);
  mask.paint(p, 0xC0203080, 0.9);
  return direct;
}

class TMaskWidget : public QWidget {
 public:
  bool LaidDirectly = false;
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    LaidDirectly = paintDiamonds(p, FMask, width(), height());
    ++Paints;
  }

 private:
  TCoverageRaster FMask;
};

// The widget's own frame painted on an image of its size.
QImage reference(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  TCoverageRaster mask;
  paintDiamonds(p, mask, size.width(), size.height());
  return image;
}

int worstDifference(const QImage &a, const QImage &b, QPoint offsetInA, const QRegion &where) {
  int worst = 0;
  for (const QRect &r : where)
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb p = a.pixel(QPoint(x, y) + offsetInA), q = b.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
      }
  return worst;
}

struct TWindow {
  QWidget Top;
  TMaskWidget *Canvas = new TMaskWidget;
  TWindow() {
    auto *column = new QVBoxLayout(&Top);
    column->setContentsMargins(37, 23, 9, 7);
    auto *above = new QWidget;
    above->setFixedHeight(20);
    column->addWidget(above);
    Canvas->setFixedSize(211, 143);
    column->addWidget(Canvas);
    Top.resize(300, 230);
    Top.ensurePolished();
    column->activate();
  }
};

TEST(CoverageLayOverTest, AWidgetsMaskLandsOnTheWidgetWhereverItSitsInItsWindow) {
  TWindow window;
  const QPoint at = window.Canvas->mapTo(&window.Top, QPoint(0, 0));
  ASSERT_GT(at.x(), 0);
  ASSERT_GT(at.y(), 0);
  QImage frame(window.Top.size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(kUntouched);
  window.Top.render(&frame);
  ASSERT_GT(window.Canvas->Paints, 0);
  EXPECT_TRUE(window.Canvas->LaidDirectly);
  const QImage own = reference(window.Canvas->size());
  EXPECT_LE(worstDifference(frame, own, at, QRegion(own.rect())), 1);
}

TEST(CoverageLayOverTest, APartialRepaintDrawsOnlyTheExposedPart) {
  TWindow window;
  const QPoint at = window.Canvas->mapTo(&window.Top, QPoint(0, 0));
  // Two separate parts of the canvas, in window coordinates, as an exposed region.
  const QRegion exposed = QRegion(QRect(at + QPoint(10, 12), QSize(60, 40))) + QRegion(QRect(at + QPoint(120, 80), QSize(91, 63)));
  QImage frame(window.Top.size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(kUntouched);
  // The region is rendered where it lies in the window.
  window.Top.render(&frame, exposed.boundingRect().topLeft(), exposed, QWidget::DrawChildren);
  ASSERT_GT(window.Canvas->Paints, 0);
  EXPECT_TRUE(window.Canvas->LaidDirectly);
  int outside = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (!exposed.contains(QPoint(x, y)) && frame.pixel(x, y) != kUntouched) ++outside;
  EXPECT_EQ(outside, 0) << "pixels drawn outside the exposed region";
  const QImage own = reference(window.Canvas->size());
  EXPECT_LE(worstDifference(frame, own, at, exposed.translated(-at)), 1);
}

}  // namespace
}  // namespace quillon
