// The arithmetic of Extended at run time, on the backend of this build.
#include "generator/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/generator/run_time_extended.h"

namespace zorbi {
namespace {

// The run-time arithmetic, not only the type: a floating-point unit set to a
// shorter significand or another rounding, or a software number that keeps
// more bits below the normal range than the x87 format, fails here.
TEST(ExtendedArithmetic, Carries64BitsAndRoundsTiesToEvenDownToTheSubnormals) {
  const Extended one = RunTime(kLeadingBit, 0);
  const Extended ulp = RunTime(kLeadingBit, -63);          // spacing of the numbers above 1
  const Extended half_ulp = RunTime(kLeadingBit, -64);
  const Extended half = RunTime(kLeadingBit, -1);
  const Extended smallest_normal = RunTime(kLeadingBit, -16382);
  const Extended smallest = RunTime(kLeadingBit, -16445);  // the smallest subnormal
  const Extended largest = RunTime(~uint64_t{0}, 16383);
  struct Case {
    const char* what;
    Extended actual;
    Extended expected;
  };
  const Case kCases[] = {
      {"1 + 2^-63: the 64th bit exists", one + ulp, ExtendedFromBits(kLeadingBit | 1, 0)},
      {"1 + 2^-64: a tie, to the even 1", one + half_ulp, one},
      {"(1 + 2^-63) + 2^-64: a tie, to the even neighbour", (one + ulp) + half_ulp,
       ExtendedFromBits(kLeadingBit | 2, 0)},
      {"1 + 3 * 2^-65: above the tie, up", one + ulp * 3 / 4, ExtendedFromBits(kLeadingBit | 1, 0)},
      {"1 - 2^-65: a tie below 1, to the even 1", one - RunTime(kLeadingBit, -65), one},
      {"(1 + 2^-63) * (1 + 2^-63)", (one + ulp) * (one + ulp), ExtendedFromBits(kLeadingBit | 2, 0)},
      {"1 / 3", one / 3, ExtendedFromBits(0xAAAAAAAAAAAAAAAB, -2)},
      {"2^-16382 * (1 + 2^-62) / 2: an exact subnormal",
       smallest_normal * ExtendedFromBits(kLeadingBit | 2, 0) * half, ExtendedFromBits(kLeadingBit | 2, -16383)},
      {"2^-16382 * (1 + 2^-63) / 2: a subnormal tie, to even",
       smallest_normal * ExtendedFromBits(kLeadingBit | 1, 0) * half, ExtendedFromBits(kLeadingBit, -16383)},
      {"3 * 2^-16445 / 2: a tie at the smallest subnormal, to even", smallest * 3 / 2, smallest * 2},
      {"2^-16445 / 2: a tie with zero, to zero", smallest / 2, 0},
      {"2^-16445 * 3 / 4: above the tie with zero, up", smallest * 3 / 4, smallest},
      {"largest * 2 overflows", largest * 2 > largest ? 1 : 0, 1},
  };
  for (const Case& c : kCases) {
    const ExtendedParts actual = PartsOf(c.actual);
    const ExtendedParts expected = PartsOf(c.expected);
    EXPECT_TRUE(c.actual == c.expected) << c.what << ": " << std::hex << actual.significand << " * 2^"
                                        << std::dec << actual.exponent << ", expected " << std::hex
                                        << expected.significand << " * 2^" << std::dec << expected.exponent;
  }
}

TEST(ExtendedArithmetic, ConvertsDoublesExactlyAndStoresToTheNearestDouble) {
  struct Case {
    const char* what;
    Extended value;
    uint64_t stored_bits;
  };
  const Case kCases[] = {
      {"the double 0.1", Ext(0.1), 0x3FB999999999999A},
      {"the smallest subnormal double", Ext(std::bit_cast<double>(uint64_t{1})), 1},
      {"1 + 2^-53: a tie, to the even 1", ExtendedFromBits(kLeadingBit | (uint64_t{1} << 10), 0),
       0x3FF0000000000000},
      {"1 + 3 * 2^-54: above the tie, up", ExtendedFromBits(kLeadingBit | (uint64_t{3} << 9), 0),
       0x3FF0000000000001},
      {"(1 + 2^-52) + 2^-53: a tie, to the even neighbour",
       ExtendedFromBits(kLeadingBit | (uint64_t{3} << 10), 0), 0x3FF0000000000002},
      {"3 * 2^-1075: a tie between two subnormal doubles, to even",
       ExtendedFromBits(kLeadingBit | (kLeadingBit >> 1), -1074), 2},
      {"-2.5", -Ext(2.5), 0xC004000000000000},
  };
  for (const Case& c : kCases) {
    double stored = 0;
    Store(stored, c.value);
    EXPECT_EQ(std::bit_cast<uint64_t>(stored), c.stored_bits) << c.what;
  }
}

// ln and exp as the formulas see them, against values rounded by hand.
TEST(ExtendedArithmetic, LnAndExpOfSimpleArguments) {
  volatile double ten = 10;
  volatile double one = 1;
  EXPECT_TRUE(Ln(Ext(one)) == 0);
  EXPECT_TRUE(Exp(Ext(one) - Ext(one)) == 1);
  EXPECT_TRUE(Ln(Ext(ten)) == ExtendedFromBits(0x935D8DDDAAA8AC17, 1));
  EXPECT_TRUE(Exp(Ext(one)) == ExtendedFromBits(0xADF85458A2BB4A9B, 1));
}

// A logarithm does not depend on what was computed before it: the same
// argument gives the same bits first, again at once, and after many others.
TEST(ExtendedArithmetic, LnOfAnArgumentIsTheSameWhateverCameBefore) {
  std::vector<Extended> arguments;
  for (int i = 0; i < 200; ++i) arguments.push_back(Ext(1.0 + i * 0.0371));
  arguments.push_back(Ext(2.0));  // same significand as 4 and 0.5, other exponents
  arguments.push_back(Ext(4.0));
  arguments.push_back(Ext(0.5));
  std::vector<ExtendedParts> first;
  for (const Extended& x : arguments) first.push_back(PartsOf(Ln(x)));
  for (std::size_t i = arguments.size(); i-- > 0;) {
    for (int again = 0; again < 2; ++again) {
      const ExtendedParts parts = PartsOf(Ln(arguments[i]));
      EXPECT_TRUE(parts.negative == first[i].negative && parts.significand == first[i].significand &&
                  parts.exponent == first[i].exponent)
          << "argument " << i;
    }
  }
}

// Whatever rounding and precision the program inherits, the generator's
// start puts back rounding to nearest and, on the x87 unit, the 64-bit
// significand.
TEST(PrepareExtendedArithmetic, UndoesAnInheritedRoundingAndPrecision) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
#if defined(__x86_64__) || defined(__i386__)
  // Precision control to 53 bits, as some systems start their programs.
  uint16_t control = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control & ~0x0300u) | 0x0200u);
  __asm__ __volatile__("fldcw %0" : : "m"(control));
#endif
  PrepareExtendedArithmetic();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  const Extended one = RunTime(kLeadingBit, 0);
  EXPECT_TRUE(one + RunTime(kLeadingBit, -63) == ExtendedFromBits(kLeadingBit | 1, 0)) << "64th bit lost";
  EXPECT_TRUE(one + RunTime(kLeadingBit, -64) == one) << "a tie not rounded to even";
  volatile double one_double = 1;
  volatile double half_ulp = 0x1p-53;
  EXPECT_EQ(one_double + half_ulp, 1.0) << "double arithmetic not rounding to nearest";
}

}  // namespace
}  // namespace zorbi
