#include "generator/model_constants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/generator/run_time_extended.h"

namespace zorbi {
namespace {

TEST(ModelConstants, HaveTheirHandRoundedBits) {
  // Significands rounded by hand from the exact values; in each case the
  // first dropped bit decides, and none of them is a tie.
  struct Case {
    const char* name;
    Extended value;
    uint64_t significand;
    int exponent;
  };
  const Case kCases[] = {
      {"pi", kPi, 0xC90FDAA22168C235, 1},
      {"2 pi", kTwoPi, 0xC90FDAA22168C235, 2},
      {"0.001", kMilli, 0x83126E978D4FDF3B, -10},
      {"1 / (36 pi 10^9)", kEps0Extended, 0x9B8C903F5C9D8A36, -37},
  };
  for (const Case& c : kCases) {
    const ExtendedParts parts = PartsOf(c.value);
    EXPECT_FALSE(parts.negative) << c.name;
    EXPECT_EQ(parts.significand, c.significand) << c.name;
    EXPECT_EQ(parts.exponent, c.exponent) << c.name;
  }
}

// The parts of an x87 long double, as PartsOf gives them.
ExtendedParts HardwareParts(long double value) {
  int exponent = 0;
  const long double fraction = std::frexp(value, &exponent);  // in [0.5, 1)
  return {false, static_cast<uint64_t>(std::ldexp(fraction, 64)), exponent - 1};
}

// Where long double is the x87 format, the compiler reads each decimal as the
// nearest extended number: the same bits as the constants, whichever backend
// this build uses.
TEST(ModelConstants, EqualTheHardwareReadingOfTheirDecimals) {
  if (std::numeric_limits<long double>::digits != 64) {
    GTEST_SKIP() << "long double is not the x87 80-bit format on this platform";
  }
  struct Case {
    const char* name;
    Extended value;
    long double hardware;
  };
  const Case kCases[] = {
      {"pi", kPi, 3.14159265358979323846264338327950288419716939937510582097494459L},
      {"2 pi", kTwoPi, 6.28318530717958647692528676655900576839433879875021164194988918L},
      {"0.001", kMilli, 0.001L},
      {"1 / (36 pi 10^9)", kEps0Extended, 8.84194128288307420938243129847e-12L},
  };
  for (const Case& c : kCases) {
    const ExtendedParts expected = HardwareParts(c.hardware);
    const ExtendedParts parts = PartsOf(c.value);
    EXPECT_EQ(parts.significand, expected.significand) << c.name;
    EXPECT_EQ(parts.exponent, expected.exponent) << c.name;
  }
}

TEST(ModelConstants, TwoPiIsExactlyTwicePi) { EXPECT_TRUE(kTwoPi == kPi * RunTime(kLeadingBit, 1)); }

TEST(ModelConstants, MilliIsNotTheDoubleThousandth) {
  EXPECT_FALSE(kMilli == Ext(0.001));
  double stored = 0;
  Store(stored, kMilli);
  EXPECT_EQ(stored, 0.001);
}

TEST(ModelConstants, Eps0IsTheNearestDoubleWithItsFixedBitPattern) {
  EXPECT_EQ(std::bit_cast<uint64_t>(kEps0), 0x3DA3719207EB93B1u);
  double stored = 0;
  Store(stored, kEps0Extended);
  EXPECT_EQ(stored, kEps0);
  // Not the physical 8.854e-12.
  EXPECT_NEAR(kEps0, 8.841941282883074e-12, 1e-26);
}

}  // namespace
}  // namespace zorbi
