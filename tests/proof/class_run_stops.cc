/*
 * Holds a traced run in front of operation `at`, finds its process by its working directory and
 * signals it there, or has the tracer fail that operation.
 */
#include "tests/proof/class_run_stops.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// The process of the traced run, found by its folder.
pid_t RunIn(const TempDir& root) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    // Entries without a readable cwd, such as /proc/meminfo, set `error` and are passed over
    // instead of throwing.
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
    if (!error && cwd == root.path()) return static_cast<pid_t>(std::stol(entry.path().filename().string()));
  }
  return 0;
}

}  // namespace

TracedRun RunClassStopped(const TempDir& root, const std::vector<std::string>& arguments, Stop stop, long at) {
  RunOptions options;
  options.working_directory = root.path();
  TracerPause pause;
  pause.at = at;
  pause.while_held = [&] {
    if (stop == Stop::kFailure) return;
    // A pid of 0 must not reach kill, which would signal the test's own process group.
    if (const pid_t pid = RunIn(root)) ::kill(pid, stop == Stop::kKill ? SIGKILL : SIGINT);
  };
  // For a signal the fourth argument is 0, so no operation is made to fail.
  return RunTraced(kClassToolPath, arguments, options, stop == Stop::kFailure ? at : 0, pause);
}

}  // namespace zorbi::testing
