// Capital letters for a text, as passwords and switches are compared.
#pragma once

#include <string>

namespace zorbi {

// Every byte from 'a' to 'z' becomes its capital letter; all others stay,
// bytes from 0x80 up included.
std::string UpperCaseText(std::string text);

}  // namespace zorbi
