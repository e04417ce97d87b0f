/*
 * Checks the settings file class from both sides: what it makes of given bytes, and which bytes it
 * leaves on disk. Tests put raw text in place with writeRaw or start without a file, work through
 * a TIniFile, call UpdateFile to save, and then compare the bytes or open a second TIniFile.
 * Reading is expected to be forgiving, with defaults in place of unusable values, while a save
 * that cannot be done throws.
 */
#include "platform/ini_file.h"

#include "platform/file_io.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace quillon {
namespace {

using namespace std::literals;

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir FDir;
  QString path() const { return FDir.filePath("settings.ini"); }
  // Goes past TIniFile, so that a test can set up text the class itself would not write.
  void writeRaw(const QByteArray &bytes) const { writeFileAtomically(path(), bytes); }
  QByteArray fileBytes() const { return readWholeFile(path()); }
};

// Saving settings that did not change writes nothing: the file keeps its time stamp
// (set to an old one here, so any rewrite shows), and a change is written.
TEST_F(IniFileTest, UpdateFileWritesOnlyAChangedText) {
  writeRaw("[Main]\nCount=1\n");
  const QDateTime old = QDateTime::fromSecsSinceEpoch(946684800);  // 2000-01-01
  const auto ageFile = [&] {
    QFile f(path());
    // ReadWrite keeps the content, which WriteOnly would cut to nothing, and the time can be set
    // on an open file only.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  };
  ageFile();
  {
    TIniFile ini(path());
    // The value equals the one in the file, so the text to save is the same and UpdateFile has to
    // notice that.
    ini.WriteInteger("Main", "Count", 1);
    ini.UpdateFile();
  }
  EXPECT_EQ(QFileInfo(path()).lastModified(), old);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")});
  {
    TIniFile ini(path());
    ini.WriteInteger("Main", "Count", 2);
    ini.UpdateFile();
  }
  // Shows that the first half did not pass merely because UpdateFile never writes.
  EXPECT_NE(QFileInfo(path()).lastModified(), old);
  EXPECT_EQ(fileBytes(), QByteArray("[Main]\nCount=2\n"));
}

TEST_F(IniFileTest, WritesExactFileAndReadsEveryTypeBack) {
  {
    TIniFile ini(path());
    // The value holds an "=" of its own: a line is split at the first one, and the rest belongs to
    // the value.
    ini.WriteString("Main", "Name", QString::fromUtf8("\xE6\x97\xA5 x=y"));
    ini.WriteInteger("Main", "Count", -42);
    ini.WriteBool("Main", "On", true);
    ini.WriteBool("Main", "Off", false);
    ini.WriteFloat("Main", "Scale", 12.5);
    ini.WriteFloat("View", "Zoom", 0.1);
    ini.WriteFloat("View", "Whole", 3.0);
    ini.WriteFloat("View", "Tiny", 1e-5);
    // Written after the View keys, yet it must land at the end of Main, as the expected text
    // shows: keys are grouped by section, not by the order of the calls.
    ini.WriteInteger("Main", "Max", std::numeric_limits<int>::max());
    ini.UpdateFile();
  }
  EXPECT_EQ(fileBytes(),
            QByteArray("[Main]\n"
                       "Name=\xE6\x97\xA5 x=y\n"
                       "Count=-42\n"
                       "On=1\n"
                       "Off=0\n"
                       "Scale=12.5\n"
                       "Max=2147483647\n"
                       "\n"
                       "[View]\n"
                       "Zoom=0.1\n"
                       "Whole=3\n"
                       "Tiny=1E-5\n"));

  // A second object has to get its values from the file, not from what the first one held in
  // memory.
  const TIniFile ini(path());
  EXPECT_EQ(ini.ReadString("Main", "Name", "?"), QString::fromUtf8("\xE6\x97\xA5 x=y"));
  EXPECT_EQ(ini.ReadInteger("Main", "Count", 0), -42);
  EXPECT_EQ(ini.ReadInteger("Main", "Max", 0), std::numeric_limits<int>::max());
  EXPECT_TRUE(ini.ReadBool("Main", "On", false));
  EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Main", "Scale", 0), 12.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("View", "Zoom", 0), 0.1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("View", "Whole", 0), 3.0);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("View", "Tiny", 0), 1e-5);
}

TEST_F(IniFileTest, LenientReadsAndDefaults) {
  writeRaw("[S]\n"
           "int1= 17 \n"
           "int2=12abc\n"
           "int3=1.5\n"
           "int4=99999999999\n"
           "int5=\n"
           "int6=+8\n"
           "b1=true\n"
           "b2=FALSE\n"
           "b3=True\n"
           "b4=yes\n"
           "b5=2\n"
           "b6=\n"
           "f1=1,5\n"
           "f2=2.25\n"
           "f3=abc\n"
           "f4=\n"
           "f5=-3,125E2\n");
  const TIniFile ini(path());
  // Blanks around the number are allowed, but it must fill the rest of the value: "12abc" and
  // "1.5" give the default instead of 12 and 1.
  EXPECT_EQ(ini.ReadInteger("S", "int1", -1), 17);
  EXPECT_EQ(ini.ReadInteger("S", "int2", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "int3", -1), -1);
  // Beyond the range of int, which ends at 2147483647; the default is returned, not a wrapped or
  // clipped number.
  EXPECT_EQ(ini.ReadInteger("S", "int4", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "int5", -1), -1);
  EXPECT_EQ(ini.ReadInteger("S", "int6", -1), 8);
  EXPECT_EQ(ini.ReadInteger("S", "missing", 5), 5);
  EXPECT_EQ(ini.ReadInteger("Nowhere", "int1", 6), 6);

  EXPECT_TRUE(ini.ReadBool("S", "b1", false));
  // The default is the opposite of the stored value in these three reads, so the answer can only
  // come from the file.
  EXPECT_FALSE(ini.ReadBool("S", "b2", true));
  EXPECT_TRUE(ini.ReadBool("S", "b3", false));
  // Each key is read with both defaults: getting back whichever was passed proves that the text
  // was not understood. Even "2" is not taken as true.
  for (const char *key : {"b4", "b5", "b6", "missing"}) {
    EXPECT_TRUE(ini.ReadBool("S", key, true)) << key;
    EXPECT_FALSE(ini.ReadBool("S", key, false)) << key;
  }

  // A decimal comma is read like a point.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f1", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f2", 0), 2.25);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f3", 7.5), 7.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f4", 7.5), 7.5);
  // The comma and an exponent together: -3.125 times 100.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f5", 0), -312.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "missing", 7.5), 7.5);

  EXPECT_EQ(ini.ReadString("S", "int5", "dflt"), QString(""));  // present but empty is not missing
  EXPECT_EQ(ini.ReadString("S", "missing", "dflt"), QString("dflt"));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndUpdateFileCreatesIt) {
  TIniFile ini(path());
  EXPECT_FALSE(ini.SectionExists("Main"));
  EXPECT_EQ(ini.ReadString("Main", "Key", "d"), QString("d"));
  EXPECT_TRUE(ini.ReadSection("Main").isEmpty());
  EXPECT_FALSE(QFile::exists(path()));  // reading never creates the file

  ini.WriteString("Main", "Key", "v");
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), QByteArray("[Main]\nKey=v\n"));
  // Hidden entries are included, so a temporary file left by the save would show.
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"settings.ini"});
}

TEST_F(IniFileTest, DamagedFileKeepsWhatCanBeRead) {
  // The sv suffix keeps the length of the literal. Taken as a plain C string, it would end at the
  // zero byte in "c\0d=3" and the Next section would never reach the file.
  constexpr std::string_view kDamaged =
      "\xEF\xBB\xBF"
      "top=1\n"
      "garbage line without equals\n"
      "=no key\n"
      "[Good]\r\n"
      "a=1\r\n"
      "[broken section\n"
      "b=2\n"
      "\x01\x02\xFF\xFE binary\n"
      "c\0d=3\n"
      "[Next]\n"
      "e=4"sv;
  writeRaw(QByteArray(kDamaged.data(), static_cast<qsizetype>(kDamaged.size())));
  TIniFile ini(path());
  // Keys ahead of the first header belong to the section with the empty name. Finding "top" also
  // shows that the byte-order mark was not taken as part of the key.
  EXPECT_EQ(ini.ReadInteger("", "top", 0), 1);
  EXPECT_EQ(ini.ReadInteger("Good", "a", 0), 1);
  // The header without a closing bracket starts no section, so the key below it still falls to
  // Good.
  EXPECT_EQ(ini.ReadInteger("Good", "b", 0), 2);
  EXPECT_EQ(ini.ReadInteger("Next", "e", 0), 4);
  EXPECT_FALSE(ini.SectionExists("broken section"));

  // What was read is written back cleanly, without the byte-order mark.
  ini.UpdateFile();
  // No value was changed through the object, but the file is rewritten all the same, because its
  // damaged text differs from the text the settings give.
  const QByteArray written = fileBytes();
  EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
  const TIniFile again(path());
  EXPECT_EQ(again.ReadInteger("Good", "a", 0), 1);
  EXPECT_EQ(again.ReadInteger("Next", "e", 0), 4);
}

TEST_F(IniFileTest, AFileTooLargeForSettingsIsNotReadAndSaysWhy) {
  // Valid settings come first, so that the missing section below is due to the size and not to a
  // lack of content.
  writeRaw("[Main]\nKey=v\n");
  {
    QFile grown(path());
    ASSERT_TRUE(grown.open(QIODevice::ReadWrite));
    ASSERT_TRUE(grown.resize(kLargestReadableFileBytes + 1));  // sparse: no room taken
  }
  // The oversized file does not make the constructor throw; the object acts as if empty and keeps
  // the reason in ReadProblem.
  const TIniFile ini(path());
  EXPECT_FALSE(ini.SectionExists("Main"));
  EXPECT_TRUE(ini.ReadProblem().contains("larger than 256 MB")) << ini.ReadProblem().toStdString();

  writeRaw("[Main]\nKey=v\n");
  const TIniFile readable(path());
  EXPECT_EQ(readable.ReadString("Main", "Key", "d"), QString("v"));
  EXPECT_TRUE(readable.ReadProblem().isEmpty());
  // A file that does not exist is the normal first start, not a problem to report.
  EXPECT_TRUE(TIniFile(FDir.filePath("missing.ini")).ReadProblem().isEmpty());
}

TEST_F(IniFileTest, EmptyAndBinaryFilesDoNotThrow) {
  // The length is passed for the zero bytes, as the array would otherwise be empty like the first
  // one. The last text is made of stray brackets and equals signs.
  for (const QByteArray &bytes : {QByteArray(), QByteArray("\0\0\0", 3), QByteArray("[[[]]]==\n\n=\n[")}) {
    writeRaw(bytes);
    EXPECT_NO_THROW({
      TIniFile ini(path());
      ini.ReadSection("");
      ini.UpdateFile();
    });
  }
}

TEST_F(IniFileTest, NamesAreCaseInsensitiveAndKeepFirstSpelling) {
  TIniFile ini(path());
  ini.WriteString("Options", "LineWidth", "1");
  // Finds the existing section and key despite the other case, so it replaces the value and adds
  // no second entry; the file keeps the names as first written.
  ini.WriteString("OPTIONS", "linewidth", "2");
  EXPECT_EQ(ini.ReadString("options", "LINEWIDTH", ""), QString("2"));
  EXPECT_TRUE(ini.SectionExists("oPtIoNs"));
  EXPECT_TRUE(ini.ValueExists("options", "LINEwidth"));
  EXPECT_EQ(ini.ReadSection("OPTIONS"), QStringList{"LineWidth"});
  ini.UpdateFile();
  EXPECT_EQ(fileBytes(), QByteArray("[Options]\nLineWidth=2\n"));
}

TEST_F(IniFileTest, ReadSectionKeepsFileOrderAndAppendsNewKeys) {
  writeRaw("[S]\nzeta=1\nalpha=2\nmid=3\n[T]\nx=1\n");
  TIniFile ini(path());
  // The extra parentheses are needed: the preprocessor would split the macro's arguments at the
  // commas between the braces.
  EXPECT_EQ(ini.ReadSection("S"), (QStringList{"zeta", "alpha", "mid"}));
  ini.WriteString("S", "beta", "4");
  ini.WriteString("S", "ALPHA", "5");  // an existing key keeps its place
  EXPECT_EQ(ini.ReadSection("S"), (QStringList{"zeta", "alpha", "mid", "beta"}));
  EXPECT_TRUE(ini.ReadSection("missing").isEmpty());
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
  writeRaw("[A]\nk1=1\nk2=2\n[B]\nk=3\n[C]\nk=4\n");
  TIniFile ini(path());
  ini.DeleteKey("A", "K1");
  ini.DeleteKey("A", "absent");  // harmless
  ini.EraseSection("b");
  ini.EraseSection("absent");  // harmless
  EXPECT_FALSE(ini.ValueExists("A", "k1"));
  EXPECT_TRUE(ini.ValueExists("A", "k2"));
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_FALSE(ini.ValueExists("B", "k"));
  ini.WriteString("B", "new", "5");  // a re-made section goes to the end
  ini.UpdateFile();
  // Sections are separated by one blank line on saving, even though the text read had none. B
  // stands last because erasing it gave up its old place.
  EXPECT_EQ(fileBytes(), QByteArray("[A]\nk2=2\n\n[C]\nk=4\n\n[B]\nnew=5\n"));
}

TEST_F(IniFileTest, UpdateFileIntoMissingFolderThrows) {
  // Opening is fine without the folder; it is the save that fails, and it must not create the
  // folder on the way.
  TIniFile ini(FDir.filePath("missing/settings.ini"));
  ini.WriteInteger("S", "k", 1);
  EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
  EXPECT_FALSE(QDir(FDir.filePath("missing")).exists());
}

}  // namespace
}  // namespace quillon
