#pragma once
// Work handed to the program's task pool: a pool of threads of its own, apart from Qt's
// global pool, which Qt's painting uses and waits for on the UI thread.
#include <functional>

namespace quillon {

// Runs work once on a thread of the task pool and returns at once; nobody waits for it
// (but the program's end). It must not throw.
void runInBackground(std::function<void()> work);
// Returns once every piece of work handed to runInBackground so far has run.
void waitForBackgroundWork();

// Runs work(0) ... work(count - 1) and returns when all have run: the calling thread takes
// its share, and threads of the task pool that are idle at the call take the rest, so a
// busy pool never holds the caller up. The first exception thrown by a part is rethrown
// here once every part has ended.
void runInParallel(int count, const std::function<void(int)> &work);

}  // namespace quillon
