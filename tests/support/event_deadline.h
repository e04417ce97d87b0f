#pragma once
// How long a test waits for an event it expects (a reply, a window, a file written, work
// ended) before it fails: far beyond what the event takes on a loaded machine, so that no
// verdict depends on the machine's speed. A test that passes meets its event long before;
// only a test that fails waits this long.
#include <chrono>

namespace quillon::test {

inline constexpr std::chrono::milliseconds kEventDeadline{60000};
inline constexpr int kEventDeadlineMs = int(kEventDeadline.count());

}  // namespace quillon::test
