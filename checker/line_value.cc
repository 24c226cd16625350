#include "checker/line_value.h"

#include "checker/number_parse.h"
#include "common/byte_scan.h"

namespace zorbi {

CheckerReal line_value(std::string_view line) { return read_line_value(line).value; }

LineReading read_line_value(std::string_view line) {
  // 1.-2. The text behind the first "=", at most value_text_limit characters.
  const char* end = line.data() + line.size();
  const char* equals = FindFirstByteOf<false, '='>(line.data(), end);
  return read_value_text(equals == end ? line : std::string_view(equals + 1, static_cast<std::size_t>(end - equals - 1)));
}

LineReading read_value_text(std::string_view text) {
  text = text.substr(0, value_text_limit);
  // 3. The whole text; 4. where it fails, the text in front of the place
  // where it stopped (found by the first attempt where it stopped behind a
  // number).
  const ParsedNumber parsed = parse_number_or_front(text);
  if (parsed.failure_position == 0) return {text, parsed.value, true};
  return {text, kCheckerZero, false};
}

}  // namespace zorbi
