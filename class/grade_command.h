// zorbi-class grade CLASSDIR [RETURNED ...]: every returned sheet judged.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// `arguments` are those behind "grade"; returns the exit code.
int RunGradeCommand(const std::vector<std::string>& arguments);

}  // namespace zorbi
