// --help and --version, the two options of both programs.
#pragma once

#include <string>
#include <string_view>

#include "common/command_line.h"

namespace zorbi {

// When argument 1 is exactly "--help" or "--version", prints the usage text or
// "<program> <version>" on standard output (by WriteInformation) and returns
// true: the program then ends with 0 and touches no file. Any other spelling is an ordinary argument,
// so that every password stays usable.
bool PrintInformationIfAsked(const CommandLine& command_line, std::string_view program, std::string_view usage);

// Writes `text` whole to standard output; when it cannot (a full disk, a
// closed descriptor), stops `program` as a failed file operation on
// standard output does (segment 002A, operation 0060): a lost text must not
// end in success.
void WriteInformation(std::string_view program, std::string_view text);

// "<program> <version>" and a line end: what --version prints.
std::string VersionLine(std::string_view program);

}  // namespace zorbi
