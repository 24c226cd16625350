// A value line: one quantity, its number (or an empty field) and its unit.
#pragma once

#include <string>

#include "common/line_sink.h"
#include "common/text_file.h"

namespace zorbi {

// Writes " " label "=" number " " unit and CR LF. Label and unit are written
// character for character after being cut to 255 characters.
void WriteValueLine(LineSink& file, std::string label, double value, std::string unit);

// The same line with 10 blanks in place of the number, for the student to fill
// in; `value` is not used, so one row list serves both forms.
void WriteBlankValueLine(LineSink& file, std::string label, double value, std::string unit);

}  // namespace zorbi
