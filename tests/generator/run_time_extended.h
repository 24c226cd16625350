// Extended values that the compiler cannot see, so that the arithmetic under
// test happens at run time on the floating-point unit or the software number.
#pragma once

#include <cstdint>

#include "generator/extended.h"

namespace zorbi {

inline constexpr uint64_t kLeadingBit = uint64_t{1} << 63;

// significand * 2^(exponent - 63), built at run time.
inline Extended RunTime(uint64_t significand, int exponent) {
  volatile uint64_t opaque = significand;
  return ExtendedFromBits(opaque, exponent);
}

}  // namespace zorbi
