// How the real checker stops on failed file operations, and its information options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/information_option.h"
#include "tests/checker/checker_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

const std::string kOldProtocol = Lines({"old protocol"});

TEST(CheckerFailure, StopsAtTheFirstFailedOpenAndLeavesFilesAlone) {
  struct Case {
    const char* what;
    bool key;
    bool sheet;
    bool protocol_is_directory;
    std::vector<std::string> arguments;
    const char* output;
    int exit_code;
  };
  const Case kCases[] = {
      // The key is opened first: its absence is reported even without a sheet.
      {"no key, no sheet", false, false, false, {}, "Runtime error 002 at 0011:0010.\r\n", 2},
      {"no key", false, true, false, {}, "Runtime error 002 at 0011:0010.\r\n", 2},
      // The sheet is opened before the protocol is created.
      {"no sheet, protocol folder missing", true, false, false, {"a", "b", "c", "missing/"},
       "Runtime error 002 at 0012:0010.\r\n", 2},
      {"protocol folder missing", true, true, false, {"a", "b", "c", "missing/"},
       "Runtime error 003 at 0013:0020.\r\n", 3},
      {"a directory in the place of the protocol", true, true, true, {}, "Runtime error 005 at 0013:0020.\r\n", 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    if (c.key) WriteFileBytes(folder / "zorbi_u.dat", kKey);
    if (c.sheet) WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
    if (c.protocol_is_directory) {
      std::filesystem::create_directory(folder / "zorbi_p.txt");
    } else {
      WriteFileBytes(folder / "zorbi_p.txt", kOldProtocol);
    }
    const auto before = SnapshotFolder(folder.path());
    RunResult run = RunCheckerIn(folder, c.arguments);
    EXPECT_EQ(run.standard_output, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(SnapshotFolder(folder.path()), before);
  }
}

TEST(CheckerFailure, KeyInThePlaceOfADirectoryIsAccessDenied) {
  TempDir folder;
  std::filesystem::create_directory(folder / "zorbi_u.dat");
  WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
  RunResult run = RunCheckerIn(folder);
  EXPECT_EQ(run.standard_output, "Runtime error 005 at 0011:0010.\r\n");
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_FALSE(FileExists(folder / "zorbi_p.txt"));
}

TEST(CheckerOptions, HelpAndVersionTouchNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string output_start;
  };
  const Case kCases[] = {
      {{"--version"}, VersionLine("zorbi-check")},
      {{"--version", "a", "b", "PROT/"}, VersionLine("zorbi-check")},
      {{"--help"}, "Usage: zorbi-check"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.front());
    TempDir folder;
    WriteFileBytes(folder / "zorbi_u.dat", kKey);
    WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
    const auto before = SnapshotFolder(folder.path());
    RunResult run = RunCheckerIn(folder, c.arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_output.rfind(c.output_start, 0), 0u) << run.standard_output;
    EXPECT_EQ(SnapshotFolder(folder.path()), before);
  }
  TempDir empty;
  RunResult run = RunCheckerIn(empty, {"--version"});
  EXPECT_EQ(run.standard_output, VersionLine("zorbi-check"));
}

TEST(CheckerOptions, OtherSpellingsAreOrdinaryArguments) {
  const std::vector<std::string> kArguments[] = {{"--HELP"}, {"-help"}, {"--version2"}, {"x", "--version"}};
  for (const std::vector<std::string>& arguments : kArguments) {
    SCOPED_TRACE(arguments.back());
    TempDir folder;
    WriteFileBytes(folder / "zorbi_u.dat", kKey);
    WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
    RunResult run = RunCheckerIn(folder, arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(ReadFileBytes(folder / "zorbi_p.txt"), kBlankProtocol);
  }
}

}  // namespace
}  // namespace zorbi::testing
