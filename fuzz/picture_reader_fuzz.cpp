// libFuzzer target: the picture reader. The input is the bytes of a picture file as a
// tracing image, an embedded picture or a leather picture hands them over; each is read
// under the tracing-image limit and under the leather picture's. The reader must give a
// picture within the limit or refuse with an exception; anything else (a crash, a
// picture over the limit, a hang past -timeout) is kept by libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <exception>

#include <QByteArray>
#include <QImage>

#include "fuzz_world.h"
#include "library/catalog_model.h"
#include "model/tracing_image.h"
#include "platform/picture_reader.h"

namespace {

quillon::fuzz::TFuzzWorld *world = nullptr;

void readUnder(const QByteArray &bytes, double largestPixels) {
  QImage image;
  try {
    image = quillon::readPictureWithin(bytes, largestPixels);
  } catch (const std::exception &) {
    return;
  }
  if (image.isNull() || double(image.width()) * double(image.height()) > largestPixels) {
    std::fprintf(stderr, "the reader gave a picture of %d x %d pixels under a limit of %.0f pixels\n", image.width(),
                 image.height(), largestPixels);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  world = new quillon::fuzz::TFuzzWorld(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  readUnder(bytes, quillon::kLargestTracingImagePixels);
  readUnder(bytes, quillon::kLargestSwatchPixels);
  (void)quillon::declaredPictureSize(bytes);
  return 0;
}
