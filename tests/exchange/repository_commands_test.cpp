// The parts repository's window commands on the folder tree and the part files, and the
// demo projects: unpacked when missing, opened, and clean under the drawing check.
#include "exchange/repository_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

#include "edit/drawing_check.h"
#include "exchange/repository_storage.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/options.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"

namespace quillon {
namespace {

QString guidOf(const TQN_Path &part) { return QString::fromStdString(part.FGUID.toString()); }

// A file that can't be opened gives an empty array, just like an empty file, so equal results
// alone don't prove that a file exists; the export test lists the folder before it compares bytes.
QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A repository of this shape, every part with its file written:
//   A/            (folder)
//     A1/         (folder)  p3
//     p2
//   B/            (folder)
//   p1
class RepositoryCommandsTest : public test::EditorTest {
 protected:
  RepositoryCommandsTest() {
    // Must come first: folder() hands each tree item the address of this state's part list, and
    // part() appends to that list.
    editor.setRepository(std::make_shared<TRepositoryState>());
    TRepositoryTreeItem &r = root();
    A = r.addTreeItem(folder("A"));
    A1 = A->addTreeItem(folder("A1"));
    B = r.addTreeItem(folder("B"));
    p1 = part("p1", r);
    p2 = part("p2", *A);
    p3 = part("p3", *A1);
  }

  TRepositoryState &state() { return *editor.repository(); }
  TRepositoryTreeItem &root() { return *state().FRootRepositoryTreeItem; }

  std::unique_ptr<TRepositoryTreeItem> folder(const char *name) {
    auto f = std::make_unique<TRepositoryTreeItem>(&state().FPartRepository);
    f->setName(QString::fromLatin1(name));
    return f;
  }
  // The part list owns the part, while the folder holds only a plain pointer to it, so a deletion
  // has to clear both. The default length gives a part of 20 x 10.
  TQN_Path *part(const char *name, TRepositoryTreeItem &in, float length = 20.0f) {
    auto p = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    p->drawLinePath({0.0f, 0.0f}, {length, 10.0f});
    p->FShapeType = TShapeKind::Other;
    p->FName = QString::fromLatin1(name);
    TQN_Path *raw = p.get();
    state().FPartRepository.push_back(std::move(p));
    in.Shapes().push_back(raw);
    // Saved last so that the file carries the name set above; the delete and export tests rely on
    // the file being there from the start.
    saveRepositoryPart(editor, *raw);
    return raw;
  }
  QString fileOf(const TQN_Path &p) const {
    return QDir(editor.repositoryPath()).filePath(guidOf(p) + QStringLiteral(".qndr"));
  }
  // The rows as "name" (folders end in "/"), in display order, indented by depth.
  QStringList picture() {
    QStringList lines;
    // The lambda receives itself as its first argument in order to recurse, and its return type is
    // spelled out because a deduced one would not be known yet at the inner call.
    const auto walk = [&](auto &self, TRepositoryTreeItem &f, int depth) -> void {
      const QString indent(depth * 2, QLatin1Char(' '));
      for (const auto &sub : f.TreeItems()) {
        lines << indent + sub->Name() + QLatin1Char('/');
        self(self, *sub, depth + 1);
      }
      for (TQN_Path *p : f.Shapes()) lines << indent + p->FName;
    };
    walk(walk, root(), 0);
    return lines;
  }

  TRepositoryTreeItem *A = nullptr, *A1 = nullptr, *B = nullptr;
  TQN_Path *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
};

TEST_F(RepositoryCommandsTest, DisplayOrderPutsSubFoldersBeforePartsAndFindsHoldingFolders) {
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "    p3", "  p2", "B/", "p1"}));
  // Three folders and three parts give six rows: A, A1, p3, p2, B, p1. The root has no row of its
  // own, so index 1 is A1 and index 2 is p3.
  const std::vector<TRepositoryRow> rows = repositoryRowsInDisplayOrder(root());
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1].Folder, A1);
  EXPECT_EQ(rows[2].Part, p3);
  EXPECT_EQ(holdingFolder(root(), {A1, nullptr}), A);
  EXPECT_EQ(holdingFolder(root(), {nullptr, p3}), A1);
  EXPECT_EQ(holdingFolder(root(), {nullptr, p1}), &root());
}

TEST_F(RepositoryCommandsTest, NewFoldersAreNumberedFromTheSmallestFreeNumber) {
  newRepositoryFolder(state(), nullptr);
  newRepositoryFolder(state(), nullptr);
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "    p3", "  p2", "B/", "New Folder1/", "New Folder2/", "p1"}));

  // After New Folder1 is deleted its name is free again.
  deleteRepositoryRowsNow(editor, {{root().findTreeItemByName(QStringLiteral("New Folder1")), nullptr}});
  // Number 2 is still taken, so 1 is the smallest free number. The folder is appended all the
  // same, and the last picture shows New Folder1 after New Folder2.
  EXPECT_EQ(newRepositoryFolder(state(), nullptr)->Name(), QStringLiteral("New Folder1"));

  // A name used anywhere below the root counts; a selected folder receives the new one, a
  // selected part's folder too.
  A1->setName(QStringLiteral("New Folder3"));
  // Numbers 1 and 2 are taken in the root and 3 by the renamed A1, so the folder created in A gets
  // 4 although no sibling there uses 1 or 2.
  const TRepositoryRow inA{A, nullptr};
  EXPECT_EQ(newRepositoryFolder(state(), &inA)->Name(), QStringLiteral("New Folder4"));
  const TRepositoryRow beside{nullptr, p3};
  EXPECT_EQ(newRepositoryFolder(state(), &beside)->Name(), QStringLiteral("New Folder5"));
  EXPECT_EQ(picture(), (QStringList{"A/", "  New Folder3/", "    New Folder5/", "    p3", "  New Folder4/", "  p2",
                                    "B/", "New Folder2/", "New Folder1/", "p1"}));
}

TEST_F(RepositoryCommandsTest, MovingAFolderIntoItselfOrItsOwnChildIsIgnored) {
  const QStringList before = picture();
  // p1 could be moved on its own, yet it must stay as well: one impossible folder in the batch
  // refuses the whole move and leaves the tree as it was.
  for (TRepositoryTreeItem *destination : {A, A1}) {
    EXPECT_FALSE(moveRepositoryRows(state(), {{A, nullptr}, {nullptr, p1}}, destination));
    EXPECT_EQ(picture(), before);
  }
  // The folder to move comes first, the destination second. A inside A1 or inside itself would cut
  // the branch off from the root; A1 into A passes although it already lies there.
  EXPECT_FALSE(checkNoLoop(A, A1));
  EXPECT_FALSE(checkNoLoop(A, A));
  EXPECT_TRUE(checkNoLoop(A1, A));
  EXPECT_TRUE(checkNoLoop(A, B));
}

TEST_F(RepositoryCommandsTest, MovedRowsGoToTheEndOfTheDestinationsLists) {
  // A part row as the destination stands for its folder.
  TRepositoryTreeItem *destination = moveDestinationOf(root(), {nullptr, p2});
  ASSERT_EQ(destination, A);
  // Folders and parts go to separate lists: B lands behind A1 and p1 behind p2, even though p1 is
  // named before B.
  EXPECT_TRUE(moveRepositoryRows(state(), {{nullptr, p1}, {B, nullptr}}, destination));
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "    p3", "  B/", "  p2", "  p1"}));
  // A part moves into a folder whose sub-folders it then follows.
  EXPECT_TRUE(moveRepositoryRows(state(), {{nullptr, p3}}, A));
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "  B/", "  p2", "  p1", "  p3"}));
  // The destination among the moved folders: ignored like any loop.
  EXPECT_FALSE(moveRepositoryRows(state(), {{B, nullptr}, {nullptr, p3}}, B));
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "  B/", "  p2", "  p1", "  p3"}));
}

TEST_F(RepositoryCommandsTest, DeletingAFolderWithItsSelectedSubFolderDeletesEachOnce) {
  // The paths are built now because fileOf reads the GUID from the part, and both parts are freed
  // by the deletion.
  const QString f2 = fileOf(*p2), f3 = fileOf(*p3);
  ASSERT_TRUE(QFileInfo::exists(f2) && QFileInfo::exists(f3));
  // The sub-folder and a part inside it are selected along with their ancestor.
  deleteRepositoryRowsNow(editor, {{nullptr, p3}, {A1, nullptr}, {A, nullptr}});
  // p3 is covered three times, by its own row and through A1 and A, while p2 is reached only
  // through A. Each must leave the tree, the part list and the disk without being freed twice.
  EXPECT_EQ(picture(), (QStringList{"B/", "p1"}));
  EXPECT_FALSE(QFileInfo::exists(f2));
  EXPECT_FALSE(QFileInfo::exists(f3));
  ASSERT_EQ(state().FPartRepository.size(), 1u);
  EXPECT_EQ(state().FPartRepository.front().get(), p1);
  EXPECT_TRUE(state().FIndexChanged);
}

TEST_F(RepositoryCommandsTest, DeleteAsksFirstAndLetsTheDotToolTemplateGo) {
  const QString f1 = fileOf(*p1);
  // The tool holds a plain pointer to the part; unless the deletion resets it, it would point to
  // freed memory.
  editor.tool().FRepositoryTemplate = p1;
  ui.yesNoAnswers = {false};
  EXPECT_FALSE(deleteRepositoryRows(editor, {{nullptr, p1}}));
  EXPECT_TRUE(QFileInfo::exists(f1));
  EXPECT_EQ(ui.boxKeys.last(), QStringLiteral("ok2delete?"));
  EXPECT_EQ(ui.removalKeys, QStringList{QStringLiteral("ok2delete?")});  // No is the default
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("Is it okay to delete?"));

  ui.yesNoAnswers = {true};
  EXPECT_TRUE(deleteRepositoryRows(editor, {{nullptr, p1}}));
  EXPECT_FALSE(QFileInfo::exists(f1));
  EXPECT_EQ(editor.tool().FRepositoryTemplate, nullptr);
  EXPECT_EQ(state().FPartRepository.size(), 2u);
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "    p3", "  p2", "B/"}));
}

TEST_F(RepositoryCommandsTest, RenamingAPartRewritesItsFileAndAFolderOnlyItsName) {
  // The answers are used up in this order, one per box, and nullopt stands for Cancel.
  ui.inputAnswers = {QStringLiteral("Card slot"), QStringLiteral("Wallets"), std::nullopt};
  EXPECT_TRUE(renameRepositoryRow(editor, {nullptr, p2}));
  EXPECT_EQ(p2->FName, QStringLiteral("Card slot"));
  EXPECT_TRUE(readAll(fileOf(*p2)).contains("\"nm\":\"Card slot\""));
  EXPECT_TRUE(renameRepositoryRow(editor, {A, nullptr}));
  EXPECT_EQ(A->Name(), QStringLiteral("Wallets"));
  // Cancel keeps the name; the box proposed each row's own text.
  EXPECT_FALSE(renameRepositoryRow(editor, {B, nullptr}));
  EXPECT_EQ(B->Name(), QStringLiteral("B"));
  EXPECT_EQ(ui.inputInitials, (QStringList{"p2", "A", "B"}));
  // Only the last three keys are compared, since boxes shown while the editor started may precede
  // them.
  EXPECT_EQ(ui.boxKeys.mid(ui.boxKeys.size() - 3), (QStringList{"renametemplate", "renametemplate", "renametemplate"}));
}

TEST_F(RepositoryCommandsTest, SortIsOrdinalAndUpDownStayWithinTheirList) {
  TQN_Path *a = part("a", *A);
  TQN_Path *bigB = part("B", *A);
  // Sorting from a part row sorts the part's folder: "B" before "a" before "p2".
  sortRepositoryFolderOf(state(), {nullptr, a});
  // Ordinal order goes by character code: B is 0x42, a is 0x61 and p is 0x70. An order that
  // ignored case would give a, B, p2. The sub-folder A1 keeps its place ahead of the parts.
  EXPECT_EQ(picture(), (QStringList{"A/", "  A1/", "    p3", "  B", "  a", "  p2", "B/", "p1"}));
  EXPECT_TRUE(state().FIndexChanged);

  // The first part does not pass above the folder before it, the last folder not below.
  EXPECT_FALSE(moveRepositoryRowUp(state(), {nullptr, bigB}));
  EXPECT_FALSE(moveRepositoryRowDown(state(), {A1, nullptr}));
  EXPECT_TRUE(moveRepositoryRowDown(state(), {nullptr, bigB}));
  EXPECT_TRUE(moveRepositoryRowDown(state(), {A, nullptr}));
  EXPECT_EQ(picture(), (QStringList{"B/", "A/", "  A1/", "    p3", "  a", "  B", "  p2", "p1"}));
  EXPECT_TRUE(moveRepositoryRowUp(state(), {A, nullptr}));
  EXPECT_EQ(root().TreeItems().front().get(), A);
}

TEST_F(RepositoryCommandsTest, RegisteringTheSelectionMakesAPartWithItsFileAndIndex) {
  TQN_Path *l1 = addLine({100.0f, 50.0f}, {160.0f, 50.0f});
  TQN_Path *l2 = addLine({160.0f, 50.0f}, {160.0f, 80.0f});
  // Registering needs a non-empty name and a selection; the first three rows each lack one of them
  // and only the last registers.
  struct Case {
    std::optional<QString> answer;
    bool select;
    bool registers;
  };
  const Case cases[] = {{std::nullopt, true, false},
                        {QString(), true, false},
                        {QStringLiteral("Strap end"), false, false},
                        {QStringLiteral("Strap end"), true, true}};
  for (const Case &c : cases) {
    l1->SetSelected(c.select);
    l2->SetSelected(c.select);
    ui.inputAnswers = {c.answer};
    const std::size_t before = state().FPartRepository.size();
    TQN_Path *made = registerSelectedShapesAsPart(editor);
    EXPECT_EQ(made != nullptr, c.registers);
    EXPECT_EQ(state().FPartRepository.size(), before + (c.registers ? 1 : 0));
    if (!made) continue;
    EXPECT_EQ(made->FName, QStringLiteral("Strap end"));
    EXPECT_EQ(root().Shapes().back(), made);
    // Moved to the origin, its size kept.
    const TRectF box = made->getBoundary(false);
    // The lines span x 100 to 160 and y 50 to 80, so the shift is -100 and -50 and the box becomes
    // 60 x 30.
    EXPECT_NEAR(box.Left, 0.0f, 1e-4);
    EXPECT_NEAR(box.Top, 0.0f, 1e-4);
    EXPECT_NEAR(box.Right, 60.0f, 1e-3);
    EXPECT_NEAR(box.Bottom, 30.0f, 1e-3);
    EXPECT_FALSE(l1->FSelected || l2->FSelected);
    EXPECT_EQ(editor.doc().PathList().Count(), 2);  // the shapes stay in the drawing
    EXPECT_TRUE(QFileInfo::exists(fileOf(*made)));
    const QByteArray index = readAll(QDir(editor.repositoryPath()).filePath(QString::fromLatin1(kRepositoryIndexFile)));
    // The new part is last in the part list, behind p1, p2 and p3, and the index follows that
    // order, so its GUID must be the final line. The index is on disk as soon as the call returns.
    EXPECT_TRUE(index.endsWith(guidOf(*made).toLatin1() + "\r\n"));
    EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("\"Strap end\" has been registered successfully."));
  }
}

TEST_F(RepositoryCommandsTest, AddToCanvasStampsACopyOfThePart) {
  const std::size_t before = undoStates();
  TQN_Path *copy = addRepositoryPartToCanvas(editor, *p1);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, p1);
  EXPECT_EQ(editor.doc().PathList().Count(), 1);
  EXPECT_EQ(undoStates(), before + 1);
  const TRectF box = copy->getBoundary(false);
  // Only the size is compared, 20 x 10 as drawn by part(); where the copy lands on the canvas is
  // left open here.
  EXPECT_NEAR(box.Right - box.Left, 20.0f, 1e-3);
  EXPECT_NEAR(box.Bottom - box.Top, 10.0f, 1e-3);
}

TEST_F(RepositoryCommandsTest, BuiltInFoldersTakeTheirNamesFromThePhraseTable) {
  // A built-in folder is recognised by its ID, not by its name, so giving these IDs to B and A1 is
  // enough to have them renamed.
  B->setID(QString::fromLatin1(kTranslatedRepositoryFolderIDs[0]));
  A1->setID(QString::fromLatin1(kTranslatedRepositoryFolderIDs[5]));
  translateRepositoryFolders(editor);
  EXPECT_EQ(B->Name(), QStringLiteral("Coins and Bills"));
  EXPECT_EQ(A1->Name(), QStringLiteral("Square"));
  EXPECT_EQ(A->Name(), QStringLiteral("A"));
}

TEST_F(RepositoryCommandsTest, ExportWritesThePartFilesOfTheRowsForAnotherRepository) {
  const QString out = QDir(test::testDocumentsDir()).filePath(QStringLiteral("export"));
  ASSERT_TRUE(QDir().mkpath(out));
  const auto exported = [&] {
    QStringList names = QDir(out).entryList(QDir::Files, QDir::Name);
    return names;
  };
  // A folder stands for every part below it; the part inside it is not written twice.
  EXPECT_EQ(exportRepositoryParts(editor, {{nullptr, p3}, {A, nullptr}}, out), 2);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("2 templates were exported successfully."));
  // File names are GUIDs that the test doesn't choose, so which of p2 and p3 comes first isn't
  // known; both lists are sorted instead.
  QStringList expected{QFileInfo(fileOf(*p2)).fileName(), QFileInfo(fileOf(*p3)).fileName()};
  expected.sort();
  EXPECT_EQ(exported(), expected);
  EXPECT_EQ(readAll(QDir(out).filePath(expected.front())), readAll(QDir(editor.repositoryPath()).filePath(expected.front())));

  // No rows: every part; a file of the same part there is written again.
  EXPECT_EQ(exportRepositoryParts(editor, {}, out), 3);
  // The count of 3 includes p2 and p3, whose files were there already. They are written under the
  // same names, so the folder holds 3 files and not 5.
  EXPECT_EQ(exported().size(), 3);
  EXPECT_EQ(exportRepositoryParts(editor, {{nullptr, p1}}, out), 1);
  EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("One template was exported successfully."));

  // The repository folder itself, or a folder that does not exist: nothing is touched.
  for (const QString &folder : {editor.repositoryPath(), QDir(out).filePath(QStringLiteral("missing"))}) {
    EXPECT_EQ(exportRepositoryParts(editor, {}, folder), 0);
    EXPECT_EQ(ui.boxTexts.last(), QStringLiteral("There was nothing to export."));
  }
  // The originals must survive the attempt to export the repository onto itself, where source and
  // target would be the same file.
  EXPECT_TRUE(QFileInfo::exists(fileOf(*p1)));
  EXPECT_TRUE(QFileInfo::exists(fileOf(*p2)));
}

// ---------------------------------------------------------------------------------
// Demo projects

class DemoProjectTest : public test::EditorTest {};

TEST_F(DemoProjectTest, OpenDemoUnpacksTheMissingFileAndOpensItUnchanged) {
  const QString file = demoProjectFileName(editor);
  ASSERT_FALSE(QFileInfo::exists(file));
  openDemoProject(editor);
  ASSERT_TRUE(QFileInfo::exists(file)) << ui.boxTexts.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(editor.fileName(), file);
  EXPECT_FALSE(editor.doc().PathList().IsChanged);
  EXPECT_GT(editor.doc().PathList().Count(), 100);
  // The other language's project came with it.
  EXPECT_TRUE(QFileInfo::exists(QDir(editor.appDataPath()).filePath(QStringLiteral("demo/demo_2.0.8_ja.qnd"))));
}

TEST_F(DemoProjectTest, BothDemoProjectsAreCardHoldersWithoutDrawingCheckWarnings) {
  ASSERT_TRUE(extractDemoProjects(editor));
  for (const char *name : {"demo/demo_2.0.8_en.qnd", "demo/demo_2.0.8_ja.qnd"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(openProject(editor, QDir(editor.appDataPath()).filePath(QString::fromLatin1(name))));
    EXPECT_TRUE(collectDrawingCheckWarnings(editor).empty());
    int holes = 0, texts = 0, outlines = 0;
    for (TQN_Path *s : editor.doc().PathList()) {
      // Each comparison adds 0 or 1, and a shape may count in more than one total, since outlines
      // goes by the pallet index and not by the kind.
      holes += s->isKind(TShapeKind::Hole);
      texts += s->isKind(TShapeKind::Text);
      outlines += s->FPalletIndex == 0;
    }
    EXPECT_EQ(texts, 5);
    EXPECT_GT(holes, 100);
    EXPECT_GT(outlines, 20);
  }
}

TEST_F(DemoProjectTest, StartUpOpensTheDemoOnlyWhenTheSettingAsks) {
  // The order matters: the setting is off while no demo file exists, so the checks below also show
  // that nothing was unpacked. Once the demo has been opened, that could no longer be seen.
  editor.changeOptions().LoadDemoProjectAtStartup = false;
  openDemoProjectAtStartUp(editor);
  EXPECT_TRUE(editor.fileName().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(demoProjectFileName(editor)));
  editor.changeOptions().LoadDemoProjectAtStartup = true;
  openDemoProjectAtStartUp(editor);
  EXPECT_EQ(editor.fileName(), demoProjectFileName(editor));
}

}  // namespace
}  // namespace quillon
