// SVG import of a large drawing: the stress drawing (5,000 outline shapes and 15,000
// stitching holes, bench::addBagDrawing) exported as SVG with the dialog's defaults, then
// imported into an empty document with the offered width confirmed, in the split mode
// (lines, curves and circles with their intersection records) and the outline mode. One
// iteration is one whole import: reading, the shapes, scaling, records, the undo step.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <optional>
#include <string>

#include "bench_editor.h"
#include "exchange/export.h"
#include "exchange/svg_import.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"

namespace {

using namespace quillon;

// Confirms whatever an input box offers; every other question is declined.
class TConfirmingUi : public TSilentEditorUi {
 public:
  std::optional<QString> inputBox(const QString &, const QString &, const QString &, const QString &,
                                  const QString &initial) override {
    return initial;
  }
};

struct ImportDrawing {
  std::string svg;
  int exported = 0;

  ImportDrawing() {
    bench::TBenchEditor source;
    bench::addBagDrawing(*source.editor, 5000, 15000);
    const QString file = QDir(source.dir.path()).filePath("stress.svg");
    exported = exportVisibleShapes(*source.editor, file, true, true, true, QStringLiteral("SVG"), TExportRunOptions{});
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) svg = f.readAll().toStdString();
  }
};

// Arg: 1 split mode, 0 outline mode.
void BM_ImportSVG(benchmark::State &state) {
  static const ImportDrawing drawing;
  bench::TBenchEditor target;
  TConfirmingUi ui;
  TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  installCommandHooks(editor);
  const bool split = state.range(0) == 1;
  state.SetLabel(split ? "split" : "outline");
  int imported = 0;
  for (auto _ : state) {
    imported = importSVGText(editor, drawing.svg, split);
    state.PauseTiming();
    clearDocumentShapes(editor);
    state.ResumeTiming();
  }
  if (imported == 0) state.SkipWithError("nothing was imported");
  state.counters["shapes"] = imported;
  state.counters["exported"] = drawing.exported;
  state.counters["file_kB"] = static_cast<double>(drawing.svg.size()) / 1024.0;
}
BENCHMARK(BM_ImportSVG)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
