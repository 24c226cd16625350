// The POSIX table of host errors, row by row.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "common/failure_stop.h"
#include "common/platform.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

// Calls the mapping directly with error numbers, so even errors that are hard to provoke on a real
// host are covered.
TEST(HostErrorTable, MapsEachErrnoOntoItsFailureCode) {
  testing::TempDir dir;
  // Neither file is created; the two paths differ only in whether the folder above the file
  // exists.
  const std::string in_existing_folder = dir / "f.txt";
  const std::string in_missing_folder = dir / "missing/f.txt";
  struct Case {
    int error;
    // A reference, so the two strings above must outlive the table.
    const std::string& path;
    int code;
  };
  // ENOENT gives two codes: file not found when the folder exists, path not found when it is
  // missing too. EBADF stands for errors without an entry of their own, which end as a general
  // failure, the same code that EIO gets.
  const Case kCases[] = {
      {ENOENT, in_existing_folder, kFileNotFound},
      {ENOENT, in_missing_folder, kPathNotFound},
      {ENOTDIR, in_existing_folder, kPathNotFound},
      {ENAMETOOLONG, in_existing_folder, kPathNotFound},
      {ELOOP, in_existing_folder, kPathNotFound},
      {EMFILE, in_existing_folder, kTooManyOpenFiles},
      {ENFILE, in_existing_folder, kTooManyOpenFiles},
      {EACCES, in_existing_folder, kAccessDenied},
      {EPERM, in_existing_folder, kAccessDenied},
      {EISDIR, in_existing_folder, kAccessDenied},
      {ETXTBSY, in_existing_folder, kAccessDenied},
      {kErrorSymbolicLink, in_existing_folder, kAccessDenied},
      {kErrorNotRegularFile, in_existing_folder, kAccessDenied},
      {kErrorHardLink, in_existing_folder, kAccessDenied},
      {kErrorInterrupted, in_existing_folder, kUserInterrupt},
      {ENOSPC, in_existing_folder, kDiskWriteError},
      {EFBIG, in_existing_folder, kDiskWriteError},
      {EDQUOT, in_existing_folder, kDiskWriteError},
      {EROFS, in_existing_folder, kWriteProtected},
      {ENXIO, in_existing_folder, kDriveNotReady},
      {ENODEV, in_existing_folder, kDriveNotReady},
      {ENOMEDIUM, in_existing_folder, kDriveNotReady},
      {EIO, in_existing_folder, kGeneralFailure},
      {EBADF, in_existing_folder, kGeneralFailure},  // not listed
  };
  for (const Case& c : kCases) EXPECT_EQ(FailureCodeForHostError(c.error, c.path), c.code) << c.error << " " << c.path;
}

}  // namespace
}  // namespace zorbi
