// The operations of Extended one at a time, on whichever backend this build
// uses (-DZORBI_SOFT_EXTENDED=ON for the software one): what one step of a
// formula costs.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "generator/extended.h"

namespace zorbi {
namespace {

// Stored doubles of every size that the model meets, taken into formulas.
std::vector<Extended> Operands() {
  std::vector<Extended> values;
  double x = 1.234567e-12;
  for (int i = 0; i < 64; ++i, x *= 3.7) values.push_back(Ext(x));
  return values;
}

template <typename Operation>
void RunOnPairs(benchmark::State& state, Operation operation) {
  const std::vector<Extended> values = Operands();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(operation(values[i & 63], values[(i + 17) & 63]));
    ++i;
  }
}

void BM_Add(benchmark::State& state) { RunOnPairs(state, [](Extended a, Extended b) { return a + b; }); }
void BM_Multiply(benchmark::State& state) { RunOnPairs(state, [](Extended a, Extended b) { return a * b; }); }
void BM_Divide(benchmark::State& state) { RunOnPairs(state, [](Extended a, Extended b) { return a / b; }); }
// The exponents of the draws: sums of logarithms between about -21 and 7.
void BM_Exp(benchmark::State& state) {
  std::vector<Extended> exponents;
  for (int i = 0; i < 64; ++i) exponents.push_back(Ext(-21.0 + 0.43 * i));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Exp(exponents[i++ & 63]));
}
void BM_StoreAsDouble(benchmark::State& state) {
  RunOnPairs(state, [](Extended a, Extended b) {
    double stored = 0;
    Store(stored, a * b);
    return stored;
  });
}
// A new argument each time: a logarithm that no earlier call has taken.
void BM_LnOfNewArguments(benchmark::State& state) {
  Extended x = Ext(1.5);
  const Extended step = Ext(1.0000001);
  for (auto _ : state) {
    x = x * step;
    benchmark::DoNotOptimize(Ln(x));
  }
}
BENCHMARK(BM_Add);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_Exp);
BENCHMARK(BM_StoreAsDouble);
BENCHMARK(BM_LnOfNewArguments);

}  // namespace
}  // namespace zorbi
