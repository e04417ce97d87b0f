// The "zipbmp" form of a leather picture: PNG data in a zip archive with one deflated
// entry named "image.bmp", the archive in base64 with CR LF after every 76 characters.
#include <QBuffer>

#include <algorithm>
#include <optional>
#include <string>

#include "library/catalog_model.h"
#include "platform/picture_reader.h"
#include "platform/zip_archive.h"

namespace quillon {

QString TQN_Catalog::convertBitmapToBase64Zip() const {
  if (!FBrushBitmap) throw TCatalogError("Catalog data: a leather without a picture has no \"zipbmp\"");
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!FBrushBitmap->save(&buffer, "PNG")) throw TCatalogError("Catalog data: the picture cannot be encoded as PNG");
  const QByteArray base64 = zipSingleEntry(QStringLiteral("image.bmp"), png).toBase64();
  QByteArray text;
  text.reserve(base64.size() + base64.size() / 76 * 2 + 2);
  for (qsizetype at = 0; at < base64.size(); at += 76) {
    if (at > 0) text.append("\r\n");
    text.append(base64.mid(at, 76));
  }
  return QString::fromLatin1(text);
}

void TQN_Catalog::decodeZippedBitmap(const QString &base64zip, TPictureBudget *budget) {
  dropPicture();
  // Characters outside the base64 alphabet (the line breaks) are skipped.
  QByteArray clean;
  clean.reserve(base64zip.size());
  for (QChar c : base64zip) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
      clean.append(static_cast<char>(u));
  }
  const auto decoded = QByteArray::fromBase64Encoding(clean);
  if (!decoded) throw TCatalogError("Catalog data: \"zipbmp\" is not base64");
  std::optional<QByteArray> data;
  try {
    const qint64 largest = budget ? std::min(kLargestCatalogPictureBytes, budget->Left) : kLargestCatalogPictureBytes;
    data = readSoleZipEntry(*decoded, largest, largest);
  } catch (const std::exception &e) {
    throw TCatalogError(std::string("Catalog data: \"zipbmp\" is no readable archive: ") + e.what());
  }
  if (!data) return;
  // The decoded size is known from the picture's header, before any pixel is unpacked.
  const QSize size = declaredPictureSize(*data);
  const qint64 pixels = qint64(std::max(0, size.width())) * std::max(0, size.height());
  if (double(pixels) > kLargestSwatchPixels)
    throw TCatalogError("Catalog data: the picture of \"zipbmp\" is " + std::to_string(size.width()) + " x " +
                        std::to_string(size.height()) + " pixels, more than a leather swatch may have");
  if (budget) {
    const qint64 decodedBytes = pixels * 4;
    if (decodedBytes + data->size() > budget->Left)
      throw TCatalogError("Catalog data: the pictures of the shop are too large together");
    budget->Left -= decodedBytes + data->size();
  }
  QImage image;
  try {
    image = readPictureWithin(*data, kLargestSwatchPixels);
  } catch (const std::exception &) {
    throw TCatalogError("Catalog data: the picture of \"zipbmp\" cannot be read");
  }
  setPicture(image);
}

}  // namespace quillon
