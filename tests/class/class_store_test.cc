// The class folder as a store: the record that zorbi-class reads is a
// regular file of the class's own, a torn row that an earlier version left
// is repaired, and runs on one class take turns through the class's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

const std::string kTemplates = std::string(kSourceDir) + "/templates";

std::vector<std::string> NewArguments(const std::string& roster = "roster.csv") {
  return {"new", roster, "class", "--templates", kTemplates};
}

// A run that may hang (a fault being guarded against) ends after a while:
// `timeout` exits 124 then.
RunResult RunWithTimeLimit(const TempDir& root, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"10", kClassToolPath});
  RunOptions options;
  options.working_directory = root.path();
  return RunProgram("/usr/bin/timeout", arguments, options);
}

TEST(ClassStore, AClassRecordThatIsNoFileOfTheClassIsRefusedAtOnce) {
  struct Case {
    const char* name;
    void (*plant)(const std::string& record);  // puts it in place of class/roster.csv
    std::vector<std::string> command;
  };
  const auto link_to_a_record = [](const std::string& record) {
    std::filesystem::rename(record, record + ".elsewhere");
    std::filesystem::create_symlink("roster.csv.elsewhere", record);
  };
  const auto fifo = [](const std::string& record) {
    std::filesystem::remove(record);
    ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
  };
  const Case kCases[] = {
      {"new, a symbolic link", link_to_a_record, NewArguments()},
      {"grade, a symbolic link", link_to_a_record, {"grade", "class"}},
      {"new, a FIFO", fifo, NewArguments()},
      {"grade, a FIFO", fifo, {"grade", "class"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    WriteFileBytes(root / "roster.csv", "name\nJana Nováková\nPetr Král\n");
    ASSERT_EQ(RunClassTool(root, NewArguments()).exit_code, 0);
    c.plant(root / "class/roster.csv");
    const RunResult run = RunWithTimeLimit(root, c.command);
    EXPECT_EQ(run.exit_code, 5) << run.standard_output << run.standard_error;
    EXPECT_EQ(run.standard_output, FailureLine(5, 0x0022, 0x0010));
    EXPECT_NE(run.standard_error.find("zorbi-class: class/roster.csv: "), std::string::npos) << run.standard_error;
  }
}

// An earlier version appended the record's rows in pieces: a kill between
// two of them left a last row without its line end that no run could read.
TEST(ClassStore, ATornLastRowIsLeftOutAndItsStudentMadeAgain) {
  TempDir root;
  WriteFileBytes(root / "roster.csv", "name,password\nJana Nováková,heslo1\nPetr Král,heslo2\n");
  ASSERT_EQ(RunClassTool(root, NewArguments()).exit_code, 0);
  const std::string c = root / "class";
  const std::string whole = ReadFileBytes(c + "/roster.csv");
  const std::string archive = ReadFileBytes(c + "/archive/zorbi_z.txt");
  WriteFileBytes(c + "/roster.csv", whole + "oto-bily,Oto B");

  WriteFileBytes(root / "roster.csv", "name,password\nJana Nováková,heslo1\nPetr Král,heslo2\nOto Bílý,heslo3\n");
  const RunResult repaired = RunClassTool(root, NewArguments());
  ASSERT_EQ(repaired.exit_code, 0) << repaired.standard_error;
  EXPECT_NE(repaired.standard_error.find("class/roster.csv:4: a row cut short"), std::string::npos)
      << repaired.standard_error;
  const std::vector<std::vector<std::string>> rows = CsvRows(c + "/roster.csv");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(ReadFileBytes(c + "/roster.csv").substr(0, whole.size()), whole);
  EXPECT_EQ(rows[2][0], "oto-bily");
  EXPECT_EQ(rows[2][2], "heslo3");
  const std::string sheet = ReadFileBytes(c + "/students/oto-bily/zorbi_s.txt");
  EXPECT_EQ(ReadFileBytes(c + "/archive/zorbi_z.txt"), archive + sheet);
  EXPECT_EQ(RunClassTool(root, {"grade", "class"}).exit_code, 0);
}

// Starts one `new` in each of `rosters` (files in `root`) at once, each
// waiting at one gate (a pipe read until it closes), and returns what each
// wrote and its exit code.
std::vector<RunResult> NewRunsAtOnce(const TempDir& root, const std::vector<std::string>& rosters) {
  int gate[2];
  if (::pipe(gate) != 0) throw std::runtime_error("pipe failed");
  std::vector<pid_t> children;
  for (std::size_t run = 0; run < rosters.size(); ++run) {
    const std::vector<std::string> arguments = NewArguments(rosters[run]);
    const std::string out = root / ("out" + std::to_string(run)), err = root / ("err" + std::to_string(run));
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      if (::chdir(root.path().c_str()) != 0) ::_exit(126);
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(126);
      std::vector<char*> argv = {const_cast<char*>(kClassToolPath)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(kClassToolPath, argv.data());
      ::_exit(127);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // the gate opens for all at once
  std::vector<RunResult> results;
  for (std::size_t run = 0; run < children.size(); ++run) {
    int status = 0;
    while (::waitpid(children[run], &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.standard_output = ReadFileBytes(root / ("out" + std::to_string(run)));
    result.standard_error = ReadFileBytes(root / ("err" + std::to_string(run)));
    results.push_back(result);
  }
  return results;
}

// Two runs with one roster on a class that does not exist yet: one makes
// the class, the other waits for it and then finds every student there.
TEST(ClassStore, TwoNewRunsOnABrandNewClassTakeTurns) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir root;
    std::string roster = "name\n";
    for (int i = 0; i < 40; ++i) roster += "Student Same " + std::to_string(i) + "\n";
    WriteFileBytes(root / "roster.csv", roster);
    const std::vector<RunResult> runs = NewRunsAtOnce(root, {"roster.csv", "roster.csv"});
    std::size_t made = 0;
    for (const RunResult& run : runs) {
      ASSERT_EQ(run.exit_code, 0) << run.standard_error;
      if (run.standard_output.find(": 40 new students made in class (0 were there already); 40 in the class") !=
          std::string::npos)
        ++made;
      else
        EXPECT_NE(run.standard_output.find(": 0 new students made in class (40 were there already)"),
                  std::string::npos)
            << run.standard_output;
    }
    EXPECT_EQ(made, 1u);
    const std::vector<std::vector<std::string>> rows = CsvRows(root / "class/roster.csv");
    ASSERT_EQ(rows.size(), 40u);
    std::string sheets;
    for (const std::vector<std::string>& row : rows) sheets += ReadFileBytes(root / ("class/students/" + row[0] + "/zorbi_s.txt"));
    EXPECT_EQ(ReadFileBytes(root / "class/archive/zorbi_z.txt"), sheets);
  }
}

// A run that finds the class's lock held says so, and whose it is, while
// it waits; it goes on once the lock is free.
TEST(ClassStore, ARunThatWaitsForTheClassLockSaysWhoHoldsIt) {
  TempDir root;
  std::filesystem::create_directory(root / "class");
  const int fd = ::open((root / "class/class.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
  std::thread release([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ::close(fd);
  });
  WriteFileBytes(root / "roster.csv", "name\nJana Nováková\n");
  const RunResult run = RunClassTool(root, NewArguments());
  release.join();
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_NE(run.standard_error.find("zorbi-class: class/class.lock: another run holds it (process " +
                                    std::to_string(::getpid()) + "); waiting until it lets go"),
            std::string::npos)
      << run.standard_error;
  EXPECT_EQ(CsvRows(root / "class/roster.csv").size(), 1u);
}

}  // namespace
}  // namespace zorbi::testing
