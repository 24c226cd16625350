// Sheets recognised by their given values: where the name line is missing,
// where a sheet lies in another student's folder, and copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/class/class_fixtures.h"

namespace zorbi::testing {
namespace {

const std::string kTemplates = std::string(kSourceDir) + "/templates";

std::string StudentFile(const TempDir& root, const std::string& id, const std::string& name) {
  return root / ("class/students/" + id + "/" + name);
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct Case {
  const char* behaviour;
  const char* values_of;   // whose assignment the sheet holds, answered right
  bool edited;             // one of its given values changed
  const char* named;       // the id on its name line; "": the name line removed
  const char* lies_in;     // the student's folder it lies in; "": given as a returned file
  const char* judged_for;  // the one student judged; "": nobody
  const char* told;        // what the run tells of it; "": nothing
};

const Case kCases[] = {
    {"a returned file without a name line goes to the owner of its values", "jana-novakova", false, "", "",
     "jana-novakova", ""},
    {"a sheet without a name line in another's folder goes to the owner of its values", "jana-novakova", false, "",
     "petr-kral", "jana-novakova", "petr-kral: class/students/petr-kral/zorbi_s.txt holds jana-novakova's assignment"},
    {"a sheet named and holding Jana's in Petr's folder is judged for Jana", "jana-novakova", false,
     "jana-novakova", "petr-kral", "jana-novakova", "judged for jana-novakova"},
    {"a sheet named and holding Eva's in Jana's folder, before Eva's in the class, is judged for Eva", "eva-mala",
     false, "eva-mala", "jana-novakova", "eva-mala", "judged for eva-mala"},
    {"a sheet without a name line in its own folder stays his", "petr-kral", false, "", "petr-kral", "petr-kral", ""},
    {"Petr's name line on Jana's values: a copy, judged for no one", "jana-novakova", false, "petr-kral",
     "petr-kral", "", "named as petr-kral's, its given values are jana-novakova's: a copy"},
    {"Eva's name line on Jana's values given as a file: a copy", "jana-novakova", false, "eva-mala", "", "",
     "named as eva-mala's, its given values are jana-novakova's: a copy"},
    {"Jana's name line on Petr's values in Petr's folder: a copy of Petr's", "petr-kral", false, "jana-novakova",
     "petr-kral", "", "named as jana-novakova's, its given values are petr-kral's: a copy"},
    {"no name line and a given value changed: nobody, as before", "jana-novakova", true, "", "", "",
     "matches no student"},
};

TEST(GivenValuesMatching, ASheetGoesToTheOneStudentItsNameLineAndValuesShow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    TempDir root;
    WriteFileBytes(root / "roster.csv", "name\nJana Nováková\nPetr Král\nEva Malá\n");
    ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);

    std::vector<std::string> lines =
        SplitLines(SheetAnsweredWithKey(ReadFileBytes(StudentFile(root, c.values_of, "zorbi_s.txt")),
                                        ReadFileBytes(StudentFile(root, c.values_of, "zorbi_u.dat"))));
    if (std::string(c.named).empty())
      lines.erase(lines.begin());
    else
      lines[0] = std::string("Student: Someone (") + c.named + ")";
    if (c.edited) {
      for (std::string& line : lines)
        if (line.find(" a1=") != std::string::npos) line = " Polomer a1= 9.99E+0009 mm";
    }
    std::vector<std::string> grade = {"grade", "class"};
    if (std::string(c.lies_in).empty()) {
      WriteFileBytes(root / "sheet.txt", JoinLines(lines));
      grade.push_back("sheet.txt");
    } else {
      WriteFileBytes(StudentFile(root, c.lies_in, "zorbi_s.txt"), JoinLines(lines));
    }
    const RunResult run = RunClassTool(root, grade);
    const std::string told = run.standard_output + run.standard_error;
    if (std::string(c.told).empty())
      EXPECT_EQ(run.standard_error, "");
    else
      EXPECT_EQ(Occurrences(told, c.told), 1) << told;  // told once, however often the students are gone over

    for (const std::vector<std::string>& row : CsvRows(root / "class/grades.csv")) {
      SCOPED_TRACE(row[0]);
      const bool judged = row[kGradesStatus] == "judged" && row[3] == row[4];
      EXPECT_EQ(judged, row[0] == c.judged_for) << StatusOf(row);
    }
  }
}

}  // namespace
}  // namespace zorbi::testing

namespace zorbi::testing {
namespace {

// Eva gives two different sheets, and Jana's lies in Petr's folder, behind
// Jana in the class: the students are gone over twice, and Eva is left out
// both times, not judged by what the first time withdrew.
TEST(GivenValuesMatching, TwoSheetsOfOneStudentStayTwoWhenTheStudentsAreGoneOverAgain) {
  TempDir root;
  WriteFileBytes(root / "roster.csv", "name\nJana Nováková\nPetr Král\nEva Malá\n");
  ASSERT_EQ(RunClassTool(root, {"new", "roster.csv", "class", "--templates", kTemplates}).exit_code, 0);
  const auto answered = [&](const std::string& id) {
    return SheetAnsweredWithKey(ReadFileBytes(StudentFile(root, id, "zorbi_s.txt")),
                                ReadFileBytes(StudentFile(root, id, "zorbi_u.dat")));
  };
  WriteFileBytes(StudentFile(root, "petr-kral", "zorbi_s.txt"), answered("jana-novakova"));
  WriteFileBytes(root / "eva-mala.txt", answered("eva-mala"));
  WriteFileBytes(root / "eva-mala-2.txt", answered("eva-mala") + "\r\n");
  const RunResult run = RunClassTool(root, {"grade", "class", "eva-mala.txt", "eva-mala-2.txt"});
  EXPECT_EQ(run.exit_code, 1);
  std::map<std::string, std::vector<std::string>> rows;
  for (const std::vector<std::string>& row : CsvRows(root / "class/grades.csv")) rows[row[0]] = row;
  EXPECT_EQ(StatusOf(rows["jana-novakova"]), "judged");
  EXPECT_NE(StatusOf(rows["eva-mala"]).find("2 sheets returned, none judged"), std::string::npos)
      << StatusOf(rows["eva-mala"]);
  EXPECT_EQ(Occurrences(run.standard_error, "2 sheets returned"), 1) << run.standard_error;
  // Kept for no later grading.
  EXPECT_FALSE(FileExists(root / "class/returned/eva-mala/0001.txt"));
}

}  // namespace
}  // namespace zorbi::testing
