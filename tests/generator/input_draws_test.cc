/*
 * Checks the random inputs of a capacitor problem from three sides: known values for known keys,
 * the number of steps taken from the random source, and the fields a variant must leave alone.
 * Each test gets its inputs through one helper that seeds the source and then draws, so key and
 * variant alone decide the result. The draws share one sequence, so an added, dropped or reordered
 * draw changes the values after it and, through them, the printed assignments.
 */
#include "generator/input_draws.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/generator/model_records.h"

namespace zorbi {
namespace {

using testing::FieldByName;
using testing::ModelRecords;
using testing::SixDigits;

// The inputs of `key` as the driver draws them: the source seeded with the
// key, then the variant's draws.
CapacitorInputs DrawnInputs(uint16_t key, ProblemVariant variant, RandomSource& random) {
  // Seeding must come first: ChooseProblemVariant may have used the same source before, and the
  // draws have to start from the key's own state.
  random.Seed(key);
  CapacitorInputs inputs;
  DrawInputs(variant, random, inputs);
  return inputs;
}

TEST(DrawInputs, GivesTheKnownValuesOfKnownKeys) {
  struct Case {
    uint16_t key;
    std::string_view field;
    double value;  // to six significant digits
  };
  // A draw is uniform in the logarithm. With bounds 100 and 1000, a u of about 0.506 gives 100 *
  // 10^0.506, about 321, which is the voltage of key 263.
  const Case kCases[] = {
      // Every draw of key 263, variant 1.
      {263, "voltage", 320.515},
      {263, "eps_r1", 4.25042},
      {263, "eps_ratio", 1.52849},
      {263, "gamma1", 2.90839e-9},
      {263, "gamma_ratio", 0.440586},
      {263, "ep1", 49.8323},
      {263, "ep2", 55.0636},
      {263, "a1", 4.86855},
      {263, "a2_ratio", 5.26854},
      {263, "a3_ratio", 10},
      {263, "length", 24.8109},
      // Key 146, variant 2: the first two draws.
      {146, "e2max_given", 1.25415},
      {146, "eps_r1", 2.78395},
      // Key 80, variant 3: the first and the last draw.
      {80, "fie", 953.256},
      {80, "re_ratio", 9.79199},
      // Key 0, variant 1: u = 2^-31 gives the lower bound up to rounding.
      {0, "voltage", 100.000},
      {0, "eps_r1", 2.21257},
  };
  for (const Case& c : kCases) {
    RandomSource random;
    ProblemVariant variant = ChooseProblemVariant(c.key, random);
    ModelRecords records;
    records.in = DrawnInputs(c.key, variant, random);
    EXPECT_EQ(SixDigits(*FieldByName(records, c.field)), SixDigits(c.value))
        << "key " << c.key << ", " << c.field;
  }
}

TEST(DrawInputs, TakesOneStepPerDrawAndNoneForA3Ratio) {
  struct Case {
    ProblemVariant variant;
    int steps;
  };
  // Variants 1 and 2 fill eleven fields, of which a3_ratio is fixed, so ten steps; variant 3 also
  // draws re_ratio, so eleven.
  const Case kCases[] = {
      {ProblemVariant::kVoltage, 10},
      {ProblemVariant::kInterfaceField, 10},
      {ProblemVariant::kPotentialAtRe, 11},
  };
  for (const Case& c : kCases) {
    for (uint16_t key : {0, 263, 32767}) {
      RandomSource drawn;
      DrawnInputs(key, c.variant, drawn);
      RandomSource stepped;
      stepped.Seed(key);
      for (int i = 0; i < c.steps; ++i) stepped.NextReal();
      EXPECT_EQ(drawn.state(), stepped.state())
          << "variant " << static_cast<int>(c.variant) << ", key " << key;
    }
  }
}

TEST(DrawInputs, LeavesTheFieldsOfOtherVariantsAtZero) {
  struct Case {
    ProblemVariant variant;
    std::string_view untouched[3];
  };
  const Case kCases[] = {
      {ProblemVariant::kVoltage, {"e2max_given", "fie", "re_ratio"}},
      {ProblemVariant::kInterfaceField, {"voltage", "fie", "re_ratio"}},
      {ProblemVariant::kPotentialAtRe, {"voltage", "e2max_given", ""}},
  };
  for (const Case& c : kCases) {
    RandomSource random;
    ModelRecords records;
    records.in = DrawnInputs(263, c.variant, random);
    for (std::string_view name : c.untouched) {
      // Variant 3 leaves only two fields untouched, so an empty name fills its third place.
      if (name.empty()) continue;
      EXPECT_EQ(*FieldByName(records, name), 0.0)
          << "variant " << static_cast<int>(c.variant) << ", " << name;
    }
    EXPECT_EQ(records.in.a3_ratio, 10.0);
  }
}

}  // namespace
}  // namespace zorbi
