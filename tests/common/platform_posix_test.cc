// The platform's files that someone else may have put there, its locks and
// its deferred interrupts, on POSIX hosts.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/platform.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ReadFileBytes;
using testing::RunInChild;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFileBytes;

// A folder with one of each thing a student's folder may hold.
class PlantedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_ / "sheet.txt", "sheet\r\n");
    WriteFileBytes(dir_ / "roster.csv", "secret\r\n");
    ASSERT_EQ(::symlink("roster.csv", (dir_ / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir_ / "dangling").c_str()), 0);
    ASSERT_EQ(::link((dir_ / "roster.csv").c_str(), (dir_ / "hard").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ / "folder");
    ASSERT_EQ(::symlink("folder", (dir_ / "folder-link").c_str()), 0);
    // A FIFO must be refused at once; a fault here would hang the test, so
    // the hang ends it instead.
    ::alarm(30);
  }
  void TearDown() override { ::alarm(0); }

  TempDir dir_;
};

TEST_F(PlantedFolder, OnlyARegularFileOpensForReadingAndTellsWhichFileItIs) {
  struct Case {
    const char* name;  // in the folder, or a path
    int error;
    std::uint32_t links;
  };
  const Case kCases[] = {
      {"sheet.txt", 0, 1},
      {"link", kErrorSymbolicLink, 0},
      {"dangling", kErrorSymbolicLink, 0},
      {"hard", 0, 2},
      {"fifo", kErrorNotRegularFile, 0},
      {"folder", kErrorNotRegularFile, 0},
      {"folder-link", kErrorSymbolicLink, 0},
      {"missing", ENOENT, 0},
      {"/dev/null", kErrorNotRegularFile, 0},
      {"/dev/zero", kErrorNotRegularFile, 0},
  };
  HostFolder folder;
  ASSERT_EQ(OpenFolder(dir_.path(), &folder), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const bool is_path = c.name[0] == '/';
    HostFile file = 0;
    FileIdentity identity;
    EXPECT_EQ(OpenRegularFileForReading(is_path ? kNoFolder : folder, c.name, &file, &identity), c.error);
    if (c.error != 0) {
      EXPECT_EQ(file, kNoFile);
      continue;
    }
    EXPECT_EQ(identity.links, c.links);
    char bytes[16];
    std::size_t got = 0;
    EXPECT_EQ(ReadFromFile(file, bytes, sizeof bytes, &got), 0);
    EXPECT_GT(got, 0u);
    EXPECT_EQ(CloseFile(file), 0);
  }
  // Through the folder or by its path, the hard link is the record itself.
  HostFile hard, record, sheet;
  FileIdentity of_hard, of_record, of_sheet;
  ASSERT_EQ(OpenRegularFileForReading(folder, "hard", &hard, &of_hard), 0);
  ASSERT_EQ(OpenRegularFileForReading(kNoFolder, dir_ / "roster.csv", &record, &of_record), 0);
  ASSERT_EQ(OpenRegularFileForReading(folder, "sheet.txt", &sheet, nullptr), 0);
  ASSERT_EQ(IdentityOfFile(sheet, &of_sheet), 0);
  EXPECT_TRUE(of_hard == of_record);
  EXPECT_FALSE(of_sheet == of_record);
  CloseFile(hard);
  CloseFile(record);
  CloseFile(sheet);
  EXPECT_EQ(CloseFolder(folder), 0);
}

TEST_F(PlantedFolder, ALinkRefusingCreationWritesOnlyARegularFileOfOneName) {
  struct Case {
    const char* name;
    int error;
  };
  const Case kCases[] = {
      {"sheet.txt", 0},
      {"new.txt", 0},
      {"link", kErrorSymbolicLink},
      {"dangling", kErrorSymbolicLink},
      {"hard", kErrorHardLink},
      {"fifo", kErrorNotRegularFile},
      {"folder", EISDIR},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HostFile file = 0;
    EXPECT_EQ(CreateFileRefusingLink(dir_ / c.name, &file), c.error);
    if (c.error == 0) {
      EXPECT_EQ(WriteToFile(file, "p", 1), 0);
      EXPECT_EQ(CloseFile(file), 0);
      EXPECT_EQ(ReadFileBytes(dir_ / c.name), "p");
    } else {
      EXPECT_EQ(file, kNoFile);
    }
  }
  EXPECT_EQ(ReadFileBytes(dir_ / "roster.csv"), "secret\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "fifo"));
}

TEST_F(PlantedFolder, FolderCallsFollowNoLinkAtTheEndOfAName) {
  HostFolder folder;
  ASSERT_EQ(OpenFolder(dir_.path(), &folder), 0);
  HostFolder refused = 0;
  EXPECT_EQ(OpenFolder(dir_ / "folder-link", &refused), kErrorSymbolicLink);
  EXPECT_EQ(OpenFolder(dir_ / "sheet.txt", &refused), kErrorNotRegularFile);
  EXPECT_EQ(OpenFolder(dir_ / "missing", &refused), ENOENT);
  EXPECT_EQ(refused, kNoFolder);

  HostFile file = 0;
  EXPECT_EQ(CreateNewFile(folder, "sheet.txt", &file), EEXIST);
  EXPECT_EQ(CreateNewFile(folder, "dangling", &file), EEXIST);
  EXPECT_EQ(file, kNoFile);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere"));
  ASSERT_EQ(CreateNewFile(folder, "part", &file), 0);
  ASSERT_EQ(WriteToFile(file, "whole", 5), 0);
  ASSERT_EQ(CloseFile(file), 0);

  // The rename replaces the name, not the file behind it: the record keeps
  // its bytes under its other name.
  EXPECT_EQ(RenameInFolder(folder, "part", "hard"), 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "hard"), "whole");
  EXPECT_EQ(ReadFileBytes(dir_ / "roster.csv"), "secret\r\n");

  EXPECT_EQ(RemoveFile(folder, "link"), 0);
  EXPECT_EQ(RemoveFile(folder, "link"), 0);  // gone already
  EXPECT_TRUE(std::filesystem::exists(dir_ / "roster.csv"));
  EXPECT_EQ(MakeFolder(folder, "returned"), 0);
  EXPECT_EQ(MakeFolder(folder, "returned"), 0);
  EXPECT_EQ(MakeFolder(folder, "folder-link"), EEXIST);
  EXPECT_EQ(MakeFolder(folder, "sheet.txt"), EEXIST);
  EXPECT_EQ(CloseFolder(folder), 0);
}

TEST_F(PlantedFolder, AListingNamesWhatEachEntryIsWithoutFollowingLinks) {
  const std::set<std::pair<std::string, PathKind>> expected = {
      {"sheet.txt", PathKind::kRegular},  {"roster.csv", PathKind::kRegular},
      {"hard", PathKind::kRegular},       {"link", PathKind::kSymbolicLink},
      {"dangling", PathKind::kSymbolicLink}, {"folder-link", PathKind::kSymbolicLink},
      {"fifo", PathKind::kOther},         {"folder", PathKind::kFolder},
  };
  std::vector<FolderEntry> by_path, held;
  ASSERT_EQ(ListFolder(dir_.path(), &by_path), 0);
  HostFolder folder;
  ASSERT_EQ(OpenFolder(dir_.path(), &folder), 0);
  ASSERT_EQ(ListFolder(folder, &held), 0);
  ASSERT_EQ(ListFolder(folder, &held), 0);  // a second listing starts again at the top
  EXPECT_EQ(CloseFolder(folder), 0);
  for (const auto* entries : {&by_path, &held}) {
    std::set<std::pair<std::string, PathKind>> seen;
    for (const FolderEntry& entry : *entries) seen.insert({entry.name, entry.kind});
    EXPECT_EQ(seen, expected);
  }
  EXPECT_EQ(ListFolder(dir_ / "sheet.txt", &by_path), ENOTDIR);
}

// ---- Locks ----

// A child process that holds a lock on `path` until the parent lets it go.
class LockHolder {
 public:
  LockHolder(const std::string& path, LockMode mode) {
    int locked[2];
    if (::pipe(locked) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(locked[0]);
      ::close(release_[1]);
      // A write lock needs a file open for writing, a read lock one open for reading.
      HostFile file;
      const int opened =
          mode == LockMode::kExclusive ? CreateFileForWriting(path, &file) : OpenFileForReading(path, &file);
      if (opened != 0) ::_exit(2);
      if (LockFile(file, mode, {}) != 0) ::_exit(3);
      if (::write(locked[1], "L", 1) != 1) ::_exit(4);
      char byte;
      while (::read(release_[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(locked[1]);
    ::close(release_[0]);
    char byte;
    if (::read(locked[0], &byte, 1) != 1) throw std::runtime_error("the lock holder failed");
    ::close(locked[0]);
  }
  ~LockHolder() {
    Release();
    int status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  void Release() {
    if (release_[1] < 0) return;
    ::close(release_[1]);
    release_[1] = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
  int release_[2];
};

TEST(LockFile, AWaitIsAnnouncedWithTheHoldersProcessIdAndLastsUntilTheLockIsFree) {
  struct Case {
    LockMode held;
    LockMode asked;
    bool waits;
  };
  const Case kCases[] = {
      {LockMode::kShared, LockMode::kShared, false},
      {LockMode::kShared, LockMode::kExclusive, true},
      {LockMode::kExclusive, LockMode::kShared, true},
      {LockMode::kExclusive, LockMode::kExclusive, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.held)) + " then " + std::to_string(static_cast<int>(c.asked)));
    TempDir dir;
    const std::string path = dir / "class.lock";
    WriteFileBytes(path, "");
    LockHolder holder(path, c.held);
    HostFile file;
    ASSERT_EQ(c.asked == LockMode::kExclusive ? CreateFileForWriting(path, &file) : OpenFileForReading(path, &file), 0);
    std::optional<std::uint64_t> announced;
    // The holder lets go only once the wait is announced: a lock had
    // before that would be a lock taken in spite of the holder.
    const int error = LockFile(file, c.asked, [&](std::uint64_t holder_pid) {
      announced = holder_pid;
      holder.Release();
    });
    EXPECT_EQ(error, 0);
    EXPECT_EQ(announced.has_value(), c.waits);
    if (announced) {
      EXPECT_EQ(*announced, static_cast<std::uint64_t>(holder.pid()));
    }
    EXPECT_EQ(UnlockFile(file), 0);
    EXPECT_EQ(CloseFile(file), 0);
  }
}

TEST(LockFile, AnAppendingRunAnnouncesItsWaitToo) {
  TempDir dir;
  const std::string path = dir / "zorbi_z.txt";
  WriteFileBytes(path, "old\r\n");
  LockHolder holder(path, LockMode::kExclusive);
  std::optional<std::uint64_t> announced;
  HostFile file;
  ASSERT_EQ(OpenFileForAppending(path, &file, [&](std::uint64_t holder_pid) {
              announced = holder_pid;
              holder.Release();
            }),
            0);
  EXPECT_EQ(announced, std::optional<std::uint64_t>(holder.pid()));
  EXPECT_EQ(CloseFile(file), 0);
}

// In a child that defers interrupts and waits for a lock that is never let
// go: the interrupt, sent by `interrupt` once the wait is announced (from
// the announcement itself, or from a thread of its own), must end the wait.
RunResult InterruptedLockWait(const std::string& path, const std::function<void()>& interrupt, bool own_thread) {
  return RunInChild([&] {
    ::alarm(20);  // a wait that an interrupt did not end ends the child here
    DeferInterrupts();
    HostFile file;
    if (CreateFileForWriting(path, &file) != 0) ::_exit(2);
    std::thread interrupter;
    const int error = LockFile(file, LockMode::kExclusive, [&](std::uint64_t) {
      if (own_thread) {
        interrupter = std::thread(interrupt);
      } else {
        interrupt();
      }
    });
    if (interrupter.joinable()) interrupter.join();
    ::_exit(error == kErrorInterrupted && InterruptRequested() ? 0 : 3);
  });
}

TEST(LockFile, AnInterruptEndsTheWaitOfARunThatDefersInterrupts) {
  const auto after_a_while = [](std::function<void()> send) {
    return [send] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      send();
    };
  };
  struct Case {
    const char* name;
    std::function<void()> interrupt;
    bool own_thread;
  };
  const Case kCases[] = {
      // The signal comes to the process and may land on any of its threads.
      {"SIGINT to the process", after_a_while([] { ::kill(::getpid(), SIGINT); }), true},
      {"SIGTERM to the process", after_a_while([] { ::kill(::getpid(), SIGTERM); }), true},
      // Delivered to a thread that does not wait: passed on to the one that does.
      {"SIGHUP to another thread", after_a_while([] { ::raise(SIGHUP); }), true},
      // Noted before the wait itself has begun.
      {"SIGINT during the announcement", [] { ::raise(SIGINT); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "class.lock";
    WriteFileBytes(path, "");
    LockHolder holder(path, LockMode::kExclusive);
    const RunResult result = InterruptedLockWait(path, c.interrupt, c.own_thread);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 0);
  }
}

TEST(DeferInterrupts, AnInterruptIsNotedNotFatalAndAnIgnoredOneStaysIgnored) {
  struct Case {
    int signal_number;
    bool ignored_before;
    bool noted;
  };
  const Case kCases[] = {
      {SIGINT, false, true},
      {SIGTERM, false, true},
      {SIGHUP, false, true},
      {SIGHUP, true, false},  // started under nohup
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.signal_number) + (c.ignored_before ? " ignored" : ""));
    const RunResult result = RunInChild([&] {
      if (c.ignored_before) ::signal(c.signal_number, SIG_IGN);
      DeferInterrupts();
      if (InterruptRequested()) ::_exit(2);
      ::raise(c.signal_number);
      ::_exit(InterruptRequested() ? 10 : 11);
    });
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, c.noted ? 10 : 11);
  }
}

}  // namespace
}  // namespace zorbi
