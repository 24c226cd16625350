#include "class/replaced_file.h"

#include <atomic>
#include <vector>

#include "common/text_file.h"

namespace zorbi {
namespace {

constexpr std::string_view kSuffix = ".new";

// <name>.<process id>-<counter>.new
std::string ReplacementName(const std::string& name) {
  static std::atomic<std::uint64_t> counter{0};
  static const std::string process = std::to_string(ProcessId());
  return name + "." + process + "-" + std::to_string(++counter) + std::string(kSuffix);
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

ReplaceOutcome ReplaceFileIn(HostFolder folder, const std::string& name, std::string_view bytes, bool store_on_disk) {
  const std::string beside = ReplacementName(name);
  HostFile file = kNoFile;
  if (int error = CreateNewFile(folder, beside, &file)) return {error, kOpCreate};
  ReplaceOutcome outcome;
  if (int error = WriteToFile(file, bytes.data(), bytes.size())) {
    outcome = {error, kOpWriteLine};
  } else if (store_on_disk) {
    if (int flush_error = FlushFileToDisk(file)) outcome = {flush_error, kOpClose};
  }
  if (int error = CloseFile(file); error != 0 && outcome.error == 0) outcome = {error, kOpClose};
  if (outcome.error == 0) {
    if (int error = RenameInFolder(folder, beside, name)) outcome = {error, kOpClose};
  }
  if (outcome.error != 0) RemoveFile(folder, beside);
  return outcome;
}

bool IsLeftOverReplacement(std::string_view name) {
  if (!name.ends_with(kSuffix)) return false;
  name.remove_suffix(kSuffix.size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view stamp = name.substr(dot + 1);
  const std::size_t dash = stamp.find('-');
  return dash != std::string_view::npos && AllDigits(stamp.substr(0, dash)) && AllDigits(stamp.substr(dash + 1));
}

void RemoveLeftOverReplacements(HostFolder folder) {
  std::vector<FolderEntry> entries;
  if (ListFolder(folder, &entries) != 0) return;
  for (const FolderEntry& entry : entries)
    if (entry.kind == PathKind::kRegular && IsLeftOverReplacement(entry.name)) RemoveFile(folder, entry.name);
}

}  // namespace zorbi
