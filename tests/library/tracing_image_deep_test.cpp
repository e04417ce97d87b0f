// Tracing images of 16 bits a sample (48-bit scans), up to the largest picture a tracing
// image may have: added from a PNG file, saved into the document's object and read again,
// pixel for pixel. Qt holds such a picture at 8 bytes a pixel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <nlohmann/json.hpp>

#include <string>

#include "model/tracing_image.h"
#include "support/test_env.h"

namespace quillon::test {
namespace {

// The colour of pixel (x, y) of the deep test pictures: every sample uses all 16 bits.
QRgba64 deepColour(int x, int y) {
  return QRgba64::fromRgba64(quint16(x * 13 + y * 7), quint16(x * 5 ^ y * 11), quint16((x + y) * 257 + 3), 0xFFFF);
}

// Where the picture first differs from deepColour, or "".
std::string deepDifference(const QImage &picture, int width, int height) {
  if (picture.width() != width || picture.height() != height) return "the size differs";
  const QImage pixels = picture.format() == QImage::Format_RGBX64 || picture.format() == QImage::Format_RGBA64
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGBA64);
  for (int y = 0; y < height; ++y) {
    const auto *row = reinterpret_cast<const QRgba64 *>(pixels.constScanLine(y));
    for (int x = 0; x < width; ++x)
      if (row[x] != deepColour(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(row[x].red()) +
               " " + std::to_string(row[x].green()) + " " + std::to_string(row[x].blue());
  }
  return {};
}

TEST(TracingImage, SixteenBitPicturesUpToTheLargestAreAddedSavedAndReadAgain) {
  struct Size {
    const char *name;
    int width, height;
  };
  const Size sizes[] = {{"20 Mpx", 5477, 3652}, {"24 MP scan", 6000, 4000}, {"40 Mpx, the largest", 8000, 5000}};
  for (const Size &size : sizes) {
    SCOPED_TRACE(size.name);
    const QString file = QDir(testDataDir()).filePath(QStringLiteral("scan48.png"));
    {
      QImage scan(size.width, size.height, QImage::Format_RGBX64);
      for (int y = 0; y < size.height; ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(scan.scanLine(y));
        for (int x = 0; x < size.width; ++x) row[x] = deepColour(x, y);
      }
      QImageWriter writer(file, "png");
      writer.setQuality(80);  // fast
      ASSERT_TRUE(writer.write(scan)) << writer.errorString().toStdString();
    }
    TJson saved;
    {
      TBackdrop added;
      try {
        added.loadBitmapFromFile(file);
      } catch (const std::exception &e) {
        FAIL() << e.what();
      }
      ASSERT_EQ(deepDifference(added.Bitmap(), size.width, size.height), "");
      saved = added.ToJson();
    }
    QFile::remove(file);
    TBackdrop opened;
    ASSERT_NO_THROW(opened.loadJson(saved));
    EXPECT_EQ(deepDifference(opened.Bitmap(), size.width, size.height), "");
  }
}

}  // namespace
}  // namespace quillon::test
