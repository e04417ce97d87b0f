// Sums with brackets typed with real keys into the overlay editor of the ribbon's boxes,
// the pricking page's pitch box and the small length dialogs, in millimetres and in
// inches: the brackets stay as typed and the box takes the sum; a text that cannot be read
// (brackets that do not pair) is refused with a message and the box keeps its value.
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/options.h"
#include "shell/ui/length_adjust_dialog.h"
#include "shell/ui/move_or_copy_dialog.h"
#include "shell/ui/number_box.h"
#include "shell/ui/shape_size_dialog.h"
#include "support/next_modal.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace bracket_sums_test {

constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

// A text typed and the value the box takes, in the unit it shows (kRefused: the text is
// refused and the box keeps its value).
struct TSum {
  const char *Typed;
  double Value;
};

// The sums of the millimetre boxes: brackets, nested brackets, the sum of a real job, a
// leading minus, and brackets that do not pair.
const TSum kMmSums[] = {
    {"(1+2)*10", 30},
    {"(2+3)*4", 20},
    {"(1+2)*2", 6},
    {"((1+2)*(3+1))/2", 6},
    {"2*(3+(4-1))", 12},
    {"(975.66-963.11)/2", (975.66 - 963.11) / 2},
    {"(40-2*3)/2", 17},
    {"-(1+2)+(5)", 2},
    {"(1+2", kRefused},
    {"1+2)", kRefused},
    {"((1+2)*3", kRefused},
    {"(1+2))*2", kRefused},
    {"()", kRefused},
};

// The sums of the inch boxes, with mixed numbers and fractions inside the brackets.
const TSum kInchSums[] = {
    {"(1 1/2+1/8)*2", 3.25},
    {"(3/4+1/4)/8", 0.125},
    {"((1+1/2)*2)", 3},
    {"(2 1/4-(1/8+1/8))/2", 1},
    {"-1 1/2+(2)", 0.5},
    {"(1 1/2+1/8", kRefused},
    {"1/8)", kRefused},
    {"((1/2)", kRefused},
};

constexpr double kBeforeMm = 4;
constexpr double kBeforeIn = 0.25;

class BracketSums : public test::TypingWindowFixture {
 protected:
  void showRibbonPage(const char *page) {
    window->tabConTop->setCurrentWidget(window->tabConTop->findChild<QWidget *>(QString::fromLatin1(page)));
    settle();
  }
  void activate(QWidget *top) {
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    settle();
  }
};

// Where a sum is typed: the box, shown and its window active, and whether the box belongs
// to a dialog (which tells of a refused text in a message box; the window's boxes tell it
// on the status line).
struct TTarget {
  const char *Name;
  std::function<TNumberBox *()> Open;
  bool Dialog;
  const char *Said = nullptr;  // how the status line names a box of the window
};

TEST_F(BracketSums, EveryBoxThatTakesASumTakesBracketsAndRefusesBracketsThatDoNotPair) {
  auto *move = new TfrmMoveOrCopy(window.get());
  auto *size = new TfrmChangeShapeSize(window.get());
  auto *stretch = new TfrmLengthAdjustDialog(window.get());
  stretch->rbUseLength->setChecked(true);
  const auto ribbonBox = [this](const char *page, const char *name, const char *ready = nullptr) {
    return [this, page, name, ready] {
      for (QWidget *dialog : window->findChildren<TLengthDialog *>()) dialog->hide();
      activate(window.get());
      showRibbonPage(page);
      if (ready) clickButton(child<QRadioButton>(ready));
      return child<TNumberBox>(name);
    };
  };
  const auto dialogBox = [this](TLengthDialog *dialog, TNumberBox *box, std::function<void()> ready = {}) {
    return [this, dialog, box, ready] {
      dialog->setUnitMode(editor().options());
      if (ready) ready();
      dialog->show();
      activate(dialog);
      return box;
    };
  };
  const std::vector<TTarget> targets = {
      {"nbRectWidth1", ribbonBox("tabTop_Rect", "nbRectWidth1"), false, "Width: "},
      {"nbLineLength1", ribbonBox("tabTop_Line", "nbLineLength1"), false, "Length: "},
      {"nbOffsetDist1", ribbonBox("tabTop_Offset", "nbOffsetDist1"), false, "Offset Width: "},
      {"nbFixedPitchLen1", ribbonBox("tabTop_Pricking", "nbFixedPitchLen1", "rbFixedPitch"), false, "Fixed Pitch: "},
      {"move nbDistanceX", dialogBox(move, move->nbDistanceX), true},
      {"move nbDistanceY", dialogBox(move, move->nbDistanceY), true},
      {"size nbLineLength",
       dialogBox(size, size->nbLineLength, [size] { size->showTab(TfrmChangeShapeSize::TTab::LineLength); }), true},
      {"size nbArcRadius", dialogBox(size, size->nbArcRadius, [size] { size->showTab(TfrmChangeShapeSize::TTab::Arc); }),
       true},
      {"stretch nbLength", dialogBox(stretch, stretch->nbLength), true},
  };

  for (const bool inches : {false, true}) {
    if ((editor().options().UnitMode == umIN) != inches) chooseUnit(inches);
    const double before = inches ? kBeforeIn : kBeforeMm;
    const std::vector<TSum> sums = inches ? std::vector<TSum>(std::begin(kInchSums), std::end(kInchSums))
                                          : std::vector<TSum>(std::begin(kMmSums), std::end(kMmSums));
    for (const TTarget &t : targets) {
      for (const TSum &sum : sums) {
        SCOPED_TRACE(std::string(t.Name) + " \"" + sum.Typed + "\"" + (inches ? " in" : " mm"));
        TNumberBox *box = t.Open();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible() && box->isEnabled());
        box->setExactValue(before);
        window->lblStatus->clear();
        editor().ui().endHeldStatusText();
        const QString text = QString::fromUtf8(sum.Typed);
        const QString message = test::nextMessageBoxText([&] { typeIntoOverlay(box, text); });
        const QString status = window->lblStatus->text();
        // The pitch box reads its value back from the tools, which hold single precision.
        const auto near = [](double value) { return 1e-6 * std::max(1.0, std::fabs(value)); };
        if (std::isnan(sum.Value)) {
          EXPECT_NEAR(box->Value(), before, near(before));
          // Told where the box tells: a message box over a dialog, the status line of the
          // window.
          if (t.Dialog) {
            EXPECT_FALSE(message.isEmpty());
          } else {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            EXPECT_TRUE(status.startsWith(QString::fromUtf8(t.Said))) << status.toStdString();
          }
        } else {
          EXPECT_NEAR(box->Value(), sum.Value, near(sum.Value));
          EXPECT_TRUE(message.isEmpty()) << message.toStdString();
          if (t.Said) {
            EXPECT_FALSE(status.startsWith(QString::fromUtf8(t.Said))) << status.toStdString();
          }
        }
      }
    }
  }
  for (TLengthDialog *dialog : std::initializer_list<TLengthDialog *>{move, size, stretch}) delete dialog;
}

}  // namespace bracket_sums_test
}  // namespace quillon
