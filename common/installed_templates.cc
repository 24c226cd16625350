/*
 * Derives candidate folders from the running program's location and probes them in order for one
 * marker file.
 */
#include "common/installed_templates.h"

#include <filesystem>
#include <system_error>

#include "common/host_path.h"
#include "common/program_location.h"

namespace zorbi {

std::vector<std::string> InstalledTemplatePlaces() {
  std::optional<std::string> program = ProgramFolder();
  if (!program) return {};
  // With the program in /opt/z/bin this is /opt/z, so /opt/z/share/zorbi is tried before
  // /opt/z/bin.
  const std::string above = HostPath(*program).parent_path().string();
  return {above + "/share/zorbi", *program};
}

std::optional<std::string> InstalledTemplateFolder() {
  // A place that cannot be queried counts as lacking the file; the error_code overload does not
  // throw.
  for (const std::string& place : InstalledTemplatePlaces())
    // Through links, as a package may place them.
    if (std::error_code error; std::filesystem::is_regular_file(HostPath(place + "/zorbi_z1.txt"), error))
      return place;
  return std::nullopt;
}

}  // namespace zorbi
