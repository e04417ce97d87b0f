#include "platform/task_pool.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace quillon {

namespace {

// What the calling thread and the pool's tasks share. A task the pool starts only after
// every item was taken finds none left and never touches `Work`, which belongs to a caller
// that may have returned by then; the state itself lives as long as the last task.
struct TShared {
  const std::function<void(std::size_t)> *Work = nullptr;
  std::size_t Count = 0;
  std::atomic<std::size_t> Next{0};
  std::mutex Mutex;
  std::condition_variable Finished;
  std::size_t Done = 0;  // items run or skipped, under Mutex
  std::exception_ptr Failure;
  std::atomic<bool> Failed{false};

  // Takes and runs items until none is left.
  void takeItems() {
    for (;;) {
      const std::size_t item = Next.fetch_add(1);
      if (item >= Count) return;
      std::exception_ptr failure;
      if (!Failed.load()) {
        try {
          (*Work)(item);
        } catch (...) {
          failure = std::current_exception();
        }
      }
      std::lock_guard<std::mutex> guard(Mutex);
      if (failure && !Failure) {
        Failure = failure;
        Failed = true;
      }
      if (++Done == Count) Finished.notify_all();
    }
  }
};

}  // namespace

void runInParallel(std::size_t count, const std::function<void(std::size_t)> &work) {
  if (count == 0) return;
  if (count == 1) {
    work(0);
    return;
  }
  auto shared = std::make_shared<TShared>();
  shared->Work = &work;
  shared->Count = count;
  QThreadPool *pool = QThreadPool::globalInstance();
  const std::size_t helpers = std::min<std::size_t>(count - 1, static_cast<std::size_t>(std::max(0, pool->maxThreadCount())));
  for (std::size_t i = 0; i < helpers; ++i) pool->start([shared] { shared->takeItems(); });
  shared->takeItems();
  std::unique_lock<std::mutex> lock(shared->Mutex);
  shared->Finished.wait(lock, [&] { return shared->Done == shared->Count; });
  if (shared->Failure) std::rethrow_exception(shared->Failure);
}

std::size_t parallelThreads() {
  return 1 + static_cast<std::size_t>(std::max(0, QThreadPool::globalInstance()->maxThreadCount()));
}

void runInBackground(std::function<void()> work) {
  QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace quillon
