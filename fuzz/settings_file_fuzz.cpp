// libFuzzer target: the settings file. The input is qn_options.ini; the editor reads it
// as at start-up, then sews the seeded drawing with the settings it read (holes along an
// edge with the automatic pitch and with each corner mode, and around the rectangle), and
// the document must still write and read back the same. Last, the settings are written,
// read again from what was written and written once more: the two files must be the same.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <QByteArray>

#include "fuzz_world.h"
#include "platform/file_io.h"
#include "shell/settings_file.h"

namespace {

quillon::fuzz::TFuzzWorld *world = nullptr;

// Requests whose work reads the settings: the automatic pitch search, the corner angle
// and the corner mode of the tool panel.
const quillon::fuzz::TFuzzRequest kSewing[] = {
    {"POST", "/stitch/along_path", R"({"startPoint":{"x":0,"y":40},"endPoint":{"x":60,"y":40},"cornerMode":2})"},
    {"POST", "/stitch/along_path", R"({"startPoint":{"x":60,"y":0},"endPoint":{"x":0,"y":40},"cornerMode":0})"},
    {"POST", "/stitch/along_path", R"({"startPoint":{"x":60,"y":0},"endPoint":{"x":0,"y":40},"cornerMode":1})"},
    {"POST", "/stitch/loop", R"({"pointOnLoop":{"x":30,"y":0}})"},
    {"POST", "/stitch/loop", R"({"pointOnLoop":{"x":115,"y":20},"mode":"count","holeCount":17})"},
};

// Writes the settings and gives the file's bytes; a write that fails aborts.
QByteArray savedSettings(quillon::TEditor &editor, const char *step) {
  try {
    quillon::saveOptions(editor);
  } catch (const std::exception &e) {
    quillon::fuzz::failRoundTrip(step, std::string("the settings do not write: ") + e.what());
  }
  return quillon::readWholeFile(quillon::optionsFilePath(editor));
}

// Start-up reads the settings file while the font list is still empty: the file's list,
// when it keeps one, is the list.
void readAsAtStartUp(quillon::TEditor &editor) {
  editor.panel().FontNames.clear();
  quillon::loadOptions(editor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  world = new quillon::fuzz::TFuzzWorld(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  quillon::TEditor &editor = *world->Editor;
  world->startFromSeed();
  const QString path = quillon::optionsFilePath(editor);
  quillon::writeFileAtomically(path, QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  readAsAtStartUp(editor);
  quillon::readMcpEnableServer(path);

  for (const quillon::fuzz::TFuzzRequest &request : kSewing) {
    int status = 0;
    world->send(request, status);
  }
  // Once for all the holes: the check writes and reads the whole drawing.
  world->checkRoundTrip("sewing with the settings read");

  const QByteArray written = savedSettings(editor, "the settings written");
  world->restoreStartSettings();
  readAsAtStartUp(editor);
  const QByteArray again = savedSettings(editor, "the settings written, read and written again");
  if (again != written)
    quillon::fuzz::failRoundTrip("the settings written, read and written again", "the settings file differs",
                                 written, again);
  return 0;
}
