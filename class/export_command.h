// zorbi-class export: the grades of the last grading in the form a learning
// platform's gradebook imports.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

int RunExportCommand(const std::vector<std::string>& arguments);

}  // namespace zorbi
