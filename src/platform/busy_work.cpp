#include "platform/busy_work.h"

#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/task_pool.h"
#include "platform/ui_thread.h"

namespace quillon {

namespace {

std::mutex gIndicatorLock;
TBusyIndicator gIndicator;
std::atomic<int> gRunning{0};

// Work that ends within this time runs without the UI thread processing events or the
// indicator showing: a small document opens as it always did.
constexpr std::chrono::milliseconds kQuietWait{200};

// What the worker hands back: whether the work has ended, and what it threw.
struct TBusyRun {
  std::mutex Lock;
  std::condition_variable EndedNow;
  bool Ended = false;
  std::exception_ptr Failure;
  QEventLoop *Loop = nullptr;  // the waiting loop, while it waits
};

}  // namespace

void setBusyIndicator(TBusyIndicator indicator) {
  const std::lock_guard<std::mutex> guard(gIndicatorLock);
  gIndicator = std::move(indicator);
}

bool busyWorkRunning() { return gRunning.load() > 0; }

void runWhileAnswering(const QString &text, const std::function<void()> &work) {
  if (!isUiThread()) {
    work();
    return;
  }
  ++gRunning;
  auto run = std::make_shared<TBusyRun>();
  QEventLoop loop;
  run->Loop = &loop;
  runInBackground([run, &work] {
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> guard(run->Lock);
    run->Failure = failure;
    run->Ended = true;
    run->EndedNow.notify_all();
    if (run->Loop) QMetaObject::invokeMethod(run->Loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  bool quick = false;
  {
    std::unique_lock<std::mutex> lock(run->Lock);
    quick = run->EndedNow.wait_for(lock, kQuietWait, [&run] { return run->Ended; });
    if (quick) run->Loop = nullptr;
  }
  std::function<void()> hide;
  if (!quick) {
    const std::lock_guard<std::mutex> guard(gIndicatorLock);
    if (gIndicator) hide = gIndicator(text);
  }
  while (!quick) {
    {
      const std::lock_guard<std::mutex> guard(run->Lock);
      if (run->Ended) {
        run->Loop = nullptr;
        break;
      }
    }
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  --gRunning;
  if (hide) hide();
  if (run->Failure) std::rethrow_exception(run->Failure);
}

}  // namespace quillon
