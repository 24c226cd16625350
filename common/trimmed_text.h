// A field or a line without the blanks a person or a spreadsheet put around it.
#pragma once

#include <string_view>

namespace zorbi {

// `text` without the characters of `blanks` at its two ends; empty when it
// holds nothing else.
std::string_view TrimmedText(std::string_view text, std::string_view blanks = " ");

}  // namespace zorbi
