// How the real checker stops on failed file operations, what it says on
// standard error, and its information options.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/information_option.h"
#include "tests/checker/checker_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

// Present before the run, so that a checker that emptied or rewrote the protocol too early would
// change the folder snapshot.
const std::string kOldProtocol = Lines({"old protocol"});

// Each case leaves out or blocks one or more files and expects the run to stop at the first open
// that fails. The place in the message tells which one: 0011 for the key, 0012 for the sheet, 0013
// for the protocol. The error number is also the exit code.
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
  // With a, b and c as arguments the key and the sheet are still found under their usual names;
  // the fourth argument is the folder of the protocol, here one that does not exist.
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
    // Taken after the case is set up and before the run, so the comparison below shows just what
    // the checker itself changed.
    const auto before = SnapshotFolder(folder.path());
    RunResult run = RunCheckerIn(folder, c.arguments);
    EXPECT_EQ(run.standard_output, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(SnapshotFolder(folder.path()), before);
  }
}

// A directory under the key's name gives error 5, where a missing key gives 2. The stop comes at
// the first open, before the protocol is created, so no zorbi_p.txt may appear.
TEST(CheckerFailure, KeyInThePlaceOfADirectoryIsAccessDenied) {
  TempDir folder;
  std::filesystem::create_directory(folder / "zorbi_u.dat");
  WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
  RunResult run = RunCheckerIn(folder);
  EXPECT_EQ(run.standard_output, "Runtime error 005 at 0011:0010.\r\n");
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_FALSE(FileExists(folder / "zorbi_p.txt"));
}

// A student's folder may hold zorbi_p.txt as a link to a file of the
// teacher's, or as a FIFO that nobody reads; the checker refuses each at
// once and touches neither it nor what it leads to, nor creates what a
// dangling link names.
TEST(CheckerFailure, WritesTheProtocolOnlyIntoARegularFileOfOneName) {
  struct Case {
    const char* what;
    // Puts the obstacle in the place of zorbi_p.txt; it runs after the key and the sheet are
    // written, since a hard link needs its target to exist.
    std::function<void(const TempDir&)> plant;
    const char* reason;
  };
  // Makes a plant function for one link target. The inner lambda must return void because
  // ASSERT_EQ leaves it with a plain return, and it keeps only the pointer, so the target has to
  // be a string literal or something else that outlives the table.
  const auto symbolic_link = [](const char* target) {
    return [target](const TempDir& folder) {
      ASSERT_EQ(::symlink(target, (folder / "zorbi_p.txt").c_str()), 0);
    };
  };
  const Case kCases[] = {
      {"a link to the key", symbolic_link("zorbi_u.dat"), "a symbolic link; nothing is written through it"},
      {"a link to a file that does not exist", symbolic_link("elsewhere/zorbi_v.dat"),
       "a symbolic link; nothing is written through it"},
      {"a hard link to a file of the teacher's",
       [](const TempDir& folder) {
         // The file gets contents first and then its second name, so a write through zorbi_p.txt
         // would show up in the roster as well.
         WriteFileBytes(folder / "elsewhere/roster.csv", "secret\r\n");
         ASSERT_EQ(::link((folder / "elsewhere/roster.csv").c_str(), (folder / "zorbi_p.txt").c_str()), 0);
       },
       "a file of more than one name (a hard link); nothing is written through it"},
      {"a FIFO", [](const TempDir& folder) { ASSERT_EQ(::mkfifo((folder / "zorbi_p.txt").c_str(), 0600), 0); },
       "no regular file (a FIFO, a device or a folder); not opened"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    // Made for every case: with this folder in place, a checker that followed the dangling link
    // could really create zorbi_v.dat, and the last check of the loop would notice.
    std::filesystem::create_directory(folder / "elsewhere");
    WriteFileBytes(folder / "zorbi_u.dat", kKey);
    WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
    c.plant(folder);
    const auto before = SnapshotFolder(folder.path());
    // symlink_status looks at the link itself and not at its target, so a link or FIFO that was
    // replaced by a regular file is noticed.
    const auto kind_before = std::filesystem::symlink_status(folder / "zorbi_p.txt").type();
    RunResult run = RunCheckerIn(folder);
    // Standard output is the same for all four obstacles and matches that for a directory; only
    // standard error tells them apart.
    EXPECT_EQ(run.standard_output, "Runtime error 005 at 0013:0020.\r\n");
    EXPECT_EQ(run.standard_error, std::string("zorbi-check: zorbi_p.txt: ") + c.reason + "\n");
    EXPECT_EQ(run.exit_code, 5);
    EXPECT_EQ(SnapshotFolder(folder.path()), before);
    EXPECT_EQ(std::filesystem::symlink_status(folder / "zorbi_p.txt").type(), kind_before);
    EXPECT_FALSE(FileExists(folder / "elsewhere/zorbi_v.dat"));
  }
}

// The protocol and the exit code are those of every run; standard error
// says why a protocol holds fewer judged lines than the key has results.
TEST(CheckerNotes, SaysWhenNothingWasJudgedOrTheSheetEndedFirst) {
  // The key has three results. The shorter sheet has two lines before its closing plus line, hence
  // the "2 pairs" in the note; the longer one has four, and as all three results of the key find a
  // partner, no note is due.
  const std::string shorter = kTemplate + kHead + Lines({BlankLine("Proud Is", "A"), kPlusLine});
  const std::string longer = kTemplate + kHead + Lines({BlankLine("Proud Is", "A"), BlankLine("Q01", "C"),
                                                        BlankLine("Energie W", "J"), BlankLine("Navic", "V"),
                                                        kPlusLine});
  struct Case {
    const char* what;
    std::string key;
    std::string sheet;
    const char* note;
  };
  // Cutting kHead at its plus line also drops the line end behind it, and no results are appended,
  // so no plus line is left at all. The line of stars does not count as one.
  const Case kCases[] = {
      {"matching sections", kKey, kBlankSheet, ""},
      {"a longer sheet", kKey, longer, ""},
      {"a sheet without a result section", kKey, kTemplate + kHead.substr(0, kHead.rfind(kPlusLine)),
       "zorbi-check: zorbi_s.txt: no result was judged: no result section found (a line with 13 plus signs in a "
       "row)\n"},
      {"a key without a result section", kHead.substr(0, kHead.rfind(kPlusLine)), kBlankSheet,
       "zorbi-check: zorbi_u.dat: no result was judged: no result section found (a line with 13 plus signs in a "
       "row)\n"},
      {"a shorter sheet", kKey, shorter,
       "zorbi-check: zorbi_s.txt: its result section ended before the key's, after 2 pairs; the key's results "
       "behind them were not judged\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    WriteFileBytes(folder / "zorbi_u.dat", c.key);
    WriteFileBytes(folder / "zorbi_s.txt", c.sheet);
    RunResult run = RunCheckerIn(folder);
    // A note changes neither the exit code nor standard output, so a caller that looks only at
    // these sees an ordinary run.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(run.standard_error, c.note);
  }
}

// The key and the sheet are there on purpose: an ordinary run would succeed and write a protocol,
// which the snapshot would show. The second case has further arguments behind --version, and they
// are ignored.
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
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; for --help just the first words are fixed.
    EXPECT_EQ(run.standard_output.rfind(c.output_start, 0), 0u) << run.standard_output;
    EXPECT_EQ(SnapshotFolder(folder.path()), before);
  }
  // In an empty folder an ordinary run would stop with error 2 at the key, so the option must be
  // handled before the first open. Here the whole output is compared, not just its start.
  TempDir empty;
  RunResult run = RunCheckerIn(empty, {"--version"});
  EXPECT_EQ(run.standard_output, VersionLine("zorbi-check"));
}

// An information option counts only in its exact spelling and as the first argument; in the last
// case --version comes second. The finished protocol proves that an ordinary run took place.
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
