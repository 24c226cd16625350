// The class's lock: readers of a class hold it shared, writers exclusive,
// from their first read of the class record to their last write.
//
// It is the file CLASSDIR/class.lock, which is made once and never replaced
// or written (the record is replaced whole, so it cannot carry the lock).
// The host's lock on it belongs to the process, so within one process a lock
// of our own for each class folder stands in front of it: many requests of
// one server take turns as separate programs do.
#pragma once

#include <memory>
#include <string>

#include "class/class_file_error.h"
#include "class/class_folder.h"
#include "common/platform.h"

namespace zorbi {

inline constexpr const char* kClassLockName = "class.lock";

class ClassLock {
 public:
  // Waits for the lock; a failure ends the command in the failure stop.
  // kExclusive makes a missing class folder (not its parents) and the lock
  // file, so that a second run on a brand-new class waits for the first and
  // then finds its students. kShared on a missing class folder holds
  // nothing (held() is false): there is no class to read.
  ClassLock(const ClassFolder& folder, LockMode mode);
  // As above, but a failure is handed back in `*failure` (held() is false).
  ClassLock(const ClassFolder& folder, LockMode mode, ClassFileError* failure);
  ~ClassLock();
  ClassLock(const ClassLock&) = delete;
  ClassLock& operator=(const ClassLock&) = delete;

  bool held() const { return entry_ != nullptr; }
  LockMode mode() const { return mode_; }
  // The class folder, held open while the lock is held (kNoFolder when not
  // held), for opening the class's files by their names in it.
  HostFolder folder() const { return folder_; }
  // Which file the lock file is, from the handle that holds the lock (opening
  // and closing the file again would end the host's lock).
  int IdentityOfLockFile(FileIdentity* identity) const;

  struct Entry;

 private:
  ClassFileError Take(const ClassFolder& folder);
  void Release();

  LockMode mode_;
  Entry* entry_ = nullptr;
  HostFolder folder_ = kNoFolder;
};

}  // namespace zorbi
