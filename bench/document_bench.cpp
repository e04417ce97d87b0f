// Opening a large document (alone, and with its first frame written as a picture),
// opening a pattern piece drawn twice on top of itself, and adding one line to a large
// drawing, each as the user waits for it: the whole open (reading, records, duplicates,
// the first undo state) and the whole add (the line, its records and the undo snapshot).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <random>

#include "bench_editor.h"
#include "pattern_pieces.h"
#include "exchange/export.h"
#include "model/document.h"
#include "model/intersection.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "platform/file_io.h"
#include "render/paint.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/project_file.h"
#include "tools/document_commands.h"
#include "shell/undo.h"

namespace {

using namespace quillon;

// 5,000 outlines (lines, arcs, circles and Beziers in turn) at random places on a square
// of the given side, and 10,000 stitching holes in rows below them. The smaller the
// square, the more the outlines cross.
void addOutlinesAndHoles(TEditor &editor, float side) {
  TDocument &doc = editor.doc();
  std::mt19937 rng(2021);
  std::uniform_real_distribution<float> at(0.0f, side), step(-6.0f, 6.0f), size(1.0f, 4.0f);
  for (int i = 0; i < 5000; ++i) {
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, doc.PathList().getNextID());
    const TPointF p{at(rng), at(rng)};
    const TPointF q{p.X + step(rng), p.Y + step(rng)};
    switch (i % 4) {
      case 0: s->drawLinePath(p, q); break;
      case 1: {
        const float r = size(rng);
        s->drawArcPath(p, {r, r}, {p.X + r, p.Y}, {p.X, p.Y + r}, 90);
        break;
      }
      case 2: {
        const float d = 2.0f * size(rng);
        s->drawEllipsePath(p, d, d);
        break;
      }
      case 3: s->drawBezierPath(p, {p.X + step(rng), p.Y + step(rng)}, {q.X + step(rng), q.Y + step(rng)}, q); break;
    }
    doc.add(std::move(s), 0, TDocument::Records::Compute);
  }
  bench::addHoleRows(editor, 10000, 200, side + 10.0f, TStrokeDash::Dot);
}

// Arg: the side of the outlines' square in millimetres (4,000: almost no crossings; 150:
// about 15,000 records).
// Saves the drawing as `name` and times opening it again, as the user opens a file.
void openSavedDrawing(benchmark::State &state, bench::TBenchEditor &drawing, const QString &name) {
  TEditor &editor = *drawing.editor;
  editor.setFileName(QDir(drawing.dir.path()).filePath(name));
  writeProjectFile(editor, 0.0);
  const QString file = editor.fileName();
  for (auto _ : state) {
    QString error;
    if (!openProjectQuietly(editor, file, &error)) state.SkipWithError(error.toStdString().c_str());
  }
}

void BM_OpenDocument(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  addOutlinesAndHoles(editor, static_cast<float>(state.range(0)));
  openSavedDrawing(state, drawing, QStringLiteral("large.qnd"));
  state.counters["shapes"] = editor.doc().PathList().Count();
  state.counters["records"] = editor.doc().intersections().Count();
}
BENCHMARK(BM_OpenDocument)->Arg(4000)->Arg(150)->Unit(benchmark::kMillisecond);

// The stress drawing as a user waits to see it: the open (as BM_OpenDocument/150), the
// first frame at 1920 x 1080 (which builds the grid bitmap) and that frame written as a
// PNG file. The drawing is also exported as SVG beside the document (in
// QUILLON_BENCH_OUTPUT_DIR when set), for bench/peers.sh to have rsvg-convert draw the same
// drawing at the same size.
void BM_OpenPaintPng(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  addOutlinesAndHoles(editor, 150.0f);
  const QString svg = bench::outputFile(drawing, "stress.svg");
  if (exportVisibleShapes(editor, svg, true, true, true, QStringLiteral("SVG"), TExportRunOptions{}) !=
      editor.doc().PathList().Count())
    state.SkipWithError("not every shape was exported");
  editor.setFileName(bench::outputFile(drawing, "stress.qnd"));
  writeProjectFile(editor, 0.0);
  const QString file = editor.fileName();
  const QString png = bench::outputFile(drawing, "stress.png");
  // The open fits the drawing into the window's drawing box: here the frame.
  editor.view().FBoxWidth = 1920;
  editor.view().FBoxHeight = 1080;
  for (auto _ : state) {
    QString error;
    if (!openProjectQuietly(editor, file, &error)) state.SkipWithError(error.toStdString().c_str());
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    TCanvasState canvas;
    TPaintTarget target;
    target.Width = image.width();
    target.Height = image.height();
    target.View = editor.view();
    QPainter painter(&image);
    paintCanvas(editor, painter, target, canvas);
    painter.end();
    if (!image.save(png, "PNG")) state.SkipWithError("the PNG file was not written");
  }
  state.counters["shapes"] = editor.doc().PathList().Count();
}
BENCHMARK(BM_OpenPaintPng)->Unit(benchmark::kMillisecond);

// A document at the size limit of the reader: a few shapes and a memo that brings the
// file to exactly kLargestReadableFileBytes (256 MiB). Timed: the whole open. The peak
// memory of the open is the process's peak when this benchmark runs alone.
void BM_OpenDocumentAtTheSizeLimit(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  bench::addShapeGrid(editor, 100, true);
  commandFinished(editor);
  const qint64 withoutMemo = projectFileBytes(editor).size();
  editor.doc().PathList().Memo = QString(qsizetype(kLargestReadableFileBytes - withoutMemo), QLatin1Char('m'));
  editor.setFileName(QDir(drawing.dir.path()).filePath(QStringLiteral("limit.qnd")));
  writeProjectFile(editor, 0.0);
  editor.doc().PathList().Memo.clear();
  const QString file = editor.fileName();
  for (auto _ : state) {
    QString error;
    if (!openProjectQuietly(editor, file, &error)) state.SkipWithError(error.toStdString().c_str());
  }
  state.counters["file_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenDocumentAtTheSizeLimit)->Unit(benchmark::kMillisecond)->Iterations(2);

// A side panel drawn twice on top of itself (as a paste in place leaves it): a straight
// top, curved sides, rounded bottom corners and an oval handle slot, 360 x 360 mm times
// `scale` (1: a tote bag's panel; 3: a piece a metre across, as a saddle skirt). Each curve
// meets its copy at every step of its outline, so the records of such a pair run into
// the thousands before the reader's duplicate check removes the copy.
void addSidePanelTwice(TEditor &editor, float scale) {
  TDocument &doc = editor.doc();
  const auto at = [scale](float x, float y) { return TPointF{x * scale, y * scale}; };
  for (int copy = 0; copy < 2; ++copy) {
    const auto add = [&](const auto &draw) {
      auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, doc.PathList().getNextID());
      draw(*s);
      doc.add(std::move(s), 0, TDocument::Records::Compute);
    };
    const float r = 30 * scale;
    add([&](TQN_Path &s) { s.drawLinePath(at(0, 0), at(360, 0)); });
    add([&](TQN_Path &s) { s.drawBezierPath(at(360, 0), at(385, 120), at(372, 260), at(330, 330)); });
    add([&](TQN_Path &s) { s.drawArcPath(at(300, 330), {r, r}, at(330, 330), at(300, 360), 90); });
    add([&](TQN_Path &s) { s.drawLinePath(at(300, 360), at(60, 360)); });
    add([&](TQN_Path &s) { s.drawArcPath(at(60, 330), {r, r}, at(60, 360), at(30, 330), 90); });
    add([&](TQN_Path &s) { s.drawBezierPath(at(30, 330), at(-12, 260), at(-25, 120), at(0, 0)); });
    add([&](TQN_Path &s) { s.drawEllipsePath(at(180, 50), 110 * scale, 28 * scale); });
  }
}

// Arg: the scale of the panel (see addSidePanelTwice).
void BM_OpenPieceDrawnTwice(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  addSidePanelTwice(editor, static_cast<float>(state.range(0)));
  openSavedDrawing(state, drawing, QStringLiteral("twice.qnd"));
  state.counters["shapes_kept"] = editor.doc().PathList().Count();
  state.counters["duplicates_removed"] = editor.loadReport().duplicatesRemoved();
}
BENCHMARK(BM_OpenPieceDrawnTwice)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// One line added as the line tool adds it, to a drawing of 5,000 shapes with their
// records: the line, its records, and the undo snapshot.
void BM_AddOneLineWithUndo(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  bench::addShapeGrid(editor, 5000, true);
  commandFinished(editor);
  int i = 0;
  for (auto _ : state) {
    const float x = static_cast<float>((i * 37) % 390), y = static_cast<float>((i * 13) % 190);
    ++i;
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid,
                                        editor.doc().PathList().getNextID());
    s->drawLinePath({x + 0.3f, y + 0.2f}, {x + 9.1f, y + 5.3f});
    editor.addShape(std::move(s), editor.activeLayer());
    commandFinishedAddingShapes(editor);
  }
  state.counters["shapes"] = editor.doc().PathList().Count();
  state.counters["records"] = editor.doc().intersections().Count();
}
BENCHMARK(BM_AddOneLineWithUndo)->Unit(benchmark::kMicrosecond);

// A drawing of pattern pieces built shape by shape as the user draws it: each shape
// added with its records and followed by an undo snapshot. Args: the number of shapes,
// and 0 to leave the snapshots out (the adds and their upkeep alone).
void BM_BuildPatternShapeByShape(benchmark::State &state) {
  for (auto _ : state) {
    bench::TBenchEditor drawing;
    bench::addPatternPieces(*drawing.editor, static_cast<int>(state.range(0)), state.range(1) != 0);
    state.counters["records"] = drawing.editor->doc().intersections().Count();
    state.PauseTiming();  // tearing the editor down is not part of the build
    drawing.editor.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildPatternShapeByShape)
    ->Args({40000, 1})
    ->Args({80000, 1})
    ->Args({40000, 0})
    ->Args({80000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One line added as the line tool adds it to a drawing of 80,000 pattern-piece shapes:
// the line, its records and the undo snapshot.
void BM_AddOneLineToLargePattern(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  bench::addPatternPieces(editor, 80000);
  commandFinished(editor);
  int i = 0;
  for (auto _ : state) {
    // Across a side of a piece, so that the line has records.
    const float x = static_cast<float>((i * 7) % 100) * 60.0f + 20.0f, y = static_cast<float>((i * 3) % 100) * 60.0f;
    ++i;
    auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid,
                                        editor.doc().PathList().getNextID());
    s->drawLinePath({x, y - 3.0f}, {x + 1.0f, y + 3.0f});
    editor.addShape(std::move(s), editor.activeLayer());
    commandFinishedAddingShapes(editor);
  }
  state.counters["shapes"] = editor.doc().PathList().Count();
  state.counters["records"] = editor.doc().intersections().Count();
}
BENCHMARK(BM_AddOneLineToLargePattern)->Unit(benchmark::kMillisecond);

}  // namespace
