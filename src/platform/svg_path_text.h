#pragma once
// Reading SVG path data with a bound on its size, for readers of files from elsewhere: the
// bound is checked entry by entry, so a huge path is refused as soon as it passes the
// bound, before the rest of its text is read.
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "platform/path_data.h"

namespace quillon {

// Thrown when the path data would make more entries than allowed.
class TPathDataTooLarge : public std::length_error {
 public:
  using std::length_error::length_error;
};

// As TPathData::setText, but throws TPathDataTooLarge once the path would hold more than
// `mostEntries` entries, and std::runtime_error on malformed data.
TPathData readSvgPathText(std::string_view svg, std::size_t mostEntries);

}  // namespace quillon
