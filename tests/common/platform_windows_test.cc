// The Windows table of host errors, row by row, and the platform's file
// calls on the host's own conditions (run under wine in CI).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/text_file.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(HostErrorTable, MapsEachWindowsErrorOntoItsFailureCode) {
  struct Case {
    int error;
    int code;
  };
  // Several errors may share one code, but the device errors run in step: ERROR_WRITE_PROTECT is
  // 19 and gives 150, ERROR_GEN_FAILURE is 31 and gives 162, so each code of that run is the
  // Windows number plus 131. The last row stands for errors outside the table, which fall to
  // kGeneralFailure.
  const Case kCases[] = {
      {ERROR_FILE_NOT_FOUND, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, kPathNotFound},
      {ERROR_INVALID_DRIVE, kPathNotFound},
      {ERROR_INVALID_NAME, kPathNotFound},
      {ERROR_BAD_PATHNAME, kPathNotFound},
      {ERROR_DIRECTORY, kPathNotFound},
      {ERROR_FILENAME_EXCED_RANGE, kPathNotFound},
      {ERROR_BAD_NETPATH, kPathNotFound},
      {ERROR_BAD_NET_NAME, kPathNotFound},
      {ERROR_CANT_RESOLVE_FILENAME, kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, kAccessDenied},
      {ERROR_SHARING_VIOLATION, kAccessDenied},
      {ERROR_LOCK_VIOLATION, kAccessDenied},
      {ERROR_CANT_ACCESS_FILE, kAccessDenied},
      {kErrorSymbolicLink, kAccessDenied},
      {kErrorNotRegularFile, kAccessDenied},
      {kErrorHardLink, kAccessDenied},
      {kErrorInterrupted, kUserInterrupt},
      {ERROR_DISK_FULL, kDiskWriteError},
      {ERROR_HANDLE_DISK_FULL, kDiskWriteError},
      {1295, kDiskWriteError},  // ERROR_DISK_QUOTA_EXCEEDED
      {ERROR_FILE_TOO_LARGE, kDiskWriteError},
      {ERROR_WRITE_PROTECT, 150},
      {ERROR_BAD_UNIT, 151},
      {ERROR_NOT_READY, 152},
      {ERROR_BAD_COMMAND, 153},
      {ERROR_CRC, 154},
      {ERROR_BAD_LENGTH, 155},
      {ERROR_SEEK, 156},
      {ERROR_NOT_DOS_DISK, 157},
      {ERROR_SECTOR_NOT_FOUND, 158},
      {ERROR_OUT_OF_PAPER, 159},
      {ERROR_WRITE_FAULT, 160},
      {ERROR_READ_FAULT, 161},
      {ERROR_GEN_FAILURE, 162},
      {ERROR_NO_MEDIA_IN_DRIVE, kDriveNotReady},
      {ERROR_DEV_NOT_EXIST, kDriveNotReady},
      {ERROR_INVALID_HANDLE, kGeneralFailure},  // not listed
  };
  for (const Case& c : kCases) EXPECT_EQ(FailureCodeForHostError(c.error, "f.txt"), c.code) << c.error;
}

TEST(WindowsFiles, OpeningFailsWithTheSystemsOwnReasons) {
  TempDir dir;
  WriteFileBytes(dir / "file.txt", "x");
  struct Case {
    const char* name;
    std::string path;
    int code;
  };
  const Case kCases[] = {
      {"missing file", dir / "missing.txt", kFileNotFound},
      {"missing folder", dir / "missing/f.txt", kPathNotFound},
      {"a folder where a file is named", dir.path(), kAccessDenied},
  };
  for (const Case& c : kCases) {
    HostFile file = kNoFile;
    // The error is still the host's number here and becomes a failure code on the next line, so a
    // row checks the open and the table together. For the folder row either ERROR_ACCESS_DENIED or
    // kErrorNotRegularFile would do, as the table maps both to kAccessDenied.
    int error = OpenFileForReading(c.path, &file);
    EXPECT_EQ(FailureCodeForHostError(error, c.path), c.code) << c.name;
    if (file != kNoFile) CloseFile(file);
  }
}

TEST(WindowsFiles, LinesAreWrittenAndReadAsBytes) {
  TempDir dir;
  // A collection that ends in a Ctrl-Z, with CR LF inside: appending cuts
  // at the Ctrl-Z and adds CR LF, never CR CR LF.
  WriteFileBytes(dir / "z.txt", "old\r\n\x1a");
  TextWriter writer(dir / "z.txt", 1);
  // The Ctrl-Z is at offset 5 of the old content, so the file is cut to its first 5 bytes and the
  // 5 bytes of the new line follow from there.
  writer.OpenAppendOrCreate();
  writer.WriteLine("new");
  writer.Close();
  EXPECT_EQ(ReadFileBytes(dir / "z.txt"), "old\r\nnew\r\n");

  TextReader reader(dir / "z.txt", 1);
  reader.Open();
  EXPECT_EQ(reader.ReadLine(), "old");
  EXPECT_EQ(reader.ReadLine(), "new");
  EXPECT_TRUE(reader.AtEnd());
  reader.Close();
}

TEST(WindowsFiles, CreateRefusingLinkEmptiesAnOrdinaryFile) {
  TempDir dir;
  WriteFileBytes(dir / "p.txt", "old content");
  HostFile file = kNoFile;
  // The old content has 11 bytes and only 3 are written, so an open that did not empty the file
  // would leave " content" behind the new line.
  ASSERT_EQ(CreateFileRefusingLink(dir / "p.txt", &file), 0);
  ASSERT_EQ(WriteToFile(file, "a\r\n", 3), 0);
  ASSERT_EQ(CloseFile(file), 0);
  EXPECT_EQ(ReadFileBytes(dir / "p.txt"), "a\r\n");
}

TEST(WindowsFiles, AppendingWaitsForTheLockOfAnotherAppend) {
  TempDir dir;
  const std::string path = dir / "v.dat";
  HostFile first = kNoFile;
  // No separate lock call is needed: OpenFileForAppending takes the lock itself, and the handle
  // holds it until CloseFile(first) below.
  ASSERT_EQ(OpenFileForAppending(path, &first), 0);
  std::atomic<bool> first_closed = false;
  std::atomic<bool> second_saw_close = false;
  std::thread second([&] {
    HostFile file = kNoFile;
    if (OpenFileForAppending(path, &file) != 0) return;
    // Read right after the open returns. An open that did not wait would come back during the
    // pause below and find the flag still false.
    second_saw_close = first_closed.load();
    std::size_t got = 0;
    char bytes[8] = {};
    ReadFromFileAt(file, 0, bytes, sizeof bytes, &got);
    EXPECT_EQ(std::string(bytes, got), "first\r\n");  // nothing of the first run was emptied
    CloseFile(file);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(WriteToFile(first, "first\r\n", 7), 0);
  // Must be set before the close: closing frees the lock, and the second thread may read the flag
  // before CloseFile has returned here.
  first_closed = true;
  ASSERT_EQ(CloseFile(first), 0);
  second.join();
  EXPECT_TRUE(second_saw_close) << "the second append went on while the first held the file";
}

// A folder with a regular file, a second name of another file, a folder and
// the null device's reserved name; symbolic links need a right that a test
// cannot count on, and are left to the POSIX tests.
TEST(WindowsStore, OnlyARegularFileOpensForReadingAndTellsWhichFileItIs) {
  TempDir dir;
  WriteFileBytes(dir / "sheet.txt", "sheet\r\n");
  WriteFileBytes(dir / "roster.csv", "secret\r\n");
  // Both names now lead to one file, so its link count is 2 whichever name opens it, while
  // sheet.txt keeps 1.
  ASSERT_TRUE(CreateHardLinkA((dir / "hard").c_str(), (dir / "roster.csv").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((dir / "folder").c_str(), nullptr));
  struct Case {
    const char* name;
    int error;
    std::uint32_t links;
  };
  const Case kCases[] = {
      {"sheet.txt", 0, 1},
      {"hard", 0, 2},
      {"folder", kErrorNotRegularFile, 0},
      {"NUL", kErrorNotRegularFile, 0},
      {"missing", ERROR_FILE_NOT_FOUND, 0},
  };
  HostFolder folder;
  ASSERT_EQ(OpenFolder(dir.path(), &folder), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set to 0 rather than kNoFile, so that the check below shows the refused open storing kNoFile
    // itself.
    HostFile file = 0;
    FileIdentity identity;
    EXPECT_EQ(OpenRegularFileForReading(folder, c.name, &file, &identity), c.error);
    if (c.error != 0) {
      EXPECT_EQ(file, kNoFile);
      continue;
    }
    EXPECT_EQ(identity.links, c.links);
    EXPECT_EQ(CloseFile(file), 0);
  }
  HostFile hard, record;
  FileIdentity of_hard, of_record;
  ASSERT_EQ(OpenRegularFileForReading(folder, "hard", &hard, &of_hard), 0);
  // This one goes by its full path with kNoFolder and gets its identity in a separate call, so the
  // comparison below also shows that both routes give the same identity.
  ASSERT_EQ(OpenRegularFileForReading(kNoFolder, dir / "roster.csv", &record, nullptr), 0);
  ASSERT_EQ(IdentityOfFile(record, &of_record), 0);
  EXPECT_TRUE(of_hard == of_record);
  CloseFile(hard);
  CloseFile(record);

  // The same rules for writing: a second name of the record is refused, and
  // the record keeps its bytes.
  HostFile written = 0;
  EXPECT_EQ(CreateFileRefusingLink(dir / "hard", &written), kErrorHardLink);
  EXPECT_EQ(written, kNoFile);
  // CreateFileRefusingLink empties an ordinary file, so the second name has to be noticed before
  // anything is cut; a refusal after that would leave the record empty.
  EXPECT_EQ(ReadFileBytes(dir / "roster.csv"), "secret\r\n");
  EXPECT_EQ(CloseFolder(folder), 0);

  HostFolder refused = 0;
  EXPECT_EQ(OpenFolder(dir / "sheet.txt", &refused), kErrorNotRegularFile);
  EXPECT_EQ(refused, kNoFolder);
}

TEST(WindowsStore, FolderCallsCreateRenameRemoveAndList) {
  TempDir dir;
  WriteFileBytes(dir / "sheet.txt", "sheet\r\n");
  HostFolder folder;
  ASSERT_EQ(OpenFolder(dir.path(), &folder), 0);
  HostFile file = 0;
  EXPECT_EQ(CreateNewFile(folder, "sheet.txt", &file), ERROR_FILE_EXISTS);
  EXPECT_EQ(file, kNoFile);
  ASSERT_EQ(CreateNewFile(folder, "part", &file), 0);
  ASSERT_EQ(WriteToFile(file, "whole", 5), 0);
  ASSERT_EQ(CloseFile(file), 0);
  // The rename takes the place of the existing sheet.txt, and part is gone afterwards, which the
  // listing at the end relies on.
  EXPECT_EQ(RenameInFolder(folder, "part", "sheet.txt"), 0);
  EXPECT_EQ(ReadFileBytes(dir / "sheet.txt"), "whole");
  EXPECT_EQ(MakeFolder(folder, "returned"), 0);
  EXPECT_EQ(MakeFolder(folder, "returned"), 0);
  // A folder that is already there counts as success, but a file of that name does not. The error
  // is not the ERROR_FILE_EXISTS that CreateNewFile gives.
  EXPECT_EQ(MakeFolder(folder, "sheet.txt"), ERROR_ALREADY_EXISTS);
  WriteFileBytes(dir / "gone.txt", "");
  EXPECT_EQ(RemoveFile(folder, "gone.txt"), 0);
  EXPECT_EQ(RemoveFile(folder, "gone.txt"), 0);

  std::vector<FolderEntry> entries;
  ASSERT_EQ(ListFolder(folder, &entries), 0);
  std::vector<std::pair<std::string, PathKind>> seen;
  for (const FolderEntry& entry : entries) seen.push_back({entry.name, entry.kind});
  // Sorting makes the check independent of the order of the listing. Unlike a set, a sorted vector
  // also shows an entry that was listed twice.
  std::sort(seen.begin(), seen.end());
  const std::vector<std::pair<std::string, PathKind>> expected = {{"returned", PathKind::kFolder},
                                                                  {"sheet.txt", PathKind::kRegular}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(CloseFolder(folder), 0);
}

// Windows locks belong to the handle, so two handles of one process stand
// for two programs here.
TEST(WindowsStore, AWaitForALockIsAnnouncedOnceAndLastsUntilTheLockIsFree) {
  struct Case {
    LockMode held;
    LockMode asked;
    bool waits;
  };
  const Case kCases[] = {
      {LockMode::kShared, LockMode::kShared, false},
      {LockMode::kShared, LockMode::kExclusive, true},
      {LockMode::kExclusive, LockMode::kShared, true},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    const std::string path = dir / "class.lock";
    WriteFileBytes(path, "");
    HostFile holder, waiter;
    // Windows grants an exclusive lock on a handle with read access alone, so both handles can be
    // opened for reading in every row.
    ASSERT_EQ(OpenFileForReading(path, &holder), 0);
    ASSERT_EQ(OpenFileForReading(path, &waiter), 0);
    ASSERT_EQ(LockFile(holder, c.held, {}), 0);
    int announcements = 0;
    std::thread release;
    EXPECT_EQ(LockFile(waiter, c.asked,
                       [&](std::uint64_t) {
                         ++announcements;
                         // The announcement runs before the lock is had, so the release may come
                         // before or after the wait itself begins; LockFile must return 0 either
                         // way.
                         release = std::thread([&] { UnlockFile(holder); });
                       }),
              0);
    // No thread was started if nothing was announced. Otherwise it has to end before holder is
    // closed, because it still uses that handle, and a std::thread destroyed while joinable ends
    // the program.
    if (release.joinable()) release.join();
    EXPECT_EQ(announcements, c.waits ? 1 : 0);
    CloseFile(waiter);
    CloseFile(holder);
  }
}

}  // namespace
}  // namespace zorbi
