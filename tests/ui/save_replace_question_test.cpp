// Every save dialog asks before it replaces the file that will be written, the extension
// added to a name typed without one included: a question in the user's language, Yes
// writes, No writes nothing (the dialog comes again and is cancelled here), and a new file
// is written without a question. A table of the dialogs (Save As, the SVG and DXF exports,
// print to file, the translation table, the letter stamp export and the STL export) by
// the cases (name with and without its extension, file there or not, Yes or No). An export
// ends with an information box whose one button is Yes.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ui/print_preview_window.h"
#include "maker/ui/letter_stamp_simulator.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "stl/stl_export.h"
#include "stl/ui/stl_export_dialog.h"
#include "support/dialog_answers.h"
#include "support/event_deadline.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace save_replace_question_test {

class SaveReplaceQuestion;

// One save dialog: the extension its files get, and how the user reaches it.
struct TSaveDialog {
  const char *Name;
  const char *Extension;
  std::function<void(SaveReplaceQuestion &)> Start;
};

// One case: the name typed, whether the file is there before, and the answer.
struct TCase {
  const char *Name;
  bool TypedWithExtension;
  bool Exists;
  QMessageBox::StandardButton Answer;  // NoButton: no question expected
};

const TCase kCases[] = {
    {"new name without extension", false, false, QMessageBox::NoButton},
    {"new name with extension", true, false, QMessageBox::NoButton},
    {"existing, without extension, Yes", false, true, QMessageBox::Yes},
    {"existing, without extension, No", false, true, QMessageBox::No},
    {"existing, with extension, Yes", true, true, QMessageBox::Yes},
    {"existing, with extension, No", true, true, QMessageBox::No},
};

const QByteArray kOldBytes = "the file as it was before";

class SaveReplaceQuestion : public test::MainWindowFixture, public ::testing::WithParamInterface<TSaveDialog> {
 protected:
  void SetUp() override {
    test::MainWindowFixture::SetUp();
    // A closed rectangle of four lines, selected: something to save, export and extrude.
    const TPointF corners[] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    for (int i = 0; i < 4; ++i) {
      auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
      s->drawLinePath(corners[i], corners[(i + 1) % 4]);
      s->SetSelected(true);
      editor().doc().add(std::move(s), 0);
    }
    commandFinished(editor());
  }

 public:
  // The window's command (or menu item) of that name, as its menu item runs it.
  void trigger(const char *name) {
    QAction *action = window->findAction(QString::fromLatin1(name));
    if (!action) action = window->findChild<QAction *>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }
  // The letter stamp simulator on its own data folder, its Export button clicked.
  void exportLetterStamps() {
    QTemporaryDir data;
    TfrmLetterStampSimulator simulator(window.get());
    simulator.setAppDataPath(data.path());
    simulator.clearFontSets();
    simulator.show();
    QTest::mouseClick(simulator.btnLS_Export, Qt::LeftButton);
  }
  // The STL export dialog on the selection, its Save button clicked.
  void exportStl() {
    TfrmSTLExportOptions dialog(window.get());
    dialog.ShowMessage = [](const QString &, const QString &) {};
    TSTLExportInput input;
    for (TQN_Path *p : editor().doc().PathList().Items()) input.SelList.push_back(p);
    dialog.setMultiLang(editor().language().dictionary(), editor().language().id());
    dialog.SetupForExport(input);
    dialog.show();
    QApplication::processEvents();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
  }
};

// Clicks through the dialogs a save passes on its way besides the file dialog and the
// message boxes: the export options (Export), the page setup (OK) and the print preview
// (Print).
bool clickOn(QWidget *w) {
  if (w->objectName() == QLatin1String("frmSVGExportOptions")) {
    if (auto *exportButton = w->findChild<QPushButton *>(QStringLiteral("Button1"))) exportButton->click();
    return true;
  }
  if (auto *setup = qobject_cast<QPageSetupDialog *>(w)) {
    if (auto *buttons = setup->findChild<QDialogButtonBox *>()) buttons->button(QDialogButtonBox::Ok)->click();
    return true;
  }
  if (auto *preview = dynamic_cast<TfrmPreview *>(w)) {
    preview->btnExecutePrint->click();
    return true;
  }
  return false;
}

QByteArray bytesOf(const QString &file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(SaveReplaceQuestion, AsksBeforeReplacingTheFileWritten) {
  const TSaveDialog &dialog = GetParam();
  for (const TCase &c : kCases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString typed = QDir(folder.path()).filePath(QStringLiteral("belt2"));
    const QString written = typed + QLatin1Char('.') + QString::fromLatin1(dialog.Extension);
    if (c.Exists) {
      QFile f(written);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(kOldBytes);
    }
    test::TDialogAnswers answers(window.get());
    answers.names.push_back(c.TypedWithExtension ? written : typed);
    if (c.Answer != QMessageBox::NoButton) answers.answers.push_back(c.Answer);
    answers.other = clickOn;
    dialog.Start(*this);
    // A print to file is written once the print job has run.
    QElapsedTimer waited;
    waited.start();
    while (c.Answer != QMessageBox::No && bytesOf(written) == (c.Exists ? kOldBytes : QByteArray()) &&
           waited.elapsed() < test::kEventDeadlineMs)
      QTest::qWait(20);

    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QStringLiteral(" | ")).toStdString();
    const QString question =
        editor().tr(QStringLiteral("ReplaceFile?")) + QLatin1Char('\n') + QDir::toNativeSeparators(written);
    int asked = 0;
    for (const test::TDialogAnswers::TBox &box : answers.boxes)
      if (box.Text == question) ++asked;
    EXPECT_EQ(asked, c.Exists ? 1 : 0);
    if (c.Answer == QMessageBox::No) {
      // The dialog came again at the name; cancelled, it wrote nothing.
      EXPECT_EQ(answers.fileDialogs, 2);
      EXPECT_EQ(bytesOf(written), kOldBytes);
    } else {
      EXPECT_EQ(answers.fileDialogs, 1);
      EXPECT_TRUE(QFileInfo::exists(written));
      EXPECT_NE(bytesOf(written), kOldBytes);
    }
    // Nothing else was written into the folder (no file under the name as typed).
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(files.isEmpty() || files == QStringList{QFileInfo(written).fileName()}) << files.join(' ').toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SaveReplaceQuestion,
    ::testing::Values(
        TSaveDialog{"SaveAs", "qnd", [](SaveReplaceQuestion &t) { t.trigger("actSaveProjectAs"); }},
        TSaveDialog{"ExportSVG", "svg", [](SaveReplaceQuestion &t) { t.trigger("actExportAsSVG"); }},
        TSaveDialog{"ExportDXF", "dxf", [](SaveReplaceQuestion &t) { t.trigger("actExportAsDXF"); }},
        TSaveDialog{"PrintToFile", "pdf", [](SaveReplaceQuestion &t) { t.trigger("actExportAsPDF"); }},
        TSaveDialog{"TranslationTable", "tsv", [](SaveReplaceQuestion &t) { t.trigger("miBecomeATranslator"); }},
        TSaveDialog{"LetterStampExport", "qnls", [](SaveReplaceQuestion &t) { t.exportLetterStamps(); }},
        TSaveDialog{"StlExport", "stl", [](SaveReplaceQuestion &t) { t.exportStl(); }}),
    [](const ::testing::TestParamInfo<TSaveDialog> &info) { return std::string(info.param.Name); });

// The question speaks the user's language, with the toolkit's buttons in it too; No is
// the button Enter presses.
TEST_F(SaveReplaceQuestion, TheQuestionSpeaksTheUsersLanguage) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString written = QDir(folder.path()).filePath(QStringLiteral("belt2.qnd"));
  QFile f(written);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kOldBytes);
  f.close();
  window->applyLanguage(QStringLiteral("de"));
  test::TDialogAnswers answers(window.get());
  answers.names.push_back(QDir(folder.path()).filePath(QStringLiteral("belt2")));
  answers.answers.push_back(QMessageBox::No);
  trigger("actSaveProjectAs");
  window->applyLanguage(QStringLiteral("en"));
  ASSERT_FALSE(answers.boxes.empty());
  EXPECT_EQ(answers.boxes.front().Text, QStringLiteral("Diese Datei ist bereits vorhanden. Möchten Sie sie ersetzen?\n") +
                                            QDir::toNativeSeparators(written));
  EXPECT_EQ(answers.boxes.front().Buttons,
            (std::vector<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
  EXPECT_EQ(answers.boxes.front().Default, QMessageBox::No);
  EXPECT_EQ(bytesOf(written), kOldBytes);
}

}  // namespace save_replace_question_test
}  // namespace quillon
