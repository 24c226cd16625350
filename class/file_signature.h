// What a file is, told from its first bytes, for a file given where text was
// expected.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// "a PNG picture", "a PDF document", "a zip archive", ... for a file that
// begins as such a file does (or holds zero bytes, as no text does); empty
// for anything else.
std::string FileSignature(std::string_view start);

}  // namespace zorbi
