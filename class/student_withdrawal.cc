#include "class/student_withdrawal.h"

#include <algorithm>
#include <unordered_set>

#include "class/class_stop.h"
#include "class/replaced_file.h"
#include "class/student_id.h"
#include "common/platform.h"
#include "common/text_file.h"

namespace zorbi {
namespace {

// The failure-site segment of the files of a withdrawal.
constexpr uint16_t kWithdrawnFile = 0x0038;

std::string WithdrawnFolder(const std::string& id) { return std::string(kWithdrawnFolderName) + "/" + id; }
std::string RowCopy(const std::string& id) { return WithdrawnFolder(id) + "/" + kClassRecordName; }

// One of a student's places in the class, and where his withdrawal keeps it;
// both relative to the class folder.
struct Place {
  std::string in_class;
  std::string kept_folder;  // the folder that receives it
  std::string kept;
};

std::vector<Place> PlacesOf(const std::string& id) {
  const std::string kept = WithdrawnFolder(id);
  return {{"students/" + id, kept + "/students", kept + "/students/" + id},
          {"print/" + id + ".txt", kept + "/print", kept + "/print/" + id + ".txt"},
          {"returned/" + id, kept + "/returned", kept + "/returned/" + id},
          {"feedback/" + id + ".html", kept + "/feedback", kept + "/feedback/" + id + ".html"},
          {"feedback/" + id + ".txt", kept + "/feedback", kept + "/feedback/" + id + ".txt"}};
}

bool Exists(const ClassFolder& folder, const std::string& name) {
  return StatusOfPath(folder.root() + "/" + name).kind != PathKind::kMissing;
}

// A folder of the class that a withdrawal moves from or into and that is a
// symbolic link (which would lead the move outside the class), or empty.
std::string LinkedFolder(const ClassFolder& folder) {
  for (const char* name : {"students", "print", "returned", "feedback", kWithdrawnFolderName}) {
    const std::string path = folder.root() + "/" + name;
    if (StatusOfPath(path).kind == PathKind::kSymbolicLink) return path;
  }
  return {};
}

// Makes `name` and the folders on its way inside the class folder.
ClassFileError MakeFolders(const ClassFolder& folder, HostFolder root, const std::string& name) {
  for (std::size_t slash = name.find('/');; slash = name.find('/', slash + 1)) {
    const std::string part = name.substr(0, slash);
    if (int error = MakeFolder(root, part)) return {error, folder.root() + "/" + part, {kWithdrawnFile, kOpCreate}};
    if (slash == std::string::npos) return {};
  }
}

// Moves each of the student's places that is still in the class; one whose
// kept place is taken already is left where it is, with a warning.
ClassFileError MoveStillInPlace(const ClassFolder& folder, HostFolder root, const std::string& id,
                                std::vector<std::string>& warnings) {
  for (const Place& place : PlacesOf(id)) {
    if (!Exists(folder, place.in_class)) continue;
    if (Exists(folder, place.kept)) {
      warnings.push_back(folder.root() + "/" + place.in_class + " stays where it is, since " + folder.root() + "/" +
                         place.kept + " is there already; move one of the two away by hand");
      continue;
    }
    if (ClassFileError failure = MakeFolders(folder, root, place.kept_folder)) return failure;
    if (int error = MoveInFolder(root, place.in_class, place.kept))
      return {error, folder.root() + "/" + place.in_class, {kWithdrawnFile, kOpClose}};
  }
  return {};
}

// The folded ids of the record, for telling who it lists.
std::unordered_set<std::string> FoldedIdsOf(const ClassRecord& record) {
  std::unordered_set<std::string> ids;
  ids.reserve(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) ids.insert(IdFolding(record.row(i).id));
  return ids;
}

// The folders of withdrawn/ that hold a row: the students withdrawn or
// being withdrawn, under the names of their folders.
std::vector<std::string> WithdrawnFolders(const ClassFolder& folder) {
  std::vector<std::string> names;
  const std::string withdrawn = folder.root() + "/" + kWithdrawnFolderName;
  if (StatusOfPath(withdrawn).kind != PathKind::kFolder) return names;
  std::vector<FolderEntry> entries;
  HostFolder held = kNoFolder;
  if (OpenFolder(withdrawn, &held) != 0) return names;
  if (ListFolder(held, &entries) == 0) {
    for (const FolderEntry& entry : entries)
      if (entry.kind == PathKind::kFolder && !IdProblem(entry.name) &&
          StatusOfPath(withdrawn + "/" + entry.name + "/" + kClassRecordName).kind == PathKind::kRegular)
        names.push_back(entry.name);
  }
  CloseFolder(held);
  std::sort(names.begin(), names.end());
  return names;
}

FinishedWithdrawals FinishWithdrawalsOf(const ClassFolder& folder, HostFolder root,
                                        const std::unordered_set<std::string>& listed) {
  FinishedWithdrawals outcome;
  const std::vector<std::string> names = WithdrawnFolders(folder);
  if (names.empty()) return outcome;
  if (const std::string linked = LinkedFolder(folder); !linked.empty()) {
    outcome.warnings.push_back(linked + " is a symbolic link; no withdrawal moves a file through it");
    return outcome;
  }
  for (const std::string& id : names) {
    // What a run killed while it kept his row left beside it.
    if (HostFolder kept = kNoFolder; OpenFolder(folder.root() + "/" + WithdrawnFolder(id), &kept) == 0) {
      RemoveLeftOverReplacements(kept);
      CloseFolder(kept);
    }
    if (listed.contains(IdFolding(id))) continue;
    const std::vector<Place> places = PlacesOf(id);
    const bool in_place = std::any_of(places.begin(), places.end(), [&](const Place& place) {
      return Exists(folder, place.in_class) && !Exists(folder, place.kept);
    });
    if (!in_place) continue;
    outcome.failure = MoveStillInPlace(folder, root, id, outcome.warnings);
    if (outcome.failure) return outcome;
    outcome.finished.push_back(id);
  }
  return outcome;
}

}  // namespace

FinishedWithdrawals FinishWithdrawals(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record) {
  if (StatusOfPath(folder.root() + "/" + kWithdrawnFolderName).kind == PathKind::kMissing) return {};
  return FinishWithdrawalsOf(folder, lock.folder(), FoldedIdsOf(record));
}

std::string WithdrawalRefusal(const ClassFolder& folder, const ClassRecord& record, std::size_t row) {
  const std::string id(record.row(row).id);
  if (std::optional<std::string> problem = IdProblem(id))
    return "the id \"" + id + "\" in the class record " + *problem + "; it names no folder of the class";
  if (const std::string linked = LinkedFolder(folder); !linked.empty())
    return linked + " is a symbolic link; the files of a class stay inside its folder";
  for (const Place& place : PlacesOf(id)) {
    if (Exists(folder, place.kept))
      return folder.root() + "/" + place.kept + " is there from an earlier withdrawal of " + id +
             "; move it away, then run this again";
  }
  return {};
}

FinishedWithdrawals WithdrawStudent(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record,
                                    std::size_t row) {
  FinishedWithdrawals outcome;
  const std::string id(record.row(row).id);
  const HostFolder root = lock.folder();
  // 1. His row, kept before the record loses it.
  outcome.failure = MakeFolders(folder, root, WithdrawnFolder(id));
  if (outcome.failure) return outcome;
  if (HostFolder kept = kNoFolder; OpenFolder(folder.root() + "/" + WithdrawnFolder(id), &kept) == 0) {
    RemoveLeftOverReplacements(kept);
    CloseFolder(kept);
  }
  const ReplaceOutcome copy = ReplaceFileIn(root, RowCopy(id), ClassRecordBytesOfRow(record, row), true);
  if (copy.error != 0) {
    outcome.failure = {copy.error, folder.root() + "/" + RowCopy(id), {kWithdrawnFile, copy.operation}};
    return outcome;
  }
  // 2. The record without him: the change has happened.
  const ReplaceOutcome rest = ReplaceFileIn(root, kClassRecordName, ClassRecordBytesWithout(record, row), true);
  if (rest.error != 0) {
    outcome.failure = {rest.error, folder.record(), {kClassRecordFile, rest.operation}};
    return outcome;
  }
  // 3. His files, moved as the next run would move them.
  std::unordered_set<std::string> listed = FoldedIdsOf(record);
  listed.erase(IdFolding(id));
  return FinishWithdrawalsOf(folder, root, listed);
}

void FinishWithdrawalsOrStop(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record) {
  const FinishedWithdrawals finished = FinishWithdrawals(folder, lock, record);
  for (const std::string& warning : finished.warnings) Tell("warning: " + warning);
  if (finished.failure) StopWithClassFileError(finished.failure);
  for (const std::string& id : finished.finished)
    Tell("the withdrawal of " + id + " that an earlier run left unfinished is finished");
}

std::vector<std::string> WithdrawnIds(const ClassFolder& folder, const ClassRecord& record) {
  const std::unordered_set<std::string> listed = FoldedIdsOf(record);
  std::vector<std::string> ids;
  for (const std::string& name : WithdrawnFolders(folder))
    if (!listed.contains(IdFolding(name))) ids.push_back(IdFolding(name));
  return ids;
}

}  // namespace zorbi

namespace zorbi {

void AddWithdrawnKeys(const ClassFolder& folder, const ClassRecord& record, AvoidedKeys& keys) {
  const std::unordered_set<std::string> listed = FoldedIdsOf(record);
  for (const std::string& name : WithdrawnFolders(folder)) {
    if (listed.contains(IdFolding(name))) continue;
    ClassRecord kept;
    if (ReadClassRecordUnlocked(ClassFolder(folder.root() + "/" + WithdrawnFolder(name)), &kept)) continue;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const StudentRow row = kept.row(i);
      keys.Add(row.key, std::string(row.name) + " (" + std::string(row.id) + "), withdrawn from the class");
    }
  }
}

}  // namespace zorbi
