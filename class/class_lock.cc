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
  // The lock file opened for reading (a shared lock needs it) and, where
  // the host lets us, for writing (an exclusive one needs that); kept open
  // while anyone of this process holds the lock, since with the host's
  // record locks closing any handle of the file would end it, and closed
  // once nobody does (an open file cannot be removed on Windows).
  HostFile reading = kNoFile;
  HostFile writing = kNoFile;
  HostFile locked = kNoFile;  // the one the host's lock was taken through
  int holders = 0;            // in this process, all of one mode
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

void CloseLockFile(ClassLock::Entry& entry) {
  for (HostFile* file : {&entry.reading, &entry.writing}) {
    if (*file != kNoFile) CloseFile(*file);
    *file = kNoFile;
  }
  entry.locked = kNoFile;
}

// Opens the lock file, made when it is missing: for reading, and for
// writing when an exclusive lock asks for it. Our lock file is empty; one
// that is not (not ours, a link to another file) is never opened for writing.
int OpenLockFile(HostFolder folder, const std::string& path, LockMode mode, ClassLock::Entry& entry) {
  for (int attempt = 0; attempt < 2 && entry.reading == kNoFile; ++attempt) {
    HostFile made = kNoFile;
    if (CreateNewFile(folder, kClassLockName, &made) == 0) entry.writing = made;
    HostFile file = kNoFile;
    const int error = OpenRegularFileForReading(folder, kClassLockName, &file, nullptr);
    if (error == 0) {
      entry.reading = file;
    } else if (!IsMissingFileError(error, path) || attempt == 1) {
      return error;  // else removed in between: made again
    }
  }
  if (mode == LockMode::kShared || entry.writing != kNoFile) return 0;
  std::int64_t length = 0;
  if (int error = FileLength(entry.reading, &length)) return error;
  if (length != 0) return kErrorNotRegularFile;
  // Known to be a regular file and empty: its emptying changes nothing, and
  // a second name made by a backup (cp -al) is no harm.
  HostFile file = kNoFile;
  const int error = CreateFileForWriting(path, &file);
  if (error == 0) entry.writing = file;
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
    if (IsMissingFileError(error, folder.root()) && mode_ == LockMode::kShared) return {};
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
        Tell(path + ": another run holds it" +
             (holder != 0 ? " (process " + std::to_string(holder) + ")" : std::string()) + "; waiting until it lets go");
      };
      // The host lets one thread of a process wait for a lock at a time.
      static std::mutex one_waiter;
      std::lock_guard<std::mutex> waiting(one_waiter);
      const HostFile file = mode_ == LockMode::kShared ? entry.reading : entry.writing;
      if (int error = LockFile(file, mode_, on_wait))
        failure = {error, path, {kClassLockFile, kOpAppendOrCreate}};
      else
        entry.locked = file;
    }
    if (!failure) ++entry.holders;
    if (entry.holders == 0) CloseLockFile(entry);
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
      if (--entry_->holders == 0) {
        UnlockFile(entry_->locked);
        CloseLockFile(*entry_);
      }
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
  return entry_ != nullptr ? IdentityOfFile(entry_->reading, identity) : kErrorNotRegularFile;
}

}  // namespace zorbi
