/*
 * Notes the identities of the class's files once, at construction, and later compares a file's
 * identity with them, whatever its name or path.
 */
#include "class/own_files.h"

namespace zorbi {

OwnFiles::OwnFiles(const ClassFolder& folder, const ClassLock& lock) {
  if (FileIdentity identity; lock.IdentityOfLockFile(&identity) == 0) files_.emplace_back(identity, kClassLockName);
  const std::string names[] = {
      "roster.csv", "grades.csv", "results.csv", "report.html", "print.html", "settings.txt",
      "archive/zorbi_z.txt", "archive/zorbi_v.dat",
  };
  for (const std::string& name : names) {
    HostFile file = kNoFile;
    FileIdentity identity;
    const int error = OpenRegularFileForReading(kNoFolder, folder.root() + "/" + name, &file, &identity);
    if (file != kNoFile) CloseFile(file);
    // A file that could not be opened, such as one not made yet, is not in the list.
    if (error == 0) files_.emplace_back(identity, name);
  }
}

std::string_view OwnFiles::Which(const FileIdentity& identity) const {
  for (const auto& [own, name] : files_)
    if (own == identity) return name;
  return {};
}

// Call it only when Which gives a name; otherwise the sentence has a hole.
std::string OwnFiles::Refusal(const FileIdentity& identity) const {
  return "the class's own " + std::string(Which(identity)) + " under another name (a hard link), not read";
}

}  // namespace zorbi
