#pragma once
// How the program takes and keeps memory for its largest passing buffers.
//
// A request that lists a whole route network builds a network of a few hundred megabytes
// and a reply text of a hundred (in pieces), then frees both. Fresh memory costs a page fault per
// page on first touch, and on a virtual machine that reports freed pages back to its
// host each such fault is dear, so the program keeps what it frees for its next request
// and takes its largest buffers in large pages.
#include <cstddef>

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

}  // namespace quillon
