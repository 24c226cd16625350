// The roster's other columns (email, a class, the school's number) kept with
// each student in the class record, taken anew by each `new`, and carried
// into grades.csv.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

const std::string kTemplates = std::string(kSourceDir) + "/templates";

// The heading "E-mail" and the empty email of the second student are deliberate: the record must
// name the column "email" and keep the empty cell, so that the cells behind it do not shift.
const std::string kRoster =
    "name,id,password,E-mail,Třída\n"
    "Jana Nováková,jana,heslo1,jana@example.org,3A\n"
    "Petr Král,petr,heslo2,,3A\n";

// The record has an order of its own: id before name, key and variant added, then the kept
// columns. The comparison is byte for byte, CRLF line ends included.
const std::string kRecord =
    "id,name,password,key,variant,email,Třída\r\n"
    "jana,Jana Nováková,heslo1,607,2,jana@example.org,3A\r\n"
    "petr,Petr Král,heslo2,608,3,,3A\r\n";

// The rosters of a case build on each other: each is given to the same class, so the second one
// updates what the first made.
struct Case {
  const char* behaviour;
  std::vector<std::string> rosters;  // given to `new` one after another
  std::string record;                // roster.csv after the last run
  std::string told;                  // part of the last run's standard error
};

// Cases with two rosters tell apart a column that is missing, which leaves the cells alone, and
// one that is there, which is taken anew. In the fourth the second roster uses semicolons and
// leaves out oto: his row stays with an empty cell, petr is added at the end, and 00123 keeps its
// zeros because cells are text.
const Case kCases[] = {
    {"the kept columns stand behind the five, email first, named by the header", {kRoster}, kRecord, ""},
    {"a changed email changes that cell and nothing else",
     {kRoster, "name,id,password,E-mail,Třída\n"
               "Jana Nováková,jana,heslo1,jana.n@example.org,3A\n"
               "Petr Král,petr,heslo2,,3A\n"},
     "id,name,password,key,variant,email,Třída\r\n"
     "jana,Jana Nováková,heslo1,607,2,jana.n@example.org,3A\r\n"
     "petr,Petr Král,heslo2,608,3,,3A\r\n",
     "the kept columns of 1 student taken anew from the roster"},
    {"a roster without a kept column leaves its cells as they are",
     {kRoster, "name,id,password\nJana Nováková,jana,heslo1\nPetr Král,petr,heslo2\n"}, kRecord, ""},
    {"a record of the five columns gains a new column, empty where the roster names no one",
     {"name,id,password\nJana Nováková,jana,heslo1\nOto Bílý,oto,heslo3\n",
      "name;id;password;Číslo žáka\nJana Nováková;jana;heslo1;00123\nPetr Král;petr;heslo2;00124\n"},
     "id,name,password,key,variant,Číslo žáka\r\n"
     "jana,Jana Nováková,heslo1,607,2,00123\r\n"
     "oto,Oto Bílý,heslo3,609,2,\r\n"
     "petr,Petr Král,heslo2,608,3,00124\r\n",
     ""},
    {"a roster's column named as one of the record's own is not kept",
     {"name,id,password,Key\nJana Nováková,jana,heslo1,x\n"},
     "id,name,password,key,variant\r\njana,Jana Nováková,heslo1,607,2\r\n",
     "the column \"Key\" is not kept"},
    {"of two columns of one heading the first is kept",
     {"name,id,password,Třída,třída\nJana Nováková,jana,heslo1,3A,3B\n"},
     "id,name,password,key,variant,Třída\r\njana,Jana Nováková,heslo1,607,2,3A\r\n",
     "the column \"třída\" is not kept, a column before it has that name"},
};

TEST(KeptColumns, EachRunOfNewLeavesTheRecordItsRosterGives) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    TempDir folder;
    // Declared outside the loop, so that after it `run` is the last `new`, whose messages are
    // checked.
    RunResult run;
    for (const std::string& roster : c.rosters) {
      WriteFileBytes(folder / "roster.csv", roster);
      run = RunClassTool(folder, {"new", "roster.csv", "class", "--templates", kTemplates});
      ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    }
    EXPECT_EQ(ReadFileBytes(folder / "class/roster.csv"), c.record);
    // An empty `told` is found in each text, so those cases ask nothing of standard error.
    EXPECT_NE(run.standard_error.find(c.told), std::string::npos) << run.standard_error;
    // The record reads for every command that follows.
    EXPECT_EQ(RunClassTool(folder, {"grade", "class"}).exit_code, 0);
  }
}

TEST(KeptColumns, GradesCsvCarriesThemBehindItsOwnColumnsWithoutFormulas) {
  TempDir folder;
  WriteFileBytes(folder / "roster.csv",
                 "name,id,password,email,Poznámka\n"
                 "Jana Nováková,jana,heslo1,jana@example.org,\"=HYPERLINK(\"\"http://x\"\")\"\n");
  ASSERT_EQ(RunClassTool(folder, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
  // The semicolon is the other separator; the header, the quoting and the guard against formulas
  // must hold with both.
  for (const std::string separator : {",", ";"}) {
    SCOPED_TRACE("cells separated by " + separator);
    const RunResult graded = RunClassTool(folder, {"grade", "class", "--csv", separator});
    ASSERT_EQ(graded.exit_code, 0) << graded.standard_error;
    const std::string grades = ReadFileBytes(folder / "class/grades.csv");
    // Rows end in CRLF, so the text before the first \r is the header without its line end.
    const std::string header = grades.substr(0, grades.find('\r'));
    EXPECT_TRUE(header.ends_with("sheet" + separator + "email" + separator + "Poznámka")) << header;
    // Read back with a parser and not by searching, because the last cell holds quotes, doubled in
    // the file.
    const CsvParse table = ParseCsv(grades, separator[0]);
    ASSERT_EQ(table.records.size(), 2u);
    const std::vector<std::string>& row = table.records[1].fields;
    // As many cells as headings: otherwise counting from the end, as the next checks do, could hit
    // another column.
    ASSERT_EQ(row.size(), table.records[0].fields.size());
    EXPECT_EQ(row[row.size() - 2], "jana@example.org");
    EXPECT_NE(row.back().front(), '=') << "a formula in a cell runs when the table is opened";
  }
  // The record keeps the roster's cell as it was given.
  EXPECT_EQ(CsvRows(folder / "class/roster.csv")[0][6], "=HYPERLINK(\"http://x\")");
}

// The access codes of the web pages stand in the record among the kept
// columns; they are secrets, and no table written for others holds them.
TEST(KeptColumns, TheAccessCodesStayInTheRecord) {
  TempDir folder;
  WriteFileBytes(folder / "roster.csv", kRoster);
  ASSERT_EQ(RunClassTool(folder, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
  const RunResult coded = RunClassTool(folder, {"codes", "class"});
  // Exit code 64 is the answer to wrong usage, which a command the tool does not know also gets.
  if (coded.exit_code == 64) GTEST_SKIP() << "this build has no codes command";
  ASSERT_EQ(coded.exit_code, 0) << coded.standard_error;
  const std::vector<std::vector<std::string>> record = CsvRows(folder / "class/roster.csv");
  // Five columns of the record, email, Třída and the code make eight, so the code is cell 7.
  ASSERT_EQ(record[0].size(), 8u);
  const std::string code = record[0][7];
  // An empty code would be found in each table, and the last check would then fail for no good
  // reason.
  ASSERT_FALSE(code.empty());
  // Both tables are written after the codes exist, so each had the chance to carry them along.
  ASSERT_EQ(RunClassTool(folder, {"grade", "class"}).exit_code, 0);
  ASSERT_EQ(RunClassTool(folder, {"export", "class", "--format", "csv"}).exit_code, 0);
  for (const char* table : {"class/grades.csv", "class/export-csv.csv"}) {
    const std::string bytes = ReadFileBytes(folder / table);
    // The email shows that the kept columns did reach this table; without it, the missing code
    // would prove little.
    EXPECT_NE(bytes.find("jana@example.org"), std::string::npos) << table;
    EXPECT_EQ(bytes.find(code), std::string::npos) << table << " holds an access code";
  }
}

}  // namespace
}  // namespace zorbi::testing
