// Where the show tests find the built display program.
#pragma once

#include <string>

namespace zorbi::testing {

inline const std::string kShowPath = std::string(ZORBI_BINARY_DIR) + "/show/zorbi-show";

}  // namespace zorbi::testing
