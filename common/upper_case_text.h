// Capital and small letters for a text, as passwords, switches and header
// titles are compared.
#pragma once

#include <string>

namespace zorbi {

// Every byte from 'a' to 'z' becomes its capital letter; all others stay,
// bytes from 0x80 up included.
std::string UpperCaseText(std::string text);

// Every byte from 'A' to 'Z' becomes its small letter; all others stay.
inline char LowerCaseLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }
std::string LowerCaseText(std::string text);

}  // namespace zorbi
