#pragma once
// JSON values and the exact JSON text the program writes.
//
// Values are held in nlohmann::ordered_json, which keeps object keys in insertion order.
// The writer produces one compact line: no blanks, "/" escaped as "\/", every character
// outside printable ASCII as an upper-case \uXXXX escape (UTF-16 surrogate pairs above
// U+FFFF), floating numbers with up to 15 significant digits and ".0" on whole numbers.
#include <nlohmann/json.hpp>

#include "platform/json_fwd.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// The text of a value. Strings must be UTF-8; invalid UTF-8 throws std::runtime_error, and
// so does a floating number that is infinite or NaN (JSON has no form for either).
std::string writeJsonText(const TJson &value);

// Writes JSON text straight into one growing buffer: the same characters writeJsonText
// gives for the value that the same calls would have built, without building it. For
// replies too large to hold twice. Members and items are written in call order; the
// caller pairs every begin with its end and gives each member a key before its value.
class TJsonTextWriter {
 public:
  // expectedSize: the room taken at once (the text may grow beyond it). `room`: a text
  // whose memory is written over (its characters are dropped), so that a caller writing
  // large texts one after another can hand each one's memory to the next.
  explicit TJsonTextWriter(std::size_t expectedSize = 0, std::string room = {});

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // The next member's name.
  void key(std::string_view name) {
    // A name with nothing to escape, as a program's own names are, goes straight in.
    if (name.size() + 3 <= kChunkSize && isPlainText(name)) {
      separate();
      char *at = room(name.size() + 3);
      *at++ = '"';
      at = std::copy(name.begin(), name.end(), at);
      *at++ = '"';
      *at++ = ':';
      written(at);
      FNeedsComma = false;
      return;
    }
    escapedKey(name);
  }
  // The next value follows one written elsewhere (the text is a later piece of a list
  // whose pieces are written apart): a comma goes before it.
  void followValue() { FNeedsComma = true; }

  void null();
  void boolean(bool value);
  void integer(std::int64_t value);
  // As a value held as double: up to 15 significant digits, ".0" on whole numbers.
  // Infinity and NaN throw std::runtime_error and write nothing.
  void number(double value);
  void number(float value);
  // UTF-8 text; invalid UTF-8 throws std::runtime_error.
  void string(std::string_view text);

  // The text written so far; the writer is empty afterwards.
  std::string take();

 private:
  // Room for n <= kChunkSize characters in the chunk.
  char *room(std::size_t n) {
    if (kChunkSize - FSize < n) flush();
    return FChunk.get() + FSize;
  }
  void separate() {
    if (FNeedsComma) *room(1) = ',', ++FSize;
    FNeedsComma = true;
  }
  void written(char *end) { FSize = static_cast<std::size_t>(end - FChunk.get()); }
  void open(char bracket) {
    separate();
    *room(1) = bracket, ++FSize;
    FNeedsComma = false;
  }
  void close(char bracket) {
    *room(1) = bracket, ++FSize;
    FNeedsComma = true;
  }
  // Whether a text is written between quotes as it stands (no character is escaped).
  static bool isPlainText(std::string_view text) {
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u >= 0x7F || c == '"' || c == '\\' || c == '/') return false;
    }
    return true;
  }
  void escapedKey(std::string_view name);
  // Moves the chunk's characters to the end of the text.
  void flush();

  // The text is written in a small chunk and moved to FText as the chunk fills, so that the
  // text's own room is taken once and only ever written with text.
  static constexpr std::size_t kChunkSize = 64 * 1024;
  std::string FText;
  std::unique_ptr<char[]> FChunk;  // FChunk[0, FSize) is written after FText
  std::size_t FSize = 0;
  bool FNeedsComma = false;
};

// The deepest nesting of arrays and objects that parseJsonText accepts. No file or
// request of the program comes near it; deeper text is refused before any value is built,
// since copying, comparing, writing and freeing a value recurse once per level.
inline constexpr int kJsonMaxDepth = 256;

// Parses JSON text; a leading UTF-8 byte-order mark is skipped. Malformed text, and text
// nested deeper than kJsonMaxDepth, throws std::runtime_error whose message includes
// where the parser stopped (line and column).
TJson parseJsonText(std::string_view text);

// Whether a JSON file starts with the UTF-8 byte-order mark EF BB BF.
enum class TBom { With, Without };

// Writes writeJsonText(value) as UTF-8 (with the byte-order mark when asked) through a
// temporary file renamed over the old one. Throws std::runtime_error on failure.
void saveJsonFile(const QString &path, const TJson &value, TBom bom);

// Reads and parses a JSON file (with or without byte-order mark). Throws
// std::runtime_error naming the file when it is missing, unreadable or malformed.
TJson loadJsonFile(const QString &path);

}  // namespace quillon
