#include "platform/busy_work.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace quillon {
namespace {

// Work given to runWhileAnswering runs on another thread while the UI thread runs its
// timers, with the indicator shown from start to end; it has ended when the call returns,
// and what it throws comes back to the caller.
TEST(BusyWork, TheUiThreadAnswersWhileTheWorkRunsAndAFailureComesBack) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  QString shown;
  int hidden = 0;
  setBusyIndicator([&](const QString &text) {
    shown = text;
    return [&hidden] { ++hidden; };
  });

  std::thread::id worker;
  bool runningMeanwhile = false;
  bool ended = false;
  runWhileAnswering(QStringLiteral("Saving: belt.qnd"), [&] {
    worker = std::this_thread::get_id();
    runningMeanwhile = busyWorkRunning();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ended = true;
  });
  EXPECT_TRUE(ended);
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_GT(ticks, 0) << "the UI thread's timer ran while the work ran";
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_FALSE(busyWorkRunning());
  EXPECT_EQ(shown, QStringLiteral("Saving: belt.qnd"));
  EXPECT_EQ(hidden, 1);

  // Work that ends at once is waited for without the indicator.
  runWhileAnswering(QStringLiteral("Saving: tiny.qnd"), [] {});
  EXPECT_EQ(hidden, 1);

  try {
    runWhileAnswering(QStringLiteral("Opening: belt.qnd"), [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      throw std::runtime_error("disk unreadable");
    });
    ADD_FAILURE() << "the failure did not come back";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "disk unreadable");
  }
  EXPECT_EQ(hidden, 2);
  EXPECT_FALSE(busyWorkRunning());
  setBusyIndicator(nullptr);
}

}  // namespace
}  // namespace quillon
