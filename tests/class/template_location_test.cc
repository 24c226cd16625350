// The class tool finds the sample templates from its own place, as each
// release unpacks: an installation or the tar.gz (bin/ beside share/zorbi/),
// the zip (side by side). Without them it says where it looked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/class/class_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::TempDir;

TEST(TemplateLocation, FoundBesideTheProgramAsEachReleaseUnpacks) {
  struct Case {
    const char* name;
    std::string program_folder;    // below the unpacked tree
    std::string templates_folder;  // empty: none shipped
  };
  const Case kCases[] = {
      {"installation or tar.gz", "zorbi/bin", "zorbi/share/zorbi"},
      {"zip", "zorbi", "zorbi"},
      {"none beside the program", "zorbi/bin", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir unpacked, work;
    const std::filesystem::path program = unpacked / (c.program_folder + "/zorbi-class");
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(testing::kClassToolPath, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    if (!c.templates_folder.empty()) {
      std::filesystem::create_directories(unpacked / c.templates_folder);
      testing::CopyShippedTemplatesInto(unpacked / c.templates_folder);
    }
    testing::WriteFileBytes(work / "roster.csv", "name,id,password\nJana Novakova,jn,heslo\n");
    RunOptions in_work;
    in_work.working_directory = work.path();
    RunResult made = RunProgram(program.string(), {"new", "roster.csv", "class"}, in_work);
    if (c.templates_folder.empty()) {
      EXPECT_EQ(made.exit_code, 1);
      const std::string above = unpacked / "zorbi";
      EXPECT_NE(made.standard_error.find("class/templates, " + above + "/share/zorbi, " + above + "/bin"),
                std::string::npos)
          << made.standard_error;
      EXPECT_FALSE(testing::FileExists(work / "class/roster.csv"));
    } else {
      EXPECT_EQ(made.exit_code, 0) << made.standard_error;
      EXPECT_TRUE(testing::FileExists(work / "class/students/jn/zorbi_s.txt"));
    }
  }
}

}  // namespace
}  // namespace zorbi
