// Rosters as teachers bring them, through `zorbi-class new`: what the class
// record holds afterwards, or what is refused (and then nothing is written).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/password_maker.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

// One expected row of the class record: id, name and password are compared with columns 0, 1 and 2
// of class/roster.csv. The id is the final one, so it may have been made from the name or altered,
// as con-2 is for "Con".
struct Student {
  std::string id;
  std::string name;
  std::string password;  // "*" for a new one
};

// The rows below fill the members by position. An empty students list selects the refusal branch
// of the test, so a roster that is accepted but gives no students cannot be expressed here.
struct Case {
  const char* behaviour;
  std::string roster;
  std::vector<std::string> options;
  std::vector<Student> students;  // the class record; empty when refused
  // Searched for as a substring. An empty message is found at position 0 and so accepts whatever
  // standard error holds.
  std::string message;            // part of what standard error says: the refusal, or a note
};

const Case kCases[] = {
    {"a plain list with LF, names with diacritics, ids made from them",
     "Jana Nováková\nŠťastný Řehoř\n",
     {},
     {{"jana-novakova", "Jana Nováková", "*"},
      {"stastny-rehor", "Šťastný Řehoř", "*"}},
     ""},
    {"CSV from a spreadsheet: BOM, CR LF, columns in any order, quoted comma and quote",
     "\xEF\xBB\xBFpassword,Class,NAME,id\r\nheslo1,3A,\"Müller, Jörg\",\r\n,3A,\"Anna \"\"Ann\"\" Groß\",ag\r\n",
     {},
     {{"mueller-joerg", "Müller, Jörg", "heslo1"}, {"ag", "Anna \"Ann\" Groß", "*"}},
     ""},
    {"semicolons as a spreadsheet in Czech writes them, blank lines skipped",
     "name;id\r\n\r\nPetr Král;\r\nPetr Král;\r\n",
     {},
     {{"petr-kral", "Petr Král", "*"}, {"petr-kral-2", "Petr Král", "*"}},
     "note: roster.txt:4: Petr Král gets the id petr-kral-2"},
    {"a name of a line that spans two lines in quotes is refused",
     "name\n\"Jan\nNovak\"\n", {}, {}, "roster.txt:2: the name holds a line end"},
    {"two students with one id", "name,id\nA,x\nB,X\n", {}, {}, "roster.txt:3: the id \"X\" of B is already that of A (x) on line 2"},
    {"a path in an id", "name,id\nA,../a\n", {}, {}, "roster.txt:2: an id must not begin with \".\""},
    {"an id with a separator", "name,id\nA,a/b\n", {}, {}, "roster.txt:2: an id must not contain a path separator"},
    {"a device name of Windows as an id", "name,id\nA,NUL.txt\n", {}, {}, "roster.txt:2: \"NUL.txt\" names a device"},
    {"an id made from a name that is a device name", "Con\n", {}, {{"con-2", "Con", "*"}}, ""},
    {"an empty name", "name,id\n,x\n", {}, {}, "roster.txt:2: the name is empty"},
    {"a name without any letter for an id", "李\n", {}, {}, "roster.txt:1: no id can be made"},
    {"a roster in a Windows code page is read as one, and said so", "Jana Nov\xE1kov\xE1\n", {},
     {{"jana-novakova", "Jana Nováková", "*"}}, "note: roster.txt: not UTF-8, read as Windows-1250"},
    {"a roster said to be UTF-8 that is not", "Jana Nov\xE1kov\xE1\n", {"--encoding", "utf-8"}, {},
     "roster.txt:1: the name is not UTF-8"},
    {"a picture given as the roster", "\x89PNG\r\n\x1A\n", {}, {}, "roster.txt: a PNG picture, not a roster"},
    {"a password too long to form a key", "name,password\nA," + std::string(40, 'z') + "\n", {}, {},
     "roster.txt:2: the password of A (a) is too long"},
    {"two given passwords with one assignment, both students named",
     "name,password\nA,abc\nB,ABC\n", {}, {}, "roster.txt:3: the password of B (b) gives the same assignment (key"},
    {"the same assignment let through when asked", "name,password\nA,abc\nB,ABC\n",
     {"--allow-same-assignment"}, {{"a", "A", "abc"}, {"b", "B", "ABC"}}, ""},
    {"a header without a name column", "id,password\nx,y\n", {}, {}, "roster.txt:1: the header names no column"},
    {"a header of columns without a name column, in a spreadsheet's language",
     "Třída;Body;Známka\n3A;10;1\n", {}, {}, "roster.txt:1: the first line has columns, but none"},
    {"Czech headings: the surname and the first name give the name",
     "Příjmení;Jméno;Třída\nNováková;Jana;3A\n", {}, {{"jana-novakova", "Jana Nováková", "*"}}, ""},
    {"passwords that zorbi-gen takes only at its prompt, let through with a warning",
     "name,password\nA,xXx\nB,two words\n", {}, {{"a", "A", "xXx"}, {"b", "B", "two words"}},
     "warning: roster.txt:3: the password of B (b) holds a blank"},
    {"a quote that never closes", "name\n\"Jana\n", {}, {}, "roster.txt:2: a quote opens here and never closes"},
};

TEST(Roster, EachCaseGivesItsClassRecordOrIsRefusedWithItsLine) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    // A fresh folder for each case: a class folder left by an accepted roster would make the next
    // refused one fail its check that nothing was written.
    TempDir folder;
    // The file name is part of the expectation, since the messages begin with "roster.txt".
    WriteFileBytes(folder / "roster.txt", c.roster);
    // The templates come from the source tree, so the result does not depend on what lies beside
    // the tool.
    std::vector<std::string> arguments = {"new", "roster.txt", "class", "--templates",
                                          std::string(kSourceDir) + "/templates"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    RunResult run = RunClassTool(folder, arguments);
    // Checked before the branch, because notes and warnings of accepted rosters are expected here
    // as well as refusals.
    EXPECT_NE(run.standard_error.find(c.message), std::string::npos) << run.standard_error;
    if (c.students.empty()) {
      EXPECT_EQ(run.exit_code, 1);
      EXPECT_FALSE(FileExists(folder / "class")) << "nothing is written";
      continue;
    }
    // An assertion here ends the whole test, so later cases do not run; the rows read below would
    // mean nothing after a failed run.
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    std::vector<std::vector<std::string>> rows = CsvRows(folder / "class/roster.csv");
    // With equal counts, index i below is the same student in both lists, and the order of the
    // roster is checked along with its contents.
    ASSERT_EQ(rows.size(), c.students.size());
    // One flag for each key from 0 to 32767, all unset at the start of each case. Keys may repeat
    // between cases but not between the new passwords of one class.
    std::vector<bool> keys(32768);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], c.students[i].id);
      EXPECT_EQ(rows[i][1], c.students[i].name);
      if (c.students[i].password != "*") {
        EXPECT_EQ(rows[i][2], c.students[i].password);
        // A given password is compared as it stands and leaves no flag behind, so the checks below
        // concern new passwords only.
        continue;
      }
      const std::string& password = rows[i][2];
      EXPECT_EQ(password.size(), kShortestNewPassword);
      EXPECT_EQ(password.find_first_not_of(kPasswordAlphabet), std::string::npos) << password;
      int key = std::stoi(rows[i][3]);
      // The flag is tested before it is set; the other order would report every student as a
      // duplicate.
      EXPECT_FALSE(keys[key]) << "two students with key " << key;
      keys[key] = true;
    }
  }
}

}  // namespace
}  // namespace zorbi::testing
