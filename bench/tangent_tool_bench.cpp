// The tangent tool as the user drives it: one pointer move over a drawing of 2,000 shapes
// with two or three selected circles, through the editor's pointer handler (snapping,
// the scene's solving and choice), and the scene's overlay painted over the drawing box.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "bench_editor.h"
#include "construct/tangent_scene_tool.h"
#include "shell/view_transform.h"
#include "tools/pointer.h"

namespace {

using namespace quillon;

struct TangentDrawing : bench::TBenchEditor {
  explicit TangentDrawing(int primitives) {
    bench::addShapeGrid(*editor, 2000, true);
    // A belt end's round, a buckle hole and a loop's round below the grid.
    const float circles[3][3] = {{60.0f, 110.0f, 18.0f}, {130.0f, 115.0f, 10.0f}, {95.0f, 150.0f, 8.0f}};
    for (int i = 0; i < primitives; ++i) {
      auto s = std::make_unique<TQN_Path>(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, editor->doc().PathList().getNextID());
      s->drawEllipsePath({circles[i][0], circles[i][1]}, 2.0f * circles[i][2], 2.0f * circles[i][2]);
      s->SetSelected(true);
      editor->doc().add(std::move(s), 0);
    }
    editor->view().FBoxWidth = 1600.0f;
    editor->view().FBoxHeight = 1000.0f;
    editor->view().FScale = 6.0f;
    chkTangentCircleModeChange(*editor, true);
  }
};

// Pointer positions in pixels on a loop between the circles, as a hand sweeps there.
std::vector<TPointF> sweep(const TEditor &editor) {
  std::vector<TPointF> path;
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 64.0;
    const TPointF mm{static_cast<float>(95.0 + 40.0 * std::cos(a)), static_cast<float>(125.0 + 25.0 * std::sin(a))};
    path.push_back(realToVirtual(editor.view(), mm));
  }
  return path;
}

void BM_TangentToolPointerMove(benchmark::State &state) {
  TangentDrawing d(static_cast<int>(state.range(0)));
  TEditor &e = *d.editor;
  if (!findTangentTool(e) || !(findTangentTool(e)->Scene2 || findTangentTool(e)->Scene3)) {
    state.SkipWithError("no tangent scene");
    return;
  }
  const std::vector<TPointF> path = sweep(e);
  std::size_t step = 0;
  for (auto _ : state) {
    const TPointF p = path[step++ % path.size()];
    pointerMove(e, 0, p.X, p.Y);
  }
}
BENCHMARK(BM_TangentToolPointerMove)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_TangentToolOverlayPaint(benchmark::State &state) {
  TangentDrawing d(static_cast<int>(state.range(0)));
  TEditor &e = *d.editor;
  const std::vector<TPointF> path = sweep(e);
  QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
  std::size_t step = 0;
  for (auto _ : state) {
    const TPointF p = path[step++ % path.size()];
    state.PauseTiming();
    pointerMove(e, 0, p.X, p.Y);
    state.ResumeTiming();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTangentScene(e, painter);
  }
}
BENCHMARK(BM_TangentToolOverlayPaint)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
