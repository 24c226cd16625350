// Where the running program lies, so that it can find the files installed
// beside it. One implementation per platform.
#pragma once

#include <optional>
#include <string>

namespace zorbi {

// The folder that holds the running program's file; nullopt when the host
// does not say.
std::optional<std::string> ProgramFolder();

}  // namespace zorbi
