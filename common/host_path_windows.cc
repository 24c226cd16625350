/*
 * Widens the text first, so the path constructor needs no code-page conversion.
 */
#include "common/host_path.h"

#include "common/utf16_windows.h"

namespace zorbi {

std::filesystem::path HostPath(std::string_view utf8) { return std::filesystem::path(WideFromUtf8(utf8)); }

}  // namespace zorbi
