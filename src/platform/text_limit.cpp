#include "platform/text_limit.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace quillon {

bool cutToTextLimit(QString &text, qsizetype limit) {
  if (text.size() <= limit) return false;
  // A limit of 0 (or less) keeps nothing: there is no character before the cut to look at.
  qsizetype keep = std::max<qsizetype>(limit, 0);
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  text.truncate(keep);
  return true;
}

QString withinTextLimit(QString text, qsizetype limit) {
  cutToTextLimit(text, limit);
  return text;
}

QString utf8WithinTextLimit(std::string_view utf8, qsizetype limit, bool *cut) {
  // A character takes at most three UTF-8 bytes per UTF-16 code unit, so the first
  // 3 * limit bytes hold at least the limit's worth of characters; three bytes more make
  // up for a sequence split at the end of that prefix.
  const std::size_t enough = static_cast<std::size_t>(limit) * 3 + 3;
  const std::string_view prefix = utf8.substr(0, std::min(utf8.size(), enough));
  QString text = QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size()));
  const bool longer = cutToTextLimit(text, limit) || prefix.size() < utf8.size();
  if (cut) *cut = longer;
  return text;
}

bool textOverLimit(std::string_view utf8, qsizetype limit) {
  // No character takes fewer UTF-8 bytes than UTF-16 code units.
  if (utf8.size() <= static_cast<std::size_t>(limit)) return false;
  // Every byte that starts a character is one code unit, a four-byte one two.
  qsizetype units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    if (units > limit) return true;
  }
  return false;
}

bool jsonTextOverLimit(const TJson &object, const char *key, qsizetype limit) {
  if (!object.is_object()) return false;
  const auto member = object.find(key);
  return member != object.end() && member->is_string() && textOverLimit(member->get_ref<const std::string &>(), limit);
}

}  // namespace quillon
