#include "generator/log_uniform.h"

#include "generator/extended.h"

namespace zorbi {

double LogUniform(double lo, double hi, RandomSource& random) {
  double ln_lo = 0;
  double ln_hi = 0;
  Store(ln_lo, Ln(Ext(lo)));
  Store(ln_hi, Ln(Ext(hi)));
  double u = random.NextReal();
  double x = 0;
  Store(x, Exp(Ext(ln_lo) + (Ext(ln_hi) - Ext(ln_lo)) * Ext(u)));
  return x;
}

}  // namespace zorbi
