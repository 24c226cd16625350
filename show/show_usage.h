// The texts of --help and --version.
#pragma once

#include <string>

namespace zorbi {

std::string ShowUsageText();
std::string ShowVersionText();

}  // namespace zorbi
