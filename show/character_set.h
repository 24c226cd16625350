// Whether the terminal takes UTF-8 line characters or only plain ASCII.
#pragma once

#include <string_view>

namespace zorbi {

enum class CharacterSet { kUtf8, kAscii };

// True for the names a C library gives the UTF-8 code set ("UTF-8", "utf8").
bool NamesUtf8(std::string_view codeset_or_locale);

// Decides from LC_ALL, LC_CTYPE and LANG, in the C library's order: the code
// set of the locale they select. A locale that is not installed cannot be
// selected; then its name decides ("cs_CZ.UTF-8" still means UTF-8).
CharacterSet DetectCharacterSet();

}  // namespace zorbi
