// The question whether to save the changed drawing is a warning box with Yes, No and
// Cancel; Cancel keeps the drawing. The pricking-iron toolbox's question about its
// unapplied edits stays a plain question.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "model/shape_list.h"
#include "shell/editor.h"
#include "stitching/ui/pricking_toolbox.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"
#include "support/next_modal.h"

namespace quillon {
namespace save_changes_warning_test {

// What a message box showed: its icon, its buttons and its text.
struct TShownBox {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  QString Text;
};

// Runs `open`, notes the message box it shows and closes it with Cancel.
TShownBox cancelNextBox(const std::function<void()> &open) {
  TShownBox shown;
  const bool worked = test::workNextModal<QMessageBox>(open, [&shown](QMessageBox &box) {
    shown = {box.icon(), box.standardButtons(), box.text()};
    box.button(QMessageBox::Cancel)->click();
  });
  EXPECT_TRUE(worked);
  return shown;
}

class SaveChangesWarning : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
};

TEST_F(SaveChangesWarning, NewOnAChangedDrawingAsksInAWarningBox) {
  window->toolButton(TTool::Line)->click();
  settle();
  test::TCanvasInput pointer(*window);
  pointer.click({100, 100});
  pointer.click({300, 150});
  ASSERT_EQ(editor().doc().PathList().Count(), 1);
  pointer.move({200, 300});

  const TShownBox shown = cancelNextBox([this] {
    QTest::keyClick(keyTarget(), Qt::Key_N, Qt::ControlModifier);
    settle();
  });
  EXPECT_EQ(shown.Icon, QMessageBox::Warning);
  EXPECT_EQ(shown.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(shown.Text, editor().tr(QStringLiteral("SaveProject?")));
  EXPECT_EQ(editor().doc().PathList().Count(), 1);
}

TEST_F(SaveChangesWarning, ThePrickingToolboxAsksAboutItsEditsInAQuestionBox) {
  TfrmChangeStitchingHoleType dialog(editor(), window.get());
  dialog.setUnitMode(editor().options());
  dialog.fillList();
  dialog.show();
  settle();
  QTest::mouseClick(dialog.btnCreateNewGroup, Qt::LeftButton);
  settle();
  QLineEdit *name = dialog.edPrickingIronName;
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClicks(name, QStringLiteral("x"));
  settle();
  ASSERT_TRUE(dialog.btnPTB_ApplyChange->isEnabled());

  const TShownBox shown = cancelNextBox([&dialog] {
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    settle();
  });
  EXPECT_EQ(shown.Icon, QMessageBox::Question);
  EXPECT_EQ(shown.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(shown.Text, editor().tr(QStringLiteral("applychanges")));
  EXPECT_TRUE(dialog.isVisible());
  dialog.hide();
}

}  // namespace save_changes_warning_test
}  // namespace quillon
