/*
 * Runs the file writing and reading functions against real files in a temporary folder, which
 * GoogleTest builds anew for each test along with the fixture. Results are checked in two ways:
 * the bytes read back, and a listing of the folder, so that a leftover temporary file fails a test
 * just as wrong content does. Failed writes and reads are expected to throw an error that names
 * the path. The second fixture mounts a tiny file system inside that folder to make the disk
 * really run out, and skips its test where mounting is not possible.
 */
#include "platform/file_io.h"
#include "platform/prepared_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/error_message.h"

namespace quillon {
namespace {

class FileIoTest : public ::testing::Test {
 protected:
  QTemporaryDir FDir;
  QString path(const QString &name) const { return FDir.filePath(name); }
  // Hidden and system entries are listed too, so a temporary file left behind under a dotted name
  // cannot go unnoticed. Subfolders are named but not entered.
  QStringList entries() const {
    return QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }
};

TEST_F(FileIoTest, WritesExactBytesAndReadsThemBack) {
  // The length must be given: without it the array would end at the zero byte and hold just "a".
  // The line break, byte-order mark and 0xFF would show up any text conversion on the way.
  const QByteArray bytes("a\0b\r\n\xEF\xBB\xBF\xFF", 9);
  writeFileAtomically(path("x.bin"), bytes);
  EXPECT_EQ(readWholeFile(path("x.bin")), bytes);
  EXPECT_EQ(entries(), QStringList{"x.bin"});
}

TEST_F(FileIoTest, ReplacesOldContentWithoutLeavingTemporaryFiles) {
  writeFileAtomically(path("doc.txt"), "a long first content");
  // The new content is shorter on purpose: 5 bytes written over the old 20 without cutting the
  // file would leave 15 old bytes at the end.
  writeFileAtomically(path("doc.txt"), "short");
  EXPECT_EQ(readWholeFile(path("doc.txt")), QByteArray("short"));
  EXPECT_EQ(entries(), QStringList{"doc.txt"});
}

// A prepared file shows under its own name only once put in place, and replaces the old
// file whole; one that is dropped leaves the folder as it was.
TEST_F(FileIoTest, APreparedFileIsPutInPlaceByCommitOnlyAndLeavesNothingElse) {
  writeFileAtomically(path("shop.json"), "old");
  {
    TPreparedFile prepared(path("shop.json"), "new contents");
    EXPECT_EQ(readWholeFile(path("shop.json")), QByteArray("old"));
    EXPECT_EQ(entries().size(), 2);  // the old file and the prepared one
    prepared.commit();
    EXPECT_EQ(readWholeFile(path("shop.json")), QByteArray("new contents"));
    EXPECT_EQ(entries(), QStringList{"shop.json"});
    EXPECT_NE(test::errorOf([&] { prepared.commit(); }), "");
  }
  { TPreparedFile dropped(path("shop.json"), "dropped"); }
  { TPreparedFile dropped(path("other.json"), "dropped"); }
  // Dropping is tried with and without an existing target: shop.json must keep the committed
  // contents, and other.json must not appear at all.
  EXPECT_EQ(readWholeFile(path("shop.json")), QByteArray("new contents"));
  EXPECT_EQ(entries(), QStringList{"shop.json"});

  TPreparedFile fresh(path("fresh.json"), "x");
  fresh.commit();
  // Temporary files are often created readable by their owner alone, as QTemporaryFile does; that
  // restriction must not stay on the file once it is in place.
  EXPECT_TRUE(QFileInfo(path("fresh.json")).permissions().testFlag(QFileDevice::ReadOther));
  // Nothing is committed here: preparing alone must already fail when the folder is missing.
  EXPECT_NE(test::errorOf([&] { TPreparedFile(path("missing/shop.json"), "x"); }).find("missing/shop.json"), std::string::npos);
}

TEST_F(FileIoTest, EmptyContentGivesEmptyFile) {
  writeFileAtomically(path("empty"), "old");
  // A null array counts as content of zero bytes: the old text must go, but the file must stay.
  writeFileAtomically(path("empty"), QByteArray());
  EXPECT_TRUE(QFile::exists(path("empty")));
  EXPECT_TRUE(readWholeFile(path("empty")).isEmpty());
}

TEST_F(FileIoTest, WriteIntoMissingFolderThrowsAndCreatesNothing) {
  const QString target = path("no-such-folder/file.txt");
  try {
    writeFileAtomically(target, "data");
    FAIL() << "expected an exception";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find(target.toStdString()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(QFile::exists(target));
  // The missing folder must not have been made either, which checking the target alone would not
  // tell.
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FileIoTest, WriteOverAFolderThrowsAndLeavesTheFolder) {
  ASSERT_TRUE(QDir(FDir.path()).mkdir("sub"));
  // The file inside makes the folder worth keeping: replacing "sub" by a plain file would lose it.
  writeFileAtomically(path("sub/keep.txt"), "kept");
  EXPECT_THROW(writeFileAtomically(path("sub"), "data"), std::runtime_error);
  EXPECT_EQ(readWholeFile(path("sub/keep.txt")), QByteArray("kept"));
  EXPECT_EQ(entries(), QStringList{"sub"});
}

TEST_F(FileIoTest, ReadingMissingFileOrFolderThrowsNamingThePath) {
  // The second target exists but is a folder, so a mere existence check before reading would not
  // be enough to refuse it.
  for (const QString &target : {path("missing.txt"), FDir.path()}) {
    try {
      readWholeFile(target);
      // Records the failure and goes on, so the folder is still tried after the missing file;
      // FAIL() would leave the test here.
      ADD_FAILURE() << "expected an exception for " << target.toStdString();
    } catch (const std::runtime_error &e) {
      EXPECT_NE(std::string(e.what()).find(target.toStdString()), std::string::npos) << e.what();
    }
  }
}

using test::errorOf;

TEST_F(FileIoTest, FilesLargerThanTheLimitAreRefusedBeforeTheyAreRead) {
  writeFileAtomically(path("small"), QByteArray(4096, 'x'));
  // The limit is inclusive: 4096 bytes pass a limit of 4096 and are refused at 4095.
  EXPECT_EQ(readWholeFile(path("small"), 4096).size(), 4096);
  EXPECT_NE(errorOf([&] { readWholeFile(path("small"), 4095); }).find("larger than"), std::string::npos);

  // A sparse file just past the default limit takes no room on the disk; it is refused by
  // its size alone.
  QFile huge(path("huge.qnd"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(kLargestReadableFileBytes + 1));
  huge.close();
  const std::string message = errorOf([&] { readWholeFile(path("huge.qnd")); });
  EXPECT_NE(message.find(path("huge.qnd").toStdString()), std::string::npos) << message;
  EXPECT_NE(message.find("larger than 256 MB"), std::string::npos) << message;
}

TEST_F(FileIoTest, ADeviceWithoutASizeIsReadOnlyUpToTheLimit) {
  if (!QFile::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  // The device reports no size yet never runs out of bytes, so a check of the size beforehand lets
  // it through. Reading itself has to stop past the limit, here 3 MiB.
  EXPECT_NE(errorOf([] { readWholeFile("/dev/zero", 3 << 20); }).find("larger than"), std::string::npos);
}

// A folder on a file system of 64 KiB of its own (mounting one needs the right to mount).
class FullDiskTest : public FileIoTest {
 protected:
  void SetUp() override {
    const QByteArray where = QFile::encodeName(FDir.filePath("small-disk"));
    ASSERT_TRUE(QDir().mkpath(FDir.filePath("small-disk")));
    const QByteArray command = "mount -t tmpfs -o size=64k tmpfs '" + where + "' 2>/dev/null";
    // Skipping in SetUp keeps the test body from running, while TearDown still runs and finds
    // FMounted empty.
    if (std::system(command.constData()) != 0) GTEST_SKIP() << "cannot mount a small file system here";
    FMounted = where;
  }
  // Runs before FDir is destroyed; a file system still mounted there would keep the temporary
  // folder from being removed.
  void TearDown() override {
    if (!FMounted.isEmpty()) (void)std::system(("umount '" + FMounted + "'").constData());
  }
  QString onSmallDisk(const QString &name) const { return QFile::decodeName(FMounted) + "/" + name; }
  QByteArray FMounted;
};

TEST_F(FullDiskTest, AWriteThatDoesNotFitSaysTheDiskIsFullAndKeepsTheOldFile) {
  const QByteArray old(20 * 1024, 'o');
  writeFileAtomically(onSmallDisk("belt.qnd"), old);
  // With 20 KiB of the 64 taken, 60 KiB would fit on the empty disk but not beside the old file,
  // which must survive until the new one is complete. 200 KiB would not fit in either case.
  for (const qsizetype size : {qsizetype(60 * 1024), qsizetype(200 * 1024)}) {
    const std::string message = errorOf([&] { writeFileAtomically(onSmallDisk("belt.qnd"), QByteArray(size, 'n')); });
    EXPECT_NE(message.find("the disk is full"), std::string::npos) << size << ": " << message;
    EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
    EXPECT_EQ(readWholeFile(onSmallDisk("belt.qnd")), old);
    // A partial file left by the first size would also take room from the second attempt.
    EXPECT_EQ(QDir(QFile::decodeName(FMounted)).entryList(QDir::Files | QDir::Hidden), QStringList{"belt.qnd"});
  }
}

}  // namespace
}  // namespace quillon
