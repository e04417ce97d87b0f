#include "platform/memory_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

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

namespace {

// The mappings kept for reuse, by size, and the sizes of those handed out.
struct TKeptPages {
  std::mutex Mutex;
  std::multimap<std::size_t, void *> BySize;
  std::size_t Total = 0;
  std::unordered_map<void *, std::size_t> Out;
  std::size_t OutTotal = 0;  // the bytes of Out
};
TKeptPages &keptPages() {
  // Never destroyed: memory given back during the program's exit still finds it.
  static auto *kept = new TKeptPages;
  return *kept;
}

}  // namespace

void *mapFreshPages(std::size_t bytes) {
#ifdef __linux__
  if (bytes < kLargePage) {
    void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
  }
  // A larger mapping with the parts before the first large page and after the bytes cut off.
  if (bytes > static_cast<std::size_t>(-1) - kLargePage) throw std::bad_alloc();
  const std::size_t larger = bytes + kLargePage;
  void *p = mmap(nullptr, larger, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) munmap(p, aligned - start);
  if (const std::uintptr_t end = aligned + bytes; start + larger > end)
    munmap(reinterpret_cast<void *>(end), start + larger - end);
  madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void *>(aligned);
#else
  void *p = std::calloc(bytes, 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
#endif
}

void unmapFreshPages(void *data, std::size_t bytes) {
  if (data == nullptr) return;
#ifdef __linux__
  munmap(data, bytes);
#else
  (void)bytes;
  std::free(data);
#endif
}

std::size_t reusedPagesSize(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(-1) - kLargePage) throw std::bad_alloc();
  return std::max(kLargePage, (bytes + kLargePage - 1) & ~(kLargePage - 1));
}

namespace {

// A new mapping of `size` (whole large pages, more than one) made of the kept mappings of
// one large page, as many as there are, moved into place without copying, and fresh pages
// for the rest. Null, changing nothing, when none is kept or the system cannot move them.
// Called with the kept pages' lock held.
void *composeOfLargePages(TKeptPages &kept, std::size_t size) {
#ifdef __linux__
  // No mapping is smaller than one large page: single pages come first by size.
  const auto singlePageKept = [&kept] { return !kept.BySize.empty() && kept.BySize.begin()->first == kLargePage; };
  if (!singlePageKept()) return nullptr;
  auto *whole = static_cast<unsigned char *>(mapFreshPages(size));
  bool moved = false;
  for (std::size_t at = 0; at < size && singlePageKept(); at += kLargePage) {
    // The one given back last first, as takeReusedPages hands them out.
    const auto it = std::prev(kept.BySize.upper_bound(kLargePage));
    if (mremap(it->second, kLargePage, kLargePage, MREMAP_MAYMOVE | MREMAP_FIXED, whole + at) == MAP_FAILED) break;
    kept.Total -= kLargePage;
    kept.BySize.erase(it);
    moved = true;
  }
  if (moved) return whole;
  unmapFreshPages(whole, size);
#else
  (void)kept;
  (void)size;
#endif
  return nullptr;
}

}  // namespace

void *takeReusedPages(std::size_t bytes) {
  const std::size_t size = reusedPagesSize(bytes);
  TKeptPages &kept = keptPages();
  std::lock_guard<std::mutex> guard(kept.Mutex);
  void *data = nullptr;
  std::size_t mapped = size;
  // The smallest kept mapping that holds the bytes, unless it is more than twice as large:
  // a large one is kept for a large request. Failing that, one made of kept single pages.
  if (const auto fits = kept.BySize.lower_bound(size); fits != kept.BySize.end() && fits->first / 2 <= size) {
    const auto it = std::prev(kept.BySize.upper_bound(fits->first));
    data = it->second;
    mapped = it->first;
    kept.Total -= mapped;
    kept.BySize.erase(it);
  } else {
    data = size > kLargePage ? composeOfLargePages(kept, size) : nullptr;
    if (data == nullptr) data = mapFreshPages(size);
  }
  try {
    kept.Out.emplace(data, mapped);
    kept.OutTotal += mapped;
  } catch (...) {
    unmapFreshPages(data, mapped);
    throw;
  }
  return data;
}

void giveBackReusedPages(void *data) {
  if (data == nullptr) return;
  TKeptPages &kept = keptPages();
  std::size_t size = 0;
  {
    std::lock_guard<std::mutex> guard(kept.Mutex);
    const auto out = kept.Out.find(data);
    if (out == kept.Out.end()) return;  // not ours: nothing to give back
    size = out->second;
    kept.Out.erase(out);
    kept.OutTotal -= size;
    if (kept.Total + size <= kMostReusedPages) {
      try {
        kept.BySize.emplace(size, data);
        kept.Total += size;
        return;
      } catch (...) {
        // No room to note it: handed back below.
      }
    }
  }
  unmapFreshPages(data, size);
}

void releaseReusedPages() {
  TKeptPages &kept = keptPages();
  std::multimap<std::size_t, void *> released;
  {
    std::lock_guard<std::mutex> guard(kept.Mutex);
    released.swap(kept.BySize);
    kept.Total = 0;
  }
  for (const auto &[size, data] : released) unmapFreshPages(data, size);
}

void warmReusedPages(std::size_t bytes) {
  TKeptPages &kept = keptPages();
  const std::size_t wanted = std::min(bytes, kMostReusedPages);
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(kept.Mutex);
      if (kept.Total + kept.OutTotal + kLargePage > wanted) return;
    }
    // Mapped and touched outside the lock, so that a request taking pages meanwhile does not
    // wait for the system.
    void *page = nullptr;
    try {
      page = mapFreshPages(kLargePage);
    } catch (const std::bad_alloc &) {
      return;
    }
    auto *bytesOf = static_cast<volatile unsigned char *>(page);
    for (std::size_t at = 0; at < kLargePage; at += 4096) bytesOf[at] = 0;
    std::lock_guard<std::mutex> guard(kept.Mutex);
    if (kept.Total + kLargePage > kMostReusedPages) {
      unmapFreshPages(page, kLargePage);
      return;
    }
    try {
      kept.BySize.emplace(kLargePage, page);
    } catch (...) {
      unmapFreshPages(page, kLargePage);
      return;
    }
    kept.Total += kLargePage;
  }
}

std::size_t heldReusedPages() {
  TKeptPages &kept = keptPages();
  std::lock_guard<std::mutex> guard(kept.Mutex);
  return kept.Total + kept.OutTotal;
}

std::size_t keptReusedPages() {
  TKeptPages &kept = keptPages();
  std::lock_guard<std::mutex> guard(kept.Mutex);
  return kept.Total;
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
