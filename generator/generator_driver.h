// The generator's run: password in, three sheets and two keys out.
#pragma once

namespace zorbi {

// One whole generator run; returns the exit code (failures stop the program).
int RunGenerator(int argc, char** argv);

}  // namespace zorbi
