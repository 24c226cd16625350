/*
 * Runs a table of texts through TrimmedText and compares each result.
 */
#include "common/trimmed_text.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

TEST(TrimmedText, CutsOnlyTheGivenBlanksAtTheEnds) {
  struct Case {
    std::string_view text;
    // A set of characters, not a sequence: " \t" cuts "\tname \t" to "name".
    std::string_view blanks;
    std::string_view trimmed;
  };
  const Case kCases[] = {
      {"  name  ", " ", "name"},
      {" two  words ", " ", "two  words"},
      {"\tname ", " ", "\tname"},
      {"\tname \t", " \t", "name"},
      {"   ", " ", ""},
      {"", " ", ""},
      {"x", " ", "x"},
  };
  // The quotes keep empty or blank texts visible in a failure message.
  for (const Case& c : kCases) EXPECT_EQ(TrimmedText(c.text, c.blanks), c.trimmed) << '"' << c.text << '"';
}

}  // namespace
}  // namespace zorbi
