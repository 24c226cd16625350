#include "generator/model_constants.h"

#include <gtest/gtest.h>

#include <bit>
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
