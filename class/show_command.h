// zorbi-class show [PROTOCOL]: a protocol as people can read it.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// `arguments` are those behind "show"; returns the exit code.
int RunShowCommand(const std::vector<std::string>& arguments);

}  // namespace zorbi
