// SVG import of a large drawing: the stress drawing (5,000 outline shapes and 15,000
// stitching holes, bench::addBagDrawing) exported as SVG with the dialog's defaults, then
// imported into an empty document with the offered width confirmed, in the split mode
// (lines, curves and circles with their intersection records) and the outline mode; a
// decorative motif drawn many times through use elements, split into shapes; and
// generated files that grow: many line elements, one long path, and a path too large to
// import, which must be refused early. One iteration is one whole import: reading, the
// shapes, scaling, records, the undo step (or the refusal).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>

#include "bench_editor.h"
#include "exchange/export.h"
#include "exchange/svg_import.h"
#include "platform/path_data.h"
#include "shell/command_end.h"
#include "shell/deletion.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"
#include "support/motif_drawing.h"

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

// Answers the width question with a width of its own.
class TWidthUi : public TSilentEditorUi {
 public:
  explicit TWidthUi(double width) : FWidth(width) {}
  std::optional<QString> inputBox(const QString &, const QString &, const QString &, const QString &,
                                  const QString &) override {
    return QString::number(FWidth, 'f', 3);
  }

 private:
  double FWidth;
};

// The whole import of `svg` into an empty document, once per iteration; returns the
// shapes of the last one.
int importEachIteration(benchmark::State &state, const std::string &svg, bool split, TEditorUi &ui) {
  bench::TBenchEditor target;
  TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  state.SetLabel(split ? "split" : "outline");
  int imported = 0, records = 0;
  for (auto _ : state) {
    imported = importSVGText(editor, svg, split);
    state.PauseTiming();
    records = editor.doc().intersections().Count();
    clearDocumentShapes(editor);
    state.ResumeTiming();
  }
  state.counters["shapes"] = imported;
  state.counters["records"] = records;
  state.counters["file_kB"] = static_cast<double>(svg.size()) / 1024.0;
  return imported;
}

int importEachIteration(benchmark::State &state, const std::string &svg, bool split) {
  TConfirmingUi ui;
  return importEachIteration(state, svg, split, ui);
}

std::string svgOf(const std::string &content) {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400mm\" "
         "viewBox=\"0 0 400 400\">\n" +
         content + "</svg>\n";
}

// Arg: 1 split mode, 0 outline mode.
void BM_ImportSVG(benchmark::State &state) {
  static const ImportDrawing drawing;
  if (importEachIteration(state, drawing.svg, state.range(0) == 1) == 0) state.SkipWithError("nothing was imported");
  state.counters["exported"] = drawing.exported;
}
BENCHMARK(BM_ImportSVG)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The motif drawing of `copies` copies (about 255 pieces each) answered with a width that
// keeps the pieces as dense as 167 copies at 100 mm (about 42,000 pieces, as a tooling
// pattern imported at the width of a wallet panel).
double motifWidth(int copies) { return 100.0 * std::sqrt(copies / 167.0); }

// Arg: the copies of the motif, split mode.
void BM_ImportSVGMotifCopies(benchmark::State &state) {
  const int copies = static_cast<int>(state.range(0));
  TWidthUi ui(motifWidth(copies));
  const int imported = importEachIteration(state, test::motifDrawingSvg(copies), true, ui);
  if (imported < copies * 200) state.SkipWithError("pieces were lost");
  state.SetComplexityN(imported);
}
BENCHMARK(BM_ImportSVGMotifCopies)->Arg(84)->Arg(167)->Unit(benchmark::kMillisecond)->Iterations(1);

// The settling at the end of that import alone (line ends rounded, their records moved with
// them): the import runs inside an undo group, which leaves the settling to its end.
void BM_SettleImportedMotifCopies(benchmark::State &state) {
  const int copies = static_cast<int>(state.range(0));
  const std::string svg = test::motifDrawingSvg(copies);
  bench::TBenchEditor target;
  TWidthUi ui(motifWidth(copies));
  TEditor editor(ui, {QStringLiteral("--instance-id"), QStringLiteral("2")});
  for (auto _ : state) {
    state.PauseTiming();
    clearDocumentShapes(editor);
    beginUndoGroup(editor);
    if (importSVGText(editor, svg, true) == 0) state.SkipWithError("nothing was imported");
    state.ResumeTiming();
    settleDocumentBeforeSnapshot(editor, 0);
    state.PauseTiming();
    if (endUndoGroup(editor)) commandFinished(editor);
    state.ResumeTiming();
  }
  state.counters["shapes"] = editor.doc().PathList().Count();
  state.counters["records"] = editor.doc().intersections().Count();
}
BENCHMARK(BM_SettleImportedMotifCopies)->Arg(84)->Arg(167)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arg: the number of line elements, short stitch marks in rows 2 mm apart (as a pattern
// of stitching lines exported one segment each), split mode.
// `count` elements, the i-th written by element(i), imported in the split mode; the shapes
// it made.
template <class Element>
int importElements(benchmark::State &state, Element element) {
  const int count = static_cast<int>(state.range(0));
  std::string content;
  content.reserve(static_cast<std::size_t>(count) * 48);
  for (int i = 0; i < count; ++i) content += element(i);
  state.SetComplexityN(count);
  return importEachIteration(state, svgOf(content), true);
}

void BM_ImportSVGLineElements(benchmark::State &state) {
  const int imported = importElements(state, [](int i) {
    const int x = i % 400, y = i / 400;
    return "<line x1=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" + std::to_string(x) +
           ".6\" y2=\"" + std::to_string(y) + ".3\"/>\n";
  });
  if (imported != state.range(0) && state.range(0) <= kSvgImportMostElements) state.SkipWithError("lines were lost");
}
BENCHMARK(BM_ImportSVGLineElements)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One path of `points` line steps 0.5 mm long, a wavy meander of rows 400 mm wide and
// 4 mm apart (as a traced outline or a stitching line of many points), so that the
// drawing grows with the points and not its density; split mode (Arg 2: 1) or outline
// mode (0).
std::string longPath(int points) {
  std::string d = "M";
  d.reserve(static_cast<std::size_t>(points) * 24);
  char item[64];
  constexpr int kPerRow = 800;
  for (int i = 0; i < points; ++i) {
    const int row = i / kPerRow, along = row % 2 == 0 ? i % kPerRow : kPerRow - 1 - i % kPerRow;
    const double x = along * 0.5, y = row * 4.0 + 0.8 * std::sin(along * 0.05);
    std::snprintf(item, sizeof item, "%s%.4f,%.4f ", i == 0 ? "" : "L", x, y);
    d += item;
  }
  return svgOf("<path d=\"" + d + "\"/>\n");
}

void BM_ImportSVGLongPath(benchmark::State &state) {
  const int points = static_cast<int>(state.range(0));
  if (importEachIteration(state, longPath(points), state.range(1) == 1) == 0) state.SkipWithError("nothing imported");
  state.SetComplexityN(points);
}
BENCHMARK(BM_ImportSVGLongPath)
    ->ArgsProduct({{100'000, 200'000, 400'000}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ImportSVGLongPath)->Args({400'000, 0})->Unit(benchmark::kMillisecond);

// Arg: the number of circle elements of radius 0.5 in rows 2 mm apart (as the holes of a
// pattern exported one circle each), split mode.
void BM_ImportSVGCircleElements(benchmark::State &state) {
  importElements(state, [](int i) {
    return "<circle cx=\"" + std::to_string(2 * (i % 200)) + "\" cy=\"" + std::to_string(2 * (i / 200)) +
           "\" r=\"0.5\"/>\n";
  });
}
BENCHMARK(BM_ImportSVGCircleElements)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// The files at the former element limit, once each (refused or read).
BENCHMARK(BM_ImportSVGCircleElements)->Arg(999'999)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportSVGLineElements)->Arg(999'999)->Unit(benchmark::kMillisecond)->Iterations(1);

// "M x y L x y Z L x y Z ...": one move, then `pieces` closed pieces of one line each, all
// from the move's point (a fan of short spokes); the close of each looks for that move.
std::string closedPieces(int pieces) {
  std::string d = "M200,200";
  d.reserve(static_cast<std::size_t>(pieces) * 20);
  char item[48];
  for (int i = 0; i < pieces; ++i) {
    const double a = i * 0.001;
    std::snprintf(item, sizeof item, " L%.3f,%.3f Z", 200 + 150 * std::cos(a), 200 + 150 * std::sin(a));
    d += item;
  }
  return d;
}

// The import of one path of closed pieces, outline mode (one free outline), as a file
// of that path.
void BM_ImportSVGClosedPieces(benchmark::State &state) {
  const int pieces = static_cast<int>(state.range(0));
  if (importEachIteration(state, svgOf("<path d=\"" + closedPieces(pieces) + "\"/>\n"), false) != 1)
    state.SkipWithError("the path was not imported");
  state.SetComplexityN(pieces);
}
BENCHMARK(BM_ImportSVGClosedPieces)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ImportSVGClosedPieces)->Arg(600'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same path text read as a document reads a shape's path member.
void BM_PathTextClosedPieces(benchmark::State &state) {
  const std::string text = closedPieces(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(TPathData::fromText(text).Count());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PathTextClosedPieces)
    ->Arg(5'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PathTextClosedPieces)->Arg(300'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Files of much text. Arg 0: four levels of ten use elements of one text of 1,000 "W"
// (2.2 KB); 1: one text of 200,000 characters; 2: 20,000 texts of 100 characters; 3: 100
// texts of 100 characters (10,000 characters, as many as an import takes). Once each:
// refused or read.
std::string textFile(int kind) {
  if (kind == 0) {
    std::string s = "<defs><text id=\"t0\">" + std::string(1000, 'W') + "</text>";
    for (int level = 1; level <= 4; ++level) {
      s += "<g id=\"t" + std::to_string(level) + "\">";
      for (int i = 0; i < 10; ++i) s += "<use href=\"#t" + std::to_string(level - 1) + "\" y=\"" + std::to_string(i) + "\"/>";
      s += "</g>";
    }
    return svgOf(s + "</defs><use href=\"#t4\"/>\n");
  }
  if (kind == 1) return svgOf("<text x=\"1\" y=\"1\">" + std::string(200'000, 'W') + "</text>\n");
  std::string s;
  for (int i = 0; i < (kind == 2 ? 20'000 : 100); ++i)
    s += "<text x=\"" + std::to_string(i % 100) + "\" y=\"" + std::to_string(i / 100) + "\">" + std::string(100, 'W') +
         "</text>\n";
  return svgOf(s);
}

void BM_ImportSVGManyCharacters(benchmark::State &state) {
  importEachIteration(state, textFile(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_ImportSVGManyCharacters)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

// A 60 MB file of one path (over five million points): refused with a message, early.
// peak_MB is the process's peak resident size; run this benchmark alone to read it.
void BM_ImportSVGHugePathRefused(benchmark::State &state) {
  std::string d = "M0,0";
  d.reserve(std::size_t(61) << 20);
  while (d.size() < (std::size_t(60) << 20)) d += " L1234.5,876.25 L12.5,87.75";
  const std::string svg = svgOf("<path d=\"" + d + "\"/>\n");
  d = std::string();
  if (importEachIteration(state, svg, true) != 0) state.SkipWithError("the path was not refused");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportSVGHugePathRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
