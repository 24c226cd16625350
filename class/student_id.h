// A student's id: the name of his folder and of his print copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorbi {

// An id made from a name: small ASCII letters and digits, the marks of
// accented letters dropped, every other run of characters one "-". Empty when
// the name has no letter or digit that ASCII can show.
std::string IdFromName(std::string_view name);

// Why `id` cannot name a folder, or nothing when it can: letters, digits,
// "-", "_" and "." only, not beginning with "." (so no "..", no hidden
// folder), at most 64 characters, and no name that Windows keeps for a
// device (con, nul, com1 ...).
std::optional<std::string> IdProblem(std::string_view id);

// Ids compare without letter case, as a folder name does on many disks.
std::string IdFolding(std::string_view id);

}  // namespace zorbi
