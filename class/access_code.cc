/*
 * Makes access codes by rejection sampling from secure random bytes and reduces typed ones to a
 * bare lower-case form; that form has no dash, unlike a new code.
 */
#include "class/access_code.h"

#include "common/platform.h"

namespace zorbi {
namespace {

constexpr std::string_view kCodeCharacters = "abcdefghjkmnpqrstuvwxyz23456789";
constexpr int kCodeLength = 10;

}  // namespace

std::string NewAccessCode() {
  std::string code;
  while (static_cast<int>(code.size()) < kCodeLength + 1) {
    unsigned char random[16];
    SecureRandomBytes(random, sizeof random);
    for (unsigned char byte : random) {
      // Bytes past the last whole multiple of 31 are dropped, so each
      // character is equally likely.
      if (byte >= 31 * 8 || static_cast<int>(code.size()) == kCodeLength + 1) continue;
      // The size is 5 just once, before the sixth character, as the dash makes it 6; the dash is
      // the 1 in kCodeLength + 1.
      if (code.size() == kCodeLength / 2) code += '-';
      code += kCodeCharacters[byte % kCodeCharacters.size()];
    }
  }
  return code;
}

std::string TypedAccessCode(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-' || c == '\t') continue;
    code += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return code;
}

}  // namespace zorbi
