// The verdict on one student line against the key line at its position.
#pragma once

#include <string_view>

#include "checker/checker_real.h"

namespace zorbi {

// The CheckerReal nearest to 0.05: 879609302221 · 2^-44.
inline constexpr CheckerReal answer_tolerance{0, 124, 879609302221 - CheckerReal::kHiddenBit};

// True when the student's value deviates from the key's by less than 5 % of
// the key's value; against a key value of zero only zero is accepted.
bool answer_accepted(std::string_view key_line, std::string_view sheet_line);

// The same verdict on the two values that line_value reads from the lines.
bool values_accepted(CheckerReal key_value, CheckerReal sheet_value);

}  // namespace zorbi
