// Enter in the length boxes of the ribbon, typed with real keys in millimetres and in
// inches: the keys typed after Enter go to the box whose text Enter left selected, not to
// the drawing.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace length_box_enter_test {

class LengthBoxEnter : public test::TypingWindowFixture {
 protected:
  TNumberBox *box(const char *name) { return child<TNumberBox>(name); }

  void showRibbonPage(const char *page) {
    window->tabConTop->setCurrentWidget(window->tabConTop->findChild<QWidget *>(QString::fromLatin1(page)));
    settle();
  }

  // Whether the keys typed now reach the box (its own text field has the focus).
  static bool takesKeys(const TNumberBox *b) {
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == b || b->isAncestorOf(focus));
  }

  // The box takes the focus as Tab gives it; its text is replaced by `text` typed key by
  // key, and Return is pressed.
  void typeIntoFocusedBox(TNumberBox *b, const QString &text) {
    b->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(takesKeys(b)) << b->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeKeyByKey(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
  }

  // The drawing as a text: per shape its line type and its end points.
  std::string drawing() {
    std::string text;
    for (const TQN_Path *s : editor().doc().PathList())
      text += "#" + std::to_string(s->FPalletIndex) + " (" + std::to_string(s->StartPt().X) + "," +
              std::to_string(s->StartPt().Y) + ")-(" + std::to_string(s->EndPt().X) + "," +
              std::to_string(s->EndPt().Y) + ") ";
    return text;
  }
};

// A selected line of line type #01; a length typed into a box of the Line, Rectangle or
// Offset page through the field a click lays over the box, and Enter. The box shows its
// value with the whole text selected and keeps the keys: "8" replaces the text (it does not
// give the line line type 8) and BackSpace deletes the "8" (not the line).
TEST_F(LengthBoxEnter, TheKeysTypedAfterEnterGoToTheBoxWhoseTextIsSelected) {
  struct Case {
    bool inches;
    const char *page;
    const char *box;
    const char *typed;
  };
  const Case cases[] = {
      {false, "tabTop_Line", "nbLineLength1", "2"},
      {false, "tabTop_Rect", "nbRectWidth1", "25"},
      {false, "tabTop_Rect", "nbRectHeight1", "2*6"},
      {false, "tabTop_Offset", "nbOffsetDist1", "3/16"},
      {true, "tabTop_Line", "nbLineLength1", "2 1/2"},
      {true, "tabTop_Line", "nbLineLength1", "2"},
      {true, "tabTop_Rect", "nbRectWidth1", "1 3/8"},
      {true, "tabTop_Offset", "nbOffsetDist1", "3/16"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.box) + " \"" + c.typed + "\"" + (c.inches ? " in" : " mm"));
    if ((editor().options().UnitMode == umIN) != c.inches) chooseUnit(c.inches);
    TQN_Path *line = addLine({10, 10}, {60, 10});
    line->SetSelected(true);
    window->refreshCanvas();
    showRibbonPage(c.page);
    TNumberBox *b = box(c.box);
    ASSERT_NE(b, nullptr);

    typeIntoOverlay(b, QString::fromUtf8(c.typed));
    EXPECT_NEAR(b->Value(), b->evaluate(QString::fromUtf8(c.typed)), 1e-9);
    ASSERT_TRUE(editor().doc().contains(line));
    const std::string afterEnter = drawing();
    EXPECT_TRUE(takesKeys(b)) << "the focus is on "
                              << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                              : std::string("nothing"));
    EXPECT_FALSE(b->editor()->text().isEmpty());
    EXPECT_EQ(b->editor()->selectedText(), b->editor()->text());

    pressKey(Qt::Key_8);
    EXPECT_EQ(drawing(), afterEnter) << "after 8";
    EXPECT_EQ(b->editor()->text(), QStringLiteral("8"));
    pressKey(Qt::Key_Backspace);
    EXPECT_EQ(drawing(), afterEnter) << "after BackSpace";
    EXPECT_EQ(b->editor()->text(), QString());
    EXPECT_EQ(line->FPalletIndex, 0);

    // The pointer over the drawing ends the typing; the next case starts afresh.
    movePointerOverDrawing();
    EXPECT_FALSE(takesKeys(b));
    editor().doc().clear();
    settle();
  }
}

}  // namespace length_box_enter_test
}  // namespace quillon
