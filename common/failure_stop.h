// The failure stop of both programs: one line on standard output, then exit.
#pragma once

#include <cstdint>

namespace zorbi {

// Where a failure was detected, printed as SSSS:OOOO. The segment names the
// file (its role in the run), the offset the kind of operation on it, so a
// reported location tells which file and which step failed.
struct FailureSite {
  uint16_t segment;
  uint16_t offset;
};

// Failure codes shared by both programs.
enum FailureCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kDiskWriteError = 101,
  kWriteProtected = 150,
  kDriveNotReady = 152,
  kGeneralFailure = 162,
  kPasswordTooLong = 201,
  kUserInterrupt = 255,
};

// Writes "Runtime error CCC at SSSS:OOOO." and CR LF to standard output and
// ends the process with `code` as exit code. Buffered output of open files is
// not flushed: a file keeps what had already reached the operating system.
[[noreturn]] void StopWithError(int code, FailureSite site);

}  // namespace zorbi
