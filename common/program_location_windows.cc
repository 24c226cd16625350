/*
 * Asks the system for the running program's path, widening the buffer until it fits, and returns
 * the folder part as UTF-8.
 */
#include "common/program_location.h"

#include <windows.h>

#include <filesystem>
#include <vector>

namespace zorbi {

std::optional<std::string> ProgramFolder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A length equal to the buffer's size means the path was cut: 260 characters become 520, then
    // 1040.
    if (length < name.size()) {
      std::filesystem::path program(std::wstring(name.data(), length));
      const std::u8string folder = program.parent_path().u8string();
      return std::string(folder.begin(), folder.end());
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace zorbi
