// One assignment as a key and the command line make it, before any file is
// written.
#pragma once

#include <cstdint>

#include "common/command_line.h"
#include "generator/capacitor_records.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"
#include "generator/working_quantities.h"

namespace zorbi {

struct Assignment {
  ProblemVariant variant;
  OutputFileSet files;
  CapacitorInputs inputs;
  CapacitorResults results;
};

// The variant of `key`, the file set named from arguments 2 to 4 (which seeds
// the random source with the key again, so that the first draw sees the state
// that chose the variant), the drawn inputs and the results. When `working`
// is given it receives the model's working quantities.
Assignment ComposeAssignment(uint16_t key, const CommandLine& command_line,
                             WorkingQuantities* working = nullptr);

// The same assignment for a caller that names its files itself: `files` is
// left empty, the variant, inputs and results are those ComposeAssignment makes.
Assignment DrawAssignment(uint16_t key, WorkingQuantities* working = nullptr);

// What an assignment gives the student: its variant and its drawn inputs.
struct AssignmentInputs {
  ProblemVariant variant;
  CapacitorInputs inputs;
};

// The variant and inputs DrawAssignment makes, without running the model, for
// a caller that needs only the given values: inputs.voltage stays 0 in
// variants 2 and 3, where the model computes it.
AssignmentInputs DrawAssignmentInputs(uint16_t key);

}  // namespace zorbi
