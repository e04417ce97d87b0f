// The sewing order: reordering 10,000 holes laid in no order on 500 lines, and the undo
// snapshot of a pattern drawing with its holes while the stitch simulation is shown
// (the order is checked before every snapshot) against one while it is hidden.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench_editor.h"
#include "model/document.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "pattern_pieces.h"
#include "shell/command_end.h"
#include "shell/editor.h"
#include "shell/options.h"
#include "shell/undo.h"
#include "stitching/sewing_order.h"

namespace {

using namespace quillon;

TQN_Path *addLineShape(TEditor &editor, TPointF a, TPointF b) {
  auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, editor.doc().PathList().getNextID());
  s->drawLinePath(a, b);
  return editor.doc().add(std::move(s), 0);
}

// 125 squares of four 80 mm stitching lines (500 hosts), 100 mm apart, with holes every
// 4 mm along each line (10,000 holes) added in a shuffled order and left unlinked.
struct ShuffledSeams : bench::TBenchEditor {
  std::vector<TQN_Path *> holes;
  ShuffledSeams() {
    std::vector<TPointF> points;
    for (int square = 0; square < 125; ++square) {
      const float x = float(square % 12) * 100.0f, y = float(square / 12) * 100.0f;
      const TPointF corners[4] = {{x, y}, {x + 80, y}, {x + 80, y + 80}, {x, y + 80}};
      for (int side = 0; side < 4; ++side) {
        const TPointF a = corners[side], b = corners[(side + 1) % 4];
        addLineShape(*editor, a, b);
        for (int i = 0; i < 20; ++i) {
          const float t = float(i) / 20.0f;
          points.push_back({a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t});
        }
      }
    }
    std::mt19937 random(500);
    std::shuffle(points.begin(), points.end(), random);
    for (TPointF p : points) bench::addHoleAt(*editor, p.X, p.Y);
    for (TQN_Path *s : editor->doc().PathList())
      if (s->isKind(TShapeKind::Hole)) holes.push_back(s);
  }
};

void BM_ReorderHolesAlongHosts(benchmark::State &state) {
  ShuffledSeams drawing;
  for (auto _ : state) benchmark::DoNotOptimize(reorderStitchesAlongShapes(drawing.editor->doc(), drawing.holes));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(drawing.holes.size()));
}
BENCHMARK(BM_ReorderHolesAlongHosts)->Unit(benchmark::kMillisecond);

// About 2,000 shapes of pattern pieces, with holes every 3 mm along each straight side,
// each side's holes linked in sewing order.
struct StitchedPattern : bench::TBenchEditor {
  StitchedPattern() {
    bench::addPatternPieces(*editor, 2000);
    std::vector<TQN_Path *> lines;
    for (TQN_Path *s : editor->doc().PathList())
      if (s->isKind(TShapeKind::Line)) lines.push_back(s);
    for (const TQN_Path *line : lines) {
      const TPointF a = line->StartPt(), b = line->EndPt();
      const float length = std::hypot(b.X - a.X, b.Y - a.Y);
      const int n = static_cast<int>(length / 3.0f);
      TQN_Path *previous = nullptr;
      for (int i = 0; i <= n; ++i) {
        const float t = float(i) * 3.0f / length;
        bench::addHoleAt(*editor, a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t);
        TQN_Path *hole = editor->doc().PathList()[editor->doc().PathList().Count() - 1];
        if (previous) {
          previous->FNextStitchID = hole->ID();
          hole->FPrevStitchID = previous->ID();
        }
        previous = hole;
      }
    }
    commandFinished(*editor);
  }
};

void snapshotWithSimulation(benchmark::State &state, bool shown) {
  StitchedPattern drawing;
  drawing.editor->changeOptions().ShowStitchPattern = shown;
  for (auto _ : state) commandFinished(*drawing.editor);
  state.counters["shapes"] = drawing.editor->doc().PathList().Count();
}
void BM_SnapshotSimulationHidden(benchmark::State &state) { snapshotWithSimulation(state, false); }
void BM_SnapshotSimulationShown(benchmark::State &state) { snapshotWithSimulation(state, true); }
BENCHMARK(BM_SnapshotSimulationHidden)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotSimulationShown)->Unit(benchmark::kMillisecond);

}  // namespace
