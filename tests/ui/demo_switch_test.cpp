// The demo's switch under the drawing (pnlOpenDemoAtStartup): shown at start-up exactly
// when the settings open the demo, shown with the demo document and hidden by New and
// Open; its check box is the setting [Demo] LoadAtStartup that the next start reads. Opening
// the demo also ticks "No layer highlight".
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "automation/mcp_request.h"
#include "automation/mcp_routes.h"
#include "platform/ini_file.h"
#include "shell/editor.h"
#include "shell/ui/project_memo.h"
#include "support/main_window_fixture.h"

namespace quillon {
namespace demo_switch_test {

class DemoSwitch : public test::MainWindowFixture {
 protected:
  QWidget *panel() { return child<QWidget>("pnlOpenDemoAtStartup"); }
  QCheckBox *box() { return child<QCheckBox>("chkOpenDemoAtStartup"); }
  QCheckBox *noHighlight() { return child<QCheckBox>("chkHighlightActiveLayer"); }
  static QString settingsFile() { return QDir(test::testDataDir()).filePath(QStringLiteral("qn_options.ini")); }
  // A new window on a settings file with these lines (the download question answered).
  void restartWith(const QByteArray &lines) {
    window.reset();
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n" + lines);
    f.close();
    start();
  }
  // A new window on the settings file as the last one left it.
  void start() {
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("5")});
    window->show();
    settle();
  }
};

TEST_F(DemoSwitch, AtStartUpItShowsExactlyWhenTheSettingsOpenTheDemo) {
  const std::pair<QByteArray, bool> cases[] = {
      {"[Demo]\nLoadAtStartup=0\n", false}, {"[Demo]\nLoadAtStartup=1\n", true}, {"", true}};
  for (const auto &[lines, opens] : cases) {
    SCOPED_TRACE(lines.toStdString());
    restartWith(lines);
    ASSERT_TRUE(panel() && box());
    EXPECT_EQ(panel()->isVisible(), opens);
    EXPECT_EQ(box()->isChecked(), opens);
  }
}

TEST_F(DemoSwitch, ComesWithTheDemoGoesWithNewAndOpenAndItsBoxIsKeptForTheNextStart) {
  ASSERT_TRUE(panel() && box() && noHighlight());
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_EQ(box()->text(), QStringLiteral("Open the demo project at start-up"));
  ASSERT_TRUE(box()->isChecked());
  // The user turns the demo off for the next starts.
  QTest::mouseClick(box(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(box()->isChecked());

  trigger("actNewProject");
  EXPECT_FALSE(panel()->isVisible());

  trigger("actOpenDemoProject");
  const QString demo = editor().fileName();
  ASSERT_TRUE(QFileInfo(demo).fileName().startsWith(QStringLiteral("demo_"))) << demo.toStdString();
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_FALSE(box()->isChecked());  // the choice stays
  EXPECT_TRUE(noHighlight()->isChecked());

  // Open (the demo file as any other document): the switch goes.
  chooseFileInNextDialog(demo);
  trigger("actLoadProject");
  ASSERT_EQ(editor().fileName(), demo);
  EXPECT_FALSE(panel()->isVisible());
  EXPECT_FALSE(noHighlight()->isChecked());

  trigger("actOpenDemoProject");
  EXPECT_TRUE(panel()->isVisible());
  // Closing the window writes the setting the next start reads.
  window.reset();
  EXPECT_FALSE(TIniFile(settingsFile()).ReadBool(QStringLiteral("Demo"), QStringLiteral("LoadAtStartup"), true));
  start();
  EXPECT_FALSE(panel()->isVisible());
  EXPECT_FALSE(box()->isChecked());
}

// A new document, from the menu or from the automation route, takes the demo's switch
// away and folds the memo box, whatever the document before showed.
TEST_F(DemoSwitch, NewAndTheNewDocumentRouteHideItAndFoldTheMemo) {
  struct TRoute {
    const char *Name;
    std::function<void()> New;
  };
  const TRoute routes[] = {
      {"File > New", [&] { trigger("actNewProject"); }},
      {"POST /doc/new", [&] { mcpNewDocument(editor(), TMcpRequest("POST", "/doc/new", "")); }},
  };
  TProjectMemo &memo = *window->projectMemo();
  for (const TRoute &route : routes) {
    SCOPED_TRACE(route.Name);
    trigger("actOpenDemoProject");
    ASSERT_TRUE(panel()->isVisible());
    if (!memo.Expander1->isChecked()) QTest::mouseClick(memo.Expander1, Qt::LeftButton);
    settle();
    ASSERT_TRUE(memo.memoProject->isVisible());
    route.New();
    settle();
    EXPECT_EQ(editor().doc().PathList().Count(), 0);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(memo.Expander1->isChecked());
    EXPECT_FALSE(memo.memoProject->isVisible());
  }
}

}  // namespace demo_switch_test
}  // namespace quillon
