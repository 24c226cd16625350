// The extended-precision number in which every formula of the model and of
// the input draws is evaluated: a 64-bit significand, rounding to nearest
// with ties to even. Formulas use only the names below, so a software type
// can take the place of `long double` without touching them.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

namespace zorbi {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::radix == 2,
              "Extended must be a binary floating-point type");
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended needs a 64-bit significand (x87 80-bit long double); on this platform "
              "long double is different, so Extended must be replaced by a software type");
static_assert(std::numeric_limits<Extended>::round_style == std::round_to_nearest,
              "Extended must round to nearest");
// Evaluation of double expressions in a wider type would blur the line between
// the double operands and the extended formula.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

// A stored double taken into a formula; exact.
inline Extended Ext(double value) { return static_cast<Extended>(value); }

// Natural logarithm and exponential on extended values.
inline Extended Ln(Extended value) { return std::log(value); }
inline Extended Exp(Extended value) { return std::exp(value); }

// The single place where a formula's extended result becomes a stored double,
// rounded to nearest, ties to even.
inline void Store(double& field, Extended value) { field = static_cast<double>(value); }

}  // namespace zorbi
