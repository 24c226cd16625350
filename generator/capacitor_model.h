// The capacitor model: the results of one assignment from its inputs, one
// operation per problem variant.
#pragma once

#include "generator/capacitor_records.h"
#include "generator/problem_variant.h"
#include "generator/working_quantities.h"

namespace zorbi {

// Each operation reads `inputs` and fills `results`; variants 2 and 3 also
// compute inputs.voltage. When `working` is given it receives the working
// quantities of the computation (for inspection; the results do not need it).

// Variant 1: the voltage is given.
void compute_variant1(CapacitorInputs& inputs, CapacitorResults& results,
                      WorkingQuantities* working = nullptr);

// Variant 2: the field strength in layer 2 at r = a2 is given (e2max_given).
void compute_variant2(CapacitorInputs& inputs, CapacitorResults& results,
                      WorkingQuantities* working = nullptr);

// Variant 3: the potential fie at the radius Re = re_ratio * a1 is given.
void compute_variant3(CapacitorInputs& inputs, CapacitorResults& results,
                      WorkingQuantities* working = nullptr);

// The operation of `variant`.
void ComputeResults(ProblemVariant variant, CapacitorInputs& inputs, CapacitorResults& results,
                    WorkingQuantities* working = nullptr);

}  // namespace zorbi
