/*
 * Both functions change their own by-value copy in place, by ASCII range alone, so no locale
 * affects them.
 */
#include "common/upper_case_text.h"

namespace zorbi {

std::string UpperCaseText(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return text;
}

std::string LowerCaseText(std::string text) {
  for (char& c : text) c = LowerCaseLetter(c);
  return text;
}

}  // namespace zorbi
