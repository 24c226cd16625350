// parse_number and line_value on arbitrary text: the failure position is 0 or
// lies within 1 to length + 1, a failed conversion gives 0, every value is
// well formed (zero is positive, the fraction fits its 39 bits), and the two
// agree where they must:
//   - blanks in front shift a failure position by their number, nothing else;
//   - a number that converts as a whole is also what a line "=" + number
//     carries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checker/checker_real.h"
#include "checker/line_value.h"
#include "checker/number_parse.h"

namespace {

using zorbi::CheckerReal;

void RequireWellFormed(const CheckerReal& value) {
  if (value.fraction > CheckerReal::kFractionMask) std::abort();
  if (value.IsZero() && (value.sign != 0 || value.fraction != 0)) std::abort();
  if (value.sign > 1) std::abort();
}

void RequireSound(std::string_view text, const zorbi::ParsedNumber& parsed) {
  RequireWellFormed(parsed.value);
  if (parsed.failure_position > text.size() + 1) std::abort();
  if (parsed.failure_position != 0 && !(parsed.value == zorbi::kCheckerZero)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const zorbi::ParsedNumber parsed = zorbi::parse_number(text);
  RequireSound(text, parsed);

  const std::string padded = "  " + text;
  const zorbi::ParsedNumber shifted = zorbi::parse_number(padded);
  RequireSound(padded, shifted);
  if (!(shifted.value == parsed.value)) std::abort();
  if (shifted.failure_position != (parsed.failure_position == 0 ? 0 : parsed.failure_position + 2)) std::abort();

  const CheckerReal from_line = zorbi::line_value(text);
  RequireWellFormed(from_line);
  if (parsed.failure_position == 0 && text.find('=') == std::string::npos &&
      text.size() <= zorbi::value_text_limit && !(from_line == parsed.value))
    std::abort();
  if (parsed.failure_position == 0 && text.size() <= zorbi::value_text_limit &&
      !(zorbi::line_value("X=" + text) == parsed.value))
    std::abort();

  // The text behind an "=" reads as the line of "=" and the text, in one
  // pass as in the two conversions of the whole and the text in front.
  const std::string line = "=" + text;
  const zorbi::LineReading behind = zorbi::read_value_text(text);
  const zorbi::LineReading as_line = zorbi::read_line_value(line);
  if (!(behind.value == as_line.value) || behind.number_read != as_line.number_read ||
      behind.value_text != as_line.value_text)
    std::abort();
  const std::string_view limited = std::string_view(text).substr(0, zorbi::value_text_limit);
  zorbi::ParsedNumber two = zorbi::parse_number(limited);
  if (two.failure_position != 0) two = zorbi::parse_number(limited.substr(0, two.failure_position - 1));
  if (!(two.value == behind.value) || (two.failure_position == 0) != behind.number_read) std::abort();
  return 0;
}
