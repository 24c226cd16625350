// The failure stop of both programs: one line on standard output, then exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorbi {

// Where a failure was detected, printed as SSSS:OOOO. The segment names the
// file (its role in the run), the offset the kind of operation on it, so a
// reported location tells which file and which step failed.
struct FailureSite {
  uint16_t segment;
  uint16_t offset;
};

// The segment of standard output, the same in every program.
inline constexpr uint16_t kStandardOutputSegment = 0x002A;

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

// What the line on standard error behind a failure line may use: the
// program's name, and from its command line the directory prefixes and
// whether it held more than the four words that count.
struct StopContext {
  std::string program;
  std::vector<std::string> prefixes;
  bool more_than_four_words = false;
};
// Set once at the start of a program.
void SetStopContext(StopContext context);

// What makes one more line behind the cause of a failure at `path` with
// `code` (where a missing file may be found, say); it returns empty for none.
// Set once at the start of a program that has such a line to give.
void SetFurtherStopLine(std::function<std::string(const std::string& path, int code)> further_line);

// StopWithError for a failed operation on the file `path`, with one more line
// on standard error behind the failure line:
//   <program>: <path>: <cause>[; hint]
// The hint names a prefix that is an existing folder but lacks its closing
// slash (so the path ran into the folder's name), and a command line of more
// than four words (a password with a blank in it is split at the blank).
[[noreturn]] void StopWithFileError(int code, FailureSite site, const std::string& path, const std::string& cause);

// A line on standard error about the file `path` in the form of the line
// above, for a run that goes on: <program>: <path>: <note>
void NoteOnFile(const std::string& path, const std::string& note);

}  // namespace zorbi
