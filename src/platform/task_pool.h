#pragma once
// Work handed to the program's task pool.
#include <functional>

namespace quillon {

// Runs work once on a thread of the task pool and returns at once; nobody waits for it
// (but the program's end). It must not throw.
void runInBackground(std::function<void()> work);

}  // namespace quillon
