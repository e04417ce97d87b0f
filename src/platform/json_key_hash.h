#pragma once
// The hash of an object key in the table through which parseJsonText (platform/json_text.h)
// reads objects of many members. It is seeded with a random seed of the process (Qt's
// global hash seed), so that nobody outside can choose keys that share one hash: keys
// that share one in one run share none in another.
#include <cstddef>
#include <string_view>

namespace quillon {

std::size_t jsonKeyHash(std::string_view key);

}  // namespace quillon
