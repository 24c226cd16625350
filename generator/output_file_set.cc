/*
 * Builds the six paths of a run from its prefixes and rewinds the random source for the input
 * draws.
 */
#include "generator/output_file_set.h"

namespace zorbi {

// The enum's number becomes part of the name, so renumbering the variants would select other
// templates.
std::string TemplateName(ProblemVariant variant) {
  return std::string("zorbi") + "_z" + std::to_string(static_cast<int>(variant)) + ".txt";
}

OutputFileSet BuildOutputFileSet(const CommandLine& command_line, ProblemVariant variant,
                                 uint16_t key, RandomSource& random) {
  const std::string prefix2 = command_line.Argument(2);
  const std::string prefix3 = command_line.Argument(3);
  const std::string prefix4 = command_line.Argument(4);

  OutputFileSet files;
  // Plain joining: OUT/ gives OUT/zorbi_z2.txt for variant 2, but OUT gives OUTzorbi_z2.txt.
  files.template_path = prefix2 + TemplateName(variant);
  files.sheet_s = prefix2 + "zorbi" + "_s.txt";
  files.sheet_z = prefix3 + "zorbi" + "_z.txt";
  files.sheet_st = prefix4 + "zorbi" + "_st.txt";
  files.solution_u = prefix2 + "zorbi" + "_u.dat";
  files.solution_v = prefix3 + "zorbi" + "_v.dat";
  // The first input draw sees the same generator state as the variant choice.
  random.Seed(key);
  return files;
}

}  // namespace zorbi
