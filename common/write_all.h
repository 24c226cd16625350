// Writing a text to a descriptor whole, for the console and the terminal.
#pragma once

#include <string_view>

namespace zorbi {

// Writes all of `text` to `fd`, going on after an interrupted write. Safe in a
// signal handler. A console that takes nothing more has nobody to report to,
// so a failed write ends the attempt silently.
void WriteAll(int fd, std::string_view text);

}  // namespace zorbi
