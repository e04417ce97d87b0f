#include "platform/picture_reader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/png_codec.h"

namespace quillon {

namespace {

std::string tooLargeText(qint64 width, qint64 height, double largestPixels) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
         std::to_string(qint64(largestPixels)) + " pixels";
}

void checkPixels(qint64 width, qint64 height, double largestPixels) {
  if (double(width) * double(height) > largestPixels) throw TPictureTooLarge(tooLargeText(width, height, largestPixels));
}

// Qt refuses to decode a picture that needs more memory than its allocation limit (128 MB
// unless raised): the limit is raised to what `largestPixels` pixels take at 8 bytes each
// (Qt decodes pictures of 16 bits a sample to 64-bit pixels), so a picture within the pixel
// limit is never refused by Qt. The limit is one for the whole program, so it only ever
// rises.
void allowPixels(double largestPixels) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  const int needed = int(std::ceil(largestPixels * 8.0 / (1024.0 * 1024.0))) + 1;
  if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < needed)
    QImageReader::setAllocationLimit(needed);
}

quint16 bigEndian16(const uchar *p) { return quint16(p[0] << 8 | p[1]); }

// Counts the scans of a JPEG picture from its markers, before any is decoded; throws when
// there are more than kLargestJpegScans. The markers are walked as the JPEG library walks
// them: the entropy-coded data after each scan header is skipped up to the next marker,
// and a segment whose length field is below 2 holds nothing, so the next marker is looked
// for right after that field (the library refuses such a length only in the segments it
// reads, such as tables and frame headers).
void checkJpegScans(QByteArrayView bytes) {
  const auto *b = reinterpret_cast<const uchar *>(bytes.data());
  const qsizetype n = bytes.size();
  int scans = 0;
  qsizetype at = 2;  // after the start-of-image marker
  while (at + 1 < n) {
    if (b[at] != 0xFF) {
      const void *next = std::memchr(b + at, 0xFF, std::size_t(n - at));
      if (next == nullptr) break;
      at = static_cast<const uchar *>(next) - b;
      continue;
    }
    const uchar marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0xD9) break;  // end of image
    // Markers without a length: stuffed zero, TEM and the restart markers.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (at + 2 > n) break;
    at += std::max<qsizetype>(bigEndian16(b + at), 2);
    if (marker == 0xDA && ++scans > kLargestJpegScans)
      throw std::runtime_error("the JPEG picture has more than " + std::to_string(kLargestJpegScans) + " scans");
  }
}

QImage readWithQt(QByteArrayView bytes, const QByteArray &format, double largestPixels) {
  const QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (size.isValid()) checkPixels(size.width(), size.height(), largestPixels);
  allowPixels(largestPixels);
  QImage image;
  if (!reader.read(&image) || image.isNull())
    throw std::runtime_error("the picture cannot be read: " + reader.errorString().toStdString());
  // A header that declared no size is checked on the decoded picture.
  checkPixels(image.width(), image.height(), largestPixels);
  return image;
}

// Qt's PNG reader takes the 6-byte pixels of a 16-bit RGB picture with a transparent colour
// (a tRNS chunk) for 8-byte ones, shifting them. Such a picture is read without the chunk
// and the pixels of that colour are made transparent here, as libpng makes them.
QImage readDeepRgbWithTransparentColour(QByteArrayView bytes, const TPngLayout &layout, double largestPixels) {
  const QByteArrayView chunk = bytes.sliced(layout.TransparencyAt, layout.TransparencyEnd - layout.TransparencyAt);
  QByteArray without;
  without.reserve(bytes.size() - chunk.size());
  without.append(bytes.first(layout.TransparencyAt));
  without.append(bytes.sliced(layout.TransparencyEnd));
  QImage image = readWithQt(without, "png", largestPixels);
  without = QByteArray();
  // A colour of any other size is not one of an RGB picture: libpng leaves it out.
  if (chunk.size() != 12 + 6) return image;
  const auto *key = reinterpret_cast<const uchar *>(chunk.data() + 8);
  const quint16 red = bigEndian16(key), green = bigEndian16(key + 2), blue = bigEndian16(key + 4);
  // Without the chunk Qt reads the picture as opaque 64-bit pixels, whose alpha is full.
  if (image.format() == QImage::Format_RGBX64)
    image.reinterpretAsFormat(QImage::Format_RGBA64);
  else
    image.convertTo(QImage::Format_RGBA64);
  for (int y = 0; y < image.height(); ++y) {
    auto *pixels = reinterpret_cast<QRgba64 *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (pixels[x].red() == red && pixels[x].green() == green && pixels[x].blue() == blue) pixels[x].setAlpha(0);
  }
  return image;
}

QImage readWithin(QByteArrayView bytes, double largestPixels) {
  const QByteArray format = pictureFormatOf(bytes);
  if (format.isEmpty()) throw std::runtime_error("the file is not a PNG, JPEG, BMP, GIF or WebP picture");
  if (format == "png") {
    const TPngLayout layout = pngLayout(bytes, false);
    checkPixels(layout.Width, layout.Height, largestPixels);
    if (std::optional<QImage> image = decodePng(bytes)) return *std::move(image);
    // Qt's reader goes on inflating after the last row: the data is counted first.
    pngLayout(bytes, true);
    if (layout.ColourType == 2 && layout.Depth == 16 && layout.TransparencyEnd > 0)
      return readDeepRgbWithTransparentColour(bytes, layout, largestPixels);
  } else if (format == "jpeg") {
    checkJpegScans(bytes);
  } else if (format == "webp" && !QImageReader::supportedImageFormats().contains("webp")) {
    throw std::runtime_error("WebP pictures cannot be read here");
  }
  return readWithQt(bytes, format, largestPixels);
}

}  // namespace

QByteArray pictureFormatOf(QByteArrayView bytes) {
  const auto startsWith = [&](const char *head, qsizetype size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), head, std::size_t(size)) == 0;
  };
  if (isPng(bytes)) return "png";
  if (startsWith("\xFF\xD8\xFF", 3)) return "jpeg";
  if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return "gif";
  if (bytes.size() >= 12 && startsWith("RIFF", 4) && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) return "webp";
  if (startsWith("BM", 2) && bytes.size() >= 26) return "bmp";
  return {};
}

QImage readPictureWithin(const QByteArray &bytes, double largestPixels) { return readWithin(bytes, largestPixels); }

QSize declaredPictureSize(const QByteArray &bytes) {
  const QByteArray format = pictureFormatOf(bytes);
  if (format.isEmpty()) return {};
  if (format == "png") {
    try {
      const TPngLayout layout = pngLayout(bytes, false);
      if (layout.Width > quint32(INT_MAX) || layout.Height > quint32(INT_MAX)) return {};
      return QSize(int(layout.Width), int(layout.Height));
    } catch (const std::exception &) {
      return {};
    }
  }
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.size();
}

QImage readPictureFileWithin(const QString &path, double largestPixels) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the file cannot be read: " + file.errorString().toStdString());
  // The file is mapped, not copied, when the system allows it.
  if (file.size() > 0) {
    if (const uchar *mapped = file.map(0, file.size()))
      return readWithin(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()), largestPixels);
  }
  const QByteArray bytes = file.readAll();
  return readWithin(bytes, largestPixels);
}

}  // namespace quillon
