#pragma once
// Pictures decoded with a bound on their work: only the formats a tracing image or a
// leather needs (PNG, JPEG, BMP, GIF, and WebP when Qt has its plugin), the format decided
// from the bytes whatever the file is called (an SVG named ".png" is refused, never
// drawn); the size the picture's header declares is checked against a limit on its pixel
// count before any pixel is unpacked; a progressive JPEG may hold only so many scans, and
// a PNG whose image data runs on after its last row is refused without inflating the
// rest. Qt's own limit on a picture's memory is raised to what the pixel limit allows.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <stdexcept>

namespace quillon {

// A picture refused because it has more pixels than allowed.
class TPictureTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most scans a JPEG picture may hold. A progressive JPEG has about ten; each scan
// costs a pass over the whole picture.
inline constexpr int kLargestJpegScans = 100;

// The picture of `bytes`, or of the file `path`. Throws TPictureTooLarge when it declares
// more than `largestPixels` pixels (width times height), std::runtime_error when it is not
// in a format read here or cannot be read.
QImage readPictureWithin(const QByteArray &bytes, double largestPixels);
QImage readPictureFileWithin(const QString &path, double largestPixels);
// The size the picture's header declares; invalid when it declares none or is not in a
// format read here.
QSize declaredPictureSize(const QByteArray &bytes);
// The format of a picture from its first bytes ("png", "jpeg", "bmp", "gif", "webp"); empty
// for any other.
QByteArray pictureFormatOf(QByteArrayView bytes);

}  // namespace quillon
