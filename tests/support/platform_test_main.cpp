// Entry of the platform layer's picture tests built alone (see QUILLON_TSAN in
// tests/CMakeLists.txt): a headless GUI application for Qt's image plugins, then the tests,
// without the editor's test environment, which needs the whole program. Their files go to
// one temporary folder. A run in which no test ran fails.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include "support/test_env.h"

namespace quillon::test {

QString testDocumentsDir() {
  static const QTemporaryDir folder;
  return folder.path();
}

}  // namespace quillon::test

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // A build that left the tests out (or a filter that matches none) must not pass.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fputs("No test ran.\n", stderr);
    return 1;
  }
  return result;
}
