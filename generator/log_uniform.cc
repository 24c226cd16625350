/*
 * Draws a number whose logarithm is spread evenly between two stored logarithms.
 */
#include "generator/log_uniform.h"

#include "generator/extended.h"

namespace zorbi {

double StoredLn(double x) {
  double ln = 0;
  Store(ln, Ln(Ext(x)));
  return ln;
}

double LogUniform(double lo, double hi, RandomSource& random) {
  return LogUniformBetween(StoredLn(lo), StoredLn(hi), random);
}

// Bounds 100 and 1000 with u = 0.5 give about 316, their geometric mean.
double LogUniformBetween(double ln_lo, double ln_hi, RandomSource& random) {
  double u = random.NextReal();
  double x = 0;
  Store(x, Exp(Ext(ln_lo) + (Ext(ln_hi) - Ext(ln_lo)) * Ext(u)));
  return x;
}

}  // namespace zorbi
