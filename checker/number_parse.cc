#include "checker/number_parse.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "checker/checker_real_powers.h"

namespace zorbi {
namespace {

constexpr int kExponentLimit = 63;     // |X| above this fails
constexpr int64_t kLowestPower = -74;  // X − F must lie within these
constexpr int64_t kHighestPower = 38;
constexpr int kTableStep = 4;          // the table holds every fourth power
constexpr int kLargestTablePower = 36;

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 10^n for 0 <= n <= 38: the table entry below n, times 10 for each remaining
// unit, every product rounded.
CheckerResult ComputePowerOfTen(int n) {
  CheckerResult power = kTenToMultiplesOfFour[n / kTableStep];
  for (int i = 0; i < n % kTableStep && power; ++i) power = Multiply(*power, kCheckerTen);
  return power;
}

// The same powers, each computed once: every answer needs one of them.
CheckerResult PowerOfTen(int n) {
  static const auto kPowers = [] {
    std::array<CheckerResult, kHighestPower + 1> powers;
    for (int i = 0; i <= kHighestPower; ++i) powers[i] = ComputePowerOfTen(i);
    return powers;
  }();
  return kPowers[n];
}

// D · 10^n, in one or (for n below −36) two steps.
CheckerResult Scale(CheckerReal d, int n) {
  if (n == 0) return d;
  if (n > 0) {
    CheckerResult power = PowerOfTen(n);
    return power ? Multiply(d, *power) : std::nullopt;
  }
  CheckerResult value = d;
  if (n < -kLargestTablePower) {
    value = Divide(d, *PowerOfTen(kLargestTablePower));
    n += kLargestTablePower;
  }
  CheckerResult power = PowerOfTen(-n);
  if (!value || !power) return std::nullopt;
  return Divide(*value, *power);
}

// The digit string D, one digit at a time: D := D·10, then D := D + digit,
// each rounded. Once D overflows it stays lost; the digits are still read.
// While D·10 + digit has at most 40 significant bits both steps are exact,
// so D is kept as an integer until then: the same value, without the
// rounding arithmetic for the digits of every usual answer.
class DigitString {
 public:
  void Append(int digit) {
    if (exact_) {
      const uint64_t next = whole_ * 10 + static_cast<uint64_t>(digit);
      if (next < kExactLimit) {
        whole_ = next;
        return;
      }
      exact_ = false;
      d_ = CheckerFromInteger(whole_);
    }
    if (!d_) return;
    d_ = Multiply(*d_, kCheckerTen);
    if (d_) d_ = Add(*d_, CheckerFromInteger(static_cast<uint64_t>(digit)));
  }

  CheckerResult value() const { return exact_ ? CheckerResult(CheckerFromInteger(whole_)) : d_; }

 private:
  static constexpr uint64_t kExactLimit = uint64_t{1} << CheckerReal::kSignificandBits;
  bool exact_ = true;
  uint64_t whole_ = 0;
  CheckerResult d_;
};

}  // namespace

namespace {

// The conversion of `text`. Where it fails only because characters are left
// behind a complete number, `*in_front` receives the conversion of the text
// in front of them: that conversion takes the same steps up to there, and its
// end then finds the text exhausted.
ParsedNumber Convert(std::string_view text, std::optional<ParsedNumber>* in_front) {
  const std::size_t length = text.size();
  std::size_t i = 0;  // 0-based index of the next character
  auto exhausted = [&] { return i >= length; };
  // Every failure is reported at the next character, which is length + 1 once
  // the text is exhausted.
  auto fail = [&] { return ParsedNumber{kCheckerZero, i + 1}; };

  // 1. Skip blanks (a tab is no blank).
  while (!exhausted() && text[i] == ' ') ++i;
  // 2. Nothing left.
  if (exhausted()) return fail();
  // 3. Sign.
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  // 4. Integer digits, into D.
  DigitString digits;
  std::size_t integer_digits = 0;
  for (; !exhausted() && IsDecimalDigit(text[i]); ++i, ++integer_digits) digits.Append(text[i] - '0');
  // 5. Without integer digits a point must follow.
  if (integer_digits == 0 && (exhausted() || text[i] != '.')) return fail();
  // 6. Fraction digits continue D; F counts them.
  int64_t fraction_digits = 0;
  if (!exhausted() && text[i] == '.') {
    for (++i; !exhausted() && IsDecimalDigit(text[i]); ++i, ++fraction_digits) digits.Append(text[i] - '0');
  }
  // 7. Exponent X. Its digits are counted up only to just past the limit, so
  // that no digit string can wrap it back into range.
  int64_t x = 0;
  bool exponent_without_digits = false;  // behind an "E", its sign or "$" no digit so far
  if (!exhausted() && (text[i] == 'E' || text[i] == 'e')) {
    exponent_without_digits = true;
    ++i;
    if (exhausted()) return fail();  // 7.1
    bool x_negative = false;
    if (text[i] == '+' || text[i] == '-') {  // 7.2
      x_negative = text[i] == '-';
      ++i;
      if (exhausted()) return fail();
    }
    int base = 10;  // 7.3
    if (text[i] == '$') {
      ++i;
      if (exhausted()) return fail();
      base = 16;
    }
    for (; !exhausted(); ++i) {
      int digit = base == 16 ? HexDigitValue(text[i]) : (IsDecimalDigit(text[i]) ? text[i] - '0' : -1);
      if (digit < 0) break;
      exponent_without_digits = false;
      x = std::min<int64_t>(x * base + digit, kExponentLimit + 1);
    }
    if (x > kExponentLimit) return fail();  // 7.4
    if (x_negative) x = -x;
  }
  // 8. Value D · 10^(X − F), within range.
  auto value_of_number = [&]() -> ParsedNumber {
    int64_t power = x - fraction_digits;
    const CheckerResult d = digits.value();
    if (!d || power < kLowestPower || power > kHighestPower) return fail();
    CheckerResult value = Scale(*d, static_cast<int>(power));
    if (!value) return fail();
    return {negative ? Negate(*value) : *value, 0};
  };
  // 9. Nothing may be left. Tested in front of 8: both fail at the same
  // place, and a text with a unit behind its number then costs no scaling.
  if (!exhausted()) {
    if (in_front) {
      // The text in front ends here: behind an exponent mark without digits
      // it fails at its end (7.1, 7.2, 7.3), else it is the number read so far.
      *in_front = exponent_without_digits ? fail() : value_of_number();
    }
    return fail();
  }
  return value_of_number();
}

}  // namespace

ParsedNumber parse_number(std::string_view text) { return Convert(text, nullptr); }

NumberWithFront parse_number_and_front(std::string_view text) {
  NumberWithFront result;
  result.whole = Convert(text, &result.in_front);
  return result;
}

ParsedNumber parse_number_or_front(std::string_view text) {
  std::optional<ParsedNumber> in_front;
  const ParsedNumber whole = Convert(text, &in_front);
  if (whole.failure_position == 0) return whole;
  if (in_front) return *in_front;
  return Convert(text.substr(0, whole.failure_position - 1), nullptr);
}

}  // namespace zorbi
