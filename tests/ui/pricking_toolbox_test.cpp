// The pricking-iron toolbox driven as a user drives it: prong counts typed and applied,
// the refusal to delete a built-in group, OK punching only the selected holes again in
// one undo step, and the groups file written afterwards.
#include "stitching/ui/pricking_toolbox.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QKeySequence>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/file_io.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/json_text.h"
#include "shell/pricking_iron_file.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "model/pricking_iron_store.h"
#include "support/editor_fixture.h"
#include "tools/status_info.h"
#include "tools/tool_change.h"

namespace quillon {

void writeAnsweredSettings();  // main_window_test.cpp

namespace {

// Runs `open`, which opens the toolbox modally, with `drive` running on the open dialog;
// whether it ran.
bool driveToolbox(const std::function<void(TfrmChangeStitchingHoleType &)> &drive, const std::function<void()> &open) {
  bool driven = false;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TfrmChangeStitchingHoleType *>(QApplication::activeModalWidget());
    if (!dialog) return;
    driven = true;
    drive(*dialog);
  });
  open();
  return driven;
}

class PrickingToolbox : public test::EditorTest {
 protected:
  // Only the boxes the toolbox shows count: those of the editor's start are dropped.
  void SetUp() override {
    ui.boxKeys.clear();
    ui.boxTexts.clear();
  }
  const TPrickingIronGroups &groups() { return editor.prickingIronFile().groups(); }
  int rowOf(const TPrickingIronGroup *g) {
    for (int i = 0; i < static_cast<int>(groups().size()); ++i)
      if (groups()[static_cast<std::size_t>(i)].get() == g) return i;
    return -1;
  }
  // Opens the toolbox modally; `drive` runs on the open dialog.
  void runToolbox(std::function<void(TfrmChangeStitchingHoleType &)> drive) {
    EXPECT_TRUE(driveToolbox(drive, [this] { actChangeStitchingHoleShapeExecute(editor, nullptr); }));
  }
};

TEST_F(PrickingToolbox, TypedBladeCountsAreAppliedOrRefusedWithTheirMessage) {
  TfrmChangeStitchingHoleType dialog(editor);
  dialog.setUnitMode(editor.options());
  dialog.fillList();
  EXPECT_FALSE(dialog.pnlProperties->isEnabled());
  EXPECT_FALSE(dialog.btnPTB_ApplyChange->isEnabled());
  TPrickingIronGroup *group = findPrickingIronGroup(groups(), "D", 4.0f, false);
  ASSERT_TRUE(group);
  dialog.lbPrickingIronGroups->setCurrentRow(rowOf(group));
  EXPECT_EQ(dialog.getSelectedGroup(), group);
  EXPECT_TRUE(dialog.pnlProperties->isEnabled());
  EXPECT_EQ(dialog.edNumOfBlades->text(), QStringLiteral("1 2 4 6"));
  EXPECT_FALSE(dialog.btnPTB_ApplyChange->isEnabled());

  struct Accepted {
    const char *text;
    std::vector<int> counts;
  };
  for (const Accepted &c : {Accepted{"2 5 10", {1, 2, 5, 10}}, Accepted{"10,5", {1, 10, 5}}}) {
    dialog.edNumOfBlades->setFocus();
    dialog.edNumOfBlades->selectAll();
    dialog.edNumOfBlades->setText(QString::fromLatin1(c.text));
    EXPECT_TRUE(dialog.btnPTB_ApplyChangeClick()) << c.text;
    EXPECT_EQ(group->AvailableBlades, c.counts) << c.text;
    EXPECT_TRUE(dialog.isUpdated());
  }
  EXPECT_TRUE(ui.boxKeys.isEmpty());

  struct Refused {
    const char *text;
    const char *key;
  };
  for (const Refused &c : {Refused{"1  3", "bladeformaterror"}, Refused{"0", "bladeformaterror2"}}) {
    ui.boxKeys.clear();
    ui.boxTexts.clear();
    dialog.edNumOfBlades->setText(QString::fromLatin1(c.text));
    EXPECT_FALSE(dialog.btnPTB_ApplyChangeClick()) << c.text;
    ASSERT_EQ(ui.boxKeys, QStringList{QString::fromLatin1(c.key)});
    // The message is the phrase of the table, never the bare key.
    EXPECT_EQ(ui.boxTexts.front(), editor.tr(QString::fromLatin1(c.key)));
    EXPECT_NE(ui.boxTexts.front(), QString::fromLatin1(c.key));
    EXPECT_EQ(group->AvailableBlades, (std::vector<int>{1, 10, 5})) << c.text;
  }
}

TEST_F(PrickingToolbox, EditingEnablesApplyAndApplyWritesTheIron) {
  TfrmChangeStitchingHoleType dialog(editor);
  dialog.setUnitMode(editor.options());
  dialog.fillList();
  dialog.btnCreateNewGroupClick();
  TPrickingIronGroup *added = groups().back().get();
  EXPECT_EQ(dialog.getSelectedGroup(), added);
  EXPECT_EQ(dialog.lbPrickingIronGroups->currentItem()->text(), QStringLiteral("Unknown"));
  EXPECT_TRUE(dialog.btnDeletePrickingIronGroup->isEnabled());
  EXPECT_FALSE(dialog.btnPTB_ApplyChange->isEnabled());
  dialog.chkPTB_Invert->setChecked(true);  // the previews only
  EXPECT_FALSE(dialog.btnPTB_ApplyChange->isEnabled());
  dialog.nbPitch1->setValue(3.5);
  EXPECT_TRUE(dialog.btnPTB_ApplyChange->isEnabled());
  dialog.edPrickingIronName->setText(QStringLiteral("Mine 3.5"));
  ASSERT_TRUE(dialog.btnPTB_ApplyChangeClick());
  EXPECT_FALSE(dialog.btnPTB_ApplyChange->isEnabled());
  EXPECT_FLOAT_EQ(added->PrickingIron->Pitch, 3.5f);
  EXPECT_EQ(added->PrickingIron->Name, "Mine 3.5");
  EXPECT_EQ(dialog.lbPrickingIronGroups->currentItem()->text(), QStringLiteral("Mine 3.5"));
}

TEST_F(PrickingToolbox, BuiltInGroupsAreNotDeletedOwnGroupsAreAfterConfirmation) {
  TfrmChangeStitchingHoleType dialog(editor);
  dialog.fillList();
  const std::size_t count = groups().size();
  dialog.lbPrickingIronGroups->setCurrentRow(0);
  ASSERT_TRUE(groups().front()->IsSystemGroup);
  EXPECT_FALSE(dialog.btnDeletePrickingIronGroup->isEnabled());
  dialog.btnDeletePrickingIronGroupClick();
  EXPECT_EQ(ui.boxKeys, QStringList{QStringLiteral("CannotDeleteSystePrickingIrons")});
  EXPECT_EQ(groups().size(), count);
  EXPECT_EQ(dialog.lbPrickingIronGroups->count(), static_cast<int>(count));

  // The first group does not move up, the last not down.
  const TPrickingIronGroup *first = groups().front().get();
  dialog.btnUpClick(true);
  EXPECT_EQ(groups().front().get(), first);
  EXPECT_FALSE(dialog.isUpdated());

  dialog.btnCreateNewGroupClick();
  const TPrickingIronGroup *added = groups().back().get();
  dialog.btnUpClick(false);
  EXPECT_EQ(groups().back().get(), added);
  ui.boxKeys.clear();
  ui.yesNoAnswers = {false, true};
  dialog.btnDeletePrickingIronGroupClick();  // declined
  EXPECT_EQ(groups().size(), count + 1);
  dialog.btnDeletePrickingIronGroupClick();
  EXPECT_EQ(ui.boxTexts.back(), QStringLiteral("Are you sure to delete Unknown?"));
  EXPECT_EQ(groups().size(), count);
  EXPECT_EQ(dialog.lbPrickingIronGroups->count(), static_cast<int>(count));
  EXPECT_EQ(rowOf(added), -1);
}

TEST_F(PrickingToolbox, OkPunchesOnlyTheSelectedHolesInOneUndoStepAndWritesTheGroups) {
  TPrickingIronGroup *diamond = findPrickingIronGroup(groups(), "D", 4.0f, false);
  TPrickingIronGroup *french = findPrickingIronGroup(groups(), "F", 4.0f, false);
  ASSERT_TRUE(diamond && french);
  TQN_Path *a = addHole({0, 0}), *b = addHole({4, 0}), *c = addHole({8, 0});
  for (TQN_Path *h : {a, b, c})
    editor.modify(h, [&](TQN_Path &s) { s.createStichPath(s.Center(), false, diamond->PrickingIron.get(), -90.0f, 0.0f); });
  const std::string untouched = c->Data().toText();
  a->SetSelected(true);
  b->SetSelected(true);
  const std::size_t states = undoStates();

  runToolbox([&](TfrmChangeStitchingHoleType &dialog) {
    dialog.btnCreateNewGroupClick();  // changes the groups: the file is written afterwards
    dialog.edNumOfBlades->setText(QStringLiteral("2 4"));
    dialog.edPrickingIronName->setText(QStringLiteral("Mine"));
    ASSERT_TRUE(dialog.btnPTB_ApplyChangeClick());
    dialog.lbPrickingIronGroups->setCurrentRow(rowOf(french));
    dialog.chkPTB_Invert->setChecked(true);
    dialog.Button1->click();
  });

  EXPECT_EQ(undoStates(), states + 1);
  for (TQN_Path *h : {a, b}) {
    EXPECT_EQ(h->PrickingIron(), french->PrickingIron.get());
    EXPECT_TRUE(h->FStitchInversed);
    EXPECT_FLOAT_EQ(h->Rotation(), -90.0f);
  }
  EXPECT_EQ(c->PrickingIron(), diamond->PrickingIron.get());
  EXPECT_EQ(c->Data().toText(), untouched);

  const QByteArray bytes = readWholeFile(prickingIronGroupsPath(editor));
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  TPrickingIronGroups read;
  readPrickingIronGroups(parseJsonText(bytes.mid(3).toStdString()), read);
  EXPECT_EQ(prickingIronGroupsToJson(read), prickingIronGroupsToJson(groups()));
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.back()->PrickingIron->Name, "Mine");
  EXPECT_EQ(read.back()->AvailableBlades, (std::vector<int>{1, 2, 4}));
}

TEST_F(PrickingToolbox, CancelPunchesNothingAndUnappliedEditsAskFirst) {
  TPrickingIronGroup *diamond = findPrickingIronGroup(groups(), "D", 4.0f, false);
  TQN_Path *a = addHole({0, 0});
  editor.modify(a, [&](TQN_Path &s) { s.createStichPath(s.Center(), false, diamond->PrickingIron.get(), 0.0f, 0.0f); });
  a->SetSelected(true);
  const std::size_t states = undoStates();
  const std::size_t count = groups().size();
  runToolbox([&](TfrmChangeStitchingHoleType &dialog) {
    dialog.btnCreateNewGroupClick();
    dialog.nbWidth1->setValue(0.5);
    ui.yesNoCancelAnswers = {TModalResult::Cancel, TModalResult::No};
    dialog.Button1->click();  // Cancel: the dialog stays open
    EXPECT_TRUE(dialog.isVisible());
    dialog.Button1->click();  // No: closes as Cancel
  });
  EXPECT_EQ(ui.boxKeys, (QStringList{QStringLiteral("applychanges"), QStringLiteral("applychanges")}));
  EXPECT_EQ(undoStates(), states);
  EXPECT_EQ(a->PrickingIron(), diamond->PrickingIron.get());
  // The group added stays, its edit not applied.
  ASSERT_EQ(groups().size(), count + 1);
  EXPECT_FLOAT_EQ(groups().back()->PrickingIron->Width, 1.0f);
}

// The command in the window: its text, key, place in the selection's pop-up menu, and the
// "Pricking Irons" tab's button that follows its enabling and opens the toolbox.
TEST(PrickingToolboxWindow, TheCommandIsInThePopUpMenuOnItsKeyAndBehindTheTabsButton) {
  writeAnsweredSettings();
  TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("12")});
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QAction *action = window.findAction(QStringLiteral("actChangeStitchingHoleShape"));
  ASSERT_TRUE(action);
  EXPECT_EQ(action->text(), QStringLiteral("Open Pricking Iron Toolbox..."));
  EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
  EXPECT_TRUE(window.pmForSelectedItems->actions().contains(action));
  EXPECT_TRUE(window.actions().contains(action));
  auto *button = window.findChild<QPushButton *>(QStringLiteral("btnOpenPrickingToolbox"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), action->text());
  action->setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  action->setEnabled(true);
  ASSERT_TRUE(button->isEnabled());

  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TfrmChangeStitchingHoleType *>(QApplication::activeModalWidget());
    if (!dialog) return;
    opened = true;
    EXPECT_EQ(dialog->lbPrickingIronGroups->count(), static_cast<int>(window.editor().prickingIronFile().groups().size()));
    dialog->Button2->click();
  });
  button->click();
  EXPECT_TRUE(opened);
  window.hide();
}

// Ctrl+H, the key the menu item shows, opens the toolbox while a hole is selected, as a
// user presses it over the drawing.
TEST(PrickingToolboxWindow, CtrlHOpensTheToolboxWhileAHoleIsSelected) {
  writeAnsweredSettings();
  TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("12")});
  window.show();
  QApplication::setActiveWindow(&window);
  window.pbox->setFocus();
  auto hole = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                         window.editor().doc().PathList().getNextID());
  hole->drawDotPath({10, 10}, 0.5f);
  hole->FShapeType = TShapeKind::Hole;
  hole->setCenter({10, 10});
  window.editor().doc().add(std::move(hole), 0)->SetSelected(true);
  updateSelectionInfo(window.editor());
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QAction *action = window.findAction(QStringLiteral("actChangeStitchingHoleShape"));
  ASSERT_TRUE(action);
  ASSERT_TRUE(action->isEnabled());

  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TfrmChangeStitchingHoleType *>(QApplication::activeModalWidget());
    if (!dialog) return;
    opened = true;
    dialog->Button2->click();
  });
  QTest::keyClick(window.pbox, Qt::Key_H, Qt::ControlModifier);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(opened);
  window.hide();
}

// With no hole selected the command is enabled exactly while the right-hand panel shows its
// "Pricking Irons" page, whatever tool shows the panel.
TEST(PrickingToolboxWindow, ThePrickingIronsPageEnablesTheCommandWithoutSelection) {
  writeAnsweredSettings();
  TfrmQuil window({QStringLiteral("--instance-id"), QStringLiteral("12")});
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QAction *action = window.findAction(QStringLiteral("actChangeStitchingHoleShape"));
  ASSERT_TRUE(action);
  QWidget *irons = window.tabRight->findChild<QWidget *>(QStringLiteral("TabPrickingIrons"));
  ASSERT_TRUE(irons);

  sbToolsClick(window.editor(), TTool::Select);
  EXPECT_FALSE(window.tabRight->isVisible());
  EXPECT_FALSE(action->isEnabled());

  sbToolsClick(window.editor(), TTool::Mandala);
  ASSERT_TRUE(window.tabRight->isVisible());
  window.tabRight->setCurrentWidget(irons);
  EXPECT_TRUE(action->isEnabled());
  window.tabRight->setCurrentIndex(window.tabRight->indexOf(irons) == 0 ? 1 : 0);
  EXPECT_FALSE(action->isEnabled());
  window.tabRight->setCurrentWidget(irons);
  EXPECT_TRUE(action->isEnabled());

  // The select tool keeps the radial-repeat mode and its panel; once the mode is off the
  // panel closes and the command waits for a selection again.
  sbToolsClick(window.editor(), TTool::Select);
  EXPECT_TRUE(window.tabRight->isVisible());
  window.editor().display().IsRadialRepeatMode = false;
  sbToolsClick(window.editor(), TTool::Select);
  EXPECT_FALSE(window.tabRight->isVisible());
  EXPECT_FALSE(action->isEnabled());
  window.hide();
}

// The main window with the stitch tool chosen, its "Pricking Irons" page showing the
// toolbox's button; the toolbox opened with a click on it runs `drive`.
class ToolboxWindow : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  void TearDown() override { close(); }
  void open() {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("12")});
    window->show();
    settle();
    QTest::mouseClick(window->toolButton(TTool::Stitch), Qt::LeftButton);
    settle();
  }
  // The window closes as the program ends: the groups file is written.
  void close() {
    if (!window) return;
    window->close();
    window.reset();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  const TPrickingIronGroups &groups() { return window->editor().prickingIronFile().groups(); }
  void runToolbox(std::function<void(TfrmChangeStitchingHoleType &)> drive) {
    auto *button = window->findChild<QPushButton *>(QStringLiteral("btnOpenPrickingToolbox"));
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
    EXPECT_TRUE(driveToolbox(drive, [button] { QTest::mouseClick(button, Qt::LeftButton); }));
    settle();
  }
  // The next message box: its buttons are noted and `answer` is clicked.
  static void answerNextBox(QMessageBox::StandardButton answer, QMessageBox::StandardButtons *buttons) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, buttons] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      *buttons = box->standardButtons();
      if (QAbstractButton *b = box->button(answer)) QTest::mouseClick(b, Qt::LeftButton);
      else box->reject();
    });
    timer->start(10);
  }

  std::unique_ptr<TfrmQuil> window;
};

// The unit label beside the rotation box reads "degree"; deleting an own group asks with
// Yes and Cancel: Cancel keeps the group, Yes removes it.
TEST_F(ToolboxWindow, DeletingAGroupAsksYesOrCancelAndTheRotationIsInDegree) {
  const std::size_t count = groups().size();
  runToolbox([&](TfrmChangeStitchingHoleType &dialog) {
    QTest::mouseClick(dialog.btnCreateNewGroup, Qt::LeftButton);
    ASSERT_EQ(groups().size(), count + 1);
    auto *grid = qobject_cast<QGridLayout *>(dialog.pnlProperties->layout());
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, span = 0;
    grid->getItemPosition(grid->indexOf(dialog.nbAngle), &row, &column, &span, &span);
    QLayoutItem *unit = grid->itemAtPosition(row, column + 1);
    ASSERT_TRUE(unit && qobject_cast<QLabel *>(unit->widget()));
    EXPECT_EQ(qobject_cast<QLabel *>(unit->widget())->text(), QStringLiteral("degree"));

    const QMessageBox::StandardButtons yesAndCancel = QMessageBox::Yes | QMessageBox::Cancel;
    QMessageBox::StandardButtons asked;
    answerNextBox(QMessageBox::Cancel, &asked);
    QTest::mouseClick(dialog.btnDeletePrickingIronGroup, Qt::LeftButton);
    EXPECT_EQ(asked, yesAndCancel);
    EXPECT_EQ(groups().size(), count + 1);
    EXPECT_EQ(dialog.lbPrickingIronGroups->count(), static_cast<int>(count + 1));

    asked = {};
    answerNextBox(QMessageBox::Yes, &asked);
    QTest::mouseClick(dialog.btnDeletePrickingIronGroup, Qt::LeftButton);
    EXPECT_EQ(asked, yesAndCancel);
    EXPECT_EQ(groups().size(), count);
    EXPECT_EQ(dialog.lbPrickingIronGroups->count(), static_cast<int>(count));
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  });
}

// A pitch the toolbox's box takes is the pitch the iron has after the program was closed
// and started again: the groups file keeps every pitch of the box's range, from its
// smallest on, and the box takes nothing the file would not keep.
TEST_F(ToolboxWindow, APitchTheToolboxTakesComesBackAfterARestart) {
  const struct {
    const char *Typed;
    float Pitch;  // as the box takes it
  } cases[] = {{"0.3", 0.3f}, {"0.1", 0.1f}, {"0.05", kIronPitchMin}, {"1234.5", 1234.5f}};
  std::vector<std::string> names;
  for (const auto &c : cases) {
    runToolbox([&](TfrmChangeStitchingHoleType &dialog) {
      QTest::mouseClick(dialog.btnCreateNewGroup, Qt::LeftButton);
      // Clicked into, all of its text selected and replaced by the typed text; Enter
      // evaluates a number box's text.
      const auto type = [](QWidget *box, const QString &text, bool enter) {
        QTest::mouseClick(box, Qt::LeftButton);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, text);
        if (enter) QTest::keyClick(focus, Qt::Key_Return);
      };
      type(dialog.edPrickingIronName, QStringLiteral("Mine ") + QString::fromLatin1(c.Typed), false);
      type(dialog.nbPitch1, QString::fromLatin1(c.Typed), true);
      QTest::mouseClick(dialog.btnPTB_ApplyChange, Qt::LeftButton);
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    names.push_back(std::string("Mine ") + c.Typed);
    ASSERT_EQ(groups().back()->PrickingIron->Name, names.back());
    EXPECT_FLOAT_EQ(groups().back()->PrickingIron->Pitch, c.Pitch) << c.Typed;
  }

  close();
  open();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const TPrickingIronGroup *found = nullptr;
    for (const auto &g : groups())
      if (g->PrickingIron->Name == names[i]) found = g.get();
    ASSERT_NE(found, nullptr) << names[i];
    EXPECT_EQ(found->PrickingIron->Pitch, cases[i].Pitch) << names[i];
  }
}

}  // namespace
}  // namespace quillon
