// Generator runs that append to one pair of collections at the same time, as
// a class generating into a shared folder does: every run's sheet and key
// arrive in them once and whole.
//
// Each run has a folder of its own for the template, its sheet and key and
// the third sheet (s<N>/), and all share shared/ for zorbi_z.txt and
// zorbi_v.dat, so a run's entry in the collections is exactly its own
// s<N>/zorbi_s.txt and s<N>/zorbi_u.dat.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/fault_injection/fault_tracer.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

const std::string kSheets = "shared/zorbi_z.txt";
const std::string kKeys = "shared/zorbi_v.dat";

std::string OwnFolder(int run) { return "s" + std::to_string(run) + "/"; }

std::vector<std::string> RunArguments(int run) {
  return {"heslo" + std::to_string(run), OwnFolder(run), "shared/", OwnFolder(run)};
}

void SetUpRuns(const TempDir& root, int runs) {
  std::filesystem::create_directory(root / "shared");
  for (int run = 0; run < runs; ++run) {
    std::filesystem::create_directory(root / OwnFolder(run));
    CopyShippedTemplatesInto(root / OwnFolder(run));
  }
}

// `collection` is `kept` followed by each of `entries` once, whole, in any order.
void ExpectEachEntryOnce(const std::string& collection, const std::string& kept,
                         const std::vector<std::string>& entries) {
  ASSERT_EQ(collection.substr(0, kept.size()), kept);
  std::vector<bool> seen(entries.size(), false);
  std::size_t at = kept.size();
  while (at < collection.size()) {
    std::size_t found = entries.size();
    for (std::size_t i = 0; i < entries.size() && found == entries.size(); ++i)
      if (!seen[i] && collection.compare(at, entries[i].size(), entries[i]) == 0) found = i;
    ASSERT_LT(found, entries.size()) << "no whole entry at byte " << at << " of " << collection.size();
    seen[found] = true;
    at += entries[found].size();
  }
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_TRUE(seen[i]) << "entry " << i << " is missing";
}

// Starts `runs` generator runs that all wait at one gate (a pipe they read
// until it closes), opens the gate and returns their wait statuses.
std::vector<int> RunAllAtOnce(const TempDir& root, int runs) {
  int gate[2];
  if (::pipe(gate) != 0) throw std::runtime_error("pipe failed");
  std::vector<pid_t> children;
  for (int run = 0; run < runs; ++run) {
    const std::vector<std::string> arguments = RunArguments(run);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      if (::chdir(root.path().c_str()) != 0) ::_exit(126);
      std::vector<char*> argv = {const_cast<char*>(kGeneratorPath)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(kGeneratorPath, argv.data());
      ::_exit(127);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);  // the gate opens for all at once
  std::vector<int> statuses;
  for (pid_t pid : children) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    statuses.push_back(status);
  }
  return statuses;
}

TEST(SharedCollection, ManyRunsStartedAtOnceLeaveEveryEntryOnceAndWhole) {
  constexpr int kRuns = 24;
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir root;
    SetUpRuns(root, kRuns);
    // Half of the rounds find the collections there already, one of them
    // ending in a Ctrl-Z; the others make them.
    std::string kept;
    if (round % 2 == 1) {
      kept = "older sheets\r\n";
      WriteFileBytes(root / kSheets, kept + "\x1a");
      WriteFileBytes(root / kKeys, kept);
    }
    const std::vector<int> statuses = RunAllAtOnce(root, kRuns);
    std::vector<std::string> sheets, keys;
    for (int run = 0; run < kRuns; ++run) {
      ASSERT_TRUE(WIFEXITED(statuses[run]) && WEXITSTATUS(statuses[run]) == 0) << "run " << run;
      sheets.push_back(ReadFileBytes(root / (OwnFolder(run) + "zorbi_s.txt")));
      keys.push_back(ReadFileBytes(root / (OwnFolder(run) + "zorbi_u.dat")));
    }
    ExpectEachEntryOnce(ReadFileBytes(root / kSheets), kept, sheets);
    ExpectEachEntryOnce(ReadFileBytes(root / kKeys), kept, keys);
  }
}

// True once some process waits for a lock on the file with inode `inode`.
bool SomeoneWaitsForLock(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string id = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(id) != std::string::npos) return true;
  return false;
}

// One run is held by the fault tracer in front of an operation on the sheet
// collection while a second run goes as far as it can. Where the held run
// has the collection open it holds its lock, so the second one must wait
// for it; before that the second one finishes first. Either way both
// entries arrive whole, one behind the other, and both runs exit with 0.
TEST(SharedCollection, ARunHeldInsideItsAppendLeavesRoomForTheOther) {
  if (const auto reason = FaultTracerUnavailable()) GTEST_SKIP() << *reason;
  if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a waiting lock";
  struct Case {
    const char* window;
    std::optional<std::string> collection;  // the sheet collection before the runs; nullopt: none
    const char* held_at;                    // the held run's operation on the sheet collection
    bool held_run_locks;                    // true: the held run writes first
    std::string kept;                       // what the collection keeps of its old content
  };
  const Case kCases[] = {
      {"between taking the end and writing the entry", "older sheets\r\n", "write", true, "older sheets\r\n"},
      {"in front of the Ctrl-Z cut", "older sheets\r\n\x1a", "ftruncate", true, "older sheets\r\n"},
      {"in front of creating the missing collection", std::nullopt, "open with O_CREAT", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.window);
    auto set_up = [&c](const TempDir& root) {
      SetUpRuns(root, 2);
      if (c.collection) WriteFileBytes(root / kSheets, *c.collection);
    };
    RunOptions options;

    // The operation to hold the run at, numbered as in a run of its own.
    long held_at = 0;
    {
      TempDir alone;
      set_up(alone);
      options.working_directory = alone.path();
      const TracedRun traced = RunTraced(kGeneratorPath, RunArguments(0), options, 0);
      ASSERT_EQ(traced.result.exit_code, 0);
      for (const LoggedOperation& operation : traced.operations) {
        const bool creating = operation.kind == "open" && (operation.open_flags & O_CREAT) != 0;
        const std::string kind = creating ? "open with O_CREAT" : operation.kind;
        if (operation.path == kSheets && kind == c.held_at) {
          held_at = operation.number;
          break;
        }
      }
      ASSERT_NE(held_at, 0) << "the run makes no " << c.held_at << " on " << kSheets;
    }

    TempDir root;
    set_up(root);
    options.working_directory = root.path();
    RunResult other;
    std::thread other_run;
    bool other_waited = false;
    TracerPause pause;
    pause.at = held_at;
    pause.while_held = [&] {
      other_run = std::thread([&] { other = RunProgram(kGeneratorPath, RunArguments(1), options); });
      if (!c.held_run_locks) {
        other_run.join();
        return;
      }
      struct stat info;
      ASSERT_EQ(::stat((root / kSheets).c_str(), &info), 0);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!(other_waited = SomeoneWaitsForLock(info.st_ino)) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    const TracedRun held = RunTraced(kGeneratorPath, RunArguments(0), options, 0, pause);
    if (other_run.joinable()) other_run.join();
    EXPECT_EQ(other_waited, c.held_run_locks) << "the other run did not wait for the lock";

    EXPECT_EQ(held.result.exit_code, 0) << held.result.standard_output << held.result.standard_error;
    EXPECT_EQ(other.exit_code, 0) << other.standard_output << other.standard_error;
    const std::string held_sheet = ReadFileBytes(root / (OwnFolder(0) + "zorbi_s.txt"));
    const std::string other_sheet = ReadFileBytes(root / (OwnFolder(1) + "zorbi_s.txt"));
    EXPECT_EQ(ReadFileBytes(root / kSheets),
              c.kept + (c.held_run_locks ? held_sheet + other_sheet : other_sheet + held_sheet));
    ExpectEachEntryOnce(ReadFileBytes(root / kKeys), "",
                        {ReadFileBytes(root / (OwnFolder(0) + "zorbi_u.dat")),
                         ReadFileBytes(root / (OwnFolder(1) + "zorbi_u.dat"))});
  }
}

// A run that holds the collection's lock and does not let go (stopped by
// SIGSTOP, suspended at a terminal) keeps the others waiting; each of them
// says so once on standard error, with the holder's process id, and goes on
// as soon as the lock is free.
TEST(SharedCollection, ARunKeptWaitingByAStoppedHolderSaysWhatItWaitsFor) {
  if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a waiting lock";
  TempDir root;
  SetUpRuns(root, 1);
  WriteFileBytes(root / kSheets, "older sheets\r\n");
  int locked[2];
  ASSERT_EQ(::pipe(locked), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open((root / kSheets).c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0 || ::write(locked[1], "L", 1) != 1) ::_exit(2);
    ::raise(SIGSTOP);  // holds the lock until the test ends it
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(locked[0], &byte, 1), 1);
  ::close(locked[0]);
  ::close(locked[1]);

  RunOptions options;
  options.working_directory = root.path();
  RunResult run;
  std::thread waiting_run([&] { run = RunProgram(kGeneratorPath, RunArguments(0), options); });
  struct stat info;
  ASSERT_EQ(::stat((root / kSheets).c_str(), &info), 0);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool waited = false;
  while (!(waited = SomeoneWaitsForLock(info.st_ino)) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(holder, SIGKILL);  // its lock goes with it
  int status;
  while (::waitpid(holder, &status, 0) < 0 && errno == EINTR) {
  }
  waiting_run.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(run.exit_code, 0) << run.standard_output;
  EXPECT_EQ(run.standard_error, "zorbi-gen: " + kSheets + ": another run holds it (process " +
                                    std::to_string(holder) + "); waiting until it lets go\n");
  EXPECT_EQ(ReadFileBytes(root / kSheets),
            "older sheets\r\n" + ReadFileBytes(root / (OwnFolder(0) + "zorbi_s.txt")));
}

}  // namespace
}  // namespace zorbi::testing
