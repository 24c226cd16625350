// Folder and file names beyond ASCII through the platform's file calls: the
// programs hold them as UTF-8, and the name on the disk is the one typed (on
// Windows the host's UTF-16 name, read back through the C++ library's own
// conversion). Runs on Linux and, under wine, on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "common/failure_stop.h"
#include "common/host_path.h"
#include "common/platform.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::TempDir;

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(folder), error))
    names.insert(entry.path().filename().string());
  EXPECT_FALSE(error) << folder;
  return names;
}

TEST(NonAsciiPaths, FoldersAndFilesAreNamedAsTyped) {
  struct Case {
    const char* name;
    std::string folder;
  };
  const Case kCases[] = {
      {"Czech", "Dvořák"},
      {"German", "fyzika-Müller"},
      {"Polish", "Żółć"},
      {"Cyrillic", "Физика"},
      {"Japanese", "日本"},
      {"beyond U+FFFF", "třída-\U0001F600"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string folder = dir / c.folder;
    std::error_code error;
    ASSERT_TRUE(std::filesystem::create_directory(HostPath(folder), error)) << error.message();
    EXPECT_TRUE(IsDirectory(folder));
    EXPECT_EQ(StatusOfPath(folder).kind, PathKind::kFolder);
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{c.folder});

    const std::string file = folder + "/" + c.folder + ".txt";
    HostFile handle = kNoFile;
    ASSERT_EQ(CreateFileForWriting(file, &handle), 0);
    ASSERT_EQ(WriteToFile(handle, "abc", 3), 0);
    ASSERT_EQ(CloseFile(handle), 0);
    EXPECT_EQ(StatusOfPath(file).kind, PathKind::kRegular);
    EXPECT_EQ(StatusOfPath(file).length, 3);

    const std::string renamed = folder + "/přejmenováno.txt";
    ASSERT_EQ(RenameFileOver(file, renamed), 0);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"přejmenováno.txt"});
    ASSERT_EQ(OpenFileForAppending(renamed, &handle), 0);
    ASSERT_EQ(CloseFile(handle), 0);
    ASSERT_EQ(OpenFileForReading(renamed, &handle), 0);
    char bytes[8];
    std::size_t got = 0;
    ASSERT_EQ(ReadFromFile(handle, bytes, sizeof bytes, &got), 0);
    EXPECT_EQ(std::string(bytes, got), "abc");
    ASSERT_EQ(CloseFile(handle), 0);
    EXPECT_EQ(FailureCodeForHostError(OpenFileForReading(folder + "/chybí.txt", &handle), folder + "/chybí.txt"),
              kFileNotFound);
  }
}

}  // namespace
}  // namespace zorbi
