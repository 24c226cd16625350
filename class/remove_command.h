// zorbi-class remove CLASSDIR ID: a student withdrawn from the class.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// `arguments` are those behind "remove"; returns the exit code.
int RunRemoveCommand(const std::vector<std::string>& arguments);

}  // namespace zorbi
