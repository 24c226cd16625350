// The assignment body that sheets and keys share: variant number, inputs with
// their values, results between two plus lines.
#pragma once

#include "common/line_sink.h"
#include "common/text_file.h"
#include "generator/capacitor_records.h"
#include "generator/problem_variant.h"

namespace zorbi {

// Sheets leave the result fields empty; keys fill them in.
enum class ResultForm { kBlank, kValue };

// Writes, from its leading empty line to its closing plus line, the body of
// `variant`'s assignment.
void WriteAssignmentBody(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs,
                         const CapacitorResults& results, ResultForm result_form);

}  // namespace zorbi
