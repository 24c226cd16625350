#include "class/class_lock.h"

#include <map>
#include <mutex>
#include <shared_mutex>

#include "class/class_stop.h"
#include "common/failure_stop.h"
#include "common/text_file.h"

namespace zorbi {

// One class folder's lock in this process.
struct ClassLock::Entry {
  std::shared_mutex turn;  // the in-process lock, taken before the host's
  std::mutex host;         // guards what follows
  // Opened once and kept open for the life of the process: with the host's
  // record locks, closing any handle of the file would end the lock.
  HostFile file = kNoFile;
  bool writable = false;
  int holders = 0;  // in this process, all of one mode
};

namespace {

// The entries by class folder. A server names each class by one path; two
// spellings of one folder would be two entries.
ClassLock::Entry& EntryOf(const std::string& root) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<ClassLock::Entry>> entries;
  std::lock_guard<std::mutex> guard(mutex);
  std::unique_ptr<ClassLock::Entry>& entry = entries[root];
  if (!entry) entry = std::make_unique<ClassLock::Entry>();
  return *entry;
}

std::string LockPath(const ClassFolder& folder) { return folder.root() + "/" + kClassLockName; }

bool IsMissing(int error, const std::string& path) {
  const int code = FailureCodeForHostError(error, path);
  return code == kFileNotFound || code == kPathNotFound;
}

bool IsRefused(int error, const std::string& path) {
  const int code = FailureCodeForHostError(error, path);
  return code == kAccessDenied || code == kWriteProtected;
}

// Opens the lock file, made when it is missing, for writing where the host
// lets us: an exclusive lock needs a file open for writing. Our lock file is
// empty; one that is not (not ours, or a link to another file) is only read.
int OpenLockFile(HostFolder folder, const std::string& path, LockMode mode, ClassLock::Entry& entry) {
  // A handle for writing takes only the exclusive lock; one for reading only
  // the shared. Held by this process, it is already locked in its mode.
  if (entry.file != kNoFile && (entry.holders != 0 || entry.writable == (mode == LockMode::kExclusive))) return 0;
  if (entry.file != kNoFile) {
    // Of the other kind, and nobody of this process holds it: opened anew.
    CloseFile(entry.file);
    entry.file = kNoFile;
  }
  int error = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    HostFile file = kNoFile;
    error = CreateNewFile(folder, kClassLockName, &file);
    // A handle made for writing only cannot take the host's shared lock:
    // a reader opens the new file again for reading.
    if (error == 0 && mode == LockMode::kExclusive) {
      entry.file = file;
      entry.writable = true;
      return 0;
    }
    if (file != kNoFile) CloseFile(file);
    file = kNoFile;
    error = OpenRegularFileForReading(folder, kClassLockName, &file, nullptr);
    if (error != 0) {
      if (file != kNoFile) CloseFile(file);
      if (IsMissing(error, path)) continue;  // removed in between
      return error;
    }
    std::int64_t length = 0;
    if (mode == LockMode::kExclusive && FileLength(file, &length) == 0 && length == 0) {
      HostFile writable = kNoFile;
      // Known to be a regular file and empty: its emptying changes nothing,
      // and a second name made by a backup (cp -al) is no harm.
      const int write_error = CreateFileForWriting(path, &writable);
      if (write_error == 0) {
        CloseFile(file);
        entry.file = writable;
        entry.writable = true;
        return 0;
      }
      if (writable != kNoFile) CloseFile(writable);
      // A reader of a class whose folder it may not write still takes its turn.
      if (!IsRefused(write_error, path) || mode == LockMode::kExclusive) {
        CloseFile(file);
        return write_error;
      }
    }
    entry.file = file;
    entry.writable = false;
    return 0;
  }
  return error;
}

}  // namespace

ClassLock::ClassLock(const ClassFolder& folder, LockMode mode) : mode_(mode) {
  if (ClassFileError failure = Take(folder)) StopWithClassFileError(failure);
}

ClassLock::ClassLock(const ClassFolder& folder, LockMode mode, ClassFileError* failure) : mode_(mode) {
  *failure = Take(folder);
}

ClassLock::~ClassLock() { Release(); }

ClassFileError ClassLock::Take(const ClassFolder& folder) {
  if (mode_ == LockMode::kExclusive) {
    if (int error = MakeFolder(kNoFolder, folder.root()))
      return {error, folder.root(), {kClassLockFile, kOpCreate}};
  }
  if (int error = OpenFolder(folder.root(), &folder_)) {
    folder_ = kNoFolder;
    if (IsMissing(error, folder.root()) && mode_ == LockMode::kShared) return {};
    return {error, folder.root(), {kClassLockFile, kOpOpen}};
  }
  Entry& entry = EntryOf(folder.root());
  if (mode_ == LockMode::kExclusive)
    entry.turn.lock();
  else
    entry.turn.lock_shared();
  const std::string path = LockPath(folder);
  ClassFileError failure;
  {
    std::lock_guard<std::mutex> guard(entry.host);
    if (int error = OpenLockFile(folder_, path, mode_, entry)) {
      failure = {error, path, {kClassLockFile, kOpOpen}};
    } else if (entry.holders == 0) {
      auto on_wait = [&path](std::uint64_t holder) {
        Tell("waiting for the class's lock " + path +
             (holder != 0 ? ", which process " + std::to_string(holder) + " holds" : std::string()) +
             " (another run on this class)");
      };
      // The host lets one thread of a process wait for a lock at a time.
      static std::mutex one_waiter;
      std::lock_guard<std::mutex> waiting(one_waiter);
      if (int error = LockFile(entry.file, mode_, on_wait)) failure = {error, path, {kClassLockFile, kOpAppendOrCreate}};
    }
    if (!failure) ++entry.holders;
  }
  if (failure) {
    if (mode_ == LockMode::kExclusive)
      entry.turn.unlock();
    else
      entry.turn.unlock_shared();
    CloseFolder(folder_);
    folder_ = kNoFolder;
    return failure;
  }
  entry_ = &entry;
  return {};
}

void ClassLock::Release() {
  if (entry_ != nullptr) {
    {
      std::lock_guard<std::mutex> guard(entry_->host);
      if (--entry_->holders == 0) UnlockFile(entry_->file);
    }
    if (mode_ == LockMode::kExclusive)
      entry_->turn.unlock();
    else
      entry_->turn.unlock_shared();
    entry_ = nullptr;
  }
  if (folder_ != kNoFolder) CloseFolder(folder_);
  folder_ = kNoFolder;
}

int ClassLock::IdentityOfLockFile(FileIdentity* identity) const {
  return entry_ != nullptr ? IdentityOfFile(entry_->file, identity) : kErrorNotRegularFile;
}

}  // namespace zorbi
