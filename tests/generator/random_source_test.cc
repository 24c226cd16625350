#include "generator/random_source.h"

#include <gtest/gtest.h>

#include "common/command_line.h"
#include "generator/output_file_set.h"
#include "generator/problem_variant.h"
#include "tests/generator/random_states.h"

namespace zorbi {
namespace {

using testing::Predecessor;

TEST(RandomSource, StatesAfterSeedZero) {
  RandomSource random;
  random.Seed(0);
  const uint32_t kStates[] = {1, 134775814, 3698175007u, 870078620};
  for (uint32_t expected : kStates) {
    random.NextInt(1);
    EXPECT_EQ(random.state(), expected);
  }
}

TEST(ChooseProblemVariant, ByKey) {
  struct Case {
    uint16_t key;
    uint32_t state;
    ProblemVariant variant;
  };
  const Case kCases[] = {
      {0, 1, ProblemVariant::kVoltage},
      {263, 1086300452, ProblemVariant::kVoltage},
      {146, 2497399515u, ProblemVariant::kInterfaceField},
      {80, 2192130449u, ProblemVariant::kPotentialAtRe},
  };
  for (const Case& c : kCases) {
    RandomSource random(12345);
    EXPECT_EQ(ChooseProblemVariant(c.key, random), c.variant) << c.key;
    EXPECT_EQ(random.state(), c.state) << c.key;
  }
}

TEST(RandomSource, NextRealReadsTheStateAsSigned) {
  struct Case {
    uint32_t state_after_step;
    double value;
  };
  const Case kCases[] = {
      {0, 0.0},
      {0x80000000u, 1.0},
      {0x7FFFFFFFu, 1.0 - 0x1p-31},
      {0x80000001u, 1.0 - 0x1p-31},
      {1086300452, 1086300452 / 2147483648.0},  // key 263: 0.505848066881299...
      {2192130449u, 2102836847 / 2147483648.0},  // key 80: 0.979209713172167...
  };
  for (const Case& c : kCases) {
    RandomSource random(Predecessor(c.state_after_step));
    EXPECT_EQ(random.NextReal(), c.value) << c.state_after_step;
    EXPECT_EQ(random.state(), c.state_after_step);
  }
  RandomSource key263;
  key263.Seed(263);
  EXPECT_NEAR(key263.NextReal(), 0.505848066881299, 1e-15);
}

TEST(RandomSource, NextIntOfZeroStillSteps) {
  RandomSource random;
  random.Seed(0);
  EXPECT_EQ(random.NextInt(0), 0);
  EXPECT_EQ(random.state(), 1u);
}

TEST(BuildOutputFileSet, PrefixesAndTemplateOfTheVariant) {
  struct Case {
    std::vector<std::string> arguments;
    ProblemVariant variant;
    OutputFileSet files;
  };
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
  BuildOutputFileSet(CommandLine(std::vector<std::string>{}), variant, 263, random);
  EXPECT_EQ(random.state(), 263u);
  EXPECT_EQ(random.NextInt(3) + 1, static_cast<int>(variant));  // the first draw sees the variant's state
}

}  // namespace
}  // namespace zorbi
