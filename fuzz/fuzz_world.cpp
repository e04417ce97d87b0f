/*
 * Sets up the editor that the fuzz targets drive and checks that its document survives being
 * written and read back. The constructor draws a fixed drawing through the request routes and
 * keeps its project bytes, and startFromSeed() loads those bytes again so that an input does not
 * build on the drawing left by the one before. checkRoundTrip() writes the document, reads the
 * text back, hands the result to a second editor and compares what that one writes. A mismatch or
 * an exception on the way ends in failRoundTrip(), which prints the step and aborts the process.
 */
#include "fuzz_world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "automation/mcp_dispatch.h"
#include "shell/project_file.h"
#include "tools/command_listeners.h"
#include "tools/document_commands.h"

namespace quillon::fuzz {

namespace {

// The seeded drawing, made through the routes themselves: a closed rectangle of four
// lines crossed by a fifth (corners, crossings, a closed loop), a circle with sewn holes
// around it, an arc, a chain of two curves, a lone hole, holes along an edge, and a line
// of another line type on a second layer.
const TFuzzRequest kSeedRequests[] = {
    {"POST", "/shapes/line", R"({"x1":0,"y1":0,"x2":60,"y2":0})"},
    {"POST", "/shapes/line", R"({"x1":60,"y1":0,"x2":60,"y2":40})"},
    {"POST", "/shapes/line", R"({"x1":60,"y1":40,"x2":0,"y2":40})"},
    {"POST", "/shapes/line", R"({"x1":0,"y1":40,"x2":0,"y2":0})"},
    {"POST", "/shapes/line", R"({"x1":-10,"y1":20,"x2":80,"y2":20})"},
    {"POST", "/shapes/circle", R"({"cx":100,"cy":20,"r":15})"},
    {"POST", "/shapes/arc", R"({"cx":30,"cy":80,"r":20,"startAngle":0,"endAngle":3})"},
    {"POST", "/shapes/bezier", R"({"points":[{"x":0,"y":100},{"x":20,"y":130},{"x":40,"y":70},{"x":60,"y":100}]})"},
    {"POST", "/shapes/bezier", R"({"points":[{"x":60,"y":100},{"x":70,"y":110},{"x":80,"y":110},{"x":90,"y":100}]})"},
    {"POST", "/shapes/stitch_hole", R"({"cx":120,"cy":0,"angle":30})"},
    {"POST", "/stitch/loop", R"({"pointOnLoop":{"x":100,"y":5},"mode":"fixed","pitchMm":8})"},
    {"POST", "/stitch/along_path", R"({"startPoint":{"x":0,"y":0},"endPoint":{"x":60,"y":0},"mode":"fixed","pitchMm":10})"},
    {"POST", "/shapes/line", R"({"x1":0,"y1":150,"x2":50,"y2":160,"layerId":2,"paletteIdx":5})"},
};

QString fuzzEnvPath(const QTemporaryDir &folder, const char *name) { return folder.filePath(QString::fromLatin1(name)); }

// The view borrows the array's memory, so the array must outlive it and stay unchanged while the
// view is read.
std::string_view textOf(const QByteArray &bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Fontconfig keeps caches for the life of the process (the editor lists the font
// families at start-up); they are not the fuzzed code's leaks.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }
// Undefined behaviour ends the run like a crash, so that libFuzzer keeps the input.
extern "C" const char *__ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Does not return: callers go on after their catch blocks as if the failed step had succeeded.
// With a non-empty `again` it prints both texts around their first difference, otherwise only the
// start of `written`, if there is one.
void failRoundTrip(const std::string &step, const std::string &what, const QByteArray &written,
                   const QByteArray &again) {
  std::fprintf(stderr, "\n== round trip failed after %s: %s\n", step.c_str(), what.c_str());
  if (!again.isEmpty()) {
    // Given both ends, the search stops at the shorter text, so when one text is a prefix of the
    // other the difference lies at the shorter one's length.
    const auto mismatch = std::mismatch(written.begin(), written.end(), again.begin(), again.end());
    const qsizetype at = mismatch.first - written.begin();
    // Up to 120 bytes before the difference and 120 from it on: at byte 500 the excerpt covers 380
    // to 619, at byte 50 it starts at 0.
    const qsizetype from = std::max<qsizetype>(0, at - 120);
    std::fprintf(stderr, "first difference at byte %lld\n  written: ...%s\n  again:   ...%s\n",
                 static_cast<long long>(at), written.mid(from, 240).constData(), again.mid(from, 240).constData());
  } else if (!written.isEmpty()) {
    std::fprintf(stderr, "written: %s\n", written.left(4000).constData());
  }
  std::abort();
}

TFuzzWorld::TFuzzWorld(int *argc, char ***argv) {
  // Qt picks its platform plugin while the application object is constructed, so the variable has
  // to be set before that.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUILLON_DATA_DIR", fuzzEnvPath(Folder, "data").toUtf8());
  qputenv("QUILLON_DOCUMENTS_DIR", fuzzEnvPath(Folder, "documents").toUtf8());
  App = std::make_unique<QGuiApplication>(*argc, *argv);
  listenToCommandsOfEveryEditor();
  Editor = std::make_unique<TEditor>(Ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("1")});
  FReader = std::make_unique<TEditor>(Ui, QStringList{QStringLiteral("--instance-id"), QStringLiteral("2")});

  FStartOptions = Editor->options();
  FStartPanel = Editor->panel();
  // A null palette gets a default entry, which keeps the saved list's indexes in step with the
  // editor's.
  for (const auto &palette : Editor->pen().FPalletList) FStartPalettes.push_back(palette ? *palette : TDrawPallet());

  newDocument(*Editor);
  // The routes put shapes only on listed layers: the second layer is listed first.
  Editor->doc().PathList().addLayer(2, QStringLiteral("Layer 2"), true);
  for (const TFuzzRequest &request : kSeedRequests) {
    int status = 0;
    const std::string reply = send(request, status);
    if (status != 200 || reply.find("\"ok\":true") == std::string::npos) {
      std::fprintf(stderr, "the seeded drawing could not be made: %s %s gave %d %s\n", request.Method.c_str(),
                   request.Path.c_str(), status, reply.c_str());
      std::abort();
    }
  }
  // Taken only after every request has succeeded, so each later start has the complete drawing.
  FSeed = projectFileBytes(*Editor);
  checkRoundTrip("the seeded drawing");
}

std::string TFuzzWorld::send(const TFuzzRequest &request, int &status) {
  std::string contentType;
  return mcpDispatch(*Editor, FHandOff, request.Method, request.Path, request.Body, status, contentType).joined();
}

// Assigns into the existing palette objects instead of replacing them; null entries and those
// beyond the shorter list are left alone.
void TFuzzWorld::restoreStartSettings() {
  Editor->changeOptions() = FStartOptions;
  Editor->panel() = FStartPanel;
  TPaletteList &palettes = Editor->pen().FPalletList;
  for (std::size_t i = 0; i < std::min(palettes.size(), FStartPalettes.size()); ++i)
    if (palettes[i]) *palettes[i] = FStartPalettes[i];
}

void TFuzzWorld::startFromSeed() {
  restoreStartSettings();
  showProjectContent(*Editor, readProjectContent(*Editor, textOf(FSeed)), QString());
}

void TFuzzWorld::checkRoundTrip(const std::string &step) {
  QByteArray written;
  try {
    written = projectFileBytes(*Editor);
  } catch (const std::exception &e) {
    failRoundTrip(step, std::string("the document does not write: ") + e.what());
  }
  // FChecked holds the last text that passed the whole check, so an unchanged document needs no
  // second reading.
  if (written == FChecked) return;
  std::unique_ptr<TProjectContent> content;
  try {
    content = readProjectContent(*Editor, textOf(written));
  } catch (const std::exception &e) {
    failRoundTrip(step, std::string("what the document wrote does not read back: ") + e.what(), written);
  }
  // The second editor takes the document read back, leaving the one under test in place for the
  // steps that follow.
  FReader->doc().adopt(*content->Document);
  QByteArray again;
  try {
    again = projectFileBytes(*FReader);
  } catch (const std::exception &e) {
    failRoundTrip(step, std::string("the document read back does not write: ") + e.what());
  }
  if (again != written) failRoundTrip(step, "the document read back writes another text", written, again);
  FChecked = written;
}

}  // namespace quillon::fuzz
