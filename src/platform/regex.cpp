/*
 * Compiles a pattern once with PCRE2 and then runs it over byte strings, copying the matched text
 * out so that results do not depend on the searched buffer. The constructor throws when the
 * pattern is malformed; a search tells "no match" (nullopt) apart from a failed match, which
 * throws.
 */
#include "platform/regex.h"

// Must precede the include: pcre2.h maps its generic names to the 8-bit functions by this value.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace quillon {

struct TRegex::TCode {
  pcre2_code *Code = nullptr;
  // Also runs when compilation failed and Code is still null, which PCRE2 accepts.
  ~TCode() { pcre2_code_free(Code); }
};

TRegex::TRegex(std::string_view pattern) : FCode(std::make_unique<TCode>()) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  FCode->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &error,
                              &offset, nullptr);
  if (!FCode->Code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::runtime_error("Regular expression does not compile at offset " + std::to_string(offset) + ": " +
                             reinterpret_cast<const char *>(message));
  }
  // The JIT compiler only speeds matching up; where it is not available the interpreter
  // matches the same.
  pcre2_jit_compile(FCode->Code, PCRE2_JIT_COMPLETE);
}

TRegex::~TRegex() = default;
TRegex::TRegex(TRegex &&) noexcept = default;
TRegex &TRegex::operator=(TRegex &&) noexcept = default;

std::optional<std::vector<std::string>> TRegex::search(std::string_view text, std::size_t start) const {
  if (start > text.size()) return std::nullopt;
  std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data *)> data(
      pcre2_match_data_create_from_pattern(FCode->Code, nullptr), pcre2_match_data_free);
  if (!data) throw std::bad_alloc();
  // Passing `start` as an offset keeps the earlier text visible: "^b" does not match "ab" from 1.
  // PCRE2_NOTEMPTY rejects empty matches, so "a*" finds nothing in "b".
  const int rc = pcre2_match(FCode->Code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                             PCRE2_NOTEMPTY, data.get(), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(rc, message, sizeof message);
    throw std::runtime_error(std::string("Regular expression match failed: ") +
                             reinterpret_cast<const char *>(message));
  }
  const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(data.get());
  std::uint32_t groups = 0;
  pcre2_pattern_info(FCode->Code, PCRE2_INFO_CAPTURECOUNT, &groups);
  std::vector<std::string> out;
  out.reserve(groups + 1);
  for (std::uint32_t i = 0; i <= groups; ++i) {
    const PCRE2_SIZE a = ovector[2 * i], b = ovector[2 * i + 1];
    // rc is the highest matched group plus one. "(a)|(b)" on "a" gives rc 2, so group 2 becomes an
    // empty string and indexes stay aligned with group numbers.
    if (i >= static_cast<std::uint32_t>(rc) || a == PCRE2_UNSET || b == PCRE2_UNSET || b < a)
      out.emplace_back();
    else
      out.emplace_back(text.substr(a, b - a));
  }
  return out;
}

}  // namespace quillon
