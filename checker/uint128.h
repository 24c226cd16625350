// An unsigned 128-bit integer as two 64-bit halves, for the checker's exact
// intermediate results: the product of two significands and a quotient with
// all the bits that the rounding needs. Written out in 64- and 32-bit
// operations, so that it means the same on every target, 32-bit ones
// included, and needs no compiler's 128-bit type.
#pragma once

#include <compare>
#include <cstdint>

namespace zorbi {

struct Uint128 {
  // Declared high half first, so the member-wise order is the numeric one.
  uint64_t high = 0;
  uint64_t low = 0;

  constexpr Uint128() = default;
  constexpr Uint128(uint64_t value) : low(value) {}  // NOLINT: widening, as with a built-in integer
  constexpr Uint128(uint64_t high_half, uint64_t low_half) : high(high_half), low(low_half) {}

  constexpr bool IsZero() const { return high == 0 && low == 0; }
  friend constexpr auto operator<=>(const Uint128&, const Uint128&) = default;
};

// The number of bits up to the highest set one; 0 for zero.
int BitWidth128(Uint128 x);
// Bit `position` (0 to 127) of x.
bool BitAt128(Uint128 x, int position);

// Shifts by 0 to 127 bits; bits shifted out are lost.
Uint128 ShiftLeft128(Uint128 x, int count);
Uint128 ShiftRight128(Uint128 x, int count);
// x shifted right by `count` (any count from 0 up), with a 1 in the lowest
// bit when any set bit was shifted out: the sticky bit of a rounding.
Uint128 ShiftRightJam128(Uint128 x, int count);

// Modulo 2^128.
Uint128 Add128(Uint128 a, Uint128 b);
Uint128 Subtract128(Uint128 a, Uint128 b);

// The exact product.
Uint128 Multiply64To128(uint64_t a, uint64_t b);

struct Quotient128 {
  Uint128 quotient;
  uint64_t remainder;
};
// The quotient and remainder of dividend / divisor; divisor is not zero.
Quotient128 Divide128By64(Uint128 dividend, uint64_t divisor);

}  // namespace zorbi
