/*
 * Checks that only names of the form name.digits-digits.new pass as left-over replacements, and
 * that freshly made names pass too.
 */
#include "common/replacement_name.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

// Left-over replacements are removed by their names: a teacher's file must
// never pass for one.
TEST(ReplacementName, OnlyItsOwnNamesAreTakenForLeftOvers) {
  struct Case {
    std::string_view name;
    bool left_over;
  };
  // From ".4711-1.new" on, each row breaks one part of the form: no name in front, a number
  // missing or with a letter in it, or text behind ".new".
  const Case kCases[] = {
      {"roster.csv.4711-1.new", true},
      {"print.html.1-12.new", true},
      {"roster.csv", false},
      {"notes.new", false},
      {"roster.csv.new", false},
      {".4711-1.new", false},
      {"roster.csv.4711-.new", false},
      {"roster.csv.-1.new", false},
      {"roster.csv.47a1-1.new", false},
      {"roster.csv.4711-1.new.txt", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsReplacementName(c.name), c.left_over) << c.name;
}

TEST(ReplacementName, NamesDifferWithinARunAndAreKnownAgain) {
  const std::string first = ReplacementName("class/print.html");
  // The argument is the same as before, so the difference has to come from the call itself.
  const std::string second = ReplacementName("class/print.html");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with("class/print.html."));
  EXPECT_TRUE(IsReplacementName(first));
}

}  // namespace
}  // namespace zorbi
