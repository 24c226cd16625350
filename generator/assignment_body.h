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
// `variant`'s assignment: the input part, then the result part.
void WriteAssignmentBody(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs,
                         const CapacitorResults& results, ResultForm result_form);

// The body's first lines, from its leading empty line to the last input row:
// every given value of the assignment, the same in sheet and key. Input rows
// show only drawn inputs, so no results are needed.
void WriteAssignmentInputPart(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs);

// The body's remaining lines, from the empty line behind the inputs to the
// closing plus line.
void WriteAssignmentResultPart(LineSink& file, ProblemVariant variant, const CapacitorInputs& inputs,
                               const CapacitorResults& results, ResultForm result_form);

}  // namespace zorbi
