#pragma once
// Work handed to the program's task pool: a pool of threads of its own, apart from Qt's
// global pool, which Qt's painting uses and waits for on the UI thread.
#include <atomic>
#include <functional>
#include <stdexcept>

namespace quillon {

// Runs work once on a thread of the task pool and returns at once; nobody waits for it
// (but the program's end). It must not throw.
void runInBackground(std::function<void()> work);
// Returns once every piece of work handed to runInBackground so far has run.
void waitForBackgroundWork();

// Runs work(0) ... work(count - 1) and returns when all have run: the calling thread takes
// its share, and threads of the task pool that are idle at the call take the rest, so a
// busy pool never holds the caller up. The first exception thrown by a part is rethrown
// here once every part has ended. Once the calling thread's stop flag (TStopScope) is
// raised no further part starts, and TWorkStopped is thrown; the parts see the caller's
// flag through stopRequested().
void runInParallel(int count, const std::function<void(int)> &work);

// Long work that its owner may give up (an auto-save whose document is discarded): while a
// TStopScope lives, its flag is the calling thread's stop flag, which the long steps look
// at between their pieces (stopRequested) and end on (throwIfStopRequested). Raising the
// flag is the owner's part, from any thread.
class TStopScope {
 public:
  explicit TStopScope(const std::atomic<bool> *flag);
  ~TStopScope();
  TStopScope(const TStopScope &) = delete;
  TStopScope &operator=(const TStopScope &) = delete;

 private:
  const std::atomic<bool> *FPrevious;
};

// What work that was asked to stop throws.
class TWorkStopped : public std::runtime_error {
 public:
  TWorkStopped() : std::runtime_error("the work was given up") {}
};

// Whether the calling thread's stop flag is raised; false when it has none.
bool stopRequested();
// Throws TWorkStopped when stopRequested().
void throwIfStopRequested();

}  // namespace quillon
