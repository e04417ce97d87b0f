// One pointer move of the tangent tools on pattern-sized shapes: the two-primitive search
// through the pointer (64 seeded solves and the polish of the choice), the two-circle
// search of the three-primitive tool with two shapes, and the three-primitive tool, whose
// candidates come from the per-scene cache after the first move (the search that fills
// it is measured on its own).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "construct/tangent_search.h"
#include "construct/tangent_three.h"

namespace {

using namespace quillon;

TGeomPrimitive circle(float x, float y, double r) { return TGeomPrimitive::FromCircle(TGeomCircle::Create({x, y}, r)); }
TGeomPrimitive line(float x1, float y1, float x2, float y2) {
  return TGeomPrimitive::FromLine(TGeomLine::Create({x1, y1}, {x2, y2}));
}

// Pointer positions along a loop around the shapes, as a hand sweeps over them.
std::vector<TPointF> pointerPath(TPointF centre, float radius) {
  std::vector<TPointF> path;
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 64.0;
    const double wobble = 1.0 + 0.3 * std::sin(5.0 * a);
    path.push_back({static_cast<float>(centre.X + radius * wobble * std::cos(a)),
                    static_cast<float>(centre.Y + radius * wobble * std::sin(a))});
  }
  return path;
}

struct TwoShapes {
  TGeomPrimitive a, b;
  TPointF middle;
  float reach;
};

// A belt end's round and a buckle hole; a round corner and the straight edge it ends on;
// two crossing rounds of a strap loop, the pointer passing through both.
const TwoShapes kTwoShapes[] = {
    {circle(0, 0, 18), circle(70, 10, 6), {35, 5}, 55},
    {circle(20, 20, 15), line(-30, 60, 120, 60), {20, 40}, 45},
    {circle(0, 0, 25), circle(30, 0, 20), {15, 0}, 30},
};

void BM_TangentTwoPrimitiveMove(benchmark::State &state) {
  const TwoShapes &s = kTwoShapes[state.range(0)];
  const std::vector<TPointF> path = pointerPath(s.middle, s.reach);
  size_t step = 0;
  for (auto _ : state) {
    const TPointF P = path[step++ % path.size()];
    TGeomTangentCircleSolutionArray list;
    int count = 0;
    FindTangentCircleCandidates(s.a, s.b, P, list, count);
    int best = -1;
    double bestCost = 0.0;
    for (int i = 0; i < count; ++i) {
      const double cost = CandidateCost(list[i], P, false, list[i]);
      if (best < 0 || cost < bestCost) {
        best = i;
        bestCost = cost;
      }
    }
    if (best >= 0) benchmark::DoNotOptimize(PolishTangentCircle(list[best], s.a, s.b, P));
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_TangentTwoPrimitiveMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_TangentCirclesThroughPointMove(benchmark::State &state) {
  const TwoShapes &s = kTwoShapes[state.range(0)];
  const std::vector<TPointF> path = pointerPath(s.middle, s.reach);
  size_t step = 0;
  for (auto _ : state) {
    TGeomTangentCircleSolutionArray list;
    int count = 0;
    FindTangentCirclesThroughPoint(s.a, s.b, path[step++ % path.size()], list, count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_TangentCirclesThroughPointMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

struct ThreeShapes {
  TGeomPrimitive a, b, c;
  TPointF middle;
  float reach;
};

// Three hole rounds of a card holder; two rounds on a straight edge; a round in a corner.
const ThreeShapes kThreeShapes[] = {
    {circle(0, 0, 10), circle(60, 0, 14), circle(25, 45, 8), {28, 15}, 50},
    {circle(10, -12, 12), circle(70, -20, 20), line(-40, 0, 130, 0), {40, -15}, 50},
    {line(0, 0, 120, 0), line(0, 0, 0, 90), circle(45, 35, 12), {40, 30}, 45},
};

// The scene's pointer move: the cached candidates, the one nearest the pointer, resolved.
void BM_TangentThreePrimitiveMove(benchmark::State &state) {
  const ThreeShapes &s = kThreeShapes[state.range(0)];
  const std::vector<TPointF> path = pointerPath(s.middle, s.reach);
  TGeomTangentCircles3Cache cache;
  size_t step = 0;
  for (auto _ : state) {
    const TPointF P = path[step++ % path.size()];
    int count = 0;
    const TGeomTangentCircleSolution3Array &list = cache.Candidates(s.a, s.b, s.c, count);
    int best = -1;
    double bestCost = 0.0;
    for (int i = 0; i < count; ++i) {
      const double d = std::hypot(double(P.X) - list[i].Circle.Center.X, double(P.Y) - list[i].Circle.Center.Y);
      const double cost = std::fabs(d - list[i].Circle.Radius) + 0.03 * d;
      if (best < 0 || cost < bestCost - 0.75) {
        best = i;
        bestCost = cost;
      }
    }
    if (best >= 0) benchmark::DoNotOptimize(ResolveTangentCircle3(list[best], s.a, s.b, s.c));
  }
}
BENCHMARK(BM_TangentThreePrimitiveMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The full search the cache runs once per scene (and every move ran before it).
void BM_TangentThreePrimitiveSearch(benchmark::State &state) {
  const ThreeShapes &s = kThreeShapes[state.range(0)];
  for (auto _ : state) {
    TGeomTangentCircleSolution3Array list;
    int count = 0;
    FindTangentCirclesOfThree(s.a, s.b, s.c, list, count);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_TangentThreePrimitiveSearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
