// The software backend of Extended: a number with a 64-bit significand and
// the exponent range of the x87 80-bit format, subnormals included, whose
// every operation is MPFR's correctly rounded one (extended_mpfr.cc), so one
// definition gives the same bits on every machine. The value is held in
// place (no heap): sign, class, exponent and the 64-bit significand.
// Include generator/extended.h.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace zorbi {

class Extended {
 public:
  // The value is significand * 2^(exponent - 63) with the leading bit of the
  // significand set, for every nonzero finite number.
  enum class Kind : uint8_t { kZero, kFinite, kInfinite, kNaN };

  constexpr Extended() = default;
  // Implicit, for the integer factors of the formulas; exact up to 64 bits.
  template <std::signed_integral Integer>
  constexpr Extended(Integer value) {
    if (value == 0) return;
    negative_ = value < 0;
    const uint64_t magnitude =
        negative_ ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    kind_ = Kind::kFinite;
    significand_ = magnitude << shift;
    exponent_ = 63 - shift;
  }

  friend Extended operator+(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a, const Extended& b);
  friend Extended operator*(const Extended& a, const Extended& b);
  friend Extended operator/(const Extended& a, const Extended& b);
  friend constexpr Extended operator-(Extended a) {
    a.negative_ = !a.negative_;
    return a;
  }
  friend bool operator<(const Extended& a, const Extended& b);
  friend bool operator>(const Extended& a, const Extended& b);
  friend bool operator<=(const Extended& a, const Extended& b);
  friend bool operator>=(const Extended& a, const Extended& b);
  friend bool operator==(const Extended& a, const Extended& b);

  friend constexpr Extended Ext(double value);
  friend constexpr Extended ExtendedFromBits(uint64_t significand, int exponent);
  friend constexpr ExtendedParts PartsOf(const Extended& value);
  friend class ExtendedMpfr;

 private:
  Kind kind_ = Kind::kZero;
  bool negative_ = false;
  int32_t exponent_ = 0;
  uint64_t significand_ = 0;
};

Extended Ln(const Extended& value);
Extended Exp(const Extended& value);
// Rounded to the nearest double, ties to even, double subnormals included.
void Store(double& field, const Extended& value);

// Exact: every double has at most 53 significant bits and an exponent well
// inside the range.
constexpr Extended Ext(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  Extended e;
  e.negative_ = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    e.kind_ = fraction == 0 ? Extended::Kind::kInfinite : Extended::Kind::kNaN;
    return e;
  }
  if (biased == 0 && fraction == 0) return e;
  e.kind_ = Extended::Kind::kFinite;
  if (biased == 0) {  // a subnormal double: 0.fraction * 2^-1022
    const int shift = std::countl_zero(fraction);
    e.significand_ = fraction << shift;
    e.exponent_ = -1022 - (shift - 11);
  } else {
    e.significand_ = (fraction | (uint64_t{1} << 52)) << 11;
    e.exponent_ = biased - 1023;
  }
  return e;
}

constexpr Extended ExtendedFromBits(uint64_t significand, int exponent) {
  Extended e;
  if (significand == 0) return e;
  const int shift = std::countl_zero(significand);
  e.kind_ = Extended::Kind::kFinite;
  e.significand_ = significand << shift;
  e.exponent_ = exponent - shift;
  return e;
}

constexpr ExtendedParts PartsOf(const Extended& value) {
  return {value.negative_, value.significand_, value.exponent_};
}

}  // namespace zorbi
