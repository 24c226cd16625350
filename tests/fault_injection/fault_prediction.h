// What a run must show and leave behind when one of its file operations fails.
//
// The rule follows how common/text_file.cc reports each host call:
//   open for reading, and the fstat after it          -> 0010
//   creating a file (O_CREAT | O_TRUNC)               -> 0020
//   anything of an append-or-create opening: the
//   O_RDWR open, the creation of a missing file,
//   the lock (fcntl), fstat, pread, ftruncate, lseek  -> 0030
//   read: in the end-of-file test (0050) when it is the first read since the
//   open, follows a read that found the end, or the bytes before it end in
//   an LF; otherwise in the line read, looking for the rest of its line or
//   for the LF behind a CR (0040)
//   write: the last one of a file happens at its close (0070), every earlier
//   one in the line write that found the 64 KiB buffer full (0060)
//   close, and the fdatasync in front of the close
//   of a file opened for appending                    -> 0070
// The segment is the file's role in the run.
//
// A failure while a file is open for appending takes back the entry begun
// there: one ftruncate of that file to its length before the entry is the
// one file operation a run may perform after the failed one
// (IsTakeBackAfterFailure).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/fault_injection/operation_log.h"

namespace zorbi::testing {

// The files of one run, by the path the program opens them with.
struct RunLayout {
  std::map<std::string, uint16_t> segments;
  std::set<std::string> append_files;  // opened by append-or-create
};

// The failure site's operation offset for operation `index` (from 0) of the
// clean run's `log`; `inputs` are the bytes of the files the run reads.
uint16_t ExpectedOperationOffset(const std::vector<LoggedOperation>& log, std::size_t index,
                                 const RunLayout& layout, const std::map<std::string, std::string>& inputs);

// True for the ftruncate that takes back the entry begun in a file opened
// for appending.
bool IsTakeBackAfterFailure(const LoggedOperation& next, const RunLayout& layout);

// The folder after a run that stopped at an operation, with `before` the
// operations that completed ahead of it. A file that none of them changed
// keeps its set-up state (or stays absent). A file they changed (created,
// truncated, cut or written) holds the first bytes of its clean-run content:
// what it kept of its old content (nothing for a created file, the part in
// front of a Ctrl-Z for a cut one) plus the bytes written so far, except for
// an appended file not yet closed, whose entry is taken back. So files
// completed before the failure equal the clean run's, an appended file in
// hand holds no part of its new entry, and later files are untouched.
std::map<std::string, std::string> ExpectedFolderAfterStop(const std::map<std::string, std::string>& setup,
                                                           const std::map<std::string, std::string>& clean,
                                                           const std::vector<LoggedOperation>& clean_log,
                                                           const std::vector<LoggedOperation>& before,
                                                           const RunLayout& layout);

}  // namespace zorbi::testing
