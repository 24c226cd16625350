#include "generator/assignment.h"

#include "generator/capacitor_model.h"
#include "generator/input_draws.h"
#include "generator/random_source.h"

namespace zorbi {

namespace {

Assignment Compose(uint16_t key, const CommandLine* command_line, WorkingQuantities* working) {
  RandomSource random;
  Assignment assignment;
  assignment.variant = ChooseProblemVariant(key, random);
  if (command_line != nullptr) {
    assignment.files = BuildOutputFileSet(*command_line, assignment.variant, key, random);
  } else {
    // Where BuildOutputFileSet leaves it: the first draw sees the state that chose the variant.
    random.Seed(key);
  }
  DrawInputs(assignment.variant, random, assignment.inputs);
  ComputeResults(assignment.variant, assignment.inputs, assignment.results, working);
  return assignment;
}

}  // namespace

Assignment ComposeAssignment(uint16_t key, const CommandLine& command_line, WorkingQuantities* working) {
  return Compose(key, &command_line, working);
}

Assignment DrawAssignment(uint16_t key, WorkingQuantities* working) { return Compose(key, nullptr, working); }

}  // namespace zorbi
