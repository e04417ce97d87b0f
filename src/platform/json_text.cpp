#include "platform/json_text.h"

#include <algorithm>
#include <cmath>

#include "platform/file_io.h"
#include "platform/float_text.h"
#include "platform/memory_pages.h"
#include "platform/number_chars.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillon {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

void appendEscape(std::string &out, std::uint32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  out += kHex[(unit >> 12) & 0xF];
  out += kHex[(unit >> 8) & 0xF];
  out += kHex[(unit >> 4) & 0xF];
  out += kHex[unit & 0xF];
}

[[noreturn]] void badUtf8(std::size_t offset) {
  throw std::runtime_error("JSON text: invalid UTF-8 in string at byte " + std::to_string(offset));
}

// Decodes one UTF-8 sequence starting at s[i]; advances i past it. Refuses stray
// continuation bytes, truncated and over-long sequences, surrogates and code points
// above U+10FFFF.
std::uint32_t decodeUtf8(std::string_view s, std::size_t &i) {
  const std::size_t start = i;
  const auto lead = static_cast<unsigned char>(s[i]);
  std::uint32_t cp = 0;
  int extra = 0;
  std::uint32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    cp = lead & 0x1F;
    extra = 1;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    cp = lead & 0x0F;
    extra = 2;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    cp = lead & 0x07;
    extra = 3;
    minimum = 0x10000;
  } else {
    badUtf8(start);
  }
  ++i;
  for (int k = 0; k < extra; ++k, ++i) {
    if (i >= s.size()) badUtf8(start);
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) != 0x80) badUtf8(start);
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) badUtf8(start);
  return cp;
}

void appendString(std::string &out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint32_t cp = decodeUtf8(s, i);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0xFFFF)) {
          appendEscape(out, cp);
        } else if (cp > 0xFFFF) {
          const std::uint32_t v = cp - 0x10000;
          appendEscape(out, 0xD800 + (v >> 10));
          appendEscape(out, 0xDC00 + (v & 0x3FF));
        } else {
          out += static_cast<char>(cp);
        }
    }
  }
  out += '"';
}

// Room that writeNumber needs: the digits and ".0".
constexpr std::size_t kNumberSize = kGeneral15Size + 2;

// Appends ".0" to the n characters of a number's text at out when they have neither "."
// nor an exponent; returns the new length.
std::size_t withDotZero(char *out, std::size_t n) {
  if (std::find_if(out, out + n, [](char c) { return c == '.' || c == 'E'; }) != out + n) return n;
  out[n] = '.';
  out[n + 1] = '0';
  return n + 2;
}

// A single-precision value's text as writeNumber gives it, kept per thread by value: the
// values a writer puts out repeat (a drawing's points share their coordinates, and many
// lengths are alike), and a repeated one is copied instead of worked out again.
class TSingleTexts {
 public:
  static constexpr std::size_t kLongest = 27;
  // The slot for a value's bits; it holds that value's text when Length is not 0.
  struct Slot {
    std::uint32_t Bits;
    std::uint8_t Length;
    char Text[kLongest];
  };
  Slot &slotFor(std::uint32_t bits) { return FSlots[(bits * 0x9E3779B1u) >> (32 - kSlotBits)]; }

 private:
  static constexpr int kSlotBits = 12;
  Slot FSlots[std::size_t(1) << kSlotBits];
};
static_assert(sizeof(TSingleTexts::Slot) == 32 && kNumberSize >= TSingleTexts::kLongest);

// writeNumber of a finite single-precision value widened.
std::size_t writeSingle(float value, char *out) {
  // Zero-initialised: every slot starts empty.
  thread_local TSingleTexts texts;
  const auto bits = std::bit_cast<std::uint32_t>(value);
  TSingleTexts::Slot &slot = texts.slotFor(bits);
  if (slot.Length != 0 && slot.Bits == bits) {
    std::copy_n(slot.Text, TSingleTexts::kLongest, out);  // out has room for that much
    return slot.Length;
  }
  const std::size_t n = withDotZero(out, writeFloatGeneral15(value, out));
  if (n <= TSingleTexts::kLongest) {
    slot.Bits = bits;
    slot.Length = static_cast<std::uint8_t>(n);
    std::copy_n(out, n, slot.Text);
  }
  return n;
}

[[noreturn]] void notFinite(double value) {
  throw std::runtime_error(std::string("JSON text: the number ") + (std::isnan(value) ? "NaN" : "infinity") +
                           " has no JSON form; only finite numbers can be written");
}

// A floating number as JSON text: up to 15 significant digits with ".0" appended when the
// text has neither "." nor an exponent. JSON has no form for infinity or NaN, and null in
// its place would make a value the reader refuses: such a number throws
// std::runtime_error. Returns the text's length.
std::size_t writeNumber(double value, char *out) {
  if (!std::isfinite(value)) notFinite(value);
  // Most numbers written are single-precision values widened, which have a faster exact
  // writer; the test keeps larger magnitudes out of the narrowing.
  const bool single = std::fabs(value) <= std::numeric_limits<float>::max() &&
                      static_cast<double>(static_cast<float>(value)) == value;
  if (single) return writeSingle(static_cast<float>(value), out);
  return withDotZero(out, writeGeneral15(value, out));
}

void appendValue(std::string &out, const TJson &value) {
  switch (value.type()) {
    case TJson::value_t::null: out += "null"; break;
    case TJson::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case TJson::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); break;
    case TJson::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); break;
    case TJson::value_t::number_float: {
      char text[kNumberSize];
      out.append(text, writeNumber(value.get<double>(), text));
      break;
    }
    case TJson::value_t::string: appendString(out, value.get_ref<const std::string &>()); break;
    case TJson::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto &item : value) {
        if (!first) out += ',';
        first = false;
        appendValue(out, item);
      }
      out += ']';
      break;
    }
    case TJson::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        appendString(out, it.key());
        out += ':';
        appendValue(out, it.value());
      }
      out += '}';
      break;
    }
    case TJson::value_t::binary:
    case TJson::value_t::discarded:
      throw std::runtime_error("JSON text: value has no text form");
  }
}

// Throws when arrays and objects nest deeper than kJsonMaxDepth anywhere in the text.
// Brackets inside strings do not count. Text that is malformed in other ways passes
// here and is refused by the parser.
void checkNestingDepth(std::string_view text) {
  int depth = 0;
  int line = 1;
  std::size_t lineStart = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '\n':
        ++line;
        lineStart = i + 1;
        break;
      case '[':
      case '{':
        if (++depth > kJsonMaxDepth)
          throw std::runtime_error("Malformed JSON: arrays and objects nested deeper than " +
                                   std::to_string(kJsonMaxDepth) + " levels at line " + std::to_string(line) +
                                   ", column " + std::to_string(i - lineStart + 1));
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
}

// Builds the value from the parser's events. Members and items are gathered in plain
// vectors while their container is open and moved into it once it closes. The parser's
// own builder adds each member to the open object in place; the object's vector holds
// pairs with a const key, which it copies (with the whole member value) each time it
// grows, so a large array inside an object could be copied whole. Here nothing is copied.
// A key given twice keeps its first place and takes the last value, as before.
class TJsonBuilder {
 public:
  using TNumberInt = TJson::number_integer_t;
  using TNumberUnsigned = TJson::number_unsigned_t;
  using TNumberFloat = TJson::number_float_t;

  TJson take() { return std::move(root_); }

  bool null() { return put(TJson(nullptr)); }
  bool boolean(bool v) { return put(TJson(v)); }
  bool number_integer(TNumberInt v) { return put(TJson(v)); }
  bool number_unsigned(TNumberUnsigned v) { return put(TJson(v)); }
  bool number_float(TNumberFloat v, const std::string &) { return put(TJson(v)); }
  bool string(std::string &v) { return put(TJson(v)); }
  bool binary(TJson::binary_t &v) { return put(TJson(v)); }

  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool key(std::string &k) {
    top().key = k;
    return true;
  }

  bool end_array() {
    TJson value(TJson::value_t::array);
    *value.get_ptr<TJson::array_t *>() = std::move(top().items);
    --depth_;
    return put(std::move(value));
  }

  bool end_object() {
    TJson value(TJson::value_t::object);
    TJson::object_t &object = *value.get_ptr<TJson::object_t *>();
    std::vector<std::pair<std::string, TJson>> &members = top().members;
    object.reserve(members.size());
    // A named member rather than a structured binding: clang 14 (the fuzz build) cannot
    // capture a binding in a lambda.
    for (auto &member : members) {
      const std::string &key = member.first;
      const auto same = std::find_if(object.begin(), object.end(), [&key](const auto &m) { return m.first == key; });
      if (same == object.end())
        object.emplace_back(std::move(member.first), std::move(member.second));
      else
        same->second = std::move(member.second);
    }
    members.clear();
    --depth_;
    return put(std::move(value));
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string &, const Exception &e) {
    throw e;
  }

 private:
  // An open array or object. Frames stay allocated when closed, so their vectors are
  // reused by the next container at that depth.
  struct TFrame {
    bool object = false;
    std::string key;
    std::vector<TJson> items;
    std::vector<std::pair<std::string, TJson>> members;
  };

  TFrame &top() { return frames_[depth_ - 1]; }

  bool open(bool object) {
    if (depth_ == frames_.size()) frames_.emplace_back();
    TFrame &f = frames_[depth_++];
    f.object = object;
    f.items.clear();
    f.members.clear();
    return true;
  }

  bool put(TJson &&value) {
    if (depth_ == 0) {
      root_ = std::move(value);
      return true;
    }
    TFrame &f = top();
    if (f.object)
      f.members.emplace_back(std::move(f.key), std::move(value));
    else
      f.items.push_back(std::move(value));
    return true;
  }

  TJson root_;
  std::vector<TFrame> frames_;
  std::size_t depth_ = 0;
};

}  // namespace

std::string writeJsonText(const TJson &value) {
  std::string out;
  appendValue(out, value);
  return out;
}

TJsonTextWriter::TJsonTextWriter(std::size_t expectedSize, std::string room)
    : FText(std::move(room)), FChunk(std::make_unique_for_overwrite<char[]>(kChunkSize)) {
  FText.clear();
  if (FText.capacity() >= expectedSize) return;  // memory already touched
  FText = std::string();
  FText.reserve(expectedSize);
  // A text this large has a mapping of its own (see keepFreedMemoryForReuse).
  if (expectedSize >= kOwnMappingFrom) adviseLargePages(FText.data(), FText.capacity());
}

void TJsonTextWriter::flush() {
  FText.append(FChunk.get(), FSize);
  FSize = 0;
}

void TJsonTextWriter::escapedKey(std::string_view name) {
  string(name);
  *room(1) = ':', ++FSize;
  FNeedsComma = false;
}

void TJsonTextWriter::null() {
  separate();
  written(std::copy_n("null", 4, room(4)));
}

void TJsonTextWriter::boolean(bool value) {
  separate();
  const std::string_view text = value ? "true" : "false";
  written(std::copy(text.begin(), text.end(), room(text.size())));
}

void TJsonTextWriter::integer(std::int64_t value) {
  separate();
  constexpr std::size_t kRoom = 24;
  char *at = room(kRoom);
  written(std::to_chars(at, at + kRoom, value).ptr);
}

void TJsonTextWriter::number(double value) {
  if (!std::isfinite(value)) notFinite(value);
  separate();
  char *at = room(kNumberSize);
  written(at + writeNumber(value, at));
}

void TJsonTextWriter::number(float value) { number(static_cast<double>(value)); }

void TJsonTextWriter::string(std::string_view text) {
  separate();
  if (text.size() + 2 <= kChunkSize && isPlainText(text)) {
    char *at = room(text.size() + 2);
    *at++ = '"';
    at = std::copy(text.begin(), text.end(), at);
    *at++ = '"';
    written(at);
    return;
  }
  flush();
  appendString(FText, text);
}

std::string TJsonTextWriter::take() {
  flush();
  FNeedsComma = false;
  std::string text = std::move(FText);
  FText.clear();
  return text;
}

TJson parseJsonText(std::string_view text) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  checkNestingDepth(text);
  try {
    TJsonBuilder builder;
    TJson::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
  } catch (const TJson::parse_error &e) {
    throw std::runtime_error(std::string("Malformed JSON: ") + e.what());
  }
}

void saveJsonFile(const QString &path, const TJson &value, TBom bom) {
  const std::string text = writeJsonText(value);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(text.size() + kUtf8Bom.size()));
  if (bom == TBom::With) bytes.append(kUtf8Bom.data(), static_cast<qsizetype>(kUtf8Bom.size()));
  bytes.append(text.data(), static_cast<qsizetype>(text.size()));
  writeFileAtomically(path, bytes);
}

TJson loadJsonFile(const QString &path) {
  const QByteArray bytes = readWholeFile(path);
  try {
    return parseJsonText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const std::runtime_error &e) {
    throw std::runtime_error("Cannot read JSON file \"" + path.toStdString() + "\": " + e.what());
  }
}

}  // namespace quillon
