#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "common/text_file.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(TextWriter, CreateEmptiesAnExistingFileAndEndsLinesWithCrLf) {
  TempDir dir;
  WriteFileBytes(dir / "f.txt", "old content that is longer\r\n");
  TextWriter writer(dir / "f.txt", 1);
  writer.Create();
  writer.WriteLine("a");
  writer.WriteLine("");
  writer.Close();
  EXPECT_EQ(ReadFileBytes(dir / "f.txt"), "a\r\n\r\n");
}

TEST(TextWriter, LinesLongerThanTheBufferArriveWhole) {
  TempDir dir;
  std::string big(200000, 'z');
  TextWriter writer(dir / "f.txt", 1);
  writer.Create();
  writer.WriteLine(big);
  writer.WriteLine(big);
  writer.Close();
  EXPECT_EQ(ReadFileBytes(dir / "f.txt"), big + "\r\n" + big + "\r\n");
}

TEST(TextWriter, OpenAppendOrCreateCutsAtTheFirstCtrlZOfTheLast128Bytes) {
  const std::string far(200, 'f');
  struct Case {
    const char* name;
    std::string before;  // nullopt-like: "<missing>" means no file
    std::string after;   // after appending "new"
  };
  const Case kCases[] = {
      {"missing file is created", "<missing>", "new\r\n"},
      {"empty file", "", "new\r\n"},
      {"no Ctrl-Z", "old\r\n", "old\r\nnew\r\n"},
      {"Ctrl-Z at the end", "old\r\n\x1a", "old\r\nnew\r\n"},
      {"first of two Ctrl-Z", "old\r\n\x1a" "x\x1a", "old\r\nnew\r\n"},
      {"Ctrl-Z 128 bytes from the end is cut", "\r\x1a" + std::string(127, 'b'), "\rnew\r\n"},
      {"Ctrl-Z 129 bytes from the end is kept", "a\x1a" + std::string(126, 'b') + "\r\n",
       "a\x1a" + std::string(126, 'b') + "\r\nnew\r\n"},
      {"only the tail is searched", "\x1a" + far + "\n", "\x1a" + far + "\nnew\r\n"},
      // A last line without its line end (a run killed while writing, an
      // editor) gets CR LF, also when it ends right in front of the cut.
      {"a last line without line end", "old", "old\r\nnew\r\n"},
      {"a last line without line end in front of the Ctrl-Z", std::string(200, 'c') + "\x1a",
       std::string(200, 'c') + "\r\nnew\r\n"},
      {"a cut at the start of the last 128 bytes", "x\x1a" + std::string(127, 'd'), "x\r\nnew\r\n"},
      {"a file that is only a Ctrl-Z", "\x1a", "new\r\n"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    if (c.before != "<missing>") WriteFileBytes(dir / "f.txt", c.before);
    TextWriter writer(dir / "f.txt", 1);
    writer.OpenAppendOrCreate();
    writer.WriteLine("new");
    writer.Close();
    EXPECT_EQ(ReadFileBytes(dir / "f.txt"), c.after) << c.name;
  }
}

// As an unprivileged user, a file that cannot be opened for reading and
// writing stops the append with "access denied" and keeps its content: one
// that may not be written at all, and one that may be written but not read.
TEST(TextWriter, OpenAppendOrCreateKeepsAnExistingFileItCannotOpen) {
  constexpr uid_t kNobody = 65534;
  for (mode_t mode : {0444, 0222}) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir / "zorbi_z.txt";
    WriteFileBytes(path, "old sheets\r\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    testing::RunResult result = testing::RunInChild([&] {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
      TextWriter writer(path, 3);
      writer.OpenAppendOrCreate();
      writer.WriteLine("new");
      writer.Close();
    });
    if (result.exit_code == 99) GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(result.standard_output, "Runtime error 005 at 0003:0030.\r\n") << std::oct << mode;
    EXPECT_EQ(result.exit_code, 5);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(ReadFileBytes(path), "old sheets\r\n") << std::oct << mode;
  }
}

}  // namespace
}  // namespace zorbi
