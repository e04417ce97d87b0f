#include "platform/free_memory.h"

#include <cstddef>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillon {

namespace {

// Free heap memory below this is kept. Giving memory back is not free: the C library
// walks the heap and hands back each free page, and whatever is allocated there next
// faults its pages in again (opening a 15,000-shape document in place of another spent
// an eighth of its time in the trim alone). What a document's reading leaves free stays
// far below this; a ruler's network over a large drawing leaves hundreds of megabytes.
constexpr std::size_t kKeptFreeBytes = std::size_t(64) << 20;

}  // namespace

void returnFreeMemoryToSystem() {
#if defined(__GLIBC__)
  if (mallinfo2().fordblks < kKeptFreeBytes) return;
  malloc_trim(0);
#endif
}

}  // namespace quillon
