#pragma once
// TRegex: a compiled PCRE2 pattern (the library's own syntax), matched byte by byte, so
// any text is accepted and \d, \w and \s mean ASCII characters only. Matching never
// accepts an empty match, so a pattern that could match nothing must find some text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TRegex {
 public:
  // Compiles the pattern; throws std::runtime_error with the library's message and the
  // offset of the fault when it does not compile.
  explicit TRegex(std::string_view pattern);
  ~TRegex();
  TRegex(TRegex &&) noexcept;
  TRegex &operator=(TRegex &&) noexcept;
  TRegex(const TRegex &) = delete;
  TRegex &operator=(const TRegex &) = delete;

  // The first match at or after `start`: the whole match first, then every capturing
  // group in order (a group that took no part is empty). None when there is no match.
  std::optional<std::vector<std::string>> search(std::string_view text, std::size_t start = 0) const;
  // Whether the pattern matches anywhere in the text.
  bool contains(std::string_view text) const { return search(text).has_value(); }

 private:
  struct TCode;
  std::unique_ptr<TCode> FCode;
};

}  // namespace quillon
