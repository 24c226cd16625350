#include "checker/checker_real.h"

#include <bit>
#include <cmath>
#include <utility>

namespace zorbi {
namespace {

// Operands are lifted this many bits before an addition or a division, so
// that every bit down to the rounding position is exact.
constexpr int kGuardBits = 64;

int Scale(CheckerReal a) { return a.exponent - CheckerReal::kScaleBias; }

// The magnitude as one integer that orders like the magnitude.
uint64_t MagnitudeKey(CheckerReal a) {
  return (uint64_t{a.exponent} << CheckerReal::kFractionBits) | a.fraction;
}

}  // namespace

CheckerResult RoundAndPack(bool negative, int scale, CheckerWide significand) {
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

CheckerReal Negate(CheckerReal a) {
  if (!a.IsZero()) a.sign ^= 1;
  return a;
}

CheckerResult Add(CheckerReal a, CheckerReal b) {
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

CheckerResult Subtract(CheckerReal a, CheckerReal b) { return Add(a, Negate(b)); }

CheckerResult Multiply(CheckerReal a, CheckerReal b) {
  if (a.IsZero() || b.IsZero()) return kCheckerZero;
  CheckerWide product = Multiply64To128(a.Significand(), b.Significand());
  return RoundAndPack(a.sign != b.sign, Scale(a) + Scale(b), product);
}

CheckerResult Divide(CheckerReal a, CheckerReal b) {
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

bool operator<(CheckerReal a, CheckerReal b) {
  if (a.sign != b.sign) return a.sign != 0;
  return a.sign == 0 ? MagnitudeKey(a) < MagnitudeKey(b) : MagnitudeKey(b) < MagnitudeKey(a);
}

double ToDouble(CheckerReal a) {
  double magnitude = std::ldexp(static_cast<double>(a.Significand()), Scale(a));
  return a.sign != 0 ? -magnitude : magnitude;
}

}  // namespace zorbi
