// The checker's run: key and filled-in sheet in, protocol out.
#pragma once

namespace zorbi {

// One whole checker run; returns the exit code (failures stop the program).
int RunChecker(int argc, char** argv);

}  // namespace zorbi
