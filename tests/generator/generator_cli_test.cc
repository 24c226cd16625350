// The generator as a program: options, and a password that forms no key.
#include <gtest/gtest.h>

#include <string>

#include "common/information_option.h"
#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::kGeneratorPath;
using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::SnapshotFolder;
using testing::TempDir;

// `out/` stands where the prefix of the first sheet would, and the folder holds no templates. An
// ordinary run would fail here, so exit code 0 and an empty folder show that the option ends the
// run before any sheet is tried.
TEST(GeneratorProgram, HelpAndVersionTouchNoFile) {
  struct Case {
    const char* option;
    bool whole;  // the output is `output` itself, else it begins with it
    std::string output;
  };
  const Case kCases[] = {
      {"--help", false, "Usage: zorbi-gen "},
      {"--version", true, VersionLine("zorbi-gen")},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    RunOptions options;
    options.working_directory = dir.path();
    RunResult result = RunProgram(kGeneratorPath, {c.option, "out/"}, options);
    EXPECT_EQ(result.exit_code, 0) << c.option;
    if (c.whole) {
      EXPECT_EQ(result.standard_output, c.output);
    } else {
      // Searching back from position 0 can match only there, so a result of 0 means the output
      // begins with the text.
      EXPECT_EQ(result.standard_output.rfind(c.output, 0), 0u) << result.standard_output;
    }
    EXPECT_TRUE(SnapshotFolder(dir.path()).empty()) << c.option;
  }
}

TEST(GeneratorProgram, PasswordTooLongStopsBeforeAnyFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string standard_input;
  };
  const Case kCases[] = {
      {{std::string(25, '\xFF')}, ""},
      {{std::string(40, 'z')}, ""},
      {{"xXx"}, std::string(40, 'z') + "\n"},  // typed at the prompt (through a pipe)
  };
  for (const Case& c : kCases) {
    TempDir dir;
    RunOptions options;
    options.working_directory = dir.path();
    options.standard_input = c.standard_input;
    RunResult result = RunProgram(kGeneratorPath, c.arguments, options);
    // No templates are copied in, yet the code is 201 and not the 2 of a missing template: the
    // password is judged first. As the whole output must match, the third case also shows that no
    // prompt text is printed when input comes through a pipe.
    EXPECT_EQ(result.exit_code, 201);
    EXPECT_EQ(result.standard_output,
              "Heslo je prilis dlouhe: tak dlouhe heslo nelze pouzit (spolehlive staci do 24 znaku).\r\n");
    EXPECT_TRUE(SnapshotFolder(dir.path()).empty());
  }
}

}  // namespace
}  // namespace zorbi
