#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace text_tool_second_text_test {

// Two texts in a row with the text tool, the first one ended in each of the ways a user
// ends i Each new text entry empties the text box and gives it the keyboard focus, so
// the letters typed after the click make the second text (instead of switching tools as
// hot keys, or being added to the first text's letters).
class SecondText : public test::TypingWindowFixture {};

TEST_F(SecondText, EachNewTextEntryIsEmptyAndTakesTheKeys) {
  ASSERT_GT(window->pbox->height(), 400);
  const TPointF first{10.0f, 12.0f};
  const TPointF second{10.0f, 35.0f};  // well below the first text
  struct TCase {
    const char *Name;
    std::function<void()> End;  // after "Alpha" was typed into the box
    std::string Made;  // the shapes afterwards, "Beta" typed at `second`
  };
  const auto enter = [this] { pressKey(Qt::Key_Return); };
  const std::vector<TCase> cases{
      {"Enter, then a click on another empty spot", enter, "Alpha | Beta"},
      {"Enter, another tool, the text tool again",
       [&] {
         enter();
         chooseTool(TTool::Line);
         chooseTool(TTool::Text);
       },
       "Alpha | Beta"},
      {"Enter, Ctrl+Z",
       [&] {
         enter();
         pressKey(Qt::Key_Z, Qt::ControlModifier);
       },
       "Beta"},
      // Escape and Cancel take back typing that was not entered: the new text goes.
      {"Escape in the box", [this] { pressKey(Qt::Key_Escape); }, "Beta"},
      {"Cancel", [this] { clickButton(window->btnCancelTextEditing); }, "Beta"},
      {"Enter, then Escape", [&] {
         enter();
         pressKey(Qt::Key_Escape);
       },
       "Alpha | Beta"},
      {"Enter, then Cancel", [&] {
         enter();
         clickButton(window->btnCancelTextEditing);
       },
       "Alpha | Beta"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    chooseTool(TTool::Text);
    clickDrawing(first);
    ASSERT_EQ(QApplication::focusWidget(), window->edText);
    typeKeys(QStringLiteral("Alpha"));
    c.End();

    clickDrawing(second);
    EXPECT_EQ(QApplication::focusWidget(), window->edText);
    EXPECT_TRUE(window->edText->isEnabled());
    EXPECT_TRUE(window->btnCancelTextEditing->isEnabled());
    EXPECT_EQ(window->edText->text(), QString());
    EXPECT_EQ(ribbonTab(), QStringLiteral("tabTop_Text"));
    typeKeys(QStringLiteral("Beta"));
    pressKey(Qt::Key_Return);
    EXPECT_EQ(editor().tool().FTool, TTool::Text);
    EXPECT_EQ(shapesMade(), c.Made);
  }
}

}  // namespace text_tool_second_text_test
}  // namespace quillon
