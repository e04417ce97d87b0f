// The maker tools launcher: reached from Tools > Maker Tools, its seven tiles, and each
// available tile (picture or caption) opening its tool.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "maker/maker_launcher.h"
#include "maker/ui/jigsaw_dialog.h"
#include "maker/ui/maker_launcher_window.h"
#include "maker/ui/watch_band_wizard.h"
#include <QPlainTextEdit>
#include "model/shape.h"
#include "model/shape_list.h"
#include "shell/pointer_state.h"
#include "shell/ui/number_box.h"
#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/settle.h"

namespace quillon {

// Opens the maker tools launcher in a real main window and follows its tiles to the tools they
// start. Two modal windows come one after the other, so the tests nest their callbacks: the outer
// one gets the launcher, arms a second one for the tool and only then clicks a tile. The second
// callback is told to skip the launcher, which is still the active modal window when the polling
// starts. Each callback has to close its window, or the call that opened it does not return. The
// document's shape count then shows whether a tool drew anything.
void writeAnsweredSettings();  // main_window_test.cpp

namespace {

using test::settle;

// Waits (polling) for a modal window other than `skip` and hands it to `inside`.
void onNextModal(QWidget *skip, std::function<void(QWidget &)> inside) {
  auto *timer = new QTimer;
  timer->setInterval(5);
  // `inside` is copied into the callback, but what it captured by reference is not, so those
  // locals have to live until the window has come up.
  QObject::connect(timer, &QTimer::timeout, [timer, skip, inside] {
    QWidget *w = QApplication::activeModalWidget();
    // The launcher may still be up when the timer first fires; without this check it would be
    // taken for the tool.
    if (!w || w == skip) return;
    // Stopped before `inside` runs, since that may start event loops of its own and the callback
    // must be handed one window only. The timer has no parent and is deleted later because it is
    // still emitting its signal here.
    timer->stop();
    timer->deleteLater();
    inside(*w);
  });
  timer->start();
}

// Each test gets its own main window with an empty document, so shape counts start at zero.
class MakerLauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    writeAnsweredSettings();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("12")});
    window->show();
    settle();
    window->editor().doc().clear();
  }
  void TearDown() override {
    window->hide();
    window.reset();
  }
  QAction *openAction() { return window->findAction(QStringLiteral("actOpenSecretFeatureList")); }

  // Opens the launcher (from the menu's command unless `open` is given) and runs `inside`
  // on it while it is shown.
  void withLauncher(std::function<void(TfrmSecretFeatures &)> inside, std::function<void()> open = {}) {
    // An ASSERT inside the callback leaves only the callback. The flag tells the test itself that
    // the launcher came up and was of the right class.
    bool reached = false;
    onNextModal(nullptr, [&](QWidget &w) {
      auto *launcher = qobject_cast<TfrmSecretFeatures *>(&w);
      ASSERT_NE(launcher, nullptr);
      reached = true;
      inside(*launcher);
    });
    // The callback is armed first because the launcher is modal. An empty `open` converts to false
    // and the menu's command is used.
    open ? open() : openAction()->trigger();
    settle();
    EXPECT_TRUE(reached);
  }

  std::unique_ptr<TfrmQuil> window;
};

TEST_F(MakerLauncherWindow, ReachedFromTheMakerToolsMenuWithSevenTiles) {
  auto *menu = window->findChild<QMenu *>(QStringLiteral("miMakerTools"));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(openAction(), nullptr);
  EXPECT_TRUE(menu->actions().contains(openAction()));
  EXPECT_EQ(openAction()->text(), QStringLiteral("Open Bonus Features"));
  withLauncher([](TfrmSecretFeatures &w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Secret Features"));
    EXPECT_EQ(w.actSecretMenu->text(), QStringLiteral("Secret Items"));
    // With the exact count, the seven keys looked up below cover the whole map and no extra tile
    // goes unnoticed.
    EXPECT_EQ(w.Pictures.size(), 7);
    struct Tile {
      const char *key, *picture, *caption;
      bool available;
    };
    const Tile tiles[] = {{"watchband", "imgWatchBand", "Watch Band", true},
                          {"jigsaw", "imgJigsaw", "Jigsaw Puzzle", true},
                          {"boxjoint", "imgBoxJoint", "Box Joint Maker", true},
                          {"stampsimulator", "imgLetterStamp", "Letter Stamp Simulator", true},
                          {"dicecup", "imgDiceCupDesigner", "Dice Cup Designer", true},
                          {"3d_pattern", "Image1", "Export 3D Pattern/Positioning Jig STL", true},
                          {"dye_simulator", "imgDyeSimulator", "Leather Dye Color Simulator", true}};
    for (const Tile &t : tiles) {
      const QString key = QString::fromLatin1(t.key);
      // Checked first because operator[] on a Qt map adds a null entry for a missing key, which
      // the next line would dereference.
      ASSERT_TRUE(w.Pictures.contains(key)) << t.key;
      EXPECT_EQ(w.Pictures[key]->objectName(), QString::fromLatin1(t.picture));
      EXPECT_EQ(w.Pictures[key]->pixmap().size(), QSize(200, 200));
      EXPECT_EQ(w.Captions[key]->text(), QString::fromLatin1(t.caption));
      EXPECT_EQ(w.Pictures[key]->isEnabled(), t.available) << t.key;
      EXPECT_EQ(w.Captions[key]->isEnabled(), t.available) << t.key;
    }
    // Each tile has a picture of its own.
    const QImage first = w.Pictures[QStringLiteral("watchband")]->pixmap().toImage();
    for (const QString &key : w.Pictures.keys())
      if (key != QStringLiteral("watchband")) {
        // Compares pixels, so tiles that fell back to the watch band's picture would be caught.
        EXPECT_NE(w.Pictures[key]->pixmap().toImage(), first) << key.toStdString();
      }
    w.reject();
  });
}

// The right-hand button panel ends with the launcher's button under its heading, in the
// window's language; a click on the button opens the launcher.
TEST_F(MakerLauncherWindow, TheButtonPanelOpensItUnderItsHeading) {
  auto *heading = window->findChild<QLabel *>(QStringLiteral("lblExtraFeatures"));
  auto *button = window->findChild<QPushButton *>(QStringLiteral("btnOpenSecretFeatureList"));
  ASSERT_NE(heading, nullptr);
  ASSERT_NE(button, nullptr);
  struct Texts {
    const char *language, *heading, *button;
  };
  // The language is changed twice on the same window, so the second round also shows that texts
  // already replaced once are replaced again.
  for (const Texts &t : {Texts{"de", "Geheime Funktionen", "Bonusfunktionen öffnen"},
                         Texts{"en", "Secret Items", "Open Bonus Features"}}) {
    SCOPED_TRACE(t.language);
    window->applyLanguage(QString::fromLatin1(t.language));
    settle();
    EXPECT_EQ(heading->text(), QString::fromUtf8(t.heading));
    EXPECT_EQ(button->text(), QString::fromUtf8(t.button));
    ASSERT_TRUE(heading->isVisible());
    ASSERT_TRUE(button->isVisible());
    // Both on the button panel, the heading right above the button.
    const QRect panel = window->pnlRightButtons->rect();
    // mapTo() gives the label's corner in the panel's coordinates, which holds even if the label
    // sits in a container inside the panel.
    EXPECT_TRUE(panel.contains(QRect(heading->mapTo(window->pnlRightButtons, QPoint(0, 0)), heading->size())));
    EXPECT_TRUE(panel.contains(QRect(button->mapTo(window->pnlRightButtons, QPoint(0, 0)), button->size())));
    // geometry() is relative to the parent widget, so this comparison needs the heading and the
    // button to share one. The next line allows a gap of at most 12 pixels.
    EXPECT_LE(heading->geometry().bottom(), button->geometry().top());
    EXPECT_LE(button->geometry().top() - heading->geometry().bottom(), 12);
    withLauncher([](TfrmSecretFeatures &w) { w.reject(); }, [button] { QTest::mouseClick(button, Qt::LeftButton); });
  }
}

TEST_F(MakerLauncherWindow, ClosingRunsNoToolAndDisabledTilesDoNothing) {
  withLauncher([](TfrmSecretFeatures &w) {
    // A tile whose tool is not available.
    w.setToolAvailable(QStringLiteral("stampsimulator"), false);
    // A disabled widget gets no mouse click, so the launcher has to stay open with no tool chosen.
    QTest::mouseClick(w.Pictures[QStringLiteral("stampsimulator")], Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.AppToRun().isEmpty());
    w.close();
  });
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // No tool window came up after the launcher closed.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w != window.get()) {
      // Dialogs may stay alive while hidden, so the test asks whether they are visible, not
      // whether they exist.
      EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    }
}

TEST_F(MakerLauncherWindow, EachAvailableTileOpensItsTool) {
  struct Case {
    const char *key;
    const char *toolClass;
  };
  // With nothing selected the STL export says so in a message box.
  const Case cases[] = {{"watchband", "quillon::TfrmWatchWizard"},
                        {"jigsaw", "quillon::TfrmJigsaw"},
                        {"boxjoint", "quillon::TfrmBoxJoint"},
                        {"stampsimulator", "quillon::TfrmLetterStampSimulator"},
                        {"dicecup", "quillon::TfrmDiceCup"},
                        {"3d_pattern", "QMessageBox"},
                        {"dye_simulator", "quillon::TfrmDyeSimulator"}};
  for (const Case &c : cases) {
    // Picture and caption are separate widgets, so each tool is opened twice, in a fresh launcher
    // each time.
    for (bool onCaption : {false, true}) {
      QString opened;
      withLauncher([&](TfrmSecretFeatures &w) {
        // Armed before the click, and passes over the launcher itself.
        onNextModal(&w, [&](QWidget &tool) {
          opened = QString::fromLatin1(tool.metaObject()->className());
          tool.close();
        });
        const QString key = QString::fromLatin1(c.key);
        // The cast gives both branches of the conditional one pointer type.
        QTest::mouseClick(onCaption ? static_cast<QWidget *>(w.Captions[key]) : w.Pictures[key], Qt::LeftButton);
        EXPECT_EQ(w.AppToRun(), key);
      });
      // `opened` stays empty if no tool came up, so that case fails here as well.
      EXPECT_EQ(opened, QString::fromLatin1(c.toolClass)) << c.key << (onCaption ? " caption" : " picture");
      // Closing a tool must draw nothing. The next round depends on it too: with shapes in the
      // document the watch band tile shows a message in place of its wizard.
      EXPECT_EQ(window->editor().doc().PathList().Count(), 0) << c.key;
    }
  }
}

TEST_F(MakerLauncherWindow, JigsawTileMakesThePuzzleWithTheDialogsValues) {
  // A value unlike the origin, so that the check after the puzzle is made can tell whether the
  // centre was moved or reset.
  window->editor().pointer().FRotationCenter = TPointF(7.0f, 8.0f);
  bool shown = false;
  withLauncher([&](TfrmSecretFeatures &w) {
    onNextModal(&w, [&](QWidget &tool) {
      auto *d = qobject_cast<TfrmJigsaw *>(&tool);
      ASSERT_NE(d, nullptr);
      shown = true;
      EXPECT_EQ(d->windowTitle(), QStringLiteral("JigSaw Puzzle Piece Settings"));
      EXPECT_EQ(d->settings().Seed, 65535);
      EXPECT_EQ(d->settings().PiecesX, 2);
      EXPECT_DOUBLE_EQ(d->settings().PieceLen, 30.0);
      EXPECT_TRUE(d->chkJIGSAW_FlatEdge->isChecked());
      d->chkJIGSAW_FlatEdge->setChecked(false);
      d->btnJIGSAW_OK->click();
    });
    QTest::mouseClick(w.Pictures[QStringLiteral("jigsaw")], Qt::LeftButton);
  });
  EXPECT_TRUE(shown);
  // 2 x 2 without straight edges: twelve knobbed edges of three shapes each.
  EXPECT_EQ(window->editor().doc().PathList().Count(), 36);
  EXPECT_EQ(window->editor().pointer().FRotationCenter.X, 7.0f);
  // The dialog is kept with its values; Cancel adds nothing.
  withLauncher([&](TfrmSecretFeatures &w) {
    onNextModal(&w, [&](QWidget &tool) {
      auto *d = qobject_cast<TfrmJigsaw *>(&tool);
      ASSERT_NE(d, nullptr);
      // Unticked in the first run and still so now, though the launcher was closed in between.
      EXPECT_FALSE(d->chkJIGSAW_FlatEdge->isChecked());
      d->Button2->click();
    });
    QTest::mouseClick(w.Captions[QStringLiteral("jigsaw")], Qt::LeftButton);
  });
  EXPECT_EQ(window->editor().doc().PathList().Count(), 36);
}

TEST_F(MakerLauncherWindow, WatchBandWizardCalculatesThenCreates) {
  bool shown = false;
  withLauncher([&](TfrmSecretFeatures &w) {
    onNextModal(&w, [&](QWidget &tool) {
      auto *d = qobject_cast<TfrmWatchWizard *>(&tool);
      ASSERT_NE(d, nullptr);
      shown = true;
      EXPECT_EQ(d->windowTitle(), QStringLiteral("Watch Band Wizard"));
      // Create is available only after Calc has produced a result to draw.
      EXPECT_FALSE(d->btnWB_Create->isEnabled());
      d->btnWB_Calc->click();
      EXPECT_NEAR(d->result().A_plus_B, 153.0f, 0.005);
      // The total of the strap in whole millimetres.
      EXPECT_TRUE(d->Memo1->toPlainText().endsWith(QStringLiteral("Total len = 205 mm"))) << d->Memo1->toPlainText().toStdString();
      ASSERT_TRUE(d->btnWB_Create->isEnabled());
      d->btnWB_Create->click();
    });
    QTest::mouseClick(w.Captions[QStringLiteral("watchband")], Qt::LeftButton);
  });
  EXPECT_TRUE(shown);
  // The same 16 shapes that the pattern makes when called directly; they also set up the refusal
  // tested next.
  EXPECT_EQ(window->editor().doc().PathList().Count(), 16);

  // Now the document holds shapes: the message, no wizard, nothing drawn.
  QString message;
  withLauncher([&](TfrmSecretFeatures &w) {
    onNextModal(&w, [&](QWidget &tool) {
      auto *box = qobject_cast<QMessageBox *>(&tool);
      ASSERT_NE(box, nullptr);
      message = box->text();
      box->close();
    });
    QTest::mouseClick(w.Pictures[QStringLiteral("watchband")], Qt::LeftButton);
  });
  EXPECT_EQ(message, QStringLiteral("To use this feature, please perform \"New Project\" first."));
  // Still 16: the refused run added nothing.
  EXPECT_EQ(window->editor().doc().PathList().Count(), 16);
}

}  // namespace
}  // namespace quillon
