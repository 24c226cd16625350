/*
 * Collects the keys already held in other classes into one table by key. Each given path is
 * resolved to one or more class folders, the own class and repeats are dropped, and each record
 * left is read and its rows entered. The first holder entered for a key stays, so the order of the
 * paths decides who is named. A path or record that cannot be used stops the run.
 */
#include "class/key_avoidance.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "class/class_record.h"
#include "class/class_stop.h"
#include "common/host_path.h"
#include "common/platform.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

// Whatever stands at the record's path counts, not just a regular file.
bool HoldsRecord(const std::string& folder) {
  return StatusOfPath(ClassFolder(folder).record()).kind != PathKind::kMissing;
}

// Compares what the paths lead to, not their spelling, so a link and its target match. A failed
// comparison, as with a folder that does not exist, counts as different.
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(HostPath(a), HostPath(b), error) && !error;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The class folders that `path` gives, in the order of their names.
std::vector<std::string> ClassesOf(const std::string& path) {
  if (!IsDirectory(path)) StopRefused(path + ": no such class folder to avoid");
  // A class folder stands for itself alone; folders inside it are not searched.
  if (HoldsRecord(path)) return {path};
  std::vector<FolderEntry> entries;
  if (int error = ListFolder(path, &entries))
    StopRefused(path + ": cannot read the folder of classes to avoid: " + HostErrorText(error));
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  std::vector<std::string> classes;
  for (const FolderEntry& entry : entries)
    if (entry.kind == PathKind::kFolder && HoldsRecord(Joined(path, entry.name)))
      classes.push_back(Joined(path, entry.name));
  if (classes.empty())
    StopRefused(path + ": neither it nor a folder in it holds a class record roster.csv; which classes are to be "
                       "avoided?");
  return classes;
}

}  // namespace

// The key itself is the index, so a key passed to Has or Add must not exceed kLargestKey.
AvoidedKeys::AvoidedKeys() : holder_(kLargestKey + 1, -1) {}

void AvoidedKeys::Add(uint16_t key, std::string holder) {
  if (holder_[key] >= 0) return;
  // The size before the push is the new entry's index: with two holders stored, the third gets 2.
  holder_[key] = static_cast<std::int32_t>(holders_.size());
  holders_.push_back(std::move(holder));
}

std::vector<bool> AvoidedKeys::Taken() const {
  std::vector<bool> taken(holder_.size());
  for (std::size_t key = 0; key < holder_.size(); ++key) taken[key] = holder_[key] >= 0;
  return taken;
}

AvoidedKeys ReadAvoidedKeys(const std::vector<std::string>& paths, const ClassFolder& own) {
  AvoidedKeys keys;
  std::vector<std::string> read;
  for (const std::string& path : paths) {
    for (const std::string& class_path : ClassesOf(path)) {
      if (SameFolder(class_path, own.root())) continue;
      // Given both a class and the folder around it, the class is read and counted once.
      if (std::any_of(read.begin(), read.end(), [&](const std::string& r) { return SameFolder(r, class_path); }))
        continue;
      read.push_back(class_path);
      const ClassFolder folder(class_path);
      ClassRecord record;
      const ClassRecordProblem problem = ReadClassRecordUnlocked(folder, &record);
      if (problem.failure)
        StopRefused(folder.record() + ": cannot read the class record to avoid: " +
                    HostErrorText(problem.failure.error));
      if (!problem.refusal.empty()) StopRefused(problem.refusal);
      ++keys.classes;
      for (std::size_t i = 0; i < record.size(); ++i) {
        const StudentRow row = record.row(i);
        if (!keys.Has(row.key))
          keys.Add(row.key, std::string(row.name) + " (" + std::string(row.id) + ") in the class " + folder.root());
      }
    }
  }
  return keys;
}

}  // namespace zorbi
