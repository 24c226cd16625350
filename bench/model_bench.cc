// Every assignment key composed as a generator run composes it: the variant,
// the file set, the draws and the model.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "generator/assignment.h"

namespace zorbi {
namespace {

constexpr int kKeys = 32768;

void BM_DrawsAndModelForEveryKey(benchmark::State& state) {
  const CommandLine no_arguments(std::vector<std::string>{});
  for (auto _ : state) {
    for (int key = 0; key < kKeys; ++key) {
      Assignment assignment = ComposeAssignment(static_cast<uint16_t>(key), no_arguments);
      benchmark::DoNotOptimize(assignment.results);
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
