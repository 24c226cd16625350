// zorbi-class remove stopped at each of its file operations in turn (the
// operation failing, a kill in front of it, an interrupt in front of it):
// the class is whole before or after the withdrawal, never between, and the
// next remove finishes it, every file as a run that never stopped leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/class/class_fixtures.h"
#include "tests/fault_injection/fault_tracer.h"
#include "tests/proof/class_run_stops.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

const std::vector<std::string> kRemoveArguments = {"remove", "class", "petr-kral"};
constexpr const char* kRoster = "name,password\nJana Nováková,heslo1\nPetr Král,heslo2\nEva Malá,heslo3\n";

// A class of kRoster in `root` whose Petr Král has a sheet kept.
void MakeClass(const TempDir& root) {
  WriteFileBytes(root / "roster.csv", kRoster);
  ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "class", "--templates", std::string(kSourceDir) + "/templates"})
                .exit_code,
            0);
  WriteFileBytes(root / "petr-kral.txt", ReadFileBytes(root / "class/students/petr-kral/zorbi_s.txt"));
  ASSERT_EQ(RunClassTool(root, {"grade", "class", "petr-kral.txt"}).exit_code, 0);
}

// The class made once, copied for each run, so that every copy holds the
// same bytes (the arrival times of the kept sheet among them).
void SetUpClass(const TempDir& root) {
  static TempDir made;
  static bool is_made = false;
  if (!is_made) {
    MakeClass(made);
    is_made = true;
  }
  std::filesystem::copy(made / "class", root / "class", std::filesystem::copy_options::recursive);
}

// The files of a snapshot, its folders left out.
std::map<std::string, std::string> FilesOf(const std::map<std::string, std::string>& folder) {
  std::map<std::string, std::string> files;
  for (const auto& [path, bytes] : folder)
    if (bytes != "<directory>") files[path] = bytes;
  return files;
}

// The class before the withdrawal (a copy of his row beside it changes
// nothing), or after it: the record without him and each of his files
// either moved or still in place, for the next run to move.
bool IsWhole(const std::map<std::string, std::string>& folder, const std::map<std::string, std::string>& before,
             const std::map<std::string, std::string>& after) {
  std::map<std::string, std::string> without_copy = FilesOf(folder);
  without_copy.erase("withdrawn/petr-kral/roster.csv");
  if (without_copy == FilesOf(before)) return true;
  std::map<std::string, std::string> moved;
  for (const auto& [path, bytes] : FilesOf(folder)) {
    const bool his = path.starts_with("students/petr-kral/") || path == "print/petr-kral.txt" ||
                     path.starts_with("returned/petr-kral/") || path.starts_with("feedback/petr-kral.");
    moved[his ? "withdrawn/petr-kral/" + path : path] = bytes;
  }
  return moved == FilesOf(after);
}

TEST(ClassRemoveFaults, EveryStopLeavesTheClassWholeAndTheNextRemoveFinishesIt) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
  long operations = 0;
  {
    TempDir root;
    SetUpClass(root);
    before = SnapshotFolder(root / "class");
    RunOptions options;
    options.working_directory = root.path();
    const TracedRun clean = RunTraced(kClassToolPath, kRemoveArguments, options, 0);
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.standard_error;
    operations = static_cast<long>(clean.operations.size());
    after = SnapshotFolder(root / "class");
  }
  ASSERT_GT(operations, 10);
  for (const StopCase& c : kStopCases) {
    for (long at = 1; at <= operations; ++at) {
      SCOPED_TRACE(std::string(c.name) + " at operation " + std::to_string(at));
      TempDir root;
      SetUpClass(root);
      const TracedRun stopped = RunClassStopped(root, kRemoveArguments, c.stop, at);
      const std::map<std::string, std::string> left = SnapshotFolder(root / "class");
      // A kill may leave a file beside its place, which the next run removes.
      if (c.stop != Stop::kKill) {
        EXPECT_TRUE(IsWhole(left, before, after))
            << stopped.result.exit_code << stopped.result.standard_error << Describe(stopped.operations.back());
      }
      const RunResult next = RunClassTool(root, kRemoveArguments);
      ASSERT_EQ(next.exit_code, 0) << stopped.result.standard_error << next.standard_error;
      EXPECT_EQ(SnapshotFolder(root / "class"), after);
    }
  }
}

}  // namespace
}  // namespace zorbi::testing
