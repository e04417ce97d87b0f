#include "platform/picture_reader.h"

#include <QBuffer>
#include <QImageReader>

#include <stdexcept>
#include <string>

namespace quillon {

namespace {

QImage readWithin(QImageReader &reader, double largestPixels) {
  const QSize size = reader.size();
  if (size.isValid() && double(size.width()) * double(size.height()) > largestPixels)
    throw std::runtime_error("the picture is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                             " pixels, more than " + std::to_string(qint64(largestPixels)) + " pixels");
  QImage image;
  if (!reader.read(&image) || image.isNull())
    throw std::runtime_error("the picture cannot be read: " + reader.errorString().toStdString());
  // A header that declared no size is checked on the decoded picture.
  if (double(image.width()) * double(image.height()) > largestPixels)
    throw std::runtime_error("the picture has more than " + std::to_string(qint64(largestPixels)) + " pixels");
  return image;
}

}  // namespace

QImage readPictureWithin(const QByteArray &bytes, double largestPixels) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return readWithin(reader, largestPixels);
}

QSize declaredPictureSize(const QByteArray &bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).size();
}

QImage readPictureFileWithin(const QString &path, double largestPixels) {
  QImageReader reader(path);
  return readWithin(reader, largestPixels);
}

}  // namespace quillon
