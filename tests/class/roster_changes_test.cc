// What `new` tells of a roster that changed since the class was made: the
// students it no longer names, and a new name close to one of theirs. It
// goes on in every case: the warnings change nothing that is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class/roster_changes.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

const std::string kTemplates = std::string(kSourceDir) + "/templates";

constexpr const char* kFirstRoster = "name\nTereza Nová\nPetr Král\nJana Malá\n";

TEST(RosterChanges, NewWarnsOfWhomTheRosterNoLongerNamesAndGoesOn) {
  struct Case {
    const char* name;
    const char* roster;
    std::vector<std::string> told;      // parts of standard error
    std::vector<std::string> not_told;
    int students;                        // in the class afterwards
  };
  const Case kCases[] = {
      {"the same roster", kFirstRoster, {}, {"warning"}, 3},
      {"a name spelt anew",
       "name\nTerezie Nová\nPetr Král\nJana Malá\n",
       {"Tereza Nová (tereza-nova) is in the class record but no longer in the roster",
        "roster.csv:2: Terezie Nová is made a new student (terezie-nova), close to Tereza Nová (tereza-nova)",
        "a spelling fix? give the id tereza-nova"},
       {"Petr Král (petr-kral) is"},
       4},
      {"the spelling fix given with the id", "name,id\nTerezie Nová,tereza-nova\nPetr Král,\nJana Malá,\n", {},
       {"warning"}, 3},
      {"a student dropped, another added",
       "name\nTereza Nová\nJana Malá\nKarel Novotný\n",
       {"Petr Král (petr-kral) is in the class record but no longer in the roster",
        "zorbi-class remove class petr-kral"},
       {"spelling fix"},
       4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    WriteFileBytes(root / "roster.csv", kFirstRoster);
    ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
    WriteFileBytes(root / "roster.csv", c.roster);
    const RunResult run = RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates});
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    for (const std::string& told : c.told) EXPECT_NE(run.standard_error.find(told), std::string::npos) << told;
    for (const std::string& not_told : c.not_told)
      EXPECT_EQ(run.standard_error.find(not_told), std::string::npos) << run.standard_error;
    EXPECT_EQ(CsvRows(root / "class/roster.csv").size(), static_cast<std::size_t>(c.students));
  }
}

TEST(RosterChanges, NamesAreCloseWhenAFewLettersDiffer) {
  struct Case {
    const char* a;
    const char* b;
    bool close;
  };
  const Case kCases[] = {
      {"Tereza Nová", "Terezie Nová", true},       // two edits
      {"Jan Novák", "Jana Nováková", false},       // four
      {"Jörg Müller", "Joerg Mueller", false},     // folded alike: the same id, refused elsewhere
      {"Jorg Muller", "Joerg Mueller", true},
      {"Eva Malá", "Ema Malá", true},
      {"Li Wu", "Lu Wa", false},                   // two edits in five letters
      {"Petr Král", "Karel Novotný", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(NamesAreClose(c.a, c.b), c.close);
    EXPECT_EQ(NamesAreClose(c.b, c.a), c.close);
  }
}

}  // namespace
}  // namespace zorbi::testing
