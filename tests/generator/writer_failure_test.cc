// Failed file operations stop the generator with the failure line and code.
#include <unistd.h>

#include <gtest/gtest.h>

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

using ::testing::ExitedWithCode;
using testing::ExpectedSheetBody;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::SampleInputs;
using testing::SampleResults;
using testing::SnapshotFolder;
using testing::TempDir;
using testing::WriteFileBytes;

// The failure line goes to standard output; death tests match what the child
// writes to standard error, so the child sends the one to the other.
void ReportOnStandardError() { ::dup2(STDERR_FILENO, STDOUT_FILENO); }

// The whole failure line, "Runtime error CCC at SSSS:OOOO." and CR LF.
std::string FailureLine(const char* code, const char* site) {
  return std::string("^Runtime error ") + code + " at " + site + "\\.\r\n$";
}

void WriteSheet(const std::string& template_path, const std::string& sheet_path, OpenMode mode,
                GeneratorFile sheet_file) {
  ReportOnStandardError();
  WriteAssignmentSheet(template_path, sheet_path, mode, ProblemVariant::kVoltage, SampleInputs(),
                       SampleResults(), sheet_file);
}

void WriteKey(const std::string& key_path, OpenMode mode, GeneratorFile key_file) {
  ReportOnStandardError();
  WriteSolutionKey(key_path, mode, ProblemVariant::kVoltage, SampleInputs(), SampleResults(), key_file);
}

TEST(WriterFailureDeathTest, MissingTemplateStopsWithCode2AndLeavesTheOldSheet) {
  for (OpenMode mode : {OpenMode::Create, OpenMode::AppendOrCreate}) {
    TempDir dir;
    WriteFileBytes(dir / "zorbi_s.txt", "older sheet\r\n\x1A");
    EXPECT_EXIT(WriteSheet(dir / "zorbi_z1.txt", dir / "zorbi_s.txt", mode, kSheetSFile), ExitedWithCode(2),
                FailureLine("002", "0001:0010"));
    EXPECT_EQ(ReadFileBytes(dir / "zorbi_s.txt"), "older sheet\r\n\x1A");
  }
}

TEST(WriterFailureDeathTest, SheetInAMissingDirectoryStopsWithCode3) {
  TempDir dir;
  WriteFileBytes(dir / "zorbi_z1.txt", "Uloha\r\n");
  EXPECT_EXIT(WriteSheet(dir / "zorbi_z1.txt", dir / "missing/zorbi_s.txt", OpenMode::Create, kSheetSFile),
              ExitedWithCode(3), FailureLine("003", "0002:0020"));
  EXPECT_EXIT(WriteSheet(dir / "zorbi_z1.txt", dir / "missing/zorbi_z.txt", OpenMode::AppendOrCreate, kSheetZFile),
              ExitedWithCode(3), FailureLine("003", "0003:0030"));
  EXPECT_FALSE(FileExists(dir / "missing"));
}

TEST(WriterFailureDeathTest, DirectoryInPlaceOfTheSheetStopsWithCode5) {
  TempDir dir;
  WriteFileBytes(dir / "zorbi_z1.txt", "Uloha\r\n");
  std::filesystem::create_directory(dir / "zorbi_s.txt");
  std::filesystem::create_directory(dir / "zorbi_z.txt");
  EXPECT_EXIT(WriteSheet(dir / "zorbi_z1.txt", dir / "zorbi_s.txt", OpenMode::Create, kSheetSFile),
              ExitedWithCode(5), FailureLine("005", "0002:0020"));
  EXPECT_EXIT(WriteSheet(dir / "zorbi_z1.txt", dir / "zorbi_z.txt", OpenMode::AppendOrCreate, kSheetZFile),
              ExitedWithCode(5), FailureLine("005", "0003:0030"));
  EXPECT_EXIT(WriteKey(dir / "zorbi_s.txt", OpenMode::Create, kSolutionUFile), ExitedWithCode(5),
              FailureLine("005", "0005:0020"));
}

TEST(WriterFailureDeathTest, KeyOnAFullDiskStopsWithCode101) {
  TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir / "zorbi_u.dat");
  std::filesystem::create_symlink("/dev/full", dir / "zorbi_v.dat");
  EXPECT_EXIT(WriteKey(dir / "zorbi_u.dat", OpenMode::Create, kSolutionUFile), ExitedWithCode(101),
              FailureLine("101", "0005:0070"));
  EXPECT_EXIT(WriteKey(dir / "zorbi_v.dat", OpenMode::AppendOrCreate, kSolutionVFile), ExitedWithCode(101),
              FailureLine("101", "0006:0070"));
}

TEST(WriterFailureDeathTest, AFailedFileEndsTheRunAndKeepsTheFilesBeforeIt) {
  TempDir dir;
  std::filesystem::create_directory(dir / "two");
  OutputFileSet files;
  files.template_path = dir / "two/zorbi_z1.txt";
  files.sheet_s = dir / "two/zorbi_s.txt";
  files.sheet_z = dir / "missing/zorbi_z.txt";
  files.sheet_st = dir / "zorbi_st.txt";
  files.solution_u = dir / "two/zorbi_u.dat";
  files.solution_v = dir / "missing/zorbi_v.dat";
  WriteFileBytes(files.template_path, "Uloha\r\n");
  EXPECT_EXIT((ReportOnStandardError(),
               WriteAllFiles(files, ProblemVariant::kVoltage, SampleInputs(), SampleResults())),
              ExitedWithCode(3), FailureLine("003", "0003:0030"));
  // sheet_s is complete; sheet_st and the keys are never started.
  const std::map<std::string, std::string> expected = {
      {"two", "<directory>"},
      {"two/zorbi_z1.txt", "Uloha\r\n"},
      {"two/zorbi_s.txt", "Uloha\r\n" + ExpectedSheetBody(ProblemVariant::kVoltage)},
  };
  EXPECT_EQ(SnapshotFolder(dir.path()), expected);
}

}  // namespace
}  // namespace zorbi
