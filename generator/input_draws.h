// The input quantities of one assignment, drawn from the random source.
#pragma once

#include "generator/capacitor_records.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"

namespace zorbi {

// Fills the fields of `inputs` that `variant` draws, in the order of its
// table, one LogUniform step each (10 steps for variants 1 and 2, 11 for
// variant 3), and sets a3_ratio to 10 without a step. Other fields are left
// as they are. `random` must already be seeded with the assignment key.
void DrawInputs(ProblemVariant variant, RandomSource& random, CapacitorInputs& inputs);

}  // namespace zorbi
