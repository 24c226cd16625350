// Each failure code from a real condition of the host, with the exact line on
// standard output and the exit code. Tests run as root, so nothing here relies
// on file permissions.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/failure_stop.h"
#include "common/text_file.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::RunInChild;
using testing::RunOptions;
using testing::RunResult;
using testing::TempDir;
using testing::WriteFileBytes;

// StopWithError ends its process, so each call runs in a child, and the parent compares what the
// child printed and returned. The code is written with three decimal digits and both parts of the
// site with four upper-case hex digits: 0xABCD and 0x00EF give ABCD:00EF.
TEST(StopWithError, WritesOneLineAndExitsWithTheCode) {
  struct Case {
    int code;
    FailureSite site;
    const char* line;
  };
  const Case kCases[] = {
      {2, {0x0001, 0x0010}, "Runtime error 002 at 0001:0010.\r\n"},
      {101, {0xABCD, 0x00EF}, "Runtime error 101 at ABCD:00EF.\r\n"},
      {162, {0, 0}, "Runtime error 162 at 0000:0000.\r\n"},
  };
  for (const Case& c : kCases) {
    RunResult result = RunInChild([&] { StopWithError(c.code, c.site); });
    EXPECT_EQ(result.standard_output, c.line);
    EXPECT_EQ(result.exit_code, c.code);
  }
}

TEST(FailureCodes, RealHostConditions) {
  TempDir dir;
  std::filesystem::create_directory(dir / "adir");
  WriteFileBytes(dir / "plain", "x");
  // On Linux /dev/full can be opened but fails every write with ENOSPC, so the link acts as a file
  // on a full disk.
  ASSERT_EQ(::symlink("/dev/full", (dir / "full").c_str()), 0);
  // A name of 300 bytes is over the usual Linux limit of 255 for one path component.
  const std::string too_long = dir.path() + "/" + std::string(300, 'n');

  struct Case {
    const char* name;
    std::function<void()> body;
    const char* line;
  };
  // The 7 given to each reader or writer comes back as 0007. The part behind the colon tells the
  // operation that failed: 0010 opening to read, 0020 creating, 0030 opening to append, 0060
  // writing a line and 0070 closing.
  const Case kCases[] = {
      {"missing file to read", [&] { TextReader(dir / "none.txt", 7).Open(); },
       "Runtime error 002 at 0007:0010.\r\n"},
      {"missing directory on read", [&] { TextReader(dir / "nodir/f.txt", 7).Open(); },
       "Runtime error 003 at 0007:0010.\r\n"},
      {"missing directory on create", [&] { TextWriter(dir / "nodir/f.txt", 7).Create(); },
       "Runtime error 003 at 0007:0020.\r\n"},
      {"missing directory on append", [&] { TextWriter(dir / "nodir/f.txt", 7).OpenAppendOrCreate(); },
       "Runtime error 003 at 0007:0030.\r\n"},
      {"a file used as a directory", [&] { TextWriter(dir / "plain/f.txt", 7).Create(); },
       "Runtime error 003 at 0007:0020.\r\n"},
      {"a name the host refuses as too long", [&] { TextWriter(too_long, 7).Create(); },
       "Runtime error 003 at 0007:0020.\r\n"},
      {"a directory in the place of a file to write", [&] { TextWriter(dir / "adir", 7).Create(); },
       "Runtime error 005 at 0007:0020.\r\n"},
      {"a directory in the place of a file to append", [&] { TextWriter(dir / "adir", 7).OpenAppendOrCreate(); },
       "Runtime error 005 at 0007:0030.\r\n"},
      {"a directory in the place of a file to read", [&] { TextReader(dir / "adir", 7).Open(); },
       "Runtime error 005 at 0007:0010.\r\n"},
      {"a full disk at the close",
       [&] {
         // One short line stays in the buffer, so the full disk is noticed only when Close writes
         // it out.
         TextWriter writer(dir / "full", 7);
         writer.Create();
         writer.WriteLine("x");
         writer.Close();
       },
       "Runtime error 101 at 0007:0070.\r\n"},
      {"a full disk while lines are written",
       [&] {
         TextWriter writer(dir / "full", 7);
         writer.OpenAppendOrCreate();
         // At least 400,000 bytes are more than the buffer holds, so a WriteLine fails before the
         // loop ends and no Close is needed.
         for (int i = 0; i < 100000; ++i) writer.WriteLine("line");
       },
       "Runtime error 101 at 0007:0060.\r\n"},
  };
  for (const Case& c : kCases) {
    RunResult result = RunInChild(c.body);
    EXPECT_EQ(result.standard_output, c.line) << c.name;
    // The text "Runtime error " is 14 characters long, so the three digits behind it are the
    // expected exit code: "002" gives 2.
    EXPECT_EQ(result.exit_code, std::stoi(std::string(c.line).substr(14, 3))) << c.name;
  }
}

TEST(FailureCodes, TooManyOpenFiles) {
  TempDir dir;
  // The file exists, so the open can fail only for want of a descriptor and not with code 2.
  WriteFileBytes(dir / "f.txt", "x");
  RunOptions options;
  options.open_file_limit = 3;  // standard input, output and error take them all
  RunResult result = RunInChild([&] { TextReader(dir / "f.txt", 7).Open(); }, options);
  EXPECT_EQ(result.standard_output, "Runtime error 004 at 0007:0010.\r\n");
  EXPECT_EQ(result.exit_code, 4);
}

TEST(FailureCodes, ReadOnlyFileSystemIsAWriteProtectedDisk) {
  // A read-only file system of our own: a tmpfs mounted read-only in a private
  // mount namespace of the child.
  TempDir dir;
  // An exit code that differs from the expected 150, so that a host which forbids the mount is
  // told apart from a wrong result.
  constexpr int kNoMountNamespace = 99;
  RunResult result = RunInChild([&] {
    // The order matters: the child first gets its own mount namespace, then makes all mounts in it
    // private so that nothing spreads to the host, and only then mounts over the folder. The first
    // step that fails ends the chain.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("zorbi", dir.path().c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
      ::_exit(kNoMountNamespace);
    TextWriter(dir / "f.txt", 7).Create();
  });
  // Tested before the expectations, which could not hold without the mount.
  if (result.exit_code == kNoMountNamespace) GTEST_SKIP() << "this host allows no private read-only mount";
  EXPECT_EQ(result.standard_output, "Runtime error 150 at 0007:0020.\r\n");
  EXPECT_EQ(result.exit_code, 150);
}

}  // namespace
}  // namespace zorbi
