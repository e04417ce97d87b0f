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
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/editor.h"
#include "shell/ui/info_row.h"
#include "shell/ui/main_window.h"
#include "stitching/hole_queries.h"
#include "tools/status_info.h"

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

// The first window, fitted into a screen's available area before it is shown (when no
// frame is known yet), leaves room above it for a title bar: the status bar stays on the
// screen under a window manager, on the screen sizes users have. On a screen too small
// for its own size it takes the area's whole width; on a large one it keeps its size.
TEST_F(ScreenWindow, TheFirstWindowLeavesRoomForATitleBar) {
  for (const QRect available : {QRect(0, 0, 1366, 768), QRect(0, 0, 1280, 720), QRect(0, 24, 1366, 744),
                                QRect(0, 0, 1920, 1040)}) {
    SCOPED_TRACE(text(available));
    window.reset();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("9")});
    window->fitIntoScreen(available);
    // The window is placed by its frame's corner: the title bar, when one comes, pushes
    // the window down by its height.
    for (int shown : {0, 1}) {
      if (shown) {
        window->show();
        settle();
      }
      // The frame, its top grown to a title bar of 30 px when it has less.
      const QRect at = window->frameGeometry();
      const int top = window->geometry().top() - at.top();
      EXPECT_TRUE(available.contains(at.adjusted(0, 0, 0, std::max(0, 30 - top)))) << "window at " << text(at);
      if (available.width() < 1920)
        EXPECT_EQ(at.width(), available.width()) << "window at " << text(at);
      else
        EXPECT_EQ(window->size(), QSize(1280, 800));
      const QWidget *bar = window->statusBar();
      EXPECT_TRUE(available.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).translated(0, std::max(0, 30 - top))))
          << "status bar at " << text(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
    }
  }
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

// Pages whose every box shows without scrolling the ribbon: the tracing-image page (its
// position, rotation, resolution and opacity), at the screen widths and in the languages
// where it was cut.
TEST_F(ScreenWindow, PagesShowAllTheirBoxesWithoutScrolling) {
  struct Case {
    const char *page;
    TTool tool;
    int width;
    const char *language;
    std::vector<const char *> boxes;
  };
  const std::vector<const char *> tracing = {"nbBackdropX1", "nbBackdropY1", "nbBackdropAngle",
                                             "nbBackdropDpi", "chkOpacity",   "tbOpacity"};
  const Case cases[] = {
      {"tabTop_Backdrop", TTool::Select, 1366, "en", tracing},
      {"tabTop_Backdrop", TTool::Select, 1280, "ru", tracing},
      {"tabTop_Backdrop", TTool::Select, 1280, "de", tracing},
  };
  window->show();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.page) + " at " + std::to_string(c.width) + " px in " + c.language);
    window->applyLanguage(QString::fromLatin1(c.language));
    window->fitIntoScreen(QRect(0, 0, c.width, 768));
    window->resize(c.width, 768);
    window->toolButton(c.tool)->click();
    settle();
    QWidget *page = window->tabConTop->findChild<QWidget *>(QString::fromLatin1(c.page));
    ASSERT_TRUE(page);
    window->tabConTop->setCurrentWidget(page);
    settle();
    for (const char *name : c.boxes) {
      const auto *w = page->findChild<QWidget *>(QString::fromLatin1(name));
      ASSERT_TRUE(w) << name;
      EXPECT_TRUE(w->isVisible()) << name;
      EXPECT_EQ(shownRect(w), QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))
          << name << " is cut to " << text(shownRect(w));
    }
  }
}

// The pricking page with the pricking-iron panel open, in the window as it opens on a
// 1366 x 768 screen, in six languages: every control of the page shows whole inside the
// window, and the page has no scroll bar.
TEST_F(ScreenWindow, ThePrickingPageFitsBesideTheIronPanelInSixLanguages) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  window->show();
  settle();
  window->toolButton(TTool::Stitch)->click();
  settle();
  QWidget *page = window->tabConTop->findChild<QWidget *>(QStringLiteral("tabTop_Pricking"));
  ASSERT_TRUE(page);
  window->tabConTop->setCurrentWidget(page);
  auto *scroller = page->findChild<QAbstractScrollArea *>(QStringLiteral("tabTop_PrickingScroll"));
  ASSERT_TRUE(scroller);
  const QRect inWindow(window->mapToGlobal(QPoint(0, 0)), window->size());
  const char *const controls[] = {"chkInverted",          "lblAutoPrickingMode", "rbFixedPitch",
                                  "nbFixedPitchLen1",     "lblFixedPitchUnit",   "rbAutoPitchAdjust",
                                  "rbSetNumOfHoles",      "nbNumOfStitchingHoles", "lblCornerMode",
                                  "cmbCornerMode",        "lblCornerAngle",      "nbCornerAngle",
                                  "chkReduceOneBlade",    "chkShowStitchPattern", "chkShowEvenStitches",
                                  "chkShowOddStitches"};
  for (const QString code : {"en", "ja", "zh-cn", "ru", "fr", "de"}) {
    SCOPED_TRACE(code.toStdString());
    window->applyLanguage(code);
    settle();
    ASSERT_TRUE(window->tabRight->isVisible());
    EXPECT_EQ(window->tabRight->currentWidget()->objectName(), QStringLiteral("TabPrickingIrons"));
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    for (const char *name : controls) {
      const auto *w = page->findChild<QWidget *>(QString::fromLatin1(name));
      ASSERT_TRUE(w) << name;
      EXPECT_TRUE(w->isVisible()) << name;
      const QRect whole(w->mapToGlobal(QPoint(0, 0)), w->size());
      EXPECT_EQ(shownRect(w), whole) << name << " is cut to " << text(shownRect(w));
      EXPECT_TRUE(inWindow.contains(whole)) << name << " at " << text(whole);
      EXPECT_EQ(overflow(w), std::string()) << name;
    }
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
      // The hole count and the total length are always whole.
      if (l == window->lblNumOfStitches || l == window->lblTotalLength) {
        EXPECT_EQ(part, l->text()) << l->objectName().toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), row->size()).contains(l->geometry())) << l->objectName().toStdString();
        continue;
      }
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

// A seam loop of eight pieces (lines and quarter arcs) far from the origin, selected, with
// its holes counted: in six languages on a 1366 x 768 screen the row shows the hole count
// and the total length whole, and what it leaves out is in the row's tool tip.
TEST_F(ScreenWindow, TheInformationRowKeepsTheHoleCountAndTheTotalLength) {
  window->fitIntoScreen(QRect(0, 0, 1366, 768));
  window->show();
  settle();
  const TPointF o{-12345.678f, 23456.789f};
  const float a = 180.0f, r = 25.0f;
  const auto add = [&](const std::function<void(TQN_Path &)> &draw) {
    auto s = std::make_unique<TQN_Path>(2, 0xFF000000, 1.0f, TStrokeDash::Solid, editor().doc().PathList().getNextID());
    draw(*s);
    editor().doc().add(std::move(s), 0)->SetSelected(true);
  };
  for (int side = 0; side < 4; ++side) {
    // The side from one corner's arc to the next, then that corner's quarter arc.
    const float angle = float(side) * 90.0f;
    const auto at = [&](float x, float y) {
      const double t = double(angle) * 3.14159265358979 / 180.0;
      return TPointF{o.X + float(x * std::cos(t) - y * std::sin(t)), o.Y + float(x * std::sin(t) + y * std::cos(t))};
    };
    add([&](TQN_Path &s) { s.drawLinePath(at(-a + r, -a), at(a - r, -a)); });
    add([&](TQN_Path &s) { s.drawArcPath(at(a - r, -a + r), {r, r}, at(a - r, -a), at(a, -a + r), 90.0f); });
  }
  for (const QString code : {"en", "ja", "zh-cn", "ru", "fr", "de"}) {
    SCOPED_TRACE(code.toStdString());
    window->applyLanguage(code);
    updateSelectionInfo(editor());
    std::vector<TQN_Path *> selected;
    for (TQN_Path *s : editor().doc().PathList()) selected.push_back(s);
    getHolesOnPaths(editor(), selected);
    showInfoTexts(editor());
    settle();
    auto *row = window->findChild<QWidget *>(QStringLiteral("pnlInfo"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(window->lblTotalLength->text().startsWith(QStringLiteral("Total Length=")));
    ASSERT_FALSE(window->lblNumOfStitches->text().isEmpty());
    for (QLabel *l : {window->lblNumOfStitches, window->lblTotalLength}) {
      auto *info = dynamic_cast<TInfoLabel *>(l);
      ASSERT_TRUE(info);
      EXPECT_EQ(info->shownText(), l->text()) << l->objectName().toStdString();
      EXPECT_EQ(overflow(l), std::string()) << l->objectName().toStdString();
      EXPECT_TRUE(QRect(QPoint(0, 0), row->size()).contains(l->geometry()))
          << l->objectName().toStdString() << " at " << text(l->geometry());
      EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(QRect(l->mapTo(window.get(), QPoint(0, 0)), l->size())));
    }
    // The items left out are read in the tool tip.
    bool cut = false;
    for (QLabel *l : {window->lblID, window->lblRange, window->lblLength})
      cut = cut || dynamic_cast<TInfoLabel *>(l)->shownText() != l->text();
    EXPECT_TRUE(cut) << "the loop's texts are meant to be longer than the row";
    for (QLabel *l : {window->lblID, window->lblRange, window->lblLength, window->lblNumOfStitches})
      EXPECT_TRUE(row->toolTip().contains(l->text().trimmed())) << l->objectName().toStdString();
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
