// The one text form of a number on sheets and keys.
#pragma once

#include <cstddef>
#include <string>

namespace zorbi {

inline constexpr std::size_t kScientificWidth = 11;

// Sign character (blank or "-"), three significant digits as d.dd, "E", the
// exponent's sign and four exponent digits: " 1.23E+0003". Always 11
// characters, for every double. Infinities and NaNs, which the model never
// produces, print as the sign character followed by "INF" or "NAN" and blanks.
std::string FormatScientific(double value);

// The same text, always from the 18 significant digits of std::to_chars, as
// the rule is written. FormatScientific takes that way only near a rounding
// point, which keeps the to_chars tables out of a run's memory.
std::string FormatScientificByEighteenDigits(double value);

}  // namespace zorbi
