// The problem variant of an assignment and how the key picks it.
#pragma once

#include <cstdint>

#include "generator/random_source.h"

namespace zorbi {

// 1: voltage given; 2: field strength at the interface given; 3: potential at Re given.
enum class ProblemVariant : uint8_t { kVoltage = 1, kInterfaceField = 2, kPotentialAtRe = 3 };

// Seeds `random` with the key and takes one integer draw: NextInt(3) + 1.
inline ProblemVariant ChooseProblemVariant(uint16_t key, RandomSource& random) {
  random.Seed(key);
  return static_cast<ProblemVariant>(random.NextInt(3) + 1);
}

}  // namespace zorbi
