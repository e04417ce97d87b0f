// The mouse wheel over the number boxes of the dialogs and panels whose settings sit in a
// scrolling column: over a box without the focus the wheel leaves the box's value and
// scrolls the column; over the box that has the focus it steps the box and the column
// stays. The wheel arrives as a user's does (support/user_wheel.h): at the widget under the
// pointer, offered to its parents while none takes it.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/options_dialog_window.h"
#include "stitching/ui/pricking_toolbox.h"
#include "stl/stl_export.h"
#include "stl/ui/stl_export_dialog.h"
#include "support/editor_fixture.h"
#include "support/main_window_fixture.h"
#include "support/user_wheel.h"

namespace quillon {
namespace number_box_wheel_test {

// The scrolling column or panel that holds a box, if any.
QAbstractScrollArea *wheelTestColumnOf(QWidget *box) {
  for (QWidget *w = box->parentWidget(); w; w = w->parentWidget())
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) return area;
  return nullptr;
}

// Brings a box into the visible part of its column.
void wheelTestShow(QWidget *box) {
  if (auto *area = qobject_cast<QScrollArea *>(wheelTestColumnOf(box))) area->ensureWidgetVisible(box, 0, 0);
  test::settle();
}

bool wheelTestFocused(const QWidget *box) {
  const QWidget *focus = QApplication::focusWidget();
  return focus && (focus == box || box->isAncestorOf(focus));
}

// Gives a box the focus as a user does: a click into its text, or, for a box that opens the
// overlay editor on a click, the Tab key pressed until the focus arrives at it.
void wheelTestFocus(QDoubleSpinBox *box, bool tabTo) {
  if (!tabTo) {
    QTest::mouseClick(box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly), Qt::LeftButton);
    test::settle();
    return;
  }
  for (int i = 0; i < 200 && !wheelTestFocused(box); ++i) {
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : box->window(), Qt::Key_Tab);
    test::settle();
  }
}

// The two checks on one box of a shown, active window; `inColumn`: the box lies in a
// column that has more than it shows.
void checkWheelOverBox(QDoubleSpinBox *box, bool tabTo, bool inColumn) {
  ASSERT_NE(box, nullptr);
  const std::string name = box->objectName().toStdString();
  SCOPED_TRACE(name);
  ASSERT_TRUE(box->isVisible() && box->isEnabled());
  QAbstractScrollArea *column = wheelTestColumnOf(box);
  QScrollBar *bar = column ? column->verticalScrollBar() : nullptr;

  // No focus on the box: a notch towards the user (down the column) where the column can
  // go further down, else away from the user.
  if (wheelTestFocused(box)) box->window()->setFocus();
  ASSERT_FALSE(wheelTestFocused(box));
  wheelTestShow(box);
  const bool canScroll = bar && bar->maximum() > bar->minimum();
  ASSERT_EQ(canScroll, inColumn) << name;
  const int down = canScroll && bar->value() == bar->maximum() ? 120 : -120;
  const int barBefore = bar ? bar->value() : 0;
  const double before = box->value();
  test::userWheel(box, down);
  EXPECT_EQ(box->value(), before) << name << ": " << before << " became " << box->value();
  EXPECT_FALSE(wheelTestFocused(box)) << name << " took the focus from the wheel";
  if (canScroll) {
    EXPECT_EQ(bar->value() > barBefore, down < 0)
        << name << ": the column stayed at " << barBefore << " (now " << bar->value() << ")";
    EXPECT_NE(bar->value(), barBefore) << name << ": the column did not scroll";
  }

  // The box with the focus: a notch away from the user steps it up (down at its maximum).
  wheelTestFocus(box, tabTo);
  ASSERT_TRUE(wheelTestFocused(box));
  wheelTestShow(box);
  const double start = box->value();
  const int up = start < box->maximum() ? 120 : -120;
  const double expected = std::clamp(start + (up > 0 ? 1 : -1) * box->singleStep(), box->minimum(), box->maximum());
  const int barAtStep = bar ? bar->value() : 0;
  test::userWheel(box, up);
  EXPECT_DOUBLE_EQ(box->value(), expected) << name << " did not step from " << start;
  if (bar) {
    EXPECT_EQ(bar->value(), barAtStep) << name << ": the column scrolled under the focused box";
  }
}

// ---------------------------------------------------------------------------------
// The dialogs

class NumberBoxWheelDialogs : public test::EditorTest {
 protected:
  static void activate(QWidget &window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    test::settle();
  }
};

TEST_F(NumberBoxWheelDialogs, TheSTLDialogsColumnScrollsOverItsBoxesAndAFocusedBoxSteps) {
  // A closed outline to export, so that the dialog builds.
  for (auto [a, b] : {std::pair<TPointF, TPointF>{{0, 0}, {50, 0}}, {{50, 0}, {50, 30}}, {{50, 30}, {0, 30}},
                      {{0, 30}, {0, 0}}})
    addLine(a, b)->SetSelected(true);
  TfrmSTLExportOptions dialog;
  dialog.resize(dialog.width(), 600);  // the settings column is taller than the dialog
  TSTLExportInput input;
  for (TQN_Path *p : doc().Items())
    if (p->FSelected) input.SelList.push_back(p);
  dialog.setMultiLang(editor.language().dictionary(), editor.language().id());
  dialog.SetupForExport(input);
  activate(dialog);

  // The pattern's boxes (their wheel step is 0: the focused box keeps its value).
  for (QDoubleSpinBox *box : std::initializer_list<QDoubleSpinBox *>{dialog.nbThickness, dialog.nbEngraveDepth})
    checkWheelOverBox(box, false, true);

  // The jig's boxes, the total height first (5 mm at the start).
  QTest::mouseClick(dialog.rbModeJig, Qt::LeftButton);
  test::settle();
  ASSERT_TRUE(dialog.rbModeJig->isChecked());
  EXPECT_DOUBLE_EQ(dialog.nbTplTotalHeight->Value(), 5.0);
  for (QDoubleSpinBox *box :
       std::initializer_list<QDoubleSpinBox *>{dialog.nbTplTotalHeight, dialog.nbTplPocketDepth, dialog.nbTplOuterMargin})
    checkWheelOverBox(box, false, true);
  dialog.reject();
}

TEST_F(NumberBoxWheelDialogs, TheOptionsBoxesKeepTheirValuesUnderTheWheelUntilFocused) {
  TfrmOptions form;
  activate(form);
  for (const char *name : {"nbOP_AutoPitchSteps", "nbOP_GuaranteedUndoSteps", "nbPrintCalibrationX"})
    checkWheelOverBox(form.findChild<QDoubleSpinBox *>(QString::fromLatin1(name)), false, false);
  form.reject();
}

TEST_F(NumberBoxWheelDialogs, TheIronToolboxBoxesKeepTheirValuesUnderTheWheelUntilFocused) {
  TfrmChangeStitchingHoleType dialog(editor);
  dialog.setUnitMode(editor.options());  // the boxes open the overlay editor on a click
  dialog.fillList();
  activate(dialog);
  ASSERT_GT(dialog.lbPrickingIronGroups->count(), 0);
  const QRect first = dialog.lbPrickingIronGroups->visualItemRect(dialog.lbPrickingIronGroups->item(0));
  QTest::mouseClick(dialog.lbPrickingIronGroups->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  test::settle();
  ASSERT_TRUE(dialog.pnlProperties->isEnabled());
  for (TNumberBox *box : {dialog.nbPitch1, dialog.nbAngle, dialog.nbWidth1}) checkWheelOverBox(box, true, false);
  dialog.reject();
}

// ---------------------------------------------------------------------------------
// The side panels of the main window

class NumberBoxWheelPanels : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
};

TEST_F(NumberBoxWheelPanels, TheRadialRepeatPanelScrollsOverItsBoxesAndAFocusedBoxSteps) {
  QTest::mouseClick(window->toolButton(TTool::Mandala), Qt::LeftButton);
  settle();
  auto *page = window->tabRight->currentWidget();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->objectName(), QStringLiteral("tabTop_Mandara"));
  // A screen too short for the panel's controls, so that the panel scrolls.
  window->tabRight->setFixedHeight(160);
  settle();
  for (const char *name : {"nbMandala_NumSections", "nbMandala_Rotation", "nbMandala_circle_factor"})
    checkWheelOverBox(page->findChild<QDoubleSpinBox *>(QString::fromLatin1(name)), false, true);
}

}  // namespace number_box_wheel_test
}  // namespace quillon
