// Where the sample templates lie that came with the programs: found from the
// program's own place on every platform, never from a path compiled in.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorbi {

// The places looked in, in order: share/zorbi beside the program's folder
// (bin/ of an installation of any prefix, the unpacked tar.gz), then the
// program's own folder (the unpacked zip). Empty when the host does not say
// where the program lies.
std::vector<std::string> InstalledTemplatePlaces();

// The first of those places that holds zorbi_z1.txt; nullopt when none does.
std::optional<std::string> InstalledTemplateFolder();

}  // namespace zorbi
