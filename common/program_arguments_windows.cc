#include "common/program_arguments.h"

#include <windows.h>

#include "common/utf16_windows.h"

namespace zorbi {

std::vector<std::string> HostArguments(int argc, char** argv) {
  std::vector<std::string> arguments = Utf8ArgumentsOfCommandLine(GetCommandLineW());
  // The system splits the wide line as the C library splits the narrow one;
  // should the two ever disagree on the count, the words main received are
  // kept rather than shifted.
  if (static_cast<int>(arguments.size()) == argc) return arguments;
  return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

}  // namespace zorbi
