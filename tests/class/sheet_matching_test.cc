/*
 * Checks that a returned sheet goes to the student whose id stands in brackets on its first line,
 * and failing that to the one whose id is the file name. Each row passes through
 * MatchReturnedSheet with the same two ids, and an empty result means that neither student was
 * found.
 */
#include "class/sheet_matching.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

struct Case {
  const char* behaviour;
  const char* first_line;
  const char* file_name;
  const char* student;  // "" when the sheet matches nobody
};

const Case kCases[] = {
    {"the name line names the id", "Student: Jana Nováková (jana-novakova)", "homework.txt",
     "jana-novakova"},
    {"the name line wins over a file name of another student", "Student: Petr Kral (petr-kral)", "jana-novakova.txt",
     "petr-kral"},
    {"a byte order mark in front of the name line", "\xEF\xBB\xBFStudent: Petr Kral (petr-kral)", "x.txt",
     "petr-kral"},
    {"blanks an editor left behind the name line", "Student: Petr Kral (petr-kral)  ", "x.txt", "petr-kral"},
    {"a name line of another class falls back to the file name", "Student: Eva Mala (eva-mala)", "petr-kral.txt",
     "petr-kral"},
    {"the file name alone, as the id", "VALCOVY KONDENZATOR", "petr-kral", "petr-kral"},
    {"the file name with an extension, in other letter case", "", "Petr-Kral.TXT", "petr-kral"},
    {"a file name that only begins with an id", "", "petr-kral-v2.txt", ""},
    {"the name line without its id", "Student: Petr Kral", "sheet.txt", ""},
    {"nothing names a student", "VALCOVY KONDENZATOR", "zorbi_s.txt", ""},
    {"binary bytes", "\x7F" "ELF\x02\x01", "a.out", ""},
};

TEST(SheetMatching, EachSheetGoesToTheStudentItNamesOrToNobody) {
  // The id eva-mala is not in this class, which is why the row with her name line falls back to
  // petr-kral.txt.
  const IdsOfClass ids({"jana-novakova", "petr-kral"});
  for (const Case& c : kCases) {
    EXPECT_EQ(MatchReturnedSheet(c.first_line, c.file_name, ids), c.student) << c.behaviour;
  }
}

}  // namespace
}  // namespace zorbi
