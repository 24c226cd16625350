#include "checker/answer_comparison.h"

#include "checker/line_value.h"

namespace zorbi {

bool answer_accepted(std::string_view key_line, std::string_view sheet_line) {
  // 1. Both values, the key's first.
  CheckerReal k = line_value(key_line);
  CheckerReal s = line_value(sheet_line);
  return values_accepted(k, s);
}

bool values_accepted(CheckerReal k, CheckerReal s) {
  // 2. A zero key accepts only zero.
  if (k.IsZero()) return s.IsZero();
  // 3. (s − k)/k squared against the squared tolerance, strictly less. A pair
  // whose deviation overflows lies far outside the tolerance.
  static const CheckerResult t = Multiply(answer_tolerance, answer_tolerance);  // one constant, made once
  CheckerResult d = Subtract(s, k);
  if (!d) return false;
  CheckerResult q = Divide(*d, k);
  if (!q) return false;
  CheckerResult q_squared = Multiply(*q, *q);
  if (!q_squared) return false;
  return *q_squared < *t;
}

}  // namespace zorbi
