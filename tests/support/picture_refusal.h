// The picture reader's answer to bytes it may refuse, for tests that feed it damaged or
// hostile files.
#pragma once

#include <QByteArray>

#include <exception>
#include <string>

#include "platform/picture_reader.h"

namespace quillon::test {

// The largest picture these tests let the reader decode, in pixels: the program's bound
// for a tracing image.
inline constexpr double kPictureTestLimit = 40.0e6;

// What the reader refuses the bytes with, or "" when it reads them.
inline std::string pictureRefusal(const QByteArray &bytes) {
  try {
    readPictureWithin(bytes, kPictureTestLimit);
    return {};
  } catch (const std::exception &e) {
    return e.what();
  }
}

}  // namespace quillon::test
