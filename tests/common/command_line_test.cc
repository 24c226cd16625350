#include "common/command_line.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

TEST(CommandLine, SplitsAtControlCharactersAndKeepsFourWords) {
  struct Case {
    std::vector<std::string> argv;
    std::vector<std::string> expected;  // arguments 1 to 5
  };
  const Case kCases[] = {
      {{}, {"", "", "", "", ""}},
      {{"heslo"}, {"heslo", "", "", "", ""}},
      {{"a b", "c\td"}, {"a", "b", "c", "d", ""}},           // no quoting: split at blank and tab
      {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", ""}},  // the fifth is ignored
      {{"\x01x\x1f", "y"}, {"x", "y", "", "", ""}},           // every code up to 0x20 separates
      {{"", "OUT/"}, {"OUT/", "", "", "", ""}},               // an empty word is no argument
      {{"\xE1\x21"}, {"\xE1\x21", "", "", "", ""}},           // codes above 0x20 are characters
  };
  for (const Case& c : kCases) {
    CommandLine line(c.argv);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(line.Argument(i), c.expected[i - 1]) << "argument " << i;
  }
}

}  // namespace
}  // namespace zorbi
