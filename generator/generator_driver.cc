#include "generator/generator_driver.h"

#include "common/command_line.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"

namespace zorbi {

int RunGenerator(int argc, char** argv) {
  CommandLine command_line(argc, argv);
  RandomSource random;
  uint16_t key = 0;  // DeriveAssignmentKey comes here
  ProblemVariant variant = ChooseProblemVariant(key, random);
  OutputFileSet files = BuildOutputFileSet(command_line, variant, key, random);
  (void)files;
  return 0;
}

}  // namespace zorbi
