// The offset tool's preview of simple corners, as a pointer move draws it: two or three
// pieces (lines, arcs of 20 mm, curves bending gently) selected, the pointer 1.5 mm
// beside the first piece on either side, offset 3 mm. A table of every pair of kinds at
// turns of 45, 90 and 150 degrees either way, and three-piece runs turning so and back;
// the label names each case. The same table times the builder's call alone.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench_editor.h"
#include "model/shape.h"
#include "shell/editor.h"
#include "shell/pointer_state.h"
#include "shell/tool_panel.h"
#include "shell/view_transform.h"
#include "tools/offset_builder.h"
#include "tools/offset_tool.h"

namespace {

using namespace quillon;

constexpr double kDegree = std::numbers::pi / 180.0;

enum class CornerPiece { Line, Arc, Curve };

const char *pieceName(CornerPiece k) {
  return k == CornerPiece::Line ? "line" : k == CornerPiece::Arc ? "arc" : "curve";
}

struct CornerPen {
  double x = 50.0, y = 50.0, heading = 0.0;  // degrees, y down
  // The middle of the last piece drawn and the unit direction it runs there.
  double midX = 0.0, midY = 0.0, dirX = 1.0, dirY = 0.0;
};

TPointF cornerPoint(double x, double y) { return {float(x), float(y)}; }

// One piece 30 mm long from the pen's place in its heading; the pen moves to its end.
std::unique_ptr<TQN_Path> drawPiece(CornerPiece kind, CornerPen &pen) {
  auto s = std::make_unique<TQN_Path>(0, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
  const double h = pen.heading * kDegree;
  if (kind == CornerPiece::Line) {
    const double ex = pen.x + 30.0 * std::cos(h), ey = pen.y + 30.0 * std::sin(h);
    s->drawLinePath(cornerPoint(pen.x, pen.y), cornerPoint(ex, ey));
    pen.midX = (pen.x + ex) / 2;
    pen.midY = (pen.y + ey) / 2;
    pen.dirX = std::cos(h);
    pen.dirY = std::sin(h);
    pen.x = ex;
    pen.y = ey;
  } else if (kind == CornerPiece::Arc) {
    // Radius 20, turning right (clockwise on the screen) through 30 / 20 radians.
    const double r = 20.0, sweep = 30.0 / r;
    const double cx = pen.x - r * std::sin(h), cy = pen.y + r * std::cos(h);
    const double a0 = std::atan2(pen.y - cy, pen.x - cx), a1 = a0 + sweep;
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    s->drawArcPath(cornerPoint(cx, cy), cornerPoint(r, r), cornerPoint(pen.x, pen.y), cornerPoint(ex, ey), float(sweep / kDegree));
    const double am = a0 + sweep / 2;
    pen.midX = cx + r * std::cos(am);
    pen.midY = cy + r * std::sin(am);
    pen.dirX = -std::sin(am);
    pen.dirY = std::cos(am);
    pen.x = ex;
    pen.y = ey;
    pen.heading += sweep / kDegree;
  } else {
    // A curve bending 40 degrees to the left over about 30 mm.
    const double h1 = h, h2 = h - 20 * kDegree, h3 = h - 40 * kDegree;
    const double x1 = pen.x + 10 * std::cos(h1), y1 = pen.y + 10 * std::sin(h1);
    const double x2 = x1 + 10 * std::cos(h2), y2 = y1 + 10 * std::sin(h2);
    const double x3 = x2 + 10 * std::cos(h3), y3 = y2 + 10 * std::sin(h3);
    s->drawBezierPath(cornerPoint(pen.x, pen.y), cornerPoint(x1, y1), cornerPoint(x2, y2), cornerPoint(x3, y3));
    // At time 1/2: the point (P0 + 3 P1 + 3 P2 + P3) / 8, the direction P3 + P2 - P1 - P0.
    pen.midX = (pen.x + 3 * x1 + 3 * x2 + x3) / 8;
    pen.midY = (pen.y + 3 * y1 + 3 * y2 + y3) / 8;
    const double dx = x3 + x2 - x1 - pen.x, dy = y3 + y2 - y1 - pen.y, len = std::hypot(dx, dy);
    pen.dirX = dx / len;
    pen.dirY = dy / len;
    pen.x = x3;
    pen.y = y3;
    pen.heading -= 40;
  }
  return s;
}

struct CornerCase {
  std::vector<CornerPiece> kinds;
  // Degrees at the first joint, positive clockwise on the screen; the second joint of a
  // three-piece run turns back as far (an S, which never crosses itself).
  double turn = 0.0;
  double side = 1.0;  // the pointer left (+1) or right (-1) of the first piece
  std::string label() const {
    std::string out;
    for (CornerPiece k : kinds) out += std::string(out.empty() ? "" : "-") + pieceName(k);
    return out + " turn " + std::to_string(int(turn)) + (side > 0 ? " left" : " right");
  }
};

std::vector<CornerCase> cornerTable() {
  const std::vector<CornerPiece> all{CornerPiece::Line, CornerPiece::Arc, CornerPiece::Curve};
  std::vector<std::vector<CornerPiece>> runs;
  for (CornerPiece a : all)
    for (CornerPiece b : all) runs.push_back({a, b});
  runs.push_back({CornerPiece::Line, CornerPiece::Arc, CornerPiece::Line});
  runs.push_back({CornerPiece::Arc, CornerPiece::Curve, CornerPiece::Line});
  runs.push_back({CornerPiece::Curve, CornerPiece::Line, CornerPiece::Curve});
  std::vector<CornerCase> out;
  for (const auto &kinds : runs)
    for (double turn : {45.0, 90.0, 150.0, -45.0, -90.0, -150.0})
      for (double side : {1.0, -1.0}) out.push_back({kinds, turn, side});
  return out;
}

// The case's pieces, and the pointer beside the first.
std::vector<std::unique_ptr<TQN_Path>> cornerPieces(const CornerCase &c, TPointF &pointer) {
  std::vector<std::unique_ptr<TQN_Path>> pieces;
  CornerPen pen;
  for (std::size_t i = 0; i < c.kinds.size(); ++i) {
    if (i > 0) pen.heading += i == 1 ? c.turn : -c.turn;
    pieces.push_back(drawPiece(c.kinds[i], pen));
    // 1.5 mm beside the middle of the first piece, on the side asked for (the left of the
    // way it runs as seen on the screen: (dy, -dx)).
    if (i == 0) pointer = cornerPoint(pen.midX + pen.dirY * 1.5 * c.side, pen.midY - pen.dirX * 1.5 * c.side);
  }
  return pieces;
}

// The preview as a pointer move draws it: the pieces selected in an editor.
void BM_OffsetPreviewCorner(benchmark::State &state) {
  const CornerCase c = cornerTable()[std::size_t(state.range(0))];
  bench::TBenchEditor drawing;
  TEditor &editor = *drawing.editor;
  TPointF pointer{};
  for (auto &s : cornerPieces(c, pointer)) {
    s->SetSelected(true);
    editor.doc().add(std::move(s), 0);
  }
  editor.pointer().FLastMousePos = realToVirtual(editor.view(), pointer);
  editor.panel().nbOffsetDist1 = 3.0f;
  QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&canvas);
    drawOffsetPreview(editor, painter);
  }
  state.SetLabel(c.label());
}

// The chain's copy alone, as the preview asks the builder for it (the pieces in order,
// open, the pointer as the direction point).
void BM_OffsetChainCorner(benchmark::State &state) {
  const CornerCase c = cornerTable()[std::size_t(state.range(0))];
  TPointF pointer{};
  const std::vector<std::unique_ptr<TQN_Path>> owned = cornerPieces(c, pointer);
  std::vector<TQN_Path *> chain;
  for (const auto &s : owned) chain.push_back(s.get());
  const TOffsetPen pen;
  for (auto _ : state) {
    const std::vector<std::unique_ptr<TQN_Path>> copies = offsetChain(chain, 3.0f, pointer, false, pen);
    benchmark::DoNotOptimize(copies.data());
  }
  state.SetLabel(c.label());
}

}  // namespace

BENCHMARK(BM_OffsetPreviewCorner)
    ->DenseRange(0, int(cornerTable().size()) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1);
BENCHMARK(BM_OffsetChainCorner)
    ->DenseRange(0, int(cornerTable().size()) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1);
