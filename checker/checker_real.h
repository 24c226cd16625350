// The checker's number: a six-byte binary floating-point value.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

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
CheckerResult RoundAndPack(bool negative, int scale, CheckerWide significand);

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

CheckerReal Negate(CheckerReal a);
CheckerResult Add(CheckerReal a, CheckerReal b);
CheckerResult Subtract(CheckerReal a, CheckerReal b);
CheckerResult Multiply(CheckerReal a, CheckerReal b);
// A zero divisor gives no value, as an overflow does.
CheckerResult Divide(CheckerReal a, CheckerReal b);

// Order of the values.
bool operator<(CheckerReal a, CheckerReal b);

// For tests and debugging only; the arithmetic never goes through double.
double ToDouble(CheckerReal a);

}  // namespace zorbi
