// Text to CheckerReal: the conversion of the number a student typed.
#pragma once

#include <cstddef>
#include <string_view>

#include "checker/checker_real.h"

namespace zorbi {

struct ParsedNumber {
  CheckerReal value;             // zero when the conversion failed
  std::size_t failure_position;  // 0 on success, else the 1-based place where it stopped
};

// Converts the whole of `text`: blanks, an optional sign, digits with an
// optional point, an optional exponent ("E" or "e", optional sign, decimal
// digits or "$" and hexadecimal digits). A value below 2^-128 is zero; a
// value or digit string above the largest magnitude fails.
ParsedNumber parse_number(std::string_view text);

}  // namespace zorbi
