// The six paths of a run, and the random source seeded again behind them.
#include "generator/output_file_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/command_line.h"
#include "generator/problem_variant.h"
#include "generator/random_source.h"

namespace zorbi {
namespace {

// Checks the six paths that BuildOutputFileSet derives from the command-line words and the
// variant, and the state in which it leaves the caller's random source. The first test compares
// every path for a table of argument lists; the second looks only at the source after the call.
TEST(BuildOutputFileSet, PrefixesAndTemplateOfTheVariant) {
  struct Case {
    std::vector<std::string> arguments;
    ProblemVariant variant;
    OutputFileSet files;
  };
  // The first word after "pw" goes before the template, sheet_s and solution_u, the second before
  // sheet_z and solution_v, the third before sheet_st. A missing word leaves its names bare.
  const Case kCases[] = {
      {{}, ProblemVariant::kVoltage,
       {"zorbi_z1.txt", "zorbi_s.txt", "zorbi_z.txt", "zorbi_st.txt", "zorbi_u.dat", "zorbi_v.dat"}},
      {{"pw", "SHEETS"}, ProblemVariant::kVoltage,  // no separator is added
       {"SHEETSzorbi_z1.txt", "SHEETSzorbi_s.txt", "zorbi_z.txt", "zorbi_st.txt", "SHEETSzorbi_u.dat",
        "zorbi_v.dat"}},
      {{"pw", "a/", "b/", "c/"}, ProblemVariant::kInterfaceField,
       {"a/zorbi_z2.txt", "a/zorbi_s.txt", "b/zorbi_z.txt", "c/zorbi_st.txt", "a/zorbi_u.dat", "b/zorbi_v.dat"}},
      {{"pw", "", "", "/abs/"}, ProblemVariant::kPotentialAtRe,  // "" is no word: /abs/ is argument 2
       {"/abs/zorbi_z3.txt", "/abs/zorbi_s.txt", "zorbi_z.txt", "zorbi_st.txt", "/abs/zorbi_u.dat",
        "zorbi_v.dat"}},
  };
  for (const Case& c : kCases) {
    RandomSource random;
    OutputFileSet files = BuildOutputFileSet(CommandLine(c.arguments), c.variant, 0, random);
    EXPECT_EQ(files.template_path, c.files.template_path);
    EXPECT_EQ(files.sheet_s, c.files.sheet_s);
    EXPECT_EQ(files.sheet_z, c.files.sheet_z);
    EXPECT_EQ(files.sheet_st, c.files.sheet_st);
    EXPECT_EQ(files.solution_u, c.files.solution_u);
    EXPECT_EQ(files.solution_v, c.files.solution_v);
  }
}

TEST(BuildOutputFileSet, SeedsTheRandomSourceWithTheKeyAgain) {
  RandomSource random;
  ProblemVariant variant = ChooseProblemVariant(263, random);
  // The returned paths are dropped; what counts is that `random`, already used to choose the
  // variant, is set back to 263.
  BuildOutputFileSet(CommandLine(std::vector<std::string>{}), variant, 263, random);
  EXPECT_EQ(random.state(), 263u);
  // Relies on the enumerators' numbers being the draw plus one, so a draw of 0 means the variant
  // numbered 1.
  EXPECT_EQ(random.NextInt(3) + 1, static_cast<int>(variant));  // the first draw sees the variant's state
}

}  // namespace
}  // namespace zorbi
