// libFuzzer target: the shape clipboard file. The input is the file copied_shapes.json;
// Paste reads it onto the seeded drawing at the pointer and drops the shapes there, and
// "copy by a set distance" copies them and pastes them again moved, with their
// intersections. After each the document must still write and read back the same, and
// the shapes Paste read must write a clipboard file that reads back and writes the same.
#include <cstddef>
#include <cstdint>
#include <exception>

#include <QByteArray>

#include "fuzz_world.h"
#include "platform/file_io.h"
#include "shell/clipboard.h"
#include "tools/dragging.h"
#include "tools/paste.h"

namespace {

quillon::fuzz::TFuzzWorld *world = nullptr;

// Where the pointer is when Paste runs, and the set distance of the copy, in millimetres.
constexpr quillon::TPointF kPointer{30.0f, 20.0f};
constexpr quillon::TPointF kSetDistance{12.5f, -7.0f};

// Writes the buffer to the clipboard file and gives the file's bytes; a write that fails
// aborts.
QByteArray writtenClipboard(quillon::TEditor &editor, const quillon::TCopyBuffer &buffer, const char *step) {
  try {
    quillon::writeShapeClipboard(editor, buffer);
  } catch (const std::exception &e) {
    quillon::fuzz::failRoundTrip(step, std::string("the shapes do not write to the clipboard file: ") + e.what());
  }
  return quillon::readWholeFile(quillon::shapeClipboardPath(editor));
}

// The pasted shapes' clipboard file reads back into a buffer that writes the same file.
void checkClipboardRoundTrip(quillon::TEditor &editor, const quillon::TCopyBuffer &pasted) {
  const QByteArray written = writtenClipboard(editor, pasted, "paste (clipboard file)");
  quillon::TCopyBuffer again;
  try {
    quillon::readShapeClipboard(editor, again);
  } catch (const std::exception &e) {
    quillon::fuzz::failRoundTrip("paste (clipboard file)",
                                 std::string("the clipboard file written does not read back: ") + e.what(), written);
  }
  if (again.Shapes.size() != pasted.Shapes.size())
    quillon::fuzz::failRoundTrip("paste (clipboard file)", "the clipboard file written reads back other shapes",
                                 written);
  const QByteArray rewritten = writtenClipboard(editor, again, "paste (clipboard file read back)");
  if (rewritten != written)
    quillon::fuzz::failRoundTrip("paste (clipboard file)", "the shapes read back write another clipboard file",
                                 written, rewritten);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  world = new quillon::fuzz::TFuzzWorld(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  quillon::TEditor &editor = *world->Editor;
  world->startFromSeed();
  quillon::writeFileAtomically(quillon::shapeClipboardPath(editor),
                               QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

  quillon::TCopyBuffer buffer;
  // A file Paste cannot use is shown in a box; nothing else is owed to it.
  if (!quillon::actPasteFromClipboardExecute(editor, buffer, kPointer)) return 0;
  quillon::endShapeDrag(editor);
  world->checkRoundTrip("paste");
  checkClipboardRoundTrip(editor, buffer);

  quillon::moveOrCopyBySetDistance(editor, buffer, true, kSetDistance);
  world->checkRoundTrip("copy by a set distance");
  return 0;
}
