// Writing and reading the JSON objects of a realistic mixed drawing of 10,000 shapes,
// through the text form a document file holds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/shape.h"
#include "platform/json_text.h"
#include "model/pricking_iron.h"

namespace {

using quillon::TJson;
using quillon::TPrickingIron;
using quillon::TQN_Path;
using quillon::TShapeKind;
using quillon::TStrokeDash;

// The holes are handed the address of the iron held here. It is declared before the shapes, so it
// is destroyed after them.
struct JsonDrawing {
  TPrickingIron iron;
  std::vector<std::unique_ptr<TQN_Path>> shapes;

  explicit JsonDrawing(int count) {
    for (int i = 0; i < count; ++i) {
      auto s = std::make_unique<TQN_Path>(i % 40, 0xFF000000, 0.3f, TStrokeDash::Solid, i + 1);
      const float x = static_cast<float>(i % 100) * 3.1f, y = static_cast<float>(i / 100) * 3.1f;
      // The six kinds take turns, so 10,000 shapes hold 1,667 each of lines, arcs, ellipses and
      // Bézier curves, and 1,666 each of dots and holes.
      switch (i % 6) {
        case 0: s->drawLinePath({x, y}, {x + 20.3f, y + 7.7f}); break;
        case 1: s->drawArcPath({x, y}, {12, 12}, {x + 12, y}, {x, y + 12}, 135); break;
        case 2: s->drawEllipsePath({x, y}, 25.4f, 14.2f); break;
        case 3: s->drawBezierPath({x, y}, {x + 10, y - 8}, {x + 20, y + 8}, {x + 30, y}); break;
        case 4: s->drawDotPath({x, y}, 0.6f); break;
        case 5:  // a stitching hole
          s->FShapeType = TShapeKind::Hole;
          s->setCenter({x, y});
          s->setStartPt({x, y});
          s->FStitchType = "F";
          // Shape i has the ID i + 1, so these are the IDs of its neighbours in the list: the hole
          // at i = 5 has ID 6 and links to 5 and 7. Those are a dot and a line, not holes; the
          // links just give the JSON values to carry.
          s->FPrevStitchID = i;
          s->FNextStitchID = i + 2;
          s->setPrickingIron(&iron);
          // The outline is written around the origin, one unit wide and high, so it must then be
          // moved to the hole's place by the same x and y.
          s->setData(quillon::TPathData::fromText("M0,0 L0.5,-0.5 L1,0 L0.5,0.5 Z "));
          s->translateOutline(x, y);
          break;
      }
      shapes.push_back(std::move(s));
    }
  }
};

TJson shapesArray(const JsonDrawing &drawing) {
  TJson array = TJson::array();
  for (const auto &s : drawing.shapes) array.push_back(s->toJson());
  return array;
}

// The shape objects alone, and then with the document text made from them.
void BM_ShapeToJson(benchmark::State &state) {
  const JsonDrawing drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The array is made and destroyed inside the loop, so freeing it counts towards the time as
    // well.
    TJson array = shapesArray(drawing);
    benchmark::DoNotOptimize(array.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShapeToJson)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteShapeJsonText(benchmark::State &state) {
  const JsonDrawing drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The objects are built again in each pass, so the time beyond that of BM_ShapeToJson is
    // roughly the cost of the text.
    const std::string text = quillon::writeJsonText(shapesArray(drawing));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteShapeJsonText)->Arg(10000)->Unit(benchmark::kMillisecond);

// Filling fresh shapes from parsed objects, and then from the document text.
std::vector<std::unique_ptr<TQN_Path>> loadAll(const TJson &parsed, TPrickingIron &iron) {
  std::vector<std::unique_ptr<TQN_Path>> shapes;
  shapes.reserve(parsed.size());
  for (const auto &jo : parsed) {
    auto s = std::make_unique<TQN_Path>(-1, 0xFF000000, 0.3f, TStrokeDash::Solid, -1);
    // Only objects with a "pr" member are given the iron, and they all share the caller's one; the
    // others get null.
    s->loadJson(jo, jo.contains("pr") ? &iron : nullptr);
    shapes.push_back(std::move(s));
  }
  return shapes;
}

void BM_ShapeLoadJson(benchmark::State &state) {
  JsonDrawing drawing(static_cast<int>(state.range(0)));
  // The objects come straight from the shapes, without passing through text, so the loop measures
  // only the filling of shapes.
  const TJson parsed = shapesArray(drawing);
  for (auto _ : state) {
    auto shapes = loadAll(parsed, drawing.iron);
    benchmark::DoNotOptimize(shapes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShapeLoadJson)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadShapeJsonText(benchmark::State &state) {
  JsonDrawing drawing(static_cast<int>(state.range(0)));
  const std::string text = quillon::writeJsonText(shapesArray(drawing));
  for (auto _ : state) {
    // The parsed objects are a temporary that lasts until loadAll returns, so both parsing and
    // freeing them are timed.
    auto shapes = loadAll(quillon::parseJsonText(text), drawing.iron);
    benchmark::DoNotOptimize(shapes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadShapeJsonText)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
