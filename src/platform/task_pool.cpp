#include "platform/task_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace quillon {

namespace {

// The program's own pool, as many threads as the machine has cores. Qt's painting hands
// its parts to Qt's global pool and waits for them on the UI thread; work placed there
// (a picture encoded in bands) would hold up the window's painting until it ends, so none
// is. The application's end waits for the work still running, as it waits for the
// global pool's.
QThreadPool &taskPool() {
  static QThreadPool pool;
  static const bool prepared = [] {
    pool.setObjectName(QStringLiteral("quillon tasks"));
    qAddPostRoutine([] { pool.waitForDone(); });
    return true;
  }();
  (void)prepared;
  return pool;
}

}  // namespace

void runInBackground(std::function<void()> work) { taskPool().start(std::move(work)); }

void waitForBackgroundWork() { taskPool().waitForDone(); }

namespace {

// The calling thread's stop flag (TStopScope); none outside a scope.
thread_local const std::atomic<bool> *tStop = nullptr;

}  // namespace

TStopScope::TStopScope(const std::atomic<bool> *flag) : FPrevious(tStop) { tStop = flag; }
TStopScope::~TStopScope() { tStop = FPrevious; }

bool stopRequested() { return tStop != nullptr && tStop->load(std::memory_order_relaxed); }

void throwIfStopRequested() {
  if (stopRequested()) throw TWorkStopped();
}

namespace {

// What the threads of one runInParallel share: the next part to take, the helpers still
// running and the first failure.
struct TParallelRun {
  const std::function<void(int)> *Work = nullptr;
  int Count = 0;
  std::atomic<int> Next{0};
  std::mutex Lock;
  std::condition_variable Ended;
  int Helpers = 0;
  std::exception_ptr Failure;
  // The caller's stop flag, which the helpers take as theirs for the parts.
  const std::atomic<bool> *Stop = nullptr;

  void takeParts() {
    for (int i = Next.fetch_add(1); i < Count; i = Next.fetch_add(1)) {
      try {
        throwIfStopRequested();
        (*Work)(i);
      } catch (const TWorkStopped &) {
        // The parts left are not started.
        Next.store(Count);
        const std::lock_guard<std::mutex> guard(Lock);
        if (!Failure) Failure = std::current_exception();
      } catch (...) {
        const std::lock_guard<std::mutex> guard(Lock);
        if (!Failure) Failure = std::current_exception();
      }
    }
  }
};

// Counts the helpers handed to the pool. Qt's pool hands a task to its thread under a lock
// of its own that ThreadSanitizer does not see (Qt is not built with it): a release here as
// the task is handed over and an acquire as it starts show it the hand-off, for one atomic
// operation a helper.
std::atomic<unsigned> handOffs{0};

// A pool thread's share of one run.
class THelper : public QRunnable {
 public:
  explicit THelper(std::shared_ptr<TParallelRun> run) : FRun(std::move(run)) {}
  void run() override {
    handOffs.load(std::memory_order_acquire);
    const TStopScope stop(FRun->Stop);
    FRun->takeParts();
    const std::lock_guard<std::mutex> guard(FRun->Lock);
    --FRun->Helpers;
    FRun->Ended.notify_all();
  }

 private:
  std::shared_ptr<TParallelRun> FRun;
};

}  // namespace

void runInParallel(int count, const std::function<void(int)> &work) {
  if (count <= 0) return;
  auto run = std::make_shared<TParallelRun>();
  run->Work = &work;
  run->Count = count;
  run->Stop = tStop;
  QThreadPool *pool = &taskPool();
  for (int i = 1; i < count && i < pool->maxThreadCount(); ++i) {
    {
      const std::lock_guard<std::mutex> guard(run->Lock);
      ++run->Helpers;
    }
    auto helper = std::make_unique<THelper>(run);
    handOffs.fetch_add(1, std::memory_order_release);
    const bool started = pool->tryStart(helper.get());
    if (started) {
      helper.release();  // the pool deletes it once run
    } else {
      const std::lock_guard<std::mutex> guard(run->Lock);
      --run->Helpers;
      break;
    }
  }
  run->takeParts();
  std::unique_lock<std::mutex> lock(run->Lock);
  run->Ended.wait(lock, [&] { return run->Helpers == 0; });
  if (run->Failure) std::rethrow_exception(run->Failure);
}

}  // namespace quillon
