#include "generator/log_uniform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "generator/random_source.h"
#include "tests/generator/random_states.h"

namespace zorbi {
namespace {

using testing::Predecessor;

TEST(LogUniform, EndsOfTheRangeAndOneStep) {
  struct Case {
    uint32_t state;  // the state the draw reads
    double lo, hi;
    double expected;
  };
  const Case kCases[] = {
      {0, 100, 1000, 100},           // u = 0 gives the lower bound
      {0x80000000u, 100, 1000, 1000},  // u = 1 gives the upper bound
      {0, 2.5, 6, 2.5},
      {0x80000000u, 2.5, 6, 6},
  };
  for (const Case& c : kCases) {
    RandomSource random(Predecessor(c.state));
    EXPECT_NEAR(LogUniform(c.lo, c.hi, random), c.expected, c.expected * 1e-15);
    EXPECT_EQ(random.state(), c.state);  // exactly one step
  }
  // Just below and just above 2^31 both give a value just under the upper bound.
  for (uint32_t state : {0x7FFFFFFFu, 0x80000001u}) {
    RandomSource random(Predecessor(state));
    double x = LogUniform(100, 1000, random);
    EXPECT_LT(x, 1000);
    EXPECT_GT(x, 999.99);
  }
}

}  // namespace
}  // namespace zorbi
