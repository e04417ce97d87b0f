#pragma once
// A file's new contents written and flushed to disk ahead of time under a temporary name
// beside it, put in place later with a rename. A worker thread does the slow part of an
// atomic write (the write and the flush); the thread that owns the data only renames.
#include <QByteArray>
#include <QString>

namespace quillon {

class TPreparedFile {
 public:
  // Writes `bytes` to a new temporary file in the folder of `path` (which must exist) and
  // flushes it to disk. Throws std::runtime_error naming `path` when that fails; nothing
  // is then left behind.
  TPreparedFile(const QString &path, const QByteArray &bytes);
  // A prepared file not put in place is removed.
  ~TPreparedFile();
  TPreparedFile(const TPreparedFile &) = delete;
  TPreparedFile &operator=(const TPreparedFile &) = delete;

  // Renames the prepared file over `path` (an old file of that name is replaced whole or
  // not at all). Throws std::runtime_error when the rename fails; the prepared file is
  // then removed and `path` is as it was.
  void commit();

 private:
  QString Path;
  QString Temporary;  // empty once committed or removed
};

}  // namespace quillon
