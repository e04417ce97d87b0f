#include "platform/memory_pages.h"

#include <cstdint>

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
  // The largest threshold the library accepts on 64-bit systems; larger blocks (the reply
  // text of a whole network) are mapped for themselves and advised for large pages.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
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
