#pragma once
// Work shared out over the program's task pool.
#include <cstddef>
#include <functional>

namespace quillon {

// Runs work(0) ... work(count - 1), each once and in no set order, on the threads of the
// task pool and on the calling thread, and returns when all have run. A call with one
// item runs it on the calling thread. The first exception any item throws is rethrown
// here, after every item that had started has finished (items not started by then are
// skipped). The calling thread takes items itself, so a pool kept busy elsewhere only
// slows the work down.
void runInParallel(std::size_t count, const std::function<void(std::size_t)> &work);

// How many threads runInParallel shares work over at most: the pool's and the calling one.
std::size_t parallelThreads();

}  // namespace quillon
