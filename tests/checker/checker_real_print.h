// Readable failure messages for CheckerReal in the checker tests.
#pragma once

#include <ostream>

#include "checker/checker_real.h"

namespace zorbi {

inline void PrintTo(const CheckerReal& a, std::ostream* out) {
  *out << "{sign " << int{a.sign} << ", exponent " << int{a.exponent} << ", fraction " << a.fraction
       << "} (" << ToDouble(a) << ")";
}

}  // namespace zorbi
