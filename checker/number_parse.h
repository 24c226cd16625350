// Text to CheckerReal: the conversion of the number a student typed.
#pragma once

#include <cstddef>
#include <optional>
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

// parse_number of `text`, and where that fails only because characters are
// left behind a number, parse_number of the text in front of the place where
// it stopped (its first failure_position − 1 characters), found in the same pass.
struct NumberWithFront {
  ParsedNumber whole;
  std::optional<ParsedNumber> in_front;  // empty when the whole failed otherwise, or did not fail
};
NumberWithFront parse_number_and_front(std::string_view text);

// What the two give a reader that wants one number: the whole's conversion
// where it succeeds, else the conversion of the text in front of the place
// where it stopped (in the same pass where there is a number in front of that
// place). The failure position is then the front's.
ParsedNumber parse_number_or_front(std::string_view text);

}  // namespace zorbi
