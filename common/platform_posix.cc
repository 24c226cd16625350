// The host's services on POSIX systems (Linux, the BSDs, macOS).
#include "common/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>

#include "common/failure_stop.h"
#include "common/write_all.h"

namespace zorbi {

// ---- Files ----

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

int Descriptor(HostFile file) { return static_cast<int>(file); }

// Opens `path`; the outcome is 0 or errno, the descriptor goes to `*file`.
int OpenRetrying(const std::string& path, int flags, HostFile* file) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  *file = fd < 0 ? kNoFile : fd;
  return fd < 0 ? errno : 0;
}

// Takes back the O_NONBLOCK of an opening that was not to block: reads and
// writes of a regular file wait for the disk as usual. Linux ignores the
// flag for regular files (on every file system), so there the two calls of
// every opening are saved.
int ClearNonBlocking(HostFile file) {
#if defined(__linux__)
  (void)file;
  return 0;
#else
  const int flags = ::fcntl(Descriptor(file), F_GETFL);
  if (flags < 0) return errno;
  return ::fcntl(Descriptor(file), F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
#endif
}

int WaitForLock(HostFile file, LockMode mode, const std::function<void(std::uint64_t holder)>& on_wait);

}  // namespace

int OpenFileForReading(const std::string& path, HostFile* file) {
  if (int error = OpenRetrying(path, O_RDONLY, file)) return error;
  struct stat info;
  if (::fstat(Descriptor(*file), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

int OpenFileForReadingRefusingLink(const std::string& path, HostFile* file) {
  int error = OpenRetrying(path, O_RDONLY | O_NOFOLLOW, file);
  // ELOOP comes for a link at the end of the path and for a loop before it;
  // only the first is a link in the file's place.
  if (error == ELOOP) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return kErrorSymbolicLink;
  }
  if (error != 0) return error;
  struct stat info;
  if (::fstat(Descriptor(*file), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

int CreateFileForWriting(const std::string& path, HostFile* file) {
  return OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, file);
}

int CreateFileRefusingLink(const std::string& path, HostFile* file) {
  // What is in the file's place is looked at before anything is opened, so
  // that no FIFO or device is opened at all; the opening then checks again
  // what it got, and empties the file only once it is known to be a regular
  // file of one name.
  *file = kNoFile;
  struct stat before;
  if (::lstat(path.c_str(), &before) == 0) {
    if (S_ISLNK(before.st_mode)) return kErrorSymbolicLink;
    if (!S_ISREG(before.st_mode) && !S_ISDIR(before.st_mode)) return kErrorNotRegularFile;
  }
  int error = OpenRetrying(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, file);
  // The host says ELOOP (EMLINK on FreeBSD) both for a link at the end of
  // the path and for a loop of links before it; only the first is a link in
  // the file's place. A FIFO put there since the look says ENXIO when nobody
  // reads it.
  if (error == ELOOP || error == EMLINK || error == ENXIO) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode)) return kErrorSymbolicLink;
      if (!S_ISREG(info.st_mode)) return kErrorNotRegularFile;
    }
  }
  if (error != 0) return error;
  struct stat info;
  if (::fstat(Descriptor(*file), &info) != 0) return errno;
  // A refused file is closed: the caller may go on without it.
  if (!S_ISREG(info.st_mode) || info.st_nlink > 1) {
    ::close(Descriptor(*file));
    *file = kNoFile;
    return S_ISREG(info.st_mode) ? kErrorHardLink : kErrorNotRegularFile;
  }
  // A file that is already empty (most often one just made) needs no cut.
  if (info.st_size != 0 && ::ftruncate(Descriptor(*file), 0) != 0) return errno;
  return ClearNonBlocking(*file);
}

int OpenFileForAppending(const std::string& path, HostFile* file,
                         const std::function<void(std::uint64_t holder)>& on_wait) {
  // An existing file is opened as it is; only a missing one is created, and
  // without O_TRUNC, so a file another run has just made keeps its content.
  // A file that exists but would not open (a fault of the device, a file
  // that may be written but not read) is never made anew.
  int error = OpenRetrying(path, O_RDWR, file);
  if (error == ENOENT) error = OpenRetrying(path, O_RDWR | O_CREAT, file);
  if (error != 0) return error;
  // A write lock on the whole file, waited for, held until the close. It is
  // a record lock of fcntl, which network file systems pass on to the server.
  return WaitForLock(*file, LockMode::kExclusive, on_wait);
}

int RenameFileOver(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int ReadFromFile(HostFile file, void* buffer, std::size_t size, std::size_t* got) {
  ssize_t n;
  do {
    n = ::read(Descriptor(file), buffer, size);
  } while (n < 0 && errno == EINTR);
  *got = n < 0 ? 0 : static_cast<std::size_t>(n);
  return n < 0 ? errno : 0;
}

int ReadFromFileAt(HostFile file, std::int64_t offset, void* buffer, std::size_t size, std::size_t* got) {
  char* bytes = static_cast<char*>(buffer);
  *got = 0;
  while (*got < size) {
    const off_t at = static_cast<off_t>(offset) + static_cast<off_t>(*got);
    ssize_t n = ::pread(Descriptor(file), bytes + *got, size - *got, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    *got += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteToFile(HostFile file, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(Descriptor(file), bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int FileLength(HostFile file, std::int64_t* length) {
  struct stat info;
  *length = 0;
  if (::fstat(Descriptor(file), &info) != 0) return errno;
  if (S_ISREG(info.st_mode)) *length = info.st_size;
  return 0;
}

int TruncateFile(HostFile file, std::int64_t length) {
  if (::ftruncate(Descriptor(file), static_cast<off_t>(length)) == 0) return 0;
  const int error = errno;
  // A device or a pipe has no length to cut, and keeps nothing to cut away.
  struct stat info;
  if (error == EINVAL && ::fstat(Descriptor(file), &info) == 0 && !S_ISREG(info.st_mode)) return 0;
  return error;
}

int SeekFileToEnd(HostFile file) {
  if (::lseek(Descriptor(file), 0, SEEK_END) >= 0) return 0;
  // A pipe or a terminal has no position: writing goes on where it is.
  return errno == ESPIPE ? 0 : errno;
}

int FlushFileToDisk(HostFile file) {
  int result;
  do {
    result = ::fdatasync(Descriptor(file));
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  const int error = errno;
  struct stat info;
  if (error == EINVAL && ::fstat(Descriptor(file), &info) == 0 && !S_ISREG(info.st_mode)) return 0;
  return error;
}

int CloseFile(HostFile file) {
  // After an interrupted close the descriptor is gone all the same.
  if (::close(Descriptor(file)) != 0 && errno != EINTR) return errno;
  return 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {
PathStatus StatusOfInfo(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return {PathKind::kSymbolicLink, 0};
  if (S_ISDIR(info.st_mode)) return {PathKind::kFolder, 0};
  if (S_ISREG(info.st_mode)) return {PathKind::kRegular, static_cast<std::int64_t>(info.st_size)};
  return {PathKind::kOther, 0};
}
}  // namespace

PathStatus StatusOfPath(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return {};
  return StatusOfInfo(info);
}

namespace {
bool standard_output_closed = false;
}  // namespace

void EnsureStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) standard_output_closed = true;
    // The lowest free number is taken, so it is `fd` itself: those below are open.
    int null_device = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_device >= 0 && null_device != fd) {
      ::dup2(null_device, fd);
      ::close(null_device);
    }
  }
}

void EndProgramAtOnce(int code) { ::_exit(code); }

int StandardOutput(HostFile* file) {
  *file = standard_output_closed ? kNoFile : STDOUT_FILENO;
  return standard_output_closed ? EBADF : 0;
}

std::string HostErrorText(int error) {
  switch (error) {
    case kErrorSymbolicLink: return "a symbolic link; nothing is written through it";
    case kErrorNotRegularFile: return "no regular file (a FIFO, a device or a folder); not opened";
    case kErrorHardLink: return "a file of more than one name (a hard link); nothing is written through it";
    case kErrorInterrupted: return "interrupted";
    default: return std::strerror(error);
  }
}

// ---- Files that someone else may have put there, and the class's store ----

namespace {

int FolderDescriptor(HostFolder folder) { return folder == kNoFolder ? AT_FDCWD : static_cast<int>(folder); }

int OpenAtRetrying(HostFolder folder, const std::string& name, int flags, int* fd) {
  do {
    *fd = ::openat(FolderDescriptor(folder), name.c_str(), flags | O_CLOEXEC, kNewFileMode);
  } while (*fd < 0 && errno == EINTR);
  return *fd < 0 ? errno : 0;
}

// What `name` of `folder` is, a symbolic link at its end not followed.
int StatusAt(HostFolder folder, const std::string& name, struct stat* info) {
  return ::fstatat(FolderDescriptor(folder), name.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

PathKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::kRegular;
  if (S_ISDIR(mode)) return PathKind::kFolder;
  if (S_ISLNK(mode)) return PathKind::kSymbolicLink;
  return PathKind::kOther;
}

FileIdentity IdentityOfStatus(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint32_t>(info.st_nlink), static_cast<std::int64_t>(info.st_size)};
}

}  // namespace

int IdentityOfFile(HostFile file, FileIdentity* identity) {
  struct stat info;
  if (::fstat(Descriptor(file), &info) != 0) return errno;
  *identity = IdentityOfStatus(info);
  return 0;
}

int OpenFolder(const std::string& path, HostFolder* folder) { return OpenFolder(kNoFolder, path, folder); }

int OpenFolder(HostFolder in, const std::string& path, HostFolder* folder) {
  *folder = kNoFolder;
  int fd;
  const int error = OpenAtRetrying(in, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, &fd);
  if (error == ELOOP || error == ENOTDIR || error == EMLINK) {
    // Either the end of the path is no folder, or a part before it is none.
    struct stat info;
    if (StatusAt(in, path, &info) == 0) {
      if (S_ISLNK(info.st_mode)) return kErrorSymbolicLink;
      if (!S_ISDIR(info.st_mode)) return kErrorNotRegularFile;
    }
  }
  if (error != 0) return error;
  *folder = fd;
  return 0;
}

int CloseFolder(HostFolder folder) {
  if (::close(static_cast<int>(folder)) != 0 && errno != EINTR) return errno;
  return 0;
}

int OpenRegularFileForReading(HostFolder folder, const std::string& name, HostFile* file, FileIdentity* identity) {
  *file = kNoFile;
  // Looked at first, so that a FIFO or a device is not even opened (opening
  // one may do something: wake a writer, take a terminal, rewind a tape).
  struct stat info;
  if (int error = StatusAt(folder, name, &info)) return error;
  if (S_ISLNK(info.st_mode)) return kErrorSymbolicLink;
  if (!S_ISREG(info.st_mode)) return kErrorNotRegularFile;
  // What was looked at may have been swapped since: the opening follows no
  // link and does not wait for a FIFO's writer, and what it opened is
  // looked at again.
  int fd;
  int error = OpenAtRetrying(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, &fd);
  if (error == ELOOP || error == EMLINK) {
    if (StatusAt(folder, name, &info) == 0 && S_ISLNK(info.st_mode)) return kErrorSymbolicLink;
  }
  if (error != 0) return error;
  error = ::fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = kErrorNotRegularFile;
  if (error == 0) error = ClearNonBlocking(fd);
  if (error != 0) {
    ::close(fd);
    return error;
  }
  if (identity != nullptr) *identity = IdentityOfStatus(info);
  *file = fd;
  return 0;
}

PathStatus StatusInFolder(HostFolder folder, const std::string& name) {
  struct stat info;
  if (StatusAt(folder, name, &info) != 0) return {};
  return StatusOfInfo(info);
}

int CreateNewFile(HostFolder folder, const std::string& name, HostFile* file) {
  // O_EXCL follows no link at the end of the name: a link there is EEXIST.
  int fd;
  const int error = OpenAtRetrying(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, &fd);
  *file = error == 0 ? fd : kNoFile;
  return error;
}

int RenameInFolder(HostFolder folder, const std::string& from, const std::string& to) {
  const int at = FolderDescriptor(folder);
  return ::renameat(at, from.c_str(), at, to.c_str()) == 0 ? 0 : errno;
}

int RemoveFile(HostFolder folder, const std::string& name) {
  if (::unlinkat(FolderDescriptor(folder), name.c_str(), 0) == 0 || errno == ENOENT) return 0;
  return errno;
}

int MoveInFolder(HostFolder folder, const std::string& from, const std::string& to) {
  const int at = FolderDescriptor(folder);
  struct stat info;
  // renameat replaces an empty folder or a file; the move never replaces.
  if (StatusAt(folder, to, &info) == 0) return EEXIST;
  return ::renameat(at, from.c_str(), at, to.c_str()) == 0 ? 0 : errno;
}

int MakeFolder(HostFolder folder, const std::string& name) {
  if (::mkdirat(FolderDescriptor(folder), name.c_str(), 0777) == 0) return 0;
  const int error = errno;
  struct stat info;
  if (error == EEXIST && StatusAt(folder, name, &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  return error;
}

namespace {

// Reads the folder open at `fd`, which it closes.
int ListOpenFolder(int fd, std::vector<FolderEntry>* entries) {
  entries->clear();
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    PathKind kind = PathKind::kOther;
    switch (entry->d_type) {
      case DT_REG: kind = PathKind::kRegular; break;
      case DT_DIR: kind = PathKind::kFolder; break;
      case DT_LNK: kind = PathKind::kSymbolicLink; break;
      case DT_UNKNOWN: {
        // Some file systems do not say; the entry itself is asked.
        struct stat info;
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
          if (errno == ENOENT) continue;  // gone since the listing saw it
          kind = PathKind::kOther;
        } else {
          kind = KindOfMode(info.st_mode);
        }
        break;
      }
      default: break;
    }
    entries->push_back({name, kind});
  }
  ::closedir(listing);
  return error;
}

}  // namespace

int ListFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  int fd;
  if (int error = OpenAtRetrying(kNoFolder, path, O_RDONLY | O_DIRECTORY, &fd)) return error;
  return ListOpenFolder(fd, entries);
}

int ListFolder(HostFolder folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  // A descriptor of its own, for the listing's own position and its close.
  int fd;
  if (int error = OpenAtRetrying(folder, ".", O_RDONLY | O_DIRECTORY, &fd)) return error;
  return ListOpenFolder(fd, entries);
}

std::uint64_t ProcessId() { return static_cast<std::uint64_t>(::getpid()); }

// ---- Locks and deferred interrupts ----
//
// An interrupt must end a run that waits for a lock. The handler notes it;
// a wait that is under way is left by a jump out of the handler, since a
// signal that arrives between the look at the note and the blocking call
// would otherwise find the call not yet begun and be lost. Only plain
// system calls lie inside the jump's reach. In a program of several
// threads the signal may reach another thread: the handler passes it on to
// the one that waits.

namespace {

volatile sig_atomic_t interrupt_requested = 0;
volatile sig_atomic_t interrupts_deferred = 0;

struct LockWait {
  sigjmp_buf jump;
  volatile sig_atomic_t armed = 0;
};
thread_local LockWait lock_wait;
// The thread that waits for a lock, for a handler that runs on another one.
std::atomic<bool> lock_waiter_known{false};
pthread_t lock_waiter;

void OnDeferredInterrupt(int signal_number) {
  interrupt_requested = 1;
  if (lock_wait.armed != 0) {
    lock_wait.armed = 0;
    siglongjmp(lock_wait.jump, 1);
  }
  // Passed on only to another thread: the waiter itself, not yet or no
  // longer within the jump's reach, finds the note at its next look.
  const int saved_errno = errno;
  if (lock_waiter_known.load() && ::pthread_equal(lock_waiter, ::pthread_self()) == 0) {
    ::pthread_kill(lock_waiter, signal_number);
  }
  errno = saved_errno;
}

constexpr int kDeferredSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct flock WholeFileLock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  return lock;
}

bool IsBusy(int error) { return error == EAGAIN || error == EACCES; }

// Tries the lock until it is had, `deadline` has passed (EAGAIN) or an
// interrupt was requested; with no deadline given, waits as long as it
// takes. The tries until the deadline are 1 ms apart: a lock held for a
// moment is had as soon as it is free, as when the host wakes a waiter.
// Plain system calls only: a deferred interrupt may jump out of it.
using Deadline = std::chrono::steady_clock::time_point;

int TryLockFor(int fd, struct flock lock, const Deadline* deadline) {
  constexpr timespec kPause{0, 1000000};
  for (;;) {
    if (interrupt_requested != 0 && interrupts_deferred != 0) return kErrorInterrupted;
    if (deadline == nullptr) {
      if (::fcntl(fd, F_SETLKW, &lock) == 0) return 0;
      if (errno != EINTR) return errno;
      continue;
    }
    if (::fcntl(fd, F_SETLK, &lock) == 0) return 0;
    if (errno == EINTR) continue;
    if (!IsBusy(errno)) return errno;
    if (std::chrono::steady_clock::now() >= *deadline) return EAGAIN;
    ::nanosleep(&kPause, nullptr);  // a signal cuts it short; the next round decides
  }
}

// TryLockFor with the jump of a deferred interrupt armed around it.
int TryLockInterruptibly(int fd, struct flock lock, const Deadline* deadline) {
  lock_waiter = ::pthread_self();
  lock_waiter_known.store(true);
  int error;
  if (sigsetjmp(lock_wait.jump, 1) != 0) {
    error = kErrorInterrupted;
  } else {
    lock_wait.armed = 1;
    error = TryLockFor(fd, lock, deadline);
    lock_wait.armed = 0;
  }
  lock_waiter_known.store(false);
  return error;
}

// The process that holds a lock in the way of `lock`; 0 when none does any
// more or the host does not say.
std::uint64_t LockHolder(int fd, struct flock lock) {
  if (::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) return 0;
  return static_cast<std::uint64_t>(lock.l_pid);
}

int WaitForLock(HostFile file, LockMode mode, const std::function<void(std::uint64_t holder)>& on_wait) {
  const int fd = Descriptor(file);
  const struct flock lock = WholeFileLock(mode == LockMode::kShared ? F_RDLCK : F_WRLCK);
  const Deadline patience_ends = std::chrono::steady_clock::now() + kLockPatience;
  int error = TryLockInterruptibly(fd, lock, &patience_ends);
  if (error != EAGAIN) return error;
  if (on_wait) on_wait(LockHolder(fd, lock));
  return TryLockInterruptibly(fd, lock, nullptr);
}

}  // namespace

int LockFile(HostFile file, LockMode mode, const std::function<void(std::uint64_t holder)>& on_wait) {
  return WaitForLock(file, mode, on_wait);
}

int UnlockFile(HostFile file) {
  struct flock lock = WholeFileLock(F_UNLCK);
  return ::fcntl(Descriptor(file), F_SETLK, &lock) == 0 ? 0 : errno;
}

void DeferInterrupts() {
  interrupts_deferred = 1;
  struct sigaction action {};
  action.sa_handler = OnDeferredInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kDeferredSignals) sigaddset(&action.sa_mask, signal_number);
  // Other blocking calls go on after the note; the lock wait has its jump.
  action.sa_flags = SA_RESTART;
  for (int signal_number : kDeferredSignals) {
    struct sigaction before;
    ::sigaction(signal_number, nullptr, &before);
    if (before.sa_handler != SIG_IGN) ::sigaction(signal_number, &action, nullptr);
  }
}

bool InterruptRequested() { return interrupt_requested != 0; }

// ---- Console ----

namespace {

struct SignalHandler {
  int signal_number;
  void (*handler)(int);
};

// Installs a set of handlers for as long as the terminal is in the program's
// modes, and puts back what each signal did before. A signal the caller
// ignores (nohup, a background job) stays ignored. While one of the handlers
// runs, every signal of the set is blocked, so that one restore of the
// terminal is never interrupted by another.
class SignalHandlers {
 public:
  static constexpr std::size_t kMaxSignals = 8;

  void Install(std::span<const SignalHandler> handlers) {
    if (handlers.size() > kMaxSignals) std::abort();  // a fixed set, far below the limit
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (const SignalHandler& handler : handlers) sigaddset(&action.sa_mask, handler.signal_number);

    count_ = 0;
    for (const SignalHandler& handler : handlers) {
      signal_numbers_[count_] = handler.signal_number;
      ::sigaction(handler.signal_number, nullptr, &before_[count_]);
      if (before_[count_].sa_handler != SIG_IGN) {
        action.sa_handler = handler.handler;
        ::sigaction(handler.signal_number, &action, nullptr);
      }
      ++count_;
    }
  }

  // Puts back the actions from before Install; nothing when none are installed.
  void Restore() {
    for (std::size_t i = 0; i < count_; ++i) ::sigaction(signal_numbers_[i], &before_[i], nullptr);
    count_ = 0;
  }

 private:
  int signal_numbers_[kMaxSignals] = {};
  struct sigaction before_[kMaxSignals] = {};
  std::size_t count_ = 0;
};

// For a handler that has put the terminal back: the program ends by
// `signal_number` as it would have without the handler, as soon as the
// handler returns.
void EndBySignal(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // blocked while its handler runs, delivered when it returns
}

// One read of one byte, going on after an interrupted read.
InputOutcome ReadOneByte(int fd, char& byte) {
  for (;;) {
    ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) return InputOutcome::kByte;
    if (n == 0) return InputOutcome::kEnd;
    if (errno != EINTR) return InputOutcome::kError;
  }
}

// The raw keyboard's terminal as it was before, for the signal handlers.
struct KeyboardState {
  termios saved{};
  volatile sig_atomic_t terminal = -1;
  volatile sig_atomic_t screen = -1;
  const char* interrupt_echo = "";
  std::size_t interrupt_echo_length = 0;
};
KeyboardState keyboard;

void RestoreKeyboardModes() {
  if (keyboard.terminal >= 0) ::tcsetattr(keyboard.terminal, TCSAFLUSH, &keyboard.saved);
}

[[noreturn]] void EndKeyboardInterrupted() {
  if (keyboard.screen >= 0) {
    WriteAll(keyboard.screen, std::string_view(keyboard.interrupt_echo, keyboard.interrupt_echo_length));
  }
  RestoreKeyboardModes();
  ::_exit(kUserInterrupt);
}

void OnKeyboardInterrupt(int) { EndKeyboardInterrupted(); }

// A hang-up (the terminal closed, or SIGHUP sent) ends the prompt as an
// interrupt does, with nothing written; there is no screen left to echo on.
void OnKeyboardHangUp(int) {
  RestoreKeyboardModes();
  ::_exit(kUserInterrupt);
}

// Any other ending signal: restore the terminal, then die of the signal as usual.
void OnKeyboardEndingSignal(int signal_number) {
  RestoreKeyboardModes();
  EndBySignal(signal_number);
}

// The signals that end the program while the keyboard is raw.
constexpr SignalHandler kKeyboardSignals[] = {
    {SIGINT, OnKeyboardInterrupt},
    {SIGTERM, OnKeyboardEndingSignal},
    {SIGHUP, OnKeyboardHangUp},
    {SIGQUIT, OnKeyboardEndingSignal},
};
SignalHandlers keyboard_handlers;

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) != 0; }

InputOutcome ReadInputByte(int fd, char& byte) { return ReadOneByte(fd, byte); }

RawKeyboard::RawKeyboard(int input, int screen, std::string_view interrupt_echo) : input_(input) {
  termios modes;
  if (::tcgetattr(input, &modes) != 0) return;
  keyboard.saved = modes;
  keyboard.interrupt_echo = interrupt_echo.data();
  keyboard.interrupt_echo_length = interrupt_echo.size();
  keyboard.terminal = input;
  keyboard.screen = screen;
  keyboard_handlers.Install(kKeyboardSignals);

  // Every key press reaches the program as it is: no echo, no line editing,
  // no signals from Ctrl-C, no flow control (Ctrl-S is an editing key), CR kept.
  termios raw = modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes written are the bytes shown
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(input, TCSAFLUSH, &raw) != 0) {
    RestoreKeyboardModes();
    keyboard_handlers.Restore();
    keyboard.terminal = -1;
    keyboard.screen = -1;
    return;
  }
  active_ = true;
}

RawKeyboard::~RawKeyboard() {
  if (!active_) return;
  Restore();
  keyboard_handlers.Restore();
  keyboard.screen = -1;
}

InputOutcome RawKeyboard::ReadKey(char& byte, std::optional<std::chrono::milliseconds> limit) {
  if (limit) {
    struct pollfd ready = {input_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(limit->count())) <= 0) return InputOutcome::kTimeLimit;
  }
  return ReadOneByte(input_, byte);
}

void RawKeyboard::Restore() {
  RestoreKeyboardModes();
  keyboard.terminal = -1;
}

void RawKeyboard::EndInterrupted() { EndKeyboardInterrupted(); }

namespace {

// The terminal session of the picture. Everything below is touched from
// signal handlers, so it is plain data and the handlers call only
// async-signal-safe functions.
struct SessionState {
  int input = -1;
  int output = -1;
  bool keep_screen = false;
  termios saved{};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t redraw_requested = 0;
};
SessionState session;

void WriteToTerminal(const char* text) { WriteAll(session.output, text); }

void EnterCharacterMode() {
  termios raw = session.saved;
  // Keys arrive one by one and are not shown; ISIG stays so that Ctrl-C
  // still interrupts. TCSANOW keeps a key that was typed ahead.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(session.input, TCSANOW, &raw);
  WriteToTerminal(session.keep_screen ? "\x1b[?25l" : "\x1b[?1049h\x1b[?25l");
}

void LeaveCharacterMode() {
  WriteToTerminal(session.keep_screen ? "\x1b[?25h" : "\x1b[?25h\x1b[?1049l");
  ::tcsetattr(session.input, TCSANOW, &session.saved);
}

void RestoreSessionOnce() {
  if (session.active == 0) return;
  session.active = 0;
  LeaveCharacterMode();
}

void OnSessionEndingSignal(int signal_number) {
  int saved_errno = errno;
  RestoreSessionOnce();
  EndBySignal(signal_number);
  errno = saved_errno;
}

// Stops as the default action would, with the terminal as it was, and takes
// the terminal up again on SIGCONT.
void OnSessionStop(int) {
  int saved_errno = errno;
  if (session.active != 0) LeaveCharacterMode();
  struct sigaction stop_by_default {};
  stop_by_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_by_default.sa_mask);
  struct sigaction this_handler;
  ::sigaction(SIGTSTP, &stop_by_default, &this_handler);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &this_handler, nullptr);
  if (session.active != 0) {
    EnterCharacterMode();
    session.redraw_requested = 1;
  }
  errno = saved_errno;
}

constexpr SignalHandler kSessionSignals[] = {
    {SIGINT, OnSessionEndingSignal}, {SIGTERM, OnSessionEndingSignal}, {SIGHUP, OnSessionEndingSignal},
    {SIGQUIT, OnSessionEndingSignal}, {SIGTSTP, OnSessionStop},
};
SignalHandlers session_handlers;

}  // namespace

TerminalSession::TerminalSession(int input, int output, bool keep_screen) {
  session.input = input;
  session.output = output;
  session.keep_screen = keep_screen;
  if (::tcgetattr(input, &session.saved) != 0) return;
  session_handlers.Install(kSessionSignals);
  static bool exit_hook_installed = false;
  if (!exit_hook_installed) {
    std::atexit(RestoreSessionOnce);
    exit_hook_installed = true;
  }
  session.active = 1;  // first, so that a signal right now restores too
  EnterCharacterMode();
}

TerminalSession::~TerminalSession() {
  RestoreSessionOnce();
  session_handlers.Restore();
}

bool TerminalSession::TakeRedrawRequest() {
  if (session.redraw_requested == 0) return false;
  session.redraw_requested = 0;
  return true;
}

namespace {

// Reads what is there without blocking again; false when the input ended.
bool SwallowPending(int input) {
  char bytes[64];
  ssize_t count;
  do {
    count = ::read(input, bytes, sizeof bytes);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return false;
  pollfd more{input, POLLIN, 0};
  while (::poll(&more, 1, 0) > 0 && (more.revents & POLLIN) != 0) {
    if (::read(input, bytes, sizeof bytes) <= 0) break;
  }
  return true;
}

// A stop (SIGTSTP) asks for a redraw once the program goes on. It is let in
// only while the wait itself is under way: arriving between the on_wake call
// and the wait, it would leave its redraw waiting for the next key.
class StopsOnlyWhileWaiting {
 public:
  StopsOnlyWhileWaiting() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &stop, &outside_);
  }
  ~StopsOnlyWhileWaiting() { ::sigprocmask(SIG_SETMASK, &outside_, nullptr); }
  StopsOnlyWhileWaiting(const StopsOnlyWhileWaiting&) = delete;
  StopsOnlyWhileWaiting& operator=(const StopsOnlyWhileWaiting&) = delete;

  // poll with the signal mask from before, for `timeout_ms` (-1: no limit).
  int Poll(pollfd& ready, int timeout_ms) const {
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    return ::ppoll(&ready, 1, timeout_ms < 0 ? nullptr : &timeout, &outside_);
  }

 private:
  sigset_t outside_;
};

}  // namespace

WaitOutcome WaitForKey(int input, std::optional<std::chrono::milliseconds> limit,
                       const std::function<void()>& on_wake) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = limit ? Clock::now() + *limit : Clock::time_point::max();
  const StopsOnlyWhileWaiting stops;
  for (;;) {
    // A redraw asked for while the program was drawing is taken here too,
    // not only when a signal interrupts the wait.
    if (on_wake) on_wake();
    int timeout_ms = -1;
    if (limit) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return WaitOutcome::kTimeLimit;
      timeout_ms = static_cast<int>(left.count());
    }
    pollfd ready{input, POLLIN, 0};
    int events = stops.Poll(ready, timeout_ms);
    if (events < 0) {
      if (errno != EINTR) return WaitOutcome::kEndOfInput;
      continue;
    }
    if (events == 0) continue;  // the deadline test above decides
    if ((ready.revents & POLLIN) != 0) return SwallowPending(input) ? WaitOutcome::kKey : WaitOutcome::kEndOfInput;
    return WaitOutcome::kEndOfInput;  // hang-up or error without data
  }
}

std::optional<std::string> SelectedCodeSet() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return std::nullopt;
  return std::string(nl_langinfo(CODESET));
}

// ---- Secure random bytes ----

void SecureRandomBytes(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // getrandom blocks only until the kernel's pool is first seeded.
    ssize_t got = ::getrandom(bytes + done, size - done, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      WriteAll(STDERR_FILENO, "The system's secure random source failed; no password was made.\n");
      StopWithError(kGeneralFailure, {0x00F0, 0x0010});
    }
    done += static_cast<std::size_t>(got);
  }
}

// ---- Memory ----

void KeepFreedMemory() {
#ifdef M_TRIM_THRESHOLD
  // The C library's default gives back every freed 128 KiB at the top of the heap.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace zorbi
