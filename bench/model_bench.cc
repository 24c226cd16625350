// Draws plus model for every assignment key, as a generator run does them.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generator/capacitor_model.h"
#include "generator/input_draws.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"

namespace zorbi {
namespace {

constexpr int kKeys = 32768;

void BM_DrawsAndModelForEveryKey(benchmark::State& state) {
  for (auto _ : state) {
    for (int key = 0; key < kKeys; ++key) {
      RandomSource random;
      ProblemVariant variant = ChooseProblemVariant(static_cast<uint16_t>(key), random);
      random.Seed(static_cast<uint16_t>(key));
      CapacitorInputs inputs;
      CapacitorResults results;
      DrawInputs(variant, random, inputs);
      ComputeResults(variant, inputs, results);
      benchmark::DoNotOptimize(results);
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["per_assignment"] = benchmark::Counter(
      static_cast<double>(kKeys), benchmark::Counter::kIsIterationInvariantRate |
                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawsAndModelForEveryKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorbi
