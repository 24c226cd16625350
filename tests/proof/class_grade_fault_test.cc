// zorbi-class grade stopped at each of its file operations in turn (the
// operation failing, a kill in front of it, an interrupt in front of it):
// the class is left as the grading before found it or, once the grading is
// whole, as it makes it; an interrupt leaves no file of its own behind; and
// the next run finds the class in one of the two and grades it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"
#include "tests/fault_injection/fault_tracer.h"
#include "tests/proof/class_run_stops.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

const std::vector<std::string> kGradeArguments = {"grade", "class"};

std::string Answered(const std::string& folder, bool wrong) {
  std::string sheet =
      SheetAnsweredWithKey(ReadFileBytes(folder + "/zorbi_s.txt"), ReadFileBytes(folder + "/zorbi_u.dat"));
  if (!wrong) return sheet;
  std::vector<std::string> lines = SplitLines(sheet);
  lines[FirstPlusLine(lines) + 2] = " Gs= 9.99E+0009 S";
  return JoinLines(lines);
}

// A class graded once (Jana's sheet with a wrong result, Petr's right), then
// handed in anew (Jana's right, Eva's): made once in `prepared`.
void PrepareClass(const TempDir& prepared) {
  WriteFileBytes(prepared / "roster.csv", "name,password\nJana Nováková,heslo1\nPetr Král,heslo2\nEva Malá,heslo3\n");
  ASSERT_EQ(RunClassTool(prepared, {"new", "roster.csv", "class", "--templates", std::string(kSourceDir) + "/templates"})
                .exit_code,
            0);
  const std::string students = prepared / "class/students";
  WriteFileBytes(students + "/jana-novakova/zorbi_s.txt", Answered(students + "/jana-novakova", true));
  WriteFileBytes(students + "/petr-kral/zorbi_s.txt", Answered(students + "/petr-kral", false));
  ASSERT_EQ(RunClassTool(prepared, kGradeArguments).exit_code, 0);
  WriteFileBytes(students + "/jana-novakova/zorbi_s.txt", Answered(students + "/jana-novakova", false));
  WriteFileBytes(students + "/eva-mala/zorbi_s.txt", Answered(students + "/eva-mala", false));
}

void CopyClass(const TempDir& from, const TempDir& to) {
  std::filesystem::copy(from / "class", to / "class", std::filesystem::copy_options::recursive);
}

// The files a grading writes, as they are in their places.
std::map<std::string, std::string> InPlace(const std::map<std::string, std::string>& folder) {
  std::map<std::string, std::string> graded;
  for (const auto& [path, bytes] : folder)
    if (path.ends_with("zorbi_p.txt") || path == "grades.csv" || path == "results.csv" || path == "statistics.csv" ||
        path == "report.html")
      graded[path] = bytes;
  return graded;
}

bool HasLeftOvers(const std::map<std::string, std::string>& folder) {
  for (const auto& [path, bytes] : folder)
    if (path.ends_with(".part") || path == "grading.journal") return true;
  return false;
}

TEST(ClassGradeFaults, EveryStopLeavesTheClassBeforeOrAfterTheGrading) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  TempDir prepared;
  PrepareClass(prepared);
  const std::map<std::string, std::string> before = InPlace(SnapshotFolder(prepared / "class"));
  std::map<std::string, std::string> after;
  long operations = 0;
  {
    TempDir root;
    CopyClass(prepared, root);
    RunOptions options;
    options.working_directory = root.path();
    const TracedRun clean = RunTraced(kClassToolPath, kGradeArguments, options, 0);
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.standard_error;
    operations = static_cast<long>(clean.operations.size());
    after = InPlace(SnapshotFolder(root / "class"));
  }
  ASSERT_GT(operations, 20);
  ASSERT_NE(before, after);
  for (const StopCase& c : kStopCases) {
    for (long at = 1; at <= operations; ++at) {
      SCOPED_TRACE(std::string(c.name) + " at operation " + std::to_string(at));
      TempDir root;
      CopyClass(prepared, root);
      const TracedRun stopped = RunClassStopped(root, kGradeArguments, c.stop, at);
      const std::map<std::string, std::string> left = SnapshotFolder(root / "class");
      const std::map<std::string, std::string> graded = InPlace(left);
      const bool whole_journal = FileExists(root / "class/grading.journal") &&
                                 ReadFileBytes(root / "class/grading.journal").find("whole") != std::string::npos;
      const bool finished = stopped.result.exit_code == 0 || stopped.result.exit_code == 1;
      if (finished) {
        // A student's file that failed left him out of a grading that is
        // whole all the same: his protocol stays as it was.
        EXPECT_FALSE(HasLeftOvers(left));
        for (const std::vector<std::string>& row : CsvRows(root / "class/grades.csv")) {
          const std::string protocol = "students/" + row[0] + "/zorbi_p.txt";
          const auto& expected = row[kGradesStatus] == "left out" ? before : after;
          EXPECT_EQ(graded.count(protocol) ? graded.at(protocol) : "", expected.count(protocol) ? expected.at(protocol) : "")
              << row[0] << " " << StatusOf(row);
        }
      } else if (!whole_journal) {
        // Stopped before the grading was whole, or after its journal went.
        EXPECT_TRUE(graded == before || graded == after) << stopped.result.standard_error;
      } else {
        // Stopped while the files took their places: each is the one before
        // or after (a file that was not there before may not be there yet).
        for (const auto& [path, bytes] : after) {
          const auto now = graded.find(path);
          const auto was = before.find(path);
          EXPECT_TRUE(now == graded.end() ? was == before.end()
                                          : now->second == bytes || (was != before.end() && now->second == was->second))
              << path;
        }
      }
      if (c.stop == Stop::kInterrupt) {
        EXPECT_FALSE(HasLeftOvers(left)) << stopped.result.exit_code << stopped.result.standard_error;
        EXPECT_TRUE(stopped.result.exit_code == 0 || stopped.result.exit_code == 255) << stopped.result.exit_code;
      }
      const RunResult next = RunClassTool(root, kGradeArguments);
      ASSERT_EQ(next.exit_code, 0) << stopped.result.standard_output << stopped.result.standard_error
                                   << next.standard_error;
      if (whole_journal) {
        EXPECT_NE(next.standard_error.find("was whole and is now in place"), std::string::npos) << next.standard_error;
      } else if (FileExists(root / "class/grading.journal")) {
        EXPECT_NE(next.standard_error.find("was not whole and is taken back"), std::string::npos)
            << next.standard_error;
      }
      const std::map<std::string, std::string> now = SnapshotFolder(root / "class");
      EXPECT_EQ(InPlace(now), after);
      EXPECT_FALSE(HasLeftOvers(now));
    }
  }
}

}  // namespace
}  // namespace zorbi::testing
