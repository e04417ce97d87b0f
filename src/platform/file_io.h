#pragma once
// Whole-file reads and crash-safe writes.
#include <QByteArray>
#include <QString>

namespace quillon {

// Writes bytes to a temporary file in the same folder and renames it over path, so a
// crash or a failed write never leaves a half-written file. Throws std::runtime_error
// naming the path and the reason on failure; the old file (if any) is then untouched
// and no temporary file is left behind.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// The largest file the program reads whole: far above any real drawing, settings or
// clipboard file, and small enough that reading a damaged or hostile file cannot take
// the machine's memory.
inline constexpr qint64 kLargestReadableFileBytes = qint64(256) << 20;

// The whole content of a file. Throws std::runtime_error naming the path when the file
// is missing, cannot be read, or holds more than `largest` bytes (refused before it is
// read whole, also when it grows while being read).
QByteArray readWholeFile(const QString &path, qint64 largest = kLargestReadableFileBytes);

}  // namespace quillon
