#include "platform/file_io.h"
#include "platform/prepared_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace quillon {

namespace {

[[noreturn]] void fail(const char *what, const QString &path, const QString &reason) {
  throw std::runtime_error(std::string(what) + " \"" + path.toStdString() + "\": " +
                           reason.toStdString());
}

// Why writing `size` bytes into the folder of `path` failed: that the disk is full when
// its free space cannot hold them (the system's text for that case may be lost on the way),
// else the system's reason.
QString writeFailureReason(const QString &path, qint64 size, const QString &systemReason) {
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.isValid() && storage.bytesAvailable() < size) return QStringLiteral("the disk is full");
  if (systemReason.isEmpty() || systemReason == QLatin1String("Unknown error"))
    return QStringLiteral("the system gave no reason");
  return systemReason;
}

}  // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  // Never fall back to writing the target in place: that would lose atomicity.
  file.setDirectWriteFallback(false);
  // Unbuffered, so that a write cut short (a full disk) shows in write()'s count: bytes
  // left in a buffer would only be written by commit(), which does not notice a failure
  // there and renames the shortened file over the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail("Cannot write file", path, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    fail("Cannot write file", path, writeFailureReason(path, bytes.size(), reason));
  }
  if (!file.commit()) fail("Cannot write file", path, writeFailureReason(path, bytes.size(), file.errorString()));
}

QByteArray readWholeFile(const QString &path, qint64 largest) {
  const QFileInfo info(path);
  if (!info.exists()) fail("Cannot read file", path, QStringLiteral("the file does not exist"));
  if (info.isDir()) fail("Cannot read file", path, QStringLiteral("it is a folder"));
  const QString tooLarge = QStringLiteral("it is larger than %1 MB, more than any file of this program holds")
                               .arg(largest / (1 << 20));
  if (info.size() > largest) fail("Cannot read file", path, tooLarge);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail("Cannot read file", path, file.errorString());
  // Read in pieces up to one byte past the limit: a file that grows meanwhile, or a
  // device that reports no size, is refused as soon as it passes the limit. The pieces
  // go straight into the buffer, sized for the whole file and one byte more (which shows
  // the end without growing it); it grows only for a file that grew.
  constexpr qint64 kPiece = qint64(1) << 20;
  QByteArray bytes(static_cast<qsizetype>(std::min(info.size(), largest) + 1), Qt::Uninitialized);
  qint64 filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(static_cast<qsizetype>(std::min(largest + 1, filled + std::max(filled, kPiece))));
    const qint64 read = file.read(bytes.data() + filled, std::min(kPiece, qint64(bytes.size()) - filled));
    if (read < 0 || file.error() != QFileDevice::NoError) fail("Cannot read file", path, file.errorString());
    if (read == 0) break;
    filled += read;
    if (filled > largest) fail("Cannot read file", path, tooLarge);
  }
  bytes.truncate(static_cast<qsizetype>(filled));
  return bytes;
}

TPreparedFile::TPreparedFile(const QString &path, const QByteArray &bytes) : Path(path) {
  QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
  file.setAutoRemove(false);
  if (!file.open()) fail("Cannot write file", path, file.errorString());
  const QString temporary = file.fileName();
  // The permissions a new file gets (QTemporaryFile makes it readable by its owner only),
  // or those of the file it replaces.
  const QFileInfo old(path);
  file.setPermissions(old.exists() ? old.permissions()
                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                         QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fdatasync(file.handle()) == 0;
  const QString reason = file.errorString();
  file.close();
  if (!written) {
    QFile::remove(temporary);
    fail("Cannot write file", path, writeFailureReason(path, bytes.size(), reason));
  }
  Temporary = temporary;
}

TPreparedFile::~TPreparedFile() {
  if (!Temporary.isEmpty()) QFile::remove(Temporary);
}

void TPreparedFile::commit() {
  if (Temporary.isEmpty()) fail("Cannot write file", Path, QStringLiteral("it was already put in place"));
  // rename() replaces an existing file in one step (QFile::rename would refuse it).
  if (std::rename(QFile::encodeName(Temporary).constData(), QFile::encodeName(Path).constData()) != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(Temporary);
    Temporary.clear();
    fail("Cannot write file", Path, reason);
  }
  Temporary.clear();
}

}  // namespace quillon
