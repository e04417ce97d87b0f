// PNG files changed chunk by chunk, for tests and benchmarks that feed the PNG reader files
// its writer would never write (a damaged chunk, a band table that lies).
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <functional>

namespace quillon::test {

// The PNG file `png` with the data of its chunks of type `type` edited by `edit`; each one's
// CRC made to fit its new data, or kept as it was when `keepCrc`. `found`, when given, says
// whether the file had such a chunk.
inline QByteArray withPngChunkEdited(const QByteArray &png, const char *type, const std::function<void(QByteArray &)> &edit,
                                     bool keepCrc = false, bool *found = nullptr) {
  QByteArray out = png.left(8);
  if (found != nullptr) *found = false;
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
    const QByteArray chunkType = png.mid(at + 4, 4);
    QByteArray body = png.mid(at + 8, length);
    QByteArray crc = png.mid(at + 8 + length, 4);
    if (chunkType == type) {
      if (found != nullptr) *found = true;
      edit(body);
      if (!keepCrc) {
        const QByteArray typed = chunkType + body;
        qToBigEndian(quint32(crc32_z(0, reinterpret_cast<const Bytef *>(typed.constData()), z_size_t(typed.size()))),
                     crc.data());
      }
    }
    QByteArray lengthField(4, '\0');
    qToBigEndian(quint32(body.size()), lengthField.data());
    out += lengthField + chunkType + body + crc;
    at += 12 + length;
  }
  return out;
}

}  // namespace quillon::test
