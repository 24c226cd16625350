/*
 * Replaces a file by writing a new one beside it and renaming that into place as the last step,
 * and clears away such files when a run died before the rename.
 */
#include "class/replaced_file.h"

#include <vector>

#include "common/replacement_name.h"
#include "common/text_file.h"

namespace zorbi {

ReplaceOutcome ReplaceFileIn(HostFolder folder, const std::string& name, std::string_view bytes, bool store_on_disk) {
  const std::string beside = ReplacementName(name);
  HostFile file = kNoFile;
  if (int error = CreateNewFile(folder, beside, &file)) return {error, kOpCreate};
  ReplaceOutcome outcome;
  if (int error = WriteToFile(file, bytes.data(), bytes.size())) {
    outcome = {error, kOpWriteLine};
  } else if (store_on_disk) {
    // Flushed before the rename, so the name never points to bytes not yet on the disk.
    if (int flush_error = FlushFileToDisk(file)) outcome = {flush_error, kOpClose};
  }
  // Closed even after a failed write, but the first error is the one reported.
  if (int error = CloseFile(file); error != 0 && outcome.error == 0) outcome = {error, kOpClose};
  if (outcome.error == 0) {
    if (int error = RenameInFolder(folder, beside, name)) outcome = {error, kOpClose};
  }
  if (outcome.error != 0) RemoveFile(folder, beside);
  return outcome;
}

void RemoveLeftOverReplacements(HostFolder folder) {
  std::vector<FolderEntry> entries;
  // A folder that cannot be listed is passed over silently.
  if (ListFolder(folder, &entries) != 0) return;
  for (const FolderEntry& entry : entries)
    if (entry.kind == PathKind::kRegular && IsReplacementName(entry.name)) RemoveFile(folder, entry.name);
}

}  // namespace zorbi
