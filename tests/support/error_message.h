#pragma once
// The message of the std::runtime_error a call throws, for tests that check what a
// refusal says.
#include <stdexcept>
#include <string>

namespace quillon::test {

// Runs `action` and returns the message of the std::runtime_error it throws; empty when
// it throws none.
template <typename Action>
std::string errorOf(Action action) {
  try {
    action();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return {};
}

}  // namespace quillon::test
