// The generator as a program: options, and a password that forms no key.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace zorbi {
namespace {

using testing::kGeneratorPath;
using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::SnapshotFolder;
using testing::TempDir;

TEST(GeneratorProgram, HelpAndVersionTouchNoFile) {
  for (const char* option : {"--help", "--version"}) {
    TempDir dir;
    RunOptions options;
    options.working_directory = dir.path();
    RunResult result = RunProgram(kGeneratorPath, {option, "out/"}, options);
    EXPECT_EQ(result.exit_code, 0) << option;
    EXPECT_NE(result.standard_output.find("zorbi-gen"), std::string::npos) << option;
    EXPECT_TRUE(SnapshotFolder(dir.path()).empty()) << option;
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
    EXPECT_EQ(result.exit_code, 201);
    EXPECT_EQ(result.standard_output,
              "Heslo je prilis dlouhe: tak dlouhe heslo nelze pouzit (spolehlive staci do 24 znaku).\r\n");
    EXPECT_TRUE(SnapshotFolder(dir.path()).empty());
  }
}

}  // namespace
}  // namespace zorbi
