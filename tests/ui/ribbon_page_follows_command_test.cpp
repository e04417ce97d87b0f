// The top ribbon brings forward the page a command works with: a click of the dimension
// tool shows the dimension page again after the user looked at another page, and the
// symmetry command shows the Home page, where it sits with the flips.
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/editor.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace ribbon_page_follows_command_test {

class RibbonPageFollowsCommand : public test::MainWindowFixture {
 protected:
  QString currentPage() { return window->tabConTop->currentWidget()->objectName(); }
  // A click on the ribbon's tab of a page, as a user looks at it.
  void clickTab(const char *page) {
    QTabBar *bar = window->tabConTop->tabBar();
    const int index = window->tabConTop->indexOf(child<QWidget>(page));
    ASSERT_GE(index, 0) << page;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    settle();
    ASSERT_EQ(currentPage(), QString::fromLatin1(page));
  }
};

TEST_F(RibbonPageFollowsCommand, EveryClickOfTheDimensionToolBringsItsPageBack) {
  QTest::mouseClick(window->toolButton(TTool::DimensionLine), Qt::LeftButton);
  settle();
  ASSERT_EQ(currentPage(), QStringLiteral("tabTop_Dimension"));
  // A linear dimension takes three clicks; before each the user looks at another page.
  const TPointF points[] = {{10.0f, 10.0f}, {40.0f, 10.0f}, {25.0f, 20.0f}};
  for (std::size_t i = 0; i < 3; ++i) {
    clickTab(i % 2 == 0 ? "tabTop_Home" : "tabTop_Line");
    clickAt(points[i]);
    EXPECT_EQ(currentPage(), QStringLiteral("tabTop_Dimension")) << "click " << i + 1;
    EXPECT_EQ(editor().tool().Clicked_Points.size(), (i + 1) % 3);
  }
  EXPECT_GT(editor().doc().PathList().Count(), 0);  // the dimension was drawn
}

TEST_F(RibbonPageFollowsCommand, SymmetryShowsTheHomePage) {
  // A line to mirror, and the mirror line the command will wait for.
  addLine({10.0f, 10.0f}, {40.0f, 10.0f});
  addLine({50.0f, 0.0f}, {50.0f, 30.0f});
  clickAt({25.0f, 10.0f});  // the select tool selects the first line
  ASSERT_TRUE(editor().doc().PathList()[0]->FSelected);
  clickTab("tabTop_Line");
  // Ctrl+L, typed where the click left the keyboard focus.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(keyTarget(), Qt::Key_L, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(editor().tool().FInLineSymmetryMode);
  EXPECT_EQ(currentPage(), QStringLiteral("tabTop_Home"));
}

}  // namespace ribbon_page_follows_command_test
}  // namespace quillon
