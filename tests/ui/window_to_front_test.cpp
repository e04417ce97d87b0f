// A main window comes to the front each time it is shown: a window opened beside another
// one becomes the active window, and one shown minimised comes up restored and active.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "shell/ui/main_window.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace window_to_front_test {

class WindowToFront : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    if (other) other->hide();
    other.reset();
    MainWindowFixture::TearDown();
  }
  // A further window as File > Open New Window starts it: an empty drawing.
  TfrmQuil &openOther() {
    other = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("6")});
    return *other;
  }
  std::unique_ptr<TfrmQuil> other;
};

// How the further window is shown.
struct TShowCase {
  const char *How;
  void (QWidget::*Show)();
};

TEST_F(WindowToFront, AShownWindowComesToTheFrontRestoredAndActive) {
  for (const TShowCase &c : {TShowCase{"shown", &QWidget::show}, TShowCase{"shown minimised", &QWidget::showMinimized}}) {
    SCOPED_TRACE(c.How);
    TfrmQuil &second = openOther();
    ASSERT_EQ(second.editor().doc().PathList().Count(), 0);
    (second.*c.Show)();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_FALSE(second.isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &second);
    EXPECT_FALSE(window->isActiveWindow());

    // Hidden and shown again, it comes to the front again.
    second.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    second.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&second));

    other->hide();
    other.reset();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
}

}  // namespace window_to_front_test
}  // namespace quillon
