// The seed of the JSON reader's key table differs from one process to the next: keys that
// somebody found to share one hash in one run (and could send in a request or a file)
// share none in the next. A fixed seed would give every process the same hashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/json_key_hash.h"

namespace quillon {
namespace json_key_hash_test {

// The line a process writes for the key.
std::string hashLine(std::size_t hash) { return "key hash " + std::to_string(hash) + ";"; }

TEST(JsonKeyHash, EveryProcessHashesKeysWithASeedOfItsOwn) {
  // Each death-test child starts the test program anew (not a fork of this process, which
  // would keep its seed) and writes the hashes of its keys.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char *key : {"id", "a key of the size of a long member name"}) {
    SCOPED_TRACE(key);
    const std::string here = hashLine(jsonKeyHash(key));
    EXPECT_EXIT(
        {
          std::fprintf(stderr, "%s\n", hashLine(jsonKeyHash(key)).c_str());
          std::fflush(stderr);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::ContainsRegex("key hash [0-9]+;"), ::testing::Not(::testing::HasSubstr(here))));
  }
}

}  // namespace json_key_hash_test
}  // namespace quillon
