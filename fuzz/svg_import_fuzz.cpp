// libFuzzer target: the SVG importer on arbitrary bytes. Each input is imported onto the
// seeded drawing with the offered width confirmed, in the split mode for inputs of even
// length and the outline mode for odd ones; afterwards the document must still write and
// read back the same, whether the file was imported or refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/svg_import.h"
#include "fuzz_world.h"

namespace {

quillon::fuzz::TFuzzWorld *world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  world = new quillon::fuzz::TFuzzWorld(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  world->startFromSeed();
  world->Ui.ConfirmInput = true;
  quillon::importSVGText(*world->Editor, std::string_view(reinterpret_cast<const char *>(data), size), size % 2 == 0);
  world->Ui.ConfirmInput = false;
  world->checkRoundTrip("svg import");
  return 0;
}
