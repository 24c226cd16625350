// The class's own files by which file they are, so that one of them put
// into a student's folder or an inbox under another name (a hard link) is
// known and never read as a student's file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "class/class_folder.h"
#include "class/class_lock.h"
#include "common/platform.h"

namespace zorbi {

class OwnFiles {
 public:
  // The record, the lock, the tables, the report, the print page and the
  // archive of the class whose lock `lock` holds.
  OwnFiles(const ClassFolder& folder, const ClassLock& lock);
  // The name of the class's file that `identity` is; empty for any other file.
  std::string_view Which(const FileIdentity& identity) const;
  // Why a file that is one of them is not read.
  std::string Refusal(const FileIdentity& identity) const;

 private:
  std::vector<std::pair<FileIdentity, std::string>> files_;
};

}  // namespace zorbi
