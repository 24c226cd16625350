#include "common/program_location.h"

#include <filesystem>
#include <system_error>

namespace zorbi {

std::optional<std::string> ProgramFolder() {
  // Linux names the program's file, links resolved, here.
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) return std::nullopt;
  return program.parent_path().string();
}

}  // namespace zorbi
