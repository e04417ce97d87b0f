// Arithmetic typed into the options dialog's six number boxes and into the radial-repeat
// boxes: a click into the box (and Ctrl+A where a click does not select the whole text),
// the expression typed with key events into the focused box, Enter: the box takes the
// value of the expression. The radial-repeat boxes select their whole text on the click.
// The pricking tab's boxes reached with Tab do the same: Tab from a radio button gives the
// box itself the focus, Tab from a box opens the next box of the page for typing (the
// overlay editor over a hooked box).
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

#include "shell/editor.h"
#include "shell/options_dialog.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/options_dialog_window.h"
#include "support/main_window_fixture.h"
#include "support/next_modal.h"
#include "support/settle.h"

namespace quillon {
namespace typed_arithmetic_boxes_test {

// A click into the box's text field, then (unless the click selects the whole text) Ctrl+A;
// the text typed into the focused widget, then Enter.
void typeIntoBox(QAbstractSpinBox *box, const QString &text, bool clickSelectsAll) {
  auto *field = box->findChild<QLineEdit *>();
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field, Qt::LeftButton);
  test::settle();
  QWidget *focused = QApplication::focusWidget();
  ASSERT_TRUE(focused == box || focused == field) << box->objectName().toStdString();
  if (!clickSelectsAll) QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(focused, text);
  QTest::keyClick(focused, Qt::Key_Return);
  test::settle();
}

TEST(TypedArithmeticBoxes, TheOptionsDialogsBoxesTakeTheValueOfTheTypedExpression) {
  TfrmOptions form;
  form.setValues(TOptionsDialogValues{});
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct Case {
    const char *box;
    const char *typed;
    double value;
  };
  const Case cases[] = {
      {"nbOP_AutoPitchPrecision", "0.1/4", 0.025},  {"nbOP_AutoPitchSteps", "10*7", 70.0},
      {"nbOP_AutoPitchGapAllowance", "1/4", 0.25}, {"nbBoxStitchDistance", "2*3.5", 7.0},
      {"nbPrintCalibrationX", "100*0.98", 98.0},   {"nbPrintCalibrationY", "360/7+50", 101.43},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    auto *box = form.findChild<QDoubleSpinBox *>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    const bool calibration = QByteArray(c.box).startsWith("nbPrintCalibration");
    typeIntoBox(box, QString::fromLatin1(c.typed), calibration);
    EXPECT_NEAR(box->value(), c.value, 1e-9);
    EXPECT_TRUE(form.isVisible());  // Enter evaluates; it does not close the dialog
  }
  const TOptionsDialogValues read = form.values();
  EXPECT_NEAR(read.nbPrintCalibrationX, 98.0, 1e-9);
  EXPECT_NEAR(read.nbOP_AutoPitchSteps, 70.0, 1e-9);

  // A text that is not arithmetic: an error box, and the box keeps its value.
  const QString error = test::nextMessageBoxText([&] {
    typeIntoBox(form.findChild<QDoubleSpinBox *>(QStringLiteral("nbPrintCalibrationX")), QStringLiteral("2*-3"), true);
  });
  EXPECT_FALSE(error.isEmpty());
  EXPECT_NEAR(form.nbPrintCalibrationX->value(), 98.0, 1e-9);
}

class TypedArithmeticRadialRepeat : public test::MainWindowFixture {};

TEST_F(TypedArithmeticRadialRepeat, TheRadialRepeatBoxesTakeTheValueOfTheTypedExpression) {
  window->toolButton(TTool::Mandala)->click();
  settle();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  struct Case {
    const char *box;
    const char *typed;
    std::function<double(TEditor &)> read;
    double value;
  };
  const Case cases[] = {
      {"nbMandala_Rotation", "360/7", [](TEditor &e) { return double(e.display().Mandala.Rotation); }, 360.0 / 7.0},
      {"nbMandala_NumSections", "3*4", [](TEditor &e) { return double(e.display().Mandala.NumSections); }, 12.0},
      {"nbMandala_circle_factor", "100*0.98", [](TEditor &e) { return double(e.display().FMandala_Circle_Factor); },
       98.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    auto *box = child<QAbstractSpinBox>(c.box);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    typeIntoBox(box, QString::fromLatin1(c.typed), true);
    EXPECT_NEAR(c.read(editor()), c.value, 1e-5);
  }
}


class TypedArithmeticPricking : public test::MainWindowFixture {};

TEST_F(TypedArithmeticPricking, BoxesReachedWithTabTakeTheValueOfTheTypedExpression) {
  QTest::mouseClick(window->toolButton(TTool::Stitch), Qt::LeftButton);
  settle();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  struct Case {
    const char *box;
    const char *start;  // the radio button clicked first
    int tabs;           // Tab presses from it to the box, the last one from the box before it
    const char *typed;
    double value;
    const char *shown;
    std::function<double(TEditor &)> read;
  };
  const Case cases[] = {
      {"nbFixedPitchLen1", "rbFixedPitch", 1, "2.5*2", 5.0, "5.00",
       [](TEditor &e) { return double(e.panel().FixedPitchLen); }},
      {"nbNumOfStitchingHoles", "rbSetNumOfHoles", 1, "3*4", 12.0, "12",
       [](TEditor &e) { return double(e.panel().NumOfStitchingHoles); }},
      {"nbCornerAngle", "rbSetNumOfHoles", 2, "100+35", 135.0, "135",
       [](TEditor &e) { return double(e.panel().CornerAngle); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    auto *box = child<TNumberBox>(c.box);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(child<QRadioButton>(c.start), Qt::LeftButton);
    settle();
    for (int i = 0; i < c.tabs; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      settle();
    }
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == box || focused == box->editor() ||
                (GlobalEdit().NumberBox() == box && focused == GlobalEdit().Edit()));
    QTest::keyClicks(focused, QString::fromLatin1(c.typed));
    QTest::keyClick(focused, Qt::Key_Return);
    settle();
    EXPECT_NEAR(box->Value(), c.value, 1e-9);
    EXPECT_EQ(box->cleanText(), QString::fromLatin1(c.shown));
    EXPECT_NEAR(c.read(editor()), c.value, 1e-5);
    // Enter leaves the box to the drawing: no focus, no selected text.
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(box->editor()->selectedText().isEmpty());
  }

  // A text that is not arithmetic keeps the value and is reported on the status line, as
  // in the other boxes of the ribbon.
  auto *pitch = child<TNumberBox>("nbFixedPitchLen1");
  QTest::mouseClick(child<QRadioButton>("rbFixedPitch"), Qt::LeftButton);
  settle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  settle();
  QWidget *focused = QApplication::focusWidget();
  ASSERT_TRUE(focused == pitch || focused == pitch->editor());
  QTest::keyClicks(focused, QStringLiteral("2*-3"));
  QTest::keyClick(focused, Qt::Key_Return);
  settle();
  EXPECT_NEAR(pitch->Value(), 5.0, 1e-9);
  EXPECT_NEAR(editor().panel().FixedPitchLen, 5.0, 1e-5);
  EXPECT_TRUE(window->lblStatus->text().startsWith(QStringLiteral("Fixed Pitch: ")))
      << window->lblStatus->text().toStdString();
}

}  // namespace typed_arithmetic_boxes_test
}  // namespace quillon
