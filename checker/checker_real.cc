/*
 * Converts a CheckerReal to double without rounding.
 */
#include "checker/checker_real.h"

#include <cmath>

namespace zorbi {

double ToDouble(CheckerReal a) {
  // 40 significant bits fit double's 53; zero's significand 0 stays 0.
  double magnitude = std::ldexp(static_cast<double>(a.Significand()), checker_real_detail::Scale(a));
  return a.sign != 0 ? -magnitude : magnitude;
}

}  // namespace zorbi
