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

// What a camera's sensor sees: shades and a fine texture, and the sensor's noise (mostly in
// brightness, a little in each colour).
inline QImage sampleCameraScene(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  std::minstd_rand noise(3);
  std::normal_distribution<double> brightness(0.0, 3.0), colour(0.0, 1.0);
  for (int y = 0; y < h; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      const double texture = 25 * std::sin(x * 0.05 + 3 * std::sin(y * 0.013)) * std::cos(y * 0.031 + 2 * std::sin(x * 0.007));
      const double grain = brightness(noise);
      const int r = int(140 + 80 * std::sin(5.0 * u + v) + texture + grain + colour(noise));
      const int g = int(110 + 70 * std::cos(3.0 * v - 2.0 * u) + 0.8 * texture + grain + colour(noise));
      const int b = int(90 + 50 * std::sin(7.0 * u * v) + 0.6 * texture + grain + colour(noise));
      line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    }
  }
  return image;
}

// The JPEG quality of a camera's photos.
constexpr int kCameraJpegQuality = 92;

// A photo as a camera gives it: its scene from a JPEG file of the camera's quality.
inline QImage sampleCameraPhoto(int w, int h) { return throughJpeg(sampleCameraScene(w, h), kCameraJpegQuality); }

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

// A page of a document as a PDF file gives it, rendered onto white: a heading, then
// paragraphs of body text at about 11 points between margins of about 25 mm (at the
// page's width taken as A4's 210 mm), a numbered list and the page number.
inline QImage sampleTextPage(int w, int h) {
  QImage image = sampleBlankPage(w, h);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double mm = w / 210.0;
  const int left = int(25 * mm), right = w - int(25 * mm);
  QFont body = painter.font();
  body.setPixelSize(std::max(6, int(3.9 * mm)));
  QFont heading = body;
  heading.setPixelSize(body.pixelSize() * 2);
  heading.setBold(true);
  painter.setPen(Qt::black);
  painter.setFont(heading);
  int y = int(30 * mm);
  painter.drawText(QRect(left, y, right - left, heading.pixelSize() * 2), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("Saddle stitching a wallet"));
  y += heading.pixelSize() * 2;
  painter.setFont(body);
  const QString words[] = {QStringLiteral("the"),     QStringLiteral("leather"), QStringLiteral("edge"),
                           QStringLiteral("stitch"),  QStringLiteral("holes"),   QStringLiteral("are"),
                           QStringLiteral("punched"), QStringLiteral("with"),    QStringLiteral("a"),
                           QStringLiteral("pricking"), QStringLiteral("iron"),   QStringLiteral("of"),
                           QStringLiteral("4 mm"),    QStringLiteral("spacing"), QStringLiteral("thread"),
                           QStringLiteral("waxed"),   QStringLiteral("needles"), QStringLiteral("both"),
                           QStringLiteral("sides"),   QStringLiteral("pull"),    QStringLiteral("tight"),
                           QStringLiteral("and"),     QStringLiteral("bevel"),   QStringLiteral("burnish")};
  std::minstd_rand pick(17);
  const int line = body.pixelSize() * 14 / 10;
  int paragraph = 0;
  while (y < h - int(40 * mm)) {
    QString text;
    const int count = 60 + int(pick() % 60);
    for (int i = 0; i < count; ++i) {
      text += words[pick() % std::size(words)];
      text += i % 13 == 12 ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    if (paragraph % 4 == 3) text = QStringLiteral("%1. ").arg(paragraph / 4 + 1) + text;
    const QRect box(left + (paragraph % 4 == 3 ? int(8 * mm) : 0), y, right - left, h - int(40 * mm) - y);
    const QRect used = painter.boundingRect(box, Qt::AlignJustify | Qt::TextWordWrap, text);
    painter.drawText(box, Qt::AlignJustify | Qt::TextWordWrap, text);
    y = used.bottom() + line;
    ++paragraph;
  }
  painter.drawText(QRect(0, h - int(20 * mm), w, line), Qt::AlignHCenter, QStringLiteral("3"));
  painter.end();
  return image;
}

// A pattern sheet as the program prints it, onto white: pieces outlined, their stitch
// lines of round holes 4 mm apart set 3 mm in, a fold line dashed, names and sizes written
// in each piece, and a 50 mm square to check the print's scale (at the page's width taken
// as A4's 210 mm).
inline QImage samplePatternSheet(int w, int h) {
  QImage image = sampleBlankPage(w, h);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double mm = w / 210.0;
  const QRectF pieces[] = {QRectF(15, 20, 180, 95), QRectF(15, 130, 85, 95), QRectF(110, 130, 85, 95),
                           QRectF(15, 240, 120, 40)};
  const QString names[] = {QStringLiteral("Outer"), QStringLiteral("Card pocket, left"),
                           QStringLiteral("Card pocket, right"), QStringLiteral("Strap")};
  QFont font = painter.font();
  font.setPixelSize(std::max(6, int(4 * mm)));
  painter.setFont(font);
  for (std::size_t i = 0; i < std::size(pieces); ++i) {
    const QRectF piece(pieces[i].x() * mm, pieces[i].y() * mm, pieces[i].width() * mm, pieces[i].height() * mm);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0.3 * mm));
    painter.drawRoundedRect(piece, 8 * mm, 8 * mm);
    // The stitch line: holes 4 mm apart, 3 mm in from the edge.
    const QRectF stitch = piece.adjusted(3 * mm, 3 * mm, -3 * mm, -3 * mm);
    QPainterPath path;
    path.addRoundedRect(stitch, 5 * mm, 5 * mm);
    painter.setBrush(Qt::black);
    painter.setPen(Qt::NoPen);
    const double length = path.length();
    for (double at = 0; at < length; at += 4 * mm)
      painter.drawEllipse(path.pointAtPercent(path.percentAtLength(at)), 0.6 * mm, 0.6 * mm);
    painter.setPen(QPen(QColor(90, 90, 90), 0.2 * mm, Qt::DashLine));
    painter.drawLine(QPointF(piece.center().x(), piece.top()), QPointF(piece.center().x(), piece.bottom()));
    painter.setPen(Qt::black);
    painter.drawText(piece.adjusted(10 * mm, 10 * mm, -10 * mm, -10 * mm), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("%1\n%2 x %3 mm\nCut 1, grain along")
                         .arg(names[i])
                         .arg(pieces[i].width(), 0, 'f', 0)
                         .arg(pieces[i].height(), 0, 'f', 0));
  }
  painter.setPen(QPen(Qt::black, 0.3 * mm));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(145 * mm, 235 * mm, 50 * mm, 50 * mm));
  painter.drawText(QRectF(145 * mm, 235 * mm, 50 * mm, 50 * mm), Qt::AlignCenter, QStringLiteral("50 mm"));
  painter.end();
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
