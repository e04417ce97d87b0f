// The pin of the side panels: ticked (the stored default), the panels stay; unticked, they
// give way to the callout tab at the window's right edge once the pointer moves over the
// drawing box, fade back in while the pointer is on the tab, and go again with the next
// move over the drawing. The choice is stored in the settings file and comes back with it.
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/event_deadline.h"
#include "support/settle.h"
#include "support/test_env.h"

namespace quillon {
namespace side_bar_pin_test {

class SideBarPinTest : public ::testing::Test {
 protected:
  void TearDown() override { close(); }
  void open(const char *settings) {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(settings);
    f.close();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("5")});
    // The pointer starts away from the window's right edge.
    QCursor::setPos(0, 0);
    window->show();
    test::settle();
  }
  // Closing the window writes the settings file.
  void close() {
    if (!window) return;
    window->close();
    window.reset();
  }
  QByteArray settingsFile() {
    QFile f(QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The side panels are shown (and the tab not), or the other way round.
  void expectPanelsShown(bool shown, int line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(window->pnlRight->isVisible(), shown);
    EXPECT_EQ(window->pnlRight2->isVisible(), shown);
    EXPECT_EQ(callout()->isVisible(), !shown);
  }
  // The pointer itself moves (the tab must not come up under a pointer left on it).
  void moveOverDrawing(QPoint at) {
    QTest::mouseMove(window->pbox, at);
    test::settle();
  }
  void clickPin() {
    QTest::mouseClick(pin(), Qt::LeftButton, {}, QPoint(4, pin()->height() / 2));
    test::settle();
  }
  void enterCallout() {
    QTest::mouseMove(callout(), callout()->rect().center());
    test::settle();
  }

  QCheckBox *pin() { return window->findChild<QCheckBox *>(QStringLiteral("chkPinSideBar")); }
  QWidget *callout() { return window->findChild<QWidget *>(QStringLiteral("CalloutPanel1")); }

  std::unique_ptr<TfrmQuil> window;
};

TEST_F(SideBarPinTest, UnpinnedPanelsGiveWayToTheCalloutTab) {
  open("[LeatherSim]\nChoiseMade=1\n");
  ASSERT_NE(pin(), nullptr);
  ASSERT_NE(callout(), nullptr);
  EXPECT_TRUE(pin()->isChecked());
  EXPECT_EQ(pin()->text(), QStringLiteral("Pin the side bar"));
  EXPECT_TRUE(pin()->isVisible());
  expectPanelsShown(true, __LINE__);
  moveOverDrawing({100, 100});
  expectPanelsShown(true, __LINE__);

  // Unpinned: the panels stay while the pointer is on the box, and go with the pointer's
  // first move over the drawing.
  clickPin();
  EXPECT_FALSE(pin()->isChecked());
  expectPanelsShown(true, __LINE__);
  moveOverDrawing({120, 100});
  expectPanelsShown(false, __LINE__);

  // The pointer on the tab: the panels fade in and the tab goes.
  enterCallout();
  expectPanelsShown(true, __LINE__);
  EXPECT_NE(window->pnlRight2->graphicsEffect(), nullptr);
  // The fades end, and with them the effects.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !window->pnlRight2->graphicsEffect() && !window->pnlRight->graphicsEffect(); },
      test::kEventDeadlineMs));
  EXPECT_EQ(window->pnlRight2->graphicsEffect(), nullptr);
  EXPECT_EQ(window->pnlRight->graphicsEffect(), nullptr);
  moveOverDrawing({140, 100});
  expectPanelsShown(false, __LINE__);

  // Pinned again from the shown panels, they stay.
  enterCallout();
  clickPin();
  EXPECT_TRUE(pin()->isChecked());
  moveOverDrawing({160, 100});
  expectPanelsShown(true, __LINE__);
  clickPin();
  moveOverDrawing({180, 100});
  expectPanelsShown(false, __LINE__);

  close();
  EXPECT_TRUE(settingsFile().contains("PinSidebar=0"));
}

TEST_F(SideBarPinTest, TheStoredChoiceComesBackAtStart) {
  open("[LeatherSim]\nChoiseMade=1\n[General]\nPinSidebar=0\n");
  ASSERT_NE(pin(), nullptr);
  ASSERT_NE(callout(), nullptr);
  EXPECT_FALSE(pin()->isChecked());
  expectPanelsShown(false, __LINE__);
  enterCallout();
  expectPanelsShown(true, __LINE__);
  clickPin();
  close();
  EXPECT_TRUE(settingsFile().contains("PinSidebar=1"));
}

// The pin's hint shows its caption, in the window's language.
TEST_F(SideBarPinTest, ThePinsHintIsItsCaption) {
  open("[LeatherSim]\nChoiseMade=1\n");
  ASSERT_NE(pin(), nullptr);
  QTest::mouseMove(pin(), QPoint(4, 4));
  test::settle();
  EXPECT_EQ(pin()->toolTip(), pin()->text());
  // In another language too, whether the pointer is on it or not.
  window->applyLanguage(QStringLiteral("de"));
  test::settle();
  EXPECT_NE(pin()->text(), QStringLiteral("Pin the side bar"));
  EXPECT_EQ(pin()->toolTip(), pin()->text());
}

}  // namespace side_bar_pin_test
}  // namespace quillon
