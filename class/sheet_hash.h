// A well-known hash of a sheet's bytes, 64-bit FNV-1a, by which the same
// sheet given again is found among those kept without reading them: two
// sheets of one hash are compared byte for byte before they count as one.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// The hash as 16 lower-case hexadecimal digits.
std::string SheetHash(std::string_view bytes);

}  // namespace zorbi
