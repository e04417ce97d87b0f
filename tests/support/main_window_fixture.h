#pragma once
// A shown main window on the test's own data folder, its first-run download question
// answered in the settings file so that no modal box opens.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "shell/editor.h"
#include "shell/ui/main_window.h"
#include "support/test_env.h"

namespace quillon::test {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile f(QDir(testDataDir()).filePath(QStringLiteral("qn_options.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[LeatherSim]\nChoiseMade=1\n");
    f.close();
    window = std::make_unique<TfrmQuil>(QStringList{QStringLiteral("--instance-id"), QStringLiteral("5")});
    window->show();
    settle();
  }
  void TearDown() override {
    if (window) window->hide();
    window.reset();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  TEditor &editor() { return window->editor(); }
  template <class T>
  T *child(const char *name) {
    return window->findChild<T *>(QString::fromLatin1(name));
  }

  std::unique_ptr<TfrmQuil> window;
};

}  // namespace quillon::test
