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

}  // namespace zorbi
