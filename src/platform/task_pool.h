#pragma once
// Work shared out over the program's task pool.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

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

// Runs work once on a thread of the task pool and returns at once; nobody waits for it
// (but the program's end). It must not throw.
void runInBackground(std::function<void()> work);

// Sorts `items` by `less` as std::sort does, in pieces sorted side by side on the task pool
// and merged in rounds. Items that `less` does not order may end in any order.
template <class T, class Less = std::less<T>>
void sortInParallel(std::vector<T> &items, Less less = Less()) {
  constexpr std::size_t kLeastPiece = 16384;  // below this a piece is not worth a thread
  const std::size_t n = items.size();
  const std::size_t pieces = std::min(parallelThreads(), n / kLeastPiece);
  if (pieces <= 1) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  std::vector<std::size_t> bounds(pieces + 1);
  for (std::size_t k = 0; k <= pieces; ++k) bounds[k] = n * k / pieces;
  const auto at = [](std::vector<T> &v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
  runInParallel(pieces, [&](std::size_t k) { std::sort(at(items, bounds[k]), at(items, bounds[k + 1]), less); });
  // Each round merges neighbouring runs of `width` pieces into the other buffer.
  std::vector<T> other(n);
  std::vector<T> *from = &items, *to = &other;
  for (std::size_t width = 1; width < pieces; width *= 2) {
    const std::size_t merges = (pieces + 2 * width - 1) / (2 * width);
    runInParallel(merges, [&](std::size_t m) {
      const std::size_t lo = bounds[std::min(pieces, 2 * width * m)];
      const std::size_t mid = bounds[std::min(pieces, 2 * width * m + width)];
      const std::size_t hi = bounds[std::min(pieces, 2 * width * (m + 1))];
      std::merge(at(*from, lo), at(*from, mid), at(*from, mid), at(*from, hi), at(*to, lo), less);
    });
    std::swap(from, to);
  }
  if (from != &items) items.swap(other);
}

}  // namespace quillon
