// The STL export dialog: its settings file round trip, the mode switch, lengths in the
// user's unit, rebuilding while the user types, the notice for a selection without closed
// shapes, and saving from the Save button.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/folders.h"
#include "render/ui/color_picker.h"
#include "shell/ui/number_box.h"
#include "stl/stl_export_settings.h"
#include "stl/ui/stl_export_dialog.h"
#include "support/editor_fixture.h"
#include "stl/shell_checks.h"
#include "support/event_deadline.h"
#include "support/test_env.h"

namespace quillon::test {

// Tests the STL export dialog against a real editor document, from the settings it opens with to
// the mesh it builds and the file it saves. The fixture draws a selected 40 x 20 rectangle, and
// open() passes the selected shapes and the unit to the dialog and lets it build its preview. The
// tests then work the controls, measure the mesh held by the dialog's exporter, and read the
// settings file after the dialog has closed. Messages and the save name go through replaceable
// callbacks, so no other window has to be answered.
class STLExportDialog : public EditorTest {
 protected:
  STLExportDialog() {
    // Each line starts where the one before ends and the last returns to (0, 0), so the four
    // separate shapes form one closed outline. Deselecting lines breaks the outline.
    for (auto [a, b] : {std::pair<TPointF, TPointF>{{0, 0}, {40, 0}}, {{40, 0}, {40, 20}}, {{40, 20}, {0, 20}},
                        {{0, 20}, {0, 0}}})
      addLine(a, b)->SetSelected(true);
    // Only the message key is kept, so the checks do not depend on the translated wording.
    dialog.ShowMessage = [this](const QString &key, const QString &) { messages << key; };
  }

  // Hands the selection over as the command does and shows the dialog without blocking.
  void open(TUnitMode unit = umMM) {
    TSTLExportInput input;
    // The list holds plain pointers to shapes in the document, so the shapes must stay there while
    // the dialog is in use.
    for (TQN_Path *p : doc().Items())
      if (p->FSelected) input.SelList.push_back(p);
    input.UnitMode = unit;
    dialog.setMultiLang(editor.language().dictionary(), editor.language().id());
    dialog.SetupForExport(input);
    dialog.show();
    // Runs the events queued by showing, so that a test reads a laid-out dialog and a finished
    // first build.
    QApplication::processEvents();
  }
  QString settingsText() const {
    QFile f(stlExportSettingsPath());
    // A file that cannot be opened gives an empty text, so a check that some text is absent means
    // something only beside one that finds text.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // The vertical place of a group in the scrolling column.
  static int top(QWidget *w) { return w->mapTo(w->window(), QPoint(0, 0)).y(); }

  // One dialog serves a whole test and is opened again after closing, while every test gets a new
  // one with its fixture.
  TfrmSTLExportOptions dialog;
  QStringList messages;
};

TEST_F(STLExportDialog, WithoutASettingsFileItOpensWithTheFileDefaultsAndClosingWritesBothSections) {
  // The defaults below can be seen only while no file supplies other values.
  ASSERT_FALSE(QFileInfo::exists(stlExportSettingsPath()));
  open();
  EXPECT_DOUBLE_EQ(dialog.nbThickness->Value(), 2.5);
  EXPECT_EQ(dialog.cmbEdgeTopMode->currentIndex(), 1);
  EXPECT_EQ(dialog.cmbEdgeBottomMode->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(dialog.nbEdgeTopSize->Value(), 0);
  EXPECT_TRUE(dialog.rbStitchRound->isChecked());
  EXPECT_FALSE(dialog.gbStitchSizes->isEnabled());
  EXPECT_DOUBLE_EQ(dialog.nbStitchDiameter->Value(), 1.6);
  EXPECT_TRUE(dialog.rbEngraveTop->isChecked());
  EXPECT_DOUBLE_EQ(dialog.nbEngraveDepth->Value(), 0.4);
  EXPECT_EQ(dialog.cbColor->color(), 0xFFCD853Fu);
  EXPECT_EQ(dialog.cmbMaterial->currentIndex(), 0);
  EXPECT_EQ(dialog.cmbMaterial->currentText(), QStringLiteral("Leather (brown)"));
  EXPECT_TRUE(dialog.rbModePattern->isChecked());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("STL Export Options"));
  EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("Save STL..."));
  EXPECT_EQ(dialog.rbModeJig->text(), QStringLiteral("Positioning Jig"));
  // The first build ran: the piece is in the preview and the camera line in the status.
  EXPECT_NEAR(meshVolume(dialog.exporter().CurrentTris()), 40 * 20 * 2.5, 0.01);
  // The size in the status is the rectangle's 40 x 20 with the default thickness of 2.5.
  EXPECT_TRUE(dialog.lblStatus->text().startsWith(QStringLiteral("mm=40.0x20.0x2.5")));

  // Changes made in the dialog come back at the next opening.
  dialog.nbTplTotalHeight->setExactValue(7);
  dialog.chkMultiColor->setChecked(true);
  dialog.cmbMaterial->setCurrentIndex(4);
  EXPECT_EQ(dialog.cbColor->color(), 0xFFA8A8B0u);  // the preset's colour
  // Settings are written on cancelling too, not just after a save.
  dialog.reject();
  const QString text = settingsText();
  EXPECT_TRUE(text.contains(QStringLiteral("[STL]")));
  EXPECT_TRUE(text.contains(QStringLiteral("[JIG]")));
  EXPECT_TRUE(text.contains(QStringLiteral("TotalHeight=7")));
  EXPECT_TRUE(text.contains(QStringLiteral("Color=FFA8A8B0")));
  open();
  EXPECT_DOUBLE_EQ(dialog.nbTplTotalHeight->Value(), 7);
  EXPECT_TRUE(dialog.chkMultiColor->isChecked());
  EXPECT_EQ(dialog.cmbMaterial->currentIndex(), 4);
  dialog.reject();
}

TEST_F(STLExportDialog, TheModeButtonsShowTheirWholeTexts) {
  open();
  QApplication::processEvents();
  for (QRadioButton *b : {dialog.rbModePattern, dialog.rbModeJig}) {
    const QString name = b->objectName();
    // Laid out at least as large as the button asks for, and inside its group's frame.
    EXPECT_GE(b->height(), b->sizeHint().height()) << name.toStdString();
    EXPECT_GE(b->width(), b->sizeHint().width()) << name.toStdString();
    // The button's corner is mapped into the group's own coordinates, where the group's rect()
    // starts at (0, 0), so the two rectangles can be compared.
    const QRect inGroup(b->mapTo(dialog.FTplToggleGroup, QPoint(0, 0)), b->size());
    EXPECT_TRUE(dialog.FTplToggleGroup->rect().contains(inGroup))
        << name.toStdString() << " lies outside its group";
  }
  dialog.reject();
}

TEST_F(STLExportDialog, TheJigModeShowsItsGroupsAboveEngravingAndMaterial) {
  open();
  QTest::mouseClick(dialog.rbModeJig, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(dialog.rbModeJig->isChecked());
  // isHidden() tells whether the group itself was hidden, so a group merely scrolled out of sight
  // does not count.
  for (QWidget *hidden : {dialog.gbThickness, dialog.gbEdge, dialog.gbStitch, dialog.gbStitchSizes})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  const QList<QWidget *> jigOrder = {dialog.gbTplOuter, dialog.gbTplPocket, dialog.gbTplFinger, dialog.gbTextEngrave,
                                     dialog.gbMaterialColor};
  for (int i = 0; i < jigOrder.size(); ++i) {
    EXPECT_FALSE(jigOrder[i]->isHidden()) << i;
    // The first group has none above it; each later one must start strictly lower than its
    // predecessor.
    if (i > 0) {
      EXPECT_GT(top(jigOrder[i]), top(jigOrder[i - 1])) << i;
    }
  }
  // The jig of the rectangle: a frame 50 x 30, 5 high.
  EXPECT_EQ(zRange(dialog.exporter().CurrentTris()), (std::pair<double, double>(0, 5)));
  QTest::mouseClick(dialog.rbModePattern, Qt::LeftButton);
  QApplication::processEvents();
  const QList<QWidget *> patternOrder = {dialog.gbThickness, dialog.gbEdge, dialog.gbStitch, dialog.gbStitchSizes,
                                         dialog.gbTextEngrave, dialog.gbMaterialColor};
  for (int i = 0; i < patternOrder.size(); ++i) {
    EXPECT_FALSE(patternOrder[i]->isHidden()) << i;
    if (i > 0) {
      EXPECT_GT(top(patternOrder[i]), top(patternOrder[i - 1])) << i;
    }
  }
  EXPECT_TRUE(dialog.gbTplOuter->isHidden());
  // The height falls from the jig's 5 back to the thickness of 2.5, so switching the mode rebuilds
  // the mesh.
  EXPECT_EQ(zRange(dialog.exporter().CurrentTris()), (std::pair<double, double>(0, 2.5)));
  dialog.reject();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("TemplateMode=0")));
}

TEST_F(STLExportDialog, InInchModeTheBoxesShowInchesAndTheFileKeepsWhatTheyShow) {
  TSTLExportSettings s;
  // The settings hold millimetres whatever the unit: 2.54 is written as 0.1 in inch mode, since
  // 0.1 x 25.4 = 2.54.
  s.Thickness = 2.54;
  saveSTLExportSettings(stlExportSettingsPath(), s, umIN);
  open(umIN);
  EXPECT_NEAR(dialog.nbThickness->Value(), 0.1, 1e-12);
  // Only the boxes change unit; the mesh stays in millimetres.
  EXPECT_NEAR(zRange(dialog.exporter().CurrentTris()).second, 2.54, 1e-6);
  dialog.reject();
  EXPECT_TRUE(settingsText().contains(QStringLiteral("Thickness=0.1"))) << settingsText().toStdString();
  // The file does not name its unit, so the 0.1 written here as inches is read below as 0.1 mm.
  EXPECT_FALSE(settingsText().contains(QStringLiteral("LengthUnit")));
  // The same file in millimetre mode: the box holds the number of the file.
  open(umMM);
  EXPECT_NEAR(dialog.nbThickness->Value(), 0.1, 1e-12);
  dialog.reject();
}

TEST_F(STLExportDialog, TypingIntoANumberBoxRebuildsOnEveryKeystroke) {
  open();
  dialog.nbThickness->setFocus();
  // With the old text selected, the typed 4 replaces 2.5 instead of being added to it.
  dialog.nbThickness->selectAll();
  QTest::keyClicks(dialog.nbThickness, QStringLiteral("4"));
  EXPECT_NEAR(zRange(dialog.exporter().CurrentTris()).second, 4, 1e-6);
  // These keys continue the text after the 4, giving 4.5, so the earlier rebuild must leave the
  // box's text and caret usable.
  QTest::keyClicks(dialog.nbThickness, QStringLiteral(".5"));
  EXPECT_NEAR(zRange(dialog.exporter().CurrentTris()).second, 4.5, 1e-6);
  dialog.reject();
}

TEST_F(STLExportDialog, ASelectionWithoutClosedShapesIsReportedAndTheDialogCloses) {
  // The indices follow the order in which the constructor adds the lines. This must come before
  // open(), which collects the selection.
  for (int i : {1, 2, 3}) doc().Items()[std::size_t(i)]->SetSelected(false);  // one line: no outline
  open();
  EXPECT_EQ(dialog.lblStatus->text(), QStringLiteral("Preview: no closed shapes"));
  // The dialog may close in a later event, so the test keeps running events until it is hidden or
  // the deadline passes.
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), test::kEventDeadlineMs);
  // Comparing the whole list also proves that the notice came exactly once.
  EXPECT_EQ(messages, QStringList{QStringLiteral("stl_msg_no_closed_shapes")});
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(STLExportDialog, SaveWritesTheFileAndClosesOrSaysWhyNot) {
  QTemporaryDir dir;
  QString proposed;
  // Stands in for the file dialog and notes the proposed path. It refers to locals of this test,
  // while the dialog belongs to the fixture and outlives them, so saving must happen within the
  // test body.
  dialog.AskSaveFileName = [&](const QString &, const QString &suggested) {
    proposed = suggested;
    return dir.filePath(QStringLiteral("piece.stl"));
  };
  open();
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // A binary STL begins with an 80-byte header and a 4-byte triangle count, 84 bytes together, so
  // a larger file holds triangles as well.
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("piece.stl"))).size() > 84);
  EXPECT_TRUE(messages.isEmpty());
  // The pattern's save opens in the Documents folder.
  EXPECT_EQ(QDir(proposed).absolutePath(), QDir(documentsDir()).absolutePath());

  // The jig's opens there too and proposes "template".
  open();
  QTest::mouseClick(dialog.rbModeJig, Qt::LeftButton);
  QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  // Here the proposal ends in a file name, so name and folder are checked apart; the pattern's
  // proposal was the folder alone.
  EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("template"));
  EXPECT_EQ(QFileInfo(proposed).absolutePath(), QDir(documentsDir()).absolutePath());
  EXPECT_FALSE(dialog.isVisible());
  // Closing by a save stores the settings as cancelling does, with 1 for the jig and 0 for the
  // pattern.
  EXPECT_TRUE(settingsText().contains(QStringLiteral("TemplateMode=1")));
}

}  // namespace quillon::test
