// The dye recipe search as it runs after a change of the wanted colour: the best recipes of
// two, three and four dyes of one dye line, for target colours across the range a user picks.
#include <benchmark/benchmark.h>

#include <vector>

#include "maker/dye_mixer.h"

namespace {

using namespace quillon;

// Targets a user picks: the start colour (navy), leather browns, a chart swatch, a pale
// tint, a near black and a colour no dye reaches.
const std::vector<TDyeRGB> kTargets = {
    {0, 0, 128}, {120, 70, 40}, {39, 39, 53}, {170, 120, 95}, {20, 20, 22}, {40, 200, 60},
};

void BM_DyeInverseSearch(benchmark::State &state) {
  const TDyeSystem system = state.range(0) == 0 ? TDyeSystem::dsREN : TDyeSystem::dsCrafters;
  BuildPigmentTables();
  std::size_t i = 0;
  for (auto _ : state) {
    TInverseResults r = InverseSearch(kTargets[i++ % kTargets.size()], system, true);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_DyeInverseSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DyePredictMix(benchmark::State &state) {
  BuildPigmentTables();
  const std::vector<TDyeRecipeEntry> recipe = {{QStringLiteral("navy_blue"), 60.0},
                                               {QStringLiteral("lemon_yellow"), 40.0},
                                               {QStringLiteral("natural"), 100.0}};
  for (auto _ : state) {
    TDyeMixResult m = PredictMix(recipe, TDyeSystem::dsREN);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_DyePredictMix)->Unit(benchmark::kMicrosecond);

}  // namespace
