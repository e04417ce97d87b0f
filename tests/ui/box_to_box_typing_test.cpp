// Typing values from box to box as a user does, with real keys into the widget that has the
// focus: Tab and Shift+Tab in a number box of the ribbon take the value typed and open the
// next (previous) box of the page with its text selected, in millimetres and inches, so
// that nothing typed after Tab reaches the drawing's keys; a question whose Yes deletes
// work keeps it on a Return typed by habit; a refused text is told on the status line with
// the box's name as the page shows it; Escape in a box that takes the focus itself puts its
// text back; the print preview's boxes are typed into as every other number box.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "exchange/ui/print_preview_window.h"
#include "model/shape_list.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/tool_panel.h"
#include "shell/ui/number_box.h"
#include "support/event_deadline.h"
#include "support/next_modal.h"
#include "support/typing_window_fixture.h"

namespace quillon {
namespace box_to_box_typing_test {

constexpr double kMmPerInch = 25.4;

class BoxToBoxTyping : public test::TypingWindowFixture {
 protected:
  void showRibbonPage(const char *page) {
    window->tabConTop->setCurrentWidget(window->tabConTop->findChild<QWidget *>(QString::fromLatin1(page)));
    settle();
  }

  // The widget that takes the keys typed into the box: the overlay editor over a hooked
  // box, else the box itself (the spin box or its text field).
  static bool typesInto(const TNumberBox *box) {
    const QWidget *focus = QApplication::focusWidget();
    if (!focus) return false;
    if (GlobalEdit().Edit() && GlobalEdit().NumberBox() == box) return focus == GlobalEdit().Edit();
    return focus == box || box->isAncestorOf(focus);
  }
  static QLineEdit *fieldOf(TNumberBox *box) {
    return GlobalEdit().Edit() && GlobalEdit().NumberBox() == box ? GlobalEdit().Edit() : box->editor();
  }
  static bool waitUntilTypingInto(const TNumberBox *box) {
    return QTest::qWaitFor([box] { return typesInto(box); }, test::kEventDeadlineMs);
  }
  // A key pressed into the box once it takes the keys: on a busy machine a dialog or a box
  // gets the focus a moment later, and a key pressed before would go elsewhere.
  static bool pressIn(const TNumberBox *box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (!waitUntilTypingInto(box)) return false;
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    return true;
  }
  static std::string focusName() {
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString()
                 : std::string("nothing");
  }

  // A click into the box, its text replaced by `text` typed key by key once the box takes
  // the keys.
  void clickAndType(TNumberBox *box, const QString &text) {
    QTest::mouseClick(box->editor(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(pressIn(box, Qt::Key_A, Qt::ControlModifier)) << focusName();
    typeKeyByKey(text);
  }

  // The print preview shown and active, its lengths in inches or millimetres.
  void showPreview(TfrmPreview &preview, bool inches) {
    if ((editor().options().UnitMode == umIN) != inches) {
      preview.hide();
      chooseUnit(inches);
    }
    preview.showOptions();
    preview.show();
    preview.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    settle();
  }

  // A fresh drawing with two lines, the second selected, the select tool.
  void twoLines() {
    chooseTool(TTool::Select);
    editor().doc().clear();
    commandFinished(editor());
    addLine({10, 10}, {90, 10});
    addLine({10, 30}, {90, 30})->SetSelected(true);
    commandFinished(editor());
  }
};

// Tab (or Shift+Tab) in a dialog's box, typed into through the overlay editor a click lays
// over it or where the dialog put the focus: the value typed is taken as Return takes it
// and the next (previous) box takes the keys with its whole text selected. The dialogs are
// opened by their commands over a selected shape; the move dialog closes with a click on
// OK, the shape size dialog with Return in its last box.
struct TDialogTabCase {
  bool Inches;
  bool Move;   // the move dialog over a line, else the shape size dialog over an arc
  bool Click;  // a click into the box typed into first
  bool Back;   // typed into the dialog's second box first, then Shift+Tab to its first
  const char *First;   // typed into the box typed into first
  const char *Second;  // typed into the box Tab went to
  double FirstValue;   // in the unit shown
  double SecondValue;
};

TEST_F(BoxToBoxTyping, TabInADialogTakesTheValueAndGoesOnToTheNextBox) {
  const TDialogTabCase cases[] = {
      {true, true, true, false, "-3/8", "1/4", -0.375, 0.25},
      {true, true, false, false, "-3/8", "1/4", -0.375, 0.25},
      {true, true, true, true, "1 1/2", "-1/8", 1.5, -0.125},
      {false, true, true, false, "12.5*2", "-4-3", 25, -7},
      {false, true, false, false, "12.5*2", "-4-3", 25, -7},
      {false, true, true, true, "30/4", "2-5", 7.5, -3},
      {false, true, false, true, "30/4", "2-5", 7.5, -3},
      {true, false, true, false, "120/2", "3/4", 60, 0.75},
      {true, false, false, false, "120/2", "3/4", 60, 0.75},
      {true, false, true, true, "1 1/4", "45+5", 1.25, 50},
      {false, false, true, false, "150/3", "25/2", 50, 12.5},
      {false, false, false, false, "150/3", "25/2", 50, 12.5},
      {false, false, true, true, "12+3", "30", 15, 30},
  };
  for (const TDialogTabCase &c : cases) {
    SCOPED_TRACE(std::string(c.Move ? "move" : "shape size") + (c.Click ? ", clicked" : "") + " \"" + c.First +
                 (c.Back ? "\" Shift+Tab \"" : "\" Tab \"") + c.Second + "\"" + (c.Inches ? " in" : " mm"));
    if ((editor().options().UnitMode == umIN) != c.Inches) chooseUnit(c.Inches);
    chooseTool(TTool::Select);
    editor().doc().clear();
    TQN_Path *shape = nullptr;
    if (c.Move) {
      shape = addLine({20, 20}, {60, 20});
    } else {
      auto arc = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
      arc->drawArcPath({40, 40}, {10, 10}, {50, 40}, {40, 50}, 90);
      shape = editor().doc().add(std::move(arc), 0);
    }
    shape->SetSelected(true);
    commandFinished(editor());
    const TPointF start = shape->StartPt();
    const TPointF end = shape->EndPt();

    const char *dialogName = c.Move ? "frmMoveOrCopy" : "frmChangeShapeSize";
    // The boxes in the dialog's order: X and Y, or the arc's angle and radius.
    TNumberBox *boxes[2] = {};
    const bool worked = test::workNextModal<QDialog>(
        [&] {
          window->findAction(QLatin1String(c.Move ? "actMoveOrCopyWithSetDistance" : "actEditShapeSize"))->trigger();
          settle();
        },
        [&](QDialog &dialog) {
          ASSERT_EQ(dialog.objectName().toStdString(), dialogName);
          boxes[0] = dialog.findChild<TNumberBox *>(QLatin1String(c.Move ? "nbDistanceX" : "nbArcAngle"));
          boxes[1] = dialog.findChild<TNumberBox *>(QLatin1String(c.Move ? "nbDistanceY" : "nbArcRadius"));
          ASSERT_TRUE(boxes[0] && boxes[1]);
          TNumberBox *from = boxes[c.Back ? 1 : 0];
          TNumberBox *to = boxes[c.Back ? 0 : 1];
          // The dialog opens with the keys in its first box.
          ASSERT_TRUE(waitUntilTypingInto(boxes[0])) << focusName();
          if (c.Click) {
            clickAndType(from, QString::fromUtf8(c.First));
          } else {
            if (c.Back) {
              ASSERT_TRUE(pressIn(boxes[0], Qt::Key_Tab)) << focusName();
              settle();
              ASSERT_TRUE(waitUntilTypingInto(from)) << focusName();
            }
            typeKeyByKey(QString::fromUtf8(c.First));
          }
          ASSERT_TRUE(pressIn(from, c.Back ? Qt::Key_Backtab : Qt::Key_Tab, c.Back ? Qt::ShiftModifier : Qt::NoModifier))
              << focusName();
          settle();
          ASSERT_TRUE(waitUntilTypingInto(to)) << focusName();
          EXPECT_NEAR(from->Value(), c.FirstValue, 1e-9);
          QLineEdit *field = fieldOf(to);
          EXPECT_FALSE(field->text().isEmpty());
          EXPECT_EQ(field->selectedText(), field->text());
          typeKeyByKey(QString::fromUtf8(c.Second));
          EXPECT_EQ(fieldOf(to)->text(), QString::fromUtf8(c.Second));
          EXPECT_NEAR(from->Value(), c.FirstValue, 1e-9);
          if (c.Move) {
            QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
          } else {
            ASSERT_TRUE(pressIn(to, Qt::Key_Return)) << focusName();
          }
          settle();
          EXPECT_FALSE(dialog.isVisible());
          if (dialog.isVisible()) dialog.reject();
        },
        std::chrono::milliseconds(test::kEventDeadlineMs));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(worked);
    ASSERT_EQ(editor().doc().PathList().Count(), 1);
    const TQN_Path *now = editor().doc().PathList()[0];
    const double first = c.Back ? c.SecondValue : c.FirstValue;
    const double second = c.Back ? c.FirstValue : c.SecondValue;
    const double unit = c.Inches ? kMmPerInch : 1.0;
    if (c.Move) {
      // The line went by (X, Y).
      EXPECT_NEAR(now->StartPt().X, start.X + first * unit, 1e-3);
      EXPECT_NEAR(now->StartPt().Y, start.Y + second * unit, 1e-3);
      EXPECT_NEAR(now->EndPt().X, end.X + first * unit, 1e-3);
      EXPECT_NEAR(now->EndPt().Y, end.Y + second * unit, 1e-3);
    } else {
      // The arc took the angle and the radius.
      EXPECT_NEAR(now->SweepAngle(), first, 1e-3);
      EXPECT_NEAR(now->Width(), second * unit, 1e-3);
    }
  }
}

// A text a dialog's box cannot read, left by Tab: refused as Return refuses it, in a message
// box; the box keeps its value and the keys, its text selected, so that the value typed
// next goes into it, and the next Tab goes on.
TEST_F(BoxToBoxTyping, TabInADialogOnARefusedTextKeepsTheBox) {
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "clicked" : "where the dialog put the focus");
    chooseTool(TTool::Select);
    editor().doc().clear();
    addLine({20, 20}, {60, 20})->SetSelected(true);
    commandFinished(editor());
    QString told;
    const bool worked = test::workNextModal<QDialog>(
        [&] {
          window->findAction(QStringLiteral("actMoveOrCopyWithSetDistance"))->trigger();
          settle();
        },
        [&](QDialog &dialog) {
          auto *x = dialog.findChild<TNumberBox *>(QStringLiteral("nbDistanceX"));
          auto *y = dialog.findChild<TNumberBox *>(QStringLiteral("nbDistanceY"));
          ASSERT_TRUE(x && y);
          ASSERT_TRUE(waitUntilTypingInto(x)) << focusName();
          if (click)
            clickAndType(x, QStringLiteral("((1"));
          else
            typeKeyByKey(QStringLiteral("((1"));
          const double before = x->Value();
          ASSERT_TRUE(waitUntilTypingInto(x)) << focusName();
          told = test::nextMessageBoxText([x] { pressIn(x, Qt::Key_Tab); });
          settle();
          // The window system gives the dialog the keyboard back once the message box is
          // gone (the offscreen platform leaves that to the program).
          if (!dialog.isActiveWindow()) dialog.activateWindow();
          ASSERT_TRUE(waitUntilTypingInto(x)) << focusName();
          EXPECT_EQ(x->Value(), before);
          EXPECT_EQ(fieldOf(x)->selectedText(), fieldOf(x)->text());
          typeKeyByKey(QStringLiteral("2"));
          ASSERT_TRUE(pressIn(x, Qt::Key_Tab)) << focusName();
          settle();
          ASSERT_TRUE(waitUntilTypingInto(y)) << focusName();
          typeKeyByKey(QStringLiteral("3"));
          ASSERT_TRUE(pressIn(y, Qt::Key_Return)) << focusName();  // the move dialog stays open
          settle();
          EXPECT_TRUE(dialog.isVisible());
          QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
          settle();
          if (dialog.isVisible()) dialog.reject();
        },
        std::chrono::milliseconds(test::kEventDeadlineMs));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(worked);
    EXPECT_EQ(told.toStdString(), "A \"(\" has no matching \")\".");
    ASSERT_EQ(editor().doc().PathList().Count(), 1);
    const double unit = editor().options().UnitMode == umIN ? kMmPerInch : 1.0;
    EXPECT_NEAR(editor().doc().PathList()[0]->StartPt().X, 20 + 2 * unit, 1e-3);
    EXPECT_NEAR(editor().doc().PathList()[0]->StartPt().Y, 20 + 3 * unit, 1e-3);
  }
}

// Tab (or Shift+Tab) after a value typed into a box, then a second value and Return.
struct TTabCase {
  bool Inches;
  const char *Page;
  const char *From;
  const char *Typed;
  bool Back;  // Shift+Tab
  const char *To;
  const char *TypedNext;
  float TPanelValues::*FromField;
  float TPanelValues::*ToField;
  double FromValue;  // in the unit shown
  double ToValue;
};

TEST_F(BoxToBoxTyping, TabTakesTheValueAndOpensTheNextBoxOfThePageForTyping) {
  const TTabCase cases[] = {
      {false, "tabTop_Rect", "nbRectWidth1", "30", false, "nbRectHeight1", "2*3", &TPanelValues::nbRectWidth1,
       &TPanelValues::nbRectHeight1, 30, 6},
      {false, "tabTop_Rect", "nbRectHeight1", "12", true, "nbRectWidth1", "4+5", &TPanelValues::nbRectHeight1,
       &TPanelValues::nbRectWidth1, 12, 9},
      {false, "tabTop_Line", "nbLineLength1", "25", false, "nbLineAngle", "20", &TPanelValues::nbLineLength1,
       &TPanelValues::nbLineAngle, 25, 20},
      // After the page's last box comes its first again.
      {false, "tabTop_Line", "nbLineAngle", "10", false, "nbLineLength1", "3*4", &TPanelValues::nbLineAngle,
       &TPanelValues::nbLineLength1, 10, 12},
      {false, "tabTop_Offset", "nbOffsetDist1", "4", false, "nbOffsetDist1", "5", &TPanelValues::nbOffsetDist1,
       &TPanelValues::nbOffsetDist1, 4, 5},
      {true, "tabTop_Rect", "nbRectWidth1", "1 1/2", false, "nbRectHeight1", "1/2", &TPanelValues::nbRectWidth1,
       &TPanelValues::nbRectHeight1, 1.5, 0.5},
      {true, "tabTop_Rect", "nbRectHeight1", "2", true, "nbRectWidth1", "3/4*2", &TPanelValues::nbRectHeight1,
       &TPanelValues::nbRectWidth1, 2, 1.5},
      {true, "tabTop_Line", "nbLineLength1", "2 1/4", false, "nbLineAngle", "30", &TPanelValues::nbLineLength1,
       &TPanelValues::nbLineAngle, 2.25, 30},
  };
  for (const TTabCase &c : cases) {
    SCOPED_TRACE(std::string(c.From) + " \"" + c.Typed + "\" " + (c.Back ? "Shift+Tab " : "Tab ") + c.To + " \"" +
                 c.TypedNext + "\"" + (c.Inches ? " in" : " mm"));
    if ((editor().options().UnitMode == umIN) != c.Inches) chooseUnit(c.Inches);
    twoLines();
    showRibbonPage(c.Page);
    auto *from = child<TNumberBox>(c.From);
    auto *to = child<TNumberBox>(c.To);
    ASSERT_TRUE(from && to);
    const TTool toolBefore = editor().tool().FTool;
    const auto factor = [](const TNumberBox *box) { return box->HoldsLength() && box->LengthUnit() == umIN ? kMmPerInch : 1.0; };

    // Whatever the keys reach, a question they open is answered No and named.
    QString asked;
    test::workNextModal<QMessageBox>(
        [&] {
          clickAndType(from, QString::fromUtf8(c.Typed));
          ASSERT_TRUE(pressIn(from, c.Back ? Qt::Key_Backtab : Qt::Key_Tab,
                              c.Back ? Qt::ShiftModifier : Qt::NoModifier))
              << focusName();
          settle();
          ASSERT_TRUE(waitUntilTypingInto(to)) << focusName();
          // The value typed before Tab was taken; the next box's whole text is selected.
          EXPECT_NEAR(from->Value(), c.FromValue, 1e-9);
          EXPECT_NEAR(editor().panel().*c.FromField, c.FromValue * factor(from), 1e-4);
          QLineEdit *field = fieldOf(to);
          EXPECT_FALSE(field->text().isEmpty());
          EXPECT_EQ(field->selectedText(), field->text());
          typeKeyByKey(QString::fromUtf8(c.TypedNext));
          EXPECT_EQ(fieldOf(to)->text(), QString::fromUtf8(c.TypedNext));
          ASSERT_TRUE(pressIn(to, Qt::Key_Return)) << focusName();
          settle();
        },
        [&asked](QMessageBox &box) {
          asked = box.text();
          box.button(QMessageBox::No) ? box.button(QMessageBox::No)->click() : box.reject();
        },
        std::chrono::milliseconds(test::kEventDeadlineMs));
    if (HasFatalFailure()) return;
    EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
    EXPECT_NEAR(to->Value(), c.ToValue, 1e-9);
    EXPECT_NEAR(editor().panel().*c.ToField, c.ToValue * factor(to), 1e-4);
    // Nothing typed reached the drawing's keys: the shapes, their line type, the tool.
    ASSERT_EQ(editor().doc().PathList().Count(), 2);
    for (const TQN_Path *s : editor().doc().PathList()) EXPECT_EQ(s->FPalletIndex, 0);
    EXPECT_EQ(editor().tool().FTool, toolBefore);
    // Return left the box to the drawing as before.
    EXPECT_EQ(GlobalEdit().Edit(), nullptr);
    EXPECT_FALSE(typesInto(to)) << focusName();
  }
}

// Tab in the line's length box gives the selected line the length, as Return does.
TEST_F(BoxToBoxTyping, TabInTheLengthBoxGivesTheSelectedLinesTheLength) {
  twoLines();
  showRibbonPage("tabTop_Line");
  auto *length = child<TNumberBox>("nbLineLength1");
  clickAndType(length, QStringLiteral("40"));
  ASSERT_TRUE(pressIn(length, Qt::Key_Tab)) << focusName();
  settle();
  const TQN_Path *selected = editor().doc().PathList()[1];
  EXPECT_NEAR(selected->EndPt().X - selected->StartPt().X, 40.0, 1e-3);
  EXPECT_NEAR(editor().doc().PathList()[0]->EndPt().X, 90.0, 1e-6);
  ASSERT_TRUE(waitUntilTypingInto(child<TNumberBox>("nbLineAngle"))) << focusName();
}

// Tab and Shift+Tab only pass through a box whose text nobody typed or changed since it
// took the focus: the selected line keeps its length and the selected circle its size
// whatever value a box shows from before, in millimetres and inches; a text typed, even
// the one shown, is applied as before.
TEST_F(BoxToBoxTyping, TabThroughABoxWithNothingTypedLeavesTheSelectionAsItIs) {
  struct TCase {
    bool Inches;
    const char *Page;
    const char *Clicked;
    const char *Typed;  // nullptr: nothing typed; "=": the text the box shows typed again
    std::vector<bool> Keys;  // Tab (true) or Shift+Tab (false), in order
    const char *EndsIn;      // the box open for typing after the keys
    bool Applies;            // the typed value of `Clicked` reaches the selection
  };
  const std::vector<TCase> cases = {
      {false, "tabTop_Line", "nbLineLength1", nullptr, {true}, "nbLineAngle", false},
      {false, "tabTop_Line", "nbLineLength1", nullptr, {false}, "nbLineAngle", false},
      {false, "tabTop_Line", "nbLineAngle", "30", {true, true}, "nbLineAngle", false},
      {false, "tabTop_Line", "nbLineAngle", "30", {false, false}, "nbLineAngle", false},
      {false, "tabTop_Line", "nbLineAngle", nullptr, {true, true, true}, "nbLineLength1", false},
      {false, "tabTop_Line", "nbLineLength1", "=", {true}, "nbLineAngle", true},
      {false, "tabTop_Ellipse", "nbEllipseXlen1", nullptr, {true}, "nbEllipseYlen1", false},
      {false, "tabTop_Ellipse", "nbEllipseYlen1", nullptr, {false, true, true}, "nbEllipseXlen1", false},
      {false, "tabTop_Ellipse", "nbEllipseXlen1", "=", {true}, "nbEllipseYlen1", true},
      {true, "tabTop_Line", "nbLineLength1", nullptr, {true}, "nbLineAngle", false},
      {true, "tabTop_Line", "nbLineAngle", "30", {true, true}, "nbLineAngle", false},
      {true, "tabTop_Line", "nbLineAngle", "45", {false, false}, "nbLineAngle", false},
      {true, "tabTop_Line", "nbLineLength1", "=", {false}, "nbLineAngle", true},
      {true, "tabTop_Ellipse", "nbEllipseXlen1", nullptr, {true, false}, "nbEllipseXlen1", false},
      {true, "tabTop_Ellipse", "nbEllipseYlen1", nullptr, {true}, "nbEllipseXlen1", false},
      {true, "tabTop_Ellipse", "nbEllipseYlen1", "=", {false}, "nbEllipseXlen1", true},
  };
  // Values left in the boxes from before, in millimetres: none the selection has.
  constexpr double kLengthBefore = 10.0;
  constexpr double kDiameterBefore = 24.0;
  for (const TCase &c : cases) {
    std::string keys;
    for (const bool tab : c.Keys) keys += tab ? " Tab" : " Shift+Tab";
    SCOPED_TRACE(std::string(c.Clicked) + (c.Typed ? std::string(" \"") + c.Typed + "\"" : std::string()) + keys +
                 (c.Inches ? " in" : " mm"));
    if ((editor().options().UnitMode == umIN) != c.Inches) chooseUnit(c.Inches);
    const double unit = c.Inches ? kMmPerInch : 1.0;
    // An 80 mm line and a 20 mm circle, both selected, the select tool.
    twoLines();
    TQN_Path *line = editor().doc().PathList()[1];
    auto circle = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                             editor().doc().PathList().getNextID());
    circle->drawEllipsePath({50, 60}, 20, 20);
    TQN_Path *ring = editor().doc().add(std::move(circle), 0);
    ring->SetSelected(true);
    commandFinished(editor());
    ASSERT_TRUE(ring->isKind(TShapeKind::Ellipse));
    showRibbonPage(c.Page);
    child<TNumberBox>("nbLineLength1")->setExactValue(kLengthBefore / unit);
    child<TNumberBox>("nbEllipseXlen1")->setExactValue(kDiameterBefore / unit);
    child<TNumberBox>("nbEllipseYlen1")->setExactValue(kDiameterBefore / unit);
    // Both sizes of the ellipse in use (the height box opens with the width's tick).
    for (const char *tick : {"chkEllipseXlen", "chkEllipseYlen"}) {
      auto *check = child<QAbstractButton>(tick);
      if (!check->isChecked()) QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
      settle();
      ASSERT_TRUE(check->isChecked()) << tick;
    }
    const std::size_t steps = undoSteps();
    const TPointF startBefore = line->StartPt();
    const TPointF endBefore = line->EndPt();
    auto *clicked = child<TNumberBox>(c.Clicked);

    QTest::mouseClick(clicked->editor(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(waitUntilTypingInto(clicked)) << focusName();
    if (c.Typed) {
      const QString text = QLatin1String(c.Typed) == QLatin1String("=") ? fieldOf(clicked)->text()
                                                                        : QString::fromUtf8(c.Typed);
      ASSERT_TRUE(pressIn(clicked, Qt::Key_A, Qt::ControlModifier)) << focusName();
      typeKeyByKey(text);
    }
    TNumberBox *from = clicked;
    for (const bool tab : c.Keys) {
      ASSERT_TRUE(pressIn(from, tab ? Qt::Key_Tab : Qt::Key_Backtab, tab ? Qt::NoModifier : Qt::ShiftModifier))
          << focusName();
      settle();
      TNumberBox *next = from->neighbour(tab);
      ASSERT_TRUE(waitUntilTypingInto(next)) << focusName();
      from = next;
    }
    EXPECT_EQ(from, child<TNumberBox>(c.EndsIn));
    // The box opened last shows its whole text selected, ready for typing.
    EXPECT_EQ(fieldOf(from)->selectedText(), fieldOf(from)->text());

    // What the selection became, against the boxes' values in millimetres.
    const auto mm = [&](const char *name) { return child<TNumberBox>(name)->Value() * unit; };
    const double length = std::hypot(line->EndPt().X - line->StartPt().X, line->EndPt().Y - line->StartPt().Y);
    const bool ellipseBox = QLatin1String(c.Page) == QLatin1String("tabTop_Ellipse");
    if (c.Applies && !ellipseBox) {
      EXPECT_NEAR(length, mm("nbLineLength1"), 1e-3);
      EXPECT_NE(std::lround(length), 80);
    } else {
      EXPECT_NEAR(length, 80.0, 1e-3);
      // Nor turned nor moved: no box passed an angle or a place on to it.
      EXPECT_NEAR(line->StartPt().X, startBefore.X, 1e-3);
      EXPECT_NEAR(line->StartPt().Y, startBefore.Y, 1e-3);
      EXPECT_NEAR(line->EndPt().X, endBefore.X, 1e-3);
      EXPECT_NEAR(line->EndPt().Y, endBefore.Y, 1e-3);
    }
    // The line keeps its direction whichever box was typed into: the angle box's value
    // never reaches it.
    EXPECT_NEAR(line->EndPt().Y - line->StartPt().Y, 0.0, 1e-3);
    EXPECT_GT(line->EndPt().X - line->StartPt().X, 0.0);
    if (c.Applies && ellipseBox) {
      EXPECT_NEAR(ring->Width(), mm("nbEllipseXlen1"), 1e-3);
      EXPECT_NEAR(ring->Height(), mm("nbEllipseYlen1"), 1e-3);
      EXPECT_NE(std::lround(ring->Width()), 20);
    } else {
      EXPECT_NEAR(ring->Width(), 20.0, 1e-3);
      EXPECT_NEAR(ring->Height(), 20.0, 1e-3);
    }
    if (!c.Applies) {
      EXPECT_EQ(undoSteps(), steps);
      // The boxes passed through keep the values they showed, and the tools read them.
      EXPECT_NEAR(mm("nbLineLength1"), kLengthBefore, 1e-3);
      EXPECT_NEAR(mm("nbEllipseXlen1"), kDiameterBefore, 1e-3);
      EXPECT_NEAR(mm("nbEllipseYlen1"), kDiameterBefore, 1e-3);
      EXPECT_NEAR(editor().panel().nbLineLength1, kLengthBefore, 1e-3);
      EXPECT_NEAR(editor().panel().nbEllipseXlen1, kDiameterBefore, 1e-3);
      EXPECT_NEAR(editor().panel().nbEllipseYlen1, kDiameterBefore, 1e-3);
    }
    // Escape leaves the box open last.
    ASSERT_TRUE(pressIn(from, Qt::Key_Escape)) << focusName();
    settle();
    EXPECT_FALSE(typesInto(from)) << focusName();
  }
}

// Every question whose Yes deletes work opens with the button that keeps it as the
// default: Return typed by habit keeps the shapes.
TEST_F(BoxToBoxTyping, ReturnOnAQuestionThatDeletesKeepsTheWork) {
  twoLines();
  QString asked;
  bool keepsByDefault = false;
  const bool opened = test::workNextModal<QMessageBox>(
      [&] { window->findAction(QStringLiteral("actClearAll"))->trigger(); },
      [&](QMessageBox &box) {
        asked = box.text();
        keepsByDefault = box.defaultButton() != nullptr && box.defaultButton() == box.button(QMessageBox::No);
        ASSERT_TRUE(QTest::qWaitFor([&box] { return QApplication::focusWidget() && box.isAncestorOf(QApplication::focusWidget()); },
                                    test::kEventDeadlineMs));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      });
  settle();
  ASSERT_TRUE(opened);
  EXPECT_EQ(asked, QStringLiteral("Is it okay to delete all the shapes?"));
  EXPECT_TRUE(keepsByDefault);
  EXPECT_EQ(editor().doc().PathList().Count(), 2);

  // The window's removal questions, Yes/No and Yes/Cancel: Return answers with the keeping
  // button; the other questions keep Yes as their default.
  struct TQuestion {
    const char *Name;
    std::function<bool()> Ask;
    bool ReturnAnswers;
  };
  const TQuestion questions[] = {
      {"removal Yes/No", [this] { return window->confirmRemoval(QStringLiteral("k"), QStringLiteral("Delete?")); }, false},
      {"removal Yes/Cancel",
       [this] { return window->confirmRemoval(QStringLiteral("k"), QStringLiteral("Delete?"), true); }, false},
      {"plain Yes/No", [this] { return window->confirmYesNo(QStringLiteral("k"), QStringLiteral("Import?")); }, true},
  };
  for (const TQuestion &q : questions) {
    SCOPED_TRACE(q.Name);
    bool answer = !q.ReturnAnswers;
    test::workNextModal<QMessageBox>([&] { answer = q.Ask(); },
                                     [](QMessageBox &box) {
                                       ASSERT_TRUE(QTest::qWaitFor(
                                           [&box] {
                                             return QApplication::focusWidget() &&
                                                    box.isAncestorOf(QApplication::focusWidget());
                                           },
                                           test::kEventDeadlineMs));
                                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                     });
    EXPECT_EQ(answer, q.ReturnAnswers);
  }
}

// A text the box cannot read is told on the status line by the box's name as its page
// shows it, never by a handler's: on Return, and when the box is left by a click
// elsewhere, whether the box is typed into through the overlay editor (the height) or
// takes the focus itself (the angle). The box keeps its value.
TEST_F(BoxToBoxTyping, ARefusedTextIsToldByTheBoxsNameAndTheBoxKeepsItsValue) {
  struct TCase {
    const char *Page;
    const char *Box;
    const char *Typed;
    bool Return;  // else a click on another control of the page
    const char *Told;
  };
  const TCase cases[] = {
      {"tabTop_Rect", "nbRectHeight1", "(2", true, "Height: A \"(\" has no matching \")\"."},
      {"tabTop_Rect", "nbRectHeight1", "(2", false, "Height: A \"(\" has no matching \")\"."},
      {"tabTop_Rect", "nbRectWidth1", "2)", true, "Width: A \")\" has no matching \"(\"."},
      {"tabTop_Line", "nbLineAngle", "(2", true, "Set Angle: A \"(\" has no matching \")\"."},
      {"tabTop_Line", "nbLineAngle", "(2", false, "Set Angle: A \"(\" has no matching \")\"."},
      {"tabTop_Line", "nbLineLength1", "2*-3", false, "Length: "},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Box) + " \"" + c.Typed + "\" " + (c.Return ? "Return" : "click elsewhere"));
    showRibbonPage(c.Page);
    auto *box = child<TNumberBox>(c.Box);
    const double before = box->Value();
    const QString shown = box->cleanText();
    window->lblStatus->clear();
    editor().ui().endHeldStatusText();
    clickAndType(box, QString::fromUtf8(c.Typed));
    if (c.Return) {
      ASSERT_TRUE(pressIn(box, Qt::Key_Return)) << focusName();
    } else {
      // The page's first check box or option button: a control that takes the click.
      QWidget *page = window->tabConTop->currentWidget();
      QWidget *elsewhere = QLatin1String(c.Page) == QLatin1String("tabTop_Rect")
                               ? static_cast<QWidget *>(child<QWidget>("chkRectWidth"))
                               : static_cast<QWidget *>(child<QWidget>("rbLineHorizontal"));
      ASSERT_TRUE(elsewhere && page->isAncestorOf(elsewhere));
      QTest::mouseClick(elsewhere, Qt::LeftButton);
    }
    settle();
    const QString status = window->lblStatus->text();
    EXPECT_TRUE(status.startsWith(QString::fromUtf8(c.Told))) << status.toStdString();
    EXPECT_FALSE(status.contains(QStringLiteral("KeyDown")) || status.contains(QStringLiteral("OnExit")) ||
                 status.contains(QStringLiteral("Error in")))
        << status.toStdString();
    EXPECT_EQ(box->Value(), before);
    EXPECT_EQ(box->cleanText(), shown);
  }
}

// A text the box refuses, left by a click on the drawing, by Return or by Tab: the refusal
// is told as on Return and stays on the status line while the pointer moves over the
// drawing, until the user's next click or key; the pointer's position then takes the line
// again. The box keeps its value, whether typed through the overlay editor (the height,
// the pitch) or into the box itself (the angle, the radial sections).
TEST_F(BoxToBoxTyping, ARefusalStaysOnTheStatusLineUntilTheNextClickOrKey) {
  enum TLeave { lvClick, lvReturn, lvTab };
  struct TCase {
    bool Inches;
    const char *Page;   // a page of the ribbon, or nullptr for the radial repeat tool's panel
    const char *Ready;  // an option button clicked first, or nullptr
    const char *Box;
    TLeave LeftBy;
    bool EndByKey;  // else by a click
  };
  const TCase cases[] = {
      {false, "tabTop_Rect", nullptr, "nbRectHeight1", lvClick, false},
      {false, "tabTop_Line", nullptr, "nbLineAngle", lvClick, true},
      {false, nullptr, nullptr, "nbMandala_NumSections", lvClick, false},
      {false, "tabTop_Pricking", "rbFixedPitch", "nbFixedPitchLen1", lvClick, true},
      {true, "tabTop_Rect", nullptr, "nbRectHeight1", lvClick, true},
      {true, "tabTop_Pricking", "rbFixedPitch", "nbFixedPitchLen1", lvClick, false},
      {false, "tabTop_Rect", nullptr, "nbRectHeight1", lvReturn, false},
      {false, "tabTop_Rect", nullptr, "nbRectHeight1", lvTab, true},
      {false, "tabTop_Line", nullptr, "nbLineAngle", lvReturn, true},
      {false, "tabTop_Line", nullptr, "nbLineAngle", lvTab, false},
      {true, "tabTop_Rect", nullptr, "nbRectHeight1", lvReturn, true},
      {true, "tabTop_Rect", nullptr, "nbRectHeight1", lvTab, false},
      {true, "tabTop_Pricking", "rbFixedPitch", "nbFixedPitchLen1", lvTab, true},
      {false, nullptr, nullptr, "nbMandala_NumSections", lvReturn, false},
  };
  const QString refusal = QStringLiteral("A \"(\" has no matching \")\".");
  for (const TCase &c : cases) {
    const char *leftBy[] = {"click", "Return", "Tab"};
    SCOPED_TRACE(std::string(c.Box) + " left by " + leftBy[c.LeftBy] + (c.EndByKey ? ", then a key" : ", then a click") +
                 (c.Inches ? " in" : " mm"));
    if ((editor().options().UnitMode == umIN) != c.Inches) chooseUnit(c.Inches);
    twoLines();
    if (c.Page) {
      showRibbonPage(c.Page);
    } else {
      chooseTool(TTool::Mandala);
    }
    if (c.Ready) clickButton(child<QAbstractButton>(c.Ready));
    auto *box = child<TNumberBox>(c.Box);
    ASSERT_TRUE(box && box->isVisible() && box->isEnabled());
    const double before = box->Value();
    const QString shown = box->cleanText();
    const QString told = box->caption().isEmpty() ? refusal : box->caption() + QStringLiteral(": ") + refusal;
    window->lblStatus->clear();
    editor().ui().endHeldStatusText();
    clickAndType(box, QStringLiteral("((1+2)"));

    // The box is left by a key, or the pointer goes to an empty spot of the drawing (a side
    // panel may have narrowed it) and clicks there.
    const auto spot = [this](double x, double y) {
      return QPoint(int(window->pbox->width() * x), int(window->pbox->height() * y));
    };
    if (c.LeftBy == lvClick) {
      QTest::mouseMove(window->pbox, spot(0.7, 0.7));
      QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, spot(0.72, 0.74));
    } else {
      ASSERT_TRUE(pressIn(box, c.LeftBy == lvReturn ? Qt::Key_Return : Qt::Key_Tab)) << focusName();
      settle();
      QTest::mouseMove(window->pbox, spot(0.7, 0.7));
    }
    settle();
    EXPECT_EQ(window->lblStatus->text().toStdString(), told.toStdString());
    EXPECT_EQ(box->Value(), before);
    EXPECT_EQ(box->cleanText(), shown);
    EXPECT_FALSE(typesInto(box)) << focusName();
    // It stays while the pointer moves on over the drawing.
    for (const QPoint p : {spot(0.75, 0.75), spot(0.6, 0.8), spot(0.8, 0.65)}) {
      QTest::mouseMove(window->pbox, p);
      settle();
      EXPECT_EQ(window->lblStatus->text().toStdString(), told.toStdString()) << p.x() << "," << p.y();
    }
    // The next key or click ends it: the pointer's position is shown again.
    if (c.EndByKey) {
      QTest::keyClick(keyTarget(), Qt::Key_Shift);
    } else {
      QTest::mouseClick(window->pbox, Qt::LeftButton, Qt::NoModifier, spot(0.8, 0.65));
    }
    settle();
    QTest::mouseMove(window->pbox, spot(0.75, 0.7));
    settle();
    EXPECT_TRUE(window->lblStatus->text().startsWith(QStringLiteral("Scale "))) << window->lblStatus->text().toStdString();
    if (!c.Page) chooseTool(TTool::Select);
  }
}

// Escape in the line's angle box, which takes the focus itself (no overlay editor), puts
// back the text it showed and leaves the value and what the tools read.
TEST_F(BoxToBoxTyping, EscapeInTheAngleBoxPutsItsTextBack) {
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "in" : "mm");
    if ((editor().options().UnitMode == umIN) != inches) chooseUnit(inches);
    showRibbonPage("tabTop_Line");
    auto *angle = child<TNumberBox>("nbLineAngle");
    const double before = angle->Value();
    const QString shown = angle->cleanText();
    clickAndType(angle, QStringLiteral("77"));
    ASSERT_EQ(GlobalEdit().Edit(), nullptr);  // the box itself was typed into
    EXPECT_EQ(angle->editor()->text(), QStringLiteral("77"));
    ASSERT_TRUE(pressIn(angle, Qt::Key_Escape)) << focusName();
    settle();
    EXPECT_EQ(angle->cleanText(), shown);
    EXPECT_EQ(angle->Value(), before);
    EXPECT_NEAR(editor().panel().nbLineAngle, before, 1e-5);
    EXPECT_FALSE(typesInto(angle)) << focusName();
  }
}

// The print preview's boxes: a click opens them for typing with the whole text selected,
// typed sums are taken on Return, and a value beyond the range is held at the limit and
// said on the window's status bar, in millimetres and inches.
TEST_F(BoxToBoxTyping, ThePrintPreviewsBoxesAreTypedIntoAsEveryNumberBox) {
  struct TCase {
    bool Inches;
    const char *Box;
    const char *Typed;
    double Value;
    const char *Told;  // nullptr: nothing said
  };
  const TCase cases[] = {
      {false, "nbPreview_TileX", "5", 5, nullptr},
      {false, "nbPreview_TileX", "25", 20, "Beyond the range of the box: held at its limit, 20."},
      {false, "nbPreview_TileX", "2*3", 6, nullptr},
      {false, "nbTileOverlapLen", "15/2", 7.5, nullptr},
      {false, "nbTileOverlapLen", "30", 20, "Beyond the range of the box: held at its limit, 20.0 mm."},
      {false, "nbPrintLineThickFactor", "1.5*2", 3, nullptr},
      {true, "nbTileOverlapLen", "1/2", 0.5, nullptr},
      {true, "nbTileOverlapLen", "1 1/2", 0.787402, "Beyond the range of the box: held at its limit, 0.787402 in."},
      {true, "nbPreview_TileX", "4", 4, nullptr},
  };
  auto *preview = dynamic_cast<TfrmPreview *>(window->findChild<QDialog *>(QStringLiteral("frmPreview")));
  ASSERT_NE(preview, nullptr);
  // The status bar's label for what typing came to (none: nothing is said).
  auto *said = preview->findChild<QLabel *>(QStringLiteral("lblBoxMessage"));
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Box) + " \"" + c.Typed + "\"" + (c.Inches ? " in" : " mm"));
    showPreview(*preview, c.Inches);
    ASSERT_FALSE(HasFatalFailure());
    auto *box = preview->findChild<TNumberBox *>(QString::fromLatin1(c.Box));
    ASSERT_NE(box, nullptr);
    if (said) said->clear();
    QTest::mouseClick(box->editor(), Qt::LeftButton, Qt::NoModifier, box->editor()->rect().center());
    settle();
    ASSERT_TRUE(waitUntilTypingInto(box)) << focusName();
    QLineEdit *field = fieldOf(box);
    EXPECT_EQ(field->selectedText(), field->text());
    typeKeyByKey(QString::fromUtf8(c.Typed));
    EXPECT_EQ(fieldOf(box)->text(), QString::fromUtf8(c.Typed));
    ASSERT_TRUE(pressIn(box, Qt::Key_Return)) << focusName();
    settle();
    EXPECT_NEAR(box->Value(), c.Value, 1e-6);
    preview->readBoxes();
    if (QLatin1String(c.Box) == QLatin1String("nbTileOverlapLen")) {
      EXPECT_NEAR(preview->preview().Options.nbTileOverlapLen, c.Value * (c.Inches ? kMmPerInch : 1.0), 1e-4);
    }
    EXPECT_EQ(said ? said->text() : QString(), c.Told ? QString::fromUtf8(c.Told) : QString());
    EXPECT_TRUE(preview->isVisible());  // Return takes the value; it does not close the window
  }
  preview->hide();
}

// The print preview's boxes left by a click on the page read their text as Return does:
// the value taken, or the text refused and told by the box's name on the window's status
// bar, the box showing its value again. Whether typed into through the overlay editor a
// click laid over the box, or into the box itself that Tab gave the keys. A click into the
// box then selects its whole text again, so that what is typed next replaces it.
TEST_F(BoxToBoxTyping, ThePrintPreviewsBoxesLeftByAClickOnThePageReadTheirText) {
  struct TCase {
    bool Inches;
    const char *Clicked;  // the box clicked into
    bool Tab;             // Tab then, to the box typed into
    const char *Box;      // the box typed into
    const char *Typed;
    double Value;         // nan: refused, the value kept
    const char *Told;     // the refusal after the box's name, or nullptr
  };
  const double refused = std::nan("");
  const char *const noMatch = "A \"(\" has no matching \")\".";
  const TCase cases[] = {
      {false, "nbPrintLineThickFactor", false, "nbPrintLineThickFactor", "1.02*(3", refused, noMatch},
      {false, "nbPreview_TileX", false, "nbPreview_TileX", "2*3", 6, nullptr},
      {false, "nbTileOverlapLen", false, "nbTileOverlapLen", "((4", refused, noMatch},
      {false, "nbPreview_TileX", true, "nbTileOverlapLen", "(1+2", refused, noMatch},
      {false, "nbPreview_TileX", true, "nbTileOverlapLen", "15/2", 7.5, nullptr},
      {true, "nbTileOverlapLen", false, "nbTileOverlapLen", "1/2", 0.5, nullptr},
      {true, "nbTileOverlapLen", false, "nbTileOverlapLen", "(1/2", refused, noMatch},
      {true, "nbPreview_TileX", true, "nbTileOverlapLen", "1/4+1/8", 0.375, nullptr},
  };
  auto *preview = dynamic_cast<TfrmPreview *>(window->findChild<QDialog *>(QStringLiteral("frmPreview")));
  ASSERT_NE(preview, nullptr);
  auto *said = preview->findChild<QLabel *>(QStringLiteral("lblBoxMessage"));
  ASSERT_NE(said, nullptr);
  auto *page = preview->findChild<QWidget *>(QStringLiteral("pbPreview"));
  ASSERT_NE(page, nullptr);
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Clicked) + (c.Tab ? std::string(" Tab ") + c.Box : std::string()) + " \"" + c.Typed +
                 "\"" + (c.Inches ? " in" : " mm"));
    showPreview(*preview, c.Inches);
    ASSERT_FALSE(HasFatalFailure());
    auto *clicked = preview->findChild<TNumberBox *>(QString::fromLatin1(c.Clicked));
    auto *box = preview->findChild<TNumberBox *>(QString::fromLatin1(c.Box));
    ASSERT_TRUE(clicked && box);
    // A refusal of an earlier box is on the bar: a refusal of this box replaces it.
    said->setText(QStringLiteral("Earlier: refused"));
    const double before = box->Value();
    const QString shown = box->cleanText();
    QTest::mouseClick(clicked->editor(), Qt::LeftButton, Qt::NoModifier, clicked->editor()->rect().center());
    settle();
    ASSERT_TRUE(waitUntilTypingInto(clicked)) << focusName();
    if (c.Tab) {
      ASSERT_TRUE(pressIn(clicked, Qt::Key_Tab)) << focusName();
      settle();
      ASSERT_TRUE(waitUntilTypingInto(box)) << focusName();
    }
    EXPECT_EQ(fieldOf(box)->selectedText(), fieldOf(box)->text());
    typeKeyByKey(QString::fromUtf8(c.Typed));
    EXPECT_EQ(fieldOf(box)->text(), QString::fromUtf8(c.Typed));
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, QPoint(page->width() / 2, page->height() / 2));
    settle();
    EXPECT_FALSE(typesInto(box)) << focusName();
    if (c.Told) {
      EXPECT_EQ(box->Value(), before);
      EXPECT_EQ(box->cleanText(), shown);
      EXPECT_EQ(said->text(), box->caption() + QStringLiteral(": ") + QString::fromUtf8(c.Told));
      EXPECT_FALSE(box->caption().isEmpty());
    } else {
      EXPECT_NEAR(box->Value(), c.Value, 1e-6);
      preview->readBoxes();
      if (QLatin1String(c.Box) == QLatin1String("nbTileOverlapLen")) {
        EXPECT_NEAR(preview->preview().Options.nbTileOverlapLen, c.Value * (c.Inches ? kMmPerInch : 1.0), 1e-4);
      }
    }
    // A click into the box again: its whole text selected, replaced by the keys typed next.
    QTest::mouseClick(box->editor(), Qt::LeftButton, Qt::NoModifier, box->editor()->rect().center());
    settle();
    ASSERT_TRUE(waitUntilTypingInto(box)) << focusName();
    EXPECT_EQ(fieldOf(box)->selectedText(), fieldOf(box)->text());
    const bool quarter = box->HoldsLength() && c.Inches;  // the overlap's range ends below 1 in
    typeKeyByKey(quarter ? QStringLiteral("1/4") : QStringLiteral("1"));
    EXPECT_EQ(fieldOf(box)->text(), quarter ? QStringLiteral("1/4") : QStringLiteral("1"));
    ASSERT_TRUE(pressIn(box, Qt::Key_Return)) << focusName();
    settle();
    EXPECT_NEAR(box->Value(), quarter ? 0.25 : 1.0, 1e-9);
    EXPECT_TRUE(preview->isVisible());
  }
  preview->hide();
}

}  // namespace box_to_box_typing_test
}  // namespace quillon
