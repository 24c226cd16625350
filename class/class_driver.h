// zorbi-class: the class tool's subcommands.
#pragma once

namespace zorbi {

// One whole zorbi-class run; returns the exit code.
int RunClassTool(int argc, char** argv);

}  // namespace zorbi
