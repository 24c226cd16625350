/*
 * Keeps a class's options as a sorted map and turns it into lines of text and back. Set is the one
 * gate into the map, for callers and for FromBytes alike, so whatever the map holds can be written
 * by Bytes and read again unchanged. A change is a read, a Set and a write, under one exclusive
 * lock so that no other writer comes between.
 */
#include "class/class_settings.h"

#include "class/file_bytes.h"
#include "class/replaced_file.h"
#include "common/platform.h"

namespace zorbi {
namespace {

// Far more than a few options need; a larger file is not ours.
constexpr std::size_t kLargestSettings = 1 << 16;

bool FitsOnLine(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

std::string ClassSettings::Get(std::string_view key, std::string_view otherwise) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::string(otherwise) : found->second;
}

bool ClassSettings::Set(std::string_view key, std::string_view value) {
  // A value may hold "=", because reading splits at the first one: "a=b=c" gives the key "a" and
  // the value "b=c".
  if (key.empty() || key.find('=') != std::string_view::npos || !FitsOnLine(key) || !FitsOnLine(value)) return false;
  values_.insert_or_assign(std::string(key), std::string(value));
  return true;
}

std::string ClassSettings::Bytes() const {
  std::string bytes;
  for (const auto& [key, value] : values_) bytes += key + "=" + value + "\n";
  return bytes;
}

ClassSettings ClassSettings::FromBytes(std::string_view bytes) {
  ClassSettings settings;
  while (!bytes.empty()) {
    // Without a last LF, find gives npos and the min takes the rest as the line.
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    // Set drops a line with an empty key, and of two lines with the same key the later one wins.
    if (equals != std::string_view::npos) settings.Set(line.substr(0, equals), line.substr(equals + 1));
  }
  return settings;
}

ClassSettings ReadClassSettings(const ClassFolder& folder, const ClassLock& lock) {
  std::string bytes;
  const int error = ReadRegularFile(lock.folder(), kClassSettingsName, kLargestSettings, bytes);
  if (error == 0) return ClassSettings::FromBytes(bytes);
  const std::string path = folder.root() + "/" + kClassSettingsName;
  // Only a missing file counts as no settings; any other error stops the command, so that it is
  // not taken for an empty class.
  if (IsMissingFileError(error, path)) return {};
  StopWithClassFileError({error, path, {kClassSettingsFile, kOpOpen}});
}

ClassFileError WriteClassSettings(const ClassFolder& folder, const ClassLock& lock, const ClassSettings& settings) {
  const ReplaceOutcome outcome = ReplaceFileIn(lock.folder(), kClassSettingsName, settings.Bytes(), /*store_on_disk=*/true);
  if (outcome.error != 0) return {outcome.error, folder.root() + "/" + kClassSettingsName, {kClassSettingsFile, outcome.operation}};
  return {};
}

}  // namespace zorbi
