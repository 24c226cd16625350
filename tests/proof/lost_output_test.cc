// The information options of every program when their standard output is
// lost: the text cannot arrive, so the run fails with the failure of a file
// operation on standard output and says why on standard error.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

struct Loss {
  const char* what;
  std::function<void()> in_child;  // right before the program starts
  int exit_code;
  const char* cause;
};

const Loss kLosses[] = {
    {"a full disk",
     [] {
       const int full = ::open("/dev/full", O_WRONLY);
       if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) ::_exit(126);
     },
     101, "No space left on device"},
    {"a closed descriptor", [] { ::close(STDOUT_FILENO); }, 162, "Bad file descriptor"},
    {"a pipe that nobody reads, SIGPIPE ignored",
     [] {
       int ends[2];
       if (::pipe(ends) != 0 || ::dup2(ends[1], STDOUT_FILENO) < 0) ::_exit(126);
       ::close(ends[0]);
       ::signal(SIGPIPE, SIG_IGN);
     },
     162, "Broken pipe"},
};

struct Invocation {
  const char* program_name;
  std::string program;
  std::vector<std::string> arguments;
};

TEST(LostOutput, HelpAndVersionFailWhenTheirTextCannotBeWritten) {
  const Invocation kInvocations[] = {
      {"zorbi-gen", kGeneratorPath, {"--help"}},    {"zorbi-gen", kGeneratorPath, {"--version"}},
      {"zorbi-check", kCheckerPath, {"--help"}},    {"zorbi-check", kCheckerPath, {"--version"}},
      {"zorbi-show", ZORBI_SHOW_PATH, {"--help"}},  {"zorbi-show", ZORBI_SHOW_PATH, {"--version"}},
  };
  for (const Invocation& invocation : kInvocations) {
    // The same run with its output kept succeeds and prints something.
    const RunResult kept = RunProgram(invocation.program, invocation.arguments);
    ASSERT_EQ(kept.exit_code, 0) << invocation.program_name;
    ASSERT_NE(kept.standard_output, "");
    for (const Loss& loss : kLosses) {
      SCOPED_TRACE(std::string(invocation.program_name) + " " + invocation.arguments[0] + ", " + loss.what);
      TempDir folder;
      RunOptions options;
      options.working_directory = folder.path();
      ChildControl control;
      control.before_exec = loss.in_child;
      const RunResult run = RunProgram(invocation.program, invocation.arguments, options, control);
      EXPECT_EQ(run.exit_code, loss.exit_code);
      EXPECT_EQ(run.standard_error,
                std::string(invocation.program_name) + ": standard output: " + loss.cause + "\n");
      EXPECT_TRUE(SnapshotFolder(folder.path()).empty());
    }
  }
}

}  // namespace
}  // namespace zorbi::testing
