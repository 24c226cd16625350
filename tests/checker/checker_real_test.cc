/*
 * Checks the checker's 40-bit real numbers bit for bit. Expected values are packed by hand with
 * Real and Minus, so they do not depend on the arithmetic under test. Tables cover rounding,
 * underflow, overflow and order; the stored powers of ten are worked out again in exact integers.
 * Where the compiler has a 128-bit integer, random operands also go through the oracle in
 * int128_oracle, and both results must agree.
 */
#include "checker/checker_real.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <random>
#include <utility>

#include "checker/answer_comparison.h"
#include "checker/checker_real_powers.h"
#include "tests/checker/checker_real_int128.h"
#include "tests/checker/checker_real_print.h"

namespace zorbi {
namespace {

// m · 2^e, packed by hand (m non-zero and exactly representable).
CheckerReal Real(uint64_t m, int e, bool negative = false) {
  // Doubling m while lowering e keeps the value and brings m up to 40 bits: Real(10, 0) ends with
  // m = 10 · 2^36 and e = -36, stored as exponent 132. A zero m would never leave this loop.
  while (m < CheckerReal::kHiddenBit) {
    m <<= 1;
    --e;
  }
  // A larger m is halved instead. Each bit dropped must be zero, or the expected value itself
  // would be rounded and the test would compare with the wrong number.
  while (m >= 2 * CheckerReal::kHiddenBit) {
    EXPECT_EQ(m & 1, 0u) << "not representable";
    m >>= 1;
    ++e;
  }
  // The leading bit is implied and therefore taken off the fraction. The final e + 168 has to lie
  // in 1 to 255, since the cast would wrap silently: Real(1, -128) gives 1 and Real(1, 126) gives
  // 255.
  return CheckerReal{static_cast<uint8_t>(negative), static_cast<uint8_t>(e + 168), m - CheckerReal::kHiddenBit};
}
CheckerReal Minus(uint64_t m, int e) { return Real(m, e, true); }

// The smallest full 40-bit significand and the first number too wide for one. Between them, at
// exponent 0, one unit in the last place is exactly 1, so the cases can write a half unit as
// Real(1, -1).
constexpr uint64_t k2p39 = uint64_t{1} << 39;
constexpr uint64_t k2p40 = uint64_t{1} << 40;

TEST(CheckerReal, PartsSpanTheRange) {
  EXPECT_EQ(Real(1, -128), kCheckerMinMagnitude);
  EXPECT_EQ(Real(k2p40 - 1, 87), kCheckerMaxMagnitude);  // (2 − 2^-39)·2^126
  EXPECT_EQ(Real(1, 0), kCheckerOne);
  EXPECT_EQ(Real(10, 0), kCheckerTen);
  EXPECT_DOUBLE_EQ(ToDouble(kCheckerMaxMagnitude), 0x1.fffffffffep126);
  EXPECT_DOUBLE_EQ(ToDouble(kCheckerMinMagnitude), 0x1p-128);
}

enum class Op { kAdd, kSubtract, kMultiply, kDivide };

CheckerResult Apply(Op op, CheckerReal a, CheckerReal b) {
  switch (op) {
    case Op::kAdd: return Add(a, b);
    case Op::kSubtract: return Subtract(a, b);
    case Op::kMultiply: return Multiply(a, b);
    case Op::kDivide: return Divide(a, b);
  }
  // Reached only by a value outside the enumeration; the function still has to return something
  // there.
  return std::nullopt;
}

TEST(CheckerReal, ArithmeticRoundsTo40BitsTiesAwayFromZero) {
  struct Case {
    const char* what;
    Op op;
    CheckerReal a;
    CheckerReal b;
    CheckerResult expected;  // nullopt: overflow
  };
  const CheckerReal max = kCheckerMaxMagnitude;
  const CheckerReal min = kCheckerMinMagnitude;
  // Two cases worked through: (2^39 + 3) · 3/2 is 3 · 2^38 + 4.5, a tie that goes up to + 5; and
  // 2^41 / 3 is 733007751850.67, so one third has the significand 733007751851. The last place of
  // the largest magnitude is worth 2^87, which makes 2^86 half a unit and 2^85 a quarter.
  const Case kCases[] = {
      // Rounding at the 40th bit; ties go away from zero, not to even.
      {"tie rounds up", Op::kAdd, Real(k2p39, 0), Real(1, -1), Real(k2p39 + 1, 0)},
      {"negative tie rounds down", Op::kAdd, Minus(k2p39, 0), Minus(1, -1), Minus(k2p39 + 1, 0)},
      {"tie from a difference", Op::kSubtract, Real(k2p39 + 1, 0), Real(1, -1), Real(k2p39 + 1, 0)},
      {"tie of a product", Op::kMultiply, Real(k2p39 + 3, 0), Real(3, -1), Real(3 * (k2p39 / 2) + 5, 0)},
      {"below half", Op::kAdd, Real(k2p39, 0), Real(1, -2), Real(k2p39, 0)},
      {"above half", Op::kAdd, Real(k2p39, 0), Real(3, -2), Real(k2p39 + 1, 0)},
      {"carry into a 41st bit", Op::kAdd, Real(k2p40 - 1, 0), Real(1, -1), Real(1, 40)},
      {"product below half", Op::kMultiply, Real(k2p40 - 1, 0), Real(k2p40 - 1, -40), Real(k2p40 - 2, 0)},
      {"one third", Op::kDivide, Real(1, 0), Real(3, 0), Real(733007751851, -41)},
      {"minus one third", Op::kDivide, Minus(1, 0), Real(3, 0), Minus(733007751851, -41)},
      {"one tenth", Op::kDivide, Real(1, 0), Real(10, 0), Real(879609302221, -43)},
      // Operands far apart: the smaller one survives only as far as it reaches the rounding bit.
      {"1 + 2^-100", Op::kAdd, Real(1, 0), Real(1, -100), Real(1, 0)},
      {"1 - 2^-100 rounds back to 1", Op::kSubtract, Real(1, 0), Real(1, -100), Real(1, 0)},
      {"1 - 3·2^-42 rounds down", Op::kSubtract, Real(1, 0), Real(3, -42), Real(k2p40 - 1, -40)},
      {"2^100 - 2^-100", Op::kSubtract, Real(1, 100), Real(1, -100), Real(1, 100)},
      {"cancellation is exact", Op::kSubtract, Real(k2p39 + 1, 0), Real(k2p39, 0), Real(1, 0)},
      {"x - x is positive zero", Op::kSubtract, Minus(3, 0), Minus(3, 0), kCheckerZero},
      {"zero times negative is positive zero", Op::kMultiply, kCheckerZero, Minus(3, 0), kCheckerZero},
      // Underflow: a rounded result below 2^-128 is zero.
      {"half the smallest", Op::kMultiply, min, Real(1, -1), kCheckerZero},
      {"half the smallest, negative", Op::kDivide, Negate(min), Real(2, 0), kCheckerZero},
      {"difference below the smallest", Op::kSubtract, Real(k2p39 + 1, -167), min, kCheckerZero},
      // (2^41 − 1)·2^-169 lies below 2^-128 but rounds up to it, and is kept.
      {"round-up into the smallest", Op::kMultiply, Real(13367, -141), Real(164511353, -28), min},
      // Overflow: a rounded result above the largest magnitude.
      {"twice the largest", Op::kMultiply, max, Real(2, 0), std::nullopt},
      {"largest plus largest", Op::kAdd, max, max, std::nullopt},
      {"2^126 · 2", Op::kMultiply, Real(1, 126), Real(2, 0), std::nullopt},
      {"2^100 / 2^-100", Op::kDivide, Real(1, 100), Real(1, -100), std::nullopt},
      {"division by zero", Op::kDivide, Real(1, 0), kCheckerZero, std::nullopt},
      {"largest plus half a unit rounds over", Op::kAdd, max, Real(1, 86), std::nullopt},
      {"largest minus, negative side", Op::kSubtract, Negate(max), Real(1, 86), std::nullopt},
      // Rounds down to the largest magnitude: no overflow.
      {"largest plus a quarter unit", Op::kAdd, max, Real(1, 85), max},
  };
  for (const Case& c : kCases) {
    CheckerResult got = Apply(c.op, c.a, c.b);
    // Whether there is a value is compared first, so an unexpected or missing overflow is
    // reported, and the values are read only when both exist.
    EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got && c.expected) {
      EXPECT_EQ(*got, *c.expected) << c.what;
    }
  }
}

TEST(CheckerReal, OrdersBySignAndMagnitude) {
  // Must stay strictly ascending, because the position in the array is the expected order. The
  // neighbours of 1 and -1 differ from them by one unit in the last place, and among the negative
  // numbers the larger magnitude comes first.
  const CheckerReal kAscending[] = {
      Negate(kCheckerMaxMagnitude), Minus(k2p39 + 1, -39), Minus(1, 0),       Negate(kCheckerMinMagnitude),
      kCheckerZero,                 kCheckerMinMagnitude,  Real(1, 0),        Real(k2p39 + 1, -39),
      Real(1, 1),                   kCheckerMaxMagnitude,
  };
  for (const CheckerReal& a : kAscending) {
    for (const CheckerReal& b : kAscending) {
      // Both loops hold references into the same array, so comparing addresses compares positions;
      // copies would break this. An element against itself expects false.
      bool before = &a < &b;
      EXPECT_EQ(a < b, before) << ToDouble(a) << " < " << ToDouble(b);
    }
  }
}

TEST(CheckerReal, PowerTableHoldsTheNearestValues) {
  for (int i = 0; i < 10; ++i) {
    CheckerWide power = 1;
    // Multiplies by ten as 8x + 2x. The largest power, 10^36, has 120 bits, so the 128-bit integer
    // holds each one exactly.
    for (int j = 0; j < 4 * i; ++j) power = Add128(ShiftLeft128(power, 3), ShiftLeft128(power, 1));
    int width = BitWidth128(power);
    // Up to 10^12 a power fits into 40 bits and is taken as it is; 10^16 has 54 bits and loses the
    // lowest 14.
    int shift = width > 40 ? width - 40 : 0;
    CheckerWide kept = ShiftRight128(power, shift);
    if (shift > 0) {
      CheckerWide rest = Subtract128(power, ShiftLeft128(kept, shift));
      CheckerWide half = ShiftLeft128(1, shift - 1);
      // With no tie there is just one nearest value, so the check does not depend on a rule for
      // ties.
      ASSERT_NE(rest, half) << "10^" << 4 * i << " is a tie";
      if (rest > half) kept = Add128(kept, 1);
    }
    uint64_t m = kept.low;
    // Rounding up may carry to 2^40; half of that with a shift one higher is the same value in 40
    // bits.
    if (m == k2p40) {
      m = k2p39;
      ++shift;
    }
    EXPECT_EQ(kTenToMultiplesOfFour[i], Real(m, shift)) << "10^" << 4 * i;
  }
}

#ifdef __SIZEOF_INT128__
// The arithmetic on the portable 128-bit integer gives the bits that it gave
// on the compiler's own: operands of every exponent distance, both signs,
// fractions near the ends of their range.
TEST(CheckerReal, AgreesWithTheArithmeticOnTheCompilersWideInteger) {
  // A fixed seed, so a failure comes back with the same operands on the next run.
  std::mt19937_64 random(1224);
  auto draw = [&] {
    uint64_t fraction = random() & CheckerReal::kFractionMask;
    // About a quarter of the fractions lie at the bottom of the range and a quarter at the top,
    // where carries and borrows run through many bits; the rest are spread evenly.
    switch (random() % 4) {
      case 0: fraction = random() % 4; break;
      case 1: fraction = CheckerReal::kFractionMask - random() % 4; break;
      default: break;
    }
    const uint8_t exponent = static_cast<uint8_t>(random() % 256);
    // Exponent 0 means zero, which is passed on only in its one standard form, without a stray
    // sign or fraction.
    return exponent == 0 ? kCheckerZero : CheckerReal{static_cast<uint8_t>(random() % 2), exponent, fraction};
  };
  int failures = 0;
  // Stops soon after 20 mismatches, so a broken operation does not flood the output.
  for (int i = 0; i < 300000 && failures < 20; ++i) {
    const CheckerReal a = draw();
    CheckerReal b = draw();
    // Half the pairs close together, where sums cancel and quotients tie.
    if (i % 2 == 0 && !a.IsZero() && !b.IsZero()) {
      // Moves b to within two exponents of a. The clamp keeps it off 0, which would mean zero, and
      // off 256, which would wrap to 0.
      b.exponent = static_cast<uint8_t>(std::clamp(a.exponent + static_cast<int>(random() % 5) - 2, 1, 255));
    }
    const std::pair<CheckerResult, CheckerResult> kResults[] = {
        {Add(a, b), int128_oracle::Add(a, b)},
        {Subtract(a, b), int128_oracle::Subtract(a, b)},
        {Multiply(a, b), int128_oracle::Multiply(a, b)},
        {Divide(a, b), int128_oracle::Divide(a, b)},
    };
    for (const auto& [got, expected] : kResults) {
      // Two overflows count as equal, since both sides are then nullopt.
      const bool same = got == expected;
      if (!same) ++failures;
      EXPECT_TRUE(same) << "a = " << ToDouble(a) << " (" << int{a.exponent} << ", " << a.fraction << "), b = "
                        << ToDouble(b) << " (" << int{b.exponent} << ", " << b.fraction << ")";
    }
  }
}
#endif

TEST(CheckerReal, ToleranceIsTheNearestValueToOneTwentieth) {
  // 2^44 / 20 is 879609302220.8, so the significand is rounded up by 0.2 and the tolerance lies
  // slightly above one twentieth. Twenty times 0.2 is the 4 expected below; the subtraction is
  // unsigned, so a product under 2^44 would wrap to a huge number and fail.
  EXPECT_EQ(answer_tolerance, Real(879609302221, -44));
  // 879609302221 · 20 lies within 10 of 2^44, so no other significand is nearer.
  EXPECT_EQ(879609302221 * 20 - (uint64_t{1} << 44), 4u);
}

}  // namespace
}  // namespace zorbi
