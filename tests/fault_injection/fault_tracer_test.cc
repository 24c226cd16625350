// The fault tracer on a probe program that makes the file operations it is
// told to: which operations count, what the program sees of a failed one,
// and what the log says. In steps and paths, @ stands for the run's folder
// and # for a folder outside it; both hold f.txt with "hello".
#include "tests/fault_injection/fault_tracer.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/fault_injection/operation_log.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

constexpr const char* kProbePath = ZORBI_TRACER_PROBE_PATH;
// The log holds the flags argument as the system call receives it, so these are the x86-64 Linux
// values: 0x80241 is 0x80000 + 0x200 + 0x40 + 1, for O_CLOEXEC, O_TRUNC, O_CREAT and O_WRONLY.
constexpr int kReading = 0x80000;   // O_RDONLY | O_CLOEXEC
constexpr int kCreating = 0x80241;  // O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC

// `output` covers each step, counted or not, while `log` holds the counted operations alone. An
// empty `out_txt` asks for a file that exists with no bytes, which differs from nullopt.
struct Case {
  const char* what;
  std::vector<std::string> steps;
  long fail_at;
  const char* output;  // what the probe saw, a result a line
  std::vector<LoggedOperation> log;
  std::optional<std::string> out_txt = std::nullopt;  // nullopt: no out.txt afterwards
};

// Each round searches from the start again, replacement text included, so the loop ends only if
// neither folder's path contains @ or #.
std::string Expand(std::string text, const std::string& folder, const std::string& outside) {
  for (std::string::size_type at; (at = text.find_first_of("@#")) != std::string::npos;)
    text.replace(at, 1, text[at] == '@' ? folder : outside);
  return text;
}

TEST(FaultTracer, CountsLogsAndFailsTheOperationsOfTheRunsOwnFiles) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  // In the first case the file outside the folder also gets descriptor 3 and gives 5 bytes, yet it
  // shows up in the output alone, and number 1 goes to the open of f.txt. After the failed close,
  // the second read returns 0: the first one took all 5 bytes of "hello", so the same descriptor,
  // with its offset, must still be open.
  const Case kCases[] = {
      {"only the run's files count, each by the path the program named it with",
       {"open:#/f.txt", "read", "close", "open:f.txt", "fstat", "read", "close", "open:@/f.txt", "read", "close"},
       0,
       "3\n5\n0\n3\n0\n5\n0\n3\n5\n0\n",
       {{1, "open", "f.txt", kReading, 3},
        {2, "fstat", "f.txt", kReading, 0},
        {3, "read", "f.txt", kReading, 5},
        {4, "close", "f.txt", kReading, 0},
        {5, "open", "@/f.txt", kReading, 3},
        {6, "read", "@/f.txt", kReading, 5},
        {7, "close", "@/f.txt", kReading, 0}}},
      {"a failed open counts, and the descriptor it did not give does not",
       {"open:missing.txt", "read"},
       0,
       "-2\n-9\n",
       {{1, "open", "missing.txt", kReading, -2}}},
      {"the chosen operation fails with EIO without being performed",
       {"create:out.txt", "write:abc", "close"},
       2,
       "3\n-5\n0\n",
       {{1, "open", "out.txt", kCreating, 3},
        {2, "write", "out.txt", kCreating, -5, true},
        {3, "close", "out.txt", kCreating, 0}},
       ""},
      {"an open made to fail creates nothing",
       {"create:out.txt", "write:abc"},
       1,
       "-5\n-9\n",
       {{1, "open", "out.txt", kCreating, -5, true}}},
      {"a close made to fail leaves the descriptor open and counted",
       {"open:f.txt", "read", "close", "read", "close"},
       3,
       "3\n5\n-5\n0\n0\n",
       {{1, "open", "f.txt", kReading, 3},
        {2, "read", "f.txt", kReading, 5},
        {3, "close", "f.txt", kReading, -5, true},
        {4, "read", "f.txt", kReading, 0},
        {5, "close", "f.txt", kReading, 0}}},
      {"a signal reaches the program's handler",
       {"signal", "create:out.txt", "write:abc", "close"},
       0,
       "1\n3\n3\n0\n",
       {{1, "open", "out.txt", kCreating, 3},
        {2, "write", "out.txt", kCreating, 3},
        {3, "close", "out.txt", kCreating, 0}},
       "abc"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // New folders for each case, so an out.txt left by one cannot satisfy or break the check of
    // the next.
    TempDir folder, outside;
    WriteFileBytes(folder / "f.txt", "hello");
    WriteFileBytes(outside / "f.txt", "hello");
    std::vector<std::string> steps;
    for (const std::string& step : c.steps) steps.push_back(Expand(step, folder.path(), outside.path()));
    std::vector<LoggedOperation> expected_log = c.log;
    for (LoggedOperation& operation : expected_log)
      operation.path = Expand(operation.path, folder.path(), outside.path());
    RunOptions options;
    options.working_directory = folder.path();

    const TracedRun run = RunTraced(kProbePath, steps, options, c.fail_at);

    // The probe prints a failed operation as -errno and goes on, so exit code 0 is expected even
    // where `fail_at` strikes.
    EXPECT_EQ(run.result.exit_code, 0) << run.result.standard_error;
    EXPECT_EQ(run.result.standard_output, c.output);
    EXPECT_EQ(run.operations, expected_log);
    if (c.out_txt) {
      EXPECT_EQ(ReadFileBytes(folder / "out.txt"), *c.out_txt);
    } else {
      EXPECT_FALSE(FileExists(folder / "out.txt"));
    }
  }
}

TEST(FaultTracer, ReportsTheEndOfAProgramKilledByASignal) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  TempDir folder;
  RunOptions options;
  options.working_directory = folder.path();
  // The shell replaces $$ by its own process ID, so the signal ends the traced process itself.
  // SIGKILL does not stop a tracee for delivery, so Follow learns of it from the wait status;
  // `fail_at` 0 matches no operation, as numbering begins at 1.
  const TracedRun run = RunTraced("/bin/sh", {"-c", "kill -KILL $$"}, options, 0);
  EXPECT_EQ(run.result.exit_code, -1);
  EXPECT_EQ(run.result.signal, SIGKILL);
}

}  // namespace
}  // namespace zorbi::testing
