#pragma once
// Zip archives in memory, over libzip: the embedded pictures of the documents are zip
// archives with one deflated entry.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quillon {

// An archive with one entry `name` holding `data`, compressed with Deflate. Throws
// std::runtime_error when libzip fails.
QByteArray zipSingleEntry(const QString &name, const QByteArray &data);

// An archive with one entry `name` holding `data` as Deflate data made of stored blocks,
// for data that compresses no further (a PNG file): written at the speed of a copy, read
// by every zip reader, and with a fixed time stamp, so the same data always gives the
// same archive. Throws std::runtime_error when the data is too large for a zip archive
// without its 64-bit extension.
QByteArray zipSingleStoredEntry(const QString &name, const QByteArray &data);

struct TZipEntry {
  QString Name;
  QByteArray Data;
};

// The entries of an archive, in archive order. Throws std::runtime_error when the bytes
// are not a zip archive, an entry cannot be read, or an entry unpacks to more than
// `largestEntry` bytes (so a small hostile archive cannot take the machine's memory).
// A non-negative `largestTotal` also limits the entries together (an archive of many
// entries each below `largestEntry` could take it as well).
std::vector<TZipEntry> readZipEntries(const QByteArray &bytes, qint64 largestEntry, qint64 largestTotal = -1);

// The unpacked bytes of an archive's only entry; none when it holds no entry or more than
// one. Nothing is unpacked before the sizes every entry declares have been checked against
// `largestEntry` and, together, against `largestTotal`; throws as readZipEntries.
std::optional<QByteArray> readSoleZipEntry(const QByteArray &bytes, qint64 largestEntry, qint64 largestTotal);

// One entry of an archive with what extracting it into folders needs.
struct TZipItem {
  QString Name;         // the stored name bytes decoded as UTF-8, whatever the entry's flags say
  bool IsFolder = false;  // a folder entry (its name ends with "/")
  QDateTime Time;       // the entry's DOS date and time, read as local time
  QByteArray Data;      // the unpacked bytes (empty for a folder)
};

// The entries of an archive with their times, in archive order; throws as readZipEntries.
std::vector<TZipItem> readZipItems(const QByteArray &bytes, qint64 largestEntry);

}  // namespace quillon
