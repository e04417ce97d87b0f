// libFuzzer target: the project document reader on arbitrary bytes. A document that
// reads is also shown (stitch links, layers, undo state, duplicates) and written again,
// so the repairs and the writer see every document the reader accepts. Then the round
// trip a user makes: what was written opens in a second editor and saves to the very same
// bytes; anything else aborts, so that libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_world.h"
#include "shell/project_file.h"

namespace {

quillon::fuzz::TFuzzWorld *world = nullptr;
// The editor that opens what the first one wrote.
quillon::TEditor *reopened = nullptr;

std::string_view textOf(const QByteArray &bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  world = new quillon::fuzz::TFuzzWorld(argc, argv);
  reopened = new quillon::TEditor(world->Ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("3")});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using quillon::fuzz::failRoundTrip;
  quillon::TEditor &editor = *world->Editor;
  std::unique_ptr<quillon::TProjectContent> content;
  try {
    content = quillon::readProjectContent(editor, std::string_view(reinterpret_cast<const char *>(data), size));
  } catch (const std::exception &) {
    return 0;  // not a document: refused, which is all the reader owes such input
  }
  quillon::showProjectContent(editor, std::move(content), QStringLiteral("fuzz.qnd"));
  const QByteArray written = quillon::projectFileBytes(editor);

  const std::string step = "opening the input";
  try {
    content = quillon::readProjectContent(*reopened, textOf(written));
  } catch (const std::exception &e) {
    failRoundTrip(step, std::string("what the document wrote does not open: ") + e.what(), written);
  }
  quillon::showProjectContent(*reopened, std::move(content), QStringLiteral("fuzz.qnd"));
  QByteArray again;
  try {
    again = quillon::projectFileBytes(*reopened);
  } catch (const std::exception &e) {
    failRoundTrip(step, std::string("the document opened again does not save: ") + e.what(), written);
  }
  if (again != written) failRoundTrip(step, "the document opened again saves another text", written, again);
  return 0;
}
