/*
 * Holds NamesUtf8 to a table of locale and character set names: both spellings of UTF-8 count,
 * also behind a language or before a modifier, while UTF-16 and the empty name do not.
 */
#include "show/character_set.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

TEST(CharacterSet, RecognisesTheNamesOfUtf8) {
  struct Case {
    const char* name;
    bool utf8;
  };
  const Case kCases[] = {
      {"UTF-8", true},           {"utf8", true},
      {"C.UTF-8", true},         {"cs_CZ.utf8", true},
      {"cs_CZ.UTF-8@euro", true}, {"ANSI_X3.4-1968", false},
      {"ISO-8859-2", false},     {"C", false},
      {"POSIX", false},          {"", false},
      {"UTF-16", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(NamesUtf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace zorbi
