// The display program's run: command line, picture, wait, restored terminal.
#pragma once

namespace zorbi {

// One whole run; returns the exit code (0, or 2 for a bad command line).
int RunShow(int argc, char** argv);

}  // namespace zorbi
