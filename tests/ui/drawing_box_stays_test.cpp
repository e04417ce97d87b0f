// The drawing box keeps its place on the screen: the ribbon has one height for every page,
// so that neither another page, nor a tool that shows the right-hand tab control, nor the
// side bar going and coming back moves the drawing.
#include <QCheckBox>
#include <QCursor>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "shell/ui/canvas_widget.h"
#include "shell/ui/main_window.h"
#include "support/settle.h"

namespace quillon {

void writeAnsweredSettings();  // main_window_test.cpp

namespace drawing_box_stays_test {

std::string text(const QRect &r) {
  std::ostringstream out;
  out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
  return out.str();
}

class DrawingBoxStays : public ::testing::TestWithParam<QRect> {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    QCursor::setPos(0, 0);
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("5")});
    window->fitIntoScreen(GetParam());
    window->show();
    test::settle();
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  QRect drawingBox() const { return QRect(window->pbox->mapToGlobal(QPoint(0, 0)), window->pbox->size()); }
  QCheckBox *pin() { return window->findChild<QCheckBox *>(QStringLiteral("chkPinSideBar")); }
  QWidget *callout() { return window->findChild<QWidget *>(QStringLiteral("CalloutPanel1")); }
  // The side bar as a user switches it: the pin clicked, then the pointer over the drawing
  // (unpinned, the panels go) or on the callout tab (they come back).
  void unpinAndHide() {
    QTest::mouseClick(pin(), Qt::LeftButton, {}, QPoint(4, pin()->height() / 2));
    QTest::mouseMove(window->pbox, QPoint(120, 100));
    test::settle();
  }
  void showAndPin() {
    QTest::mouseMove(callout(), callout()->rect().center());
    test::settle();
    QTest::mouseClick(pin(), Qt::LeftButton, {}, QPoint(4, pin()->height() / 2));
    QTest::mouseMove(window->pbox, QPoint(140, 100));
    test::settle();
  }
  // Every ribbon page in turn, with the tool's button clicked first; `check` gets the page.
  void everyPage(TTool tool, const std::function<void(const std::string &)> &check) {
    QTest::mouseClick(window->toolButton(tool), Qt::LeftButton);
    test::settle();
    for (int page = 0; page < window->tabConTop->count(); ++page) {
      window->tabConTop->setCurrentIndex(page);
      test::settle();
      check(window->toolButtonName(tool).toStdString() + ", " + window->tabConTop->currentWidget()->objectName().toStdString());
    }
  }

  std::unique_ptr<TfrmQuil> window;
};

TEST_P(DrawingBoxStays, OverEveryPageToolAndSideBarState) {
  ASSERT_NE(pin(), nullptr);
  ASSERT_NE(callout(), nullptr);
  for (const QString language : {"en", "de"}) {
    window->applyLanguage(language);
    test::settle();
    const QRect first = drawingBox();
    const auto same = [&](const std::string &where) {
      EXPECT_EQ(drawingBox().topLeft(), first.topLeft()) << language.toStdString() << ", " << where << ": the drawing box at "
                                                          << text(drawingBox()) << ", first at " << text(first);
      EXPECT_EQ(drawingBox().height(), first.height()) << language.toStdString() << ", " << where;
    };
    for (const bool pinned : {true, false}) {
      if (!pinned) unpinAndHide();
      ASSERT_EQ(window->pnlRight2->isVisible(), pinned);
      for (TTool tool : {TTool::Select, TTool::Stitch, TTool::Mandala, TTool::Line})
        everyPage(tool, [&](const std::string &where) { same(std::string(pinned ? "pinned" : "hidden") + ", " + where); });
      if (!pinned) showAndPin();
    }
    ASSERT_TRUE(pin()->isChecked());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawingBoxStays,
                         ::testing::Values(QRect(0, 0, 1366, 768), QRect(0, 0, 1280, 720), QRect(0, 0, 1920, 1040)),
                         [](const ::testing::TestParamInfo<QRect> &info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace drawing_box_stays_test
}  // namespace quillon
