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
ThreeDigits RoundToThreeDigitsByEighteenDigits(double magnitude) {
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

// 10^0 .. 10^22, every one exact in a double.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

// magnitude x 10^k for |k| <= 44, in at most two roundings.
double ScaleByPowerOfTen(double magnitude, int k) {
  const int n = k < 0 ? -k : k;
  const int first = n < kLargestExactPower ? n : kLargestExactPower;
  const double a = kExactPowersOfTen[first], b = kExactPowersOfTen[n - first];
  return k < 0 ? magnitude / a / b : magnitude * a * b;
}

// The same three digits without the 18 digits, for magnitudes from 1E-40 to
// 1E+40 (every number the model makes).
//  a. s = magnitude x 10^(3-E) lies in [1000, 10000) and is known to within
//     2.3E-12 (two roundings, each within 2^-53 of s; the powers of ten are exact).
//  b. The digits are F = floor(s/10 + 1/2) as d1 d2 d3, F = 1000 being the carry
//     out of d1. F agrees with the rule of steps 3 and 4 everywhere except in
//     the 5E-15 below a point s = 10a + 5, where the 18-digit rounding carries
//     into d4 = 5; far from those points neither the rounding nor the error of
//     s can change it.
//  c. Within 1E-8 of such a point (a value printed there is rare), and outside
//     the range, the digits come from the 18 digits themselves.
// An E one off at a power of ten gives the same digits: s just below 10000 at
// E - 1 rounds to the carry 1000, s at E to 100.
ThreeDigits RoundToThreeDigits(double magnitude) {
  if (!(magnitude >= 1e-40 && magnitude < 1e40)) return RoundToThreeDigitsByEighteenDigits(magnitude);
  int binary_exponent;
  std::frexp(magnitude, &binary_exponent);  // magnitude in [2^(b-1), 2^b)
  // floor((b - 1) log10 2) is E or E - 1; s says which.
  int exponent = static_cast<int>(std::floor((binary_exponent - 1) * 0.30102999566398120));
  double s = ScaleByPowerOfTen(magnitude, 3 - exponent);
  if (s >= 10000) {
    ++exponent;
    s = ScaleByPowerOfTen(magnitude, 3 - exponent);
  }
  const double u = s / 10 + 0.5;
  const double f = std::floor(u);
  if (u - f < 1e-9 || u - f > 1 - 1e-9) return RoundToThreeDigitsByEighteenDigits(magnitude);
  int three = static_cast<int>(f);
  if (three >= 1000) {
    three = 100;
    ++exponent;
  }
  return {{static_cast<char>('0' + three / 100), static_cast<char>('0' + three / 10 % 10),
           static_cast<char>('0' + three % 10)},
          exponent};
}

std::string Format(double value, ThreeDigits (*round)(double)) {
  // 1. Sign, from the sign bit: negative zero prints "-".
  std::string text(1, std::signbit(value) ? '-' : ' ');

  if (!std::isfinite(value)) {
    text += std::isnan(value) ? "NAN" : "INF";
    text.resize(kScientificWidth, ' ');
    return text;
  }

  // 2. Zero has the digits 000 and the exponent 0.
  ThreeDigits number{{'0', '0', '0'}, 0};
  if (value != 0) number = round(std::fabs(value));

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

}  // namespace

std::string FormatScientific(double value) { return Format(value, RoundToThreeDigits); }

std::string FormatScientificByEighteenDigits(double value) {
  return Format(value, RoundToThreeDigitsByEighteenDigits);
}

}  // namespace zorbi
