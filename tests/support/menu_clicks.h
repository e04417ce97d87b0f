#pragma once
// The menus as a user works them with the pointer: a click on a menu of the menu bar opens
// it, a click on an entry with a sub-menu opens the sub-menu, a click on a command runs it.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon::test {

// How long a menu may take to open.
inline constexpr int kMenuOpenMs = 3000;

// Clicks the menu bar's entry of `menu`; true when the menu opened.
inline bool openMenuBarMenu(QMainWindow &window, QMenu *menu) {
  QMenuBar *bar = window.menuBar();
  const QRect entry = bar->actionGeometry(menu->menuAction());
  if (entry.isEmpty()) return false;
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, entry.center());
  return QTest::qWaitFor([menu] { return menu->isVisible(); }, kMenuOpenMs);
}

// The entry of `action` in the open menu `menu`, under the pointer and clicked.
inline void clickMenuEntry(QMenu *menu, QAction *action) {
  const QPoint at = menu->actionGeometry(action).center();
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks the entry of the sub-menu `sub` in the open menu `menu`; true when it opened.
inline bool openSubMenu(QMenu *menu, QMenu *sub) {
  if (!menu->actions().contains(sub->menuAction())) return false;
  clickMenuEntry(menu, sub->menuAction());
  return QTest::qWaitFor([sub] { return sub->isVisible(); }, kMenuOpenMs);
}

// The titles of the sub-menus and the texts of the commands of `menu`, in order.
inline QStringList entryTexts(const QMenu *menu) {
  QStringList texts;
  for (const QAction *a : menu->actions())
    if (!a->isSeparator()) texts << a->text();
  return texts;
}

}  // namespace quillon::test
