// What the main window shows on the screen: every page and panel inside a 1366 x 768
// screen, every text whole in its control in five languages, and the status texts of the commands that report on the status line and on the
// ID label.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/info_row.h"
#include "shell/ui/main_window.h"

namespace quillon {

void writeAnsweredSettings();
void openEveryDialog(TfrmQuil &window);  // language_test.cpp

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
  // Shows every ribbon page with every side panel in turn (the tools that show the
  // right-hand panel, and the select tool that hides it) and calls `check` with its name.
  void forEveryPageAndPanel(const std::function<void(const std::string &)> &check) {
    for (TTool tool : {TTool::Select, TTool::Stitch, TTool::Mandala, TTool::LeatherSimulator}) {
      window->toolButton(tool)->click();
      settle();
      const int rightPages = window->tabRight->isVisible() ? window->tabRight->count() : 1;
      for (int right = 0; right < rightPages; ++right) {
        if (window->tabRight->isVisible()) window->tabRight->setCurrentIndex(right);
        for (int page = 0; page < window->tabConTop->count(); ++page) {
          window->tabConTop->setCurrentIndex(page);
          settle();
          check(window->toolButtonName(tool).toStdString() + ", " +
                window->tabConTop->currentWidget()->objectName().toStdString() + ", " +
                (window->tabRight->isVisible() ? window->tabRight->currentWidget()->objectName().toStdString()
                                               : std::string("no side panel")));
        }
      }
    }
  }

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

// Why a control's text does not fit it, or nothing when it does: a label's text (wrapped
// to its width when it wraps), a button's text with its icon and frame, a group box's
// title. A label of the information row shows only the items it has room for.
std::string overflow(const QWidget *w) {
  const auto tooNarrow = [](int need, int room) {
    std::ostringstream out;
    out << "needs " << need << " px, has " << room;
    return out.str();
  };
  if (auto *info = dynamic_cast<const TInfoLabel *>(w)) {
    const int need = info->widthFor(info->shownText());
    return need > info->width() + 1 ? tooNarrow(need, info->width()) : std::string();
  }
  if (auto *l = qobject_cast<const QLabel *>(w)) {
    if (l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())) return {};
    const QRect room = l->contentsRect();
    if (l->wordWrap()) {
      const int need = l->heightForWidth(l->width());
      return need > l->height() + 1 ? "wrapped " + tooNarrow(need, l->height()) + " in height" : std::string();
    }
    const int need = l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).width() + 2 * l->margin();
    return need > room.width() + 1 ? tooNarrow(need, room.width()) : std::string();
  }
  if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
    auto *tool = qobject_cast<const QToolButton *>(w);
    if (b->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) return {};
    // A push button's size hint has a least width of its own: its text and icon count.
    const int need = qobject_cast<const QPushButton *>(w)
                         ? b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() +
                               (b->icon().isNull() ? 0 : b->iconSize().width() + 4) + 8
                         : b->sizeHint().width();
    return need > b->width() + 1 ? tooNarrow(need, b->width()) : std::string();
  }
  if (auto *g = qobject_cast<const QGroupBox *>(w)) {
    if (g->title().isEmpty()) return {};
    const int need = g->fontMetrics().horizontalAdvance(g->title()) + 16;
    return need > g->width() + 1 ? tooNarrow(need, g->width()) : std::string();
  }
  return {};
}

// The texts that do not fit among the shown controls of a window.
void collectOverflows(const QWidget *window, const std::string &where, std::set<std::string> &found) {
  for (const QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisible() || w->window() != window || shownRect(w).isEmpty()) continue;
    const std::string why = overflow(w);
    if (!why.empty())
      found.insert(where + ": " + w->objectName().toStdString() + " (" + w->metaObject()->className() + ") \"" +
                   (qobject_cast<const QAbstractButton *>(w) ? qobject_cast<const QAbstractButton *>(w)->text()
                    : qobject_cast<const QLabel *>(w)     ? qobject_cast<const QLabel *>(w)->text()
                                                          : QString())
                       .toStdString() +
                   "\" " + why);
  }
}

// Every ribbon page with every side panel, in turn, on a 1366 x 768 screen: the window
// and every control it shows lie inside the screen.
TEST_F(ScreenWindow, EveryPageAndPanelFitsA1366x768Screen) {
  const QRect screen(0, 0, 1366, 768);
  window->fitIntoScreen(screen);
  window->show();
  settle();

  forEveryPageAndPanel([&](const std::string &where) {
    ASSERT_TRUE(screen.contains(window->frameGeometry())) << where << ": window " << text(window->frameGeometry());
    for (const QWidget *w : window->findChildren<QWidget *>()) {
      if (!w->isVisible() || w->isWindow()) continue;
      const QRect shown = shownRect(w);
      if (shown.isEmpty()) continue;
      EXPECT_TRUE(screen.contains(shown)) << where << ": " << w->objectName().toStdString() << " ("
                                          << w->metaObject()->className() << ") at " << text(shown);
    }
  });
}

// In English, Japanese, Chinese, Russian and German, on a 1366 x 768 screen: every text of
// every page and panel fits its control, and so does every text of every dialog.
TEST_F(ScreenWindow, EveryTextFitsItsControlInFiveLanguages) {
  const QRect screen(0, 0, 1366, 768);
  window->fitIntoScreen(screen);
  window->show();
  settle();
  std::set<std::string> found;
  for (const QString code : {"en", "ja", "zh-cn", "ru", "de"}) {
    window->applyLanguage(code);
    settle();
    forEveryPageAndPanel(
        [&](const std::string &where) { collectOverflows(window.get(), code.toStdString() + ", " + where, found); });
    window->toolButton(TTool::Select)->click();
    openEveryDialog(*window);
    settle();
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w == window.get() || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
        continue;
      collectOverflows(w, code.toStdString() + ", " + w->objectName().toStdString(), found);
      w->close();
    }
    settle();
  }
  std::string all;
  for (const std::string &f : found) all += f + "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " texts do not fit:\n" << all;
}

// Every dialog, placed as it is shown over a window on a 1366 x 768 screen, lies inside
// the screen with room above it for the title bar the window manager draws (30 px where
// no frame is known), so that it can be moved.
TEST_F(ScreenWindow, EveryDialogOpensInsideA1366x768Screen) {
  const QRect screen(0, 0, 1366, 768);
  window->fitIntoScreen(screen);
  window->show();
  settle();
  openEveryDialog(*window);
  // And one taller than the screen, which a plain centring would push above its top.
  auto *tall = new QDialog(window.get());
  tall->setObjectName(QStringLiteral("tallDialog"));
  tall->setAttribute(Qt::WA_DeleteOnClose);
  tall->resize(500, 1000);
  tall->show();
  settle();
  int placed = 0;
  for (QWidget *w : QApplication::topLevelWidgets()) {
    if (w == window.get() || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
      continue;
    ++placed;
    const QRect frame = w->frameGeometry();
    const int titleBar = w->geometry().top() - frame.top() > 0 ? 0 : 30;
    EXPECT_TRUE(screen.contains(frame.adjusted(0, -titleBar, 0, 0)))
        << w->objectName().toStdString() << " at " << text(frame);
    w->close();
  }
  settle();
  EXPECT_GE(placed, 21);
}

// The tracing-image page shows its rotation, resolution and opacity controls without
// scrolling the ribbon.
TEST_F(ScreenWindow, TheTracingImagePageShowsAllItsBoxesWithoutScrolling) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  window->show();
  settle();
  QWidget *page = window->tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Backdrop"));
  ASSERT_TRUE(page);
  window->tabConTop->setCurrentWidget(page);
  settle();
  for (const char *name : {"nbBackdropX1", "nbBackdropY1", "nbBackdropAngle", "nbBackdropDpi", "chkOpacity", "tbOpacity"}) {
    const auto *w = page->findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_TRUE(w) << name;
    EXPECT_EQ(shownRect(w), QRect(w->mapToGlobal(QPoint(0, 0)), w->size())) << name << " is cut to " << text(shownRect(w));
  }
}

// The information row shows whole items: a label that does not fit shows the items from
// its start that do and the later labels show nothing, never half a value.
TEST_F(ScreenWindow, TheInformationRowShowsWholeItemsOnly) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  window->show();
  settle();
  TInfoTexts texts;
  texts.ID = QStringLiteral("(Sel=2) ID=12; ");
  texts.Range = QStringLiteral("Range=(-1234.56, 789.01)-(2345.67, 890.12);  Palette=3; Color=FF00FF00; ");
  texts.Length = QStringLiteral("Length=400.00 mm; ");
  texts.NumOfStitches = QStringLiteral("# of Pricked Holes=120  ");
  texts.TotalLength = QStringLiteral("Total Length=1234.56 mm  ");
  for (int repeat : {1, 12}) {
    SCOPED_TRACE(repeat);
    TInfoTexts shown = texts;
    shown.Range = texts.Range.repeated(repeat);
    window->showInfo(shown);
    settle();
    auto *row = window->findChild<QWidget *>(QStringLiteral("pnlInfo"));
    ASSERT_TRUE(row);
    bool cut = false;
    for (QLabel *l : {window->lblID, window->lblRange, window->lblLength, window->lblNumOfStitches, window->lblTotalLength}) {
      auto *info = dynamic_cast<TInfoLabel *>(l);
      ASSERT_TRUE(info);
      const QString &part = info->shownText();
      // Whole items from the start, nothing after a label that was cut.
      EXPECT_TRUE(l->text().startsWith(part)) << part.toStdString();
      EXPECT_TRUE(!cut || part.isEmpty()) << l->objectName().toStdString();
      QString joined;
      for (const QString &item : infoItems(l->text())) {
        if (joined.size() >= part.size()) break;
        joined += item;
      }
      EXPECT_EQ(joined, part) << l->objectName().toStdString();
      cut = cut || part != l->text();
      EXPECT_EQ(overflow(l), std::string()) << l->objectName().toStdString();
      EXPECT_TRUE(part.isEmpty() || QRect(QPoint(0, 0), row->size()).contains(l->geometry()))
          << l->objectName().toStdString();
    }
    EXPECT_TRUE(repeat == 1 || cut);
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
