// The text of --help.
#pragma once

#include <string>

namespace zorbi {

std::string ShowUsageText();

}  // namespace zorbi
