#include "checker/uint128.h"

#include <bit>
#include <cstdint>

namespace zorbi {
namespace {

constexpr uint64_t kLow32 = 0xFFFFFFFFu;

// The quotient of (high · 2^64 + low) / divisor, where high < divisor so that
// it fits 64 bits, and the remainder: long division in 32-bit digits (Knuth's
// algorithm D), with the divisor first shifted until its top bit is set.
uint64_t DivideNarrowing(uint64_t high, uint64_t low, uint64_t divisor, uint64_t& remainder) {
  // 1. Normalize: shift divisor and dividend left alike; the dividend's
  //    shifted-out bits are zero because high < divisor.
  const int shift = std::countl_zero(divisor);
  if (shift != 0) {
    divisor <<= shift;
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
  }
  const uint64_t divisor_high = divisor >> 32;
  const uint64_t divisor_low = divisor & kLow32;
  const uint64_t low_high = low >> 32;
  const uint64_t low_low = low & kLow32;

  // 2. The upper quotient digit: estimated from the top digits, then
  //    corrected; the estimate is at most two too large.
  uint64_t digit1 = high / divisor_high;
  uint64_t rest = high - digit1 * divisor_high;
  while (digit1 > kLow32 || digit1 * divisor_low > ((rest << 32) | low_high)) {
    --digit1;
    rest += divisor_high;
    if (rest > kLow32) break;
  }
  // The partial remainder fits 64 bits: it is below the divisor.
  const uint64_t middle = ((high << 32) | low_high) - digit1 * divisor;

  // 3. The lower quotient digit, the same way.
  uint64_t digit0 = middle / divisor_high;
  rest = middle - digit0 * divisor_high;
  while (digit0 > kLow32 || digit0 * divisor_low > ((rest << 32) | low_low)) {
    --digit0;
    rest += divisor_high;
    if (rest > kLow32) break;
  }

  // 4. The remainder, shifted back.
  remainder = (((middle << 32) | low_low) - digit0 * divisor) >> shift;
  return (digit1 << 32) | digit0;
}

}  // namespace

Quotient64 PortableNarrowingDivide128By64(uint64_t high, uint64_t low, uint64_t divisor) {
  uint64_t remainder = 0;
  const uint64_t quotient = DivideNarrowing(high, low, divisor, remainder);
  return {quotient, remainder};
}

Uint128 PortableMultiply64To128(uint64_t a, uint64_t b) {
  // Four products of 32-bit halves, each exact in 64 bits.
  const uint64_t a_high = a >> 32, a_low = a & kLow32;
  const uint64_t b_high = b >> 32, b_low = b & kLow32;
  const uint64_t low_low = a_low * b_low;
  const uint64_t low_high = a_low * b_high;
  const uint64_t high_low = a_high * b_low;
  const uint64_t high_high = a_high * b_high;
  // The middle column: its sum needs at most 34 bits.
  const uint64_t middle = (low_low >> 32) + (low_high & kLow32) + (high_low & kLow32);
  const uint64_t low = (middle << 32) | (low_low & kLow32);
  const uint64_t high = high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
  return {high, low};
}

Quotient128 PortableDivide128By64(Uint128 dividend, uint64_t divisor) {
  // The high half divides on its own; what is left of it is below the
  // divisor, so the rest of the quotient fits 64 bits.
  const uint64_t quotient_high = dividend.high / divisor;
  uint64_t remainder = 0;
  const uint64_t quotient_low = DivideNarrowing(dividend.high % divisor, dividend.low, divisor, remainder);
  return {Uint128{quotient_high, quotient_low}, remainder};
}

}  // namespace zorbi
