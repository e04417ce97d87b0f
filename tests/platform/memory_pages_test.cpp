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

}  // namespace
}  // namespace quillon
