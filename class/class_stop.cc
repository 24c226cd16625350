#include "class/class_stop.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/write_all.h"

namespace zorbi {

void Tell(std::string_view message) {
  WriteAll(STDERR_FILENO, "zorbi-class: " + std::string(message) + "\n");
}

void StopRefused(std::string_view message) {
  Tell(message);
  std::exit(kExitRefused);
}

void StopUsage(std::string_view command, std::string_view message) {
  Tell(message);
  std::string help = command.empty() ? "zorbi-class --help" : "zorbi-class " + std::string(command) + " --help";
  WriteAll(STDERR_FILENO, "Try '" + help + "'.\n");
  std::exit(kExitUsage);
}

}  // namespace zorbi
