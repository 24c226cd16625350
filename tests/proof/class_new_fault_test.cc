// zorbi-class new stopped at each of its file operations in turn (the
// operation failing, a kill in front of it, an interrupt in front of it):
// the next run makes the class whole, every file as a run that never
// stopped writes it and each archive entry once.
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

// A class made from `first`, and `second` beside it for the run that is
// stopped; given passwords, so that every run makes the same bytes.
struct Scenario {
  const char* name;
  const char* first;
  const char* second;
  std::vector<std::string> arguments;
};

std::vector<std::string> NewArguments(std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"new", "roster.csv", "class", "--templates",
                                        std::string(kSourceDir) + "/templates"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

void SetUpClass(const TempDir& root, const Scenario& scenario) {
  WriteFileBytes(root / "roster.csv", scenario.first);
  ASSERT_EQ(RunClassTool(root, scenario.arguments).exit_code, 0);
  WriteFileBytes(root / "roster.csv", scenario.second);
}

bool HasLeftOvers(const std::map<std::string, std::string>& folder) {
  for (const auto& [path, bytes] : folder)
    if (path.ends_with(".new")) return true;
  return false;
}

void EveryStopIsMadeWholeByTheNextRun(const Scenario& scenario) {
  SCOPED_TRACE(scenario.name);
  std::map<std::string, std::string> whole;
  long operations = 0;
  {
    TempDir root;
    SetUpClass(root, scenario);
    RunOptions options;
    options.working_directory = root.path();
    const TracedRun clean = RunTraced(kClassToolPath, scenario.arguments, options, 0);
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.standard_error;
    operations = static_cast<long>(clean.operations.size());
    whole = SnapshotFolder(root / "class");
  }
  ASSERT_GT(operations, 20);
  for (const StopCase& c : kStopCases) {
    for (long at = 1; at <= operations; ++at) {
      SCOPED_TRACE(std::string(c.name) + " at operation " + std::to_string(at));
      TempDir root;
      SetUpClass(root, scenario);
      const TracedRun stopped = RunClassStopped(root, scenario.arguments, c.stop, at);
      if (c.stop == Stop::kInterrupt) {
        EXPECT_FALSE(HasLeftOvers(SnapshotFolder(root / "class")))
            << stopped.result.exit_code << stopped.result.standard_error << Describe(stopped.operations.back());
      }
      const RunResult next = RunClassTool(root, scenario.arguments);
      ASSERT_EQ(next.exit_code, 0) << stopped.result.standard_output << stopped.result.standard_error
                                   << next.standard_error;
      EXPECT_EQ(SnapshotFolder(root / "class"), whole);
    }
  }
}

TEST(ClassNewFaults, EveryStopIsMadeWholeByTheNextRun) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  const Scenario kScenarios[] = {
      {"two students added", "name,password\nJana Nováková,heslo1\n",
       "name,password\nJana Nováková,\nPetr Král,heslo2\nEva Malá,heslo3\n", NewArguments()},
      // Eva's password gives Petr's assignment: their keys are the same bytes.
      {"two students of one assignment", "name,password\nJana Nováková,heslo1\n",
       "name,password\nJana Nováková,\nPetr Král,heslo2\nEva Malá,HESLO2\n",
       NewArguments({"--allow-same-assignment"})},
  };
  for (const Scenario& scenario : kScenarios) EveryStopIsMadeWholeByTheNextRun(scenario);
}

}  // namespace
}  // namespace zorbi::testing
