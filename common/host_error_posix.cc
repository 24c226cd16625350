// The POSIX table of host errors: errno values onto failure codes.
#include "common/platform.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "common/failure_stop.h"

namespace zorbi {
namespace {

struct HostErrorRow {
  int error;
  int code;
};

// The one table of host errors. Anything not listed is a general device failure.
constexpr HostErrorRow kHostErrors[] = {
    {ENOENT, kFileNotFound},         // refined below when a directory is missing
    {ENOTDIR, kPathNotFound},        // a file used as a directory in the path
    {ENAMETOOLONG, kPathNotFound},   // the host refuses the path as too long
    {ELOOP, kPathNotFound},          // symbolic links that never end in a file
    {EMFILE, kTooManyOpenFiles},
    {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EISDIR, kAccessDenied},         // a directory where a file is named
    {ETXTBSY, kAccessDenied},
    {EROFS, kWriteProtected},        // a read-only file system is a write-protected disk
    {ENOSPC, kDiskWriteError},
    {EFBIG, kDiskWriteError},
    {EDQUOT, kDiskWriteError},
    {ENXIO, kDriveNotReady},
    {ENODEV, kDriveNotReady},
    {ENOMEDIUM, kDriveNotReady},
    {EIO, kGeneralFailure},
    {kErrorSymbolicLink, kAccessDenied},    // a symbolic link refused in the place of a file
    {kErrorNotRegularFile, kAccessDenied},  // a FIFO, a device or a folder where a file is to be
    {kErrorHardLink, kAccessDenied},        // a file of several names refused for writing
    {kErrorInterrupted, kUserInterrupt},    // an interrupt ended a wait
};

// The directory part of `path` (everything up to its last slash), or "" when
// the path names a file in the current directory.
std::string DirectoryPart(const std::string& path) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace

int FailureCodeForHostError(int error, const std::string& path) {
  int code = kGeneralFailure;
  for (const HostErrorRow& row : kHostErrors) {
    if (row.error == error) {
      code = row.code;
      break;
    }
  }
  if (code == kFileNotFound) {
    std::string directory = DirectoryPart(path);
    struct stat info;
    if (!directory.empty() && ::stat(directory.c_str(), &info) != 0) code = kPathNotFound;
  }
  return code;
}

}  // namespace zorbi
