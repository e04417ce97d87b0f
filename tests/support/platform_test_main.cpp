// Entry of the platform layer's picture tests built alone (see QUILLON_TSAN in
// tests/CMakeLists.txt): a headless GUI application for Qt's image plugins, then the tests,
// without the editor's test environment, which needs the whole program. Their files go to
// one temporary folder.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
  return RUN_ALL_TESTS();
}
