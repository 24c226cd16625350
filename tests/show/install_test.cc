// `cmake --install` of the build tree into a staging folder: every file
// lands where the package expects it, and the installed display program runs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/checker/checker_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

const std::string kBinaryDir = ZORBI_BINARY_DIR;
// The cmake that configured this build.
const std::string kCMakeOfThisBuild = ZORBI_CMAKE_COMMAND;

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IXUSR) != 0;
}

TEST(Install, PutsProgramsManualPagesAndDrawingInPlace) {
  const std::string& cmake = kCMakeOfThisBuild;
  ASSERT_FALSE(cmake.empty());
  TempDir stage;
  RunResult install = RunProgram(cmake, {"--install", kBinaryDir, "--prefix", stage.path()});
  ASSERT_EQ(install.exit_code, 0) << install.standard_output << install.standard_error;

  for (const char* program : {"bin/zorbi-gen", "bin/zorbi-check", "bin/zorbi-show", "bin/zorbi-class"}) {
    EXPECT_TRUE(IsExecutableFile(stage / program)) << program;
  }
  for (const char* page : {"zorbi-gen.1", "zorbi-check.1", "zorbi-show.1", "zorbi-class.1"}) {
    std::string installed = stage / (std::string("share/man/man1/") + page);
    ASSERT_TRUE(FileExists(installed)) << page;
    EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(std::string(kSourceDir) + "/man/" + page)) << page;
  }
  EXPECT_EQ(ReadFileBytes(stage / "share/zorbi/capacitor.svg"),
            ReadFileBytes(std::string(kSourceDir) + "/illustration/capacitor.svg"));
  for (const char* name : {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"}) {
    EXPECT_EQ(ReadFileBytes(stage / (std::string("share/zorbi/") + name)),
              ShippedTemplate(name))
        << name;
  }

  RunResult version = RunProgram(stage / "bin/zorbi-show", {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.standard_output.starts_with("zorbi-show ")) << version.standard_output;

  // A whole term in miniature with the installed programs: generate from the
  // installed templates, fill in the key's own numbers, check.
  TempDir work;
  for (const char* name : {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"})
    WriteFileBytes(work / name, ReadFileBytes(stage / (std::string("share/zorbi/") + name)));
  RunOptions in_work;
  in_work.working_directory = work.path();
  ASSERT_EQ(RunProgram(stage / "bin/zorbi-gen", {"student01"}, in_work).exit_code, 0);
  const std::string sheet = ReadFileBytes(work / "zorbi_s.txt");
  const std::string key = ReadFileBytes(work / "zorbi_u.dat");
  WriteFileBytes(work / "zorbi_s.txt", SheetAnsweredWithKey(sheet, key));
  RunResult check = RunProgram(stage / "bin/zorbi-check", {"1", "2", "3", "./"}, in_work);
  EXPECT_EQ(check.exit_code, 0);
  EXPECT_EQ(check.standard_output, "");
  EXPECT_EQ(ReadFileBytes(work / "zorbi_p.txt"), key);
}

}  // namespace
}  // namespace zorbi::testing
