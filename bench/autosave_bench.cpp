// Auto-save of a drawing of 20,000 shapes of pattern pieces: the UI thread's part of a
// tick (the snapshot of the document and the start of its worker), the whole auto-save
// up to its end on the UI thread, and for comparison a save done on the UI thread alone
// and its steps (the JSON values, their text, the disk).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QString>

#include <chrono>
#include <string>

#include "bench_editor.h"
#include "pattern_pieces.h"
#include "model/shape_list.h"
#include "platform/file_io.h"
#include "platform/json_text.h"
#include "shell/autosave.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "shell/undo.h"

namespace {

using namespace quillon;

constexpr int kShapes = 20000;
constexpr double kSecond = 1.0 / 86400.0;  // as a date-time value

struct TAutoSaveDrawing : bench::TBenchEditor {
  TAutoSaveDrawing() {
    bench::addPatternPieces(*editor, kShapes);
    commandFinished(*editor);
  }
  // An edit 10 s after the last one; the time a tick then writes it.
  double nextEdit() {
    TShapeList &doc = editor->doc().PathList();
    doc.IsChanged = true;
    doc.LastOperatedTime = doc.LastChangeTime = doc.LastOperatedTime + 10.0 * kSecond;
    return doc.LastOperatedTime + 5.0 * kSecond;
  }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arg 1: the shapes are shared with the undo history's current state, as after any
// command; Arg 0: the history is empty, so every shape is copied.
void BM_AutoSaveTickOnUiThread(benchmark::State &state) {
  TAutoSaveDrawing drawing;
  TEditor &editor = *drawing.editor;
  if (state.range(0) == 0) clearUndoHistory(editor);
  for (auto _ : state) {
    const double now = drawing.nextEdit();
    const auto start = std::chrono::steady_clock::now();
    const bool started = autoSaveTick(editor, now);
    state.SetIterationTime(secondsSince(start));
    if (!started || !waitForAutoSave(editor)) state.SkipWithError("the auto-save was not written");
  }
  state.counters["shapes"] = editor.doc().PathList().Count();
}
BENCHMARK(BM_AutoSaveTickOnUiThread)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tick and the wait for its worker: the time from the tick to the saved file.
void BM_AutoSaveWhole(benchmark::State &state) {
  TAutoSaveDrawing drawing;
  TEditor &editor = *drawing.editor;
  for (auto _ : state) {
    const double now = drawing.nextEdit();
    if (!autoSaveTick(editor, now) || !waitForAutoSave(editor)) state.SkipWithError("the auto-save was not written");
  }
}
BENCHMARK(BM_AutoSaveWhole)->Unit(benchmark::kMillisecond);

// The same file written on the UI thread, as Save writes it; Arg: the step measured alone
// (0: the whole save, 1: the JSON values, 2: their text, 3: writing the bytes to disk).
void BM_SaveOnUiThread(benchmark::State &state) {
  TAutoSaveDrawing drawing;
  TEditor &editor = *drawing.editor;
  editor.setFileName(QDir(drawing.dir.path()).filePath(QStringLiteral("pieces.qnd")));
  const TJson values = buildProjectJson(editor);
  const QByteArray bytes = projectFileBytes(editor);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: writeProjectFile(editor, 0.0); break;
      case 1: benchmark::DoNotOptimize(buildProjectJson(editor)); break;
      case 2: benchmark::DoNotOptimize(writeJsonText(values)); break;
      case 3: writeFileAtomically(editor.fileName(), bytes); break;
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveOnUiThread)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
