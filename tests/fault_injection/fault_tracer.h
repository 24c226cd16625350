// Runs a program under ptrace, counting and logging its file operations and
// making one of them fail. It needs no help from the program or its loader,
// so static programs, dynamic ones and sanitized ones are run alike.
//
// Counted are the opens (open, openat) of the run's own files, failed ones
// included, and read, pread64, write, close, fstat, ftruncate, lseek, fcntl and fdatasync on
// the descriptors those opens returned; fstat also in the forms a C library
// makes it, newfstatat or statx of the descriptor itself with an empty path.
// A file is the run's own when the program names it by a relative path, or by
// an absolute one inside the run's working directory. Everything else is
// left alone: what the dynamic loader opens (its cache, the shared
// libraries), what a sanitizer runtime opens (/proc/self/maps and the like),
// and the standard input, output and error. Those all come by absolute paths
// outside the run's folder, and how many of them there are varies with the
// build, so counting them would make the log differ between builds and runs.
//
// Every counted operation is logged as a LoggedOperation (operation_log.h),
// numbered from 1 in the order the program made them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/fault_injection/operation_log.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {

struct TracedRun {
  RunResult result;
  std::vector<LoggedOperation> operations;
};

// Holds the program in front of operation number `at` (from 1; 0 for none)
// while `while_held` runs, then lets it go on.
struct TracerPause {
  long at = 0;
  std::function<void()> while_held;
};

// Why RunTraced cannot work in this build, or nothing when it can: it
// decodes the system calls of Linux on x86-64 (fault_tracer.cc); builds for
// other processors get fault_tracer_unsupported.cc, and the tests that need
// it skip with this reason.
std::optional<std::string> FaultTracerUnavailable();

// Runs `program` as RunProgram does and traces it. Operation number
// `fail_at` (from 1; 0 for none) is not performed: the kernel skips the call
// and the program sees it fail with EIO, a failed close leaving the
// descriptor open as a failing device may. Leak detection of a sanitized
// program is turned off, as it cannot work in a traced process.
TracedRun RunTraced(const std::string& program, const std::vector<std::string>& arguments, const RunOptions& options,
                    long fail_at, const TracerPause& pause = {});

}  // namespace zorbi::testing
