// The work of one pointer move on a drawing of 5,000 shapes with its intersections: the
// snap search at the pointer (5 px) and a hit test with the loose tolerance.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "model/intersection_upkeep.h"
#include "model/shape.h"
#include "model/shape_list.h"
#include "bench_editor.h"
#include "shell/editor.h"
#include "shell/editor_ui.h"
#include "tools/hit_test.h"
#include "tools/snapping.h"

namespace {

using namespace quillon;

struct PointerDrawing : bench::TBenchEditor {
  float side = 0.0f;

  explicit PointerDrawing(int count) {
    // The fixed seed gives repeated runs of one build the same shapes, so their times can be
    // compared.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // The side grows with the square root of the count, which keeps the density at one shape per
    // 400 square units however many there are; 5,000 shapes give a side of about 1,414.
    side = 20.0f * std::sqrt(static_cast<float>(count));
    TDocument &doc = editor->doc();
    for (int i = 0; i < count; ++i) {
      const TPointF p{uniform(0, side), uniform(0, side)};
      auto s = std::make_unique<TQN_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, doc.PathList().getNextID());
      switch (i % 4) {
        case 0: s->drawLinePath(p, {p.X + uniform(-25, 25), p.Y + uniform(-25, 25)}); break;
        case 1: {
          const float r = uniform(3, 15);
          s->drawArcPath(p, {r, r}, {p.X + r, p.Y}, {p.X, p.Y + r}, 90);
          break;
        }
        case 2: s->drawEllipsePath(p, uniform(4, 25), uniform(4, 25)); break;
        default:
          s->drawBezierPath(p, {p.X + uniform(-15, 15), p.Y + uniform(-15, 15)},
                            {p.X + uniform(-15, 15), p.Y + uniform(-15, 15)},
                            {p.X + uniform(-25, 25), p.Y + uniform(-25, 25)});
      }
      doc.add(std::move(s), 0);
    }
    // This has to follow the loop, since the intersections depend on all the shapes being in
    // place.
    editor->btnRecalcIntersectionsClick();
    // The benchmarks multiply drawing coordinates by this scale to get pointer positions, so the 5
    // px snap distance covers 1.25 drawing units.
    editor->view().FScale = 4.0f;
  }
};

PointerDrawing &pointerDrawing() {
  // Built on the first call and then shared by both benchmarks, which call this before their timed
  // loops. Neither may change the shapes, or the other would measure a different drawing.
  static PointerDrawing d(5000);
  return d;
}

void BM_SnapToNearest(benchmark::State &state) {
  PointerDrawing &d = pointerDrawing();
  TEditor &e = *d.editor;
  int k = 0;
  for (auto _ : state) {
    // The pointer moves 37 units across and 53 down per iteration and wraps at the side, so the
    // searches spread over crowded and empty places. With a side of about 1,414, step 39 gives
    // 1,443 and wraps to about x = 29.
    const float x = std::fmod(37.0f * float(k), d.side) * e.view().FScale;
    const float y = std::fmod(53.0f * float(k), d.side) * e.view().FScale;
    ++k;
    TPointF target;
    benchmark::DoNotOptimize(snapToNearest(e, x, y, 5.0f, e.doc().PathList(), false, target, false));
  }
  state.counters["intersections"] = double(e.doc().intersections().Count());
}
BENCHMARK(BM_SnapToNearest)->Unit(benchmark::kMicrosecond);

void BM_HitTestLoose(benchmark::State &state) {
  PointerDrawing &d = pointerDrawing();
  TEditor &e = *d.editor;
  int k = 0;
  for (auto _ : state) {
    const float x = std::fmod(37.0f * float(k), d.side) * e.view().FScale;
    const float y = std::fmod(53.0f * float(k), d.side) * e.view().FScale;
    ++k;
    benchmark::DoNotOptimize(shapesAtScreenPoint(e, e.doc().PathList(), false, x, y, true, false, false));
  }
}
BENCHMARK(BM_HitTestLoose)->Unit(benchmark::kMicrosecond);

}  // namespace
