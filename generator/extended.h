// The extended-precision number in which every formula of the model and of
// the input draws is evaluated: a 64-bit significand, the exponent range of
// the x87 80-bit format (subnormals included), rounding to nearest with ties
// to even in every operation, conversion, logarithm and exponential.
//
// Two backends give it, one picked by the build: the x87 long double of the
// x86-64 processor (extended_x87.h, the default there), and a software number
// on MPFR (extended_mpfr.h) everywhere else and on request. Both offer the
// same names, so the formulas read the same on both:
//
//   Extended                  value type; + - * / and unary -, < > <= >= == !=
//   Extended(integer)         exact, implicit, for the small integer factors
//   ExtendedFromBits(s, e)    s * 2^(e - 63): s the 64-bit significand with
//                             its leading bit, e the binary exponent of that bit
//   Ext(double)               a stored double taken into a formula; exact
//   Ln, Exp                   natural logarithm and exponential
//   Store(field, value)       the value rounded to the nearest double
//   PartsOf(value)            significand and exponent, as ExtendedFromBits takes them
//   PrepareExtendedArithmetic()  makes the arithmetic independent of the
//                             environment; the generator calls it at start
#pragma once

#include <cfloat>
#include <cstdint>

namespace zorbi {

struct ExtendedParts {
  bool negative;
  uint64_t significand;  // 0 for zero
  int exponent;          // of the leading significand bit
};

void PrepareExtendedArithmetic();

}  // namespace zorbi

#if defined(ZORBI_SOFT_EXTENDED)
#include "generator/extended_mpfr.h"
#else
#include "generator/extended_x87.h"
#endif

namespace zorbi {

// Evaluation of double expressions in a wider type would blur the line between
// the double operands and the extended formula.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

}  // namespace zorbi
