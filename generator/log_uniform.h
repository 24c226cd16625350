// A log-uniform draw between two bounds, one step of the random source.
#pragma once

#include "generator/random_source.h"

namespace zorbi {

// exp(L1 + (L2 - L1) u) with L1 = ln lo and L2 = ln hi each held as a double
// and u = NextReal(); the sum and the product are extended, the result is
// rounded to a double. u = 0 gives lo and u = 1 gives hi up to the rounding
// of ln and exp.
double LogUniform(double lo, double hi, RandomSource& random);

// ln x held as a double, as LogUniform holds L1 and L2.
double StoredLn(double x);
// The same draw from L1 and L2 already held: LogUniform(lo, hi, random) is
// LogUniformBetween(StoredLn(lo), StoredLn(hi), random), bit for bit.
double LogUniformBetween(double ln_lo, double ln_hi, RandomSource& random);

}  // namespace zorbi
