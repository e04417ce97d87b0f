/*
 * Packs one entry into a zip archive held in memory and unpacks such archives again.
 * zipSingleEntry compresses through libzip, while zipSingleStoredEntry writes the format's bytes
 * itself, with the data uncompressed inside Deflate blocks. The readers share one path:
 * openArchive, then entryStat for the size limits, then readEntryData for the bytes. Failures that
 * libzip reports are thrown as std::runtime_error.
 */
#include "platform/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace quillon {

namespace {

// Returns the exception instead of throwing it, so callers write the throw themselves. A null
// error leaves the message without libzip's detail.
std::runtime_error zipFailure(const char *what, zip_error_t *error) {
  std::string text = std::string("zip archive: ") + what;
  if (error != nullptr) {
    text += ": ";
    text += zip_error_strerror(error);
  }
  return std::runtime_error(text);
}

// Frees an error record when the scope ends.
struct TZipErrorScope {
  zip_error_t Error;
  TZipErrorScope() { zip_error_init(&Error); }
  ~TZipErrorScope() { zip_error_fini(&Error); }
};

}  // namespace

QByteArray zipSingleEntry(const QString &name, const QByteArray &data) {
  TZipErrorScope err;
  // The archive is written into a growing memory buffer that outlives the archive handle.
  zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &err.Error);
  if (target == nullptr) throw zipFailure("cannot make a buffer", &err.Error);
  // The archive handle takes over one reference to the buffer and drops it when closed or
  // discarded. This second reference, released by targetOwner, keeps the written bytes readable
  // after zip_close.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> targetOwner(target, &zip_source_free);

  zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &err.Error);
  if (archive == nullptr) throw zipFailure("cannot open for writing", &err.Error);
  // The last argument, 0, leaves the bytes with the caller, uncopied; libzip reads them during
  // zip_close, so data must stay unchanged until then.
  zip_source_t *entry = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
  if (entry == nullptr) {
    zip_discard(archive);
    throw zipFailure("cannot take the entry's data", nullptr);
  }
  const QByteArray entryName = name.toUtf8();
  const zip_int64_t index = zip_file_add(archive, entryName.constData(), entry, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // Only a successful zip_file_add hands the entry's source to the archive, so here it still has
    // to be freed separately.
    zip_source_free(entry);
    zip_discard(archive);
    throw zipFailure("cannot add the entry", nullptr);
  }
  if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) {
    zip_discard(archive);
    throw zipFailure("Deflate is not available", nullptr);
  }
  if (zip_close(archive) != 0) {
    // The error belongs to the archive, so its text is copied before the discard; a failed
    // zip_close leaves the handle open.
    const std::runtime_error failure = zipFailure("cannot write", zip_get_error(archive));
    zip_discard(archive);
    throw failure;
  }

  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(target, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 || zip_source_open(target) != 0)
    throw zipFailure("cannot read the written archive", nullptr);
  QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
  const zip_int64_t got = zip_source_read(target, bytes.data(), stat.size);
  zip_source_close(target);
  if (got != zip_int64_t(stat.size)) throw zipFailure("cannot read the written archive", nullptr);
  return bytes;
}

namespace {

void appendLittleEndian(QByteArray &out, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray zipSingleStoredEntry(const QString &name, const QByteArray &data) {
  // Deflate's stored blocks hold at most 65535 bytes each, behind a 5-byte header.
  constexpr qsizetype kBlock = 65535;
  // Rounds up, with at least one block because a Deflate stream needs a final block even for empty
  // data. 65536 bytes give 2 blocks and 65536 + 2 * 5 = 65546 compressed bytes; 0 bytes give 1
  // block and 5.
  const qsizetype blocks = std::max<qsizetype>(1, (data.size() + kBlock - 1) / kBlock);
  const qint64 compressed = qint64(data.size()) + qint64(blocks) * 5;
  // The size fields written below have 32 bits, and 0xFFFFFFFF itself is the format's marker for a
  // Zip64 size.
  if (compressed >= qint64(0xFFFFFFFF)) throw std::runtime_error("zip archive: the entry is too large");
  const QByteArray entryName = name.toUtf8();
  const quint32 crc = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), z_size_t(data.size())));
  // 1 January 1980, 00:00 (the first time the format can hold).
  constexpr quint32 kDosTime = 0, kDosDate = (1 << 5) | 1;
  constexpr quint32 kVersion = 20, kDeflate = 8, kUtf8Name = 1 << 11;

  QByteArray out;
  // The fixed parts take 30 + 46 + 22 = 98 bytes and the name appears in both headers, so the
  // buffer need not grow.
  out.reserve(qsizetype(compressed) + 2 * entryName.size() + 128);
  // These 26 bytes are the same, in the same order, in the local and the central header. Checksum
  // and sizes are known beforehand, so no data descriptor has to follow the data.
  const auto commonFields = [&] {
    appendLittleEndian(out, kVersion, 2);  // version needed to extract
    appendLittleEndian(out, kUtf8Name, 2);
    appendLittleEndian(out, kDeflate, 2);
    appendLittleEndian(out, kDosTime, 2);
    appendLittleEndian(out, kDosDate, 2);
    appendLittleEndian(out, crc, 4);
    appendLittleEndian(out, quint32(compressed), 4);
    appendLittleEndian(out, quint32(data.size()), 4);
    appendLittleEndian(out, quint32(entryName.size()), 2);
    appendLittleEndian(out, 0, 2);  // extra field
  };
  appendLittleEndian(out, 0x04034b50, 4);  // local file header
  commonFields();
  out.append(entryName);
  for (qsizetype b = 0; b < blocks; ++b) {
    const qsizetype at = b * kBlock, size = std::min(kBlock, data.size() - at);
    out.append(char(b + 1 == blocks ? 1 : 0));  // final flag, block type 0 (stored)
    appendLittleEndian(out, quint32(size), 2);
    // The length's complement lets an unpacker check it: a size of 1 is followed by 0xFFFE.
    appendLittleEndian(out, quint32(~size & 0xFFFF), 2);
    out.append(data.constData() + at, size);
  }
  const qsizetype directoryAt = out.size();
  appendLittleEndian(out, 0x02014b50, 4);  // central directory header
  appendLittleEndian(out, kVersion, 2);    // version made by
  commonFields();
  appendLittleEndian(out, 0, 2);  // comment
  appendLittleEndian(out, 0, 2);  // disk number
  appendLittleEndian(out, 0, 2);  // internal attributes
  appendLittleEndian(out, 0, 4);  // external attributes
  appendLittleEndian(out, 0, 4);  // offset of the local header
  out.append(entryName);
  const qsizetype directorySize = out.size() - directoryAt;
  appendLittleEndian(out, 0x06054b50, 4);  // end of central directory
  appendLittleEndian(out, 0, 4);           // this disk, the directory's disk
  appendLittleEndian(out, 1, 2);
  appendLittleEndian(out, 1, 2);
  appendLittleEndian(out, quint32(directorySize), 4);
  appendLittleEndian(out, quint32(directoryAt), 4);
  appendLittleEndian(out, 0, 2);  // comment
  return out;
}

namespace {

// Opens an archive held in memory for reading; the handle frees its source.
std::unique_ptr<zip_t, decltype(&zip_discard)> openArchive(const QByteArray &bytes) {
  TZipErrorScope err;
  // The bytes are not copied here either, so they must outlive the returned handle.
  zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err.Error);
  if (source == nullptr) throw zipFailure("cannot take the bytes", &err.Error);
  zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &err.Error);
  if (archive == nullptr) {
    zip_source_free(source);
    throw zipFailure("not a zip archive", &err.Error);
  }
  return {archive, &zip_discard};
}

// The unpacked bytes of entry i, whose stat is given.
QByteArray readEntryData(zip_t *archive, zip_uint64_t i, const zip_stat_t &stat) {
  zip_file_t *file = zip_fopen_index(archive, i, 0);
  if (file == nullptr) throw zipFailure("cannot open an entry", zip_get_error(archive));
  QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
  // An empty entry needs no read; a read error gives -1, which the comparison below catches along
  // with a short read.
  const zip_int64_t got = stat.size == 0 ? 0 : zip_fread(file, data.data(), stat.size);
  zip_fclose(file);
  // A damaged entry reads short or fails its checksum (reported as an error by fread).
  if (got != zip_int64_t(stat.size)) throw zipFailure("an entry is damaged", nullptr);
  return data;
}

// The stat of entry i, refused when it cannot be read or unpacks to more than
// `largestEntry` bytes.
zip_stat_t entryStat(zip_t *archive, zip_uint64_t i, qint64 largestEntry) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    throw zipFailure("cannot read an entry", zip_get_error(archive));
  // This is the size the archive states, so an oversized entry is refused before memory is set
  // aside for it.
  if (stat.size > zip_uint64_t(largestEntry)) throw zipFailure("an entry is too large", nullptr);
  return stat;
}

}  // namespace

std::vector<TZipItem> readZipItems(const QByteArray &bytes, qint64 largestEntry) {
  const auto owner = openArchive(bytes);
  zip_t *archive = owner.get();
  std::vector<TZipItem> items;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t stat = entryStat(archive, zip_uint64_t(i), largestEntry);
    // The stored name bytes are read as UTF-8 whatever encoding the archive declares;
    // readZipEntries uses the name as libzip converts it.
    const char *raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    if (raw == nullptr) throw zipFailure("cannot read an entry's name", zip_get_error(archive));
    TZipItem item;
    item.Name = QString::fromUtf8(raw);
    item.IsFolder = item.Name.endsWith(QLatin1Char('/'));
    // libzip turns the DOS date and time into a time_t through the local time zone.
    if ((stat.valid & ZIP_STAT_MTIME) != 0) item.Time = QDateTime::fromSecsSinceEpoch(qint64(stat.mtime));
    if (!item.IsFolder) item.Data = readEntryData(archive, zip_uint64_t(i), stat);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TZipEntry> readZipEntries(const QByteArray &bytes, qint64 largestEntry, qint64 largestTotal) {
  const auto owner = openArchive(bytes);
  zip_t *archive = owner.get();
  std::vector<TZipEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t stat = entryStat(archive, zip_uint64_t(i), largestEntry);
    total += stat.size;
    // Checked before the entry is unpacked: with a total limit of 100, entries of 60 and 50 bytes
    // fail at the second, at 110. A negative limit turns the check off.
    if (largestTotal >= 0 && total > zip_uint64_t(largestTotal)) throw zipFailure("the entries are too large", nullptr);
    TZipEntry entry;
    entry.Name = QString::fromUtf8((stat.valid & ZIP_STAT_NAME) != 0 ? stat.name : "");
    entry.Data = readEntryData(archive, zip_uint64_t(i), stat);
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<QByteArray> readSoleZipEntry(const QByteArray &bytes, qint64 largestEntry, qint64 largestTotal) {
  const auto owner = openArchive(bytes);
  zip_t *archive = owner.get();
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  zip_uint64_t total = 0;
  std::optional<zip_stat_t> sole;
  // Every entry is measured before anything is unpacked, so an archive over a limit throws even
  // when it holds several entries and would otherwise give none.
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t stat = entryStat(archive, zip_uint64_t(i), largestEntry);
    total += stat.size;
    if (total > zip_uint64_t(largestTotal)) throw zipFailure("the entries are too large", nullptr);
    if (i == 0) sole = stat;
  }
  // Past this line the count is 1, so sole was set at i == 0; an empty archive also returns none.
  if (count != 1) return std::nullopt;
  return readEntryData(archive, 0, *sole);
}

}  // namespace quillon
