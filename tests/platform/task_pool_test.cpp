#include "platform/task_pool.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {
namespace {

using namespace std::chrono_literals;

TEST(TaskPoolTest, EveryItemRunsOnce) {
  for (const std::size_t count : {0u, 1u, 2u, 7u, 1000u}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> runs(count);
    runInParallel(count, [&](std::size_t i) {
      ASSERT_LT(i, count);
      ++runs[i];
    });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "item " << i;
  }
}

// With every thread of the pool held by other work, the calling thread does all the items
// itself instead of waiting for a thread.
TEST(TaskPoolTest, ABusyPoolDoesNotStopTheWork) {
  QThreadPool *pool = QThreadPool::globalInstance();
  auto release = std::make_shared<std::promise<void>>();
  const std::shared_future<void> released = release->get_future().share();
  std::atomic<int> holding{0};
  for (int i = 0; i < pool->maxThreadCount(); ++i)
    pool->start([released, &holding] {
      ++holding;
      released.wait();
    });
  while (holding.load() < pool->maxThreadCount()) std::this_thread::sleep_for(1ms);

  std::atomic<int> runs{0};
  auto work = std::async(std::launch::async, [&] { runInParallel(50, [&](std::size_t) { ++runs; }); });
  const bool finished = work.wait_for(10s) == std::future_status::ready;
  release->set_value();
  work.wait();
  pool->waitForDone();
  EXPECT_TRUE(finished) << "the work waited for the pool";
  EXPECT_EQ(runs.load(), 50);
}

// A failing item's exception reaches the caller, and only once no item is running any
// more: the items use what the caller owns.
TEST(TaskPoolTest, AFailureIsRethrownAfterTheRunningItemsEnd) {
  std::atomic<int> running{0}, runs{0};
  const auto work = [&](std::size_t i) {
    ++running;
    ++runs;
    std::this_thread::sleep_for(2ms);
    --running;
    if (i == 3) throw std::runtime_error("item 3");
  };
  try {
    runInParallel(200, work);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "item 3");
  }
  EXPECT_EQ(running.load(), 0);
  EXPECT_LT(runs.load(), 200) << "items after the failure were still run";
  QThreadPool::globalInstance()->waitForDone();
}

// Sorting in pieces gives what std::sort gives, for sizes around the piece size, with
// many equal keys (told apart by position) and keys in falling order, and with an order
// of its own.
TEST(TaskPoolTest, SortInParallelSortsAsStdSort) {
  std::mt19937_64 random(7);
  for (const std::size_t n : {std::size_t(0), std::size_t(5), std::size_t(16383), std::size_t(40000),
                              std::size_t(131072), std::size_t(300001)}) {
    SCOPED_TRACE(n);
    std::vector<std::pair<std::uint64_t, int>> items(n);
    for (std::size_t i = 0; i < n; ++i)
      items[i] = {i % 3 == 0 ? random() % 97 : n - i, static_cast<int>(i)};
    std::vector<std::pair<std::uint64_t, int>> expected = items;
    std::sort(expected.begin(), expected.end());
    sortInParallel(items);
    EXPECT_TRUE(items == expected);
  }
  std::vector<int> falling(100000);
  for (std::size_t i = 0; i < falling.size(); ++i) falling[i] = static_cast<int>(i % 1000);
  std::vector<int> expected = falling;
  std::sort(expected.begin(), expected.end(), std::greater<int>());
  sortInParallel(falling, std::greater<int>());
  EXPECT_TRUE(falling == expected);
}

}  // namespace
}  // namespace quillon
