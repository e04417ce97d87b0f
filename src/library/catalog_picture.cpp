// The "zipbmp" form of a leather picture: PNG data in a zip archive with one deflated
// entry named "image.bmp", the archive in base64 with CR LF after every 76 characters.
#include <QBuffer>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "library/catalog_model.h"
#include "platform/picture_reader.h"
#include "platform/zip_archive.h"

namespace quillon {

QByteArray pictureAsPng(const QImage &picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) throw TCatalogError("Catalog data: the picture cannot be encoded as PNG");
  return png;
}

QString TQN_Catalog::convertBitmapToBase64Zip() const {
  if (!FBrushBitmap) throw TCatalogError("Catalog data: a leather without a picture has no \"zipbmp\"");
  const QByteArray base64 = zipSingleEntry(QStringLiteral("image.bmp"), pictureAsPng(*FBrushBitmap)).toBase64();
  QByteArray text;
  text.reserve(base64.size() + base64.size() / 76 * 2 + 2);
  for (qsizetype at = 0; at < base64.size(); at += 76) {
    if (at > 0) text.append("\r\n");
    text.append(base64.mid(at, 76));
  }
  return QString::fromLatin1(text);
}

namespace {

// The unpacked entry of a "zipbmp" text (none for an archive of other than one entry), at
// most `largest` bytes. Characters outside the base64 alphabet (the line breaks) are skipped.
std::optional<QByteArray> unpackZippedBitmap(std::string_view base64zip, qint64 largest) {
  QByteArray clean;
  clean.reserve(static_cast<qsizetype>(base64zip.size()));
  for (const char c : base64zip) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=')
      clean.append(c);
  }
  const auto decoded = QByteArray::fromBase64Encoding(clean);
  if (!decoded) throw TCatalogError("Catalog data: \"zipbmp\" is not base64");
  try {
    return readSoleZipEntry(*decoded, largest, largest);
  } catch (const std::exception &e) {
    throw TCatalogError(std::string("Catalog data: \"zipbmp\" is no readable archive: ") + e.what());
  }
}

// The pixels a picture's header declares; refuses a picture larger than a swatch may be.
qint64 declaredSwatchPixels(const QByteArray &data) {
  const QSize size = declaredPictureSize(data);
  const qint64 pixels = qint64(std::max(0, size.width())) * std::max(0, size.height());
  if (double(pixels) > kLargestSwatchPixels)
    throw TCatalogError("Catalog data: the picture of \"zipbmp\" is " + std::to_string(size.width()) + " x " +
                        std::to_string(size.height()) + " pixels, more than a leather swatch may have");
  return pixels;
}

// What a picture takes in memory while its shop is read: its unpacked data and its
// decoded pixels.
qint64 pictureMemory(const QByteArray &data, qint64 pixels) { return pixels * 4 + data.size(); }

}  // namespace

void TQN_Catalog::decodeZippedBitmap(const QString &base64zip, TPictureBudget *budget) {
  dropPicture();
  const QByteArray letters = base64zip.toLatin1();
  const qint64 largest = budget ? std::min(kLargestCatalogPictureBytes, budget->Left) : kLargestCatalogPictureBytes;
  const std::optional<QByteArray> data =
      unpackZippedBitmap(std::string_view(letters.constData(), static_cast<std::size_t>(letters.size())), largest);
  if (!data) return;
  // The decoded size is known from the picture's header, before any pixel is unpacked.
  const qint64 pixels = declaredSwatchPixels(*data);
  if (budget) {
    if (pictureMemory(*data, pixels) > budget->Left)
      throw TCatalogError("Catalog data: the pictures of the shop are too large together");
    budget->Left -= pictureMemory(*data, pixels);
  }
  QImage image;
  try {
    image = readPictureWithin(*data, kLargestSwatchPixels);
  } catch (const std::exception &) {
    throw TCatalogError("Catalog data: the picture of \"zipbmp\" cannot be read");
  }
  setPicture(image);
}

void refuseOversizedShopPictures(const TJson &shop, qint64 pictureBytes) {
  const auto brands = shop.find("Items");
  if (brands == shop.end() || !brands->is_array()) return;
  qint64 taken = 0, pixels = 0, pictures = 0;
  for (const TJson &brand : *brands) {
    if (!brand.is_object()) continue;
    const auto leathers = brand.find("Items");
    if (leathers == brand.end() || !leathers->is_array()) continue;
    for (const TJson &leather : *leathers) {
      if (!leather.is_object()) continue;
      const auto zip = leather.find("zipbmp");
      if (zip == leather.end() || !zip->is_string()) continue;
      const std::string &text = zip->get_ref<const std::string &>();
      // Only the entry and its header are read; a picture that cannot be read is refused
      // when the shop is read, in the order of its leathers.
      std::optional<QByteArray> data;
      try {
        data = unpackZippedBitmap(text, kLargestCatalogPictureBytes);
      } catch (const TCatalogError &) {
        continue;
      }
      if (!data) continue;
      const qint64 declared = declaredSwatchPixels(*data);
      taken += pictureMemory(*data, declared);
      pixels += declared;
      ++pictures;
      if (taken > pictureBytes)
        throw TCatalogError("Catalog data: the pictures of the shop are too large together: the first " +
                            std::to_string(pictures) + " declare " + std::to_string(pixels) +
                            " pixels, which take more than the " + std::to_string(pictureBytes >> 20) +
                            " MB a shop's pictures may take decoded");
    }
  }
}

}  // namespace quillon
