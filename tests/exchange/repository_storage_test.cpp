// The parts repository on disk: extraction of the built-in parts, loading parts and the
// folder tree, saving, importing and deleting parts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringEncoder>

#include <memory>
#include <string>

#include "edit/drawing_check.h"
#include "edit/path_objects.h"
#include "exchange/repository_storage.h"
#include "model/shape.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "platform/zip_archive.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"

namespace quillon::test {
namespace {

// Holds at once for the part files on disk, the lines of the index and the loaded part list;
// adding or removing a built-in part means changing it here.
constexpr int kBuiltInParts = 36;

// The three GUIDs ascend in name order, so a result that starts with C can only come from the
// index or the tree file, not from the order in which the folder is listed.
const QString kGuidA = QStringLiteral("{A1111111-1111-4111-8111-11111111111A}");
const QString kGuidB = QStringLiteral("{B2222222-2222-4222-8222-22222222222B}");
const QString kGuidC = QStringLiteral("{C3333333-3333-4333-8333-33333333333C}");

// A part file in the repository's form, holding one OTHER shape with the given outline;
// `extra` is inserted into the shape object as it stands (",\"pr\":{...}").
QByteArray partFileBytes(const QString &guid, const QString &name, const QString &path,
                         const QString &extra = QString()) {
  // All four texts go into one arg call, which fills the placeholders in a single pass, so a
  // percent sign inside a path or name isn't taken for a placeholder. The second one follows a
  // closing quote directly, hence extra must be empty or begin with a comma.
  const QString shape =
      QStringLiteral(
          "{\"id\":\"1\",\"type\":\"OTHER\",\"sp\":[0.0,0.0],\"ep\":[0.0,0.0],\"ct\":[5.0,5.0],\"w\":\"10.0\","
          "\"h\":\"10.0\",\"color\":\"#FFFFFFFF\",\"dash\":\"Solid\",\"path\":\"%1\",\"rt\":\"0.0\",\"st\":\"\","
          "\"inv\":\"0\",\"bz1\":[0.0,0.0],\"bz2\":[0.0,0.0],\"thk\":\"1.0\",\"la\":\"0.0\",\"lb\":\"0.0\","
          "\"iv\":\"0\",\"ih\":\"0\",\"sta\":\"0.0\",\"swa\":\"0.0\"%2,\"guid\":\"%3\",\"nm\":\"%4\"}")
          .arg(path, extra, guid, name);
  return QByteArray("\xEF\xBB\xBF") +
         QStringLiteral("{\"meta\":{\"file_type\":\"Quillon_Repository\",\"version\":\"3.7.9\"},"
                        "\"repository\":%1}\r\n")
             .arg(shape)
             .toUtf8();
}

const QString kSquare = QStringLiteral("M0,0 L10,0 L10,10 L0,10 Z ");

void writeBytes(const QString &path, const QByteArray &bytes) {
  // Opening for writing alone truncates an existing file. The assertion ends only this helper, not
  // the test that called it.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

QByteArray readBytes(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void setTime(const QString &path, const QDateTime &time) {
  // Opened for reading and writing so that the content survives; call this after writeBytes,
  // because writing sets the modification time again.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Every file of a folder with its last-write time and bytes.
QMap<QString, std::pair<QDateTime, QByteArray>> snapshot(const QString &folder) {
  // Comparing two of these maps finds added, missing and changed files, and through the time also
  // a file that was rewritten with the same bytes.
  QMap<QString, std::pair<QDateTime, QByteArray>> files;
  for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
    files.insert(info.fileName(), {info.lastModified(), readBytes(info.filePath())});
  return files;
}

// Counts the folders at every depth below the given one, which isn't counted itself: a root
// holding F that holds G gives 2.
int countFolders(const TRepositoryTreeItem &folder) {
  int n = 0;
  for (const auto &sub : folder.TreeItems()) n += 1 + countFolders(*sub);
  return n;
}

QStringList guidsOf(const std::vector<TQN_Path *> &parts) {
  QStringList out;
  for (const TQN_Path *p : parts) out.append(QString::fromStdString(p->FGUID.toString()));
  return out;
}

QStringList partListGuids(const TRepositoryState &state) {
  QStringList out;
  for (const auto &p : state.FPartRepository) out.append(QString::fromStdString(p->FGUID.toString()));
  return out;
}

class RepositoryStorageTest : public EditorTest {
 protected:
  // The boxes of the editor's own start-up are not this suite's subject.
  RepositoryStorageTest() {
    // Clearing the record lets the tests expect an empty list or an exact number of boxes.
    ui.boxKeys.clear();
    ui.boxTexts.clear();
  }
  QString repo() const { return editor.repositoryPath(); }
  QString repoFile(const QString &name) const { return QDir(repo()).filePath(name); }
  TRepositoryState &state() { return *editor.repository(); }
  // A repository without the built-in parts (nothing extracted).
  void emptyState() { editor.setRepository(std::make_shared<TRepositoryState>()); }
  void writePart(const QString &guid, const QString &name, const QString &path = kSquare,
                 const QString &extra = QString()) {
    writeBytes(repoFile(guid + QStringLiteral(".qndr")), partFileBytes(guid, name, path, extra));
  }
};

// ---------------------------------------------------------------------------------
// The built-in parts

TEST_F(RepositoryStorageTest, FirstStartFillsAnEmptyRepositoryAndASecondStartWritesNothing) {
  startRepository(editor);
  EXPECT_TRUE(ui.boxKeys.isEmpty()) << ui.boxTexts.join(QLatin1Char('|')).toStdString();

  const QStringList parts = QDir(repo()).entryList({QStringLiteral("*.qndr")}, QDir::Files);
  ASSERT_EQ(parts.size(), kBuiltInParts);
  const QRegularExpression guidName(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.qndr$"));
  for (const QString &part : parts) EXPECT_TRUE(guidName.match(part).hasMatch()) << part.toStdString();

  const QByteArray index = readBytes(repoFile(QStringLiteral("repository_index.txt")));
  EXPECT_FALSE(index.startsWith("\xEF\xBB\xBF"));
  EXPECT_EQ(index.count("\r\n"), kBuiltInParts);
  EXPECT_EQ(index.count('\n'), kBuiltInParts);  // no bare line feeds

  EXPECT_EQ(int(state().FPartRepository.size()), kBuiltInParts);
  EXPECT_EQ(state().FSystemRepositoryFiles.size(), kBuiltInParts + 3);
  EXPECT_EQ(countFolders(*state().FRootRepositoryTreeItem), 9);
  EXPECT_TRUE(state().FRootRepositoryTreeItem->Shapes().empty());  // every part is filed
  for (const char *id : {"{A3B49CF4-19B4-4E58-BE20-355B76F5C40E}", "{8799D1DF-5129-42A9-9673-0C0D46F81C82}",
                         "{2AB4D730-B592-4640-8F68-952CFBE6BED0}", "{7A088D31-0A73-4EEB-9D54-9EE015CA53A1}",
                         "{C66BDC6B-5091-47BE-AC26-9D3E41B31335}", "{9FAD8492-B9CE-470B-8224-3FE4B521450C}"})
    EXPECT_NE(state().FRootRepositoryTreeItem->findTreeItemByID(QString::fromLatin1(id)), nullptr) << id;
  // The index order is the part list's order.
  EXPECT_EQ(QString::fromLatin1(index).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), partListGuids(state()));

  const auto before = snapshot(repo());
  startRepository(editor);
  EXPECT_EQ(snapshot(repo()), before);
  // The second start runs on the same editor; one that appended to the parts already loaded would
  // end with 72.
  EXPECT_EQ(int(state().FPartRepository.size()), kBuiltInParts);
}

TEST_F(RepositoryStorageTest, AnExistingIndexOrTreeIsNeverReplacedAndOnlyOlderPartsAre) {
  startRepository(editor);
  const QStringList guids = partListGuids(state());
  // These dates stand clear on both sides of the time of the built-in files, so each case is
  // plainly older or newer.
  const QDateTime old(QDate(2000, 1, 1), QTime(0, 0));
  const QDateTime future(QDate(2099, 1, 1), QTime(0, 0));
  struct Case {
    QString file;
    QDateTime time;
    bool restored;
  };
  // Age decides only for part files: the old part is restored and the one dated 2099 is kept,
  // while index and tree stay even though they look older than the built-in ones.
  const Case cases[] = {
      {QStringLiteral("repository_index.txt"), old, false},
      {QStringLiteral("repository_tree.json"), old, false},
      {guids[0] + QStringLiteral(".qndr"), old, true},
      {guids[1] + QStringLiteral(".qndr"), future, false},
  };
  QMap<QString, QByteArray> original;
  for (const Case &c : cases) {
    // The built-in bytes have to be read before the next line overwrites them, as they are what a
    // restored file is compared with.
    original.insert(c.file, readBytes(repoFile(c.file)));
    writeBytes(repoFile(c.file), "changed by the user\r\n");
    setTime(repoFile(c.file), c.time);
  }
  startRepository(editor);
  for (const Case &c : cases)
    EXPECT_EQ(readBytes(repoFile(c.file)), c.restored ? original[c.file] : QByteArray("changed by the user\r\n"))
        << c.file.toStdString();
}

TEST_F(RepositoryStorageTest, EveryBuiltInPartHasItsSizeAndSeparatesWithoutADrawingCheckWarning) {
  startRepository(editor);
  ASSERT_EQ(int(state().FPartRepository.size()), kBuiltInParts);
  // Sizes the parts are named by, width x height (a single number: a diameter).
  const QRegularExpression sized(QStringLiteral("(\\d+(?:\\.\\d+)?)(?: x (\\d+(?:\\.\\d+)?))?(?: \\(hole [\\d.]+\\))?$"));
  for (const auto &part : state().FPartRepository) {
    const std::string name = part->FName.toStdString();
    SCOPED_TRACE(name);
    EXPECT_FALSE(part->fillPath());
    EXPECT_EQ(part->Data().toText().find('Z'), std::string::npos);

    const QRegularExpressionMatch m = sized.match(part->FName);
    ASSERT_TRUE(m.hasMatch());
    // A name ending in 90 x 55 gives 90 and 55; one ending in 20 (hole 3) has no second capture,
    // so the height takes the width and both are 20.
    const double w = m.captured(1).toDouble();
    const double h = m.captured(2).isEmpty() ? w : m.captured(2).toDouble();
    const TRectF box = part->getBoundary(false);
    EXPECT_NEAR(box.Left, 0.0, 1e-4);
    EXPECT_NEAR(box.Top, 0.0, 1e-4);
    EXPECT_NEAR(box.Right - box.Left, w, 0.005);
    EXPECT_NEAR(box.Bottom - box.Top, h, 0.005);

    // Each part is checked alone; pieces left from the part before would share its place at the
    // origin and could add warnings of their own.
    editor.doc().clear();
    std::vector<std::unique_ptr<TQN_Path>> pieces;
    pathDataToShapes(editor, part->Data(), pieces, 0, 1.0f);
    ASSERT_FALSE(pieces.empty());
    for (auto &piece : pieces) editor.addShape(std::move(piece), 0);
    const std::vector<TLintWarning> warnings = collectDrawingCheckWarnings(editor);
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, first: "
                                  << (warnings.empty() ? std::string() : warnings[0].Info.toStdString());
  }
  // The check does see a hair's gap between two pieces of an outline.
  editor.doc().clear();
  std::vector<std::unique_ptr<TQN_Path>> gapped;
  // The second line starts at 10.1 where the first ends at 10, a gap of 0.1. Without this
  // counter-example the loop above would also pass if the check never reported anything.
  pathDataToShapes(editor, TPathData::fromText("M0,0 L10,0 M10.1,0 L20,0"), gapped, 0, 1.0f);
  for (auto &piece : gapped) editor.addShape(std::move(piece), 0);
  EXPECT_FALSE(collectDrawingCheckWarnings(editor).empty());

  // The card pocket is stitched with a French 4 mm iron of the built-in groups.
  const auto pocket = std::find_if(state().FPartRepository.begin(), state().FPartRepository.end(),
                                   [](const auto &p) { return p->PrickingIron() != nullptr; });
  ASSERT_NE(pocket, state().FPartRepository.end());
  EXPECT_EQ((*pocket)->PrickingIron()->BladeType, "F");
  EXPECT_EQ((*pocket)->PrickingIron()->Pitch, 4.0f);
}

TEST_F(RepositoryStorageTest, ADeletedBuiltInPartStaysDeletedAfterARestart) {
  startRepository(editor);
  TQN_Path *part = state().FPartRepository[3].get();
  // Copied as text first, because part is freed by the deletion and the GUID is needed until the
  // end of the test.
  const QString guid = QString::fromStdString(part->FGUID.toString());
  // A part that isn't built in would prove nothing, as no start would bring it back.
  ASSERT_TRUE(isBuiltInPart(state(), *part));
  EXPECT_TRUE(deleteRepositoryPart(editor, part));
  EXPECT_FALSE(QFile::exists(repoFile(guid + QStringLiteral(".qndr"))));
  EXPECT_EQ(int(state().FPartRepository.size()), kBuiltInParts - 1);
  EXPECT_FALSE(partListGuids(state()).contains(guid));
  EXPECT_TRUE(state().FIndexChanged);
  // No folder holds the freed part any more.
  TJson tree = TJson::object();
  state().FRootRepositoryTreeItem->toJson(tree);
  // Searching the written tree covers every folder at once, whatever its depth.
  EXPECT_EQ(writeJsonText(tree).find(guid.toStdString()), std::string::npos);

  // Together the two calls stand for a restart. A start fills an empty repository with the
  // built-in parts, so a missing file alone isn't enough to keep this part away; the deletion has
  // to be remembered.
  shutDownRepository(editor);
  startRepository(editor);
  EXPECT_FALSE(QFile::exists(repoFile(guid + QStringLiteral(".qndr"))));
  EXPECT_EQ(int(state().FPartRepository.size()), kBuiltInParts - 1);
  EXPECT_FALSE(partListGuids(state()).contains(guid));
}

TEST_F(RepositoryStorageTest, DeletingAUserPartLeavesNoRecord) {
  emptyState();
  writePart(kGuidA, QStringLiteral("Mine"));
  loadRepositoryParts(editor);
  // The tree comes after the parts because it refers to them by GUID. With no tree file the part
  // is filed in the root, whose list is checked to be empty after the deletion.
  loadRepositoryTree(editor);
  ASSERT_EQ(state().FPartRepository.size(), 1u);
  EXPECT_TRUE(deleteRepositoryPart(editor, state().FPartRepository[0].get()));
  EXPECT_TRUE(state().FPartRepository.empty());
  EXPECT_TRUE(state().FRootRepositoryTreeItem->Shapes().empty());
  // The record in repository_deleted.txt concerns built-in parts, which a start could bring back;
  // a user's part has no such source.
  EXPECT_FALSE(QFile::exists(repoFile(QStringLiteral("repository_deleted.txt"))));
}

// ---------------------------------------------------------------------------------
// Archives

TEST_F(RepositoryStorageTest, AnArchiveEntryReachingOutsideItsFolderWritesNothing) {
  // The target lies two levels below the data folder, so ../ leads into inner and ../../ into the
  // data folder itself; both places are looked at below.
  const QString target = QDir(testDataDir()).filePath(QStringLiteral("inner/target"));
  ASSERT_TRUE(QDir().mkpath(target));
  // An absolute name points into the test's own folder, outside the target.
  const QString absolute = QDir(testDataDir()).filePath(QStringLiteral("abs_x.txt"));
  // The names cover steps upward with slashes and backslashes, steps hidden behind a harmless
  // first folder, an absolute path and a drive letter. The backslash forms must also be refused on
  // systems where a backslash is an ordinary character in a name.
  for (const QString &name : {QStringLiteral("../x.txt"), QStringLiteral("../../x.txt"), absolute,
                              QStringLiteral("a/../../x.txt"), QStringLiteral("..\\x.txt"), QStringLiteral("C:/x.txt"),
                              QStringLiteral("ok/..\\..\\x.txt")}) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray zip = zipSingleEntry(name, "payload");
    EXPECT_THROW(extractBase64Zip(zip.toBase64(), target), std::runtime_error);
    // Sub-folders are listed too, so not even the leading folder of a/../../x.txt or of the name
    // under ok may have been created before the refusal.
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(testDataDir()).filePath(QStringLiteral("inner/x.txt"))));
    EXPECT_FALSE(QFile::exists(QDir(testDataDir()).filePath(QStringLiteral("x.txt"))));
    EXPECT_FALSE(QFile::exists(absolute));
  }
  // A plain name in a sub-folder is written, with the entry's time.
  const QByteArray zip = zipSingleEntry(QStringLiteral("sub/ok.txt"), "payload");
  const QStringList targets = extractBase64Zip(zip.toBase64(), target);
  ASSERT_EQ(targets.size(), 1);
  EXPECT_EQ(readBytes(targets[0]), QByteArray("payload"));
  EXPECT_EQ(QFileInfo(targets[0]).lastModified(), readZipItems(zip, 100)[0].Time);
}

TEST_F(RepositoryStorageTest, ArchiveTextThatIsNotAnArchiveIsRefused) {
  // The first text has characters outside the Base64 alphabet, the second is well-formed Base64
  // but no archive, so a failure in decoding and one in unpacking both have to end in an
  // exception.
  for (const QByteArray &text : {QByteArray("not base64 !!"), QByteArray("aGVsbG8=")}) {
    EXPECT_THROW(extractBase64Zip(text, testDataDir()), std::runtime_error);
  }
}

TEST_F(RepositoryStorageTest, DemoExtractionWithoutItsArchiveSaysSo) {
  const QByteArray empty;
  EXPECT_FALSE(extractDemoProjects(editor, &empty));
  ASSERT_EQ(ui.boxTexts.size(), 1);
  EXPECT_TRUE(ui.boxTexts[0].contains(QStringLiteral("demo")));
  const QByteArray zip = zipSingleEntry(QStringLiteral("demo/demo_2.0.8_en.qnd"), "{}");
  // Base64 text broken into lines of 76 characters reads as one.
  const QByteArray all = zip.toBase64();
  QByteArray text;
  for (qsizetype i = 0; i < all.size(); i += 76) text += all.mid(i, 76) + "\r\n";
  // Makes sure that the text really is broken into more than one line; otherwise the case wouldn't
  // be tested.
  ASSERT_GT(text.count('\n'), 1);
  EXPECT_TRUE(extractDemoProjects(editor, &text));
  EXPECT_EQ(readBytes(QDir(editor.appDataPath()).filePath(QStringLiteral("demo/demo_2.0.8_en.qnd"))), "{}");
}

// ---------------------------------------------------------------------------------
// Loading

TEST_F(RepositoryStorageTest, IndexOrderComesFirstThenUnlistedFilesEachOnce) {
  // C listed twice and once in lower case, a name without a file, and A.
  const QString lines = kGuidC + "\r\n" + kGuidC + "\r\n" + kGuidC.toLower() + "\r\n" +
                        QStringLiteral("{44444444-4444-4444-8444-444444444444}\r\n") + kGuidA + "\r\n";
  QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  // The same lines in four forms: plain single bytes with CRLF, UTF-8 and UTF-16 little-endian
  // each with a byte order mark, and plain again with bare line feeds.
  const QByteArray encodings[] = {
      lines.toLatin1(),
      QByteArray("\xEF\xBB\xBF") + lines.toUtf8(),
      utf16.encode(lines),
      QString(lines).remove(QLatin1Char('\r')).toLatin1(),
  };
  for (const QByteArray &index : encodings) {
    SCOPED_TRACE(index.toHex().left(16).toStdString());
    // The state is replaced for each encoding, so that no part loaded in the previous round can
    // influence the order.
    emptyState();
    writePart(kGuidA, QStringLiteral("A"));
    writePart(kGuidB, QStringLiteral("B"));
    writePart(kGuidC, QStringLiteral("C"));
    writeBytes(repoFile(QStringLiteral("repository_index.txt")), index);
    loadRepositoryParts(editor);
    loadRepositoryTree(editor);
    // C keeps its first place, its repetition and the lower-case form are dropped, the GUID
    // without a file is passed over, A follows, and the unlisted B comes last.
    EXPECT_EQ(partListGuids(state()), QStringList({kGuidC, kGuidA, kGuidB}));
    EXPECT_EQ(guidsOf(state().FRootRepositoryTreeItem->Shapes()), QStringList({kGuidC, kGuidA, kGuidB}));
  }
}

TEST_F(RepositoryStorageTest, UnreadablePartFilesAreSkipped) {
  emptyState();
  writePart(kGuidA, QStringLiteral("good"));
  // The three bad files fail at different depths: valid JSON without a repository object, text
  // that isn't JSON, and a repository object with nothing but its type. None of them may stop the
  // loading of the good one.
  writeBytes(repoFile(kGuidB + QStringLiteral(".qndr")), "{\"meta\":{}}\r\n");
  writeBytes(repoFile(kGuidC + QStringLiteral(".qndr")), "not json");
  writeBytes(repoFile(QStringLiteral("{55555555-5555-4555-8555-555555555555}.qndr")),
             "{\"repository\":{\"type\":\"OTHER\"}}");
  loadRepositoryParts(editor);
  EXPECT_EQ(partListGuids(state()), QStringList({kGuidA}));
  // Here no file exists at all, and the call answers false rather than throwing.
  EXPECT_FALSE(loadRepositoryPart(editor, QStringLiteral("{66666666-6666-4666-8666-666666666666}")));
}

TEST_F(RepositoryStorageTest, APartsIronIsFoundByBladeAndExactPitchOrMadeUnknown) {
  struct Case {
    const char *pr;  // "" for none
    bool dropGroups;
    const char *name;  // the iron's name; "" for no iron
    float pitch;
  };
  // The name carries the pitch as a double with up to 15 significant digits: 3.85 stored as a
  // float is 3.84999990463257 when widened, while 7 and 4 are exact. The pitch may be written as a
  // string or as a bare number, as the case with 4 shows.
  const Case cases[] = {
      {R"(,"pr":{"bt":"F","p":"7"})", false, "Unknown 7mm", 7.0f},
      {R"(,"pr":{"bt":"F","p":"7"})", true, "Unknown 7mm", 7.0f},
      {R"(,"pr":{"bt":"F","p":"3.85"})", true, "Unknown 3.84999990463257mm", 3.85f},
      {R"(,"pr":{"bt":"D","p":4})", true, "Unknown 4mm", 4.0f},
      {R"(,"pr":{"bt":"","p":"0"})", true, "Unknown 0mm", 0.0f},
      {"", false, "", 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pr);
    // Dropped groups stay dropped for the following cases, so the one case with an iron that needs
    // them present comes first.
    if (c.dropGroups) dropIronGroups(editor);
    emptyState();
    QDir(repo()).removeRecursively();
    QDir().mkpath(repo());
    writePart(kGuidA, QStringLiteral("ironed"), kSquare, QString::fromUtf8(c.pr));
    ASSERT_TRUE(loadRepositoryPart(editor, kGuidA));
    const TPrickingIron *iron = state().FPartRepository.at(0)->PrickingIron();
    if (*c.name == 0) {
      EXPECT_EQ(iron, nullptr);
      continue;
    }
    ASSERT_NE(iron, nullptr);
    EXPECT_EQ(iron->Name, c.name);
    EXPECT_EQ(iron->Pitch, c.pitch);
  }
}

TEST_F(RepositoryStorageTest, AKnownIronIsTheGroupsOwn) {
  emptyState();
  writePart(kGuidA, QStringLiteral("ironed"), kSquare, QStringLiteral(R"(,"pr":{"bt":"F","p":"4.0"})"));
  ASSERT_TRUE(loadRepositoryPart(editor, kGuidA));
  const TPrickingIron *iron = state().FPartRepository.at(0)->PrickingIron();
  ASSERT_NE(iron, nullptr);
  bool own = false;
  // Compares addresses, not values: an iron with equal blade and pitch that was made just for the
  // part would not pass.
  for (const auto &group : editor.prickingIronFile().groups()) own = own || group->PrickingIron.get() == iron;
  EXPECT_TRUE(own);
}

TEST_F(RepositoryStorageTest, BuiltInPartsLoseCloseCommandsAndUserPartsKeepThem) {
  emptyState();
  const QString path = QStringLiteral("M0,0 L10,0 L10,10 Z M20,0 L30,0 L30,10 z ");
  writePart(kGuidA, QStringLiteral("built in"), path);
  writePart(kGuidB, QStringLiteral("mine"), path);
  // Being listed here by full path is what makes A a built-in part. It has to be set before
  // loading, where the close commands are removed.
  state().FSystemRepositoryFiles = {QDir(repo()).filePath(kGuidA + QStringLiteral(".qndr"))};
  loadRepositoryParts(editor);
  ASSERT_EQ(state().FPartRepository.size(), 2u);
  for (const auto &part : state().FPartRepository) {
    const bool builtIn = isBuiltInPart(state(), *part);
    EXPECT_EQ(builtIn, part->FName == QStringLiteral("built in"));
    const std::string text = part->Data().toText();
    // Only a capital Z is searched for; in the user's part the first figure has one, which is
    // enough.
    EXPECT_EQ(text.find('Z') == std::string::npos, builtIn) << text;
  }
}

TEST_F(RepositoryStorageTest, TheTreeFileArrangesThePartsAndADamagedOneIsIgnored) {
  struct Case {
    const char *tree;
    int folders;
    int rootParts;
  };
  const std::string a = kGuidA.toStdString(), b = kGuidB.toStdString(), c = kGuidC.toStdString();
  // The root holds C. Folder F1 lists A, a GUID without a part, and C again, so both reasons for
  // dropping an entry occur in one folder.
  const std::string good = R"({"name":"","id":"R","exp":false,"shapes":[")" + c +
                           R"("],"subTreeItems":[{"name":"F","id":"F1","exp":true,"shapes":[")" + a + R"(",")" +
                           "{99999999-9999-4999-8999-999999999999}" + R"(",")" + c +
                           R"("],"subTreeItems":[]}]})";
  // The string good must outlive this table, since tree only points into its characters. Three
  // root parts mean that A, B and C all counted as unfiled.
  const Case cases[] = {
      {good.c_str(), 1, 2},                                   // B unfiled; C stays in the root only
      {"not json", 0, 3},                                     // ignored
      {R"({"name":"","id":"R","shapes":[]})", 0, 3},          // no "subTreeItems": ignored
      {R"([1,2])", 0, 3},                                     // not an object: ignored
  };
  for (const Case &tc : cases) {
    SCOPED_TRACE(tc.tree);
    emptyState();
    writePart(kGuidA, QStringLiteral("A"));
    writePart(kGuidB, QStringLiteral("B"));
    writePart(kGuidC, QStringLiteral("C"));
    writeBytes(repoFile(QStringLiteral("repository_tree.json")), QByteArray(tc.tree));
    loadRepositoryParts(editor);
    loadRepositoryTree(editor);
    TRepositoryTreeItem &root = *state().FRootRepositoryTreeItem;
    EXPECT_EQ(countFolders(root), tc.folders);
    EXPECT_EQ(int(root.Shapes().size()), tc.rootParts);
    // Every part is held by exactly one folder.
    for (const auto &part : state().FPartRepository) EXPECT_NE(root.findTreeItemByShape(part.get()), nullptr);
    if (tc.folders == 0) continue;
    // The folder holds A: the unknown GUID and C, already in the root, were dropped.
    TRepositoryTreeItem *folder = root.findTreeItemByID(QStringLiteral("F1"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->IsExpanded());
    EXPECT_EQ(guidsOf(folder->Shapes()), QStringList({kGuidA}));
    // C comes from the file, and B is appended because it appears in no folder.
    EXPECT_EQ(guidsOf(root.Shapes()), QStringList({kGuidC, kGuidB}));
  }
}

TEST_F(RepositoryStorageTest, TreeRoundTripAndSearches) {
  emptyState();
  writePart(kGuidA, QStringLiteral("A"));
  writePart(kGuidB, QStringLiteral("B"));
  writePart(kGuidC, QStringLiteral("C"));
  loadRepositoryParts(editor);
  TRepositoryTreeItem &root = *state().FRootRepositoryTreeItem;
  // Builds a root with two folders both named Same, f1 and f3, and Inner as f2 inside f1; the
  // equal names show which one a search meets first.
  auto *f1 = root.addTreeItem(std::make_unique<TRepositoryTreeItem>(&state().FPartRepository));
  f1->setName(QStringLiteral("Same"));
  auto *f2 = f1->addTreeItem(std::make_unique<TRepositoryTreeItem>(&state().FPartRepository));
  f2->setName(QStringLiteral("Inner"));
  f2->setIsExpanded(true);
  auto *f3 = root.addTreeItem(std::make_unique<TRepositoryTreeItem>(&state().FPartRepository));
  f3->setName(QStringLiteral("Same"));
  f2->Shapes().push_back(root.findShapeFromPartsList(kGuidB));
  f3->Shapes().push_back(root.findShapeFromPartsList(kGuidC));
  addUnfiledPartsToRoot(state());
  EXPECT_EQ(guidsOf(root.Shapes()), QStringList({kGuidA}));

  // Depth first: the first "Same" is f1, the inner folder is found below it.
  EXPECT_EQ(root.findTreeItemByName(QStringLiteral("Same")), f1);
  EXPECT_EQ(root.findTreeItemByName(QStringLiteral("same")), nullptr);
  EXPECT_EQ(root.findTreeItemByName(QStringLiteral("Inner")), f2);
  EXPECT_EQ(f2->findTreeItemByName(QStringLiteral("Inner")), nullptr);  // not itself
  EXPECT_EQ(root.findTreeItemByID(f3->ID()), f3);
  EXPECT_EQ(root.findTreeItemByShape(root.findShapeFromPartsList(kGuidB)), f2);
  EXPECT_EQ(root.findParentTreeItem(f2), f1);
  EXPECT_EQ(root.findParentTreeItem(f3), &root);
  // f2 isn't below f3, and a search from there doesn't climb to the root.
  EXPECT_EQ(f3->findParentTreeItem(f2), nullptr);
  // The GUID lookup compares exact text, unlike the index, where a lower-case GUID counts as the
  // same part.
  EXPECT_EQ(root.findShapeFromPartsList(kGuidA.toLower()), nullptr);

  saveRepositoryTree(editor);
  const QByteArray bytes = readBytes(repoFile(QStringLiteral("repository_tree.json")));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_TRUE(bytes.endsWith("}\r\n"));
  EXPECT_TRUE(bytes.startsWith("{\"name\":\"\",\"id\":\"" + root.ID().toUtf8() + "\",\"exp\":false,\"shapes\":[\""));

  // A fresh state has none of the folders built above, so what is found afterwards can only come
  // from the file. The reference root belongs to the replaced state and isn't used from here on.
  emptyState();
  loadRepositoryParts(editor);
  loadRepositoryTree(editor);
  TRepositoryTreeItem &again = *state().FRootRepositoryTreeItem;
  ASSERT_EQ(again.TreeItems().size(), 2u);
  EXPECT_EQ(again.TreeItems()[0]->Name(), QStringLiteral("Same"));
  ASSERT_EQ(again.TreeItems()[0]->TreeItems().size(), 1u);
  EXPECT_TRUE(again.TreeItems()[0]->TreeItems()[0]->IsExpanded());
  EXPECT_EQ(guidsOf(again.TreeItems()[0]->TreeItems()[0]->Shapes()), QStringList({kGuidB}));
  EXPECT_EQ(guidsOf(again.TreeItems()[1]->Shapes()), QStringList({kGuidC}));
  EXPECT_EQ(guidsOf(again.Shapes()), QStringList({kGuidA}));
}

// ---------------------------------------------------------------------------------
// Saving

TEST_F(RepositoryStorageTest, PartAndIndexFilesHaveTheirBytes) {
  emptyState();
  // The name holds one letter outside ASCII and one slash, the two things that the file writes as
  // escapes.
  writePart(kGuidA, QStringLiteral("Gürtel/Ende"));
  loadRepositoryParts(editor);
  ASSERT_EQ(state().FPartRepository.size(), 1u);
  saveRepositoryPart(editor, *state().FPartRepository[0]);
  const QByteArray part = readBytes(repoFile(kGuidA + QStringLiteral(".qndr")));
  EXPECT_TRUE(part.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"Quillon_Repository\",\"version\":\"3.7.9\"},"
                              "\"repository\":{\"id\":\"1\",\"type\":\"OTHER\","));
  EXPECT_TRUE(part.contains("\"nm\":\"G\\u00FCrtel\\/Ende\""));
  EXPECT_TRUE(part.endsWith("}}\r\n"));
  EXPECT_EQ(part.count('\n'), 1);
  // The three bytes of the byte order mark are skipped. Bytes are cast because char may be signed,
  // where 0x80 and above would turn negative and pass the upper limit; the lower limit of 0x0A
  // lets the final CR and LF through.
  for (const char ch : part.mid(3)) EXPECT_GE(static_cast<unsigned char>(ch), 0x0A);  // ASCII body
  for (const char ch : part.mid(3)) EXPECT_LT(static_cast<unsigned char>(ch), 0x80);

  saveRepositoryIndex(editor);
  EXPECT_EQ(readBytes(repoFile(QStringLiteral("repository_index.txt"))), (kGuidA + "\r\n").toLatin1());
  // An empty part list leaves the index alone.
  emptyState();
  // Writing now would replace the index with an empty one and lose the order saved before.
  saveRepositoryIndex(editor);
  EXPECT_EQ(readBytes(repoFile(QStringLiteral("repository_index.txt"))), (kGuidA + "\r\n").toLatin1());
}

// ---------------------------------------------------------------------------------
// Import

TEST_F(RepositoryStorageTest, ImportCopiesNewFilesAndSaysHowMany) {
  emptyState();
  const QString from = QDir(testDataDir()).filePath(QStringLiteral("import"));
  ASSERT_TRUE(QDir().mkpath(from));
  for (const QString &g : {kGuidA, kGuidB, kGuidC})
    writeBytes(QDir(from).filePath(g + QStringLiteral(".qndr")), partFileBytes(g, g.mid(1, 3), kSquare));
  // Another repository's record of deleted built-in parts is not copied.
  writeBytes(QDir(from).filePath(QStringLiteral("repository_deleted.txt")), "{A}\r\n");

  importPartsFromFolder(editor, from);
  ASSERT_EQ(ui.boxTexts.size(), 1);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("3 templates were imported successfully."));
  EXPECT_EQ(guidsOf(state().FRootRepositoryTreeItem->Shapes()), QStringList({kGuidA, kGuidB, kGuidC}));
  EXPECT_FALSE(QFile::exists(repoFile(QStringLiteral("repository_deleted.txt"))));

  // The files are in the repository by now, so the same import copies none, files no part twice
  // and still shows a box.
  importPartsFromFolder(editor, from);
  ASSERT_EQ(ui.boxTexts.size(), 2);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("There was nothing to imported."));
  EXPECT_EQ(state().FPartRepository.size(), 3u);
  EXPECT_EQ(state().FRootRepositoryTreeItem->Shapes().size(), 3u);

  const QString one = QDir(testDataDir()).filePath(QStringLiteral("one"));
  ASSERT_TRUE(QDir().mkpath(one));
  // A single new part in a folder of its own brings out the singular wording and joins the three
  // already loaded.
  const QString d = QStringLiteral("{77777777-7777-4777-8777-777777777777}");
  writeBytes(QDir(one).filePath(d + QStringLiteral(".qndr")), partFileBytes(d, QStringLiteral("D"), kSquare));
  importPartsFromFolder(editor, one);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("One template was imported successfully."));
  EXPECT_EQ(state().FPartRepository.size(), 4u);
}

TEST_F(RepositoryStorageTest, ImportingAnEmptyOrMissingFolderShowsNothing) {
  emptyState();
  const QString empty = QDir(testDataDir()).filePath(QStringLiteral("empty"));
  ASSERT_TRUE(QDir().mkpath(empty));
  // Such folders are passed over without a box, in contrast to a folder whose parts are all
  // present already, which is answered with a message. The last path is an empty text.
  for (const QString &folder : {empty, QDir(testDataDir()).filePath(QStringLiteral("missing")), QString()})
    importPartsFromFolder(editor, folder);
  EXPECT_TRUE(ui.boxKeys.isEmpty());
}

}  // namespace
}  // namespace quillon::test
