// --help and --version, the two options of both programs.
#pragma once

#include <string>
#include <string_view>

#include "common/command_line.h"

namespace zorbi {

// When argument 1 is exactly "--help" or "--version", prints the usage text or
// "<program> <version>" on standard output and returns true: the program then
// ends with 0 and touches no file. Any other spelling is an ordinary argument,
// so that every password stays usable.
bool PrintInformationIfAsked(const CommandLine& command_line, std::string_view program, std::string_view usage);

// "<program> <version>" and a line end: what --version prints.
std::string VersionLine(std::string_view program);

}  // namespace zorbi
