#include "common/host_path.h"

namespace zorbi {

// The bytes as they are: POSIX names are bytes.
std::filesystem::path HostPath(std::string_view utf8) { return std::filesystem::path(utf8); }

}  // namespace zorbi
