// Enter in the length boxes of the ribbon, typed with real keys in millimetres and in
// inches: the keys typed after Enter go to the box whose text Enter left selected, not to
// the drawing; and a value past a box's limit, typed again and again, is held at the limit
// each time, so that what is drawn is what the box shows.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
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

constexpr double kMmPerInch = 25.4;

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

// Rectangle Width typed past its limit two and three times in a row, into the focused box
// and through the field a click lays over it: each value is held at the limit (1000 mm,
// 39.370079 in) and the status line says so; the box shows the limit, and the rectangle
// drawn next is as wide as the limit.
TEST_F(LengthBoxEnter, EveryValuePastTheLimitIsHeldAndTheRectangleDrawnHasTheLimit) {
  struct Case {
    bool inches;
    bool overlay;
    std::vector<const char *> typed;
  };
  const std::vector<Case> cases = {
      {true, false, {"44", "50"}},        {true, true, {"44", "50"}},
      {true, false, {"44", "50", "45"}},  {true, true, {"60", "44 1/2", "50"}},
      {false, false, {"1200", "1500"}},   {false, true, {"1200", "1500"}},
      {false, false, {"1200", "1500", "2000"}}, {false, true, {"1001", "1200", "3000/2"}},
  };
  for (const Case &c : cases) {
    std::string trace = std::string(c.inches ? "in" : "mm") + (c.overlay ? " overlay:" : " focused:");
    for (const char *typed : c.typed) trace += std::string(" \"") + typed + "\"";
    SCOPED_TRACE(trace);
    if ((editor().options().UnitMode == umIN) != c.inches) chooseUnit(c.inches);
    chooseTool(TTool::Rect);
    TNumberBox *width = window->ribbon()->nbRectWidth1;
    const QString limitText = c.inches ? QStringLiteral("39.370079 in") : QStringLiteral("1000.00 mm");
    const double limit = c.inches ? 1000 / kMmPerInch : 1000;
    for (const char *typed : c.typed) {
      SCOPED_TRACE(typed);
      if (c.overlay)
        typeIntoOverlay(width, QString::fromUtf8(typed));
      else
        typeIntoFocusedBox(width, QString::fromUtf8(typed));
      EXPECT_NEAR(width->Value(), limit, 1e-6);  // the inch range ends at 39.370079
      EXPECT_EQ(width->editor()->text(), width->textFromValue(width->value()));
      EXPECT_TRUE(window->lblStatus->text().contains(limitText)) << window->lblStatus->text().toStdString();
    }
    EXPECT_TRUE(window->ribbon()->chkRectWidth->isChecked());

    // Two clicks on the drawing: the rectangle from the first.
    movePointerOverDrawing();
    const int before = editor().doc().PathList().Count();
    clickDrawing({10, 10});
    clickDrawing({20, 30});
    ASSERT_GT(editor().doc().PathList().Count(), before);
    float left = 1e9f, right = -1e9f;
    for (int i = before; i < editor().doc().PathList().Count(); ++i)
      for (const TPointF p : {editor().doc().PathList()[i]->StartPt(), editor().doc().PathList()[i]->EndPt()}) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
      }
    EXPECT_NEAR(right - left, 1000.0, 1e-3);
    editor().doc().clear();
    settle();
  }
}

}  // namespace length_box_enter_test
}  // namespace quillon
