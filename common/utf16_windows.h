// Text at the Windows API's edge: UTF-8 inside the programs, UTF-16 at the
// host's wide calls (file names, the command line, the console).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

// The UTF-16 form of UTF-8 text; a byte sequence that is no UTF-8 becomes
// U+FFFD, as the host's converter makes it.
std::wstring WideFromUtf8(std::string_view text);
// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// The words of a Windows command line, as the system splits it (blanks
// between words, double quotes around a word with blanks), each in UTF-8.
std::vector<std::string> Utf8ArgumentsOfCommandLine(const wchar_t* command_line);

}  // namespace zorbi
