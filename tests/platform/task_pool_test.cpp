#include "platform/task_pool.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// Qt's painting hands its parts to Qt's global pool and waits for them on the UI thread:
// the work of runInBackground and the helpers of runInParallel run on threads of the
// program's own pool, so that a long encoding never holds the window's painting up.
TEST(TaskPool, WorkRunsOnThreadsOfItsOwnOutsideQtsGlobalPool) {
  QThreadPool *global = QThreadPool::globalInstance();
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  bool onGlobal = true;
  runInBackground([&] {
    const std::lock_guard<std::mutex> guard(lock);
    onGlobal = global->contains(QThread::currentThread());
    done = true;
    ended.notify_all();
  });
  {
    std::unique_lock<std::mutex> wait(lock);
    ASSERT_TRUE(ended.wait_for(wait, std::chrono::seconds(60), [&] { return done; }));
  }
  EXPECT_FALSE(onGlobal) << "runInBackground";

  // Parts long enough that the helpers take some of them. Qt's global pool has as many
  // threads as the process has cores: with one core (a small machine, or a process held to
  // one by its affinity) helpers wrongly handed to that pool would never start, and every
  // part would run on the calling thread as if all were right. The global pool is given
  // room for helpers for the while, so that parts handed to it would show.
  const int globalThreads = global->maxThreadCount();
  global->setMaxThreadCount(std::max(globalThreads, 4));
  std::atomic<int> partsOnGlobal{0};
  std::mutex threadsLock;
  std::vector<std::thread::id> threads;
  runInParallel(16, [&](int) {
    if (global->contains(QThread::currentThread())) ++partsOnGlobal;
    {
      const std::lock_guard<std::mutex> guard(threadsLock);
      threads.push_back(std::this_thread::get_id());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  global->setMaxThreadCount(globalThreads);
  EXPECT_EQ(partsOnGlobal.load(), 0) << "runInParallel";
  EXPECT_EQ(threads.size(), 16u);
}

}  // namespace
}  // namespace quillon
