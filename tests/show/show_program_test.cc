// The display program run as a child without a terminal: it prints the
// picture once and ends.
#include <gtest/gtest.h>

#include <sstream>

#include "show/picture.h"
#include "tests/show/show_program_path.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

// Runs the program with exactly this locale in force: LANG set, LC_ALL and
// LC_CTYPE empty, which counts as not set, both for the locale and for the
// program's own reading of the names.
RunResult RunShowWithLang(const std::vector<std::string>& arguments, const std::string& lang) {
  RunOptions options;
  options.environment = {"LC_ALL=", "LC_CTYPE=", "LANG=" + lang};
  return RunProgram(kShowPath, arguments, options);
}

// A final newline adds no empty line: "a\nb\n" gives a and b. The caption check below relies on
// this when it looks at the last line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ShowProgram, WithoutTerminalPrintsThePictureOnceAndEnds) {
  RunResult run = RunShowWithLang({}, "C.UTF-8");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_error, "");
  std::vector<std::string> lines = SplitLines(run.standard_output);
  EXPECT_LE(lines.size(), 24u);
  // Counts columns, not bytes, since the line characters of this locale take three bytes each.
  for (const std::string& line : lines) EXPECT_LE(ScreenColumns(line), 80u) << line;
  // back() needs at least one line, so empty output ends the test here.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Stisknete ENTER"), std::string::npos);
  EXPECT_EQ(run.standard_output.find('\x1b'), std::string::npos) << "no terminal controls in plain output";
}

TEST(ShowProgram, LocaleChoosesLineCharactersOrAscii) {
  struct Case {
    std::string lang;
    std::vector<std::string> arguments;
    bool utf8;
  };
  // The last row keeps a UTF-8 locale and shows that /her overrules it.
  const Case kCases[] = {
      {"C.UTF-8", {}, true},
      {"C", {}, false},
      {"POSIX", {}, false},
      {"xx_YY.UTF-8", {}, true},  // not installed: the name still says UTF-8
      {"C.UTF-8", {"/her"}, false},
  };
  for (const Case& c : kCases) {
    RunResult run = RunShowWithLang(c.arguments, c.lang);
    EXPECT_EQ(run.exit_code, 0) << c.lang;
    bool has_line_characters = run.standard_output.find("─") != std::string::npos;
    // Looking for "─" alone would miss other characters outside ASCII, such as the ε of a label,
    // so the whole output is examined too.
    bool all_ascii = true;
    // Where char is signed, the bytes of "─" are negative and would pass as below 0x80 without the
    // cast.
    for (char byte : run.standard_output) all_ascii = all_ascii && static_cast<unsigned char>(byte) < 0x80;
    EXPECT_EQ(has_line_characters, c.utf8) << c.lang;
    EXPECT_EQ(all_ascii, !c.utf8) << c.lang;
    EXPECT_NE(run.standard_output.find("Stisknete ENTER"), std::string::npos) << c.lang;
  }
}

TEST(ShowProgram, TellsVersionAndUsageAndRejectsUnknownSwitches) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string stdout_part;  // empty: nothing on standard output
    std::string stderr_part;  // empty: nothing on standard error
  };
  // Requests for information end with 0 and answer on standard output; refused lines end with 2
  // and complain on standard error. For a bare /W the message has to mention /W5, which the
  // argument itself does not contain.
  const Case kCases[] = {
      {{"--version"}, 0, "zorbi-show ", ""},
      {{"/ver"}, 0, "zorbi-show ", ""},
      {{"--help"}, 0, "/Wnn", ""},
      {{"/?"}, 0, "/KEY", ""},
      {{"/XYZ"}, 2, "", "unknown switch /XYZ"},
      {{"/W5", "/nope"}, 2, "", "unknown switch /nope"},
      {{"/W"}, 2, "", "/W5"},
      {{"file.gif"}, 2, "", "unexpected argument"},
  };
  for (const Case& c : kCases) {
    RunResult run = RunProgram(kShowPath, c.arguments);
    std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << label;
    // An empty part needs an exact comparison: find reports an empty string at position 0 of any
    // text, so it could not demand silence.
    if (c.stdout_part.empty()) {
      EXPECT_EQ(run.standard_output, "") << label;
    } else {
      EXPECT_NE(run.standard_output.find(c.stdout_part), std::string::npos) << label << ": " << run.standard_output;
    }
    if (c.stderr_part.empty()) {
      EXPECT_EQ(run.standard_error, "") << label;
    } else {
      EXPECT_NE(run.standard_error.find(c.stderr_part), std::string::npos) << label << ": " << run.standard_error;
    }
  }
}

TEST(ShowProgram, VersionIsOneLineWithThreeNumbers) {
  RunResult run = RunProgram(kShowPath, {"--version"});
  std::string version = run.standard_output;
  // Both ends must match before the cut below: the 11 characters of the prefix and the newline
  // make at least 12, so size() - 12 cannot wrap around.
  ASSERT_TRUE(version.starts_with("zorbi-show ") && version.ends_with("\n")) << version;
  // Cuts off prefix and newline: "zorbi-show 1.2.3\n" has 17 characters, so substr(11, 5) leaves
  // 1.2.3.
  version = version.substr(11, version.size() - 12);
  int dots = 0;
  for (char c : version) {
    dots += c == '.';
    // A newline in the middle is neither dot nor digit and fails here, which holds the output to
    // one line.
    EXPECT_TRUE(c == '.' || (c >= '0' && c <= '9')) << version;
  }
  EXPECT_EQ(dots, 2) << version;
}

}  // namespace
}  // namespace zorbi::testing
