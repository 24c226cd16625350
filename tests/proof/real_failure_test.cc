// Both programs against real failing conditions, one file at a time: a full
// disk (a symbolic link to /dev/full, or a limit on the size of files), too
// few descriptors, a directory where a file belongs, a missing directory. Each run prints the exact failure line
// and exits with its code; the files completed before the failed one are the
// clean run's, and every other file is as it was set up.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

enum class Condition { kFullDisk, kDirectory, kNothing };

struct Case {
  const char* what;
  std::vector<std::string> arguments;
  Condition condition;  // applied to `target` after the set-up
  std::string target;
  std::optional<long> open_file_limit;
  const char* output;
  int exit_code;
  std::vector<std::string> completed;  // files that must equal the clean run's
  std::optional<long> file_size_limit = std::nullopt;
  std::map<std::string, std::string> left = {};  // files that must hold these bytes
};

void Apply(const TempDir& root, Condition condition, const std::string& target) {
  if (target.empty() || condition == Condition::kNothing) return;
  std::filesystem::remove(root / target);
  if (condition == Condition::kFullDisk) {
    ASSERT_EQ(::symlink("/dev/full", (root / target).c_str()), 0);
  }
  if (condition == Condition::kDirectory) std::filesystem::create_directory(root / target);
}

void RunCases(const char* program, const std::vector<std::string>& clean_arguments,
              const std::vector<std::string>& folders, const std::map<std::string, std::string>& files,
              const std::vector<Case>& cases) {
  TempDir clean;
  SetUpFolder(clean, folders, files);
  RunOptions clean_options;
  clean_options.working_directory = clean.path();
  ASSERT_EQ(RunProgram(program, clean_arguments, clean_options).exit_code, 0);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir root;
    SetUpFolder(root, folders, files);
    Apply(root, c.condition, c.target);
    std::map<std::string, std::string> expected = SnapshotFolder(root.path());
    for (const std::string& path : c.completed) expected[path] = ReadFileBytes(clean / path);
    for (const auto& [path, bytes] : c.left) expected[path] = bytes;

    RunOptions options;
    options.working_directory = root.path();
    options.open_file_limit = c.open_file_limit;
    options.file_size_limit = c.file_size_limit;
    RunResult run = RunProgram(program, c.arguments, options);
    EXPECT_EQ(run.standard_output, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.standard_error;
    EXPECT_EQ(SnapshotFolder(root.path()), expected);
  }
}

const std::string kTemplate = "Zadani ulohy.\r\n";

TEST(RealFailure, GeneratorStopsAtTheFileThatFails) {
  const std::vector<std::string> arguments = {"heslo", "a/", "b/", "c/"};
  const std::vector<std::string> folders = {"a", "b", "c"};
  // A later run: every file of the run is there already.
  const std::map<std::string, std::string> files = {
      {"a/zorbi_z1.txt", kTemplate}, {"a/zorbi_z2.txt", kTemplate}, {"a/zorbi_z3.txt", kTemplate},
      {"a/zorbi_s.txt", "old\r\n"},  {"b/zorbi_z.txt", "older\r\n"}, {"c/zorbi_st.txt", "old\r\n"},
      {"a/zorbi_u.dat", "old\r\n"},  {"b/zorbi_v.dat", "older\r\n"},
  };
  const std::string s = "a/zorbi_s.txt", z = "b/zorbi_z.txt", st = "c/zorbi_st.txt", u = "a/zorbi_u.dat";
  const std::vector<Case> cases = {
      // A full disk takes nothing; the buffered lines reach it at the close.
      {"full disk: zorbi_s.txt", arguments, Condition::kFullDisk, s, {}, "Runtime error 101 at 0002:0070.\r\n", 101, {}},
      {"full disk: zorbi_z.txt", arguments, Condition::kFullDisk, z, {}, "Runtime error 101 at 0003:0070.\r\n", 101, {s}},
      {"full disk: zorbi_st.txt", arguments, Condition::kFullDisk, st, {}, "Runtime error 101 at 0004:0070.\r\n", 101,
       {s, z}},
      {"full disk: zorbi_u.dat", arguments, Condition::kFullDisk, u, {}, "Runtime error 101 at 0005:0070.\r\n", 101,
       {s, z, st}},
      {"full disk: zorbi_v.dat", arguments, Condition::kFullDisk, "b/zorbi_v.dat", {},
       "Runtime error 101 at 0006:0070.\r\n", 101, {s, z, st, u}},
      // Standard input, output and error take three descriptors; the template
      // takes the fourth, so the sheet finds none left. (With three the
      // program cannot even load its libraries.)
      {"four descriptors", arguments, Condition::kNothing, "", 4, "Runtime error 004 at 0002:0020.\r\n", 4, {}},
      {"directory: template", arguments, Condition::kDirectory, "a/zorbi_z1.txt", {},
       "Runtime error 005 at 0001:0010.\r\n", 5, {}},
      {"directory: zorbi_s.txt", arguments, Condition::kDirectory, s, {}, "Runtime error 005 at 0002:0020.\r\n", 5, {}},
      {"directory: zorbi_z.txt", arguments, Condition::kDirectory, z, {}, "Runtime error 005 at 0003:0030.\r\n", 5, {s}},
      {"directory: zorbi_st.txt", arguments, Condition::kDirectory, st, {}, "Runtime error 005 at 0004:0020.\r\n", 5,
       {s, z}},
      {"directory: zorbi_u.dat", arguments, Condition::kDirectory, u, {}, "Runtime error 005 at 0005:0020.\r\n", 5,
       {s, z, st}},
      {"directory: zorbi_v.dat", arguments, Condition::kDirectory, "b/zorbi_v.dat", {},
       "Runtime error 005 at 0006:0030.\r\n", 5, {s, z, st, u}},
      {"missing directory: prefix 2", {"heslo", "missing/", "b/", "c/"}, Condition::kNothing, "", {},
       "Runtime error 003 at 0001:0010.\r\n", 3, {}},
      {"missing directory: prefix 3", {"heslo", "a/", "missing/", "c/"}, Condition::kNothing, "", {},
       "Runtime error 003 at 0003:0030.\r\n", 3, {s}},
      {"missing directory: prefix 4", {"heslo", "a/", "b/", "missing/"}, Condition::kNothing, "", {},
       "Runtime error 003 at 0004:0020.\r\n", 3, {s, z}},
  };
  RunCases(kGeneratorPath, arguments, folders, files, cases);
}

TEST(RealFailure, CheckerStopsAtTheFileThatFails) {
  const std::string plus(28, '+');
  const std::string key = "\r\nZadani cislo :1\r\n" + plus + "\r\n Is= 1.00E-0007 A\r\n" + plus + "\r\n";
  const std::string sheet = "Zadani ulohy.\r\n" + plus + "\r\n Is=1e-7 A\r\n" + plus + "\r\n";
  const std::vector<std::string> arguments = {"x", "y", "z", "p/"};
  const std::map<std::string, std::string> files = {
      {"zorbi_u.dat", key}, {"zorbi_s.txt", sheet}, {"p/zorbi_p.txt", "old protocol\r\n"}};
  const std::vector<Case> cases = {
      // The protocol is never written through a symbolic link, so the disk
      // is full by a limit on the size of files.
      {"full disk: protocol", arguments, Condition::kNothing, "", {}, "Runtime error 101 at 0013:0070.\r\n", 101, {},
       0, {{"p/zorbi_p.txt", ""}}},
      {"four descriptors", arguments, Condition::kNothing, "", 4, "Runtime error 004 at 0012:0010.\r\n", 4, {}},
      {"five descriptors", arguments, Condition::kNothing, "", 5, "Runtime error 004 at 0013:0020.\r\n", 4, {}},
      {"directory: key", arguments, Condition::kDirectory, "zorbi_u.dat", {}, "Runtime error 005 at 0011:0010.\r\n", 5,
       {}},
      {"directory: sheet", arguments, Condition::kDirectory, "zorbi_s.txt", {}, "Runtime error 005 at 0012:0010.\r\n",
       5, {}},
      {"directory: protocol", arguments, Condition::kDirectory, "p/zorbi_p.txt", {},
       "Runtime error 005 at 0013:0020.\r\n", 5, {}},
      {"missing directory: protocol prefix", {"x", "y", "z", "missing/"}, Condition::kNothing, "", {},
       "Runtime error 003 at 0013:0020.\r\n", 3, {}},
  };
  RunCases(kCheckerPath, arguments, {"p"}, files, cases);
}

}  // namespace
}  // namespace zorbi::testing
