#include "checker/line_value.h"

#include "checker/number_parse.h"

namespace zorbi {

CheckerReal line_value(std::string_view line) { return read_line_value(line).value; }

LineReading read_line_value(std::string_view line) {
  // 1.-2. The text behind the first "=", at most value_text_limit characters.
  std::size_t equals = line.find('=');
  std::string_view text = equals == std::string_view::npos ? line : line.substr(equals + 1);
  text = text.substr(0, value_text_limit);
  // 3. The whole text.
  NumberWithFront first = parse_number_and_front(text);
  ParsedNumber parsed = first.whole;
  if (parsed.failure_position == 0) return {text, parsed.value, true};
  // 4. The text in front of the place where it stopped (found by the first
  // attempt where it stopped behind a number).
  parsed = first.in_front ? *first.in_front : parse_number(text.substr(0, parsed.failure_position - 1));
  if (parsed.failure_position == 0) return {text, parsed.value, true};
  return {text, kCheckerZero, false};
}

}  // namespace zorbi
