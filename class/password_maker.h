// New passwords for students who have none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

// Small letters and digits that are hard to mistake for each other: no i, l,
// o, 0, 1. Letter case never matters for the key.
inline constexpr std::string_view kPasswordAlphabet = "abcdefghjkmnpqrstuvwxyz23456789";
inline constexpr std::size_t kShortestNewPassword = 8;

// A password from the secure random source whose key is not in `taken` (one
// flag per key, 32768 of them). Eight characters while free keys are easy to
// hit; when many draws of a length all hit taken keys, one character more,
// since longer passwords fold into other, larger keys.
std::string NewPassword(const std::vector<bool>& taken);

}  // namespace zorbi
