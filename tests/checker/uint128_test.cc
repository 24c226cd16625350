/*
 * Holds the 128-bit helpers to three references: fixed results, the Portable versions, and the
 * compiler's own wide integer where __SIZEOF_INT128__ is defined. The fixed table feeds the
 * dividing functions in both forms, and the narrowing ones only where the quotient fits 64 bits.
 * The random tests use fixed seeds, so a failure comes back on the next run, and their loops end
 * early once 20 checks have failed. Failure messages print the inputs as high:low halves, ready to
 * be copied into the table.
 */
#include "checker/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tests/checker/checker_real_int128.h"

namespace zorbi {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

// Values worked out by hand, so that the targets without a compiler's 128-bit
// type check the same paths: carries across the halves, the divisor's
// normalization by 0 and by 63 bits, quotients above 2^64.
TEST(Uint128, GivesTheHandWorkedResults) {
  // (2^64 - 1)^2 is 2^128 - 2^65 + 1, which splits into a high half of 2^64 - 2 and a low half of
  // 1.
  EXPECT_EQ(Multiply64To128(kAllOnes, kAllOnes), Uint128(kAllOnes - 1, 1));
  EXPECT_EQ(Multiply64To128(uint64_t{1} << 32, uint64_t{1} << 32), Uint128(1, 0));
  EXPECT_EQ(Multiply64To128(0xFFFFFFFF, 0xFFFFFFFF), Uint128(0xFFFFFFFE00000001));
  EXPECT_EQ(Multiply64To128(0, kAllOnes), Uint128(0));
  // The low half wraps to 0 and its carry must reach the high half; the next line borrows the
  // other way.
  EXPECT_EQ(Add128(Uint128(0, kAllOnes), 1), Uint128(1, 0));
  EXPECT_EQ(Subtract128(Uint128(1, 0), 1), Uint128(0, kAllOnes));
  // Going below zero wraps modulo 2^128, so both halves end up full of ones.
  EXPECT_EQ(Subtract128(0, 1), Uint128(kAllOnes, kAllOnes));

  struct Case {
    Uint128 dividend;
    uint64_t divisor;
    Uint128 quotient;
    uint64_t remainder;
  };
  // The sixth row is 2^103 / (2^39 + 1): the quotient is 2^64 - 2^25 and 2^25 is left over. The
  // fifth is 5 * 2^64 + 7 over 2^63, so 10 with 7 left. The third, fourth and last rows have
  // quotients that need the high half too.
  const Case kCases[] = {
      {Uint128(1, 0), 3, Uint128(0x5555555555555555), 1},
      {Uint128(kAllOnes - 1, 1), kAllOnes, Uint128(kAllOnes), 0},
      {Uint128(kAllOnes, kAllOnes), 1, Uint128(kAllOnes, kAllOnes), 0},
      {Uint128(kAllOnes, kAllOnes), 2, Uint128(kAllOnes >> 1, kAllOnes), 1},
      {Uint128(5, 7), uint64_t{1} << 63, Uint128(0, 10), 7},
      {Uint128(uint64_t{1} << 39, 0), (uint64_t{1} << 39) + 1, Uint128(0xFFFFFFFFFE000000), 0x2000000},
      {Uint128(0x7FFF800000000000, 0), 0x800000000001, Uint128(0xFFFE, 0xFFFFFFFE00020000), 0x1FFFE0000},
  };
  for (const Case& c : kCases) {
    for (const Quotient128& got : {Divide128By64(c.dividend, c.divisor), PortableDivide128By64(c.dividend, c.divisor)}) {
      EXPECT_EQ(got.quotient, c.quotient) << c.dividend.high << ":" << c.dividend.low << " / " << c.divisor;
      EXPECT_EQ(got.remainder, c.remainder) << c.dividend.high << ":" << c.dividend.low << " / " << c.divisor;
    }
    // The narrowing form returns a 64-bit quotient, so it is called only when the high half of the
    // quotient is 0, which is the same as dividend.high < divisor.
    if (c.quotient.high == 0) {
      for (const Quotient64& got : {NarrowingDivide128By64(c.dividend.high, c.dividend.low, c.divisor),
                                    PortableNarrowingDivide128By64(c.dividend.high, c.dividend.low, c.divisor)}) {
        EXPECT_EQ(got.quotient, c.quotient.low) << c.dividend.high << ":" << c.dividend.low << " / " << c.divisor;
        EXPECT_EQ(got.remainder, c.remainder) << c.dividend.high << ":" << c.dividend.low << " / " << c.divisor;
      }
    }
  }
  EXPECT_EQ(PortableMultiply64To128(kAllOnes, kAllOnes), Uint128(kAllOnes - 1, 1));
  EXPECT_EQ(PortableMultiply64To128(uint64_t{1} << 32, uint64_t{1} << 32), Uint128(1, 0));
  EXPECT_EQ(PortableMultiply64To128(0xFFFFFFFF, 0xFFFFFFFF), Uint128(0xFFFFFFFE00000001));
  EXPECT_EQ(PortableMultiply64To128(0, kAllOnes), Uint128(0));

  // Bits shifted out are not dropped: if one of them was 1, the lowest bit of the result is set.
  // Here nothing is lost and 2^64 becomes exactly 1.
  EXPECT_EQ(ShiftRightJam128(Uint128(1, 0), 64), Uint128(1));
  EXPECT_EQ(ShiftRightJam128(Uint128(1, 1), 64), Uint128(1));
  EXPECT_EQ(ShiftRightJam128(Uint128(3, 0), 65), Uint128(1));
  // The lost 1 changes nothing here, since the shifted value is already odd.
  EXPECT_EQ(ShiftRightJam128(Uint128(2, 1), 65), Uint128(1));
  EXPECT_EQ(ShiftRightJam128(Uint128(4, 0), 65), Uint128(2));
  // 4 * 2^64 shifted by 65 is 2, and the lost low 1 turns it into 3; the line above loses nothing
  // and stays 2.
  EXPECT_EQ(ShiftRightJam128(Uint128(4, 1), 65), Uint128(3));
  // A count beyond 128 is allowed: a nonzero value leaves just the jammed 1, and zero stays zero.
  EXPECT_EQ(ShiftRightJam128(Uint128(kAllOnes, 0), 200), Uint128(1));
  EXPECT_EQ(ShiftRightJam128(0, 200), Uint128(0));
  EXPECT_EQ(BitWidth128(Uint128(1, 0)), 65);
  EXPECT_EQ(BitWidth128(0), 0);
}

// The product and the quotients on the way this build takes (the compiler's
// 128-bit integer, the processor's division, where it has them) against the
// written-out way that every target can take: on every host, so that both
// are built and held to the same integers. Divisors and dividends of every
// width, the checker's own (40-bit significands, one shifted up by 64) among
// them.
TEST(Uint128, BuildsWayAgreesWithTheWrittenOutWay) {
  std::mt19937_64 random(20260101);
  // The second draw shifts by 0 to 63 places, so short numbers come up as often as long ones;
  // unshifted draws would nearly all be close to 64 bits wide.
  auto draw = [&] { return random() >> (random() % 64); };
  int failures = 0;
  for (int i = 0; i < 300000 && failures < 20; ++i) {
    uint64_t x = draw(), y = draw();
    Uint128 dividend(draw(), random());
    if (i % 4 == 0) {
      // Two significands of the checker's, as its Divide and Multiply see them.
      x = (uint64_t{1} << 39) | (random() & ((uint64_t{1} << 39) - 1));
      y = (uint64_t{1} << 39) | (random() & ((uint64_t{1} << 39) - 1));
      // The significand goes into the high half, so this is x * 2^64.
      dividend = Uint128(x, 0);
    }
    // draw() can return 0, which must not reach a division.
    const uint64_t divisor = y == 0 ? 1 : y;
    auto check = [&](bool ok, const char* what) {
      if (!ok) ++failures;
      EXPECT_TRUE(ok) << what << ": x=" << x << " y=" << y << " dividend=" << dividend.high << ":" << dividend.low
                      << " divisor=" << divisor;
    };
    check(Multiply64To128(x, y) == PortableMultiply64To128(x, y), "multiply");
    const Quotient128 q = Divide128By64(dividend, divisor);
    const Quotient128 portable = PortableDivide128By64(dividend, divisor);
    check(q.quotient == portable.quotient && q.remainder == portable.remainder, "divide");
    // Reducing the high half first makes it smaller than the divisor, as the narrowing form needs.
    // It takes away only whole multiples of divisor * 2^64, so the remainder and the low half of
    // the quotient stay those of the full division, which the last check relies on.
    const uint64_t high = dividend.high % divisor;
    const Quotient64 narrow = NarrowingDivide128By64(high, dividend.low, divisor);
    const Quotient64 portable_narrow = PortableNarrowingDivide128By64(high, dividend.low, divisor);
    check(narrow.quotient == portable_narrow.quotient && narrow.remainder == portable_narrow.remainder,
          "narrowing divide");
    check(narrow.quotient == portable.quotient.low && narrow.remainder == portable.remainder, "narrowing as whole");
  }
}

#ifdef __SIZEOF_INT128__

using int128_oracle::ToWide;
using int128_oracle::Wide;

// A value whose width is drawn first, so that narrow and wide values, and
// runs of ones and zeros, come up as often as full-width ones.
Uint128 DrawValue(std::mt19937_64& random) {
  const int width = static_cast<int>(random() % 129);
  // Width 0 would ask for a shift by 128, so zero is returned directly.
  if (width == 0) return 0;
  const Uint128 x = random() % 4 == 0 ? Uint128(kAllOnes, kAllOnes) : Uint128(random(), random());
  // Keeps the top bits of x at the bottom: with x all ones and width 5, the result is 31.
  return ShiftRight128(x, 128 - width);
}

uint64_t DrawHalf(std::mt19937_64& random) {
  return random() >> (random() % 64);
}

// Every operation against the compiler's own 128-bit arithmetic.
TEST(Uint128, AgreesWithTheCompilersWideInteger) {
  std::mt19937_64 random(20261224);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 20; ++i) {
    const Uint128 a = DrawValue(random), b = DrawValue(random);
    const uint64_t x = DrawHalf(random), y = DrawHalf(random);
    // Stays below 128 because shifting the compiler's 128-bit type by its full width is undefined.
    const int count = static_cast<int>(random() % 128);
    const Wide wa = ToWide(a), wb = ToWide(b);
    auto check = [&](bool ok, const char* what) {
      if (!ok) ++failures;
      EXPECT_TRUE(ok) << what << ": a=" << a.high << ":" << a.low << " b=" << b.high << ":" << b.low
                      << " x=" << x << " y=" << y << " count=" << count;
    };
    check(ToWide(Add128(a, b)) == wa + wb, "add");
    check(ToWide(Subtract128(a, b)) == wa - wb, "subtract");
    check(ToWide(Multiply64To128(x, y)) == Wide{x} * y, "multiply");
    check(ToWide(ShiftLeft128(a, count)) == wa << count, "shift left");
    check(ToWide(ShiftRight128(a, count)) == wa >> count, "shift right");
    // The mask covers the bits that the shift drops. With count 0 it is 0, so nothing is jammed.
    const Wide jammed = (wa >> count) | ((wa & ((Wide{1} << count) - 1)) != 0 ? 1 : 0);
    check(ToWide(ShiftRightJam128(a, count)) == jammed, "shift right jam");
    check(BitAt128(a, count) == (((wa >> count) & 1) != 0), "bit");
    check((a < b) == (wa < wb) && (a == b) == (wa == wb), "order");
    check(ToWide(PortableMultiply64To128(x, y)) == Wide{x} * y, "portable multiply");
    if (y != 0) {
      const Quotient128 q = Divide128By64(a, y);
      check(ToWide(q.quotient) == wa / y && q.remainder == static_cast<uint64_t>(wa % y), "divide");
      const Quotient128 p = PortableDivide128By64(a, y);
      check(ToWide(p.quotient) == wa / y && p.remainder == static_cast<uint64_t>(wa % y), "portable divide");
      // The dividend as the narrowing form sees it, with its high half already reduced below y.
      const Wide narrow = ToWide(Uint128(a.high % y, a.low));
      const Quotient64 n = NarrowingDivide128By64(a.high % y, a.low, y);
      check(n.quotient == static_cast<uint64_t>(narrow / y) && n.remainder == static_cast<uint64_t>(narrow % y),
            "narrowing divide");
    }
  }
}

#else

// Keeps the same test name, so that such a build reports it as skipped instead of lacking it.
TEST(Uint128, AgreesWithTheCompilersWideInteger) {
  GTEST_SKIP() << "this compiler has no 128-bit integer to compare with";
}

#endif

}  // namespace
}  // namespace zorbi
