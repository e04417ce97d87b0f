// What the main window shows on the screen: every page and panel inside a 1366 x 768
// screen, and the status texts of the commands that report on the status line and on the
// ID label.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"

namespace quillon {

void writeAnsweredSettings();

namespace {

class ScreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("9")});
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  TEditor &editor() { return window->editor(); }

  std::unique_ptr<TfrmQuil> window;
};

std::string text(const QRect &r) {
  std::ostringstream out;
  out << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
  return out.str();
}

// The part of a widget the screen can show: its rectangle on the screen, cut to the
// viewport of every scroll area it lies in (a control scrolled out of view is reached by
// scrolling, not by a larger screen).
QRect shownRect(const QWidget *w) {
  QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
  for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
    const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
    if (area && area->viewport() == p) r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
  }
  return r;
}

// Every ribbon page with every side panel, in turn, on a 1366 x 768 screen: the window
// and every control it shows lie inside the screen.
TEST_F(ScreenWindow, EveryPageAndPanelFitsA1366x768Screen) {
  const QRect screen(0, 0, 1366, 768);
  window->fitIntoScreen(screen);
  window->show();
  settle();

  // The tools that show the right-hand panel, and the select tool that hides it.
  for (TTool tool : {TTool::Select, TTool::Stitch, TTool::Mandala, TTool::LeatherSimulator}) {
    window->toolButton(tool)->click();
    settle();
    const int rightPages = window->tabRight->isVisible() ? window->tabRight->count() : 1;
    for (int right = 0; right < rightPages; ++right) {
      if (window->tabRight->isVisible()) window->tabRight->setCurrentIndex(right);
      for (int page = 0; page < window->tabConTop->count(); ++page) {
        window->tabConTop->setCurrentIndex(page);
        settle();
        const std::string where = window->toolButtonName(tool).toStdString() + ", " +
                                  window->tabConTop->currentWidget()->objectName().toStdString() + ", " +
                                  (window->tabRight->isVisible()
                                       ? window->tabRight->currentWidget()->objectName().toStdString()
                                       : std::string("no side panel"));
        ASSERT_TRUE(screen.contains(window->frameGeometry())) << where << ": window " << text(window->frameGeometry());
        for (const QWidget *w : window->findChildren<QWidget *>()) {
          if (!w->isVisible() || w->isWindow()) continue;
          const QRect shown = shownRect(w);
          if (shown.isEmpty()) continue;
          EXPECT_TRUE(screen.contains(shown))
              << where << ": " << w->objectName().toStdString() << " (" << w->metaObject()->className() << ") at "
              << text(shown);
        }
      }
    }
  }
}

// A long text on the information lines or the status line is cut off; the window keeps
// its width.
TEST_F(ScreenWindow, LongStatusTextsDoNotWidenTheWindow) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  window->show();
  settle();
  const int width = window->width();
  const QString longText(400, QLatin1Char('x'));
  window->setStatusText(longText);
  TInfoTexts texts;
  texts.ID = texts.Range = texts.Length = longText;
  window->showInfo(texts);
  settle();
  EXPECT_EQ(window->width(), width);
  EXPECT_EQ(window->lblStatus->text(), longText);
}

// "Specify the size by number" with nothing selected says so on the status line.
TEST_F(ScreenWindow, SizeCommandWithNothingSelectedSaysSo) {
  window->show();
  settle();
  window->findAction(QStringLiteral("actEditShapeSize"))->trigger();
  settle();
  EXPECT_EQ(window->lblStatus->text(), QStringLiteral("nothing selected"));
}

// The smoothing reply stays in the ID label after the window brought its widgets in line
// with the selection.
TEST_F(ScreenWindow, SmoothingReplyStaysInTheIDLabel) {
  window->show();
  settle();
  for (float y : {0.0f, 20.0f}) {
    auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    s->drawBezierPath({0, y}, {5, y + 5}, {10, y + 5}, {15, y});
    editor().doc().add(std::move(s), 0)->SetSelected(true);
  }
  window->findAction(QStringLiteral("actBezier_G1Smoothing"))->trigger();
  settle();
  EXPECT_EQ(window->lblID->text(), QStringLiteral(R"({"ok":true,"updatedCount":0,"closedLoop":false,"chainLength":2})"));
}

}  // namespace
}  // namespace quillon
