// A student's access code for the class's web pages: from the secure random
// source, easy to read aloud and to type, and no password: whoever holds the
// password can make the key, so the password never leaves the teacher.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// Ten characters in two groups of five ("k7m2p-x4tqa"), from 31 letters and
// digits without the ones that are mistaken for each other (0 o, 1 l i):
// about 49 bits.
std::string NewAccessCode();

// A code as typed: letters in any case, blanks and dashes left out, so that
// "K7M2P X4TQA" is the same code.
std::string TypedAccessCode(std::string_view typed);

}  // namespace zorbi
