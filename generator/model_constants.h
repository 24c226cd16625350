// The constants of the capacitor model, in the form in which they enter the
// formulas. The small integer factors (1, 2, 10, 100, 1000, 1000000, 10^12)
// are exact in every form and are written in the formulas themselves.
#pragma once

#include "generator/extended.h"

namespace zorbi {

// The extended number nearest to pi (significand 0xC90FDAA22168C235).
constexpr Extended kPi = 3.14159265358979323846264338327950288419716939937510582097494459L;

// 2 pi as one factor: exactly twice kPi, which is also the extended number
// nearest to 2 pi.
constexpr Extended kTwoPi = 2 * kPi;

// The extended number nearest to 0.001; the double 0.001 is a different number.
constexpr Extended kMilli = 0.001L;

// The permittivity of vacuum as the model takes it, 1 / (36 pi 10^9) F/m
// rather than 8.854e-12: the decimal below is that quotient to 30 digits, read
// as the nearest extended number and then rounded to the double that every
// formula uses (bit pattern 0x3DA3719207EB93B1).
constexpr Extended kEps0Extended = 8.84194128288307420938243129847e-12L;
constexpr double kEps0 = static_cast<double>(kEps0Extended);

}  // namespace zorbi
