// The in-memory zip archives of the embedded pictures.
#include "platform/zip_archive.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/zip_bytes.h"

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


// An archive of two stored entries, made with libzip itself.
QByteArray twoEntryArchive(const QByteArray &first, const QByteArray &second) {
  return test::zipArchiveOf({{"a", first}, {"b", second}}, false);
}

TEST(ZipArchive, EntriesTogetherBeyondTheTotalLimitAreRefused) {
  const QByteArray zip = twoEntryArchive(QByteArray(600, 'a'), QByteArray(600, 'b'));
  ASSERT_EQ(readZipEntries(zip, 600).size(), 2u);
  EXPECT_EQ(readZipEntries(zip, 600, 1200).size(), 2u);
  EXPECT_THROW(readZipEntries(zip, 600, 1199), std::runtime_error);
}

// Only an archive's sole entry is unpacked, and nothing before every entry's declared size
// fits the limits: a second entry, even a damaged one, is never unpacked.
TEST(ZipArchive, TheSoleEntryIsReadOnlyWhenTheEntriesTogetherFit) {
  const QByteArray one = zipSingleEntry(QStringLiteral("a"), QByteArray(600, 'a'));
  EXPECT_EQ(readSoleZipEntry(one, 600, 600), QByteArray(600, 'a'));
  EXPECT_THROW(readSoleZipEntry(one, 599, 600), std::runtime_error);
  EXPECT_THROW(readSoleZipEntry(one, 600, 599), std::runtime_error);

  QByteArray two = twoEntryArchive(QByteArray(600, 'a'), QByteArray(600, 'b'));
  EXPECT_EQ(readSoleZipEntry(two, 600, 1200), std::nullopt);
  EXPECT_THROW(readSoleZipEntry(two, 600, 1199), std::runtime_error);
  // The second entry's compressed data follows its local header (30 bytes and the name).
  const qsizetype second = two.indexOf("PK\x03\x04", 4);
  ASSERT_GT(second, 0);
  two[second + 32] = char(two[second + 32] ^ 0x55);  // it no longer unpacks
  EXPECT_THROW(readZipEntries(two, 600), std::runtime_error);
  EXPECT_EQ(readSoleZipEntry(two, 600, 1200), std::nullopt);
}

}  // namespace
}  // namespace quillon
