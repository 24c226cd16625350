#include "class/result_explanation.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "checker/answer_comparison.h"
#include "checker/checker_real.h"
#include "checker/line_value.h"
#include "checker/protocol_line.h"
#include "common/trimmed_text.h"

namespace zorbi {
namespace {

std::string_view TextBehindEquals(std::string_view line) {
  std::size_t equals = line.find('=');
  return TrimmedText(equals == std::string_view::npos ? line : line.substr(equals + 1));
}

// For the reader only: the checker's number shown with `digits` significant
// digits, or with `decimals` behind the point and a sign.
std::string Shown(CheckerReal value, int digits) {
  char text[48];
  auto end = std::to_chars(text, text + sizeof text, ToDouble(value), std::chars_format::general, digits).ptr;
  return std::string(text, end);
}

std::string ShownPercent(CheckerReal value) {
  char text[48];
  double percent = ToDouble(value);
  char* start = text + 1;
  auto end = std::to_chars(start, text + sizeof text, percent, std::chars_format::fixed, 1).ptr;
  if (percent >= 0) {
    text[0] = '+';
    start = text;
  }
  return std::string(start, end);
}

// The checker's reading of `text` as the answer of a line; none when it
// reads no number.
std::optional<CheckerReal> ReadAsAnswer(std::string_view text) {
  const LineReading reading = read_value_text(text);
  if (!reading.number_read) return std::nullopt;
  return reading.value;
}

bool AcceptedAs(const LineReading& key, std::string_view text) {
  const std::optional<CheckerReal> value = ReadAsAnswer(text);
  return value && values_accepted(key.value, *value);
}

// What stands behind the number the student wrote: his unit, where he wrote one.
std::string_view UnitWritten(std::string_view answer) {
  const std::size_t end = answer.find_first_not_of("0123456789+-.,Ee ");
  if (end == std::string_view::npos) return {};
  return TrimmedText(answer.substr(end));
}

// A power of ten written otherwise than with E: "1.60*10^-0007",
// "1.6 x 10^-7", "1.6 e-7". `written` is how it was written, `as_e` the same
// number with E; false when the answer has no such power.
bool PowerWrittenOtherwise(std::string_view answer, std::string_view* written, std::string* as_e) {
  std::size_t mantissa_end = 0;
  std::size_t exponent_begin = 0;
  if (const std::size_t caret = answer.find("10^"); caret != std::string_view::npos) {
    mantissa_end = answer.find_last_not_of(" *xX\xC3\x97\xC2\xB7", caret == 0 ? 0 : caret - 1);
    mantissa_end = caret == 0 || mantissa_end == std::string_view::npos ? 0 : mantissa_end + 1;
    exponent_begin = caret + 3;
  } else {
    // A blank between the number and its E, which ends the number there.
    const std::size_t blank = answer.find(' ');
    const std::size_t e = answer.find_first_not_of(' ', blank);
    if (blank == 0 || blank == std::string_view::npos || e == std::string_view::npos) return false;
    if (answer[e] != 'e' && answer[e] != 'E') return false;
    const std::size_t digit = answer.find_first_not_of("+-", e + 1);
    if (digit == std::string_view::npos || digit > e + 2 || answer[digit] < '0' || answer[digit] > '9') return false;
    mantissa_end = blank;
    exponent_begin = e + 1;
  }
  std::size_t exponent_end = answer.find_first_not_of(' ', exponent_begin);
  if (exponent_end == std::string_view::npos) return false;
  if (answer[exponent_end] == '+' || answer[exponent_end] == '-') ++exponent_end;
  const std::size_t digits_begin = exponent_end;
  exponent_end = std::min(answer.find_first_not_of("0123456789", digits_begin), answer.size());
  if (exponent_end == digits_begin) return false;
  *written = TrimmedText(answer.substr(mantissa_end, exponent_begin - mantissa_end));
  const std::string_view mantissa = answer.substr(0, mantissa_end);
  std::string exponent;
  for (char c : answer.substr(exponent_begin, exponent_end - exponent_begin))
    if (c != ' ') exponent.push_back(c);
  *as_e = std::string(mantissa.empty() ? "1" : mantissa) + "E" + exponent;
  return true;
}

// The prefixes of a unit by their powers of ten, 10^-12 to 10^12 in steps of 10^3.
constexpr std::string_view kPrefixes[] = {"p", "n", "\xC2\xB5", "m", "", "k", "M", "G", "T"};

std::string_view PrefixOfPower(int power) { return kPrefixes[power / 3 + 4]; }

// The unit `key_unit` as a power of ten (by its prefix, pF: -12) and the
// unit behind the prefix; a unit without a prefix, or one that is only a
// letter (m: a metre), has the power 0.
int PowerOfUnit(std::string_view key_unit, std::string_view* base) {
  *base = key_unit;
  for (int power = -12; power <= 12; power += 3) {
    const std::string_view prefix = PrefixOfPower(power);
    if (power == 0 || !key_unit.starts_with(prefix) || key_unit.size() == prefix.size()) continue;
    // The rest is a unit of its own: a letter, not another prefix's part.
    const char next = key_unit[prefix.size()];
    if (!((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z'))) continue;
    *base = key_unit.substr(prefix.size());
    return power;
  }
  return 0;
}

// The power 10^(3k), k from 1 to 4, that the student's number differs by
// from one the checker accepts: the number is right in another unit.
bool RightButForAFactor(const LineReading& key, CheckerReal value, int* power) {
  static const CheckerReal kThousand = CheckerFromInteger(1000);
  // 1000 is 1.953125 * 2^9: each step moves the power of two by 9 or 10, so
  // four steps bring a number within one power of the key's only from 8 to
  // 41 powers apart (or to zero, by an underflow, next to a key of the least
  // power). Nearer or farther none can be accepted, and none is made.
  const int powers_apart = std::abs(static_cast<int>(value.exponent) - static_cast<int>(key.value.exponent));
  if (!value.IsZero() && key.value.exponent > CheckerReal::kMinExponent && (powers_apart < 8 || powers_apart > 41))
    return false;
  // An accepted value lies within the tolerance (below 1/2) of the key's, so
  // its sign is the key's and its power of two at most one apart: the
  // checker's comparison is asked only of such.
  static_assert(answer_tolerance.exponent < CheckerReal{0, 128, 0}.exponent, "a tolerance below 1/2");
  const auto near_key = [&](const CheckerReal& v) {
    const int apart = static_cast<int>(v.exponent) - static_cast<int>(key.value.exponent);
    return v.sign == key.value.sign && apart >= -1 && apart <= 1;
  };
  CheckerReal up = value;
  CheckerReal down = value;
  for (int k = 1; k <= 4; ++k) {
    const CheckerResult larger = Multiply(up, kThousand);
    const CheckerResult smaller = Divide(down, kThousand);
    if (larger && near_key(*larger) && values_accepted(key.value, *larger)) {
      *power = 3 * k;
      return true;
    }
    if (smaller && near_key(*smaller) && values_accepted(key.value, *smaller)) {
      *power = -3 * k;
      return true;
    }
    if (!larger || !smaller) return false;
    up = *larger;
    down = *smaller;
  }
  return false;
}

std::string FactorReason(const PageWords& words, int power, std::string_view key_unit, std::string_view written) {
  const std::string factor = "10^" + std::to_string(power);
  std::string_view base;
  const int in_power = PowerOfUnit(key_unit, &base) + power;
  if (key_unit.empty() || in_power < -12 || in_power > 12) return Filled(words.factor_plain, {factor});
  const std::string in_unit = std::string(PrefixOfPower(in_power)) + std::string(base);
  std::string reason = Filled(words.factor_in_unit, {in_unit, key_unit, factor});
  if (!written.empty() && written != key_unit && written != in_unit) reason += Filled(words.factor_written, {written});
  return reason;
}

// The label and the value of `key_line` into `explanation`; its unit.
std::string_view TakeKeyLine(std::string_view key_line, ResultExplanation& explanation) {
  // LineLabel and TextBehindEquals, the "=" found once.
  const std::size_t equals = key_line.find('=');
  explanation.label = TrimmedText(equals == std::string_view::npos ? key_line : key_line.substr(0, equals));
  const std::string_view key_text =
      TrimmedText(equals == std::string_view::npos ? key_line : key_line.substr(equals + 1));
  const std::size_t blank = key_text.find(' ');
  explanation.key_value = key_text.substr(0, blank);
  return blank == std::string_view::npos ? std::string_view() : TrimmedText(key_text.substr(blank));
}

}  // namespace

std::string_view LineLabel(std::string_view line) {
  std::size_t equals = line.find('=');
  return TrimmedText(equals == std::string_view::npos ? line : line.substr(0, equals));
}

ResultExplanation ExplainNotJudged(std::string_view key_line, const PageWords& words) {
  ResultExplanation explanation;
  TakeKeyLine(key_line, explanation);
  explanation.reason = words.not_judged;
  return explanation;
}

ResultExplanation ExplainResult(std::string_view key_line, std::string_view sheet_line, const LineReading& key,
                                const LineReading& student, bool accepted, const PageWords& words) {
  ResultExplanation explanation;
  const std::string_view unit = TakeKeyLine(key_line, explanation);
  explanation.student_text = TextBehindEquals(sheet_line);

  if (student.number_read) explanation.value_read = Shown(student.value, 6);
  if (student.number_read && !key.value.IsZero() && student.value == key.value) {
    // The key's own value, as most accepted answers are: a difference of zero.
    explanation.deviation = "+0.0";
  } else if (student.number_read && !key.value.IsZero()) {
    CheckerResult difference = Subtract(student.value, key.value);
    CheckerResult ratio = difference ? Divide(*difference, key.value) : CheckerResult();
    static const CheckerReal kHundred = CheckerFromInteger(100);
    CheckerResult percent = ratio ? Multiply(*ratio, kHundred) : CheckerResult();
    if (percent) explanation.deviation = ShownPercent(*percent);
  }

  const std::string_view answer = explanation.student_text;
  const bool comma = answer.find(',') != std::string_view::npos;
  if (accepted) {
    // 8,14 is read as 8 and may pass: the comma is told all the same.
    if (comma) explanation.reason = Filled(words.comma_accepted, {explanation.value_read});
    return explanation;
  }
  std::string_view power_written;
  std::string as_e;
  int power = 0;
  if (ContainsMarkerProbe(sheet_line)) {
    explanation.reason = words.no_line;
  } else if (answer.empty() || answer == unit) {
    // The field as the sheet gave it: blanks and the unit.
    explanation.reason = words.no_answer;
  } else if (comma) {
    // 1,5 reads as 1 or as no number: the checker's numbers have a point.
    explanation.reason = words.decimal_comma;
    std::string with_point(answer);
    std::replace(with_point.begin(), with_point.end(), ',', '.');
    if (AcceptedAs(key, with_point)) explanation.reason += words.comma_would_pass;
  } else if (PowerWrittenOtherwise(answer, &power_written, &as_e)) {
    explanation.reason = Filled(words.power_written, {power_written, explanation.value_read}) +
                         Filled(words.power_as_e, {as_e});
    if (AcceptedAs(key, as_e)) explanation.reason += words.power_would_pass;
  } else if (!student.number_read) {
    explanation.reason = words.not_a_number;
  } else if (key.value.IsZero()) {
    explanation.reason = words.not_zero;
  } else if (!student.value.IsZero() && student.value.sign != key.value.sign) {
    explanation.reason = words.wrong_sign;
  } else if (RightButForAFactor(key, student.value, &power)) {
    explanation.reason = FactorReason(words, power, unit, UnitWritten(answer));
  } else {
    explanation.reason = words.off_by_more;
  }
  return explanation;
}

}  // namespace zorbi
