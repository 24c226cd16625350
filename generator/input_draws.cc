#include "generator/input_draws.h"

#include <array>
#include <vector>

#include "generator/input_draw_tables.h"
#include "generator/log_uniform.h"

namespace zorbi {
namespace {

// The logarithms of a draw's two bounds as LogUniform holds them.
struct BoundLogs {
  double ln_lo = 0;
  double ln_hi = 0;
};

// Those of every draw of `variant`, in the order of its draws, taken once:
// a logarithm is the same bits whenever it is taken, so a class of students
// need not take them again for each.
const std::vector<BoundLogs>& BoundLogsOf(ProblemVariant variant) {
  static const std::array<std::vector<BoundLogs>, 3> kLogs = [] {
    std::array<std::vector<BoundLogs>, 3> logs;
    for (ProblemVariant each :
         {ProblemVariant::kVoltage, ProblemVariant::kInterfaceField, ProblemVariant::kPotentialAtRe}) {
      for (const InputDraw& draw : InputDrawsOf(each))
        logs[static_cast<int>(each) - 1].push_back(
            draw.kind == InputDraw::kFixed ? BoundLogs{} : BoundLogs{StoredLn(draw.lo), StoredLn(draw.hi)});
    }
    return logs;
  }();
  return kLogs[static_cast<int>(variant) - 1];
}

}  // namespace

void DrawInputs(ProblemVariant variant, RandomSource& random, CapacitorInputs& inputs) {
  const std::span<const InputDraw> draws = InputDrawsOf(variant);
  const std::vector<BoundLogs>& logs = BoundLogsOf(variant);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const InputDraw& draw = draws[i];
    inputs.*draw.field = draw.kind == InputDraw::kFixed
                             ? draw.lo
                             : LogUniformBetween(logs[i].ln_lo, logs[i].ln_hi, random);
  }
}

}  // namespace zorbi
