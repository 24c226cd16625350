// The number that a sheet or key line carries behind its "=".
#pragma once

#include <cstddef>
#include <string_view>

#include "checker/checker_real.h"

namespace zorbi {

// At most this many characters behind the "=" take part in the conversion.
inline constexpr std::size_t value_text_limit = 100;

// The value behind the first "=" (the whole line when it has none); text
// behind the number, such as a unit, is cut off by a second attempt on the
// characters in front of the place where the first one stopped. Zero when no
// number can be read.
CheckerReal line_value(std::string_view line);

// What line_value sees of a line: the text it converts and whether a number
// was read from it (an empty field or a word reads as zero without one).
struct LineReading {
  std::string_view value_text;  // behind the first "=", at most value_text_limit characters
  CheckerReal value;
  bool number_read;
};
LineReading read_line_value(std::string_view line);

// The same reading of a text that is already the part behind the "=": what
// read_line_value gives for "=" followed by `text`, its value_text a part of
// `text`.
LineReading read_value_text(std::string_view text);

}  // namespace zorbi
