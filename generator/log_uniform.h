// A log-uniform draw between two bounds, one step of the random source.
#pragma once

#include "generator/random_source.h"

namespace zorbi {

// exp(L1 + (L2 - L1) u) with L1 = ln lo and L2 = ln hi each held as a double
// and u = NextReal(); the sum and the product are extended, the result is
// rounded to a double. u = 0 gives lo and u = 1 gives hi up to the rounding
// of ln and exp.
double LogUniform(double lo, double hi, RandomSource& random);

}  // namespace zorbi
