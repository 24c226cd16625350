// An unsigned 128-bit integer as two 64-bit halves, for the checker's exact
// intermediate results: the product of two significands and a quotient with
// all the bits that the rounding needs. Written out in 64- and 32-bit
// operations, so that it means the same on every target, 32-bit ones
// included, and needs no compiler's 128-bit type.
//
// The product and the quotient have a second way each where the compiler
// offers one: its own 128-bit integer (one multiply instruction on 64-bit
// targets), and on x86-64 the processor's 128-by-64 division. Both ways give
// the same integers; the written-out ones (Portable...) are built on every
// target and the tests compare the two. Defining ZORBI_PORTABLE_UINT128 makes
// the written-out ones the only ones, as on a target without the type.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(ZORBI_PORTABLE_UINT128)
#define ZORBI_UINT128_BUILTIN 1
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZORBI_UINT128_X86_64_DIVIDE 1
#endif
#endif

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
inline int BitWidth128(Uint128 x) {
  return x.high != 0 ? 64 + std::bit_width(x.high) : std::bit_width(x.low);
}
// Bit `position` (0 to 127) of x.
inline bool BitAt128(Uint128 x, int position) {
  const uint64_t half = position >= 64 ? x.high : x.low;
  return ((half >> (position % 64)) & 1) != 0;
}

// Shifts by 0 to 127 bits; bits shifted out are lost.
inline Uint128 ShiftLeft128(Uint128 x, int count) {
  if (count == 0) return x;
  if (count >= 64) return {x.low << (count - 64), 0};
  return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}
inline Uint128 ShiftRight128(Uint128 x, int count) {
  if (count == 0) return x;
  if (count >= 64) return {0, x.high >> (count - 64)};
  return {x.high >> count, (x.low >> count) | (x.high << (64 - count))};
}
// x shifted right by `count` (any count from 0 up), with a 1 in the lowest
// bit when any set bit was shifted out: the sticky bit of a rounding.
inline Uint128 ShiftRightJam128(Uint128 x, int count) {
  if (count == 0) return x;
  if (count >= 128) return Uint128{x.IsZero() ? 0u : 1u};
  const Uint128 kept = ShiftRight128(x, count);
  const bool lost = ShiftLeft128(kept, count) != x;
  return {kept.high, kept.low | (lost ? 1u : 0u)};
}

// Modulo 2^128.
inline Uint128 Add128(Uint128 a, Uint128 b) {
  const uint64_t low = a.low + b.low;
  const uint64_t carry = low < a.low ? 1 : 0;
  return {a.high + b.high + carry, low};
}
inline Uint128 Subtract128(Uint128 a, Uint128 b) {
  const uint64_t borrow = a.low < b.low ? 1 : 0;
  return {a.high - b.high - borrow, a.low - b.low};
}

struct Quotient128 {
  Uint128 quotient;
  uint64_t remainder;
};

// The exact product and the quotient and remainder of dividend / divisor
// (divisor not zero), written out in 32- and 64-bit operations: the only way
// on a target without a 128-bit integer, and the one the tests hold the
// other to.
Uint128 PortableMultiply64To128(uint64_t a, uint64_t b);
Quotient128 PortableDivide128By64(Uint128 dividend, uint64_t divisor);

// The exact product.
inline Uint128 Multiply64To128(uint64_t a, uint64_t b) {
#if defined(ZORBI_UINT128_BUILTIN)
  __extension__ typedef unsigned __int128 Wide;
  const Wide product = static_cast<Wide>(a) * b;
  return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
  return PortableMultiply64To128(a, b);
#endif
}

// The quotient of (high · 2^64 + low) / divisor, which fits 64 bits because
// high < divisor, and the remainder.
struct Quotient64 {
  uint64_t quotient;
  uint64_t remainder;
};
Quotient64 PortableNarrowingDivide128By64(uint64_t high, uint64_t low, uint64_t divisor);

inline Quotient64 NarrowingDivide128By64(uint64_t high, uint64_t low, uint64_t divisor) {
#if defined(ZORBI_UINT128_X86_64_DIVIDE)
  uint64_t quotient;
  uint64_t remainder;
  __asm__("divq %[divisor]" : "=a"(quotient), "=d"(remainder) : [divisor] "rm"(divisor), "a"(low), "d"(high) : "cc");
  return {quotient, remainder};
#elif defined(ZORBI_UINT128_BUILTIN)
  __extension__ typedef unsigned __int128 Wide;
  const uint64_t quotient = static_cast<uint64_t>(((static_cast<Wide>(high) << 64) | low) / divisor);
  return {quotient, low - quotient * divisor};  // modulo 2^64: exact, as the remainder is below the divisor
#else
  return PortableNarrowingDivide128By64(high, low, divisor);
#endif
}

// The quotient and remainder of dividend / divisor; divisor is not zero.
inline Quotient128 Divide128By64(Uint128 dividend, uint64_t divisor) {
#if defined(ZORBI_UINT128_BUILTIN)
  // The high half divides on its own; what is left of it is below the
  // divisor, so the rest of the quotient fits 64 bits.
  const Quotient64 low = NarrowingDivide128By64(dividend.high % divisor, dividend.low, divisor);
  return {Uint128{dividend.high / divisor, low.quotient}, low.remainder};
#else
  return PortableDivide128By64(dividend, divisor);
#endif
}

}  // namespace zorbi
