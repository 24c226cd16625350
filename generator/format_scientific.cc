#include "generator/format_scientific.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace zorbi {
namespace {

// Digits d1 d2 d3 and the decimal exponent of the printed number.
struct ThreeDigits {
  std::array<char, 3> digits;
  int exponent;
};

// Steps 3 and 4 for a finite magnitude above zero.
//  3. The magnitude's 18 significant digits, rounded to nearest with ties to
//     even, as d1.d2...d18 x 10^E.
//  4. d4 alone decides: 5 to 9 adds one to d3, carried towards d1; a carry out
//     of d1 gives 1.00 and E + 1. Digits behind d4 play no part, so a value
//     that is half way after the 18-digit rounding goes up.
ThreeDigits RoundToThreeDigits(double magnitude) {
  // "d.ddddddddddddddddde+XXX": 1 + 1 + 17 + 1 + sign + at most 3 digits.
  std::array<char, 32> text;
  std::to_chars_result written =
      std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::scientific, 17);
  if (written.ec != std::errc()) std::abort();  // cannot happen: the buffer fits every double

  ThreeDigits result{{text[0], text[2], text[3]}, 0};
  const char* exponent_begin = text.data() + 20;  // behind "d.<17 digits>e"
  if (*exponent_begin == '+') ++exponent_begin;
  std::from_chars(exponent_begin, written.ptr, result.exponent);

  const char d4 = text[4];
  if (d4 >= '5') {
    int i = 2;
    while (i >= 0 && result.digits[i] == '9') result.digits[i--] = '0';
    if (i >= 0) {
      ++result.digits[i];
    } else {
      result.digits = {'1', '0', '0'};
      ++result.exponent;
    }
  }
  return result;
}

}  // namespace

std::string FormatScientific(double value) {
  // 1. Sign, from the sign bit: negative zero prints "-".
  std::string text(1, std::signbit(value) ? '-' : ' ');

  if (!std::isfinite(value)) {
    text += std::isnan(value) ? "NAN" : "INF";
    text.resize(kScientificWidth, ' ');
    return text;
  }

  // 2. Zero has the digits 000 and the exponent 0.
  ThreeDigits number{{'0', '0', '0'}, 0};
  if (value != 0) number = RoundToThreeDigits(std::fabs(value));

  // 5. d1 "." d2 d3 "E" sign and four exponent digits.
  const int exponent = std::abs(number.exponent);  // at most 324 for a double
  const char rest[] = {number.digits[0],
                       '.',
                       number.digits[1],
                       number.digits[2],
                       'E',
                       number.exponent < 0 ? '-' : '+',
                       static_cast<char>('0' + exponent / 1000),
                       static_cast<char>('0' + exponent / 100 % 10),
                       static_cast<char>('0' + exponent / 10 % 10),
                       static_cast<char>('0' + exponent % 10)};
  text.append(rest, sizeof rest);
  return text;
}

}  // namespace zorbi
