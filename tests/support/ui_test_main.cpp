// Entry of the window test program: a widget application on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_env.h"

int main(int argc, char **argv) {
  // The platform is chosen here, whatever the environment holds: the offscreen platform,
  // and no GLX under it even when DISPLAY names an X server (an OpenGL widget on the
  // offscreen platform with GLX gets no framebuffer object and crashes when it is flushed).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  quillon::test::installTestEnvironment();
  return RUN_ALL_TESTS();
}
