// The Edit menu worked with the pointer: Select All with the keyboard focus in a field
// selects that field's whole text and no shape; Bring to Front and Send to Back sit in the
// sub-menu "Order" of the Edit menu and of the selection's pop-up menu, and run from there.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/number_box.h"
#include "shell/ui/project_memo.h"
#include "shell/ui/ribbon_pages.h"
#include "support/canvas_input.h"
#include "support/main_window_fixture.h"
#include "support/menu_clicks.h"

namespace quillon {
namespace edit_menu_clicks_test {

class EditMenuClicks : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    test::plainView(editor());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QAction *action(const char *name) { return window->findAction(QString::fromLatin1(name)); }
  QMenu *orderMenu() { return child<QMenu>("miOrder"); }
  void clickTab(const char *page) {
    QTabBar *bar = window->tabConTop->tabBar();
    const int index = window->tabConTop->indexOf(child<QWidget>(page));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    settle();
  }
};

// A field of the window: how the user clicks into it with nothing typed in it, its whole
// text, and the part of its text that is selected.
struct TField {
  const char *Name;
  std::function<QWidget *()> ClickInto;
  std::function<QString()> Text;
  std::function<QString()> Selected;
};

class SelectAllInField : public EditMenuClicks {
 protected:
  TProjectMemo *memo() { return window->projectMemo(); }
  TNumberBox *angleBox() { return window->ribbon()->nbLineAngle; }
  // The radial-repeat panel's list of guide circles.
  QLineEdit *circles() { return child<QLineEdit>("edMandala_circle_template"); }
  int selectedLines() {
    int n = 0;
    for (const TQN_Path *s : editor().doc().PathList())
      if (s->FSelected && s->isKind(TShapeKind::Line)) ++n;
    return n;
  }
  void selectAllFromTheMenu() {
    ASSERT_TRUE(test::openMenuBarMenu(*window, window->miEdit));
    test::clickMenuEntry(window->miEdit, action("actSelectAll"));
    settle();
    EXPECT_FALSE(window->miEdit->isVisible());
  }
};

TEST_F(SelectAllInField, SelectAllFromTheMenuSelectsTheFocusedFieldsTextOnly) {
  const std::vector<TField> fields = {
      {"the memo",
       [this]() -> QWidget * {
         QTest::mouseClick(memo()->Expander1, Qt::LeftButton);
         settle();
         QTest::mouseClick(memo()->memoProject->viewport(), Qt::LeftButton);
         return memo()->memoProject;
       },
       [this] { return memo()->memoProject->toPlainText(); },
       [this] { return memo()->memoProject->textCursor().selectedText(); }},
      {"a number box",
       [this]() -> QWidget * {
         clickTab("tabTop_Line");
         QLineEdit *edit = angleBox()->editor();
         QTest::mouseClick(edit, Qt::LeftButton);
         // What the box showed is taken away with the keys.
         QTest::keyClick(edit, Qt::Key_End);
         while (edit->cursorPosition() > 0) QTest::keyClick(edit, Qt::Key_Backspace);
         return angleBox();
       },
       [this] { return angleBox()->editor()->text(); },
       [this] { return angleBox()->editor()->selectedText(); }},
      {"an edit box",
       [this]() -> QWidget * {
         window->toolButton(TTool::Mandala)->click();
         settle();
         QLineEdit *edit = circles();
         QTest::mouseClick(edit, Qt::LeftButton);
         QTest::keyClick(edit, Qt::Key_End);
         while (edit->cursorPosition() > 0) QTest::keyClick(edit, Qt::Key_Backspace);
         return edit;
       },
       [this] { return circles()->text(); },
       [this] { return circles()->selectedText(); }},
  };
  addLine({10, 10}, {60, 10});
  addLine({10, 30}, {60, 30});
  window->refreshCanvas();
  settle();
  test::TCanvasInput pointer(*window);

  // With no field in focus the menu entry selects the shapes; a click on an empty place of
  // the drawing takes the selection away again.
  pointer.move({5, 5});
  selectAllFromTheMenu();
  ASSERT_EQ(selectedLines(), 2);
  pointer.click({5, 5});
  ASSERT_EQ(selectedLines(), 0);

  for (const TField &field : fields) {
    SCOPED_TRACE(field.Name);
    QWidget *focused = field.ClickInto();
    settle();
    ASSERT_TRUE(focused->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    settle();
    ASSERT_TRUE(field.Text().contains(QStringLiteral("12")));
    ASSERT_EQ(field.Selected(), QString());

    selectAllFromTheMenu();
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(field.Selected(), field.Text());
    EXPECT_EQ(selectedLines(), 0);
  }
}

// Where the sub-menu "Order" is opened from, and how that menu opens.
struct TOrderPlace {
  const char *Where;
  std::function<QMenu *()> Open;
};

TEST_F(EditMenuClicks, BringToFrontAndSendToBackSitInTheOrderSubMenus) {
  TQN_Path *first = addLine({10, 10}, {60, 10});
  TQN_Path *second = addLine({10, 30}, {60, 30});
  window->refreshCanvas();
  settle();
  test::TCanvasInput pointer(*window);
  const std::vector<TOrderPlace> places = {
      {"the Edit menu",
       [this]() -> QMenu * {
         return test::openMenuBarMenu(*window, window->miEdit) ? window->miEdit : nullptr;
       }},
      {"the selection's pop-up menu",
       [this, &pointer]() -> QMenu * {
         pointer.click(pointer.at({35, 10}), Qt::RightButton);
         return window->pmForSelectedItems->isVisible() ? window->pmForSelectedItems : nullptr;
       }},
  };
  const auto order = [this] {
    std::vector<const TQN_Path *> shapes;
    for (const TQN_Path *s : editor().doc().PathList()) shapes.push_back(s);
    return shapes;
  };
  for (const TOrderPlace &place : places) {
    SCOPED_TRACE(place.Where);
    ASSERT_EQ(order(), (std::vector<const TQN_Path *>{first, second}));
    pointer.click(pointer.at({35, 10}));
    ASSERT_TRUE(first->FSelected);
    ASSERT_FALSE(second->FSelected);

    // The two commands are not entries of the menu itself, only of its "Order".
    QMenu *menu = place.Open();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().contains(action("actOrder_BringToFront")));
    EXPECT_FALSE(menu->actions().contains(action("actOrder_SendToBack")));
    QMenu *sub = orderMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->title(), QStringLiteral("Order"));
    ASSERT_TRUE(test::openSubMenu(menu, sub));
    EXPECT_EQ(test::entryTexts(sub), (QStringList{"Bring to Front", "Send to Back"}));
    test::clickMenuEntry(sub, action("actOrder_BringToFront"));
    settle();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(order(), (std::vector<const TQN_Path *>{second, first}));

    menu = place.Open();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(test::openSubMenu(menu, sub));
    test::clickMenuEntry(sub, action("actOrder_SendToBack"));
    settle();
    EXPECT_EQ(order(), (std::vector<const TQN_Path *>{first, second}));
  }
}

}  // namespace edit_menu_clicks_test
}  // namespace quillon
