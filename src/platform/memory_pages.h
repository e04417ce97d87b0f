#pragma once
// How the program takes and keeps memory for its largest passing buffers.
//
// A request that lists a whole route network builds a network of a few hundred megabytes
// and a reply text of a hundred (in pieces), then frees both. Fresh memory costs a page fault per
// page on first touch, and on a virtual machine that reports freed pages back to its
// host each such fault is dear, so the program keeps what it frees for its next request
// and takes its largest buffers in large pages.
#include <cstddef>
#include <memory>
#include <new>

namespace quillon {

// Under keepFreedMemoryForReuse, blocks of this size and above are mapped for themselves.
inline constexpr std::size_t kOwnMappingFrom = std::size_t(32) << 20;

// The part of the heap that keepFreedMemoryForReuse sets up for large pages.
inline constexpr std::size_t kHeapInLargePages = std::size_t(512) << 20;

// Call once at program start, before any thread is made: blocks of up to 32 MiB come from
// the heap rather than from mappings of their own, every thread takes from that one heap,
// and the heap keeps up to 1 GiB of freed memory instead of handing it back at once. The next kHeapInLargePages of the heap are
// asked for large pages when first touched, so that a first large request does not pay a
// fault per 4 KiB page. Does nothing where the C library has no such settings.
void keepFreedMemoryForReuse();

// Asks that the whole 2 MiB pages inside [data, data + bytes) of memory not touched yet be
// backed by large pages when first touched (one fault per 2 MiB rather than per 4 KiB).
// Only a hint: nothing changes where the system does not offer it. Buffers below a few
// megabytes are left alone.
void adviseLargePages(void *data, std::size_t bytes);

// A fresh mapping of `bytes`, all zero (from calloc where the system has no mappings). One
// of a large page or more starts on a large page and is asked for large pages, so that its
// pages cost one fault per 2 MiB when first touched. Throws std::bad_alloc when there is
// none to be had.
void *mapFreshPages(std::size_t bytes);
// Hands back a mapping of mapFreshPages with its size.
void unmapFreshPages(void *data, std::size_t bytes);

// Storage for the bulk of a large passing structure (a route network's vertices, joints
// and walk records): mappings of whole 2 MiB pages, asked for large pages, that are kept
// with their pages in memory when given back and handed out again, so that the next such
// structure finds its memory touched and in large pages however the heap has been used
// in between (a heap that other work has grown hands a large request fresh small pages,
// each a fault on first touch and a miss in the address caches after). At most
// kMostReusedPages are kept; more is handed back to the system.
inline constexpr std::size_t kMostReusedPages = std::size_t(768) << 20;
// `bytes` rounded up to whole 2 MiB pages: the size that takeReusedPages maps.
std::size_t reusedPagesSize(std::size_t bytes);
// Memory for at least `bytes`: the smallest kept mapping that holds them (of those, the
// one given back last) unless it is more than twice their reusedPagesSize, else a new
// mapping of that size, aligned to whole large pages, into which kept mappings of one
// large page are moved (without copying) as far as there are any. Its contents are
// undefined. Throws std::bad_alloc when there is none to be had.
void *takeReusedPages(std::size_t bytes);
// Maps and touches single large pages and keeps them for reuse until the mappings kept and
// handed out come to `bytes` (and the kept ones to at most kMostReusedPages): done ahead,
// on a thread that nobody waits for, it spares the first large structure the first touch
// of its memory.
void warmReusedPages(std::size_t bytes);
// Gives back memory that takeReusedPages gave (anything else is left alone).
void giveBackReusedPages(void *data);
// The bytes of the mappings kept for reuse now.
std::size_t keptReusedPages();
// The same with those handed out now.
std::size_t heldReusedPages();
// Hands every kept mapping back to the system.
void releaseReusedPages();

// An allocator for containers of a large passing structure: blocks of kReusedPagesFrom
// bytes or more come from takeReusedPages, smaller ones from the heap.
inline constexpr std::size_t kReusedPagesFrom = std::size_t(1) << 20;
template <class T>
struct TReusedPagesAllocator {
  using value_type = T;
  TReusedPagesAllocator() = default;
  template <class U>
  TReusedPagesAllocator(const TReusedPagesAllocator<U> &) noexcept {}  // NOLINT(google-explicit-constructor)
  T *allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kReusedPagesFrom) return static_cast<T *>(takeReusedPages(bytes));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T *p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kReusedPagesFrom)
      giveBackReusedPages(p);
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const TReusedPagesAllocator<U> &) const noexcept {
    return true;
  }
};

}  // namespace quillon
