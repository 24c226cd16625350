// The checker's number: a six-byte binary floating-point value.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

#include "checker/uint128.h"

namespace zorbi {

// A sign, an 8-bit biased exponent and a 40-bit significand whose leading 1 is
// implicit (39 stored fraction bits). A non-zero value is
//   (2^39 + fraction) · 2^(exponent − 168),
// so exponent 1 with fraction 0 is the smallest magnitude, 2^-128, and
// exponent 255 with every fraction bit set the largest, (2 − 2^-39)·2^126.
// Exponent 0 is zero, and zero is always positive.
struct CheckerReal {
  static constexpr int kSignificandBits = 40;
  static constexpr int kFractionBits = kSignificandBits - 1;
  // exponent − kScaleBias is the power of two of the significand's lowest bit.
  static constexpr int kScaleBias = 168;
  static constexpr int kMinExponent = 1;
  static constexpr int kMaxExponent = 255;
  static constexpr uint64_t kHiddenBit = uint64_t{1} << kFractionBits;
  static constexpr uint64_t kFractionMask = kHiddenBit - 1;

  uint8_t sign = 0;       // 1 for a negative value; never set on zero
  uint8_t exponent = 0;   // biased; 0 only for zero
  uint64_t fraction = 0;  // the 39 bits below the implicit 1

  bool IsZero() const { return exponent == 0; }
  // The 40-bit significand with its leading 1; 0 for zero.
  uint64_t Significand() const { return IsZero() ? 0 : kHiddenBit | fraction; }

  friend bool operator==(const CheckerReal&, const CheckerReal&) = default;
};

inline constexpr CheckerReal kCheckerZero{};
inline constexpr CheckerReal kCheckerOne{0, 129, 0};
inline constexpr CheckerReal kCheckerTen{0, 132, uint64_t{1} << 37};
inline constexpr CheckerReal kCheckerMinMagnitude{0, CheckerReal::kMinExponent, 0};
inline constexpr CheckerReal kCheckerMaxMagnitude{0, CheckerReal::kMaxExponent, CheckerReal::kFractionMask};

// The result of an arithmetic operation: empty when the rounded result lies
// above the largest magnitude.
using CheckerResult = std::optional<CheckerReal>;

// Wide enough for the exact product of two significands and for a quotient
// with all the bits that the rounding needs.
using CheckerWide = Uint128;

// significand · 2^scale, rounded to 40 significant bits (to nearest, ties away
// from zero), then tested against the range: below 2^-128 gives zero, above
// the largest magnitude gives overflow. The one place where results round.
inline CheckerResult RoundAndPack(bool negative, int scale, CheckerWide significand);

// The integer n, rounded when it has more than 40 significant bits.
inline CheckerReal CheckerFromInteger(uint64_t n) {
  if (n == 0) return kCheckerZero;
  if (n < (uint64_t{1} << CheckerReal::kSignificandBits)) {
    // Exact: what RoundAndPack gives, n · 2^0 shifted up to 40 bits.
    const int width = std::bit_width(n);
    return CheckerReal{0, static_cast<uint8_t>(CheckerReal::kScaleBias - CheckerReal::kSignificandBits + width),
                       (n << (CheckerReal::kSignificandBits - width)) & CheckerReal::kFractionMask};
  }
  // At most 64 bits: far below the largest magnitude, so never an overflow.
  return *RoundAndPack(false, 0, n);
}

inline CheckerReal Negate(CheckerReal a);
inline CheckerResult Add(CheckerReal a, CheckerReal b);
inline CheckerResult Subtract(CheckerReal a, CheckerReal b);
inline CheckerResult Multiply(CheckerReal a, CheckerReal b);
// A zero divisor gives no value, as an overflow does.
inline CheckerResult Divide(CheckerReal a, CheckerReal b);

// Order of the values.
inline bool operator<(CheckerReal a, CheckerReal b);

// For tests and debugging only; the arithmetic never goes through double.
double ToDouble(CheckerReal a);

// The definitions, here so that the callers' arithmetic (the number
// conversion's, the comparison's, the explanations') compiles into straight
// code, without a call and a result through memory per operation.

namespace checker_real_detail {

// Operands are lifted this many bits before an addition or a division, so
// that every bit down to the rounding position is exact.
inline constexpr int kGuardBits = 64;

inline int Scale(CheckerReal a) { return a.exponent - CheckerReal::kScaleBias; }

// The magnitude as one integer that orders like the magnitude.
inline uint64_t MagnitudeKey(CheckerReal a) {
  return (uint64_t{a.exponent} << CheckerReal::kFractionBits) | a.fraction;
}

}  // namespace checker_real_detail

inline CheckerResult RoundAndPack(bool negative, int scale, CheckerWide significand) {
  if (significand.IsZero()) return kCheckerZero;
  const int shift = BitWidth128(significand) - CheckerReal::kSignificandBits;
  uint64_t rounded;  // the significand, 40 bits from here on
  if (shift > 0) {
    // To nearest, ties away from zero: the first dropped bit alone decides,
    // so the bits below it (a sticky bit included) never change the result.
    const bool round_up = BitAt128(significand, shift - 1);
    rounded = ShiftRight128(significand, shift).low + (round_up ? 1 : 0);
    scale += shift;
    if ((rounded >> CheckerReal::kSignificandBits) != 0) {  // carried into a 41st bit
      rounded >>= 1;
      ++scale;
    }
  } else {
    // At most 40 bits: all of them in the low half.
    rounded = significand.low << -shift;
    scale += shift;
  }
  int exponent = scale + CheckerReal::kScaleBias;
  // Underflow exit: the rounded value lies below 2^-128.
  if (exponent < CheckerReal::kMinExponent) return kCheckerZero;
  // Overflow exit: the rounded value lies above (2 − 2^-39)·2^126.
  if (exponent > CheckerReal::kMaxExponent) return std::nullopt;
  return CheckerReal{static_cast<uint8_t>(negative ? 1 : 0), static_cast<uint8_t>(exponent),
                     rounded & CheckerReal::kFractionMask};
}

inline CheckerReal Negate(CheckerReal a) {
  if (!a.IsZero()) a.sign ^= 1;
  return a;
}

inline CheckerResult Add(CheckerReal a, CheckerReal b) {
  using checker_real_detail::kGuardBits, checker_real_detail::MagnitudeKey, checker_real_detail::Scale;
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  if (MagnitudeKey(a) < MagnitudeKey(b)) std::swap(a, b);
  // |a| >= |b|; b is aligned to a's scale below the guard bits.
  CheckerWide big = ShiftLeft128(a.Significand(), kGuardBits);
  // What is shifted out of b leaves a sticky bit; from 128 bits on, only that.
  CheckerWide small = ShiftRightJam128(ShiftLeft128(b.Significand(), kGuardBits), a.exponent - b.exponent);
  CheckerWide sum = a.sign == b.sign ? Add128(big, small) : Subtract128(big, small);
  return RoundAndPack(a.sign != 0, Scale(a) - kGuardBits, sum);
}

inline CheckerResult Subtract(CheckerReal a, CheckerReal b) { return Add(a, Negate(b)); }

inline CheckerResult Multiply(CheckerReal a, CheckerReal b) {
  using checker_real_detail::Scale;
  if (a.IsZero() || b.IsZero()) return kCheckerZero;
  CheckerWide product = Multiply64To128(a.Significand(), b.Significand());
  return RoundAndPack(a.sign != b.sign, Scale(a) + Scale(b), product);
}

inline CheckerResult Divide(CheckerReal a, CheckerReal b) {
  using checker_real_detail::kGuardBits, checker_real_detail::Scale;
  if (b.IsZero()) return std::nullopt;
  if (a.IsZero()) return kCheckerZero;
  // A quotient of at least 64 bits: its rounding bit is exact. Both
  // significands have 40 bits, so the dividend's high half is below twice
  // the divisor: the quotient's high half is 0 or 1, and the rest of it is
  // one narrowing division.
  const uint64_t dividend = a.Significand();  // times 2^kGuardBits
  const uint64_t divisor = b.Significand();
  static_assert(kGuardBits == 64, "the dividend's low half is zero");
  const bool high = dividend >= divisor;
  const Quotient64 division = NarrowingDivide128By64(high ? dividend - divisor : dividend, 0, divisor);
  CheckerWide quotient{high ? 1u : 0u, division.quotient};
  if (division.remainder != 0) quotient.low |= 1;  // sticky
  return RoundAndPack(a.sign != b.sign, Scale(a) - kGuardBits - Scale(b), quotient);
}

inline bool operator<(CheckerReal a, CheckerReal b) {
  using checker_real_detail::MagnitudeKey;
  if (a.sign != b.sign) return a.sign != 0;
  return a.sign == 0 ? MagnitudeKey(a) < MagnitudeKey(b) : MagnitudeKey(b) < MagnitudeKey(a);
}

}  // namespace zorbi
