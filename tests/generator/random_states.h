// Reaching any state of the random source in a test.
#pragma once

#include <cstdint>

namespace zorbi::testing {

// The state whose next step gives `target`: the step run backwards, with the
// inverse of the multiplier modulo 2^32 (by Newton's iteration).
inline uint32_t Predecessor(uint32_t target) {
  uint32_t inverse = 1;
  for (int i = 0; i < 5; ++i) inverse *= 2 - 134775813u * inverse;
  return (target - 1) * inverse;
}

}  // namespace zorbi::testing
