// Holes placed around a closed loop about 1 m long (a rounded rectangle of four lines and
// four arcs) at a 3 mm pitch, in a drawing that already holds 5,000 holes and 1,000 other
// shapes: the loop walk that places linked holes as it goes, and the SmartCorner
// distribution over the same loop. Each iteration starts from the same drawing.
// And the whole click of the stitching tool on a loop about 200 mm round beside 1,000 to
// 80,000 holes of other seams: finding the loop, the pitch search, the holes and the end
// of the command with its undo state. And a Uniform loop click on a bag panel outline of
// 200 pieces, with its pitch search of 99 trial walks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "bench_editor.h"
#include "model/draw_palette.h"
#include "pattern_pieces.h"
#include "support/test_env.h"
#include "shell/command_end.h"
#include "stitching/chain_distribution.h"
#include "stitching/corner_distribution.h"
#include "stitching/hole_placement.h"
#include "stitching/hole_walking.h"
#include "stitching/stitch_tool.h"
#include "shell/view_transform.h"
#include "tools/tool_change.h"

namespace {

using namespace quillon;

constexpr float kPitch = 3.0f;

// Takes the shapes added after the first `shapesBefore` out again (the holes a run placed).
void removeShapesFrom(TEditor &editor, int shapesBefore) {
  TShapeList &shapes = editor.doc().PathList();
  std::vector<TQN_Path *> placed;
  for (int i = shapesBefore; i < shapes.Count(); ++i) placed.push_back(shapes[i]);
  editor.doc().remove(placed);
  editor.tool().FLastStitch = nullptr;
}

// A drawing of 1,000 shapes with intersections, `holes` holes on seams of other pieces
// (rows of 100 at the pitch, 6 mm apart, to the right of x = 500) and a closed loop below
// the shapes: a w x h rectangle at (0, 300) with corners of radius r, four lines and four
// arcs.
struct HolesAndLoop : bench::TBenchEditor {
  std::vector<TQN_Path *> loop;
  int shapesBefore = 0;

  HolesAndLoop(int holes, float w, float h, float r) {
    TDocument &doc = editor->doc();
    bench::addShapeGrid(*editor, 1000, true);
    TPrickingIron *iron = editor->tool().FSelectedPrickingIron;
    for (int i = 0; i < holes; ++i) {
      auto hole = std::make_unique<TQN_Path>(kStitchingHolePaletteIndex, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid,
                                             doc.PathList().getNextID());
      hole->createStichPath({500.0f + float(i % 100) * kPitch, float(i / 100) * 6.0f}, false, iron, -90.0f, 0.0f);
      doc.add(std::move(hole), 0);
    }
    const float x0 = 0.0f, y0 = 300.0f;
    const auto line = [&](TPointF a, TPointF b) {
      auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, doc.PathList().getNextID());
      s->drawLinePath(a, b);
      loop.push_back(doc.add(std::move(s), 0, TDocument::Records::Compute));
    };
    const auto arc = [&](TPointF c, float from) {
      const double t0 = from * M_PI / 180.0, t1 = (from + 90.0) * M_PI / 180.0;
      auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.0f, TStrokeDash::Solid, doc.PathList().getNextID());
      s->drawArcPath(c, {r, r}, {float(c.X + r * std::cos(t0)), float(c.Y + r * std::sin(t0))},
                     {float(c.X + r * std::cos(t1)), float(c.Y + r * std::sin(t1))}, 90.0f);
      loop.push_back(doc.add(std::move(s), 0, TDocument::Records::Compute));
    };
    line({x0 + r, y0}, {x0 + w - r, y0});
    arc({x0 + w - r, y0 + r}, -90.0f);
    line({x0 + w, y0 + r}, {x0 + w, y0 + h - r});
    arc({x0 + w - r, y0 + h - r}, 0.0f);
    line({x0 + w - r, y0 + h}, {x0 + r, y0 + h});
    arc({x0 + r, y0 + h - r}, 90.0f);
    line({x0, y0 + h - r}, {x0, y0 + r});
    arc({x0 + r, y0 + r}, 180.0f);
    shapesBefore = doc.PathList().Count();
  }

  // Takes the holes the last run placed out again.
  void reset() { removeShapesFrom(*editor, shapesBefore); }
};

// 5,000 holes beside a loop of 317 x 200 mm with corners of radius 20, 999.7 mm round.
HolesAndLoop &drawing() {
  static HolesAndLoop d(5000, 317.0f, 200.0f, 20.0f);
  return d;
}

void BM_WalkHolesAroundLoop(benchmark::State &state) {
  HolesAndLoop &d = drawing();
  int count = 0;
  for (auto _ : state) {
    THolePlacer placer(*d.editor);
    walkHolesOnLoop(placer, count, d.loop, d.loop.front()->StartPt(), false, kPitch);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["holes"] = count;
}
BENCHMARK(BM_WalkHolesAroundLoop)->Unit(benchmark::kMillisecond);

void BM_SmartCornerAroundLoop(benchmark::State &state) {
  HolesAndLoop &d = drawing();
  THoleTally tally;
  for (auto _ : state) {
    std::vector<TQN_Path *> chain;
    std::vector<std::unique_ptr<TQN_Path>> created;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    sortChain(d.loop, chain, created, {nan, nan});
    THolePlacer placer(*d.editor);
    distributeHolesSmartCorner(placer, chain, true, kPitch, 160.0f, tally);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["holes"] = tally.Made();
}
BENCHMARK(BM_SmartCornerAroundLoop)->Unit(benchmark::kMillisecond);

// A click of the stitching tool on the middle of the loop's top side, with the search of
// the pitch (SmartCorner); the loop is 60 x 45 mm with corners of radius 5, 201.4 mm round.
void BM_PrickLoopBesideHoles(benchmark::State &state) {
  HolesAndLoop d(static_cast<int>(state.range(0)), 60.0f, 45.0f, 5.0f);
  TEditor &e = *d.editor;
  e.view().FScale = 4.0f;
  e.panel().FixedPitchLen = kPitch;
  const TPointF click = realToVirtual(e.view(), {30.0f, 300.0f});
  int count = 0;
  for (auto _ : state) {
    // The drawing as the last command left it: its state stored, the tool chosen.
    state.PauseTiming();
    commandFinished(e);
    sbToolsClick(e, TTool::Stitch);
    state.ResumeTiming();
    placeStitchingHoles(e, click.X, click.Y);
    state.PauseTiming();
    count = e.doc().PathList().Count() - d.shapesBefore;
    d.reset();
    state.ResumeTiming();
  }
  state.counters["holes"] = count;
}
BENCHMARK(BM_PrickLoopBesideHoles)->Arg(1000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A click of the stitching tool in corner mode Uniform, the pitch searched (3.85 mm), on
// a cubic scallop of the top of the bag panel (240 x 160 mm, 200 pieces: arc and cubic
// scallops, V notches, a tab, four rounded corners): the whole click, as the user waits
// for it.
void BM_UniformLoopClickBagPanel(benchmark::State &state) {
  bench::TBenchEditor drawing;
  TEditor &e = *drawing.editor;
  for (auto &piece : bench::outlineFromJson(test::fixturePath(QStringLiteral("offset/bag_panel_200.json")), 160.0))
    e.doc().add(std::move(piece), 0, TDocument::Records::Compute);
  const int shapesBefore = e.doc().PathList().Count();
  if (shapesBefore != 200) {
    state.SkipWithError("the bag panel did not load");
    return;
  }
  e.view().FScale = 20.0f;
  e.panel().PitchMode = TPitchMode::Auto;
  e.panel().FixedPitchLen = 3.85f;
  e.panel().CornerModeIndex = 2;
  TPointF middle, direction;
  pointAtLengthFraction(*e.doc().PathList()[130], 0.5f, middle, direction);
  const TPointF click = realToVirtual(e.view(), middle);
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    commandFinished(e);
    sbToolsClick(e, TTool::Stitch);
    state.ResumeTiming();
    placeStitchingHoles(e, click.X, click.Y);
    state.PauseTiming();
    count = e.doc().PathList().Count() - shapesBefore;
    removeShapesFrom(e, shapesBefore);
    state.ResumeTiming();
  }
  state.counters["holes"] = count;
}
BENCHMARK(BM_UniformLoopClickBagPanel)->Unit(benchmark::kMillisecond);

}  // namespace
