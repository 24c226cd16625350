// zorbi-class new ROSTER CLASSDIR: every student's assignment from a roster.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// `arguments` are those behind "new"; returns the exit code.
int RunNewCommand(const std::vector<std::string>& arguments);

}  // namespace zorbi
