#pragma once
// JSON members in bulk for the readers' benchmarks: objects of many keys.
#include <string>

namespace quillon::bench {

// `count` distinct keys of `width` characters (digits and letters), each as "key":value,
// joined by commas.
inline std::string manyMembers(int count, int width, const std::string &value) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text;
  std::string key(std::size_t(width), '0');
  for (int i = 0; i < count; ++i) {
    int rest = i;
    for (int d = width - 1; d >= 0; --d, rest /= 62) key[std::size_t(d)] = kDigits[rest % 62];
    text += (i ? ",\"" : "\"") + key + "\":" + value;
  }
  return text;
}

}  // namespace quillon::bench
