/*
 * Checks the random source through its state: each step makes it state * 134775813 + 1 modulo
 * 2^32, and seeding, choosing a variant and drawing a real are held to exact states. Where a test
 * needs a given state, it starts one step earlier with Predecessor and lets the draw arrive there.
 */
#include "generator/random_source.h"

#include <gtest/gtest.h>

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
    // Starting at 12345 shows that the key replaces the old state: 263 * 134775813 + 1 modulo 2^32
    // is 1086300452, one step from the key and no more.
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
  // The real is the magnitude of the signed state over 2^31, so 1.0 itself can come out:
  // 2192130449 reads as -2102836847 and gives 0.979...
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

}  // namespace
}  // namespace zorbi
