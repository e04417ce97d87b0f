#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "model/shape.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace deselect_edited_text_test {

class DeselectEditedText : public test::TypingWindowFixture {};

// A text typed and turned 30 degrees, still the one the text box edits, is deselected: the
// text box is emptied (and, unless a new text starts, disabled), the rotation box goes back
// to 0 and the ribbon to its Home tab, so the next text is drawn upright and empty.
TEST_F(DeselectEditedText, EndsItsEditingAndTheNextTextIsUpright) {
  ASSERT_GT(window->pbox->height(), 400);
  const TPointF next{10.0f, 35.0f};
  struct TCase {
    const char *Name;
    std::function<void()> Deselect;
    bool NewTextStarted;  // the deselecting click started the next text
  };
  const std::vector<TCase> cases{
      {"Ctrl+D", [this] { pressKey(Qt::Key_D, Qt::ControlModifier); }, false},
      {"Escape on the drawing", [this] { pressKey(Qt::Key_Escape); }, false},
      {"a click on an empty spot", [&] { clickDrawing(next); }, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    chooseTool(TTool::Text);
    clickDrawing({10.0f, 12.0f});
    typeKeys(QStringLiteral("Tilt"));
    pressKey(Qt::Key_Return);
    TNumberBox *rotation = window->ribbon()->nbTextRotation;
    rotation->selectAll();
    QTest::keyClicks(rotation, QStringLiteral("30"));
    QTest::keyClick(rotation, Qt::Key_Return);
    settle();
    TQN_Path *tilted = firstText();
    ASSERT_NE(tilted, nullptr);
    ASSERT_FLOAT_EQ(tilted->Rotation(), 30.0f);
    ASSERT_TRUE(tilted->FSelected);
    ASSERT_EQ(editor().tool().FEditingText.get(), tilted);

    c.Deselect();
    EXPECT_FALSE(tilted->FSelected);
    EXPECT_EQ(window->edText->text(), QString());
    EXPECT_DOUBLE_EQ(rotation->Value(), 0.0);
    if (!c.NewTextStarted) {
      EXPECT_EQ(editor().tool().FEditingText.get(), nullptr);
      EXPECT_FALSE(window->edText->isEnabled());
      EXPECT_FALSE(window->btnCancelTextEditing->isEnabled());
      EXPECT_EQ(ribbonTab(), QStringLiteral("tabTop_Home"));
      clickDrawing(next);
    }
    typeKeys(QStringLiteral("Next"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(shapesMade(), "Tilt | Next");
    EXPECT_FLOAT_EQ(editor().doc().PathList()[0]->Rotation(), 30.0f);
    EXPECT_FLOAT_EQ(editor().doc().PathList()[1]->Rotation(), 0.0f);
  }
}

}  // namespace deselect_edited_text_test
}  // namespace quillon
