#include "platform/memory_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

// Whether the mapping that holds `at` may be backed by large pages, as /proc/self/smaps
// tells; false where it cannot be read.
[[maybe_unused]] bool largePagesAllowedAt(const void *at) {
  std::ifstream smaps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t low = 0, high = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> low >> dash >> high && dash == '-') {
      inside = low <= address && address < high;
      continue;
    }
    if (inside && line.rfind("THPeligible:", 0) == 0) return line.find('1') != std::string::npos;
  }
  return false;
}

// After the start-up setting, the blocks the heap hands out, up to hundreds of megabytes,
// lie in memory that takes large pages when first touched (they are never touched here).
TEST(MemoryPagesTest, TheHeapAfterTheStartUpSettingTakesLargePages) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__) || !defined(__linux__)
  GTEST_SKIP() << "the heap is not the C library's";
#else
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(enabled, modes);
  if (modes.find("[never]") != std::string::npos || modes.empty()) GTEST_SKIP() << "no large pages here";
  keepFreedMemoryForReuse();
  constexpr std::size_t kBlock = std::size_t(16) << 20;
  // A thread made afterwards takes from the same heap, not from an arena of its own.
  void *fromThread = nullptr;
  std::thread([&fromThread] { fromThread = std::malloc(kBlock); }).join();
  ASSERT_NE(fromThread, nullptr);
  EXPECT_TRUE(largePagesAllowedAt(static_cast<char *>(fromThread) + kBlock / 2)) << "a block taken on a thread";
  std::free(fromThread);
  std::vector<void *> blocks;
  for (std::size_t taken = 0; taken + 2 * kBlock <= kHeapInLargePages; taken += kBlock) {
    blocks.push_back(std::malloc(kBlock));
    ASSERT_NE(blocks.back(), nullptr);
    EXPECT_TRUE(largePagesAllowedAt(static_cast<char *>(blocks.back()) + kBlock / 2)) << "block " << blocks.size();
  }
  for (void *block : blocks) std::free(block);
#endif
}

// Large pages given back are kept, touched, and handed out again for the same size; a
// kept mapping far larger than asked for stays kept for a large request.
TEST(MemoryPagesTest, ReusedPagesComeBackForTheSameSize) {
  constexpr std::size_t kSize = std::size_t(6) << 20;
  releaseReusedPages();
  const std::size_t keptBefore = keptReusedPages();
  EXPECT_EQ(keptBefore, 0u);
  auto *first = static_cast<unsigned char *>(takeReusedPages(kSize - 100));
  ASSERT_NE(first, nullptr);
  first[0] = 7;
  first[kSize - 1] = 9;  // the whole rounded size is there
  giveBackReusedPages(first);
  EXPECT_EQ(keptReusedPages(), keptBefore + kSize);
  // The same mapping again, its contents as they were (nothing cleared, nothing faulted).
  auto *second = static_cast<unsigned char *>(takeReusedPages(kSize));
  EXPECT_EQ(second, first);
  EXPECT_EQ(second[kSize - 1], 9);
  EXPECT_EQ(keptReusedPages(), keptBefore);
  // Kept, it is too large for a request of a quarter of its size: that one gets its own.
  giveBackReusedPages(second);
  void *small = takeReusedPages(kSize / 4);
  EXPECT_NE(small, second);
  giveBackReusedPages(small);
  EXPECT_EQ(keptReusedPages(), keptBefore + kSize + reusedPagesSize(kSize / 4));
  // What takeReusedPages did not give is not taken in.
  int notOurs = 0;
  giveBackReusedPages(&notOurs);
  giveBackReusedPages(nullptr);
  EXPECT_EQ(keptReusedPages(), keptBefore + kSize + reusedPagesSize(kSize / 4));
  releaseReusedPages();
  EXPECT_EQ(keptReusedPages(), 0u);
}

TEST(MemoryPagesTest, ReusedPagesKeepNoMoreThanTheirLimit) {
  constexpr std::size_t kSize = std::size_t(64) << 20;
  releaseReusedPages();
  std::vector<void *> taken;
  for (std::size_t total = 0; total <= kMostReusedPages + kSize; total += kSize) taken.push_back(takeReusedPages(kSize));
  for (void *data : taken) giveBackReusedPages(data);
  EXPECT_LE(keptReusedPages(), kMostReusedPages);
  EXPECT_GT(keptReusedPages(), kMostReusedPages - kSize);
  // Taken out again, a kept one is handed out.
  const std::size_t kept = keptReusedPages();
  void *again = takeReusedPages(kSize);
  EXPECT_EQ(keptReusedPages(), kept - kSize);
  giveBackReusedPages(again);
  releaseReusedPages();
}

// A request larger than any kept mapping is made of the kept single large pages (moved in,
// their contents with them, the one given back last first) and fresh pages for the rest;
// given back, it is kept whole for the next request of its size.
TEST(MemoryPagesTest, ALargeRequestIsMadeOfKeptSinglePages) {
  constexpr std::size_t kPage = std::size_t(2) << 20;
  releaseReusedPages();
  std::vector<unsigned char *> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(static_cast<unsigned char *>(takeReusedPages(kPage)));
    pages.back()[0] = static_cast<unsigned char>(10 + i);
    pages.back()[kPage - 1] = static_cast<unsigned char>(20 + i);
  }
  for (unsigned char *page : pages) giveBackReusedPages(page);
  ASSERT_EQ(keptReusedPages(), 3 * kPage);

  auto *whole = static_cast<unsigned char *>(takeReusedPages(4 * kPage));
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(keptReusedPages(), 0u);
  EXPECT_EQ(heldReusedPages(), 4 * kPage);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(whole[std::size_t(i) * kPage], 12 - i) << "page " << i;
    EXPECT_EQ(whole[std::size_t(i + 1) * kPage - 1], 22 - i) << "page " << i;
  }
  whole[4 * kPage - 1] = 5;  // the fresh last page is there too
  giveBackReusedPages(whole);
  EXPECT_EQ(keptReusedPages(), 4 * kPage);
  void *again = takeReusedPages(4 * kPage);
  EXPECT_EQ(again, whole);
  EXPECT_EQ(static_cast<unsigned char *>(again)[4 * kPage - 1], 5);
  giveBackReusedPages(again);
  releaseReusedPages();
}

// Warming keeps touched single pages until what is kept and handed out comes to the bytes
// asked for, and adds nothing while that much is held.
TEST(MemoryPagesTest, WarmingKeepsSinglePagesUpToTheBytesHeld) {
  constexpr std::size_t kPage = std::size_t(2) << 20;
  releaseReusedPages();
  warmReusedPages(5 * kPage + 100);
  EXPECT_EQ(keptReusedPages(), 5 * kPage);
  void *taken = takeReusedPages(3 * kPage);  // made of three of them
  EXPECT_EQ(keptReusedPages(), 2 * kPage);
  EXPECT_EQ(heldReusedPages(), 5 * kPage);
  warmReusedPages(5 * kPage);
  EXPECT_EQ(keptReusedPages(), 2 * kPage);
  warmReusedPages(6 * kPage);
  EXPECT_EQ(keptReusedPages(), 3 * kPage);
  giveBackReusedPages(taken);
  EXPECT_EQ(heldReusedPages(), 6 * kPage);
  releaseReusedPages();
  EXPECT_EQ(heldReusedPages(), 0u);
}

// The allocator takes a container's large blocks from the reused pages and small ones
// from the heap; a block given back by one container serves the next.
TEST(MemoryPagesTest, ReusedPagesAllocatorServesLargeBlocksFromThePages) {
  releaseReusedPages();
  const std::size_t keptBefore = keptReusedPages();
  {
    std::vector<int, TReusedPagesAllocator<int>> small(100, 1);
    EXPECT_EQ(keptReusedPages(), keptBefore);
  }
  EXPECT_EQ(keptReusedPages(), keptBefore);
  const int *firstData = nullptr;
  {
    std::vector<double, TReusedPagesAllocator<double>> large(kReusedPagesFrom / sizeof(double) * 3, 2.5);
    firstData = reinterpret_cast<const int *>(large.data());
    EXPECT_EQ(large.back(), 2.5);
  }
  EXPECT_EQ(keptReusedPages(), keptBefore + reusedPagesSize(3 * kReusedPagesFrom));
  std::vector<int, TReusedPagesAllocator<int>> next(kReusedPagesFrom / sizeof(int) * 3, 4);
  EXPECT_EQ(reinterpret_cast<const int *>(next.data()), firstData);
  EXPECT_EQ(next[12345], 4);
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
  std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(enabled, modes);
  if (!modes.empty() && modes.find("[never]") == std::string::npos) {
    EXPECT_TRUE(largePagesAllowedAt(next.data() + next.size() / 2));
  }
#endif
}

}  // namespace
}  // namespace quillon
