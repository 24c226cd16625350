// UTF-8 text as names and returned files bring it.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// `text` with every byte that starts no well-formed UTF-8 sequence replaced
// by U+FFFD, so that a file in another code set still reads as UTF-8.
std::string ValidUtf8(std::string_view text);

// `text` without the UTF-8 byte order mark that some editors put at the
// start of a file (Notepad).
std::string_view WithoutByteOrderMark(std::string_view text);

// True when `start`, the first bytes of a file, begins with the byte order
// mark of UTF-16 (either byte order): a text of two bytes a character.
bool StartsAsUtf16(std::string_view start);

// The letters of a UTF-8 name in plain ASCII: Czech, Slovak, German, Polish,
// Hungarian, French and Nordic letters lose their marks (ä ö ü ß become ae oe
// ue ss, as German writes them without); other characters stay as they are.
std::string TransliterateToAscii(std::string_view text);

}  // namespace zorbi
