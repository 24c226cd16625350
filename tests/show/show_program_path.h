// Where the show tests find the built display program.
#pragma once

#include <string>

namespace zorbi::testing {

inline const std::string kShowPath = ZORBI_SHOW_PATH;

}  // namespace zorbi::testing
