#include "generator/assignment.h"

#include "generator/capacitor_model.h"
#include "generator/input_draws.h"
#include "generator/random_source.h"

namespace zorbi {

Assignment ComposeAssignment(uint16_t key, const CommandLine& command_line, WorkingQuantities* working) {
  RandomSource random;
  Assignment assignment;
  assignment.variant = ChooseProblemVariant(key, random);
  assignment.files = BuildOutputFileSet(command_line, assignment.variant, key, random);
  DrawInputs(assignment.variant, random, assignment.inputs);
  ComputeResults(assignment.variant, assignment.inputs, assignment.results, working);
  return assignment;
}

}  // namespace zorbi
