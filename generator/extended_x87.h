// The hardware backend of Extended: the x87 80-bit long double, with the
// floating-point unit set to a 64-bit significand and rounding to nearest by
// PrepareExtendedArithmetic (extended_x87.cc). Include generator/extended.h.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace zorbi {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the hardware backend of Extended needs the x87 80-bit long double; "
              "configure with -DZORBI_SOFT_EXTENDED=ON on this platform");

class Extended {
 public:
  constexpr Extended() = default;
  // Implicit, for the integer factors of the formulas; exact up to 64 bits.
  template <std::signed_integral Integer>
  constexpr Extended(Integer value) : value_(static_cast<long double>(value)) {}

  friend constexpr Extended operator+(Extended a, Extended b) { return Of(a.value_ + b.value_); }
  friend constexpr Extended operator-(Extended a, Extended b) { return Of(a.value_ - b.value_); }
  friend constexpr Extended operator*(Extended a, Extended b) { return Of(a.value_ * b.value_); }
  friend constexpr Extended operator/(Extended a, Extended b) { return Of(a.value_ / b.value_); }
  friend constexpr Extended operator-(Extended a) { return Of(-a.value_); }
  friend constexpr bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  friend constexpr bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  friend constexpr bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  friend constexpr bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }
  friend constexpr bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }

  friend constexpr Extended Ext(double value);
  friend Extended Ln(Extended value);
  friend Extended Exp(Extended value);
  friend void Store(double& field, Extended value);
  friend constexpr Extended ExtendedFromBits(uint64_t significand, int exponent);
  friend ExtendedParts PartsOf(Extended value);

 private:
  static constexpr Extended Of(long double value) {
    Extended e;
    e.value_ = value;
    return e;
  }

  long double value_ = 0;
};

constexpr Extended Ext(double value) { return Extended::Of(value); }

// The C library's logl and expl; they are not correctly rounded in every
// case, which changes some stored doubles but no printed digit.
inline Extended Ln(Extended value) { return Extended::Of(std::log(value.value_)); }
inline Extended Exp(Extended value) { return Extended::Of(std::exp(value.value_)); }

inline void Store(double& field, Extended value) { field = static_cast<double>(value.value_); }

constexpr Extended ExtendedFromBits(uint64_t significand, int exponent) {
  // Exact: the significand fits, and each step is a power of two.
  long double value = static_cast<long double>(significand);
  for (int e = exponent - 63; e > 0; --e) value *= 2;
  for (int e = exponent - 63; e < 0; ++e) value /= 2;
  return Extended::Of(value);
}

inline ExtendedParts PartsOf(Extended value) {
  ExtendedParts parts{std::signbit(value.value_), 0, 0};
  if (value.value_ == 0) return parts;
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value.value_), &exponent);  // in [0.5, 1)
  parts.significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
  parts.exponent = exponent - 1;
  return parts;
}

}  // namespace zorbi
