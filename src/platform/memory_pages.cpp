#include "platform/memory_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillon {

namespace {
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// Below this a buffer holds only a few whole large pages: not worth a system call.
constexpr std::size_t kAdvisedFrom = 4 * kLargePage;
}  // namespace

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // The largest threshold the library accepts on 64-bit systems; larger blocks are mapped
  // for themselves (and a few of ours advised for large pages).
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // Every thread takes from the one heap: a large request served on a thread of its own
  // then reuses what the last one freed, wherever it ran, and finds the large pages
  // below, where an arena per thread would keep a copy of the peak per thread and start
  // each in small pages.
  mallopt(M_ARENA_MAX, 1);
#if defined(__linux__)
  // The heap is grown now by kHeapInLargePages, in blocks it serves itself, and the new
  // part is advised for large pages before it is freed again (and kept, under the trim
  // threshold). Nothing is touched: the memory costs nothing until used, and then one
  // fault per 2 MiB.
  constexpr std::size_t kBlock = std::size_t(16) << 20;
  constexpr std::size_t kBlocks = kHeapInLargePages / kBlock;
  void *blocks[kBlocks] = {};
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  for (void *&block : blocks) {
    block = std::malloc(kBlock);
    if (block == nullptr) break;
    low = std::min(low, reinterpret_cast<std::uintptr_t>(block));
    high = std::max(high, reinterpret_cast<std::uintptr_t>(block) + kBlock);
  }
  // One stretch of heap when the blocks lie end to end (but for their headers).
  if (high > low && high - low <= kBlocks * (kBlock + 64))
    adviseLargePages(reinterpret_cast<void *>(low), high - low);
  else
    for (void *block : blocks) adviseLargePages(block, kBlock);
  for (void *block : blocks) std::free(block);
#endif
#endif
}

void adviseLargePages(void *data, std::size_t bytes) {
#ifdef __linux__
  if (data == nullptr || bytes < kAdvisedFrom) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
  if (last <= first) return;
  madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace quillon
