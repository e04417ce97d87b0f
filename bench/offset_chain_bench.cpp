// The offset of a whole chain, as the Offset tool's preview makes it on every pointer
// move and POST /shapes/offset/smart makes it once: a circle of radius 60 drawn as 200
// cubics, offset 3 mm inward; an open zigzag of 200 lines 2 mm apart and 3 mm high,
// offset 3 mm on its valley side; a closed chain of 49 lines, arcs and curves round a
// circle of radius 50, offset 3 mm outward; a heart of two cubics 57 mm wide at 3/16 in,
// inside and out, and at 3 in inside, the value the width box holds a moment while
// "3/16" is typed (the preview follows every key).
// The same chains, and a bag panel 240 x 160 mm of 200 pieces (cubic and arc scallops, V
// notches, a tab of three cubics, short lines, round corners), are also timed as the
// preview draws them on a pointer move: selected in an editor, the pointer inside or
// outside, drawOffsetPreview painting onto a window-sized picture. A preview that keeps up
// with the pointer takes less than a frame (16 ms). Hundreds of lines lying on one another
// (a line gone back and forth 400 and 866 times) are offset well within 2 s.
// The path the tool runs is also timed on its own: the pieces in the order they were drawn
// (the bag panel's file with its numbers as the drawing's), sorted into a chain as the tool
// sorts them, then offsetChain: the bag panel inside at 3 mm and outside at 3/16 in (each
// within a frame), and the zigzag on either side.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "bench_editor.h"
#include "model/shape.h"
#include "pattern_pieces.h"
#include "shell/pointer_state.h"
#include "shell/tool_panel.h"
#include "shell/view_transform.h"
#include "stitching/chain_distribution.h"
#include "support/test_env.h"
#include "tools/offset_builder.h"
#include "tools/offset_tool.h"

namespace {

using namespace quillon;

TPointF onCircle(double r, double a) { return {float(r * std::cos(a)), float(r * std::sin(a))}; }

std::unique_ptr<TQN_Path> newPiece() { return std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1); }

// A circle of radius 60 as 200 cubics, each with the handles of a circular arc.
std::vector<std::unique_ptr<TQN_Path>> circleOfCubics() {
  std::vector<std::unique_ptr<TQN_Path>> out;
  constexpr int kPieces = 200;
  const double step = 2.0 * std::numbers::pi / kPieces, r = 60.0, handle = r * 4.0 / 3.0 * std::tan(step / 4.0);
  for (int i = 0; i < kPieces; ++i) {
    const double a = step * i, b = step * (i + 1);
    auto s = newPiece();
    s->drawBezierPath(onCircle(r, a), onCircle(r, a) + TPointF(float(-std::sin(a) * handle), float(std::cos(a) * handle)),
                      onCircle(r, b) - TPointF(float(-std::sin(b) * handle), float(std::cos(b) * handle)),
                      onCircle(r, b));
    out.push_back(std::move(s));
  }
  return out;
}

// An open zigzag of 200 lines: (0,0)-(2,3)-(4,0)-...
std::vector<std::unique_ptr<TQN_Path>> zigzag() {
  std::vector<std::unique_ptr<TQN_Path>> out;
  for (int i = 0; i < 200; ++i) {
    auto s = newPiece();
    s->drawLinePath({2.0f * float(i), i % 2 == 0 ? 0.0f : 3.0f}, {2.0f * float(i + 1), i % 2 == 0 ? 3.0f : 0.0f});
    out.push_back(std::move(s));
  }
  return out;
}

// 49 pieces round a circle of radius 50, in turn a chord, an arc of the circle and a
// curve bulging 4 mm outward: corners of every kind, convex and concave.
std::vector<std::unique_ptr<TQN_Path>> mixedChain() {
  std::vector<std::unique_ptr<TQN_Path>> out;
  constexpr int kPieces = 49;
  const double step = 2.0 * std::numbers::pi / kPieces, r = 50.0;
  for (int i = 0; i < kPieces; ++i) {
    const double a = step * i, b = step * (i + 1);
    const TPointF from = onCircle(r, a), to = onCircle(r, b);
    auto s = newPiece();
    if (i % 3 == 0) {
      s->drawLinePath(from, to);
    } else if (i % 3 == 1) {
      s->drawArcPath({0.0f, 0.0f}, {float(r), float(r)}, from, to, float(step * 180.0 / std::numbers::pi));
    } else {
      const TPointF out1 = onCircle(r + 4.0, a + step / 3.0), out2 = onCircle(r + 4.0, a + 2.0 * step / 3.0);
      s->drawBezierPath(from, out1, out2, to);
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The heart of two cubics, in inches as drawn on the 1/8 in grid, in millimetres.
std::vector<std::unique_ptr<TQN_Path>> heart() {
  const auto in = [](double x, double y) { return TPointF(float(x * 25.4), float(y * 25.4)); };
  std::vector<std::unique_ptr<TQN_Path>> out;
  out.push_back(newPiece());
  out.back()->drawBezierPath(in(7, 3.25), in(7, 1.75), in(9.25, 2.75), in(7, 5.5));
  out.push_back(newPiece());
  out.back()->drawBezierPath(in(7, 5.5), in(4.75, 2.75), in(7, 1.75), in(7, 3.25));
  return out;
}

void offsetOnce(benchmark::State &state, const std::vector<std::unique_ptr<TQN_Path>> &owned, TPointF pointer,
                bool closed, float distance = 3.0f) {
  std::vector<TQN_Path *> chain;
  for (const auto &s : owned) chain.push_back(s.get());
  const TOffsetPen pen;
  std::size_t made = 0;
  for (auto _ : state) {
    const std::vector<std::unique_ptr<TQN_Path>> copies = offsetChain(chain, distance, pointer, closed, pen);
    made = copies.size();
    benchmark::DoNotOptimize(copies.data());
  }
  state.counters["shapes"] = double(made);
}

// The preview of the offset of the pieces (moved into an editor's drawing, selected)
// with the pointer at `pointer` and the width `distance`, as a pointer move draws it.
void previewOnce(benchmark::State &state, std::vector<std::unique_ptr<TQN_Path>> pieces, TPointF pointer,
                 float distance) {
  if (pieces.empty()) {
    state.SkipWithError("no pieces");
    return;
  }
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  for (auto &s : pieces) {
    s->SetSelected(true);
    editor.doc().add(std::move(s), 0);
  }
  editor.pointer().FLastMousePos = realToVirtual(editor.view(), pointer);
  editor.panel().nbOffsetDist1 = distance;
  QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&canvas);
    drawOffsetPreview(editor, painter);
  }
}

// The bag panel, turned from the file's y up into the drawing's y down within its 160 mm:
// its inside and outside points (120, 80) and (300, 80) stay where they are.
std::vector<std::unique_ptr<TQN_Path>> bagPanel() {
  return bench::outlineFromJson(test::fixturePath(QStringLiteral("offset/bag_panel_200.json")), 160.0);
}

// The offset as the tool makes it from pieces selected in the order they were drawn: the
// chain sorted as the tool sorts it (sortChain, reversing pieces where needed), closed
// where its ends meet within half a millimetre, then offsetChain with the preview pen.
void offsetAsTool(benchmark::State &state, const std::vector<std::unique_ptr<TQN_Path>> &owned, TPointF pointer,
                  float distance) {
  std::vector<TQN_Path *> selected;
  for (const auto &s : owned) selected.push_back(s.get());
  const TOffsetPen pen;
  std::size_t made = 0;
  for (auto _ : state) {
    std::vector<TQN_Path *> chain;
    std::vector<std::unique_ptr<TQN_Path>> reversed;
    if (!sortChain(selected, chain, reversed,
                   {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()})) {
      state.SkipWithError("the pieces form no chain");
      return;
    }
    const TPointF gap = chain.back()->EndPt() - chain.front()->StartPt();
    const bool closed = std::fabs(gap.X) <= 0.5f && std::fabs(gap.Y) <= 0.5f;
    const std::vector<std::unique_ptr<TQN_Path>> copies = offsetChain(chain, distance, pointer, closed, pen);
    made = copies.size();
    benchmark::DoNotOptimize(copies.data());
  }
  state.counters["shapes"] = double(made);
}

// The bag panel's 200 pieces in the file's order with the file's numbers as the drawing's
// (bench/../tests/fixtures/offset/bag_panel_200.json), as the tool takes them. Arguments:
// the width in thousandths of a millimetre (3 mm, 3/16 in); 0 or 1: the pointer inside
// (120, 80) or outside (300, 80).
void BM_OffsetToolBagPanel(benchmark::State &state) {
  const std::vector<std::unique_ptr<TQN_Path>> pieces =
      bench::outlineFromJson(test::fixturePath(QStringLiteral("offset/bag_panel_200.json")), std::nullopt);
  const TPointF pointer = state.range(1) == 0 ? TPointF(120.0f, 80.0f) : TPointF(300.0f, 80.0f);
  offsetAsTool(state, pieces, pointer, float(state.range(0)) / 1000.0f);
}
// The zigzag as the tool takes it; 0 or 1: offset on its valley side (the pointer below,
// at y -1) or its peak side (above, at y 4).
void BM_OffsetToolZigzag200Lines(benchmark::State &state) {
  offsetAsTool(state, zigzag(), state.range(0) == 0 ? TPointF(3.0f, -1.0f) : TPointF(3.0f, 4.0f), 3.0f);
}

// Arguments: the width in thousandths of a millimetre (3 mm, 3/16 in); 0 or 1: the pointer
// inside or outside.
void BM_OffsetPreviewBagPanel(benchmark::State &state) {
  const TPointF pointer = state.range(1) == 0 ? TPointF(120.0f, 80.0f) : TPointF(300.0f, 80.0f);
  previewOnce(state, bagPanel(), pointer, float(state.range(0)) / 1000.0f);
}
// 0 or 1: the pointer inside or outside the ring of 49 pieces.
void BM_OffsetPreviewMixed49(benchmark::State &state) {
  previewOnce(state, mixedChain(), state.range(0) == 0 ? TPointF(0.0f, 0.0f) : TPointF(0.0f, 80.0f), 3.0f);
}
void BM_OffsetPreview200Cubics(benchmark::State &state) {
  previewOnce(state, circleOfCubics(), {0.0f, 0.0f}, 3.0f);
}
void BM_OffsetPreviewZigzag200Lines(benchmark::State &state) {
  previewOnce(state, zigzag(), {3.0f, -1.0f}, 3.0f);
}

// An open chain of `count` lines lying on one another: a 100 mm line gone back and forth.
std::vector<std::unique_ptr<TQN_Path>> coincidentLines(int count) {
  std::vector<std::unique_ptr<TQN_Path>> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(newPiece());
    if (i % 2 == 0) out.back()->drawLinePath({0.0f, 0.0f}, {100.0f, 0.0f});
    else out.back()->drawLinePath({100.0f, 0.0f}, {0.0f, 0.0f});
  }
  return out;
}
// Argument: how many lines.
void BM_OffsetChainCoincidentLines(benchmark::State &state) {
  offsetOnce(state, coincidentLines(int(state.range(0))), {50.0f, 10.0f}, false);
}

void BM_OffsetChain200Cubics(benchmark::State &state) { offsetOnce(state, circleOfCubics(), {0.0f, 0.0f}, true); }
void BM_OffsetChainZigzag200Lines(benchmark::State &state) { offsetOnce(state, zigzag(), {3.0f, -1.0f}, false); }
void BM_OffsetChainMixed49(benchmark::State &state) { offsetOnce(state, mixedChain(), {0.0f, 80.0f}, true); }
// Argument: the distance in thousandths of an inch; 0 or 1: the pointer inside or outside.
void BM_OffsetHeart(benchmark::State &state) {
  const TPointF pointer = state.range(1) == 0 ? TPointF(177.8f, 100.0f) : TPointF(177.8f, 30.0f);
  offsetOnce(state, heart(), pointer, true, float(state.range(0)) * 0.0254f);
}

}  // namespace

BENCHMARK(BM_OffsetChain200Cubics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetChainZigzag200Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetChainMixed49)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetChainCoincidentLines)->Arg(400)->Arg(866)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetHeart)->Args({188, 0})->Args({188, 1})->Args({3000, 0})->Args({3000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetToolBagPanel)
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Args({4763, 0})
    ->Args({4763, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetToolZigzag200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetPreviewBagPanel)
    ->Args({3000, 0})
    ->Args({3000, 1})
    ->Args({4763, 0})
    ->Args({4763, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetPreviewMixed49)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetPreview200Cubics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetPreviewZigzag200Lines)->Unit(benchmark::kMillisecond);
