// Every assignment key as a generator run makes it, in three pieces: the
// variant, the file set, the draws and the model; the text form of every
// number the five files print; and the lines of the five files written.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/text_file.h"
#include "generator/assignment.h"
#include "generator/assignment_body.h"
#include "generator/format_scientific.h"
#include "generator/output_file_set.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

constexpr int kKeys = 32768;

void CountPerAssignment(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["per_assignment"] = benchmark::Counter(
      static_cast<double>(kKeys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const std::vector<Assignment>& EveryAssignment() {
  static const std::vector<Assignment> assignments = [] {
    const CommandLine no_arguments(std::vector<std::string>{});
    std::vector<Assignment> all;
    all.reserve(kKeys);
    for (int key = 0; key < kKeys; ++key) all.push_back(ComposeAssignment(static_cast<uint16_t>(key), no_arguments));
    return all;
  }();
  return assignments;
}

void BM_DrawsAndModelForEveryKey(benchmark::State& state) {
  const CommandLine no_arguments(std::vector<std::string>{});
  for (auto _ : state) {
    for (int key = 0; key < kKeys; ++key) {
      Assignment assignment = ComposeAssignment(static_cast<uint16_t>(key), no_arguments);
      benchmark::DoNotOptimize(assignment.results);
    }
  }
  CountPerAssignment(state);
}
BENCHMARK(BM_DrawsAndModelForEveryKey)->Unit(benchmark::kMillisecond);

// The numbers a run formats: the inputs of its three sheets, the inputs and
// results of its two keys; by FormatScientific and, to compare, by the 18
// digits of std::to_chars alone.
template <std::string (*kFormat)(double)>
void BM_FormattingForEveryKey(benchmark::State& state) {
  std::vector<double> inputs, all;  // of every key, in the order a run prints them
  std::vector<int> input_count, all_count;
  for (const Assignment& a : EveryAssignment()) {
    const VariantLineTable& table = LineTableFor(a.variant);
    const std::size_t inputs_before = inputs.size(), all_before = all.size();
    for (const LineRow& row : table.input_rows) {
      if (row.is_free_text) continue;
      inputs.push_back(RowValue(row, a.inputs, a.results));
      all.push_back(inputs.back());
    }
    for (const LineRow& row : table.output_rows)
      if (!row.is_free_text) all.push_back(RowValue(row, a.inputs, a.results));
    input_count.push_back(static_cast<int>(inputs.size() - inputs_before));
    all_count.push_back(static_cast<int>(all.size() - all_before));
  }
  for (auto _ : state) {
    std::size_t next_input = 0, next = 0;
    for (int key = 0; key < kKeys; ++key) {
      const std::span<const double> sheet(inputs.data() + next_input, input_count[key]);
      const std::span<const double> key_values(all.data() + next, all_count[key]);
      for (int copy = 0; copy < 3; ++copy)
        for (double value : sheet) benchmark::DoNotOptimize(kFormat(value));
      for (int copy = 0; copy < 2; ++copy)
        for (double value : key_values) benchmark::DoNotOptimize(kFormat(value));
      next_input += sheet.size();
      next += key_values.size();
    }
  }
  CountPerAssignment(state);
}
BENCHMARK(BM_FormattingForEveryKey<FormatScientific>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormattingForEveryKey<FormatScientificByEighteenDigits>)->Unit(benchmark::kMillisecond);

// The bodies of the three sheets and the two keys, formatting included,
// through the programs' own writer into the null device (the template's copy
// in front of a sheet is the host's work and left out).
void BM_WritingForEveryKey(benchmark::State& state) {
  const std::vector<Assignment>& assignments = EveryAssignment();
  for (auto _ : state) {
    TextWriter out("/dev/null", kSolutionUFile);
    out.Create();
    for (const Assignment& a : assignments) {
      for (int copy = 0; copy < 3; ++copy)
        WriteAssignmentBody(out, a.variant, a.inputs, a.results, ResultForm::kBlank);
      for (int copy = 0; copy < 2; ++copy)
        WriteAssignmentBody(out, a.variant, a.inputs, a.results, ResultForm::kValue);
    }
    out.Close();
  }
  CountPerAssignment(state);
}
BENCHMARK(BM_WritingForEveryKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorbi
