// The constants of the capacitor model, in the form in which they enter the
// formulas, each given by its exact bits: the 64-bit significand and the
// binary exponent of its leading bit, rounded by hand from the exact value
// (the first dropped bit decides; none is a tie). The small integer factors
// (1, 2, 10, 100, 1000, 1000000, 10^12) are exact in every form and are
// written in the formulas themselves.
#pragma once

#include <bit>
#include <cstdint>

#include "generator/extended.h"

namespace zorbi {

// The extended number nearest to pi.
inline constexpr Extended kPi = ExtendedFromBits(0xC90FDAA22168C235, 1);

// 2 pi as one factor: exactly twice kPi, which is also the extended number
// nearest to 2 pi.
inline constexpr Extended kTwoPi = ExtendedFromBits(0xC90FDAA22168C235, 2);

// The extended number nearest to 0.001; the double 0.001 is a different number.
inline constexpr Extended kMilli = ExtendedFromBits(0x83126E978D4FDF3B, -10);

// The permittivity of vacuum as the model takes it, 1 / (36 pi 10^9) F/m
// rather than 8.854e-12: the extended number nearest to that quotient, and
// the double nearest to that, which every formula uses.
inline constexpr Extended kEps0Extended = ExtendedFromBits(0x9B8C903F5C9D8A36, -37);
inline constexpr double kEps0 = std::bit_cast<double>(uint64_t{0x3DA3719207EB93B1});

}  // namespace zorbi
