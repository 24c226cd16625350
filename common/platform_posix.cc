// The host's services on POSIX systems.
#include "common/platform.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#include <cstring>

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

}  // namespace

int OpenFileForReading(const std::string& path, HostFile* file) {
  if (int error = OpenRetrying(path, O_RDONLY, file)) return error;
  struct stat info;
  if (::fstat(Descriptor(*file), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

int CreateFileForWriting(const std::string& path, HostFile* file) {
  return OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, file);
}

int CreateFileRefusingLink(const std::string& path, HostFile* file) {
  int error = OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, file);
  // The host says ELOOP both for a link at the end of the path and for a
  // loop of links before it; only the first is a link in the file's place.
  if (error == ELOOP) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return kErrorSymbolicLink;
  }
  return error;
}

int OpenFileForAppending(const std::string& path, HostFile* file) {
  // An existing file is opened as it is; only a missing one is created, and
  // without O_TRUNC, so a file another run has just made keeps its content.
  // A file that exists but would not open (a fault of the device, a file
  // that may be written but not read) is never made anew.
  int error = OpenRetrying(path, O_RDWR, file);
  if (error == ENOENT) error = OpenRetrying(path, O_RDWR | O_CREAT, file);
  if (error != 0) return error;
  // A write lock on the whole file, waited for, held until the close. It is
  // a record lock of fcntl, which network file systems pass on to the server.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  while (::fcntl(Descriptor(*file), F_SETLKW, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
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

void EnsureStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is taken, so it is `fd` itself: those below are open.
    int null_device = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null_device >= 0 && null_device != fd) {
      ::dup2(null_device, fd);
      ::close(null_device);
    }
  }
}

std::string HostErrorText(int error) {
  if (error == kErrorSymbolicLink) return "a symbolic link; nothing is written through it";
  return std::strerror(error);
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
