// Pictures read with a bound on their work: the format decided from the bytes (never an
// SVG), the scans of a JPEG counted from its markers, PNG image data that runs on after
// the last row refused, and the PNG codec of the embedded pictures (bands written and
// read on several threads) checked against Qt's own PNG reader.
#include "platform/picture_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/png_codec.h"
#include "platform/task_pool.h"
#include "platform/zip_archive.h"
#include "support/picture_refusal.h"
#include "support/sample_pictures.h"
#include "support/test_env.h"

namespace quillon::test {
namespace {

constexpr double kLimit = kPictureTestLimit;

QByteArray encoded(const QImage &image, const char *format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, quality));
  return bytes;
}

// A picture with a different colour at every pixel, and an alpha ramp in 32-bit formats
// with alpha.
QImage varied(int w, int h, QImage::Format format) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgba((x * 7 + y) & 255, (y * 13) & 255, (x ^ y) & 255, (x + 2 * y) & 255));
  return image.convertToFormat(format);
}

void appendBigEndian(QByteArray &out, quint32 v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.append(char((v >> shift) & 0xFF));
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data) {
  appendBigEndian(png, quint32(data.size()));
  QByteArray body(type, 4);
  body += data;
  png += body;
  appendBigEndian(png, quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A width x height RGB PNG whose zlib stream, after the rows, inflates to `extra` more
// zero bytes.
QByteArray pngRunningOn(int width, int height, qsizetype extra) {
  QByteArray raw;
  for (int y = 0; y < height; ++y) {
    raw.append(char(0));
    for (int x = 0; x < width * 3; ++x) raw.append(char((x + y) & 255));
  }
  raw.append(QByteArray(extra, '\0'));
  QByteArray header;
  appendBigEndian(header, quint32(width));
  appendBigEndian(header, quint32(height));
  header.append("\x08\x02\x00\x00\x00", 5);
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", qCompress(raw, 1).mid(4));  // qCompress puts the length first
  appendChunk(png, "IEND", QByteArray());
  return png;
}

// A baseline JPEG with its one scan (header and coded data) `scans` times over; `first`
// goes right after the start-of-image marker.
QByteArray jpegWithScans(int scans, const QByteArray &first = {}) {
  const QByteArray jpeg = encoded(varied(64, 64, QImage::Format_RGB32), "JPEG", 80);
  const qsizetype sos = jpeg.indexOf("\xFF\xDA");
  const qsizetype eoi = jpeg.lastIndexOf("\xFF\xD9");
  EXPECT_GT(sos, 0);
  EXPECT_GT(eoi, sos);
  QByteArray out = jpeg.left(2) + first + jpeg.mid(2, sos - 2);
  for (int i = 0; i < scans; ++i) out += jpeg.mid(sos, eoi - sos);
  return out + "\xFF\xD9";
}

QByteArray svgCircles(int count) {
  QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">";
  for (int i = 0; i < count; ++i) svg += "<circle cx=\"32\" cy=\"32\" r=\"" + QByteArray::number(i % 30 + 1) + "\"/>";
  return svg + "</svg>";
}

// ---------------------------------------------------------------------------------
// Formats

TEST(PictureReader, FormatsAreDecidedFromTheBytesAndOnlyPictureFormatsAreRead) {
  const QImage image = varied(9, 7, QImage::Format_RGB32);
  struct Case {
    const char *name;
    QByteArray bytes;
    const char *format;  // "" for bytes that must not be read
    QSize size;
  };
  const Case cases[] = {
      {"png", encoded(image, "PNG"), "png", image.size()},
      {"jpeg", encoded(image, "JPEG"), "jpeg", image.size()},
      {"bmp", encoded(image, "BMP"), "bmp", image.size()},
      {"svg", svgCircles(3), "", {}},
      {"svgz", qCompress(svgCircles(3)).mid(4), "", {}},
      {"text", QByteArray("not a picture at all"), "", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pictureFormatOf(c.bytes), QByteArray(c.format));
    // A file's name does not matter: every case is stored as ".png".
    const QString path = QDir(testDocumentsDir()).filePath(QStringLiteral("picture.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    if (*c.format != '\0') {
      EXPECT_EQ(readPictureFileWithin(path, kLimit).size(), c.size);
      EXPECT_EQ(declaredPictureSize(c.bytes), c.size);
    } else {
      EXPECT_THROW(readPictureFileWithin(path, kLimit), std::runtime_error);
      EXPECT_FALSE(declaredPictureSize(c.bytes).isValid());
    }
  }
}

// ---------------------------------------------------------------------------------
// Bounded work

// Scans are counted as the JPEG library walks the markers: a comment or application
// segment whose length field is below 2 holds nothing, and the next marker follows its
// length field.
TEST(PictureReader, AJpegWithMoreScansThanAllowedIsRefusedBeforeDecoding) {
  const std::string scanRefusal = "more than " + std::to_string(kLargestJpegScans) + " scans";
  const struct {
    const char *name;
    QByteArray first;  // after the start-of-image marker
  } segments[] = {
      {"no segment", {}},
      {"comment of length 0", QByteArray("\xFF\xFE\x00\x00", 4)},
      {"comment of length 1", QByteArray("\xFF\xFE\x00\x01", 4)},
      {"APP1 of length 0", QByteArray("\xFF\xE1\x00\x00", 4)},
      {"APP1 of length 1", QByteArray("\xFF\xE1\x00\x01", 4)},
      {"APP14 of length 0", QByteArray("\xFF\xEE\x00\x00", 4)},
      {"APP14 of length 1, fill bytes after", QByteArray("\xFF\xEE\x00\x01\xFF\xFF", 6)},
  };
  for (const auto &segment : segments) {
    SCOPED_TRACE(segment.name);
    EXPECT_EQ(pictureRefusal(jpegWithScans(1, segment.first)), "");
    for (const int scans : {2, kLargestJpegScans})
      EXPECT_EQ(pictureRefusal(jpegWithScans(scans, segment.first)).find(scanRefusal), std::string::npos) << scans;
    for (const int scans : {kLargestJpegScans + 1, 5000})
      EXPECT_NE(pictureRefusal(jpegWithScans(scans, segment.first)).find(scanRefusal), std::string::npos) << scans;
  }
}

TEST(PictureReader, PngDataThatRunsOnAfterTheLastRowIsRefused) {
  for (const bool withPalette : {false, true}) {
    SCOPED_TRACE(withPalette ? "read by Qt" : "read here");
    QByteArray exact = pngRunningOn(100, 100, 0), longer = pngRunningOn(100, 100, 16 << 20);
    if (withPalette) {
      // A chunk this reader does not apply hands the picture to Qt's reader.
      for (QByteArray *png : {&exact, &longer}) {
        QByteArray gamma;
        appendBigEndian(gamma, 45455);
        QByteArray withGamma = png->left(33);
        appendChunk(withGamma, "gAMA", gamma);
        *png = withGamma + png->mid(33);
      }
    }
    ASSERT_EQ(pictureRefusal(exact), "");
    EXPECT_EQ(readPictureWithin(exact, kLimit).pixel(5, 2), qRgb(17, 18, 19));
    EXPECT_NE(pictureRefusal(longer).find("runs on after its last row"), std::string::npos) << pictureRefusal(longer);
    EXPECT_NE(pictureRefusal(longer.left(longer.size() / 2)), "");
  }
}

TEST(PictureReader, APictureBeyondThePixelLimitIsRefusedForItsPixels) {
  // 40,000,001 pixels declared, refused from the header by the limit itself (Qt's memory
  // limit would let a picture of this size through).
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::gray);
  QByteArray jpeg = encoded(small, "JPEG");
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  ASSERT_GT(sof, 0);
  // 2857 x 14001 = 40,000,857 pixels.
  const auto declare = [&](int w, int h) {
    QByteArray bytes = jpeg;
    bytes[sof + 5] = char(h >> 8);
    bytes[sof + 6] = char(h & 255);
    bytes[sof + 7] = char(w >> 8);
    bytes[sof + 8] = char(w & 255);
    return bytes;
  };
  try {
    readPictureWithin(declare(2857, 14001), kLimit);
    ADD_FAILURE() << "read";
  } catch (const TPictureTooLarge &e) {
    EXPECT_NE(std::string(e.what()).find("more than 40000000 pixels"), std::string::npos) << e.what();
  }
  EXPECT_THROW(readPictureWithin(declare(2857, 14001), 40000856.0), TPictureTooLarge);
  EXPECT_EQ(declaredPictureSize(declare(2857, 14001)), QSize(2857, 14001));
}

TEST(PictureReader, APngHeaderOfAbsurdSizeIsRefusedWithoutOverflow) {
  // A header the fuzzer found: 1,969,827,334 pixels wide with rows whose byte count does
  // not fit 64 bits; and one over PNG's own 2^31 - 1 pixels a side.
  const QByteArray found = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUnF0Lmd1aS4GBQYAAAD+Bd/7AAAACXBIWXMAAA7EAAAOxAGVOw4bAAAAQElEt6sImWP8/////8pAzZMMOAAg5pJQ5w8A"
      "AAAASUVOQ65CYII=");
  EXPECT_THROW(readPictureWithin(found, kLimit), std::runtime_error);
  QImage small(4, 4, QImage::Format_ARGB32);
  small.fill(Qt::red);
  QByteArray wide = encoded(small, "PNG");
  wide[16] = char(0x80);  // width 2^31 + 4
  EXPECT_THROW(readPictureWithin(wide, kLimit), std::runtime_error);
}

// Pictures whose bands the writer packs in different ways, joined into one stream: noise
// (the least compressible rows, each band packed by ISA-L), with random alphas, and noise
// above and below a band of flat colour (packed by zlib).
QImage noiseWithAlpha(int w, int h) {
  const QImage colours = sampleNoise(w, h, 21), alphas = sampleNoise(w, h, 22);
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb c = colours.pixel(x, y);
      image.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), qBlue(alphas.pixel(x, y))));
    }
  return image;
}

QImage noiseAroundFlatColour(int w, int h) {
  QImage image = sampleNoise(w, h, 23);
  QPainter(&image).fillRect(0, h / 3, w, h / 3, QColor(240, 235, 220));
  return image;
}

// ---------------------------------------------------------------------------------
// The PNG codec

TEST(PngCodec, PicturesComeBackPixelForPixelThroughThisReaderAndQts) {
  struct Case {
    const char *name;
    QImage image;
  };
  const Case cases[] = {
      {"one pixel", varied(1, 1, QImage::Format_RGB32)},
      {"RGB in several bands", varied(1000, 3000, QImage::Format_RGB32)},
      {"RGBA in several bands", varied(700, 4000, QImage::Format_ARGB32)},
      {"premultiplied", varied(33, 17, QImage::Format_ARGB32_Premultiplied)},
      {"one tall column", varied(1, 5000, QImage::Format_RGB32)},
      {"noise in several bands", sampleNoise(1000, 3000, 20)},
      {"noise with alphas in several bands", noiseWithAlpha(700, 4000)},
      {"noise around flat colour", noiseAroundFlatColour(1000, 4200)},
      {"grey", varied(40, 30, QImage::Format_Grayscale8)},
      {"indexed", varied(40, 30, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray png = encodePng(c.image);
    QImage byQt;
    ASSERT_TRUE(byQt.loadFromData(png, "PNG"));
    const QImage here = readPictureWithin(png, kLimit);
    ASSERT_EQ(here.size(), c.image.size());
    const QImage::Format common = c.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_EQ(here.convertToFormat(common), c.image.convertToFormat(common));
    EXPECT_EQ(byQt.convertToFormat(common), c.image.convertToFormat(common));
    EXPECT_EQ(encodePng(c.image), png);  // the same picture, the same bytes
  }
  // PNG files of other writers, read here or handed to Qt: the same as Qt reads them.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Grayscale8}) {
    SCOPED_TRACE(int(format));
    const QByteArray png = encoded(varied(300, 200, format), "PNG");
    QImage byQt;
    ASSERT_TRUE(byQt.loadFromData(png, "PNG"));
    EXPECT_EQ(readPictureWithin(png, kLimit), byQt);
  }
}

// The picture with alpha, its top 60 rows replaced by random colours under alpha 0 (what an
// editor may leave where it erased): a band that holds noise above a smoother rest.
QImage underHiddenNoise(const QImage &picture) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  std::minstd_rand noise(9);
  for (int y = 0; y < 60; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = quint32(noise()) & 0xFFFFFFu;
  }
  return image;
}

// A camera's scene with strong grain and no JPEG smoothing.
QImage sampleGrainyScene(int w, int h) {
  QImage image = sampleCameraScene(w, h);
  addGrain(image, 12, 4);
  return image;
}

// Lines of small text with hidden noise where the writer samples a band of it for its
// packing: the band's first 32 KB of image data and the 256 KB about its middle; its last
// 32 KB are text. ISA-L packs the noise a little smaller than zlib and the text far larger.
QImage textUnderHiddenNoiseAtTopAndMiddle(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (int y = 12, line = 0; y < h + 12; y += 15, ++line)
      painter.drawText(4, y, QStringLiteral("%1. Stitch the strap 3 mm from its edge with holes 4 mm apart, then burnish the "
                                            "edge of piece %2 of the belt, wet, with the slicker.")
                                 .arg(line)
                                 .arg(line * 7 % 40));
  }
  const qsizetype stride = qsizetype(w) * 4 + 1, size = stride * h;
  std::minstd_rand noise(9);
  const auto hideNoise = [&](qsizetype from, qsizetype to) {
    for (qsizetype y = from / stride; y <= to / stride; ++y) {
      auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
      for (int x = 0; x < w; ++x) line[x] = quint32(noise()) & 0xFFFFFFu;
    }
  };
  hideNoise(0, qsizetype(32) << 10);
  hideNoise((size - (qsizetype(256) << 10)) / 2, (size + (qsizetype(256) << 10)) / 2);
  return image;
}

// Every kind of picture is stored at most 5 % larger than Qt's PNG writer makes it at its
// default level, and comes back pixel for pixel; a picture of less than a band's rows
// (4 MB of image data) is written in one piece, a larger one in bands. Real pictures
// (tests/fixtures/pictures) carry the grain of a camera or scanner that the made ones lack.
// Pages of text and drawings on white hold bands whose rows are mostly paper: each band
// must be packed as its text or lines need, not as the paper between them.
// Under rows of hidden noise, each kind is stored no larger than zlib alone packs it (the
// bound: that size to Qt's, rounded up to 0.5 %): the noise, alike under every packing,
// must not choose the packing of the band's rest, also where it fills two of the three
// pieces the packing is chosen on and the third holds text.
TEST(PngCodec, PicturesAreStoredNoLargerThanQtsWriterMakesThem) {
  struct Case {
    const char *name;
    QImage image;
    double bound = 1.05;  // the largest size allowed, to Qt's
  };
  const QImage scannedPage(fixturePath(QStringLiteral("pictures/scanned_page.png")));
  const QImage photographedText(fixturePath(QStringLiteral("pictures/photographed_text.png")));
  const Case cases[] = {
      {"real photo", QImage(fixturePath(QStringLiteral("pictures/storm_crop.jpg")))},
      {"real scan, in colour", scannedPage.convertToFormat(QImage::Format_RGB32)},
      {"real photo of text, in colour", photographedText.convertToFormat(QImage::Format_RGB32)},
      {"real scan, grey with alpha", withPaperTransparent(scannedPage)},
      {"real photo of text, grey with alpha", withPaperTransparent(photographedText)},
      {"photo", samplePhoto(1600, 1200)},
      {"scan", sampleScan(1240, 1754)},
      {"camera photo", sampleCameraPhoto(1600, 1200)},
      {"PDF page", samplePdfPage(1240, 1754)},
      {"A4 page of text at 300 dpi", sampleTextPage(2480, 3508)},
      {"A4 pattern sheet at 300 dpi", samplePatternSheet(2480, 3508)},
      {"small PNG", sampleFlatColours(320, 240, QImage::Format_RGB32, Qt::white)},
      {"small drawing, 320 x 240", samplePatternSheet(320, 240)},
      {"blank page", sampleBlankPage(1240, 1754)},
      {"flat colours", sampleFlatColours(1500, 1000, QImage::Format_ARGB32_Premultiplied, QColor(240, 235, 220))},
      {"flat colours with transparency", sampleFlatColours(1500, 1000, QImage::Format_ARGB32, Qt::transparent)},
      {"real photo under hidden noise", underHiddenNoise(QImage(fixturePath(QStringLiteral("pictures/storm_crop.jpg")))), 1.015},
      {"photo under hidden noise", underHiddenNoise(samplePhoto(1200, 900)), 1.025},
      {"scan under hidden noise", underHiddenNoise(sampleScan(1200, 900)), 1.0},
      {"camera photo under hidden noise", underHiddenNoise(sampleCameraPhoto(1200, 900)), 1.04},
      {"grainy scene under hidden noise", underHiddenNoise(sampleGrainyScene(1200, 900)), 0.94},
      {"PDF page under hidden noise", underHiddenNoise(samplePdfPage(1200, 900)), 1.055},
      {"page of text under hidden noise", underHiddenNoise(sampleTextPage(1200, 900)), 0.985},
      {"text under hidden noise at the band's top and middle", textUnderHiddenNoiseAtTopAndMiddle(1000, 1000), 0.88},
      {"pattern sheet under hidden noise", underHiddenNoise(samplePatternSheet(1200, 900)), 1.04},
      {"blank page under hidden noise", underHiddenNoise(sampleBlankPage(1200, 900)), 1.0},
      {"flat colours under hidden noise", underHiddenNoise(sampleFlatColours(1200, 900, QImage::Format_ARGB32, QColor(240, 235, 220))), 0.99},
      {"transparent flat colours under hidden noise", underHiddenNoise(sampleFlatColours(1200, 900, QImage::Format_ARGB32, Qt::transparent)), 0.995},
      {"noise under hidden noise", underHiddenNoise(sampleNoise(1200, 900, 20)), 1.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.image.isNull());
    const QByteArray png = encodePng(c.image);
    const QByteArray byQt = encoded(c.image, "PNG");
    EXPECT_LE(double(png.size()), c.bound * double(byQt.size())) << png.size() << " bytes, Qt's writer " << byQt.size();
    const QImage::Format common = c.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_EQ(readPictureWithin(png, kLimit).convertToFormat(common), c.image.convertToFormat(common));
    // RGB where every pixel is opaque, whatever the picture's format.
    const bool transparent = c.image.convertToFormat(QImage::Format_RGB32).convertToFormat(common) != c.image.convertToFormat(common);
    ASSERT_EQ(int(png[25]), transparent ? 6 : 2) << "the colour type";
    const qint64 imageData = qint64(c.image.height()) * (qint64(c.image.width()) * (transparent ? 4 : 3) + 1);
    // The chunk after the header: the band table, or the image data in one piece.
    EXPECT_EQ(png.mid(37, 4), imageData > (qint64(4) << 20) ? "qnBD" : "IDAT") << imageData << " bytes of image data";
  }
}

// Smooth shades without grain, their colours set by the pixel's place alone (so that the
// top of a taller picture equals a shorter one): level 6 packs them, the slowest packing.
QImage smoothShadesForTheStop(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = qRgb(int(140 + 80 * std::sin(0.003 * x + 0.001 * y)), int(110 + 70 * std::cos(0.002 * y - 0.001 * x)),
                     int(90 + 50 * std::sin(0.000004 * x * y)));
  }
  return image;
}

// A stop raised inside the encoding of a band ends it long before the band would have been
// encoded: the writer looks at the flag every 64 rows while it filters them and before each
// megabyte it deflates, and the pool's helpers that encode bands look at the caller's flag.
// The stop is raised from the writer's own progress at a known point of one band's work,
// and what each band does after it is counted in rows and bytes, whatever the machine's
// speed: at most 64 rows filtered and one megabyte deflated.
TEST(PngCodec, AStopRaisedInsideABandEndsTheEncodingLongBeforeTheBandWouldEnd) {
  constexpr int kWidth = 1600;
  const int bandRows = int((qsizetype(4) << 20) / (kWidth * 3 + 1));  // one band of RGB rows
  const qint64 bandBytes = qint64(bandRows) * (kWidth * 3 + 1);
  const QImage twoBands = smoothShadesForTheStop(kWidth, 2 * bandRows);
  const QImage oneBand = twoBands.copy(0, 0, kWidth, bandRows);
  const QImage blankBand = sampleBlankPage(kWidth, bandRows);
  ASSERT_EQ(encodePng(oneBand).mid(37, 4), "IDAT") << "one band";
  ASSERT_EQ(encodePng(twoBands).mid(37, 4), "qnBD") << "two bands";

  constexpr int kRowsLookedAt = 64;
  constexpr qint64 kBytesLookedAt = qint64(1) << 20;
  struct Case {
    const char *name;
    const QImage &picture;
    int band;   // the first row of the band whose progress raises the stop
    int atRow;  // raised once this many of its rows are filtered; 0: at its first deflated part
  };
  // Two bands: the calling thread takes one, a helper of the pool the other (where the
  // machine has more than one core).
  const Case cases[] = {
      {"one band, stopped while it is filtered", oneBand, 0, 100},
      {"one band, stopped while it is deflated", oneBand, 0, 0},
      {"two bands, stopped while the first is filtered", twoBands, 0, 100},
      {"two bands, stopped while the second is filtered", twoBands, bandRows, 100},
      {"two bands, stopped while the second is deflated", twoBands, bandRows, 0},
      {"a blank band, stopped while it is filtered", blankBand, 0, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> stop{false};
    std::mutex lock;
    // Each band's progress as last reported before the stop was seen, and as last reported.
    std::map<int, TPngBandProgress> before, last;
    setPngProgressHook([&](const TPngBandProgress &p) {
      const std::lock_guard<std::mutex> guard(lock);
      last[p.FirstRow] = p;
      if (stop) return;
      before[p.FirstRow] = p;
      if (p.FirstRow == c.band && (c.atRow > 0 ? p.RowsFiltered == c.atRow : p.BytesDeflated > 0)) stop = true;
    });
    const struct TUnhook {
      ~TUnhook() { setPngProgressHook({}); }
    } unhook;
    bool stopped = false;
    {
      const TStopScope scope(&stop);
      try {
        (void)encodePng(c.picture);
      } catch (const TWorkStopped &) {
        stopped = true;
      }
    }
    ASSERT_TRUE(stop) << "the stop was never raised";
    EXPECT_TRUE(stopped) << "encoded whole";
    const TPngBandProgress &raised = before[c.band];
    EXPECT_EQ(raised.RowsFiltered, c.atRow > 0 ? c.atRow : bandRows);
    if (c.atRow == 0) {
      EXPECT_LT(raised.BytesDeflated, bandBytes);
    }
    for (const auto &[band, end] : last) {
      SCOPED_TRACE(band);
      const TPngBandProgress &from = before[band];
      EXPECT_LE(end.RowsFiltered - from.RowsFiltered, kRowsLookedAt) << "rows filtered after the stop";
      EXPECT_LE(end.BytesDeflated - from.BytesDeflated, kBytesLookedAt) << "bytes deflated after the stop";
    }
    // The band that raised it went no further than that, long before its end.
    const TPngBandProgress &end = last[c.band];
    EXPECT_LT(c.atRow > 0 ? qint64(end.RowsFiltered) : end.BytesDeflated, c.atRow > 0 ? qint64(bandRows) : bandBytes);
  }
}

TEST(PngCodec, DamagedBandsAreRefusedOrReadWithoutTheirTable) {
  const QImage image = varied(1000, 3000, QImage::Format_RGB32);
  const QByteArray png = encodePng(image);
  const qsizetype table = png.indexOf("qnBD");
  ASSERT_GT(table, 0);
  // A table that does not describe the stream: the picture is read in one piece.
  QByteArray wrongTable = png;
  wrongTable[table + 4 + 19] = char(wrongTable[table + 4 + 19] + 1);  // the second band's start
  EXPECT_EQ(readPictureWithin(wrongTable, kLimit), image);
  // Damaged image data in a band.
  QByteArray damagedData = png;
  const qsizetype idat = png.indexOf("IDAT");
  damagedData[idat + 4 + png.size() / 3] = char(damagedData[idat + 4 + png.size() / 3] ^ 0x5A);
  EXPECT_THROW(readPictureWithin(damagedData, kLimit), std::runtime_error);
  // Cut short.
  EXPECT_THROW(readPictureWithin(png.left(png.size() / 2), kLimit), std::runtime_error);
}

TEST(ZipArchive, AStoredEntryComesBackWhole) {
  for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(65535), qsizetype(65536), qsizetype(300000)}) {
    SCOPED_TRACE(size);
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) data[i] = char((i * 31) ^ (i >> 8));
    const QByteArray archive = zipSingleStoredEntry(QStringLiteral("trace_image.bmp"), data);
    const std::vector<TZipEntry> entries = readZipEntries(archive, 1 << 20);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Name, QStringLiteral("trace_image.bmp"));
    EXPECT_EQ(entries[0].Data, data);
    EXPECT_EQ(zipSingleStoredEntry(QStringLiteral("trace_image.bmp"), data), archive);
  }
}

}  // namespace
}  // namespace quillon::test
