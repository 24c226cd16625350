// The assignment key: a password folded into a 16-bit number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/command_line.h"
#include "common/upper_case_text.h"

namespace zorbi {

// The largest running sum that the folding admits.
inline constexpr int kLargestKey = 32767;

// The step after an odd-numbered byte: `sum` times 1.234, rounded to the
// nearest integer, a tie to the even one.
int FoldOddStep(int sum);

// Folds an upper-cased password: each byte is added to the running sum, and
// after every odd-numbered byte the sum is multiplied by 1.234 and rounded to
// the nearest integer, a tie to the even one. Empty when the sum leaves
// 0..32767 on the way: such a password forms no key.
std::optional<uint16_t> FoldPassword(const std::string& text);

// The key from argument 1, or from the prompt when argument 1 is "XXX" in any
// letter case. A password too long to fold stops the program with code 201
// before any file is opened.
uint16_t DeriveAssignmentKey(const CommandLine& command_line);

}  // namespace zorbi
