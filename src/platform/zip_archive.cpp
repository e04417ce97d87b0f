#include "platform/zip_archive.h"

#include <zip.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace quillon {

namespace {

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
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> targetOwner(target, &zip_source_free);

  zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &err.Error);
  if (archive == nullptr) throw zipFailure("cannot open for writing", &err.Error);
  zip_source_t *entry = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
  if (entry == nullptr) {
    zip_discard(archive);
    throw zipFailure("cannot take the entry's data", nullptr);
  }
  const QByteArray entryName = name.toUtf8();
  const zip_int64_t index = zip_file_add(archive, entryName.constData(), entry, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(entry);
    zip_discard(archive);
    throw zipFailure("cannot add the entry", nullptr);
  }
  if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) {
    zip_discard(archive);
    throw zipFailure("Deflate is not available", nullptr);
  }
  if (zip_close(archive) != 0) {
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

// Opens an archive held in memory for reading; the handle frees its source.
std::unique_ptr<zip_t, decltype(&zip_discard)> openArchive(const QByteArray &bytes) {
  TZipErrorScope err;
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
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t stat = entryStat(archive, zip_uint64_t(i), largestEntry);
    total += stat.size;
    if (total > zip_uint64_t(largestTotal)) throw zipFailure("the entries are too large", nullptr);
    if (i == 0) sole = stat;
  }
  if (count != 1) return std::nullopt;
  return readEntryData(archive, 0, *sole);
}

}  // namespace quillon
