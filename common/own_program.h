// The running program started again as a child with other arguments, for a
// long-running command that has a whole run of another command done without
// its failures ending the caller. One implementation per platform.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// Runs this program's own file with `arguments` (behind the program name),
// its standard input and output on the null device and its standard error
// the caller's, and waits for it. Returns 0 and its exit code in
// `*exit_code`, or the host's error number when it cannot be started.
int RunOwnProgram(const std::vector<std::string>& arguments, int* exit_code);

}  // namespace zorbi
