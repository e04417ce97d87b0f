// The small dialogs with number boxes open, every time, with the keyboard focus in their
// first box and its text selected: each is shown twice, closed in between by a click on one
// of its buttons as a user closes it (or by Enter where Enter closes it), and each time,
// once that box has the focus, a value is typed with real keys where the keys go and Enter
// is pressed.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ui/svg_export_options_dialog.h"
#include "maker/ui/box_joint_window.h"
#include "maker/ui/dice_cup_dialog.h"
#include "maker/ui/jigsaw_dialog.h"
#include "maker/ui/watch_band_wizard.h"
#include "shell/options.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/shape_size_dialog.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "support/focus_wait.h"
#include "support/next_modal.h"
#include "support/settle.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace dialog_first_box_focus_test {

using test::settle;

// One showing: what is typed and what the box then holds, in the unit the box shows.
struct TTyped {
  const char *Text;
  double Value;
};

// A dialog of the table: how it is made, what the opening command sets before a showing
// (the unit, a tab, a choice) and which box should then take the keys, and the button a
// user closes it with (none: Enter closes it).
struct TDialogCase {
  const char *Name;
  bool Inches;
  std::function<QDialog *()> Make;
  std::function<TNumberBox *(QDialog &, const TQN_Options &, int showing)> Prepare;
  std::function<QAbstractButton *(QDialog &)> CloseButton;
  TTyped Showings[2];
};

template <class D>
D &as(QDialog &d) {
  return static_cast<D &>(d);
}

// A message box that comes up while a showing is worked (a text its box could not read) is
// closed and counted as a failure, so that the showing goes on.
class TRefuseMessageBoxes {
 public:
  TRefuseMessageBoxes() {
    QObject::connect(&FTimer, &QTimer::timeout, [] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a message box came up: " << box->text().toStdString();
        box->reject();
      }
    });
    FTimer.start(20);
  }

 private:
  QTimer FTimer;
};

// Keys typed into the widget that has the keyboard focus; false when none has it.
bool typeWhereTheKeysGo(const QString &text, Qt::Key finish) {
  if (QApplication::focusWidget() == nullptr) return false;
  QTest::keyClicks(QApplication::focusWidget(), text);
  if (QApplication::focusWidget() == nullptr) return false;
  QTest::keyClick(QApplication::focusWidget(), finish);
  settle();
  return true;
}

QAbstractButton *buttonBoxButton(QDialog &d, QDialogButtonBox::StandardButton which) {
  return d.findChild<QDialogButtonBox *>()->button(which);
}

std::vector<TDialogCase> dialogCases() {
  std::vector<TDialogCase> cases;
  for (const bool inches : {false, true}) {
    // Lengths typed in millimetres or in inches (mixed numbers of odd eighths).
    const TTyped lengthA = inches ? TTyped{"1 1/2", 1.5} : TTyped{"25.4*2", 25.4 * 2};
    const TTyped lengthB = inches ? TTyped{"-3/8", -3.0 / 8} : TTyped{"-4-3.5", -4 - 3.5};
    const TTyped positiveB = inches ? TTyped{"5/8+1", 5.0 / 8 + 1} : TTyped{"17.5*2", 17.5 * 2};
    cases.push_back({"MoveOrCopy", inches, [] { return new TfrmMoveOrCopy; },
                     [](QDialog &d, const TQN_Options &o, int) {
                       as<TfrmMoveOrCopy>(d).setUnitMode(o);
                       return as<TfrmMoveOrCopy>(d).nbDistanceX;
                     },
                     [](QDialog &d) { return buttonBoxButton(d, QDialogButtonBox::Ok); }, {lengthA, lengthB}});
    // The shape size dialog shows the tab of the shape; Enter closes it with OK.
    cases.push_back({"ShapeSize", inches, [] { return new TfrmChangeShapeSize; },
                     [](QDialog &d, const TQN_Options &o, int showing) {
                       auto &dialog = as<TfrmChangeShapeSize>(d);
                       dialog.setUnitMode(o);
                       dialog.showTab(showing == 0 ? TfrmChangeShapeSize::TTab::LineLength
                                                   : TfrmChangeShapeSize::TTab::Arc);
                       return showing == 0 ? dialog.nbLineLength : dialog.nbArcAngle;
                     },
                     [](QDialog &) { return nullptr; }, {lengthA, {"90/4", 90.0 / 4}}});
    // The stretch dialog's box of the chosen compensation is the one enabled.
    cases.push_back({"StretchCompensation", inches, [] { return new TfrmLengthAdjustDialog; },
                     [](QDialog &d, const TQN_Options &o, int showing) {
                       auto &dialog = as<TfrmLengthAdjustDialog>(d);
                       dialog.setUnitMode(o);
                       (showing == 0 ? dialog.rbUseLength : dialog.rbUseRatio)->setChecked(true);
                       return showing == 0 ? dialog.nbLength : dialog.nbAdjustRate;
                     },
                     [](QDialog &d) { return buttonBoxButton(d, QDialogButtonBox::Cancel); },
                     {lengthA, {"-5/2", -5.0 / 2}}});
    cases.push_back({"Jigsaw", inches, [] { return new TfrmJigsaw; },
                     [](QDialog &d, const TQN_Options &o, int) {
                       as<TfrmJigsaw>(d).setUnitMode(o);
                       return as<TfrmJigsaw>(d).nbJIGSAW_NumPiecesX;
                     },
                     [](QDialog &d) { return as<TfrmJigsaw>(d).Button2; }, {{"3*4", 3 * 4}, {"7", 7}}});
    cases.push_back({"WatchBand", inches, [] { return new TfrmWatchWizard; },
                     [](QDialog &d, const TQN_Options &o, int) {
                       as<TfrmWatchWizard>(d).setUnitMode(o);
                       return as<TfrmWatchWizard>(d).nbWatchLength1;
                     },
                     [](QDialog &d) { return as<TfrmWatchWizard>(d).btnWB_Close; }, {lengthA, positiveB}});
    cases.push_back({"DiceCup", inches, [] { return new TfrmDiceCup; },
                     [](QDialog &d, const TQN_Options &o, int) {
                       as<TfrmDiceCup>(d).setUnitMode(o);
                       return as<TfrmDiceCup>(d).nbDC_TopD;
                     },
                     [](QDialog &d) { return as<TfrmDiceCup>(d).btnBJ_Cancel; }, {lengthA, positiveB}});
    cases.push_back({"BoxJoint", inches, [] { return new TfrmBoxJoint; },
                     [](QDialog &d, const TQN_Options &o, int) {
                       as<TfrmBoxJoint>(d).setUnitMode(o);
                       return as<TfrmBoxJoint>(d).nbBJ_BoxWidth;
                     },
                     [](QDialog &d) { return as<TfrmBoxJoint>(d).btnBJ_Cancel; }, {lengthA, positiveB}});
  }
  // The export options window on its own shows the dot size in millimetres.
  cases.push_back({"SVGExportOptions", false, [] { return new TfrmSVGExportOptions; },
                   [](QDialog &d, const TQN_Options &, int) { return as<TfrmSVGExportOptions>(d).nbSVGDotRadius; },
                   [](QDialog &d) { return as<TfrmSVGExportOptions>(d).Button2; },
                   {{"0.5*3", 0.5 * 3}, {"2.5", 2.5}}});
  return cases;
}

class DialogFirstBoxFocus : public ::testing::TestWithParam<TDialogCase> {};

TEST_P(DialogFirstBoxFocus, EachShowingTakesTheTypedValueInItsFirstBox) {
  const TDialogCase &c = GetParam();
  std::unique_ptr<QDialog> dialog(c.Make());
  TQN_Options options;
  if (c.Inches) options.SetUnitMode(umIN);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing + 1));
    TNumberBox *box = c.Prepare(*dialog, options, showing);
    const TTyped &typed = c.Showings[showing];
    ASSERT_NE(box->Value(), typed.Value);
    bool worked = false;
    const bool opened = test::workNextModal<QDialog>([&] { dialog->exec(); }, [&](QDialog &shown) {
      ASSERT_EQ(&shown, dialog.get());
      worked = true;
      // The user types once the first box has the keyboard focus.
      if (!test::waitForFocus(box)) {
        QWidget *focus = QApplication::focusWidget();
        ADD_FAILURE() << "the keyboard focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
      }
      EXPECT_FALSE(box->editor()->text().isEmpty());
      EXPECT_EQ(box->editor()->selectedText(), box->editor()->text());
      // Typed where the keys go, as a user types.
      const TRefuseMessageBoxes refuse;
      EXPECT_TRUE(typeWhereTheKeysGo(QString::fromLatin1(typed.Text), Qt::Key_Return));
      EXPECT_NEAR(box->Value(), typed.Value, 1e-9) << typed.Text;
      if (QAbstractButton *close = c.CloseButton(shown); close != nullptr && shown.isVisible())
        QTest::mouseClick(close, Qt::LeftButton);
      settle();
      if (shown.isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        shown.reject();
      }
    });
    ASSERT_TRUE(opened && worked);
    // The value stays for the next showing.
    EXPECT_NEAR(box->Value(), typed.Value, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(SmallDialogs, DialogFirstBoxFocus, ::testing::ValuesIn(dialogCases()),
                         [](const ::testing::TestParamInfo<TDialogCase> &info) {
                           return std::string(info.param.Name) + (info.param.Inches ? "Inches" : "Millimetres");
                         });

// Move or Copy in the window, twice: Ctrl+Shift+C, the distances typed where the keys go
// (Tab from the X box to the Y box), OK clicked. Each time the selected line moves by what
// was typed, and no copy is made.
class MoveOrCopyTypedTwice : public test::TypingWindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(MoveOrCopyTypedTwice, MovesTheLineByWhatWasTypedEachTime) {
  const bool inches = GetParam();
  if (inches) chooseUnit(true);
  TQN_Path *line = addLine({10, 10}, {30, 10});
  line->SetSelected(true);
  movePointerOverDrawing();
  struct TDistance {
    const char *X, *Y;
    TPointF Mm;
  };
  const TDistance distances[2] = {
      inches ? TDistance{"1 1/2", "-1/8", {1.5f * 25.4f, -25.4f / 8}} : TDistance{"12.5*2", "-7", {12.5f * 2, -7}},
      inches ? TDistance{"-3/8", "5/8", {-3 * 25.4f / 8, 5 * 25.4f / 8}} : TDistance{"-40/8", "3.5", {-40.0f / 8, 3.5f}}};
  TPointF start = line->StartPt();
  for (const TDistance &d : distances) {
    SCOPED_TRACE(d.X);
    const bool worked = test::workNextModal<TfrmMoveOrCopy>(
        [this] { pressKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); },
        [&d](TfrmMoveOrCopy &dialog) {
          // The user types once the X box has the keyboard focus.
          EXPECT_TRUE(test::waitForFocus(dialog.nbDistanceX)) << "the X box never took the keyboard focus";
          const TRefuseMessageBoxes refuse;
          EXPECT_TRUE(typeWhereTheKeysGo(QString::fromLatin1(d.X), Qt::Key_Return));
          if (dialog.isVisible()) {
            EXPECT_TRUE(typeWhereTheKeysGo({}, Qt::Key_Tab));
          }
          if (dialog.isVisible()) {
            EXPECT_TRUE(typeWhereTheKeysGo(QString::fromLatin1(d.Y), Qt::Key_Return));
          }
          if (dialog.isVisible())
            QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    ASSERT_TRUE(worked);
    settle();
    const TShapeList &doc = editor().doc().PathList();
    ASSERT_EQ(doc.Count(), 1);
    start = start + d.Mm;
    EXPECT_NEAR(doc[0]->StartPt().X, start.X, 1e-3);
    EXPECT_NEAR(doc[0]->StartPt().Y, start.Y, 1e-3);
    // The window is active again, the pointer back over the drawing.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    movePointerOverDrawing();
  }
}

INSTANTIATE_TEST_SUITE_P(Units, MoveOrCopyTypedTwice, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Inches" : "Millimetres");
                         });

}  // namespace dialog_first_box_focus_test
}  // namespace quillon
