// The Windows table of host errors: the system's error numbers (GetLastError)
// onto failure codes. The first ones are the failure codes themselves.
#include <windows.h>

#include <string>

#include "common/failure_stop.h"
#include "common/platform.h"

namespace zorbi {
namespace {

struct HostErrorRow {
  int error;
  int code;
};

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers lack.
constexpr int kErrorDiskQuotaExceeded = 1295;

// The one table of host errors. Anything not listed is a general device failure.
constexpr HostErrorRow kHostErrors[] = {
    {ERROR_FILE_NOT_FOUND, kFileNotFound},
    {ERROR_PATH_NOT_FOUND, kPathNotFound},
    {ERROR_INVALID_DRIVE, kPathNotFound},           // a drive letter that names no drive
    {ERROR_INVALID_NAME, kPathNotFound},            // characters no path may hold (a "*", a ":" inside)
    {ERROR_BAD_PATHNAME, kPathNotFound},
    {ERROR_DIRECTORY, kPathNotFound},               // a file used as a directory in the path
    {ERROR_FILENAME_EXCED_RANGE, kPathNotFound},    // the host refuses the path as too long
    {ERROR_BAD_NETPATH, kPathNotFound},             // a network server that is not there
    {ERROR_BAD_NET_NAME, kPathNotFound},            // a share the server does not have
    {ERROR_CANT_RESOLVE_FILENAME, kPathNotFound},   // symbolic links that never end in a file
    {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, kAccessDenied},           // a read-only file, no right, or a directory
    {ERROR_SHARING_VIOLATION, kAccessDenied},       // another program holds the file shut
    {ERROR_LOCK_VIOLATION, kAccessDenied},
    {ERROR_CANT_ACCESS_FILE, kAccessDenied},
    {kErrorSymbolicLink, kAccessDenied},            // a symbolic link refused in the place of a file
    {kErrorNotRegularFile, kAccessDenied},          // a FIFO, a device or a folder where a file is to be
    {kErrorHardLink, kAccessDenied},                // a file of several names refused for writing
    {kErrorInterrupted, kUserInterrupt},            // an interrupt ended a wait
    {ERROR_DISK_FULL, kDiskWriteError},
    {ERROR_HANDLE_DISK_FULL, kDiskWriteError},
    {kErrorDiskQuotaExceeded, kDiskWriteError},
    {ERROR_FILE_TOO_LARGE, kDiskWriteError},
    // The device's own failures, 150 plus the device's error number as the
    // system numbers them from ERROR_WRITE_PROTECT on.
    {ERROR_WRITE_PROTECT, kWriteProtected},         // 150
    {ERROR_BAD_UNIT, 151},
    {ERROR_NOT_READY, kDriveNotReady},              // 152
    {ERROR_BAD_COMMAND, 153},
    {ERROR_CRC, 154},
    {ERROR_BAD_LENGTH, 155},
    {ERROR_SEEK, 156},
    {ERROR_NOT_DOS_DISK, 157},
    {ERROR_SECTOR_NOT_FOUND, 158},
    {ERROR_OUT_OF_PAPER, 159},
    {ERROR_WRITE_FAULT, 160},
    {ERROR_READ_FAULT, 161},
    {ERROR_GEN_FAILURE, kGeneralFailure},           // 162
    {ERROR_NO_MEDIA_IN_DRIVE, kDriveNotReady},
    {ERROR_DEV_NOT_EXIST, kDriveNotReady},          // a network drive that went away
};

}  // namespace

// Windows tells a missing file from a missing folder itself: the path is not
// needed.
int FailureCodeForHostError(int error, const std::string&) {
  for (const HostErrorRow& row : kHostErrors) {
    if (row.error == error) return row.code;
  }
  return kGeneralFailure;
}

}  // namespace zorbi
