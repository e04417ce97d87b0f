#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/date_time.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "shell/ui/main_window.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/canvas_input.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace text_edit_by_click_test {

// A text of the drawing with values unlike the text boxes' defaults: a listed font that
// is not the chosen one, 14 mm, turned 30 degrees, stretched 1.5, arched counter-clockwise
// on 40 mm, not filled.
class EditTextByClick : public test::TypingWindowFixture {
 protected:
  void SetUp() override {
    TypingWindowFixture::SetUp();
    const QStringList &fonts = editor().panel().FontNames;
    ASSERT_GE(fonts.size(), 2);
    family = fonts[editor().panel().SelectedFontIndex == 1 ? 0 : 1];
    auto text = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                           editor().doc().PathList().getNextID());
    text->drawTextPath(QStringLiteral("ABC"), {30.0f, 25.0f}, 14.0f, 30.0f, family, -40.0f, 1.5f);
    text->FTextFill = false;
    editor().doc().add(std::move(text), 0);
    commandFinished(editor());
    settle();
  }
  // A click in the middle of the text's frame.
  void clickText() {
    const TRectF frame = firstText()->getBoundary(false);
    clickDrawing({(frame.Left + frame.Right) / 2, (frame.Top + frame.Bottom) / 2});
  }
  TRibbonPages &ribbon() { return *window->ribbon(); }

  QString family;
};

// Clicked with the select tool or the text tool, the text is the one the text box edits:
// the box and the text boxes show its text and values on the Text tab. Typing changes that
// very shape as one undo step; typing then Cancel leaves it as it was.
TEST_F(EditTextByClick, TheBoxShowsTheClickedTextAndEditsIt) {
  for (const TTool tool : {TTool::Select, TTool::Text}) {
    SCOPED_TRACE(tool == TTool::Select ? "select tool" : "text tool");
    TearDown();
    SetUp();
    const int id = firstText()->ID();
    chooseTool(tool);
    clickText();
    ASSERT_EQ(editor().tool().FEditingText.get(), firstText());
    EXPECT_EQ(ribbonTab(), QStringLiteral("tabTop_Text"));
    EXPECT_TRUE(window->edText->isEnabled());
    EXPECT_TRUE(window->btnCancelTextEditing->isEnabled());
    EXPECT_EQ(window->edText->text(), QStringLiteral("ABC"));
    EXPECT_EQ(ribbon().cmbFontNames->currentText(), family);
    EXPECT_DOUBLE_EQ(ribbon().nbFontSize->Value(), 14.0);
    EXPECT_DOUBLE_EQ(ribbon().nbTextRotation->Value(), 30.0);
    EXPECT_DOUBLE_EQ(ribbon().nbTextTracking->Value(), 1.5);
    EXPECT_FALSE(ribbon().chkTextFill->isChecked());
    EXPECT_TRUE(ribbon().chkTextCCW->isChecked());
    EXPECT_DOUBLE_EQ(ribbon().nbTextRadius1->Value(), 40.0);

    // Typing into the box changes the shape; Enter makes it one undo step.
    const std::size_t steps = undoSteps();
    clickInto(window->edText);
    ASSERT_EQ(QApplication::focusWidget(), window->edText);
    pressKey(Qt::Key_End);
    typeKeys(QStringLiteral("D"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(shapesMade(), "ABCD");
    EXPECT_EQ(firstText()->ID(), id);
    EXPECT_FLOAT_EQ(firstText()->FFontSize, 14.0f);
    EXPECT_FLOAT_EQ(firstText()->Rotation(), 30.0f);
    EXPECT_FLOAT_EQ(firstText()->FTextRadius, -40.0f);
    EXPECT_EQ(undoSteps(), steps + 1);
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shapesMade(), "ABC");

    // Typing, then Cancel: the text is as it was, with no undo step.
    clickText();
    ASSERT_EQ(window->edText->text(), QStringLiteral("ABC"));
    const std::size_t before = undoSteps();
    clickInto(window->edText);
    pressKey(Qt::Key_End);
    typeKeys(QStringLiteral("XYZ"));
    EXPECT_EQ(shapesMade(), "ABCXYZ");  // the shape follows the typing
    clickButton(window->btnCancelTextEditing);
    EXPECT_EQ(shapesMade(), "ABC");
    EXPECT_EQ(window->edText->text(), QStringLiteral("ABC"));
    EXPECT_NE(QApplication::focusWidget(), window->edText);
    clickDrawing({5.0f, 60.0f});  // the next press takes any waiting step
    EXPECT_EQ(undoSteps(), before);
  }
}

// A rotation typed into the rotation box and entered with Enter is one undo step of its
// own, after the turns of the wheel before it, and the auto-save writes it like any edit.
TEST_F(EditTextByClick, EachRotationEnteredInTheBoxIsAnUndoStepAndIsAutoSaved) {
  chooseTool(TTool::Select);
  clickText();
  ASSERT_EQ(editor().tool().FEditingText.get(), firstText());
  // Three turns of the wheel with Ctrl held over the text: a degree each.
  const TRectF frame = firstText()->getBoundary(false);
  const TPointF middle = realToVirtual(editor().view(), {(frame.Left + frame.Right) / 2, (frame.Top + frame.Bottom) / 2});
  QTest::keyPress(keyTarget(), Qt::Key_Control);
  for (int turn = 0; turn < 3; ++turn)
    test::TCanvasInput(*window).wheel({middle.X, middle.Y}, -120, Qt::ControlModifier);
  QTest::keyRelease(keyTarget(), Qt::Key_Control);
  settle();
  ASSERT_FLOAT_EQ(firstText()->Rotation(), 33.0f);
  const std::size_t turned = undoSteps();

  // Five seconds later (the document's times moved back by that much), the auto-save's
  // tick; what the file it wrote holds.
  const auto autoSavedRotation = [this]() -> float {
    TShapeList &doc = editor().doc().PathList();
    for (double *time : {&doc.LastChangeTime, &doc.LastSavedTime, &doc.LastOperatedTime}) *time -= 5.0 / 86400.0;
    if (!autoSaveTick(editor(), dateTimeNow()) || !waitForAutoSave(editor())) return -1.0f;
    std::unique_ptr<TProjectContent> content = readProjectFile(editor(), autosaveFileName(editor()));
    if (!content || content->Document->PathList().Count() != 1) return -2.0f;
    return content->Document->PathList()[0]->Rotation();
  };

  clickInto(ribbon().nbTextRotation);
  ASSERT_EQ(QApplication::focusWidget(), ribbon().nbTextRotation);
  pressKey(Qt::Key_A, Qt::ControlModifier);
  typeKeys(QStringLiteral("41"));
  pressKey(Qt::Key_Return);
  EXPECT_FLOAT_EQ(firstText()->Rotation(), 41.0f);
  EXPECT_EQ(undoSteps(), turned + 1);
  EXPECT_FLOAT_EQ(autoSavedRotation(), 41.0f);

  // Enter left the box to the drawing: a click into it again, and the next angle typed.
  clickInto(ribbon().nbTextRotation);
  ASSERT_EQ(QApplication::focusWidget(), ribbon().nbTextRotation);
  pressKey(Qt::Key_A, Qt::ControlModifier);
  typeKeys(QStringLiteral("10"));
  pressKey(Qt::Key_Return);
  EXPECT_FLOAT_EQ(firstText()->Rotation(), 10.0f);
  EXPECT_EQ(undoSteps(), turned + 2);
  EXPECT_FLOAT_EQ(autoSavedRotation(), 10.0f);

  // A click on the drawing beside the text takes the keys to the drawing and adds no step;
  // Ctrl+Z then steps back one entry at a time: 41, then the wheel's 33.
  clickDrawing({5.0f, 60.0f});
  EXPECT_EQ(undoSteps(), turned + 2);
  for (const float back : {41.0f, 33.0f}) {
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_NE(firstText(), nullptr);
    EXPECT_FLOAT_EQ(firstText()->Rotation(), back);
  }
}

}  // namespace text_edit_by_click_test
}  // namespace quillon
