#include "generator/assignment.h"

#include "generator/capacitor_model.h"
#include "generator/input_draws.h"
#include "generator/random_source.h"

namespace zorbi {

namespace {

// The variant, then the file set into `files` when a command line names it,
// then the inputs.
AssignmentInputs DrawVariantAndInputs(uint16_t key, const CommandLine* command_line, OutputFileSet* files) {
  RandomSource random;
  AssignmentInputs drawn;
  drawn.variant = ChooseProblemVariant(key, random);
  if (command_line != nullptr) {
    *files = BuildOutputFileSet(*command_line, drawn.variant, key, random);
  } else {
    // Where BuildOutputFileSet leaves it: the first draw sees the state that chose the variant.
    random.Seed(key);
  }
  DrawInputs(drawn.variant, random, drawn.inputs);
  return drawn;
}

Assignment Compose(uint16_t key, const CommandLine* command_line, WorkingQuantities* working) {
  Assignment assignment;
  const AssignmentInputs drawn = DrawVariantAndInputs(key, command_line, &assignment.files);
  assignment.variant = drawn.variant;
  assignment.inputs = drawn.inputs;
  ComputeResults(assignment.variant, assignment.inputs, assignment.results, working);
  return assignment;
}

}  // namespace

Assignment ComposeAssignment(uint16_t key, const CommandLine& command_line, WorkingQuantities* working) {
  return Compose(key, &command_line, working);
}

Assignment DrawAssignment(uint16_t key, WorkingQuantities* working) { return Compose(key, nullptr, working); }

AssignmentInputs DrawAssignmentInputs(uint16_t key) { return DrawVariantAndInputs(key, nullptr, nullptr); }

}  // namespace zorbi
