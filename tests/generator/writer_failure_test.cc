// Failed file operations stop the generator with the failure line and code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "generator/assignment_files.h"
#include "generator/assignment_sheet.h"
#include "generator/solution_key.h"
#include "tests/generator/sample_assignment.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ExpectedSheetBody;
using testing::FileExists;
using testing::FailureLine;
using testing::FileSetOf;
using testing::ReadFileBytes;
using testing::RunInChild;
using testing::RunResult;
using testing::SampleInputs;
using testing::SampleResults;
using testing::SnapshotFolder;
using testing::TempDir;
using testing::WriteFileBytes;

// The stop a failed file operation ends in: exactly its failure line on
// standard output, and the code as exit code.
void ExpectStop(const RunResult& run, int code, GeneratorFile segment, uint16_t offset) {
  EXPECT_EQ(run.standard_output, FailureLine(code, segment, offset));
  EXPECT_EQ(run.exit_code, code);
}

RunResult WriteSheet(const std::string& template_path, const std::string& sheet_path, OpenMode mode,
                     GeneratorFile sheet_file) {
  // A failed file operation ends the process, so the write runs in a child whose output and exit
  // code come back in the RunResult.
  return RunInChild([&] {
    WriteAssignmentSheet(template_path, sheet_path, mode, ProblemVariant::kVoltage, SampleInputs(),
                         SampleResults(), sheet_file);
  });
}

RunResult WriteKey(const std::string& key_path, OpenMode mode, GeneratorFile key_file) {
  return RunInChild([&] {
    WriteSolutionKey(key_path, mode, ProblemVariant::kVoltage, SampleInputs(), SampleResults(), key_file);
  });
}

TEST(WriterFailure, MissingTemplateStopsWithCode2AndLeavesTheOldSheet) {
  // Create would empty the old sheet on opening, so its unchanged bytes show that the template is
  // opened first. With AppendOrCreate, the 0x1A still at the end shows that the old sheet was not
  // touched either.
  for (OpenMode mode : {OpenMode::Create, OpenMode::AppendOrCreate}) {
    TempDir dir;
    WriteFileBytes(dir / "zorbi_s.txt", "older sheet\r\n\x1A");
    ExpectStop(WriteSheet(dir / "zorbi_z1.txt", dir / "zorbi_s.txt", mode, kSheetSFile), 2, kTemplateFile, 0x0010);
    EXPECT_EQ(ReadFileBytes(dir / "zorbi_s.txt"), "older sheet\r\n\x1A");
  }
}

TEST(WriterFailure, SheetInAMissingDirectoryStopsWithCode3) {
  TempDir dir;
  WriteFileBytes(dir / "zorbi_z1.txt", "Uloha\r\n");
  // The template is in place, so the stop comes from the sheet. The offset follows the open mode:
  // 0x0020 for Create and 0x0030 for AppendOrCreate, here and in the next test.
  ExpectStop(WriteSheet(dir / "zorbi_z1.txt", dir / "missing/zorbi_s.txt", OpenMode::Create, kSheetSFile), 3, kSheetSFile, 0x0020);
  ExpectStop(WriteSheet(dir / "zorbi_z1.txt", dir / "missing/zorbi_z.txt", OpenMode::AppendOrCreate, kSheetZFile), 3, kSheetZFile, 0x0030);
  EXPECT_FALSE(FileExists(dir / "missing"));
}

TEST(WriterFailure, DirectoryInPlaceOfTheSheetStopsWithCode5) {
  TempDir dir;
  WriteFileBytes(dir / "zorbi_z1.txt", "Uloha\r\n");
  // The path exists but is a directory, which gives code 5 where a missing folder gives 3.
  std::filesystem::create_directory(dir / "zorbi_s.txt");
  std::filesystem::create_directory(dir / "zorbi_z.txt");
  ExpectStop(WriteSheet(dir / "zorbi_z1.txt", dir / "zorbi_s.txt", OpenMode::Create, kSheetSFile), 5, kSheetSFile, 0x0020);
  ExpectStop(WriteSheet(dir / "zorbi_z1.txt", dir / "zorbi_z.txt", OpenMode::AppendOrCreate, kSheetZFile), 5, kSheetZFile, 0x0030);
  // The key writer meets the same directory and reports the same code and offset, but under its
  // own file.
  ExpectStop(WriteKey(dir / "zorbi_s.txt", OpenMode::Create, kSolutionUFile), 5, kSolutionUFile, 0x0020);
}

TEST(WriterFailure, KeyOnAFullDiskStopsWithCode101) {
  TempDir dir;
  // On Linux, /dev/full can be opened but refuses writes for lack of space, so the stop comes from
  // writing and not from opening. Both modes report the same offset, 0x0070.
  std::filesystem::create_symlink("/dev/full", dir / "zorbi_u.dat");
  std::filesystem::create_symlink("/dev/full", dir / "zorbi_v.dat");
  ExpectStop(WriteKey(dir / "zorbi_u.dat", OpenMode::Create, kSolutionUFile), 101, kSolutionUFile, 0x0070);
  ExpectStop(WriteKey(dir / "zorbi_v.dat", OpenMode::AppendOrCreate, kSolutionVFile), 101, kSolutionVFile, 0x0070);
}

TEST(WriterFailure, AFailedFileEndsTheRunAndKeepsTheFilesBeforeIt) {
  TempDir dir;
  std::filesystem::create_directory(dir / "two");
  // The template and the first sheet go to two/, which exists; the next sheet goes to a folder
  // that does not. The last prefix points to a usable folder, so a file written there after the
  // stop would show up in the snapshot.
  const OutputFileSet files = FileSetOf(ProblemVariant::kVoltage, dir / "two/", dir / "missing/", dir.path() + "/");
  // Without the template the run would stop with code 2 before it reached a sheet.
  WriteFileBytes(files.template_path, "Uloha\r\n");
  ExpectStop(RunInChild([&] { WriteAllFiles(files, ProblemVariant::kVoltage, SampleInputs(), SampleResults()); }), 3, kSheetZFile, 0x0030);
  // sheet_s is complete; sheet_st and the keys are never started.
  const std::map<std::string, std::string> expected = {
      {"two", "<directory>"},
      {"two/zorbi_z1.txt", "Uloha\r\n"},
      {"two/zorbi_s.txt", "Uloha\r\n" + ExpectedSheetBody(ProblemVariant::kVoltage)},
  };
  // Compares the whole folder, so a file too many fails just as a missing one does.
  EXPECT_EQ(SnapshotFolder(dir.path()), expected);
}

}  // namespace
}  // namespace zorbi
