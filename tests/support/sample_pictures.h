#pragma once
// The kinds of picture a tracing image holds, each as the program gets it: photos and
// scans decoded from JPEG files, PDF pages rendered onto white, small drawings with flat
// colours, blank pages. For the tests and benchmarks of how pictures are stored.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <random>

namespace quillon::test {

// The picture as a JPEG file of that quality gives it back.
inline QImage throughJpeg(const QImage &image, int quality) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", quality);
  return QImage::fromData(jpeg, "JPEG");
}

// Adds the grain of a sensor (each channel moved by up to `amount` either way) to every
// pixel of an opaque picture.
inline void addGrain(QImage &image, int amount, unsigned seed) {
  std::minstd_rand grain(seed);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int g = int(grain() % unsigned(2 * amount + 1)) - amount;
      line[x] = qRgb(std::clamp(qRed(line[x]) + g, 0, 255), std::clamp(qGreen(line[x]) + g, 0, 255),
                     std::clamp(qBlue(line[x]) + g, 0, 255));
    }
  }
}

// An opaque picture of noise (every pixel drawn at random from `seed`): the least
// compressible picture there is, so the slowest to store.
inline QImage sampleNoise(int w, int h, unsigned seed) {
  QImage image(w, h, QImage::Format_RGB32);
  std::minstd_rand noise(seed);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | (quint32(noise()) & 0xFFFFFFu);
  }
  return image;
}

// A photo: smooth shades with grain, from a JPEG file.
inline QImage samplePhoto(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      line[x] = qRgb(int(140 + 80 * std::sin(5.0 * u + v)), int(110 + 70 * std::cos(3.0 * v - 2.0 * u)),
                     int(90 + 50 * std::sin(7.0 * u * v)));
    }
  }
  addGrain(image, 6, 11);
  return throughJpeg(image, 92);
}

// A page of stitch lines, a piece and text, antialiased, on `paper`.
inline QImage samplePage(int w, int h, QImage::Format format, QColor paper) {
  QImage image(w, h, format);
  image.fill(paper);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(30, 30, 30), std::max(1, w / 400)));
  for (int i = 0; i < 8; ++i) {
    QPainterPath stitch;
    stitch.moveTo(w * (0.1 + i * 0.1), h * 0.1);
    stitch.cubicTo(w * (0.2 + i * 0.08), h * 0.4, w * (0.05 + i * 0.11), h * 0.7, w * (0.15 + i * 0.09), h * 0.9);
    painter.drawPath(stitch);
  }
  painter.setBrush(QColor(190, 140, 90));
  painter.drawRoundedRect(QRectF(w * 0.55, h * 0.6, w * 0.3, h * 0.25), w / 100.0, w / 100.0);
  QFont font = painter.font();
  font.setPixelSize(std::max(10, h / 40));
  painter.setFont(font);
  for (int i = 0; i < 12; ++i)
    painter.drawText(QPointF(w * 0.08, h * (0.12 + i * 0.04)), QStringLiteral("Edge %1: 3 mm, stitches 4 mm apart").arg(i));
  painter.end();
  return image;
}

// A scanned page: the page on off-white paper with the scanner's grain, from a JPEG file.
inline QImage sampleScan(int w, int h) {
  QImage image = samplePage(w, h, QImage::Format_RGB32, QColor(242, 238, 228));
  addGrain(image, 4, 5);
  return throughJpeg(image, 90);
}

// A page of a PDF file, rendered onto white.
inline QImage samplePdfPage(int w, int h) { return samplePage(w, h, QImage::Format_RGB32, Qt::white); }

inline QImage sampleBlankPage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// A grey picture with transparency, as a PNG file of grey and alpha gives it: the grey of
// `picture` where its ink is, the paper transparent (alpha 255 for black, 0 for white).
inline QImage withPaperTransparent(const QImage &picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  QImage image(grey.size(), QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar *in = grey.constScanLine(y);
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) line[x] = qRgba(in[x], in[x], in[x], 255 - in[x]);
  }
  return image;
}

// Shapes of a few flat colours, outlined, on `ground` (transparent or not).
inline QImage sampleFlatColours(int w, int h, QImage::Format format, QColor ground) {
  QImage image(w, h, format);
  image.fill(ground);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fills[] = {QColor(200, 60, 40), QColor(40, 120, 200), QColor(60, 160, 80), QColor(230, 190, 40)};
  painter.setPen(QPen(Qt::black, 2));
  for (int i = 0; i < 30; ++i) {
    painter.setBrush(fills[i % 4]);
    painter.drawEllipse(QPointF((i * 373) % w, (i * 211) % h), w / 20.0 + i % 7 * 5, h / 20.0 + i % 5 * 6);
    painter.drawRect(QRectF((i * 577) % w, (i * 389) % h, w / 10.0, h / 12.0));
  }
  painter.end();
  return image;
}

}  // namespace quillon::test
