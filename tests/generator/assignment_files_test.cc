/*
 * Runs WriteAllFiles twice on the same folders and compares a snapshot of the whole tree after
 * each run with a map of paths to contents, so an extra file fails the test as surely as a wrong
 * one. The expected sheet and key come from shared helpers, and the first snapshot is the base of
 * the second expectation.
 */
#include "generator/assignment_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/generator/sample_assignment.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ExpectedKey;
using testing::ExpectedSheetBody;
using testing::FileSetOf;
using testing::ReadFileBytes;
using testing::SampleInputs;
using testing::SampleResults;
using testing::SnapshotFolder;
using testing::TempDir;
using testing::WriteFileBytes;

// Three prefixes in three folders.
OutputFileSet FilesIn(const TempDir& dir) {
  // The folders have to exist before the test writes the template, which lies in two/.
  std::filesystem::create_directories(dir / "two");
  std::filesystem::create_directories(dir / "three");
  std::filesystem::create_directories(dir / "four");
  return FileSetOf(ProblemVariant::kPotentialAtRe, dir / "two/", dir / "three/", dir / "four/");
}

TEST(WriteAllFiles, WritesThreeSheetsAndTwoKeysAndAppendsOnTheSecondRun) {
  TempDir dir;
  OutputFileSet files = FilesIn(dir);
  WriteFileBytes(files.template_path, "Uloha 3\r\n");
  const std::string sheet = "Uloha 3\r\n" + ExpectedSheetBody(ProblemVariant::kPotentialAtRe);
  const std::string key = ExpectedKey(ProblemVariant::kPotentialAtRe);

  WriteAllFiles(files, ProblemVariant::kPotentialAtRe, SampleInputs(), SampleResults());
  auto first = SnapshotFolder(dir.path());
  const std::map<std::string, std::string> expected_first = {
      {"two", "<directory>"},
      {"two/zorbi_z3.txt", "Uloha 3\r\n"},
      {"two/zorbi_s.txt", sheet},
      {"two/zorbi_u.dat", key},
      {"three", "<directory>"},
      {"three/zorbi_z.txt", sheet},
      {"three/zorbi_v.dat", key},
      {"four", "<directory>"},
      {"four/zorbi_st.txt", sheet},
  };
  EXPECT_EQ(first, expected_first);

  WriteAllFiles(files, ProblemVariant::kPotentialAtRe, SampleInputs(), SampleResults());
  auto second = SnapshotFolder(dir.path());
  auto expected = first;
  // Only the two files in three/ grow, the sheet with its template heading repeated; the other
  // entries must hold the same bytes as after the first run.
  expected["three/zorbi_z.txt"] = sheet + sheet;
  expected["three/zorbi_v.dat"] = key + key;
  EXPECT_EQ(second, expected);
}

}  // namespace
}  // namespace zorbi
