// A path as the C++ library's file system calls take it, made from the UTF-8
// text the programs hold. On Windows the library would read a narrow text in
// the system's code page; the path is made from its UTF-16 form instead. A
// path the library hands back gives UTF-8 with its string() on every host.
#pragma once

#include <filesystem>
#include <string_view>

namespace zorbi {

std::filesystem::path HostPath(std::string_view utf8);

}  // namespace zorbi
