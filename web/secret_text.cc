/*
 * Makes random hexadecimal tokens and compares secrets without stopping at the first difference.
 */
#include "web/secret_text.h"

#include <algorithm>
#include <vector>

#include "common/platform.h"

namespace zorbi {

std::string RandomToken(std::size_t bytes) {
  std::vector<unsigned char> random(bytes);
  SecureRandomBytes(random.data(), random.size());
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(2 * bytes);
  for (unsigned char byte : random) {
    // The high four bits come first: byte 0xA7 gives "a" (10), then "7".
    token += kDigits[byte >> 4];
    token += kDigits[byte & 15];
  }
  return token;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // Every byte of the longer text is looked at; a shorter one reads as zeros.
  const std::size_t length = std::max(a.size(), b.size());
  // Unequal lengths count as a difference from the start; otherwise a text and the same text with
  // a zero byte behind it would compare equal.
  unsigned difference = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= x ^ y;
  }
  return difference == 0;
}

}  // namespace zorbi
