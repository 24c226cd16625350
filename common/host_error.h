// Maps the host's error numbers onto the failure codes of the system.
#pragma once

#include <string>

namespace zorbi {

// The failure code for a failed operation on `path` with errno `error`.
// A missing file and a missing directory both arrive as ENOENT; the path tells
// them apart.
int FailureCodeForHostError(int error, const std::string& path);

}  // namespace zorbi
