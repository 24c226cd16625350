// Where the sample templates lie that came with the program
// (common/installed_templates.h), and what a teacher is told without them.
#pragma once

#include <string>

#include "common/installed_templates.h"

namespace zorbi {

// The reason for a teacher when no templates were found: where the program
// looked, and what to do.
std::string NoInstalledTemplatesMessage(const std::string& class_templates);

}  // namespace zorbi
