// The parts repository window: its rows, buttons, move mode and the dot tool's template,
// and the key that opens it from the main window.
#include "exchange/ui/repository_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

#include "exchange/repository_storage.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/ui/canvas_widget.h"
#include "shell/project_file.h"
#include "shell/ui/main_window.h"
#include "shell/ui/start_up.h"
#include "support/editor_fixture.h"
#include "support/test_env.h"

namespace quillon {
namespace {

// Folders "Wallets" (with "Cards" and a part) and "Keys", a part at the top level.
class RepositoryWindowTest : public test::EditorTest {
 protected:
  // The state must be set before folder() and part() run, since both reach through
  // editor.repository(). The window is opened last, so that its first rows already show the
  // finished tree: two folders in the root, one nested folder and three parts.
  RepositoryWindowTest() {
    editor.setRepository(std::make_shared<TRepositoryState>());
    TRepositoryTreeItem &root = *editor.repository()->FRootRepositoryTreeItem;
    wallets = root.addTreeItem(folder("Wallets"));
    cards = wallets->addTreeItem(folder("Cards"));
    root.addTreeItem(folder("Keys"));
    slot = part("Card slot", *cards);
    part("Coin pocket", *wallets);
    strap = part("Strap end", root);
    window.openRepository();
  }

  // The caller hands the item to addTreeItem and keeps the plain pointer that call returns. The
  // item is built on the address of the state's part list, so folders belong to one particular
  // repository state.
  std::unique_ptr<TRepositoryTreeItem> folder(const char *name) {
    auto f = std::make_unique<TRepositoryTreeItem>(&editor.repository()->FPartRepository);
    f->setName(QString::fromLatin1(name));
    return f;
  }
  // The repository's part list owns the shape, while the folder lists just its plain pointer,
  // taken before the move empties `p`. Saving the part writes the file that the deletion test
  // later looks for.
  TQN_Path *part(const char *name, TRepositoryTreeItem &in) {
    auto p = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, -1);
    p->drawLinePath({0.0f, 0.0f}, {40.0f, 25.0f});
    p->FShapeType = TShapeKind::Other;
    p->FName = QString::fromLatin1(name);
    TQN_Path *raw = p.get();
    editor.repository()->FPartRepository.push_back(std::move(p));
    in.Shapes().push_back(raw);
    saveRepositoryPart(editor, *raw);
    return raw;
  }

  QTreeWidget *tree() { return window.findChild<QTreeWidget *>(QStringLiteral("tvRepository")); }
  QPushButton *button(const char *name) { return window.findChild<QPushButton *>(QString::fromLatin1(name)); }
  // ASSERT leaves this helper alone, not the calling test, which goes on after a failure. The
  // enabled check matters because Qt ignores click() on a disabled button, and the test would then
  // fail further on with a less telling message.
  void click(const char *name) {
    QPushButton *b = button(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
  }
  // A row is a pair of folder and part with one side null: {wallets, nullptr} is a folder row,
  // {nullptr, strap} a part row.
  void select(std::initializer_list<TRepositoryRow> rows) { window.selectRows(rows); }
  // The rows as the tree shows them, indented by depth.
  QStringList rows() {
    QStringList lines;
    // The iterator goes depth first, a parent before its children, and takes in rows under closed
    // folders too, so the result does not depend on what is expanded.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent()) ++depth;
      // Two blanks a level: "Card slot" has the parents Cards and Wallets, so its depth is 2 and
      // it gets four blanks.
      lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines;
  }

  // Built before the constructor's body runs, thus before the repository state is set;
  // openRepository() is what fills it.
  TfrmRepository window{editor};
  // Plain pointers into the repository, owned by it: once a test deletes a row, the pointer to it
  // must not be followed.
  TRepositoryTreeItem *wallets = nullptr, *cards = nullptr;
  TQN_Path *slot = nullptr, *strap = nullptr;
};

TEST_F(RepositoryWindowTest, ShowsFoldersBeforePartsWithTheButtonsOfNoSelection) {
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Template Repository"));
  EXPECT_EQ(rows(), (QStringList{"Wallets", "  Cards", "    Card slot", "  Coin pocket", "Keys", "Strap end"}));
  EXPECT_EQ(tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
  // Top-level row 0 is the folder Wallets and row 2 the part "Strap end": folders carry an icon,
  // parts none.
  EXPECT_FALSE(tree()->topLevelItem(0)->icon(0).isNull());
  EXPECT_TRUE(tree()->topLevelItem(2)->icon(0).isNull());
  struct Case {
    const char *button;
    const char *text;
    bool enabled;
  };
  for (const Case &c : {Case{"sbAddToCanvas", "Add To Canvas", false}, Case{"sbRename", "Rename", false},
                        Case{"btnSortTemplate", "Sort", false}, Case{"sbDelete", "Delete", false},
                        Case{"sbRT_NewFolder", "New Folder", true}, Case{"sbRT_Move", "Move", false},
                        Case{"sbRT_Up", "Up", false}, Case{"sbRT_Down", "Down", false},
                        Case{"btnClose", "Close", true}}) {
    SCOPED_TRACE(c.button);
    ASSERT_NE(button(c.button), nullptr);
    EXPECT_EQ(button(c.button)->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(button(c.button)->isEnabled(), c.enabled);
  }
}

TEST_F(RepositoryWindowTest, ButtonsFollowTheSelection) {
  select({{nullptr, strap}});
  EXPECT_TRUE(button("sbAddToCanvas")->isEnabled());
  EXPECT_TRUE(button("sbRT_Up")->isEnabled());
  EXPECT_FALSE(button("sbRT_Down")->isEnabled());  // the last top-level row
  // Wallets is the first top-level row, so the two direction buttons are the reverse of those for
  // the last row above.
  select({{wallets, nullptr}});
  EXPECT_FALSE(button("sbAddToCanvas")->isEnabled());
  EXPECT_FALSE(button("sbRT_Up")->isEnabled());
  EXPECT_TRUE(button("sbRT_Down")->isEnabled());
  // With two rows selected Rename goes off, while Delete and Move stay on, for a folder and a part
  // mixed as well.
  select({{wallets, nullptr}, {nullptr, strap}});
  EXPECT_FALSE(button("sbRename")->isEnabled());
  EXPECT_TRUE(button("sbDelete")->isEnabled());
  EXPECT_TRUE(button("sbRT_Move")->isEnabled());
}

TEST_F(RepositoryWindowTest, TwoNewFolderClicksGiveNewFolder1AndNewFolder2) {
  click("sbRT_NewFolder");
  click("sbRT_NewFolder");
  // The new folders line up behind Keys yet ahead of "Strap end", as folders come before parts on
  // every level.
  EXPECT_EQ(rows(), (QStringList{"Wallets", "  Cards", "    Card slot", "  Coin pocket", "Keys", "New Folder1",
                                 "New Folder2", "Strap end"}));
  // With a folder selected the new one goes into it, and the folder opens.
  select({{cards, nullptr}});
  click("sbRT_NewFolder");
  // The number runs on from the top level and does not start again inside Cards: after 1 and 2
  // comes 3.
  EXPECT_EQ(rows().mid(0, 4), (QStringList{"Wallets", "  Cards", "    New Folder3", "    Card slot"}));
  EXPECT_TRUE(cards->IsExpanded());
}

TEST_F(RepositoryWindowTest, MovingAFolderIntoItsOwnChildIsIgnoredUntilEscOrAValidDestination) {
  const QStringList before = rows();
  select({{wallets, nullptr}});
  click("sbRT_Move");
  QWidget *caption = window.findChild<QWidget *>(QStringLiteral("pnlMoveCaption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->isVisible());
  EXPECT_TRUE(window.isMoveMode());

  // Cards lies inside Wallets, so this move would hang a folder below itself. The click must
  // change no row and leave the move mode on, so that another destination can still be picked.
  select({{cards, nullptr}});
  window.tvRepositoryClick();
  EXPECT_EQ(rows(), before);
  EXPECT_TRUE(caption->isVisible());

  // In move mode Esc ends the mode and goes no further: the window itself stays open.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isMoveMode());
  EXPECT_FALSE(caption->isVisible());
  EXPECT_TRUE(window.isVisible());

  // A part row as the destination: the rows go into its folder.
  select({{nullptr, strap}});
  click("sbRT_Move");
  // "Card slot" lies in Cards, so "Strap end" lands there, behind the part already present.
  select({{nullptr, slot}});
  window.tvRepositoryClick();
  EXPECT_FALSE(window.isMoveMode());
  EXPECT_EQ(rows(), (QStringList{"Wallets", "  Cards", "    Card slot", "    Strap end", "  Coin pocket", "Keys"}));
}

TEST_F(RepositoryWindowTest, DeletingAFolderWithItsSelectedSubFolderRemovesBothAndTheirFiles) {
  // The name is worked out before the deletion, because `slot` is gone afterwards. A part's file
  // is called after its FGUID.
  const QString slotFile =
      QDir(editor.repositoryPath()).filePath(QString::fromStdString(slot->FGUID.toString()) + QStringLiteral(".qndr"));
  ASSERT_TRUE(QFile::exists(slotFile));
  // The selection overlaps on purpose: Cards and the slot already go with Wallets, and each may be
  // removed just once.
  select({{wallets, nullptr}, {cards, nullptr}, {nullptr, slot}});
  // The answer has to be waiting before the click, which asks its question while it runs.
  ui.yesNoAnswers = {true};
  click("sbDelete");
  EXPECT_EQ(rows(), (QStringList{"Keys", "Strap end"}));
  EXPECT_FALSE(QFile::exists(slotFile));
  // Of three parts "Strap end" is left: "Coin pocket" was not selected but went with its folder
  // Wallets.
  EXPECT_EQ(editor.repository()->FPartRepository.size(), 1u);
  EXPECT_FALSE(button("sbDelete")->isEnabled());
}

TEST_F(RepositoryWindowTest, TheSelectedPartIsTheDotToolsTemplateWhileTheWindowShows) {
  select({{nullptr, slot}});
  EXPECT_EQ(window.getSelectedTemplate(), slot);
  EXPECT_EQ(editor.tool().FRepositoryTemplate, slot);
  // Selecting a folder clears the template, so the tool does not hold on to the part chosen
  // before.
  select({{cards, nullptr}});
  EXPECT_EQ(editor.tool().FRepositoryTemplate, nullptr);
  select({{nullptr, slot}});
  // The slot's row is still selected at this point, so it is the closing that clears the template.
  click("btnClose");
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(editor.tool().FRepositoryTemplate, nullptr);
}

TEST_F(RepositoryWindowTest, AddToCanvasAndDoubleClickStampThePart) {
  select({{nullptr, strap}});
  click("sbAddToCanvas");
  EXPECT_EQ(editor.doc().PathList().Count(), 1);
  QTreeWidgetItem *row = window.itemOf({nullptr, strap});
  ASSERT_NE(row, nullptr);
  // The signal is emitted directly, with no mouse position to work out; the second stamp adds to
  // the first, hence a count of 2.
  emit tree()->itemDoubleClicked(row, 0);
  EXPECT_EQ(editor.doc().PathList().Count(), 2);
}

TEST_F(RepositoryWindowTest, RenameShowsTheNewNameAndKeepsTheRowSelected) {
  select({{nullptr, strap}});
  ui.inputAnswers = {QStringLiteral("Belt end")};
  click("sbRename");
  EXPECT_EQ(rows().last(), QStringLiteral("Belt end"));
  // The same pointer comes back: the part is renamed in place, not replaced by a new one.
  EXPECT_EQ(window.getSelectedTemplate(), strap);
}

// The key Y of the main window opens the repository window.
TEST(RepositoryWindowKey, YOpensTheWindow) {
  // Written before the main window is built, so that the settings are in place when it starts.
  QFile settings(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[LeatherSim]\nChoiseMade=1\n");
  settings.close();
  TfrmQuil main({QStringLiteral("--instance-id"), QStringLiteral("77")});
  main.show();
  auto *window = main.findChild<TfrmRepository *>();
  // The repository window exists from the start as a hidden child of the main window; the key just
  // shows it.
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  // The events go straight to the canvas widget, press then release, so the test needs no keyboard
  // focus.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Y, Qt::ShiftModifier, QStringLiteral("Y"));
  QApplication::sendEvent(main.pbox, &down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Y, Qt::ShiftModifier, QStringLiteral("Y"));
  QApplication::sendEvent(main.pbox, &up);
  EXPECT_TRUE(window->isVisible());
}

// The program's start opens the demo while the setting asks for it, but never over a
// document named on the command line: that document is what the window shows.
TEST(RepositoryDemoAtStartUp, OpensOnlyWhenNoDocumentIsNamed) {
  const QString dataDir = test::testDataDir();
  const QString other = QDir(test::testDocumentsDir()).filePath(QStringLiteral("other.qnd"));
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    QFile settings(QDir(dataDir).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Turned on, the file has no [Demo] section at all, so that round also checks that the demo
    // loads by default.
    settings.write(on ? "[LeatherSim]\nChoiseMade=1\n" : "[LeatherSim]\nChoiseMade=1\n[Demo]\nLoadAtStartup=0\n");
    settings.close();
    // The first round writes the document and the second reuses it. `writer` and `f` end with this
    // block, which closes the file before createMainWindow reads it.
    if (!QFile::exists(other)) {
      // A document of one line, written by the program itself.
      TfrmQuil writer({QStringLiteral("--instance-id"), QStringLiteral("8")});
      TEditor &ed = writer.editor();
      auto line = std::make_unique<TQN_Path>(0, 0xFF000000, 1.0f, TStrokeDash::Solid, ed.doc().PathList().getNextID());
      line->drawLinePath({0.0f, 0.0f}, {30.0f, 0.0f});
      ed.doc().add(std::move(line), 0);
      QFile f(other);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(projectFileBytes(ed));
    }
    const std::unique_ptr<TfrmQuil> window = createMainWindow({other});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->editor().fileName(), other);
    EXPECT_EQ(window->editor().doc().PathList().Count(), 1);

    // Without a document on the command line the setting decides.
    const std::unique_ptr<TfrmQuil> bare = createMainWindow({});
    ASSERT_NE(bare, nullptr);
    // Compares two truths: the open file must be the demo's when `on` is true and must not be when
    // it is false.
    EXPECT_EQ(bare->editor().fileName() == demoProjectFileName(bare->editor()), on);
  }
}

}  // namespace
}  // namespace quillon
