#include "common/information_option.h"

#include <unistd.h>

#include <string>

#include "common/version.h"
#include "common/write_all.h"

namespace zorbi {

bool PrintInformationIfAsked(const CommandLine& command_line, std::string_view program, std::string_view usage) {
  const std::string first = command_line.Argument(1);
  if (first == "--help") {
    WriteAll(STDOUT_FILENO, usage);
    return true;
  }
  if (first == "--version") {
    WriteAll(STDOUT_FILENO, VersionLine(program));
    return true;
  }
  return false;
}

std::string VersionLine(std::string_view program) { return std::string(program) + " " + kVersion + "\n"; }

}  // namespace zorbi
