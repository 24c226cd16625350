#include "common/own_program.h"

namespace zorbi {

// No command of the Windows build runs itself again (the web server, which
// does, is not in that build).
int RunOwnProgram(const std::vector<std::string>&, int*) {
  return 50;  // ERROR_NOT_SUPPORTED
}

}  // namespace zorbi
