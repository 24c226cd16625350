// The checker's four operations on two values taken from the input (six
// bytes each: sign and exponent, then the 39 fraction bits), against the same
// arithmetic on the compiler's own 128-bit integer: the results must agree to
// the bit, overflows included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "checker/checker_real.h"
#include "tests/checker/checker_real_int128.h"

namespace {

using zorbi::CheckerReal;
using zorbi::CheckerResult;

CheckerReal ValueAt(const uint8_t* bytes) {
  uint64_t fraction = 0;
  for (int i = 2; i < 7; ++i) fraction = (fraction << 8) | bytes[i];
  fraction &= CheckerReal::kFractionMask;
  const uint8_t exponent = bytes[1];
  if (exponent == 0) return zorbi::kCheckerZero;
  return CheckerReal{static_cast<uint8_t>(bytes[0] & 1), exponent, fraction};
}

void RequireSame(const CheckerResult& got, const CheckerResult& expected) {
  if (got != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace oracle = zorbi::int128_oracle;
  if (size < 14) return 0;
  const CheckerReal a = ValueAt(data);
  const CheckerReal b = ValueAt(data + 7);
  RequireSame(zorbi::Add(a, b), oracle::Add(a, b));
  RequireSame(zorbi::Subtract(a, b), oracle::Subtract(a, b));
  RequireSame(zorbi::Multiply(a, b), oracle::Multiply(a, b));
  RequireSame(zorbi::Divide(a, b), oracle::Divide(a, b));
  return 0;
}
