#include "generator/model_constants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zorbi {
namespace {

// The parts of an x87 extended number: the 64-bit significand with its
// explicit leading bit, and the unbiased binary exponent.
struct ExtendedParts {
  uint64_t significand;
  int exponent;
};

ExtendedParts PartsOf(Extended value) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &value, 10);
  ExtendedParts parts{};
  std::memcpy(&parts.significand, bytes, 8);
  uint16_t sign_exponent = 0;
  std::memcpy(&sign_exponent, bytes + 8, 2);
  parts.exponent = (sign_exponent & 0x7FFF) - 16383;
  return parts;
}

TEST(ModelConstants, AreTheNearestExtendedNumbers) {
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
    ExtendedParts parts = PartsOf(c.value);
    EXPECT_EQ(parts.significand, c.significand) << c.name;
    EXPECT_EQ(parts.exponent, c.exponent) << c.name;
  }
}

// The run-time arithmetic, not only the type: a floating-point unit set to a
// shorter significand or another rounding would fail here.
TEST(ExtendedArithmetic, Carries64BitsAndRoundsTiesToEven) {
  volatile Extended one = 1;
  const Extended ulp = std::ldexp(Extended{1}, -63);  // spacing of the numbers above 1
  struct Case {
    const char* sum;
    Extended left;
    Extended right;
    Extended expected;
  };
  const Case kCases[] = {
      {"1 + 2^-63", one, ulp, 1 + ulp},                          // exact: the 64th bit exists
      {"1 + 2^-64", one, ulp / 2, 1},                            // tie, to the even 1
      {"(1 + 2^-63) + 2^-64", one + ulp, ulp / 2, 1 + 2 * ulp},  // tie, to the even neighbour
      {"1 + 3 * 2^-65", one, ulp * 3 / 4, 1 + ulp},              // above the tie: up
  };
  for (const Case& c : kCases) {
    volatile Extended left = c.left;
    volatile Extended right = c.right;
    EXPECT_EQ(left + right, c.expected) << c.sum;
  }
}

TEST(ModelConstants, TwoPiIsExactlyTwicePi) { EXPECT_EQ(kTwoPi, kPi * 2); }

TEST(ModelConstants, MilliIsNotTheDoubleThousandth) {
  EXPECT_NE(kMilli, static_cast<Extended>(0.001));
  EXPECT_EQ(static_cast<double>(kMilli), 0.001);
}

TEST(ModelConstants, Eps0IsTheDoubleWithItsFixedBitPattern) {
  EXPECT_EQ(std::bit_cast<uint64_t>(kEps0), 0x3DA3719207EB93B1u);
  // Not the physical 8.854e-12.
  EXPECT_NEAR(kEps0, 8.841941282883074e-12, 1e-26);
}

}  // namespace
}  // namespace zorbi
