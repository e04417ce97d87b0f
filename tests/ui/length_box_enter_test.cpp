// Return (or Escape) in a number box of the ribbon, typed with real keys in millimetres and
// in inches: the box keeps the value it took, has no keyboard focus and shows no selected
// text, and every key and wheel notch that follows acts on the drawing as if the box had
// never been clicked, whether the pointer rests over the ribbon or over the drawing.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/point_helpers.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/ui/canvas_widget.h"
#include "shell/ui/number_box.h"
#include "shell/ui/ribbon_pages.h"
#include "support/typing_window_fixture.h"
#include "support/user_wheel.h"

namespace quillon {
namespace length_box_enter_test {

constexpr double kLineMm = 80.0;

// How the typing in the box ends, and where the pointer rests afterwards.
enum class TFinish { Return, Escape };
enum class TPointer { OverRibbon, OverDrawing };

// A box, its page, the unit, the text typed and the key that ends the typing.
struct TBoxCase {
  bool Inches;
  const char *Page;
  const char *Box;
  const char *Typed;
  TFinish Finish;
  const char *Ready = nullptr;  // a radio button that enables the box
};

// The state a key is checked against: the view and the selected line before the key.
struct TBefore {
  TPointF Offset;
  float Scale;
  TPointF Start;
  TPointF End;
  std::size_t RedoSteps;
};

class KeysAfterReturn : public test::TypingWindowFixture {
 protected:
  void showRibbonPage(const char *page) {
    window->tabConTop->setCurrentWidget(window->tabConTop->findChild<QWidget *>(QString::fromLatin1(page)));
    settle();
  }

  // Whether the box's own text field has the keyboard focus (the keys typed now reach it).
  static bool takesKeys(const TNumberBox *b) {
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == b || b->isAncestorOf(focus));
  }
  static std::string focusName() {
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString()
                 : std::string("nothing");
  }

  // A click into the box as a user clicks: the overlay editor it lays over a hooked box, or
  // the box itself, has the focus; the text is replaced by `text` typed key by key into the
  // focused widget, and `finish` is pressed there.
  void clickAndType(TNumberBox *box, const QString &text, TFinish finish) {
    QTest::mouseClick(box->editor(), Qt::LeftButton);
    settle();
    QWidget *field = QApplication::focusWidget();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field == GlobalEdit().Edit() || takesKeys(box)) << focusName();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    typeKeyByKey(text);
    // A key typed while the box is being edited stays there.
    const QLineEdit *typedInto = GlobalEdit().Edit() ? GlobalEdit().Edit() : box->editor();
    EXPECT_EQ(typedInto->text(), text);
    QTest::keyClick(QApplication::focusWidget(), finish == TFinish::Return ? Qt::Key_Return : Qt::Key_Escape);
    settle();
  }

  TQN_Path *onlyLine() {
    const TShapeList &shapes = editor().doc().PathList();
    return shapes.Count() == 1 ? shapes[0] : nullptr;
  }
  static double lengthOf(const TQN_Path *line) { return calcDistance(line->StartPt(), line->EndPt()); }

  // The line tool, a click on the drawing and a second one 40 mm to the right: the new
  // line, which takes the ribbon's length when the length box is ticked.
  const TQN_Path *drawLine() {
    chooseTool(TTool::Line);
    const int before = editor().doc().PathList().Count();
    clickDrawing({20, 60});
    clickDrawing({60, 60});
    const TShapeList &shapes = editor().doc().PathList();
    return shapes.Count() == before + 1 ? shapes[before] : nullptr;
  }

  float panStep() { return editor().options().ReverseCursorKeyGridAreaMove ? -50.0f : 50.0f; }
};

// One key or wheel notch after the typing, and what it does to the drawing.
struct TKeyCase {
  const char *Name;
  std::function<void(TNumberBox *)> Press;
  std::function<void(const TBefore &)> Check;
};

TEST_F(KeysAfterReturn, EveryKeyAndWheelNotchActsOnTheDrawingAndTheBoxKeepsItsValue) {
  const TBoxCase boxes[] = {
      {false, "tabTop_Line", "nbLineLength1", "50", TFinish::Return},
      {false, "tabTop_Line", "nbLineLength1", "3", TFinish::Escape},
      {false, "tabTop_Line", "nbLineAngle", "30", TFinish::Return},
      {false, "tabTop_Rect", "nbRectWidth1", "25", TFinish::Return},
      {true, "tabTop_Line", "nbLineLength1", "2", TFinish::Return},
      {true, "tabTop_Line", "nbLineLength1", "1 1/2", TFinish::Return},
      {true, "tabTop_Offset", "nbOffsetDist1", "1/16", TFinish::Return},
      {true, "tabTop_Offset", "nbOffsetDist1", "3", TFinish::Escape},
      {true, "tabTop_Pricking", "nbFixedPitchLen1", "5/32", TFinish::Return, "rbFixedPitch"},
  };
  bool lengthTyped = false;  // the case's Return gave the selected line the typed length
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [this, k, m](TNumberBox *) { pressKey(k, m); };
  };
  const auto panned = [this](float dx, float dy) {
    return [this, dx, dy](const TBefore &b) {
      EXPECT_FLOAT_EQ(editor().view().FOffset.X, b.Offset.X + dx * panStep());
      EXPECT_FLOAT_EQ(editor().view().FOffset.Y, b.Offset.Y + dy * panStep());
      ASSERT_NE(onlyLine(), nullptr);
      EXPECT_EQ(onlyLine()->StartPt(), b.Start);
    };
  };
  const auto moved = [this](TPointF by) {
    return [this, by](const TBefore &b) {
      const TQN_Path *line = onlyLine();
      ASSERT_NE(line, nullptr);
      EXPECT_NEAR(line->StartPt().X, b.Start.X + by.X, 1e-4);
      EXPECT_NEAR(line->StartPt().Y, b.Start.Y + by.Y, 1e-4);
      EXPECT_NEAR(line->EndPt().X, b.End.X + by.X, 1e-4);
      EXPECT_NEAR(line->EndPt().Y, b.End.Y + by.Y, 1e-4);
    };
  };
  const auto deleted = [this](const TBefore &) { EXPECT_EQ(editor().doc().PathList().Count(), 0); };
  const auto tool = [this](TTool expected) {
    return [this, expected](const TBefore &) { EXPECT_EQ(editor().tool().FTool, expected); };
  };
  const auto lineType = [this](int index) {
    return [this, index](const TBefore &) {
      ASSERT_NE(onlyLine(), nullptr);
      EXPECT_EQ(onlyLine()->FPalletIndex, index);
    };
  };
  const std::vector<TKeyCase> keys = {
      {"Up", key(Qt::Key_Up), panned(0, -1)},
      {"Down", key(Qt::Key_Down), panned(0, 1)},
      {"Left", key(Qt::Key_Left), panned(-1, 0)},
      {"Right", key(Qt::Key_Right), panned(1, 0)},
      {"8", key(Qt::Key_8), lineType(7)},  // line type 8
      {"3", key(Qt::Key_3), lineType(2)},
      {"Escape", key(Qt::Key_Escape),
       [this](const TBefore &) {
         ASSERT_NE(onlyLine(), nullptr);
         EXPECT_FALSE(onlyLine()->FSelected);
       }},
      {"Delete", key(Qt::Key_Delete), deleted},
      {"BackSpace", key(Qt::Key_Backspace), deleted},
      {"Ctrl+Z", key(Qt::Key_Z, Qt::ControlModifier),
       [this, &lengthTyped](const TBefore &b) {
         EXPECT_EQ(editor().FUndoStore.FRedoList.size(), b.RedoSteps + 1);
         // The length's change taken back, or else the line's drawing.
         if (lengthTyped) {
           ASSERT_NE(onlyLine(), nullptr);
           EXPECT_NEAR(lengthOf(onlyLine()), kLineMm, 1e-3);
         } else {
           EXPECT_EQ(editor().doc().PathList().Count(), 0);
         }
       }},
      {"Ctrl+Right", key(Qt::Key_Right, Qt::ControlModifier), moved({1, 0})},
      {"Ctrl+Down", key(Qt::Key_Down, Qt::ControlModifier), moved({0, 1})},
      {"l", key(Qt::Key_L), tool(TTool::Line)},
      {"r", key(Qt::Key_R), tool(TTool::Rect)},
      {"wheel over the box", [](TNumberBox *box) { test::userWheel(box, 120); },
       [this](const TBefore &b) {
         EXPECT_FLOAT_EQ(editor().view().FScale, b.Scale);
         ASSERT_NE(onlyLine(), nullptr);
         EXPECT_EQ(onlyLine()->EndPt(), b.End);
       }},
      {"wheel over the drawing", [this](TNumberBox *) { test::userWheel(window->pbox, 120); },
       [this](const TBefore &b) { EXPECT_GT(editor().view().FScale, b.Scale); }},
  };

  for (const TBoxCase &c : boxes) {
    for (const TPointer pointer : {TPointer::OverRibbon, TPointer::OverDrawing}) {
      for (const TKeyCase &k : keys) {
        SCOPED_TRACE(std::string(c.Box) + " \"" + c.Typed + "\" " + (c.Finish == TFinish::Return ? "Return" : "Escape") +
                     (c.Inches ? " in" : " mm") + ", pointer over the " +
                     (pointer == TPointer::OverRibbon ? "ribbon" : "drawing") + ", then " + k.Name);
        if ((editor().options().UnitMode == umIN) != c.Inches) chooseUnit(c.Inches);
        // A fresh drawing: one selected line of 80 mm and line type #01, drawn as the last
        // step of the undo history on an empty drawing; the select tool, the view of the
        // fixture.
        chooseTool(TTool::Select);
        editor().doc().clear();
        commandFinished(editor());
        editor().view().FScale = 10.0f;
        editor().view().FOffset = {0.0f, 0.0f};
        TQN_Path *line = addLine({10, 10}, {10 + kLineMm, 10});
        line->SetSelected(true);
        commandFinished(editor());
        window->refreshCanvas();
        showRibbonPage(c.Page);
        if (c.Ready) clickButton(child<QRadioButton>(c.Ready));
        auto *box = child<TNumberBox>(c.Box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible() && box->isEnabled());

        const double kept = c.Finish == TFinish::Return ? box->evaluate(QString::fromUtf8(c.Typed)) : box->Value();
        clickAndType(box, QString::fromUtf8(c.Typed), c.Finish);
        EXPECT_NEAR(box->Value(), kept, 1e-9);
        EXPECT_EQ(GlobalEdit().Edit(), nullptr);
        EXPECT_FALSE(takesKeys(box)) << "the focus is on " << focusName();
        EXPECT_TRUE(box->editor()->selectedText().isEmpty()) << box->editor()->selectedText().toStdString();
        lengthTyped = c.Finish == TFinish::Return && QLatin1String(c.Box) == QLatin1String("nbLineLength1");
        if (lengthTyped) {
          ASSERT_NE(onlyLine(), nullptr);
          EXPECT_NEAR(lengthOf(onlyLine()), kept * (c.Inches ? 25.4 : 1.0), 1e-3);
        }

        if (pointer == TPointer::OverRibbon)
          QTest::mouseMove(box->editor());
        else
          movePointerOverDrawing();
        settle();
        const TQN_Path *selected = onlyLine();
        ASSERT_NE(selected, nullptr);
        const TBefore before{editor().view().FOffset, editor().view().FScale, selected->StartPt(), selected->EndPt(),
                             editor().FUndoStore.FRedoList.size()};
        k.Press(box);
        k.Check(before);
        // The box kept its value, also once the pointer comes over the drawing.
        movePointerOverDrawing();
        EXPECT_NEAR(box->Value(), kept, 1e-9);
        EXPECT_FALSE(takesKeys(box));
        // The next line drawn is as long as the length typed before Return.
        if (lengthTyped) {
          const TQN_Path *drawn = drawLine();
          ASSERT_NE(drawn, nullptr);
          EXPECT_NEAR(lengthOf(drawn), kept * (c.Inches ? 25.4 : 1.0), 1e-3);
        }
      }
    }
  }
}

}  // namespace length_box_enter_test
}  // namespace quillon
