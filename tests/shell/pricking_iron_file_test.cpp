/*
 * Checks how the editor reads, repairs and writes its file of pricking iron groups, and how irons
 * are looked up, clamped and renamed. The fixture tests put bytes at the groups file's path, start
 * a TEditor, inspect its groups and selection, then destroy it, because shutdown is what writes
 * the file. The store tests need no editor and call the functions on a TPrickingIronGroups list
 * directly. Successive starts within a test share one data folder, so what one leaves behind is
 * input to the next unless the test overwrites or removes it.
 */
#include "shell/pricking_iron_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/json_text.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "model/iron_reference.h"
#include "stitching/stitch_state.h"
#include "support/scripted_ui.h"
#include "support/test_env.h"

namespace quillon {
namespace {

const QStringList kNoDocument{QStringLiteral("--instance-id"), QStringLiteral("1")};

QString dataFile(const QString &name) { return QDir(test::testDataDir()).filePath(name); }
QString groupsFile() { return dataFile(QString::fromLatin1(kPrickingIronsFileName)); }

// ASSERT_TRUE needs a function returning void and, when it fails, leaves only this helper: the
// test is marked failed but runs on. The file is closed on return, so an editor started afterwards
// sees all the bytes.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, just like a file of no bytes, so tests that care
// whether a file is there ask QFile::exists.
QByteArray readBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A groups file holding these group objects.
QByteArray groupsText(const std::string &groups) {
  // The text starts with the three bytes of the UTF-8 byte order mark, which the UTF-16 test cuts
  // off again. The groups are pasted in as they are, so a caller joining several must supply the
  // commas.
  return QByteArray::fromStdString("\xEF\xBB\xBF{\"meta\":{},\"pricking_iron_groups\":[" + groups + "]}\r\n");
}

// The pitch is written with a decimal comma on purpose: "3,5" must read as 3.5.
const std::string kUserGroup =
    R"({"iron":{"nm":"Mine 3.5","bt":"D","p":"3,5","w":"0.7","h":"2.0","a":"30.0"},"blades":["1","3"],)"
    R"("system_iron":false})";
// Has no "system_iron" member, and must be read all the same.
const std::string kOtherUserGroup =
    R"({"iron":{"nm":"Mine R","bt":"R","p":"6.0","w":"1.5","h":"1.5","a":"0.0"},"blades":["1"]})";

std::vector<std::string> names(const TEditor &editor) {
  std::vector<std::string> n;
  for (const auto &g : editor.prickingIronFile().groups()) n.push_back(g->PrickingIron->Name);
  return n;
}

class PrickingIronFileTest : public ::testing::Test {
 protected:
  // A fixture member, so it outlives the editors, which are locals of the test bodies. Its boxKeys
  // collect over every start in a test, hence the clearing in loops.
  test::TScriptedUi ui;
  std::unique_ptr<TEditor> start() { return std::make_unique<TEditor>(ui, kNoDocument); }
};

TEST_F(PrickingIronFileTest, AFirstStartWritesTheTwentyBuiltInGroupsAndSelectsDiamondFour) {
  std::unique_ptr<TEditor> editor = start();
  const std::vector<std::string> expected = {
      "Diamond 3mm",       "Diamond 3.38mm",  "Diamond 3.85mm",  "Diamond 4mm",     "Diamond 4.5mm",
      "Diamond 5mm",       "Diamond 1/8 inch", "Diamond 5/32 inch", "French 3mm",     "French 3.38mm",
      "French 3.85mm",     "French 4mm",      "French 1/8 inch", "French 5/32 inch", "Flat 3mm",
      "Flat 4mm",          "Flat 5mm",        "Round 3mm",       "Round 4mm",       "Round 5mm"};
  // The order counts as well as the names: the checks below pick groups by index, such as 3 for
  // Diamond 4mm.
  EXPECT_EQ(names(*editor), expected);
  for (const auto &g : editor->prickingIronFile().groups()) EXPECT_TRUE(g->IsSystemGroup);
  EXPECT_EQ(editor->prickingIronFile().groups()[3]->AvailableBlades, (std::vector<int>{1, 2, 4, 6}));
  EXPECT_EQ(editor->prickingIronFile().groups()[2]->AvailableBlades, (std::vector<int>{1, 2, 5, 9}));
  // 1/8 inch is 25.4 / 8 = 3.175 mm.
  EXPECT_EQ(editor->prickingIronFile().groups()[6]->PrickingIron->Pitch, 3.175f);

  // The tree: the Diamond 4mm item with its prong items; the iron in use is that one.
  const std::vector<TIronTreeItem> tree = prickingIronTreeItems(editor->prickingIronFile().groups());
  ASSERT_EQ(tree.size(), 20u);
  EXPECT_EQ(tree[3].Text, QStringLiteral("Diamond 4mm"));
  // An iron's own item has tag 0, while a prong item's tag is its prong count: Children[2] is
  // "Diamond 4mm(4)", so its tag is 4.
  EXPECT_EQ(tree[3].Tag, 0);
  QStringList children;
  for (const TIronTreeItem &c : tree[3].Children) children << c.Text;
  EXPECT_EQ(children, (QStringList{"Diamond 4mm(1)", "Diamond 4mm(2)", "Diamond 4mm(4)", "Diamond 4mm(6)"}));
  EXPECT_EQ(tree[3].Children[2].Tag, 4);
  EXPECT_EQ(editor->tool().FSelectedPrickingIron, editor->prickingIronFile().groups()[3]->PrickingIron.get());
  EXPECT_EQ(editor->tool().FSelectedNumOfBlades, 1);
  EXPECT_EQ(editor->panel().FixedPitchLen, 4.0f);
  EXPECT_FALSE(ui.boxKeys.contains(QStringLiteral("prickingIronsFileDamaged")));

  editor.reset();  // shutdown writes the file
  const QByteArray bytes = readBytes(groupsFile());
  // Sizes are stored as floats and written with up to 15 significant digits, so 0.6 appears as
  // 0.600000023841858 and 2.2 as 2.20000004768372, while whole numbers keep ".0".
  EXPECT_TRUE(bytes.startsWith(
      "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Quillon_PrickingIronGroups\",\"version\":\"3.7.9\"},"
      "\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"Diamond 3mm\",\"bt\":\"D\",\"p\":\"3.0\","
      "\"w\":\"0.600000023841858\",\"h\":\"2.20000004768372\",\"a\":\"32.0\"},\"blades\":[\"1\",\"2\",\"5\","
      "\"10\"],\"system_iron\":true},"));
  EXPECT_TRUE(bytes.contains("\"nm\":\"Diamond 1\\/8 inch\""));
  EXPECT_TRUE(bytes.endsWith("]}\r\n"));
  // Together with the check above, this shows that the file is one single line.
  EXPECT_EQ(bytes.count("\r\n"), 1);

  // The next start reads the same groups back and writes the same bytes.
  editor = start();
  EXPECT_EQ(names(*editor), expected);
  EXPECT_TRUE(editor->prickingIronFile().groups()[0]->IsSystemGroup);
  editor.reset();
  // Equal bytes show that the long decimals read back to the same floats, so repeated starts do
  // not make the sizes drift.
  EXPECT_EQ(readBytes(groupsFile()), bytes);
}

TEST_F(PrickingIronFileTest, AnOlderFileGetsTheLaterBuiltInIronsOnce) {
  for (const bool alreadyAdded : {false, true}) {
    SCOPED_TRACE(alreadyAdded);
    writeBytes(groupsFile(), groupsText(kUserGroup + "," + kOtherUserGroup));
    // NewSet=0 makes the start append the six later irons behind the user's groups; NewSet=1 says
    // they were added before, so irons the user has since deleted do not return.
    writeBytes(dataFile("qn_options.ini"), alreadyAdded ? "[General]\r\nNewSet=1\r\n" : "[General]\r\nNewSet=0\r\n");
    std::unique_ptr<TEditor> editor = start();
    std::vector<std::string> expected = {"Mine 3.5", "Mine R"};
    if (!alreadyAdded)
      expected.insert(expected.end(), {"Diamond 4.5mm", "Diamond 5mm", "Diamond 1/8 inch", "Diamond 5/32 inch",
                                       "French 1/8 inch", "French 5/32 inch"});
    EXPECT_EQ(names(*editor), expected);
    EXPECT_EQ(editor->prickingIronFile().groups()[0]->PrickingIron->Pitch, 3.5f);  // "3,5"
    EXPECT_EQ(editor->prickingIronFile().groups()[0]->AvailableBlades, (std::vector<int>{1, 3}));
    // Set in both passes, so a further start would add nothing.
    EXPECT_TRUE(editor->options().NewPrickingIronsAdded);
    // No diamond iron of exactly 4 mm: none is selected at start-up; pricking then takes
    // the first group's iron with one prong.
    EXPECT_EQ(editor->tool().FSelectedPrickingIron, nullptr);
    // The null selection has to be checked before this call, and the prong count and pitch after
    // it, since asking for the iron is what brings in the first group's.
    EXPECT_EQ(prickingIron(*editor), editor->prickingIronFile().groups()[0]->PrickingIron.get());
    EXPECT_EQ(editor->tool().FSelectedNumOfBlades, 1);
    EXPECT_EQ(editor->panel().FixedPitchLen, 3.5f);
    editor.reset();
    QFile::remove(dataFile("qn_options.ini"));
  }
}

// A file that does not read at all is renamed aside, with a message, and the built-in
// groups take its place; a file whose groups partly do not read keeps the groups that do
// and is copied aside. Nothing of the user's file is lost at shutdown.
TEST_F(PrickingIronFileTest, ADamagedFileIsKeptAsideAndNeverLost) {
  struct Case {
    const char *what;
    QByteArray bytes;
    const char *message;  // none: no message
    bool renamed;
    // Left empty, it means that the twenty built-in groups are expected instead.
    std::vector<std::string> names;  // the groups read (before the later built-in irons)
  };
  const Case cases[] = {
      {"not JSON", "\xEF\xBB\xBF{\"meta\":{},\"pricking_iron_groups\":[{\"iron\":", "prickingIronsFileDamaged", true,
       {}},
      {"not an object", "[1,2]", "prickingIronsFileDamaged", true, {}},
      {"no group array", "{\"pricking_iron_groups\":{}}", "prickingIronsFileDamaged", true, {}},
      {"empty", "", "prickingIronsFileDamaged", true, {}},
      {"an empty array", groupsText(""), nullptr, false, {}},
      {"bad groups", groupsText(kUserGroup + R"(,{"iron":{"nm":"no blade"}},5,{"blades":["1"]},)" + kOtherUserGroup),
       "prickingIronsFilePartlyRead", false, {"Mine 3.5", "Mine R"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Otherwise a message from an earlier case would satisfy this one's check.
    ui.boxKeys.clear();
    writeBytes(groupsFile(), c.bytes);
    std::unique_ptr<TEditor> editor = start();

    const QString aside = groupsFile() + QStringLiteral(".bad");
    if (c.message) {
      EXPECT_TRUE(ui.boxKeys.contains(QString::fromLatin1(c.message)));
      EXPECT_EQ(readBytes(aside), c.bytes);
      // Must be checked while the editor lives: a renamed file leaves its path empty only until
      // shutdown writes the groups in use there.
      EXPECT_EQ(QFile::exists(groupsFile()), !c.renamed);
    } else {
      EXPECT_FALSE(QFile::exists(aside));
    }
    std::vector<std::string> read = names(*editor);
    if (c.names.empty()) {
      EXPECT_EQ(read.size(), 20u);
      EXPECT_EQ(read[3], "Diamond 4mm");
    } else {
      // With no options file the later built-in irons are appended too, so only the front of the
      // list is compared. In "bad groups" two of five elements survive: the one without blades,
      // the number 5 and the one without an iron are dropped.
      read.resize(c.names.size());
      EXPECT_EQ(read, c.names);
    }
    editor.reset();
    // At shutdown the groups in use are written; the kept file stays beside them.
    TPrickingIronGroups again;
    EXPECT_NO_THROW(readPrickingIronGroups(parseJsonText(readBytes(groupsFile()).toStdString()), again));
    if (c.message) {
      EXPECT_EQ(readBytes(aside), c.bytes);
    }
    // Removed only after the editor is gone, as its shutdown would write the groups file again. A
    // leftover ".bad" would break the case that expects none and push the next kept file to
    // another name.
    QFile::remove(aside);
    QFile::remove(groupsFile());
    QFile::remove(dataFile("qn_options.ini"));
  }
}

TEST_F(PrickingIronFileTest, AKeptFileGetsAFreeName) {
  writeBytes(groupsFile(), "broken");
  writeBytes(groupsFile() + ".bad", "older");
  // Starts and shuts down in one statement. The name ".bad" is taken, so the broken file must go
  // to ".bad2" and leave the older one untouched.
  start().reset();
  EXPECT_EQ(readBytes(groupsFile() + ".bad"), "older");
  EXPECT_EQ(readBytes(groupsFile() + ".bad2"), "broken");
}

TEST_F(PrickingIronFileTest, UtfSixteenAndFilesWithoutByteOrderMarkRead) {
  const QByteArray utf8 = groupsText(kOtherUserGroup).mid(3);
  QByteArray utf16("\xFF\xFE");
  // A zero byte after each character gives little-endian UTF-16, matching the mark FF FE: "M"
  // becomes 4D 00. This works only because the text is plain ASCII.
  for (const char c : utf8) utf16.append(c).append('\0');
  for (const QByteArray &bytes : {utf8, utf16}) {
    writeBytes(groupsFile(), bytes);
    // Keeps the later built-in irons out, so the list is exactly the one group in the file.
    writeBytes(dataFile("qn_options.ini"), "[General]\r\nNewSet=1\r\n");
    std::unique_ptr<TEditor> editor = start();
    EXPECT_EQ(names(*editor), std::vector<std::string>{"Mine R"});
  }
}

TEST(PrickingIronStore, LookUpsByBladeAndPitch) {
  TPrickingIronGroups groups;
  addDefaultPrickingIrons(groups, false, QStringLiteral("en"));
  ASSERT_EQ(groups.size(), 20u);
  EXPECT_EQ(findPrickingIronGroup(groups, "D", 3.85f, false), groups[2].get());
  EXPECT_EQ(findPrickingIronGroup(groups, "D", 3.8499f, false), nullptr);
  // The last argument allows a fallback to the first group of the blade, not to the nearest pitch:
  // 3.8499 gives Diamond 3mm, although Diamond 3.85mm is closer.
  EXPECT_EQ(findPrickingIronGroup(groups, "D", 3.8499f, true), groups[0].get());
  // Blade letters are case-sensitive, and the fallback does not cross to another blade.
  EXPECT_EQ(findPrickingIronGroup(groups, "d", 4.0f, true), nullptr);

  // Stored references: exactly that pitch, else the first of the blade, else an iron of
  // no group named after the pitch.
  EXPECT_EQ(ironOfReference(groups, {{"bt", "F"}, {"p", "4.2"}}), groups[8]->PrickingIron.get());
  EXPECT_EQ(ironOfReference(groups, {{"bt", "F"}, {"p", "4.0"}}), groups[11]->PrickingIron.get());
  // A reference holds only blade and pitch, so the width and angle checked below are fixed
  // defaults.
  TPrickingIron *unknown = ironOfReference(groups, {{"bt", "X"}, {"p", "4"}});
  EXPECT_EQ(unknown->Name, "Unknown 4mm");
  EXPECT_EQ(unknown->BladeType, "X");
  EXPECT_EQ(unknown->Width, 1.0f);
  EXPECT_EQ(unknown->Angle, 45.0f);
  EXPECT_EQ(ironOfReference(groups, {{"bt", "X"}, {"p", "3.5"}})->Name, "Unknown 3.5mm");
  // The irons made for unknown blades were not added to the list.
  EXPECT_EQ(groups.size(), 20u);

  TPrickingIronGroups later;
  // With true, only the six later irons are added, here under their Japanese names.
  addDefaultPrickingIrons(later, true, QStringLiteral("ja"));
  ASSERT_EQ(later.size(), 6u);
  EXPECT_EQ(later[0]->PrickingIron->Name, "菱目 4.5mm");
  EXPECT_EQ(later[5]->PrickingIron->Name, "ヨーロッパ目 5/32 inch");
}

// The file keeps every pitch an iron can have (the toolbox's range), below the stitch
// tool's fixed-pitch box's smallest and above its largest; others are taken into it.
TEST(PrickingIronStore, AStoredPitchIsReadIntoTheIronsPitchRange) {
  const std::pair<const char *, float> cases[] = {
      {"0.3", 0.3f},           {"0.1", 0.1f},          {"5000", 5000.0f},        {"3,5", 3.5f},
      {"0.001", kIronPitchMin}, {"-4", kIronPitchMin}, {"0", kIronPitchMin}, {"1E30", kIronPitchMax},
  };
  for (const auto &[pitch, expected] : cases) {
    const std::string group = std::string(R"({"iron":{"nm":"M","bt":"D","p":")") + pitch +
                              R"(","w":"0.7","h":"2.0","a":"30.0"},"blades":["1"]})";
    TPrickingIronGroups groups;
    const TIronGroupsRead read =
        readPrickingIronGroups(parseJsonText(R"({"pricking_iron_groups":[)" + group + "]}"), groups);
    // Read is 1 even for an out-of-range pitch: the value is clamped and the group is kept. The
    // assertion also guards front(), which needs a list that is not empty.
    ASSERT_EQ(read.Read, 1) << pitch;
    EXPECT_EQ(groups.front()->PrickingIron->Pitch, expected) << pitch;
  }
}

TEST(PrickingIronStore, KindWordsFollowTheLanguage) {
  TPrickingIronGroups groups;
  // Only the first kind word of a name is translated, so "Round Round" becomes "丸目 Round", and the
  // double space in "My Flat  iron" survives.
  for (const char *name : {"Diamond 4mm", "My Flat  iron", "Round Round", "菱目 3mm"}) {
    groups.push_back(std::make_unique<TPrickingIronGroup>(false));
    groups.back()->PrickingIron->Name = name;
  }
  translatePrickingIronNames(groups, QStringLiteral("ja"));
  std::vector<std::string> n;
  for (const auto &g : groups) n.push_back(g->PrickingIron->Name);
  EXPECT_EQ(n, (std::vector<std::string>{"菱目 4mm", "My 平目  iron", "丸目 Round", "菱目 3mm"}));
  // Going back is not a plain undo: "菱目 3mm" was Japanese from the start and now becomes "Diamond
  // 3mm".
  translatePrickingIronNames(groups, QStringLiteral("en"));
  n.clear();
  for (const auto &g : groups) n.push_back(g->PrickingIron->Name);
  EXPECT_EQ(n, (std::vector<std::string>{"Diamond 4mm", "My Flat  iron", "Round Round", "Diamond 3mm"}));
}

}  // namespace
}  // namespace quillon
