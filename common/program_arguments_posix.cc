/*
 * Copies argv's words byte for byte; a negative argc gives an empty list.
 */
#include "common/program_arguments.h"

namespace zorbi {

std::vector<std::string> HostArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

}  // namespace zorbi
