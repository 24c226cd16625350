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

  // The build's product and quotients against the written-out ones, on the
  // significands and on the input's first bytes as wide integers.
  const uint64_t x = a.Significand(), y = b.Significand();
  if (!(zorbi::Multiply64To128(x, y) == zorbi::PortableMultiply64To128(x, y))) std::abort();
  uint64_t high = 0, low = 0;
  for (int i = 0; i < 7; ++i) high = (high << 8) | data[i];
  for (int i = 7; i < 14; ++i) low = (low << 8) | data[i];
  const uint64_t divisor = y != 0 ? y : (low | 1);
  const zorbi::Quotient128 q = zorbi::Divide128By64(zorbi::Uint128(high, low), divisor);
  const zorbi::Quotient128 p = zorbi::PortableDivide128By64(zorbi::Uint128(high, low), divisor);
  if (!(q.quotient == p.quotient) || q.remainder != p.remainder) std::abort();
  const zorbi::Quotient64 n = zorbi::NarrowingDivide128By64(high % divisor, low, divisor);
  const zorbi::Quotient64 pn = zorbi::PortableNarrowingDivide128By64(high % divisor, low, divisor);
  if (n.quotient != pn.quotient || n.remainder != pn.remainder) std::abort();
  return 0;
}
