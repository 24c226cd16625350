// Files that a run replaces: written beside their place under a name that no
// other run uses and renamed in once whole, so that a reader finds the old
// file or the new one and a hard link to the old one keeps its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace zorbi {

// The outcome of a replacement: 0, else the host's error and the operation
// (kOpCreate, kOpWriteLine, kOpClose) that failed.
struct ReplaceOutcome {
  int error = 0;
  std::uint16_t operation = 0;
};

// Writes `bytes` as the file `name` of `folder`. With `store_on_disk` the new
// file is on the disk before it takes the name. On a failure the file of that
// name stays as it was and nothing of the new one is left.
ReplaceOutcome ReplaceFileIn(HostFolder folder, const std::string& name, std::string_view bytes, bool store_on_disk);

// Removes what killed runs left in `folder`; a failure to remove one is
// left for the next run.
void RemoveLeftOverReplacements(HostFolder folder);

}  // namespace zorbi
