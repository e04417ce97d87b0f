// The in-memory zip archives of the embedded pictures.
#include "platform/zip_archive.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillon {
namespace {

TEST(ZipArchive, OneDeflatedEntryReadsBackAsWritten) {
  QByteArray data;
  for (int i = 0; i < 5000; ++i) data += "leather ";
  const QByteArray zip = zipSingleEntry(QStringLiteral("trace_image.bmp"), data);
  EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
  EXPECT_LT(zip.size(), data.size() / 10) << "compressed with Deflate";
  const std::vector<TZipEntry> entries = readZipEntries(zip, data.size());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, QStringLiteral("trace_image.bmp"));
  EXPECT_EQ(entries[0].Data, data);
  // An empty entry too.
  EXPECT_TRUE(readZipEntries(zipSingleEntry(QStringLiteral("e"), QByteArray()), 0).at(0).Data.isEmpty());
}

TEST(ZipArchive, DamagedOrOversizedArchivesAreRefused) {
  QByteArray data(100000, 'x');
  const QByteArray zip = zipSingleEntry(QStringLiteral("a"), data);
  QByteArray flipped = zip;
  flipped[40] = char(flipped[40] ^ 0x55);  // inside the compressed data
  const QByteArray cases[] = {QByteArray("not a zip"), zip.left(zip.size() / 2), flipped};
  for (const QByteArray &bytes : cases) EXPECT_THROW(readZipEntries(bytes, data.size()), std::runtime_error);
  // An entry that unpacks beyond the limit.
  EXPECT_THROW(readZipEntries(zip, data.size() - 1), std::runtime_error);
}

}  // namespace
}  // namespace quillon
