// In-memory zip archives made with libzip itself, for tests and benchmarks that feed the
// program's zip readers archives it would never write.
#pragma once

#include <QByteArray>

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

// An archive of the named entries in their order, each stored or deflated.
inline QByteArray zipArchiveOf(const std::vector<std::pair<std::string, QByteArray>> &entries, bool deflate) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(target);
  zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  for (const auto &[name, data] : entries) {
    const zip_int64_t index =
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0), 0);
    if (deflate) zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  }
  zip_close(archive);
  zip_stat_t stat;
  zip_stat_init(&stat);
  zip_source_stat(target, &stat);
  QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
  zip_source_open(target);
  zip_source_read(target, bytes.data(), stat.size);
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return bytes;
}

}  // namespace quillon::test
