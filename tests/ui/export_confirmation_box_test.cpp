// An SVG or DXF export that wrote its file says so in an information box whose one button
// is Yes; one of an empty drawing says that there is nothing to export in an error box
// whose one button is Yes.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/dialog_answers.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace export_confirmation_box_test {

// Runs each export action of the main window twice, once on a drawing with one line and once on an
// empty one, and checks the message box that follows. Both tests take their action and format from
// one parameter pair, so SVG and DXF go through the same steps. A dialog answerer is set up before
// the action is triggered; it answers the windows that come up and records the message boxes,
// which the tests compare afterwards.
struct TExportCase {
  const char *Action;
  const char *Format;
};

class ExportConfirmationBox : public test::MainWindowFixture, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(ExportConfirmationBox, IsAnInformationBoxWithTheSingleButtonYes) {
  const TExportCase &c = GetParam();
  auto line = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
  line->drawLinePath({0, 0}, {40, 0});
  editor().doc().add(std::move(line), 0);
  commandFinished(editor());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Only the extension is lowercased: "SVG" gives belt.svg. The folder is deleted with its object,
  // so the file must be checked within this test.
  const QString file = QDir(folder.path()).filePath(QStringLiteral("belt.") + QString::fromLatin1(c.Format).toLower());

  test::TDialogAnswers answers(window.get());
  answers.names.push_back(file);
  answers.other = [](QWidget *w) {
    // False tells that this handler did not deal with the window.
    if (w->objectName() != QLatin1String("frmSVGExportOptions")) return false;
    if (auto *exportButton = w->findChild<QPushButton *>(QStringLiteral("Button1"))) exportButton->click();
    return true;
  };
  window->findAction(QString::fromLatin1(c.Action))->trigger();

  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(QFileInfo::exists(file));
  // Must stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(answers.boxes.size(), 1u);
  const test::TDialogAnswers::TBox &box = answers.boxes.front();
  // The key keeps the format's capitals: "DXF" gives ExportedAsDXF.
  const QString key = QStringLiteral("ExportedAs") + QString::fromLatin1(c.Format);
  EXPECT_EQ(box.Text, editor().tr(key) + QLatin1Char('\n') + file);
  EXPECT_EQ(box.Icon, QMessageBox::Information);
  EXPECT_EQ(box.Buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Yes});
}

TEST_P(ExportConfirmationBox, NothingToExportIsAnErrorBoxWithTheSingleButtonYes) {
  // No file name or handler is supplied, because an empty drawing should lead straight to the
  // error box.
  test::TDialogAnswers answers(window.get());
  window->findAction(QString::fromLatin1(GetParam().Action))->trigger();
  EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(answers.boxes.size(), 1u);
  const test::TDialogAnswers::TBox &box = answers.boxes.front();
  EXPECT_EQ(box.Text, editor().tr(QStringLiteral("NothingToExport")));
  EXPECT_EQ(box.Icon, QMessageBox::Critical);
  EXPECT_EQ(box.Buttons, std::vector<QMessageBox::StandardButton>{QMessageBox::Yes});
}

// The format becomes the test name's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, ExportConfirmationBox,
                         ::testing::Values(TExportCase{"actExportAsSVG", "SVG"}, TExportCase{"actExportAsDXF", "DXF"}),
                         [](const ::testing::TestParamInfo<TExportCase> &info) { return std::string(info.param.Format); });

}  // namespace export_confirmation_box_test
}  // namespace quillon
