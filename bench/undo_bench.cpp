// Undo snapshots, undo and redo of large drawings: 5,000 shapes and 10,000 stitching holes,
// dense crossings, and a sheet of 5,000 pattern-piece shapes.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/shape.h"
#include "model/shape_list.h"
#include "bench_editor.h"
#include "pattern_pieces.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "shell/undo.h"

namespace {

using namespace quillon;

struct LargeDrawing : bench::TBenchEditor {
  LargeDrawing() {
    bench::addShapeGrid(*editor, 5000, false);
    bench::addHoleRows(*editor, 10000, 200, 500.0f, TStrokeDash::Dot);
  }
};

void BM_UndoSnapshot(benchmark::State &state) {
  LargeDrawing drawing;
  for (auto _ : state) takeUndoSnapshot(*drawing.editor);
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

void BM_UndoThenRedo(benchmark::State &state) {
  LargeDrawing drawing;
  takeUndoSnapshot(*drawing.editor);
  for (auto _ : state) {
    undo(*drawing.editor);
    redo(*drawing.editor);
  }
  state.SetItemsProcessed(state.iterations() * 2);  // per item: one undo or one redo
}
BENCHMARK(BM_UndoThenRedo)->Unit(benchmark::kMillisecond);

// A line from `from` to 5 mm right and 4 mm down of it, with its intersection records.
void addShortLine(TEditor &editor, TPointF from) {
  auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  s->drawLinePath(from, {from.X + 5.0f, from.Y + 4.0f});
  editor.doc().add(std::move(s), 0, TDocument::Records::Compute);
}

// An undo and a redo as often as the benchmark asks.
void undoAndRedo(benchmark::State &state, TEditor &editor) {
  for (auto _ : state) {
    undo(editor);
    redo(editor);
  }
  state.counters["records"] = editor.doc().intersections().Count();
  state.SetItemsProcessed(state.iterations() * 2);
}

// One undo and one redo on the drawing of dense crossings: both rebuild its 297,025
// records.
void BM_UndoRedoDenseCrossings(benchmark::State &state) {
  bench::TBenchEditor drawing;
  bench::addDenseCrossings(*drawing.editor);
  addShortLine(*drawing.editor, {0.2f, 0.2f});
  takeUndoSnapshot(*drawing.editor);
  undoAndRedo(state, *drawing.editor);
}
BENCHMARK(BM_UndoRedoDenseCrossings)->Unit(benchmark::kMillisecond);

// One step back and forth on the drawing of dense crossings, as an assistant's undo and
// redo of the line it just drew: the two states differ by one short line and its few
// records, and each step rebuilds the document from its state.
void BM_UndoRedoOneLineOnDenseCrossings(benchmark::State &state) {
  bench::TBenchEditor drawing;
  bench::addDenseCrossings(*drawing.editor);
  takeUndoSnapshot(*drawing.editor);
  addShortLine(*drawing.editor, {100.0f, 100.0f});
  takeUndoSnapshot(*drawing.editor);
  undoAndRedo(state, *drawing.editor);
}
BENCHMARK(BM_UndoRedoOneLineOnDenseCrossings)->Unit(benchmark::kMillisecond);

// The snapshot an edit of that drawing takes after the change: every shape and record
// stored again (the shapes that did not change shared with the state before).
void BM_UndoSnapshotDenseCrossings(benchmark::State &state) {
  bench::TBenchEditor drawing;
  bench::addDenseCrossings(*drawing.editor);
  takeUndoSnapshot(*drawing.editor);
  for (auto _ : state) takeUndoSnapshot(*drawing.editor);
  state.counters["records"] = drawing.editor->doc().intersections().Count();
}
BENCHMARK(BM_UndoSnapshotDenseCrossings)->Unit(benchmark::kMillisecond);

// A sheet of pattern pieces of 5,000 lines and corner arcs with the records where they meet,
// as a user edits it: one line is moved and the command stores its state (every other
// shape shared with the state before), and that step is undone and redone.
struct PiecesDrawing : bench::TBenchEditor {
  TQN_Path *line = nullptr;
  PiecesDrawing() {
    bench::addPatternPieces(*editor, 5000);
    line = editor->doc().PathList()[0];
    takeUndoSnapshot(*editor);
  }
  // Moves the line 0.5 mm right on even steps and back on odd ones.
  void moveLine(std::int64_t step) {
    const float dx = step % 2 == 0 ? 0.5f : -0.5f;
    editor->modify(line, [&](TQN_Path &s) {
      s.drawLinePath({s.StartPt().X + dx, s.StartPt().Y}, {s.EndPt().X + dx, s.EndPt().Y});
    });
  }
};

void BM_UndoSnapshotPiecesOneLineMoved(benchmark::State &state) {
  PiecesDrawing drawing;
  std::int64_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    drawing.moveLine(step++);
    state.ResumeTiming();
    takeUndoSnapshot(*drawing.editor);
  }
  state.counters["records"] = drawing.editor->doc().intersections().Count();
}
BENCHMARK(BM_UndoSnapshotPiecesOneLineMoved)->Unit(benchmark::kMillisecond);

void BM_UndoRedoPiecesOneLineMoved(benchmark::State &state) {
  PiecesDrawing drawing;
  drawing.moveLine(0);
  takeUndoSnapshot(*drawing.editor);
  undoAndRedo(state, *drawing.editor);
}
BENCHMARK(BM_UndoRedoPiecesOneLineMoved)->Unit(benchmark::kMillisecond);

// A short line drawn across a side of a piece of that sheet, with its records, as the line
// tool adds it, and the state the command then stores: the state before with the new line
// and its records appended. 500 lines, one a step, on pieces all over the sheet.
void BM_UndoSnapshotPiecesOneLineAdded(benchmark::State &state) {
  PiecesDrawing drawing;
  TEditor &editor = *drawing.editor;
  int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const float x = static_cast<float>(step % 25) * 60.0f + 20.0f, y = static_cast<float>(step / 25 % 25) * 60.0f - 2.0f;
    ++step;
    addShortLine(editor, {x, y});
    if (firstShapeAddedSinceLastState(editor) < 0) state.SkipWithError("the add was not seen as an append");
    state.ResumeTiming();
    takeUndoSnapshotAfterAdding(editor);
  }
  state.counters["records"] = editor.doc().intersections().Count();
}
BENCHMARK(BM_UndoSnapshotPiecesOneLineAdded)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The part of one add's state that the store's shared blocks take on (what the rest of the
// snapshot costs is the same either way): the state's shape and record tables made from the
// sheet's last state with one element appended, with the shared blocks the store keeps
// (the list of blocks copied, the last block copied once it is shared) against plain
// vectors (every element copied).
void BM_UndoStateTablesAfterAddShared(benchmark::State &state) {
  PiecesDrawing drawing;
  const TUndoState &last = drawing.editor->FUndoStore.FUndoList.back();
  for (auto _ : state) {
    auto shapes = last.Shapes;
    shapes.push_back(last.Shapes.back());
    auto records = last.Intersections;
    records.push_back(last.Intersections.back());
    benchmark::DoNotOptimize(&shapes);
    benchmark::DoNotOptimize(&records);
  }
  state.counters["shapes"] = static_cast<double>(last.Shapes.size());
  state.counters["records"] = static_cast<double>(last.Intersections.size());
}
BENCHMARK(BM_UndoStateTablesAfterAddShared)->Unit(benchmark::kMicrosecond);

void BM_UndoStateTablesAfterAddPlainVectors(benchmark::State &state) {
  PiecesDrawing drawing;
  const TUndoState &last = drawing.editor->FUndoStore.FUndoList.back();
  const std::vector<std::shared_ptr<const TQN_Path>> lastShapes(last.Shapes.begin(), last.Shapes.end());
  const std::vector<TStoredIntersection> lastRecords(last.Intersections.begin(), last.Intersections.end());
  for (auto _ : state) {
    auto shapes = lastShapes;
    shapes.push_back(lastShapes.back());
    auto records = lastRecords;
    records.push_back(lastRecords.back());
    benchmark::DoNotOptimize(shapes.data());
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_UndoStateTablesAfterAddPlainVectors)->Unit(benchmark::kMicrosecond);

}  // namespace
