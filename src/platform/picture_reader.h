#pragma once
// Pictures decoded through Qt's image reader with a limit on their pixel count: the size
// the picture's header declares is checked before any pixel is unpacked, so a small file
// that declares a huge picture costs neither the time nor the memory of decoding it.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace quillon {

// The picture of `bytes`, or of the file `path`. Throws std::runtime_error when it cannot
// be read or declares more than `largestPixels` pixels (width times height).
QImage readPictureWithin(const QByteArray &bytes, double largestPixels);
QImage readPictureFileWithin(const QString &path, double largestPixels);
// The size the picture's header declares; invalid when it declares none.
QSize declaredPictureSize(const QByteArray &bytes);

}  // namespace quillon
