#include "class/template_location.h"

#include "class/class_folder.h"
#include "common/host_path.h"
#include "common/program_location.h"

namespace zorbi {

std::vector<std::string> InstalledTemplatePlaces() {
  std::optional<std::string> program = ProgramFolder();
  if (!program) return {};
  const std::string above = HostPath(*program).parent_path().string();
  return {above + "/share/zorbi", *program};
}

std::optional<std::string> InstalledTemplateFolder() {
  for (const std::string& place : InstalledTemplatePlaces())
    if (IsRegularFile(place + "/zorbi_z1.txt")) return place;
  return std::nullopt;
}

std::string NoInstalledTemplatesMessage(const std::string& class_templates) {
  std::string looked = class_templates;
  for (const std::string& place : InstalledTemplatePlaces()) looked += ", " + place;
  return "no templates zorbi_z1.txt..zorbi_z3.txt found (looked in " + looked +
         "); give their folder with --templates DIR";
}

}  // namespace zorbi
