#pragma once
// The text of a reply, kept in the pieces it was written in. A ruler over a large network
// writes a hundred megabytes in pieces side by side; sending them one after another spares
// copying them into one string, and that string's memory, fresh for every such reply.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

class TMcpText {
 public:
  TMcpText() = default;
  // A text of one piece.
  TMcpText(std::string text) { FPieces.push_back(std::move(text)); }  // NOLINT(google-explicit-constructor)
  TMcpText(const char *text) : TMcpText(std::string(text)) {}          // NOLINT(google-explicit-constructor)
  // The pieces in order; any may be empty.
  explicit TMcpText(std::vector<std::string> pieces) : FPieces(std::move(pieces)) {}

  const std::vector<std::string> &pieces() const { return FPieces; }
  std::size_t size() const {
    std::size_t total = 0;
    for (const std::string &piece : FPieces) total += piece.size();
    return total;
  }
  // The whole text as one string; a text of one piece gives that piece without a copy.
  std::string joined() && {
    if (FPieces.size() == 1) return std::move(FPieces.front());
    std::string text;
    text.reserve(size());
    for (const std::string &piece : FPieces) text += piece;
    return text;
  }

 private:
  std::vector<std::string> FPieces;
};

}  // namespace quillon
