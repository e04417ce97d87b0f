#include "platform/json_text.h"
#include "platform/json_items.h"
#include "platform/json_key_hash.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/file_io.h"
#include "platform/number_chars.h"
#include "platform/task_pool.h"

#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon {

std::size_t jsonKeyHash(std::string_view key) {
  return qHash(QByteArrayView(key.data(), qsizetype(key.size())), QHashSeed::globalSeed());
}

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

// Decodes one UTF-8 sequence starting at s[i] into cp and advances i past it; false (i
// unchanged) for a stray continuation byte, a truncated or over-long sequence, a surrogate
// or a code point above U+10FFFF.
bool readUtf8(std::string_view s, std::size_t &i, std::uint32_t &cp) {
  const auto lead = static_cast<unsigned char>(s[i]);
  int extra = 0;
  std::uint32_t minimum = 0;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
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
    return false;
  }
  if (s.size() - i <= std::size_t(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += std::size_t(extra) + 1;
  return true;
}

std::uint32_t decodeUtf8(std::string_view s, std::size_t &i) {
  std::uint32_t cp = 0;
  if (!readUtf8(s, i, cp)) badUtf8(i);
  return cp;
}

// Which bytes stand for themselves inside a JSON string: printable ASCII other than the
// quotation mark and the backslash, as read (kReadPlain); the writer escapes "/" too
// (kWritePlain).
constexpr unsigned char kReadPlain = 1, kWritePlain = 2;
constexpr std::array<unsigned char, 256> kPlainBytes = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0x20; c < 0x7F; ++c)
    if (c != '"' && c != '\\') table[std::size_t(c)] = c == '/' ? kReadPlain : kReadPlain | kWritePlain;
  return table;
}();

// The end of the run of bytes from `from` that are plain in the sense of `kind`.
std::size_t plainRunEnd(std::string_view s, std::size_t from, unsigned char kind) {
  while (from < s.size() && (kPlainBytes[static_cast<unsigned char>(s[from])] & kind)) ++from;
  return from;
}

void appendString(std::string &out, std::string_view s) {
  out += '"';
  std::size_t i = 0;
  // A long text (an embedded picture's Base64 runs to tens of MB) looks at the thread's
  // stop flag every MB, so that an auto-save given up while it is written ends there.
  constexpr std::size_t kStopCheckBytes = std::size_t(1) << 20;
  std::size_t nextStopCheck = kStopCheckBytes;
  while (i < s.size()) {
    if (i >= nextStopCheck) {
      throwIfStopRequested();
      nextStopCheck = i + kStopCheckBytes;
    }
    // A run of printable ASCII that needs no escape (most of a long text, such as an
    // embedded picture's Base64) is copied at once.
    const std::size_t run = plainRunEnd(s, i, kWritePlain);
    if (run > i) {
      out.append(s.data() + i, run - i);
      i = run;
      continue;
    }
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

[[noreturn]] void notFinite(double value) {
  throw std::runtime_error(std::string("JSON text: the number ") + (std::isnan(value) ? "NaN" : "infinity") +
                           " has no JSON form; only finite numbers can be written");
}

// A floating number as JSON text: up to 15 significant digits (formatGeneral15) with ".0"
// appended when the text has neither "." nor an exponent. JSON has no form for infinity or
// NaN, and null in its place would make a value the reader refuses: such a number throws
// std::runtime_error.
void appendNumber(std::string &out, double value) {
  if (!std::isfinite(value)) notFinite(value);
  char text[kGeneral15Size + 2];
  std::size_t length = writeGeneral15(value, text);
  if (std::find_if(text, text + length, [](char c) { return c == '.' || c == 'E'; }) == text + length) {
    text[length++] = '.';
    text[length++] = '0';
  }
  out.append(text, length);
}

void appendValue(std::string &out, const TJson &value) {
  switch (value.type()) {
    case TJson::value_t::null: out += "null"; break;
    case TJson::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case TJson::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); break;
    case TJson::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); break;
    case TJson::value_t::number_float: appendNumber(out, value.get<double>()); break;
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
//
// Given a receiver, the items of an array held by the root object's member `handedMember`
// go to the receiver as each closes instead of into the array.
class TJsonBuilder {
 public:
  using TNumberInt = TJson::number_integer_t;
  using TNumberUnsigned = TJson::number_unsigned_t;
  using TNumberFloat = TJson::number_float_t;

  TJsonBuilder() = default;
  TJsonBuilder(std::string_view handedMember, TJsonItemReceiver &receiver)
      : handedMember_(handedMember), receiver_(&receiver) {}

  TJson take() { return std::move(root_); }

  // Back to the state of a builder that has seen nothing, for a second parse of the same
  // text after the first stopped part way. The second parse gives the same events up to
  // that point: what the receiver already heard is not handed over again.
  void reset() {
    root_ = TJson();
    depth_ = 0;
    handing_ = false;
    startPending_ = false;
    alreadyHanded_ = handed_;
    handed_ = 0;
  }

  bool null() { return put(TJson(nullptr)); }
  bool boolean(bool v) { return put(TJson(v)); }
  bool number_integer(TNumberInt v) { return put(TJson(v)); }
  bool number_unsigned(TNumberUnsigned v) { return put(TJson(v)); }
  bool number_float(TNumberFloat v, const std::string &) { return put(TJson(v)); }
  // The text is moved into the value: a long one (an embedded picture) is never copied.
  bool string(std::string &v) { return put(TJson(std::move(v))); }
  bool binary(TJson::binary_t &v) { return put(TJson(v)); }

  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) {
    // The root object's handed member: its items go to the receiver. The receiver hears
    // of the array with its first item or its end, so that text refused before then (too
    // deep inside the first item) hands nothing over.
    if (receiver_ && depth_ == 1 && top().object && top().key == handedMember_) {
      handing_ = true;
      startPending_ = true;
    }
    return open(false);
  }
  bool key(std::string &k) {
    top().key = std::move(k);
    return true;
  }

  bool end_array() {
    TJson value(TJson::value_t::array);
    *value.get_ptr<TJson::array_t *>() = std::move(top().items);
    if (handing_ && depth_ == 2) handStart();
    --depth_;
    if (depth_ == 1) handing_ = false;
    return put(std::move(value));
  }

  bool end_object() {
    TJson value(TJson::value_t::object);
    TJson::object_t &object = *value.get_ptr<TJson::object_t *>();
    TMembers &members = top().members;
    object.reserve(members.size());
    if (members.size() <= kFewMembers)
      addFewMembers(object, members);
    else
      addManyMembers(object, members);
    members.clear();
    --depth_;
    return put(std::move(value));
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string &, const Exception &e) {
    throw e;
  }

 private:
  using TMembers = std::vector<std::pair<std::string, TJson>>;

  // An open array or object. Frames stay allocated when closed, so their vectors are
  // reused by the next container at that depth.
  struct TFrame {
    bool object = false;
    std::string key;
    std::vector<TJson> items;
    TMembers members;
  };

  TFrame &top() { return frames_[depth_ - 1]; }

  // Up to this many members, a key is looked for among the members before it directly;
  // beyond, through a hash table of seeded hashes, so that an object of n members costs n
  // lookups rather than n * n / 2 comparisons.
  static constexpr std::size_t kFewMembers = 32;

  static void addFewMembers(TJson::object_t &object, TMembers &members) {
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
  }

  // A key's hash seeded with the process's random seed (jsonKeyHash): a table under the
  // standard library's fixed-seed hash reads keys chosen to share one hash in n * n / 2
  // comparisons, and nobody outside can choose keys that share this one.
  struct TSeededKeyHash {
    std::size_t operator()(std::string_view key) const { return jsonKeyHash(key); }
  };

  // The object has room for every member (it never grows here), so the keys it holds
  // stay where they are and the table can view them.
  static void addManyMembers(TJson::object_t &object, TMembers &members) {
    std::unordered_map<std::string_view, std::size_t, TSeededKeyHash> placeOf;
    placeOf.reserve(members.size());
    for (auto &member : members) {
      if (const auto same = placeOf.find(member.first); same != placeOf.end()) {
        object.begin()[std::ptrdiff_t(same->second)].second = std::move(member.second);
        continue;
      }
      object.emplace_back(std::move(member.first), std::move(member.second));
      placeOf.emplace(object.back().first, object.size() - 1);
    }
  }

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
    if (handing_ && depth_ == 2) {
      handStart();
      if (heardBefore()) return true;
      receiver_->item(std::move(value));
      return true;
    }
    TFrame &f = top();
    if (f.object)
      f.members.emplace_back(std::move(f.key), std::move(value));
    else
      f.items.push_back(std::move(value));
    return true;
  }

  // Tells the receiver of the handed array once it has begun.
  void handStart() {
    if (!startPending_) return;
    startPending_ = false;
    if (!heardBefore()) receiver_->arrayStarts();
  }

  // Counts one event for the receiver; true when it heard it in an earlier parse.
  bool heardBefore() { return ++handed_ <= alreadyHanded_; }

  TJson root_;
  std::vector<TFrame> frames_;
  std::size_t depth_ = 0;
  std::string_view handedMember_;
  TJsonItemReceiver *receiver_ = nullptr;
  bool handing_ = false;       // inside the handed member's array
  bool startPending_ = false;  // the receiver has not heard of that array yet
  std::size_t handed_ = 0;         // events for the receiver in this parse
  std::size_t alreadyHanded_ = 0;  // events the receiver heard in an earlier parse
};

// A reader of well-formed JSON text that gives the builder the same events, with the same
// values, as the library's parser, in one pass: a string's plain runs are copied whole and
// nothing is kept of the text read. It declines (returns false) at anything it does not
// take: malformed text, nesting beyond kJsonMaxDepth, a number beyond double range. The
// library's parser then reads the text afresh and has the last word, value or message.
class TJsonFastReader {
 public:
  TJsonFastReader(std::string_view text, TJsonBuilder &builder) : text_(text), builder_(builder) {}

  bool read() {
    skipBlanks();
    if (!value(0)) return false;
    skipBlanks();
    return at_ == text_.size();
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++at_;
    }
  }

  // Consumes `word` when the text goes on with it.
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool value(int depth) {
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': {
        std::string text;
        return string(text) && builder_.string(text);
      }
      case 't': return take("true") && builder_.boolean(true);
      case 'f': return take("false") && builder_.boolean(false);
      case 'n': return take("null") && builder_.null();
      default: return number();
    }
  }

  bool object(int depth) {
    if (depth > kJsonMaxDepth) return false;
    ++at_;
    builder_.start_object(std::size_t(-1));
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return builder_.end_object();
    }
    for (;;) {
      skipBlanks();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"' || !string(key)) return false;
      builder_.key(key);
      skipBlanks();
      if (at_ >= text_.size() || text_[at_] != ':') return false;
      ++at_;
      skipBlanks();
      if (!value(depth)) return false;
      skipBlanks();
      if (at_ >= text_.size()) return false;
      const char c = text_[at_++];
      if (c == '}') return builder_.end_object();
      if (c != ',') return false;
    }
  }

  bool array(int depth) {
    if (depth > kJsonMaxDepth) return false;
    ++at_;
    builder_.start_array(std::size_t(-1));
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return builder_.end_array();
    }
    for (;;) {
      skipBlanks();
      if (!value(depth)) return false;
      skipBlanks();
      if (at_ >= text_.size()) return false;
      const char c = text_[at_++];
      if (c == ']') return builder_.end_array();
      if (c != ',') return false;
    }
  }

  // Four hexadecimal digits after "\u".
  bool hexUnit(std::uint32_t &unit) {
    if (text_.size() - at_ < 4) return false;
    const char *first = text_.data() + at_;
    const auto [end, error] = std::from_chars(first, first + 4, unit, 16);
    if (error != std::errc() || end != first + 4) return false;
    at_ += 4;
    return true;
  }

  // The string starting at the quotation mark, its escapes resolved, as UTF-8.
  bool string(std::string &out) {
    ++at_;
    std::size_t run = plainRunEnd(text_, at_, kReadPlain);
    // Most strings (an embedded picture's Base64 too) are one plain run: taken at once.
    if (run < text_.size() && text_[run] == '"') {
      out.assign(text_.data() + at_, run - at_);
      at_ = run + 1;
      return true;
    }
    out.clear();
    for (;;) {
      out.append(text_.data() + at_, run - at_);
      at_ = run;
      if (at_ >= text_.size()) return false;
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!escape(out)) return false;
      } else {
        const std::size_t from = at_;
        std::uint32_t cp = 0;
        if (!readUtf8(text_, at_, cp)) return false;
        out.append(text_.data() + from, at_ - from);
      }
      run = plainRunEnd(text_, at_, kReadPlain);
    }
  }

  // The escape at the backslash, appended to `out` as UTF-8.
  bool escape(std::string &out) {
    if (text_.size() - at_ < 2) return false;
    const char kind = text_[at_ + 1];
    at_ += 2;
    switch (kind) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t cp = 0;
    if (!hexUnit(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {              // a high one takes a low one after it
      std::uint32_t low = 0;
      if (!take("\\u") || !hexUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
    return true;
  }

  bool digits() {
    const std::size_t from = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > from;
  }

  // A number as the library's parser types it: a whole number without sign as unsigned,
  // one with a minus as signed, either as floating when it overflows its type; any other
  // as floating (both conversions round correctly). A floating number that over- or
  // underflows double is declined: the library refuses the one and takes the other as
  // its conversion gives it.
  bool number() {
    const std::size_t from = at_;
    const bool negative = text_[at_] == '-';
    if (negative) ++at_;
    if (at_ >= text_.size()) return false;
    if (text_[at_] == '0')
      ++at_;
    else if (!digits())
      return false;
    bool whole = true;
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) return false;
      whole = false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return false;
      whole = false;
    }
    const char *first = text_.data() + from, *last = text_.data() + at_;
    if (whole) {
      if (negative) {
        std::int64_t v = 0;
        if (const auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last)
          return builder_.number_integer(v);
      } else {
        std::uint64_t v = 0;
        if (const auto r = std::from_chars(first, last, v); r.ec == std::errc() && r.ptr == last)
          return builder_.number_unsigned(v);
      }
    }
    double v = 0.0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v)) return false;
    static const std::string kNoText;
    return builder_.number_float(v, kNoText);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  TJsonBuilder &builder_;
};

TJson parseWithBuilder(std::string_view text, TJsonBuilder &builder) {
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  if (TJsonFastReader(text, builder).read()) return builder.take();
  // Declined: the library's parser reads the text from the start and gives the value or
  // the message.
  builder.reset();
  checkNestingDepth(text);
  try {
    TJson::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
  } catch (const TJson::parse_error &e) {
    throw std::runtime_error(std::string("Malformed JSON: ") + e.what());
  }
}

}  // namespace

std::string writeJsonText(const TJson &value) {
  std::string out;
  appendValue(out, value);
  return out;
}

void appendJsonNumber(std::string &out, double value) { appendNumber(out, value); }

TJson parseJsonText(std::string_view text) {
  TJsonBuilder builder;
  return parseWithBuilder(text, builder);
}

TJson parseJsonTextHandingItems(std::string_view text, std::string_view member, TJsonItemReceiver &receiver) {
  TJsonBuilder builder(member, receiver);
  return parseWithBuilder(text, builder);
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
