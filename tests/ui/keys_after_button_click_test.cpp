// After a click on a button of the window (a tool of the tool bar, a command of a ribbon
// page), the arrow keys pan the drawing by 50 px: the button takes no keyboard focus, so the
// keys do not walk the focus along its neighbours.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/view_transform.h"
#include "support/typing_window_fixture.h"

namespace quillon::test {

namespace keys_after_button_click_test {

struct TArrow {
  Qt::Key Key;
  float Dx, Dy;  // the view offset's change with the default key direction
};
// The default settings move the view against the key: Right moves the drawing left.
constexpr TArrow kArrows[] = {
    {Qt::Key_Left, 50, 0}, {Qt::Key_Right, -50, 0}, {Qt::Key_Up, 0, 50}, {Qt::Key_Down, 0, -50},
    {Qt::Key_Left, 50, 0}, {Qt::Key_Down, 0, -50},
};

}  // namespace keys_after_button_click_test

using keys_after_button_click_test::kArrows;
using keys_after_button_click_test::TArrow;

class KeysAfterButtonClick : public TypingWindowFixture, public ::testing::WithParamInterface<const char *> {};

TEST_P(KeysAfterButtonClick, ArrowKeysPanTheDrawing) {
  auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(GetParam()));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  clickButton(button);
  const TTool tool = editor().tool().FTool;
  for (const TArrow &arrow : kArrows) {
    const TPointF before = editor().view().FOffset;
    pressKey(arrow.Key);
    const TPointF after = editor().view().FOffset;
    EXPECT_FLOAT_EQ(after.X - before.X, arrow.Dx) << int(arrow.Key);
    EXPECT_FLOAT_EQ(after.Y - before.Y, arrow.Dy) << int(arrow.Key);
  }
  EXPECT_EQ(editor().tool().FTool, tool);
  // The keys are the drawing's: its box has the focus, or nothing has and the window gets them.
  const QWidget *focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == nullptr || focus == window->pbox) << "the keyboard focus is on " << focus->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ToolAndCommandButtons, KeysAfterButtonClick,
                         ::testing::Values("sbSelect", "sbLine", "sbCircle", "sbRect", "sbStitch", "sbMandala",
                                           "sbText", "btnResetView"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

}  // namespace quillon::test
