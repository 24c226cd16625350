// The checker's arithmetic as it was written on the compiler's unsigned
// 128-bit integer, kept unchanged as the oracle that the portable one must
// match bit for bit. Only where the compiler has that type (not on 32-bit
// targets): tests check __SIZEOF_INT128__ before they use it.
#pragma once

#ifdef __SIZEOF_INT128__

#include <bit>
#include <cstdint>
#include <utility>

#include "checker/checker_real.h"

namespace zorbi::int128_oracle {

// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef unsigned __int128 Wide;

// A 40-bit significand moved up by 64 takes 104 bits and a sum of two at most 105, so nothing
// overflows 128 bits.
inline constexpr int kGuardBits = 64;

inline int BitWidth(Wide x) {
  uint64_t high = static_cast<uint64_t>(x >> 64);
  if (high != 0) return 64 + std::bit_width(high);
  return std::bit_width(static_cast<uint64_t>(x));
}

inline int Scale(CheckerReal a) { return a.exponent - CheckerReal::kScaleBias; }

inline uint64_t MagnitudeKey(CheckerReal a) {
  return (uint64_t{a.exponent} << CheckerReal::kFractionBits) | a.fraction;
}

// Takes the value significand · 2^scale. The highest bit dropped decides the rounding, so ties go
// away from zero: 2^40 + 1 at scale -1 becomes 2^39 + 1 at scale 0. The exponent is tested only
// after rounding, so a value that rounds up to the smallest magnitude is kept.
inline CheckerResult RoundAndPack(bool negative, int scale, Wide significand) {
  if (significand == 0) return kCheckerZero;
  int shift = BitWidth(significand) - CheckerReal::kSignificandBits;
  if (shift > 0) {
    bool round_up = ((significand >> (shift - 1)) & 1) != 0;
    significand >>= shift;
    scale += shift;
    if (round_up) ++significand;
    // Rounding up 2^40 - 1 gives 2^40, one bit too many.
    if (significand >> CheckerReal::kSignificandBits) {
      significand >>= 1;
      ++scale;
    }
  } else if (shift < 0) {
    significand <<= -shift;
    scale += shift;
  }
  int exponent = scale + CheckerReal::kScaleBias;
  if (exponent < CheckerReal::kMinExponent) return kCheckerZero;
  if (exponent > CheckerReal::kMaxExponent) return std::nullopt;
  return CheckerReal{static_cast<uint8_t>(negative ? 1 : 0), static_cast<uint8_t>(exponent),
                     static_cast<uint64_t>(significand) & CheckerReal::kFractionMask};
}

inline CheckerResult Add(CheckerReal a, CheckerReal b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  // With the larger magnitude first the difference cannot go below zero, and the result takes the
  // sign of a.
  if (MagnitudeKey(a) < MagnitudeKey(b)) std::swap(a, b);
  Wide big = Wide{a.Significand()} << kGuardBits;
  Wide small = Wide{b.Significand()} << kGuardBits;
  int distance = a.exponent - b.exponent;
  // Shifting by 128 or more is undefined, so the operand shrinks to a single lowest bit that
  // stands for "not zero".
  if (distance >= 128) {
    small = 1;
  } else if (distance > 0) {
    Wide lost = small & ((Wide{1} << distance) - 1);
    small >>= distance;
    if (lost != 0) small |= 1;
  }
  Wide sum = a.sign == b.sign ? big + small : big - small;
  return RoundAndPack(a.sign != 0, Scale(a) - kGuardBits, sum);
}

// Qualified because argument-dependent lookup would also find zorbi::Add and make the call
// ambiguous.
inline CheckerResult Subtract(CheckerReal a, CheckerReal b) { return int128_oracle::Add(a, Negate(b)); }

inline CheckerResult Multiply(CheckerReal a, CheckerReal b) {
  if (a.IsZero() || b.IsZero()) return kCheckerZero;
  Wide product = Wide{a.Significand()} * b.Significand();
  return RoundAndPack(a.sign != b.sign, Scale(a) + Scale(b), product);
}

inline CheckerResult Divide(CheckerReal a, CheckerReal b) {
  if (b.IsZero()) return std::nullopt;
  if (a.IsZero()) return kCheckerZero;
  Wide dividend = Wide{a.Significand()} << kGuardBits;
  // The quotient has 64 or 65 bits, so the mark for a remainder lies far below the rounding bit.
  Wide quotient = dividend / b.Significand();
  if (dividend % b.Significand() != 0) quotient |= 1;
  return RoundAndPack(a.sign != b.sign, Scale(a) - kGuardBits - Scale(b), quotient);
}

inline Wide ToWide(Uint128 x) { return (Wide{x.high} << 64) | x.low; }

}  // namespace zorbi::int128_oracle

#endif  // __SIZEOF_INT128__
